// Opening a generated project in the shown main window, as the user does it:
// File > Open with the file dialog answered, the load, and the event loop
// passes until the window answers again (after the status bar's byte count
// of the opened project). Logging runs at the application's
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
// window (the window and its few menus, never one per node), and the peak
// resident size of the process so far (the sizes run in ascending order).
#include "support/project_generator.h"

#include "app/mainwindow.h"
#include "bench_dialogs.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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

// Opens a project of `shape` through File > Open, as often as the state
// runs, and counts what the window shows of it.
void openInWindow(benchmark::State& state, const projectgen::ProjectShape& shape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large_project.json"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
    }

    auto window = std::make_unique<MainWindow>();
    auto dialogs = std::make_shared<BenchDialogs>();
    dialogs->openPath = path;
    window->setUserDialogs(dialogs);
    window->resize(1600, 900);
    window->show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        const int counted = window->byteCountBuilds();
        window->openProject();
        // The window answers once the queued work of the load is through,
        // the status bar's byte count of the opened project included (it
        // runs shortly after the load, on the event loop).
        while (window->byteCountBuilds() == counted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
    }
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
    state.counters["peak_rss_MiB"] = peakRssMiB();
    window.reset();
    QCoreApplication::processEvents();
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
