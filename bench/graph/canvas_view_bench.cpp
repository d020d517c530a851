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
#include <QPaintEvent>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>

#include <utility>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

// BENCH_CANVAS_NODES changes the graph size (edges: one and a half per
// node), to see how the cost grows with the whole graph rather than with
// the visible part; compare the ratios of a run at 1,000 and one at 10,000.
const int kNodes = qEnvironmentVariableIntValue("BENCH_CANVAS_NODES") > 0 ? qEnvironmentVariableIntValue("BENCH_CANVAS_NODES") : 10000;
constexpr int kColumns = 80;
constexpr double kLeft = -14000;
constexpr double kTop = -14000;
constexpr double kColumnStep = 350;
constexpr double kRowStep = 450;

QPointF nodePos(int i)
{
    return QPointF(kLeft + (i % kColumns) * kColumnStep, kTop + (i / kColumns) * kRowStep);
}

// A graph of `count` cards in rows, each feeding the next one, and half as
// many again from every other card to one far away (edges across the
// canvas, like those of a real project).
struct Graph {
    std::shared_ptr<Scene> scene;
    QObject owner;

    explicit Graph(int count)
    {
        scene = std::make_shared<Scene>();
        scene->initUI(&owner);
        QList<std::shared_ptr<Node>> nodes;
        for (int i = 0; i < count; ++i) {
            auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(i + 1));
            node->initUi({1, 2}, {1, 2});
            node->setPos(nodePos(i));
            nodes.append(node);
        }
        const int edges = count * 3 / 2;
        for (int e = 0; e < edges && count > 1; ++e) {
            const bool chain = e < count - 1;
            const int from = chain ? e : (2 * (e - count + 1)) % count;
            int to = chain ? e + 1 : int((qint64(from) * 7919 + 13) % count);
            if (to == from)
                to = (from + 1) % count;
            const int lane = chain ? 0 : 1;
            auto edge = std::make_shared<Edge>(scene, nodes[from]->getOutputs().at(lane),
                                               nodes[to]->getInputs().at(2 + lane), EDGEPATHTYPE::BEZIER);
            edge->initUi();
        }
    }
};

// The middle of the populated part of the canvas.
QPointF graphCentre()
{
    const QRectF populated(QPointF(kLeft, kTop), nodePos(kNodes - 1) + QPointF(300, 400));
    return populated.center();
}

// One canvas shared by the repaint benchmarks: building it takes longer
// than the measurements themselves.
struct Canvas {
    Graph graph{kNodes};
    std::unique_ptr<FlowChartView> view;

    Canvas()
    {
        view = std::make_unique<FlowChartView>(graph.scene);
        view->resize(1600, 1000);
        view->show();
        view->centerOn(graphCentre());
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

// A repaint as the event loop does it: the synchronous paint, then whatever
// the step left queued (dirty items, a follow-up update).
void repaintNow(FlowChartView& view)
{
    view.viewport()->repaint();
    QApplication::processEvents();
}

void prepare(Canvas& c, int level)
{
    c.view->setZoomLevel(level);
    c.view->centerOn(graphCentre());
    repaintNow(*c.view);
}

void visibleCounters(benchmark::State& state, Canvas& c)
{
    state.counters["nodes"] = double(c.graph.scene->getNodes().size());
    state.counters["edges"] = double(c.graph.scene->getEdges().size());
    state.counters["visible_items"] = double(c.view->items(c.view->viewport()->rect()).size());
}

// Counts what a widget is asked to paint.
class PaintProbe : public QObject {
public:
    qint64 paints = 0;
    qint64 pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// A zoom step from the given level (one step out at the nearest level).
void BM_ZoomStepRepaint(benchmark::State& state)
{
    Canvas& c = canvas();
    const int base = int(state.range(0));
    prepare(c, base);
    int direction = base >= FlowChartView::kMaxZoomLevel ? -1 : 1;
    PaintProbe bars;
    c.view->horizontalScrollBar()->installEventFilter(&bars);
    c.view->verticalScrollBar()->installEventFilter(&bars);
    for (auto _ : state) {
        c.view->zoomBySteps(direction);
        repaintNow(*c.view);
        direction = -direction;
    }
    c.view->horizontalScrollBar()->removeEventFilter(&bars);
    c.view->verticalScrollBar()->removeEventFilter(&bars);
    c.view->setZoomLevel(base);
    state.counters["bar_paints_per_step"] = double(bars.paints) / double(state.iterations());
    visibleCounters(state, c);
}

// A zoom step as a user's Ctrl+wheel does it: the view changes its scale
// and the event loop paints what the step left to paint, the viewport and
// the scroll bars once each. (BM_ZoomStepRepaint forces a repaint of the
// viewport first, after which Qt paints the scroll bars a second time.)
void BM_ZoomStepAsTheEventLoopPaints(benchmark::State& state)
{
    Canvas& c = canvas();
    const int base = int(state.range(0));
    prepare(c, base);
    int direction = base >= FlowChartView::kMaxZoomLevel ? -1 : 1;
    PaintProbe viewport;
    PaintProbe bars;
    c.view->viewport()->installEventFilter(&viewport);
    c.view->horizontalScrollBar()->installEventFilter(&bars);
    c.view->verticalScrollBar()->installEventFilter(&bars);
    for (auto _ : state) {
        c.view->zoomBySteps(direction);
        QApplication::processEvents();
        direction = -direction;
    }
    c.view->viewport()->removeEventFilter(&viewport);
    c.view->horizontalScrollBar()->removeEventFilter(&bars);
    c.view->verticalScrollBar()->removeEventFilter(&bars);
    c.view->setZoomLevel(base);
    state.counters["paints_per_step"] = double(viewport.paints) / double(state.iterations());
    state.counters["bar_paints_per_step"] = double(bars.paints) / double(state.iterations());
    visibleCounters(state, c);
}

void BM_PanRepaint(benchmark::State& state)
{
    Canvas& c = canvas();
    prepare(c, int(state.range(0)));
    QScrollBar* bar = c.view->horizontalScrollBar();
    int step = 120;
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        repaintNow(*c.view);
        step = -step;
    }
    visibleCounters(state, c);
}

// A pan that keeps going in one direction: new cards keep coming into view.
void BM_LongPanRepaint(benchmark::State& state)
{
    Canvas& c = canvas();
    prepare(c, int(state.range(0)));
    QScrollBar* bar = c.view->verticalScrollBar();
    int step = 60;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < bar->minimum())
            step = -step;
        bar->setValue(bar->value() + step);
        repaintNow(*c.view);
    }
    visibleCounters(state, c);
}

