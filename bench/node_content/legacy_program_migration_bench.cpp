#include "language/legacy_program_migration.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <QStringList>

namespace {

// An old program of the given number of sections, each with a mix of old
// lines that the chain rewrites and current lines that it leaves alone.
QString oldProgram(int sections)
{
    QStringList lines;
    for (int s = 1; s <= sections; ++s) {
        lines << QStringLiteral("L%1_T%1([时序逻辑])-->").arg(s);
        for (int f = 1; f <= 10; ++f) {
            lines << QStringLiteral("L[%1_%2_等待_输入_DI0.%3_通]-->").arg(s).arg(f * 5).arg(f % 8)
                  << QStringLiteral("%1[%1_%2_计数_数值模式_10]-->|F5|").arg(s).arg(f * 5 + 1)
                  << QStringLiteral("L[%1_%2_运动_单轴运动_1_快速_增量_正向_D%3]-->").arg(s).arg(f * 5 + 2).arg(f)
                  << QStringLiteral("L%1_%2[延时_数值模式_10]-->-----保持").arg(s).arg(f * 5 + 3)
                  << QStringLiteral("L[%1_%2_跳转]-->A1").arg(s).arg(f * 5 + 4);
        }
        lines << QStringLiteral("E%1_T%1([时序逻辑])").arg(s);
    }
    return lines.join(u'\n');
}

// The conversions log every line; measure the rewriting, not the console.
void silenceLog()
{
    static const bool done = [] {
        spdlog::set_default_logger(
            std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
        return true;
    }();
    (void)done;
}

void BM_MigrateOldProgram(benchmark::State& state)
{
    silenceLog();
    const QString program = oldProgram(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyProgramMigration::migrate(program));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MigrateOldProgram)->RangeMultiplier(4)->Range(4, 256)->Complexity();

void BM_MigrateCurrentProgram(benchmark::State& state)
{
    silenceLog();
    const QString program = LegacyProgramMigration::migrate(oldProgram(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyProgramMigration::migrate(program));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MigrateCurrentProgram)->RangeMultiplier(4)->Range(4, 256)->Complexity();

// Sequential heads that are never closed, each followed by a combinational
// foot that closes nothing: every head stays open to the end. The step's
// cost must grow with the text, not with the number of open heads, so the
// time per byte of 4 MiB is that of 1 MiB.
QString headsLeftOpen(int mebibytes)
{
    const QString unit = QStringLiteral("L1_T1([a])-->\nF1_T1((a))\n");
    return unit.repeated(qsizetype(mebibytes) * 1024 * 1024 / unit.toUtf8().size());
}

void BM_SectionHeadersLeftOpen(benchmark::State& state)
{
    silenceLog();
    const QString program = headsLeftOpen(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyProgramMigration::convertOldSectionHeaderFormat(program));
    state.SetBytesProcessed(int64_t(state.iterations()) * program.toUtf8().size());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SectionHeadersLeftOpen)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same text through the whole chain, as opening such a project does.
void BM_MigrateHeadsLeftOpen(benchmark::State& state)
{
    silenceLog();
    const QString program = headsLeftOpen(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyProgramMigration::migrate(program));
    state.SetBytesProcessed(int64_t(state.iterations()) * program.toUtf8().size());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MigrateHeadsLeftOpen)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
