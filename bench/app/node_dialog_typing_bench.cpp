// Typing in a node's edit dialog with its 数据编码 pane shown (real-time
// update on, as a dialog opens), in the main window over a generated
// project of N nodes: one key every 0.65 s, as a user types a new program
// line before the section's tail. Each iteration types one key and lets the
// event loop run for the pause that follows it, so what is measured (CPU
// time of the GUI thread) is the key itself, the pane's refresh 500 ms
// after it and whatever the window runs after that refresh. The dialog's
// own write-back waits for a pause of 800 ms, which this typing never
// leaves.
//
// Counters, per key: "pane_refreshes" (the pane's refresh timer ran out),
// "project_edits" (edits of the document the window was told of),
// "byte_counts" (the status bar's image builds) and "longest_turn_ms", the
// longest the window answered nothing during the pauses.
//
// The nodes carry properties and states but no actions, so that the image
// holds every node and the status bar's count, where one runs, is a whole
// build.
#include "../support/window_bench_main.h"
#include "bench_dialogs.h"
#include "support/project_generator.h"

#include "app/mainwindow.h"
#include "encoding_pane/node_encoding_pane.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int kPauseMs = 700;
constexpr int kTickMs = 5;

// Runs the event loop for `ms` of wall time, asleep while nothing is due.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_TypingWithEncodingPane(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    {
        projectgen::ProjectShape shape;
        shape.nodes = int(state.range(0));
        shape.edges = shape.nodes * 3 / 2;
        shape.actions = 0;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
    }
    auto dialogs = std::make_shared<BenchDialogs>();
    dialogs->openPath = path;
    auto window = std::make_unique<MainWindow>();
    window->setUserDialogs(dialogs);
    window->resize(1600, 900);
    window->show();
    {
        const int counted = window->byteCountBuilds();
        window->openProject();
        while (window->byteCountBuilds() == counted)
            runFor(5);
    }
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    content->showEditDialog();
    NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
    dialog->setRightPanelShown(true);
    auto* pane = qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane));
    if (!pane) {
        state.SkipWithError("the dialog has no encoding pane");
        return;
    }
    // The write-back that follows an opening, and what the window does
    // after it, are over before the first key.
    runFor(2000);

    int refreshes = 0;
    int edits = 0;
    QObject counting;
    QObject::connect(pane->refreshTimer(), &QTimer::timeout, &counting, [&refreshes] { ++refreshes; });
    QObject::connect(window->getScene().get(), &Scene::documentChanged, &counting, [&edits] { ++edits; });
    const int countsBefore = window->byteCountBuilds();

    // A tick every few milliseconds: how late one comes is how long the
    // window answered nothing (a timer of every turn would keep the loop
    // busy and be the CPU time measured).
    QElapsedTimer sinceTick;
    double longestTurnMs = 0;
    QTimer everyTurn;
    everyTurn.setTimerType(Qt::PreciseTimer);
    everyTurn.setInterval(kTickMs);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        longestTurnMs = std::max(longestTurnMs, sinceTick.nsecsElapsed() / 1e6 - kTickMs);
        sinceTick.restart();
    });

    const QString line = QStringLiteral("L1_41[延时_数值模式_100]-->\n");
    QTextEdit* program = dialog->programEdit();
    QTextCursor cursor(program->document()->lastBlock());
    int keys = 0;
    for (auto _ : state) {
        cursor.insertText(line.at(keys % line.size()));
        ++keys;
        sinceTick.start();
        everyTurn.start();
        runFor(kPauseMs);
        everyTurn.stop();
    }
    const double perKey = 1.0 / std::max(1, keys);
    state.counters["pane_refreshes"] = double(refreshes) * perKey;
    state.counters["project_edits"] = double(edits) * perKey;
    state.counters["byte_counts"] = double(window->byteCountBuilds() - countsBefore) * perKey;
    state.counters["longest_turn_ms"] = longestTurnMs;

    dialog->hide();
    window.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_TypingWithEncodingPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWindowBenchmarks(argc, argv);
}
