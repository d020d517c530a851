// The project-wide instruction search over a large project: N nodes, each
// with a 40-line program, searched for a keyword that matches one line in
// four (reading the programs from the scene included). A search over 1,000
// nodes must stay well under 200 ms to keep the window responsive.

#include "graph/FlowChartScene.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/instruction_search.h"
#include "node_content/node_content_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

QString fortyLineProgram()
{
    QStringList lines{QStringLiteral("L1([时序逻辑])-->")};
    for (int f = 1; f <= 38; ++f) {
        switch (f % 4) {
        case 0: lines << QStringLiteral("L1_%1[延时_数值模式_100]-->").arg(f); break;
        case 1: lines << QStringLiteral("L1_%1[等待_动作]-->").arg(f); break;
        case 2: lines << QStringLiteral("C2_%1[逻辑_M10_置位]-->").arg(f); break;
        default: lines << QStringLiteral("L1_%1[停止_时序停止]-->").arg(f); break;
        }
    }
    lines << QStringLiteral("E1([时序逻辑])");
    return lines.join(u'\n');
}

void BM_SearchProject(benchmark::State& state)
{
    const int count = int(state.range(0));
    QObject owner;
    auto scene = std::make_shared<Scene>();
    scene->initUI(&owner);
    QList<std::shared_ptr<Node>> nodes;
    const QString program = fortyLineProgram();
    for (int i = 0; i < count; ++i) {
        auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(i + 1));
        node->initUi({0}, {0});
        node->setupNodeContent(node->getTitle(), QString(), QString(), QString());
        node->content().setProgramCodeVerbatim(program);
        nodes.append(node);
    }
    int matches = 0;
    for (auto _ : state) {
        const auto result = instructionsearch::search(instructionsearch::programsOf(*scene), QStringLiteral("m10"));
        matches = int(result.matches.size());
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    for (const auto& node : nodes)
        scene->removeNode(node);
}

BENCHMARK(BM_SearchProject)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
    QDMNodeContentWidget::installAsNodeContent();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
