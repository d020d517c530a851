// The project-wide instruction search over a large project: N nodes, each
// with a 40-line program, searched for a keyword that matches one line in
// four (reading the programs from the scene included). A search over 1,000
// nodes must stay well under 200 ms to keep the window responsive.

#include "../support/node_content_main.h"
#include "../support/program_scene.h"

#include "node_content/scene_programs.h"
#include "node_content/node_content_widget.h"


namespace {

QString searchedLine(int f)
{
    switch (f % 4) {
    case 0: return QStringLiteral("L1_%1[延时_数值模式_100]-->").arg(f);
    case 1: return QStringLiteral("L1_%1[等待_动作]-->").arg(f);
    case 2: return QStringLiteral("C2_%1[逻辑_M10_置位]-->").arg(f);
    default: return QStringLiteral("L1_%1[停止_时序停止]-->").arg(f);
    }
}

void BM_SearchProject(benchmark::State& state)
{
    const benchsupport::ProgramScene project(int(state.range(0)), benchsupport::fortyLineProgram(searchedLine));
    int matches = 0;
    for (auto _ : state) {
        const auto result =
            instructionsearch::search(instructionsearch::programsOf(*project.scene()), QStringLiteral("m10"));
        matches = int(result.matches.size());
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
}

BENCHMARK(BM_SearchProject)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::runNodeContentBenchmarks(argc, argv);
}