// A pan as a user's drag or scroll does it: the scroll bar moves and the
// event loop paints what the move left to paint.
void BM_PanAsTheEventLoopPaints(benchmark::State& state)
{
    Canvas& c = canvas();
    prepare(c, int(state.range(0)));
    QScrollBar* bar = c.view->horizontalScrollBar();
    PaintProbe probe;
    c.view->viewport()->installEventFilter(&probe);
    int step = 120;
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        QApplication::processEvents();
        step = -step;
    }
    c.view->viewport()->removeEventFilter(&probe);
    state.counters["paints_per_step"] = double(probe.paints) / double(state.iterations());
    state.counters["pixels_per_step"] = double(probe.pixels) / double(state.iterations());
    visibleCounters(state, c);
}

// A user zooming all the way out and back in: each iteration is one step
// from the level the last one left, turning at the ends, so the drawn area
// and what is left out change along the way as they do under the wheel.
// The slowest step and the number of steps over a frame of 16 ms are
// reported besides the mean (the first visit of a level also makes what is
// drawn there for the first time: card contents, card pictures, the
// far-out graph).
void BM_ZoomSweepAsTheEventLoopPaints(benchmark::State& state)
{
    Canvas& c = canvas();
    prepare(c, 0);
    int direction = -1;
    double slowest = 0;
    int overFrame = 0;
    QElapsedTimer step;
    for (auto _ : state) {
        if (c.view->getZoomLevel() + direction < FlowChartView::kMinZoomLevel
            || c.view->getZoomLevel() + direction > FlowChartView::kMaxZoomLevel)
            direction = -direction;
        step.start();
        c.view->zoomBySteps(direction);
        QApplication::processEvents();
        const double ms = step.nsecsElapsed() / 1e6;
        slowest = std::max(slowest, ms);
        overFrame += ms > 16.0 ? 1 : 0;
    }
    c.view->setZoomLevel(0);
    state.counters["slowest_step_ms"] = slowest;
    state.counters["steps_over_16ms"] = overFrame;
    visibleCounters(state, c);
}
BENCHMARK(BM_ZoomSweepAsTheEventLoopPaints)->Unit(benchmark::kMillisecond)->Iterations(84);

void everyZoomLevel(benchmark::internal::Benchmark* bench)
{
    for (int level = FlowChartView::kMinZoomLevel; level <= FlowChartView::kMaxZoomLevel; ++level)
        bench->Arg(level);
}

BENCHMARK(BM_ZoomStepRepaint)->Apply(everyZoomLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepAsTheEventLoopPaints)->Apply(everyZoomLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint)->Apply(everyZoomLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanAsTheEventLoopPaints)->Apply(everyZoomLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPanRepaint)->Arg(-10)->Arg(-5)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// A generated graph shown in a 1600x1000 view and painted once.
std::pair<std::unique_ptr<Graph>, std::unique_ptr<FlowChartView>> shownGraph(int count)
{
    auto graph = std::make_unique<Graph>(count);
    auto view = std::make_unique<FlowChartView>(graph->scene);
    view->resize(1600, 1000);
    view->show();
    view->centerOn(0, 0);
    repaintNow(*view);
    return {std::move(graph), std::move(view)};
}

// Taking a shown graph apart: every edge removed one by one, then every
// other node deleted. Each run builds its graph first (not timed); the time
// per item should stay flat from 1,000 to 10,000 nodes.
void BM_RemoveEdgesThenNodes(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto [graph, view] = shownGraph(count);
        state.ResumeTiming();

        for (const std::shared_ptr<Edge>& edge : graph->scene->getEdges())
            edge->remove();
        const QList<std::shared_ptr<Node>> nodes = graph->scene->getNodes();
        for (qsizetype i = 0; i < nodes.size(); i += 2)
            nodes[i]->remove();
        repaintNow(*view);

        state.PauseTiming();
        view.reset();
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = count;
}
// The end of a session: a shown graph and its view destroyed the way the
// main window goes (view, canvas with its items, then the document).
void BM_TeardownShownGraph(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto [graph, view] = shownGraph(count);
        state.ResumeTiming();

        view.reset();
        graph.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    state.counters["nodes"] = count;
}
BENCHMARK(BM_TeardownShownGraph)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_RemoveEdgesThenNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
