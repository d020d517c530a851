// Renumbering a large program must stay well under 100 ms for 10,000 lines:
// it runs after every deletion and paste in the program editor.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "language/instruction_renumbering.h"

namespace {

// Threaded sections of mixed lines, every frame off by a few, with jumps,
// conditions, counts, frame-loop references and comments to follow.
QStringList largeProgram(int lineCount)
{
    QStringList lines;
    int section = 0;
    while (lines.size() < lineCount) {
        ++section;
        const int thread = section + 3;
        lines << QStringLiteral("L%1_T%2([时序逻辑_段头])-->").arg(thread).arg(section + 7);
        for (int f = 1; f <= 20 && lines.size() < lineCount - 1; ++f) {
            const int frame = f * 2 + 1;
            switch (f % 5) {
            case 0: lines << QStringLiteral("L%1_%2[延时_数值模式_100]-->-----等待").arg(thread).arg(frame); break;
            case 1: lines << QStringLiteral("L%1_%2[条件_B3]-->|通|F%3-->").arg(thread).arg(frame).arg(frame + 2); break;
            case 2: lines << QStringLiteral("L%1_%2[跳转]-->F%3").arg(thread).arg(frame).arg(frame - 2); break;
            case 3: lines << QStringLiteral("L%1_%2[帧环_等待_%1_%3]-->").arg(thread).arg(frame).arg(frame - 2); break;
            default: lines << QStringLiteral("// 注释 %1").arg(f); break;
            }
        }
        lines << QStringLiteral("E%1_T%2([时序逻辑_段尾])").arg(thread).arg(section + 7);
    }
    return lines;
}

void BM_RenumberLargeProgram(benchmark::State& state)
{
    const QStringList program = largeProgram(int(state.range(0)));
    for (auto _ : state) {
        RenumberResult result = renumberProgramLines(program);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * program.size());
}
BENCHMARK(BM_RenumberLargeProgram)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
