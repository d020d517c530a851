// Opening a generated project in the shown main window, as the user does it:
// File > Open with the file dialog answered, the load, and the event loop
// passes until the window answers again (after the status bar's byte count
// of the opened project); closing a project of many edges, and deleting a
// node of many edges or many selected edges from the canvas. Logging runs at the application's
// level with its pattern, written to /dev/null, so formatting costs what it
// costs in the window.
//
// The nodes carry a few properties, states and actions each, as a user's
// do (an image holds the actions of the first nodes only, so the status
// bar counts such a project's image as one that cannot be built); the
// open of 10,000 nodes with none of them (details 0) is the base against
// which the project tree's share of the open shows.
//
// Counters: the nodes and edges loaded, the repairs the load told, the
// top-level widgets after the open and how many of them have a native
// window (the window and its few menus, never one per node), the cards
// that made their content view, and the peak resident size of the process
// so far (the sizes run in ascending order).
#include "support/project_generator.h"

#include "app/mainwindow.h"
#include "bench_dialogs.h"
#include "graph/FlowChartView.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "project_tree/project_manager.h"
#include "support/agreeing_canvas_prompts.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>
#include <sys/resource.h>

namespace {


double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int contentViews(const Scene& scene)
{
    const QList<std::shared_ptr<Node>> nodes = scene.getNodes();
    return int(std::count_if(nodes.cbegin(), nodes.cend(), [](const std::shared_ptr<Node>& node) {
        return node->getGrNode() && node->getGrNode()->getContent();
    }));
}

QString writeProject(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("large_project.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

QString writeProject(const QTemporaryDir& dir, const projectgen::ProjectShape& shape)
{
    return writeProject(dir, QByteArray::fromStdString(projectgen::generateProject(shape)));
}

// The bundled example (传送带 and 分拣气缸) with its one edge copied until
// the file holds `edges` of them, as a user's file grown by copies of the
// same lines: every copy after the first is given a new id, told.
QByteArray conveyorWithEdgeRepeated(int edges)
{
    QFile example(QStringLiteral(ORVANTA_SOURCE_DIR "/examples/conveyor.json"));
    example.open(QIODevice::ReadOnly);
    QJsonObject project = QJsonDocument::fromJson(example.readAll()).object();
    const QJsonValue edge = project.value(QLatin1String("edges")).toArray().at(0);
    QJsonArray copies;
    for (int i = 0; i < edges; ++i)
        copies.append(edge);
    project.insert(QLatin1String("edges"), copies);
    return QJsonDocument(project).toJson(QJsonDocument::Compact);
}

// The shown main window with the open dialog answering `path`.
std::unique_ptr<MainWindow> shownWindow(const QString& path, std::shared_ptr<BenchDialogs>& dialogs)
{
    auto window = std::make_unique<MainWindow>();
    dialogs = std::make_shared<BenchDialogs>();
    dialogs->openPath = path;
    window->setUserDialogs(dialogs);
    window->resize(1600, 900);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// File > Open until the window answers again: the queued work of the load
// is through, the status bar's byte count of the opened project included
// (it runs shortly after the load, on the event loop), and so are the
// paints of the cards in view with the content views they make.
void openAndWait(MainWindow& window)
{
    const int counted = window.byteCountBuilds();
    window.openProject();
    while (window.byteCountBuilds() == counted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    for (int made = -1; made != contentViews(*window.getScene());) {
        made = contentViews(*window.getScene());
        QCoreApplication::processEvents();
    }
}

// Opens the project file `text` through File > Open, as often as the
// state runs, and counts what the window shows of it.
void openInWindow(benchmark::State& state, const QByteArray& text)
{
    QTemporaryDir dir;
    const QString path = writeProject(dir, text);
    std::shared_ptr<BenchDialogs> dialogs;
    std::unique_ptr<MainWindow> window = shownWindow(path, dialogs);

    for (auto _ : state)
        openAndWait(*window);
    // A load that repaired the file tells so in a warning of its own title;
    // only the error's means the project did not open.
    const bool refused = std::any_of(dialogs->asked.cbegin(), dialogs->asked.cend(), [](const QString& asked) {
        return asked.startsWith(QStringLiteral("warning|错误|"));
    });
    if (refused || window->getCurrentProjectPath() != path) {
        state.SkipWithError("the project did not open");
        return;
    }
    state.counters["nodes"] = double(window->getScene()->getNodes().size());
    state.counters["edges"] = double(window->getScene()->getEdges().size());
    state.counters["repairs"] = double(window->getScene()->loadRepairs().size());
    // Widgets shown on the canvas through a proxy are top-level widgets
    // without a window of their own; only the window and its popups may
    // have one.
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    state.counters["top_level_widgets"] = double(topLevels.size());
    state.counters["native_windows"] =
        double(std::count_if(topLevels.begin(), topLevels.end(), [](QWidget* w) { return w->windowHandle() != nullptr; }));
    state.counters["content_views"] = double(contentViews(*window->getScene()));
    state.counters["peak_rss_MiB"] = peakRssMiB();
    window.reset();
    QCoreApplication::processEvents();
}

void openInWindow(benchmark::State& state, const projectgen::ProjectShape& shape)
{
    openInWindow(state, QByteArray::fromStdString(projectgen::generateProject(shape)));
}

void BM_OpenInWindow(benchmark::State& state)
{
    projectgen::ProjectShape shape;
    shape.nodes = int(state.range(0));
    shape.edges = shape.nodes * 3 / 2;
    if (state.range(1) == 0)
        shape.properties = shape.states = shape.actions = 0;
    openInWindow(state, shape);
}

// Nodes with ten outputs and ten user inputs each and two program lines,
// joined by N edges: the open should grow with N alone, whatever the edges
// share.
projectgen::ProjectShape edgeHeavyShape(int nodes, int edges, projectgen::EdgePlan plan)
{
    projectgen::ProjectShape shape;
    shape.userInputs = 10;
    shape.outputs = 10;
    shape.nodes = nodes;
    shape.linesPerNode = 2;
    shape.edges = edges;
    shape.edgePlan = plan;
    return shape;
}

// A file whose one edge was copied N times: every copy after the first is
// given a new id, and each is told. The second argument puts every copy
// on the same two sockets (1) or each on sockets of its own (0).
void BM_OpenEdgesSharingOneIdInWindow(benchmark::State& state)
{
    const int edges = int(state.range(0));
    const bool onePair = state.range(1) != 0;
    projectgen::ProjectShape shape = onePair ? edgeHeavyShape(100, edges, projectgen::EdgePlan::Shared)
                                             : edgeHeavyShape(edges / 10, edges, projectgen::EdgePlan::Distinct);
    shape.edgesShareOneId = true;
    openInWindow(state, shape);
}

// N edges between the same two sockets of a project of 100 nodes.
void BM_OpenEdgesOnOneSocketPairInWindow(benchmark::State& state)
{
    openInWindow(state, edgeHeavyShape(100, int(state.range(0)), projectgen::EdgePlan::Shared));
}

// N nodes on one spot (a file without positions) against the same nodes
// spread out: the cards lying under others must cost no more than cards
// out of view.
void BM_OpenNodesOnOneSpotInWindow(benchmark::State& state)
{
    projectgen::ProjectShape shape;
    shape.nodes = int(state.range(0));
    shape.edges = 0;
    shape.withoutPositions = state.range(1) != 0;
    openInWindow(state, shape);
}

// The first node's description one paragraph of N characters: the card
// and the panels show what they can of it.
void BM_OpenLongDescriptionInWindow(benchmark::State& state)
{
    projectgen::ProjectShape shape;
    shape.nodes = 10;
    shape.edges = 10;
    shape.firstDescriptionLength = int(state.range(0));
    openInWindow(state, shape);
}

// Closing a project of N copies of one edge between the same two sockets
// (a file whose edge was copied over and over) with New and Discard, until
// the window answers again; only the close is timed.
void BM_CloseEdgesOnOneSocketPairInWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    projectgen::ProjectShape shape = edgeHeavyShape(100, int(state.range(0)), projectgen::EdgePlan::Shared);
    shape.edgesShareOneId = true;
    std::shared_ptr<BenchDialogs> dialogs;
    std::unique_ptr<MainWindow> window = shownWindow(writeProject(dir, shape), dialogs);
    for (auto _ : state) {
        state.PauseTiming();
        openAndWait(*window);
        if (window->getScene()->getEdges().size() != state.range(0)) {
            state.SkipWithError("the project did not open");
            return;
        }
        state.ResumeTiming();
        window->newProject();
        QCoreApplication::processEvents();
    }
    state.counters["edges_left"] = double(window->getScene()->getEdges().size());
    state.counters["peak_rss_MiB"] = peakRssMiB();
    window.reset();
    QCoreApplication::processEvents();
}

// The bundled example with its edge copied N times (see
// conveyorWithEdgeRepeated).
void BM_OpenConveyorEdgesInWindow(benchmark::State& state)
{
    openInWindow(state, conveyorWithEdgeRepeated(int(state.range(0))));
}

// Deleting from the canvas of the bundled example with its edge copied N
// times, every question answered yes, until the window answers again:
// 传送带 (1), whose edges then all go with it, or every edge selected (0).
// Only the deletion is timed; the file is opened again before each.
void BM_DeleteFromConveyorEdgesInWindow(benchmark::State& state)
{
    const int edges = int(state.range(0));
    const bool theNode = state.range(1) != 0;
    QTemporaryDir dir;
    std::shared_ptr<BenchDialogs> dialogs;
    std::unique_ptr<MainWindow> window = shownWindow(writeProject(dir, conveyorWithEdgeRepeated(edges)), dialogs);
    auto* canvasView = qobject_cast<FlowChartView*>(window->getView());
    canvasView->setPrompts(std::make_shared<AgreeingCanvasPrompts>());
    for (auto _ : state) {
        state.PauseTiming();
        openAndWait(*window);
        Scene& scene = *window->getScene();
        if (scene.getEdges().size() != edges || scene.getNodes().size() != 2) {
            state.SkipWithError("the project did not open");
            return;
        }
        if (theNode) {
            for (const std::shared_ptr<Node>& node : scene.getNodes())
                node->getGrNode()->setSelected(node->getTitle() == QStringLiteral("传送带"));
        } else {
            for (const std::shared_ptr<Edge>& edge : scene.getEdges())
                edge->getGrEdge()->setSelected(true);
        }
        canvasView->setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window->deleteSelection();
        QCoreApplication::processEvents();
    }
    state.counters["nodes_left"] = double(window->getScene()->getNodes().size());
    state.counters["edges_left"] = double(window->getScene()->getEdges().size());
    state.counters["tree_connections"] = double(window->getProjectManager()->getConnectionGroup()->childCount());
    window.reset();
    QCoreApplication::processEvents();
}

// Each open after the first replaces the project the previous one opened,
// as a user reopening a file does; the 1,000-node run is the base of the
// ratio.
BENCHMARK(BM_OpenInWindow)
    ->ArgNames({"nodes", "details"})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// Four times the edges should cost about four times as much.
BENCHMARK(BM_OpenEdgesSharingOneIdInWindow)
    ->ArgsProduct({{10000, 40000}, {0, 1}})
    ->ArgNames({"edges", "one_pair"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OpenEdgesOnOneSocketPairInWindow)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// On one spot (1) or spread out (0), 2,000 and 10,000 nodes: the same time
// and content views either way.
BENCHMARK(BM_OpenNodesOnOneSpotInWindow)
    ->ArgsProduct({{2000, 10000}, {0, 1}})
    ->ArgNames({"nodes", "one_spot"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// A description of 1 MiB and 10 MiB characters costs the open about what
// an empty one does.
BENCHMARK(BM_OpenLongDescriptionInWindow)
    ->Arg(0)->Arg(1 << 20)->Arg(10 << 20)
    ->ArgName("description_length")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Four times the edges should cost about four times as much.
BENCHMARK(BM_CloseEdgesOnOneSocketPairInWindow)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Four times the edges should cost about four times as much, here and for
// either deletion, whatever order the edges leave the project tree in.
BENCHMARK(BM_OpenConveyorEdgesInWindow)->Arg(20000)->Arg(80000)->ArgName("edges")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DeleteFromConveyorEdgesInWindow)
    ->ArgsProduct({{25000, 100000}, {1, 0}})
    ->ArgNames({"edges", "the_node"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvantaBench"));
    auto logger = spdlog::basic_logger_mt("window", "/dev/null");
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::debug);
    // The console sink of the application writes every line through.
    logger->flush_on(spdlog::level::debug);
    spdlog::set_default_logger(logger);
    TypedVariableManager::getInstance()->initialize(0x10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
