// The four program text conversions on programs of 1,250 to 5,000 lines;
// each should stay well under 100 ms at 5,000 lines and grow linearly.
#include "language/program_flowchart.h"
#include "language/state_diagram_program.h"
#include "node_content/state_diagram_view.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <QStringList>

namespace {

// Program lines: sections of 25 lines with state, action, if and plain
// instruction lines.
QString program(int lines)
{
    QStringList out;
    // Never reset between sections, so no two numbered lines take the same frame: section 1 uses 1
    // to 16 and section 2 starts at 17.
    int frame = 0;
    // The size is tested only between sections, and each pass adds 26 entries (head, four rounds
    // of six, foot). For 1,250 lines, 48 sections give 1,248, so a 49th is added and the list
    // reaches 1,274.
    for (int section = 1; int(out.size()) < lines; ++section) {
        out << QStringLiteral("L%1_T%1([时序逻辑_段头])-->").arg(section);
        for (int i = 0; i < 4; ++i) {
            // The order of these four increments fixes the jumps below. In the first round they
            // are 1, 2, 3 and 4: the true branch goes to 3 + 1 = 4, the delay, and the false
            // branch to 3 + 2 = 5, the state of the next round.
            const int state = ++frame;
            const int action = ++frame;
            const int branch = ++frame;
            const int delay = ++frame;
            out << QStringLiteral("待机%1[%2_%3_状态]-->").arg(i).arg(section).arg(state)
                << QStringLiteral("启动%1[%2_%3_动作]-->").arg(i).arg(section).arg(action)
                << QStringLiteral("L%1_%2[%1_%2_1_如果_DI0.1通]").arg(section).arg(branch)
                << QStringLiteral("L%1_%2-->|真|L%1_%3").arg(section).arg(branch).arg(branch + 1)
                << QStringLiteral("L%1_%2-->|假|L%1_%3").arg(section).arg(branch).arg(branch + 2)
                << QStringLiteral("L%1_%2[延时_100]-->-----注释").arg(section).arg(delay);
        }
        out << QStringLiteral("E%1_T%1([时序逻辑_段尾])").arg(section);
    }
    // Cuts the surplus to the exact count, so the last section may lack its foot: at 1,250 lines
    // it keeps its head and one state line.
    return out.mid(0, lines).join(QLatin1Char('\n'));
}

// State-diagram program text: descriptions, transitions and a composite block
// used as a transition label every 50 lines.
QString stateDiagram(int lines)
{
    QStringList out{QStringLiteral("stateDiagram-v2")};
    for (int frame = 1; int(out.size()) < lines; ++frame) {
        out << QStringLiteral("L1_%1 : %2").arg(frame).arg(frame % 2 ? QStringLiteral("状态_运行")
                                                                     : QStringLiteral("延时_100"));
        out << QStringLiteral("L1_%1 --> L1_%2").arg(frame).arg(frame + 1);
        // Frames 25, 50 and so on add five lines, so 25 frames make 55 lines. The added 1000000
        // keeps the extra source id apart from the running ones: frame 25 gives L1_1000025 -->
        // L1_25 : B25.
        if (frame % 25 == 0) {
            out << QStringLiteral("state B%1 {").arg(frame) << QStringLiteral("L2_%1 : 延时_1").arg(frame)
                << QStringLiteral("L2_%1 --> [*]").arg(frame) << QStringLiteral("}")
                << QStringLiteral("L1_%1 --> L1_%2 : B%1").arg(frame + 1000000).arg(frame);
        }
    }
    return out.mid(0, lines).join(QLatin1Char('\n'));
}

void silenceLog()
{
    // The static's initializer runs once, so repeated calls from the benchmarks replace the
    // default logger only the first time.
    static const bool done = [] {
        spdlog::set_default_logger(
            std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
        return true;
    }();
    (void)done;
}

// Both functions are template arguments, so one body serves three conversions, each paired with
// the generator of its input format. The text is made before timing starts.
template <QString (*Convert)(const QString&), QString (*Make)(int)>
void BM_Convert(benchmark::State& state)
{
    silenceLog();
    const QString text = Make(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Convert(text));
    // N is the line count, not the text length, so the fitted growth is per line.
    state.SetComplexityN(state.range(0));
}

QStringList warnings(const QString& text) { return duplicateStateIdWarnings(text); }

// Kept apart from BM_Convert because the check returns a list, while the template accepts only
// functions returning QString.
void BM_DuplicateCheck(benchmark::State& state)
{
    const QString text = stateDiagram(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(warnings(text));
    state.SetComplexityN(state.range(0));
}

} // namespace

// The range yields 1250, the powers of two in between (2048 and 4096) and 5000, not successive
// doublings of 1250.
BENCHMARK_TEMPLATE(BM_Convert, programToFlowchart, program)
    ->Name("Flowchart")->RangeMultiplier(2)->Range(1250, 5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_TEMPLATE(BM_Convert, programToStateDiagramView, program)
    ->Name("StateDiagramView")->RangeMultiplier(2)->Range(1250, 5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_TEMPLATE(BM_Convert, stateDiagramToProgram, stateDiagram)
    ->Name("StateDiagramToProgram")->RangeMultiplier(2)->Range(1250, 5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DuplicateCheck)->Name("DuplicateStateIds")->RangeMultiplier(2)->Range(1250, 5000)
    ->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
