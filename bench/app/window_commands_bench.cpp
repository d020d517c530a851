// The main window's costly commands on large generated projects:
//  - the status bar's byte count after a burst of edits (one image build
//    per burst; the time includes the 120 ms the count waits for the burst
//    to end), counter "builds" per burst;
//  - copy and paste of the selected nodes with their internal edges.
#include "../support/bench_main.h"
#include "../graph/project_generator.h"

#include "app/mainwindow.h"
#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<MainWindow> windowWithProject(int nodes, QTemporaryDir& dir)
{
    projectgen::ProjectShape shape;
    shape.nodes = nodes;
    shape.edges = nodes * 3 / 2;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
    file.close();
    auto window = std::make_unique<MainWindow>();
    if (!window->loadProjectForDump(path))
        return nullptr;
    QCoreApplication::processEvents();
    return window;
}

void BM_ByteCountAfterBurst(benchmark::State& state)
{
    QTemporaryDir dir;
    auto window = windowWithProject(int(state.range(0)), dir);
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
    for (auto _ : state) {
        const int before = window->byteCountBuilds();
        for (int edit = 0; edit < 50; ++edit)
            window->updateStatusBar();
        while (window->byteCountBuilds() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ++bursts;
    }
    state.counters["builds"] = double(window->byteCountBuilds() - buildsBefore) / std::max(1, bursts);
}
BENCHMARK(BM_ByteCountAfterBurst)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyPasteNodes(benchmark::State& state)
{
    QTemporaryDir dir;
    auto window = windowWithProject(int(state.range(0)), dir);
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvantaBench"));
    benchsupport::dropLogLines();
    TypedVariableManager::getInstance()->initialize(0x10000);
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
