// Cost of a node's content as a project load pays it: N nodes placed in a
// scene with the content factory installed, each given a 40-line program.
// Reports wall time and resident memory per node (the nodes stay alive
// until the measurement is taken, as they do in a loaded project).

#include "../support/node_content_main.h"
#include "../support/program_scene.h"

#include "node_content/node_content_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <memory>

namespace {

// Resident set size of this process in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

QString programLine(int f)
{
    switch (f % 4) {
    case 0: return QStringLiteral("L1_%1[延时_数值模式_100]-->").arg(f);
    case 1: return QStringLiteral("L1_%1[等待_动作]-->").arg(f);
    case 2: return QStringLiteral("L1_%1[计数_数值模式_3]-->|F1|").arg(f);
    default: return QStringLiteral("L1_%1[停止_时序停止]-->").arg(f);
    }
}

void BM_BuildNodeContents(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString program = benchsupport::fortyLineProgram(programLine);
    double nsPerNode = 0;
    double bytesPerNode = 0;
    for (auto _ : state) {
        auto owner = std::make_unique<QObject>();
        auto scene = std::make_shared<Scene>();
        scene->initUI(owner.get());
        QList<std::shared_ptr<Node>> nodes;
        nodes.reserve(count);
        QApplication::processEvents();
        const double before = residentBytes();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(i + 1));
            node->nodeType = QStringLiteral("FLOWCHART");
            node->initUi({0}, {0});
            node->setupNodeContent(node->getTitle(), QString(), QString(), QString());
            QDMNodeContentWidget::of(*node)->setProgramCode(program);
            nodes.append(node);
        }
        const qint64 elapsed = timer.nsecsElapsed();
        const double after = residentBytes();
        nsPerNode = double(elapsed) / count;
        bytesPerNode = (after - before) / count;
        state.SetIterationTime(double(elapsed) / 1e9);
        state.PauseTiming();
        for (const auto& node : nodes)
            scene->removeNode(node);
        nodes.clear();
        scene.reset();
        owner.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_node"] = nsPerNode / 1000.0;
    state.counters["KB_per_node"] = bytesPerNode / 1024.0;
}

BENCHMARK(BM_BuildNodeContents)->Arg(100)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runNodeContentBenchmarks(argc, argv);
}
