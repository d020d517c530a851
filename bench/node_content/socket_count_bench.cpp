// Lowering the socket count of a node shown on the canvas, as the node edit
// dialog applies it: a node with N user inputs and one output (as a file's
// node without "input_socket_count" keeps them), its content view made,
// goes to one user input. The surplus inputs stand before the output and
// after the content among the card's items; four times the inputs should
// cost about four times as much.

#include "../support/node_content_main.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

void BM_DropManyInputsOfAShownNode(benchmark::State& state)
{
    const int inputs = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<QObject>();
        auto scene = std::make_shared<Scene>();
        scene->initUI(owner.get());
        auto node = std::make_shared<Node>(scene, QStringLiteral("大节点"));
        node->initUi(QList<int>(inputs, 0), {0});
        node->getContentWidget();
        QApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        node->updateSockets(1, 1);
        QApplication::processEvents();   // the items taken off go now
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        state.PauseTiming();
        state.counters["inputs"] = double(node->getInputs().size());
        scene->removeNode(node);
        node.reset();
        scene.reset();
        owner.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DropManyInputsOfAShownNode)
    ->Arg(50000)
    ->Arg(200000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runNodeContentBenchmarks(argc, argv);
}
