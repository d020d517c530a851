// The project tree over a 5,000-node scene: built in under a second, and
// each change (a node added, removed, the ids renumbered) in under 10 ms.

#include "../support/offscreen_app.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "project_tree/project_manager.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <memory>

namespace {

// The benchmark names spell out 5000 as text, so a change here calls for renaming them too.
constexpr int kNodes = 5000;

// A scene of kNodes nodes in a chain, each with a few states and actions,
// and a shown tree whose manager follows it.
struct Workbench {
    QObject canvasOwner;
    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
    QTreeWidget tree;
    // Declared last, so it is destroyed first, before the tree and the scene it works on.
    std::unique_ptr<ProjectManager> manager;

    // The scene is filled before the manager exists, so none of these additions reaches the tree
    // singly; the manager gets the finished scene in follow().
    Workbench()
    {
        scene->initUI(&canvasOwner);
        std::shared_ptr<Node> previous;
        for (int n = 0; n < kNodes; ++n) {
            auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(n + 1));
            node->initUi({0}, {0});
            NodeContent& content = node->content();
            content.addState(QStringLiteral("就绪"), QStringLiteral("等待"));
            content.addState(QStringLiteral("运行"), QStringLiteral("运行中"));
            content.addAction(QStringLiteral("启动"), QStringLiteral("启动节点"));
            // The first node has no predecessor, so 5,000 nodes make 4,999 edges. Each edge ends
            // at input index 2, which needs at least three inputs on the node after initUi,
            // although only one type is passed there.
            if (previous) {
                auto edge = std::make_shared<Edge>(scene, previous->getOutputs().first(), node->getInputs().at(2),
                                                   EDGEPATHTYPE::DIRECT);
                edge->initUi();
            }
            previous = node;
        }
        tree.resize(400, 800);
        tree.show();
        manager = std::make_unique<ProjectManager>(&tree);
        follow();
    }

    // Needs the manager to exist already. It is the receiver of every connection, so Qt drops them
    // when it is destroyed. The signals are connected before setScene hands over the scene.
    void follow()
    {
        ProjectManager* m = manager.get();
        QObject::connect(scene.get(), &Scene::nodeAdded, m, &ProjectManager::addNode);
        QObject::connect(scene.get(), &Scene::nodeRemoved, m, &ProjectManager::removeNode);
        QObject::connect(scene.get(), &Scene::nodeChanged, m, &ProjectManager::updateNode);
        QObject::connect(scene.get(), &Scene::nodesRenumbered, m, &ProjectManager::updateGroupCounts);
        QObject::connect(scene.get(), &Scene::edgeAdded, m, &ProjectManager::addConnection);
        QObject::connect(scene.get(), &Scene::edgeRemoved, m, &ProjectManager::removeConnection);
        QObject::connect(scene.get(), &Scene::edgeChanged, m, &ProjectManager::updateConnection);
        m->setScene(scene);
    }
};

Workbench& workbench()
{
    // Made on the first call and deliberately left on the heap: a static object would be destroyed
    // after main returns, when the application its widget depends on is already gone.
    static Workbench* bench = new Workbench();
    return *bench;
}

// Rebuilds the whole tree in each iteration. Handling the events inside the timed part counts the
// work the rebuild posts for later, such as layout and painting.
void BM_BuildTreeFor5000Nodes(benchmark::State& state)
{
    Workbench& w = workbench();
    for (auto _ : state) {
        w.manager->updateProjectStructure();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.manager->getNodeCount());
    }
}
BENCHMARK(BM_BuildTreeFor5000Nodes)->Unit(benchmark::kMillisecond)->Iterations(3);

// One node made outside the measurement, announced to the tree (added),
// then taken out again (removed).
void BM_AddNodeBeside5000(benchmark::State& state)
{
    Workbench& w = workbench();
    auto node = std::make_shared<Node>(w.scene, QStringLiteral("新节点"));
    node->content().addState(QStringLiteral("就绪"), QStringLiteral("等待"));
    for (auto _ : state) {
        // Calls the manager's slot directly instead of going through the scene's signal, so the
        // figure is for the tree alone.
        w.manager->addNode(node);
        QApplication::processEvents();
        // The removal and its events run with the clock stopped, so each iteration adds the node
        // to a tree that does not hold it yet.
        state.PauseTiming();
        w.manager->removeNode(node);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddNodeBeside5000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The mirror of the benchmark above: the same node is put back with the clock stopped, and only
// taking it out is timed. Its events are handled before timing resumes, so they are not charged to
// the removal.
void BM_RemoveNodeBeside5000(benchmark::State& state)
{
    Workbench& w = workbench();
    auto node = std::make_shared<Node>(w.scene, QStringLiteral("新节点"));
    for (auto _ : state) {
        state.PauseTiming();
        w.manager->addNode(node);
        QApplication::processEvents();
        state.ResumeTiming();
        w.manager->removeNode(node);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RemoveNodeBeside5000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The scene's renumbering announces itself; the tree rewrites its labels.
void BM_RenumberOf5000Nodes(benchmark::State& state)
{
    Workbench& w = workbench();
    for (auto _ : state) {
        // The manager is not called here; the nodesRenumbered connection made in follow() carries
        // the change to it. The time thus covers both the scene's numbering and the tree's
        // response.
        w.scene->renumberNodes();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RenumberOf5000Nodes)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Must come before workbench() runs, because a QTreeWidget cannot be made without an
    // application object.
    benchsupport::OffscreenApplication app(argc, argv);
    // Built once, outside every measurement.
    benchsupport::runBenchmarks(argc, argv, [] { workbench(); });
    return 0;
}
