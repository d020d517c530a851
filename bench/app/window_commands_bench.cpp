// The main window's costly commands on large generated projects:
//  - the status bar's byte count after a burst of edits (one image build
//    per burst; the time includes the 120 ms the count waits for the burst
//    to end), counters "builds" per burst and "longest_turn_ms", the
//    longest the window answered nothing meanwhile;
//  - copy and paste of the selected nodes with their internal edges;
//  - a paste of 100 nodes into a large project in the shown window, until
//    the project tree shows them as pasted (counter "shown_lists": the
//    property, state and action lists of the pasted nodes' tree items),
//    also into one that has reached the largest socket and edge ids;
//  - select all and delete, every question answered yes, until the event
//    loop has freed the removed cards (counter "left": nodes still there);
//  - select all in the shown window, until it has painted the selection;
//  - one step of a drag of many selected cards in the shown window, until
//    it has painted them at their new place.
#include "../support/window_bench_main.h"
#include "support/agreeing_canvas_prompts.h"
#include "support/project_generator.h"

#include "app/mainwindow.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "project_tree/project_manager.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>

#include <memory>

namespace {

// A generated project of `nodes` nodes with 1.5 edges per node.
projectgen::ProjectShape projectOf(int nodes)
{
    projectgen::ProjectShape shape;
    shape.nodes = nodes;
    shape.edges = nodes * 3 / 2;
    return shape;
}

std::unique_ptr<MainWindow> windowWithProject(const projectgen::ProjectShape& shape, QTemporaryDir& dir,
                                              bool shown = false)
{
    const QString path = dir.filePath(QStringLiteral("project.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
    file.close();
    auto window = std::make_unique<MainWindow>();
    if (shown) {
        window->resize(1600, 900);
        window->show();
    }
    if (!window->loadProjectForDump(path))
        return nullptr;
    QCoreApplication::processEvents();
    return window;
}

void BM_ByteCountAfterBurst(benchmark::State& state)
{
    QTemporaryDir dir;
    projectgen::ProjectShape shape = projectOf(int(state.range(0)));
    shape.actions = 0;   // counted is an image that holds every node
    auto window = windowWithProject(shape, dir);
    if (!window) {
        state.SkipWithError("the project did not load");
        return;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    int bursts = 0;
    const int buildsBefore = window->byteCountBuilds();
    // How long the window answers nothing: the longest gap between two
    // turns of a timer that fires on every turn of the event loop.
    QElapsedTimer sinceTick;
    double longestTurnMs = 0;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        longestTurnMs = std::max(longestTurnMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    for (auto _ : state) {
        const int before = window->byteCountBuilds();
        for (int edit = 0; edit < 50; ++edit)
            window->updateStatusBar();
        sinceTick.start();
        everyTurn.start();
        while (window->byteCountBuilds() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        everyTurn.stop();
        ++bursts;
    }
    state.counters["builds"] = double(window->byteCountBuilds() - buildsBefore) / std::max(1, bursts);
    state.counters["longest_turn_ms"] = longestTurnMs;
}
BENCHMARK(BM_ByteCountAfterBurst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyPasteNodes(benchmark::State& state)
{
    QTemporaryDir dir;
    auto window = windowWithProject(projectOf(int(state.range(0))), dir);
    if (!window) {
        state.SkipWithError("the project did not load");
        return;
    }
    const auto original = window->getScene()->getNodes();
    for (auto _ : state) {
        state.PauseTiming();
        window->getScene()->getFcScene()->clearSelection();
        for (const auto& node : original)
            node->getGrNode()->setSelected(true);
        state.ResumeTiming();

        window->copySelection();
        window->pasteSelection();

        state.PauseTiming();
        const auto pasted = window->getScene()->getFcScene()->selectedItems();
        state.counters["pasted"] = double(pasted.size());
        for (const auto& node : window->getScene()->getNodes())
            if (!original.contains(node))
                node->remove();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyPasteNodes)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 100 nodes copied and pasted into a project that then holds the first
// argument's number of nodes, in the shown window, including the pass of
// the event loop on which the project tree catches up with the pasted
// nodes. With the second argument set, the project holds the largest
// socket and edge ids, so that the paste takes the lowest free ones.
void BM_PasteIntoLargeProject(benchmark::State& state)
{
    constexpr int kPasted = 100;
    QTemporaryDir dir;
    auto window = windowWithProject(projectOf(int(state.range(0)) - kPasted), dir, true);
    if (!window) {
        state.SkipWithError("the project did not load");
        return;
    }
    const auto original = window->getScene()->getNodes();
    if (state.range(1) != 0) {
        original.back()->getOutputs().back()->id = Socket::kLargestId;
        Socket::m_count = Socket::kLargestId;
        window->getScene()->getEdges().back()->id = Edge::kLargestId;
        Edge::m_count = Edge::kLargestId;
    }
    window->getScene()->getFcScene()->clearSelection();
    for (int i = 0; i < kPasted; ++i)
        original.at(i)->getGrNode()->setSelected(true);
    window->copySelection();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window->pasteSelection();
        QCoreApplication::processEvents();

        state.PauseTiming();
        int lists = 0;
        for (const auto& node : window->getScene()->getNodes())
            if (!original.contains(node))
                if (QTreeWidgetItem* item = window->getProjectManager()->findItemByNode(node))
                    lists += item->childCount();
        state.counters["shown_lists"] = double(lists);
        for (const auto& node : window->getScene()->getNodes())
            if (!original.contains(node))
                node->remove();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteIntoLargeProject)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_SelectAllAndDelete(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto window = windowWithProject(projectOf(int(state.range(0))), dir);
        auto* canvasView = window ? qobject_cast<FlowChartView*>(window->getView()) : nullptr;
        if (!canvasView) {
            state.SkipWithError("the project did not load");
            return;
        }
        canvasView->setPrompts(std::make_shared<AgreeingCanvasPrompts>());
        state.ResumeTiming();

        window->selectAllNodes();
        window->deleteSelection();
        QCoreApplication::processEvents();

        state.PauseTiming();
        state.counters["left"] = double(window->getScene()->nodeCount());
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllAndDelete)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 全选 in the shown window with the first argument's number of nodes, until
// the window has painted the selection; the selection is cleared again
// between the runs, untimed.
void BM_SelectAllInWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    auto window = windowWithProject(projectOf(int(state.range(0))), dir, true);
    if (!window) {
        state.SkipWithError("the project did not load");
        return;
    }
    FlowChartScene* canvas = window->getScene()->getFcScene();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window->selectAllNodes();
        QCoreApplication::processEvents();

        state.PauseTiming();
        state.counters["selected"] = double(canvas->selectedItems().size());
        canvas->clearSelection();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllInWindow)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// One step of the mouse dragging the first card of a project of the
// argument's number of nodes, all of them selected, in the shown window,
// until the window has painted the step: every selected card moves, and
// only those.
void BM_DragStepOfSelectedCards(benchmark::State& state)
{
    QTemporaryDir dir;
    auto window = windowWithProject(projectOf(int(state.range(0))), dir, true);
    auto* canvasView = window ? qobject_cast<FlowChartView*>(window->getView()) : nullptr;
    if (!canvasView) {
        state.SkipWithError("the project did not load");
        return;
    }
    QWidget* viewport = canvasView->viewport();
    const auto mouse = [&](QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint local = canvasView->mapFromScene(scenePos);
        QMouseEvent event(type, QPointF(local), QPointF(viewport->mapToGlobal(local)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    QDMGraphicsNode* first = window->getScene()->getNodes().constFirst()->getGrNode();
    const QPointF grip = first->sceneBoundingRect().topLeft() + QPointF(60, 8);   // on the title bar
    canvasView->centerOn(grip);
    window->selectAllNodes();
    QCoreApplication::processEvents();
    const QPointF start = first->pos();
    mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    int steps = 0;
    bool moved = false;
    for (auto _ : state) {
        // To and fro, so that the grip stays in view.
        ++steps;
        mouse(QEvent::MouseMove, grip + QPointF(steps % 2 ? 40 : 0, steps % 2 ? 30 : 0), Qt::NoButton,
              Qt::LeftButton);
        QCoreApplication::processEvents();
        moved = moved || first->pos() != start;
    }
    state.counters["moved"] = double(moved);
    state.counters["selected"] = double(window->getScene()->getFcScene()->selectedItems().size());
    mouse(QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_DragStepOfSelectedCards)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// A new project over a loaded one: the whole graph goes from the back, and
// the project tree follows it node by node and edge by edge.
void BM_NewProjectOverALoadedOne(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto window = windowWithProject(projectOf(int(state.range(0))), dir);
        if (!window) {
            state.SkipWithError("the project did not load");
            return;
        }
        window->setProjectModified(false);
        state.ResumeTiming();

        window->newProject();
        QCoreApplication::processEvents();

        state.PauseTiming();
        state.counters["left"] = double(window->getScene()->nodeCount());
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewProjectOverALoadedOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWindowBenchmarks(argc, argv);
}
