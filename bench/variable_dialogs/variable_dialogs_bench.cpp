// Opening the variable manager on a large store, and the usage scan of a
// large project: both should stay well under a second.

#include "variable_dialogs/typed_variable_dialog.h"
#include "variable_dialogs/variable_usage_scan.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include <spdlog/spdlog.h>

namespace {

// 20,000 global variables spread over every type of the store.
void fillStore(int total)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // The store is one shared instance and both benchmarks fill it, so whatever an earlier fill
    // left is cleared first.
    store->clearAll();
    // A pool large enough that no type's share runs out.
    store->initialize(0x100000);
    const QStringList codes = store->getAllTypeCodes();
    for (int i = 0; i < total; ++i) {
        // Deals the variables out type by type: with 4 codes, i = 9 gives the second code and
        // index 2. The name is built from the same pair, so no name or address is asked for twice.
        const QString& code = codes.at(i % codes.size());
        const int index = i / codes.size();
        store->addVariable(code, code + QString::number(index), QString(), true, QString(), index);
    }
    // A shortfall is only logged, and the benchmark then runs on the smaller store.
    if (store->getAllVariables().size() < total)
        spdlog::warn("only {} of {} variables fit the store", store->getAllVariables().size(), total);
}

void BM_OpenManagerOn20000Variables(benchmark::State& state)
{
    fillStore(20000);
    // The dialog is built and destroyed inside the loop, so both count towards the time.
    for (auto _ : state) {
        TypedVariableDialog dialog(TypedVariableDialog::GlobalMode);
        benchmark::DoNotOptimize(dialog.table());
    }
}
BENCHMARK(BM_OpenManagerOn20000Variables)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UsageScanOf1000Nodes(benchmark::State& state)
{
    fillStore(20000);
    QList<VariableUsageScan::NodeProgram> programs;
    for (int n = 0; n < 1000; ++n) {
        QString program = QStringLiteral("L1_T1([时序逻辑])-->\n");
        for (int line = 0; line < 20; ++line)
            program += QStringLiteral("%1:G%2=W%3+V%4 // 注释 G9\n").arg(line).arg(n % 500).arg(line).arg(n % 400);
        program += QStringLiteral("E1_T1([时序逻辑])\n");
        programs.append({QString::number(n), program});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(VariableUsageScan::run(*TypedVariableManager::getInstance(), programs));
}
BENCHMARK(BM_UsageScanOf1000Nodes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is made, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
