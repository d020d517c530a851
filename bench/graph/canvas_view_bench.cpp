// Repaint cost of the canvas with a large graph: a zoom step and a pan,
// each followed by a synchronous repaint of the viewport.

#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

// BENCH_CANVAS_NODES changes the graph size (edges: one and a half per node),
// to see how the cost grows with the whole graph rather than the visible part.
const int kNodes = qEnvironmentVariableIntValue("BENCH_CANVAS_NODES") > 0 ? qEnvironmentVariableIntValue("BENCH_CANVAS_NODES") : 5000;
const int kEdges = kNodes * 3 / 2;
constexpr int kColumns = 80;

// One canvas shared by all benchmarks: building it takes longer than the
// measurements themselves.
struct Canvas {
    std::shared_ptr<Scene> scene;
    QObject owner;
    std::unique_ptr<FlowChartView> view;

    Canvas()
    {
        scene = std::make_shared<Scene>();
        scene->initUI(&owner);
        QList<std::shared_ptr<Node>> nodes;
        for (int i = 0; i < kNodes; ++i) {
            auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(i + 1));
            node->initUi({1, 2}, {1, 2});
            node->setPos(-14000 + (i % kColumns) * 350.0, -14000 + (i / kColumns) * 450.0);
            nodes.append(node);
        }
        // Every node feeds the next one; every other node also the one after.
        int made = 0;
        for (int i = 0; made < kEdges; i = (i + 1) % (kNodes - 2)) {
            const int lane = made < kNodes - 1 ? 0 : 1;
            const int target = i + 1 + lane;
            auto edge = std::make_shared<Edge>(scene, nodes[i]->getOutputs().at(lane),
                                               nodes[target]->getInputs().at(2 + lane), EDGEPATHTYPE::BEZIER);
            edge->initUi();
            ++made;
            if (lane == 1)
                ++i;   // every other node on the second lane
        }
        view = std::make_unique<FlowChartView>(scene);
        view->resize(1600, 1000);
        view->show();
        view->centerOn(0, 0);
        QApplication::processEvents();
        view->viewport()->repaint();
    }
};

std::unique_ptr<Canvas>& canvasHolder()
{
    static std::unique_ptr<Canvas> instance;
    return instance;
}

Canvas& canvas()
{
    if (!canvasHolder())
        canvasHolder() = std::make_unique<Canvas>();
    return *canvasHolder();
}

void BM_ZoomStepRepaint(benchmark::State& state)
{
    Canvas& c = canvas();
    const int base = int(state.range(0));
    c.view->setZoomLevel(base);
    c.view->centerOn(0, 0);
    c.view->viewport()->repaint();
    int direction = base >= FlowChartView::kMaxZoomLevel ? -1 : 1;
    for (auto _ : state) {
        c.view->zoomBySteps(direction);
        c.view->viewport()->repaint();
        direction = -direction;
    }
    state.counters["nodes"] = double(c.scene->getNodes().size());
    state.counters["edges"] = double(c.scene->getEdges().size());
    state.counters["visible_items"] = double(c.view->items(c.view->viewport()->rect()).size());
}

void BM_PanRepaint(benchmark::State& state)
{
    Canvas& c = canvas();
    c.view->setZoomLevel(int(state.range(0)));
    c.view->centerOn(0, 0);
    c.view->viewport()->repaint();
    QScrollBar* bar = c.view->horizontalScrollBar();
    int step = 120;
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        c.view->viewport()->repaint();
        step = -step;
    }
    state.counters["visible_items"] = double(c.view->items(c.view->viewport()->rect()).size());
}

BENCHMARK(BM_ZoomStepRepaint)->Arg(0)->Arg(-5)->Arg(-9)->Arg(-10)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint)->Arg(0)->Arg(-5)->Arg(-10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
    TypedVariableManager::getInstance()->initialize(0x10000);
    benchmark::Initialize(&argc, argv);
    canvas();   // built once, outside every measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    canvasHolder().reset();   // widgets and items go before the application
    return 0;
}
