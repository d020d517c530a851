// One 10 ms scan of a generated project as large as the image holds (every
// node with a sequential thread of logic, wait and trigger lines) must take
// well under 1 ms: at least ten times faster than real time.
#include "image_fixture.h"
#include "simulator/controller_simulator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

namespace {

QString generatedImage(int nodes)
{
    TypedVariableManager::getInstance()->initialize(0x10000);
    imagetest::Project project;
    for (int id = 1; id <= nodes; ++id) {
        QStringList lines{QStringLiteral("L1([段头])-->")};
        for (int k = 1; k <= 20; ++k)
            lines << QStringLiteral("L1_%1[逻辑_赋值运算_运算_G%2_=_G%2_+_1]-->").arg(k).arg(id);
        lines << QStringLiteral("L1_21[触发_DO0.1_取反]-->") << QStringLiteral("E1([段尾])");
        project.addNode(id, QStringLiteral("节点%1").arg(id), lines.join(QLatin1Char('\n')));
    }
    auto encoder = project.encoder();
    encoder->generateGlobalEncoding();
    return encoder->getStructuredArrayRaw();
}

void BM_Scan(benchmark::State& state)
{
    Tessary::ControllerSimulator sim;
    if (!sim.load(generatedImage(int(state.range(0)))) || !sim.start()) {
        state.SkipWithError("image did not load");
        return;
    }
    for (auto _ : state) {
        sim.scan();
        sim.clearLog();
    }
}
BENCHMARK(BM_Scan)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
