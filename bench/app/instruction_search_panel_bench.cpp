// The search dock as the user sees it over a large project: N nodes with a
// 40-line program each, a keyword matching one line in four, the search
// run and the result table filled (1,000 nodes give 10,000 rows). The
// whole step must stay well under 200 ms to keep the window responsive.

#include "app/global_instruction_search.h"
#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTableWidget>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

QString fortyLineProgram()
{
    QStringList lines{QStringLiteral("L1([时序逻辑])-->")};
    for (int f = 1; f <= 38; ++f)
        lines << (f % 4 == 2 ? QStringLiteral("L1_%1[逻辑_M10_置位]-->").arg(f) : QStringLiteral("L1_%1[等待_动作]-->").arg(f));
    lines << QStringLiteral("E1([时序逻辑])");
    return lines.join(u'\n');
}

void BM_SearchPanel(benchmark::State& state)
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
    QtUserDialogs dialogs;
    GlobalInstructionSearchPanel panel([scene]() { return scene; }, [&dialogs]() -> UserDialogs& { return dialogs; });
    panel.resize(800, 400);
    panel.show();
    for (auto _ : state) {
        panel.runGlobalInstructionSearch(QStringLiteral("m10"));
        QApplication::processEvents();
    }
    state.counters["rows"] = panel.resultTable()->rowCount();
    for (const auto& node : nodes)
        scene->removeNode(node);
}

BENCHMARK(BM_SearchPanel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
