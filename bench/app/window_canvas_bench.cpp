// Zoom steps and pans on the canvas of the shown main window with a
// generated 10,000-node project open: the cards there show their content
// views once readable, which the canvas benchmark of the graph library
// (bench_canvas_view, cards without contents) leaves out.
#include "support/project_generator.h"
#include "../support/offscreen_app.h"

#include "app/mainwindow.h"
#include "bench_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_scene.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

struct OpenWindow {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    FlowChartView* view = nullptr;

    OpenWindow()
    {
        projectgen::ProjectShape shape;
        shape.nodes = 10000;
        shape.edges = shape.nodes * 3 / 2;
        const QString path = dir.filePath(QStringLiteral("large_project.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
        file.close();
        window = std::make_unique<MainWindow>();
        auto dialogs = std::make_shared<BenchDialogs>();
        dialogs->openPath = path;
        window->setUserDialogs(dialogs);
        window->resize(1900, 1200);
        window->show();
        QCoreApplication::processEvents();
        const int counted = window->byteCountBuilds();
        window->openProject();
        // The status bar's byte count runs once after the load; the steps
        // measured come after it.
        while (window->byteCountBuilds() == counted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        view = qobject_cast<FlowChartView*>(window->getView());
        // The canvas's viewport at the size the goal names, 1600 x 1000,
        // whatever the docks around it take.
        if (view) {
            const QSize wanted(1600, 1000);
            for (int i = 0; i < 3 && view->viewport()->size() != wanted; ++i) {
                window->resize(window->size() + wanted - view->viewport()->size());
                QCoreApplication::processEvents();
            }
        }
    }
};

OpenWindow& openWindow()
{
    static OpenWindow instance;
    return instance;
}

// Shows the level on the middle of the graph, with whatever the first
// paints there make (content views, card pictures) made before timing.
FlowChartView& shownAt(int level)
{
    FlowChartView& view = *openWindow().view;
    view.setZoomLevel(level);
    view.centerOn(QPointF(10000, 50000));
    for (int i = 0; i < 3; ++i) {
        view.zoomBySteps(1);
        QApplication::processEvents();
        view.zoomBySteps(-1);
        QApplication::processEvents();
    }
    return view;
}

void BM_WindowZoomStep(benchmark::State& state)
{
    if (!openWindow().view) {
        state.SkipWithError("no canvas view");
        return;
    }
    FlowChartView& view = shownAt(int(state.range(0)));
    int direction = 1;
    for (auto _ : state) {
        view.zoomBySteps(direction);
        QApplication::processEvents();
        direction = -direction;
    }
    state.counters["nodes"] = double(openWindow().window->getScene()->getNodes().size());
    state.counters["viewport_width"] = view.viewport()->width();
    state.counters["viewport_height"] = view.viewport()->height();
    if (auto* canvas = qobject_cast<FlowChartScene*>(view.scene()))
        state.counters["edges_in_view"] =
            double(canvas->edgesReachingPainted(view.viewportTransform(), view.viewport()->rect()).size());
}
BENCHMARK(BM_WindowZoomStep)->DenseRange(-10, 4)->Unit(benchmark::kMillisecond);

void BM_WindowPan(benchmark::State& state)
{
    FlowChartView& view = shownAt(int(state.range(0)));
    QScrollBar* bar = view.horizontalScrollBar();
    int step = 120;
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        QApplication::processEvents();
        step = -step;
    }
}
BENCHMARK(BM_WindowPan)->DenseRange(-10, 4)->Unit(benchmark::kMillisecond);

// "适合窗口" from the given level, looking at the graph's first rows: the
// fit gathers the graph's extent, zooms and centres it, and the event loop
// paints the result.
void BM_WindowZoomToFit(benchmark::State& state)
{
    if (!openWindow().view) {
        state.SkipWithError("no canvas view");
        return;
    }
    FlowChartView& view = *openWindow().view;
    MainWindow& window = *openWindow().window;
    for (auto _ : state) {
        state.PauseTiming();
        view.setZoomLevel(int(state.range(0)));
        view.centerOn(QPointF(0, 0));
        QApplication::processEvents();
        state.ResumeTiming();
        window.zoomFit();
        QApplication::processEvents();
    }
    state.counters["fitted_level"] = view.getZoomLevel();
}
BENCHMARK(BM_WindowZoomToFit)->Arg(0)->Arg(-5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
    benchsupport::OffscreenApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("OrvantaBench"));
    benchsupport::runBenchmarks(argc, argv);
    openWindow().window.reset();
    return 0;
}
