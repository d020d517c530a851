// Quitting with a large project open: the main window with a generated
// project loaded into its scene and shown, then closed and destroyed the way
// main() ends (close, destruction, the deferred deletions of the last event
// loop pass). Only the teardown is timed; loading is done before each run.
#include "../support/offscreen_app.h"
#include "support/project_generator.h"

#include "app/mainwindow.h"
#include "bench_dialogs.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {


QString writeProject(const QTemporaryDir& dir, int nodes)
{
    projectgen::ProjectShape shape;
    shape.nodes = nodes;
    shape.linesPerNode = 40;
    shape.edges = nodes * 3 / 2;
    const QString path = dir.filePath(QStringLiteral("project_%1.json").arg(nodes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
    return path;
}

// The argument is the node count (1.5 edges per node, 40 lines per node).
void BM_QuitWithOpenProject(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    QTemporaryDir dir;
    const QString path = writeProject(dir, nodes);
    if (path.isEmpty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    for (auto _ : state) {
        auto* window = new MainWindow;
        window->setUserDialogs(std::make_shared<BenchDialogs>());
        if (!window->getScene()->loadFromFile(path.toStdString())) {
            state.SkipWithError("the project did not load");
            delete window;
            return;
        }
        window->setProjectModified(false);
        window->show();
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        window->close();
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["nodes"] = nodes;
}
// Loading a large project takes far longer than quitting: one run per size.
BENCHMARK(BM_QuitWithOpenProject)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The window keeps its geometry and recent files in the settings: a
    // private place, not the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    benchsupport::OffscreenApplication app(argc, argv);
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
