// Compiling a 1,000-node project: every program line through the section
// rules and the instruction line checker (target: under 1 s); 10,000 nodes
// should take no more than about ten times as long.
#include "../support/offscreen_app.h"
#include "app/compile_driver.h"
#include "language/instruction_line_checker.h"
#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QObject>

#include <memory>

namespace {

class NullSink : public CompileSink {
public:
    void showAllLogLevels() override {}
    void appendLog(const QString&) override { ++logLines; }
    void appendOutput(const QString&) override {}
    void clearErrorLines(const std::shared_ptr<Node>&) override {}
    void setErrorLines(const std::shared_ptr<Node>&, const QList<int>&) override {}
    void showMessage(QWidget*, MessageKind, const QString&, const QString&) override {}
    void raiseLogDock() override {}
    void scrollLogToTop() override {}
    int logLines = 0;
};

// One sequential and one combinational section (40 instruction lines) that
// use every family looking up registers, nodes, states or frames. Every
// tenth node carries a few faulty lines.
QString programOf(int nodeIndex)
{
    const QString n = QString::number(nodeIndex % 50);
    QStringList lines{QStringLiteral("L1_T1([时序逻辑_段头])-->"), QStringLiteral("就绪[1_1_状态]-->")};
    const QStringList sequential{
        QStringLiteral("[等待_输入_DI0.3_通_50_B12]-->"),
        QStringLiteral("[延时_单寄存器模式_G%1]-->").arg(n),
        QStringLiteral("[条件_DI0.1]-->|通|F2-->"),
        QStringLiteral("[计数_寄存器模式_G_%1]-->|就绪|").arg(n),
        QStringLiteral("[跳转]-->F3"),
        QStringLiteral("[逻辑_赋值运算_运算_G1_=_G%1_+_5]-->").arg(n),
        QStringLiteral("[逻辑_逻辑比较__G1_>=_G2_帧号跳转_2]-->"),
        QStringLiteral("[帧环_等待_1_2]-->"),
        QStringLiteral("[运动_多轴运动_1 2_普通绝对_正向_寄存器_1:G1_2:G2]-->"),
        QStringLiteral("[触发_对象_节点%1_启动]-->").arg(nodeIndex),
    };
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("L1_%1").arg(i + 2) + sequential.at((i + nodeIndex) % sequential.size());
    if (nodeIndex % 10 == 0)
        lines << QStringLiteral("L1_40[延时_单寄存器模式_G99]-->") << QStringLiteral("L1_41[跳转]-->F99");
    lines << QStringLiteral("E1_T1([时序逻辑_段尾])") << QStringLiteral("C2_T2((组合逻辑_段头))-->");
    const QStringList combinational{
        QStringLiteral("[运算_赋值运算_运算_G1_=_G2_*_3]-->"),
        QStringLiteral("[运算_自定义运算_G1=G2+G3*2]-->"),
        QStringLiteral("[管道_数据入管_V1=>P1]-->"),
        QStringLiteral("[保持_保持时间_T0]-->"),
        QStringLiteral("[如果_输入_DI0.0_通_与]-->"),
    };
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("C2_%1").arg(i + 1) + combinational.at((i + nodeIndex) % combinational.size());
    lines << QStringLiteral("F2_T2((组合逻辑_段尾))");
    return lines.join(QLatin1Char('\n'));
}

struct Project {
    explicit Project(int nodeCount)
    {
        QDMNodeContentWidget::installAsNodeContent();
        TypedVariableManager* store = TypedVariableManager::getInstance();
        store->clearAll();
        for (int i = 0; i < 50; ++i)
            store->getTable(QStringLiteral("G"))->addVariable(QStringLiteral("G%1").arg(i), QString(), true, QString(), i);
        store->getTable(QStringLiteral("V"))->addVariable(QStringLiteral("V1"), QString(), true, QString(), 1);
        store->getTable(QStringLiteral("T"))->addVariable(QStringLiteral("T0"), QString(), true, QString(), 0);

        scene = std::make_shared<Scene>();
        scene->initUI(&owner);
        QList<std::shared_ptr<Node>> nodes;
        for (int i = 0; i < nodeCount; ++i) {
            auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(i));
            node->initUi(QList<int>{0, 1}, QList<int>{0, 1});
            NodeContent& content = node->content();
            content.addState(QStringLiteral("就绪"), QString());
            content.addAction(QStringLiteral("启动"), QString());
            content.setProgramCodeVerbatim(programOf(i));
            lines += int(content.programCode().count(QLatin1Char('\n'))) + 1;
            nodes << node;
            // Widgets post events while they are built; letting them through
            // keeps the queue short.
            if (i % 20 == 19)
                QCoreApplication::processEvents();
        }
        // Each node's outputs feed the next nodes' user inputs.
        for (int i = 0; i + 1 < nodeCount; ++i) {
            for (int k = 0; k < 2 && i + 1 + k < nodeCount; ++k) {
                auto edge = std::make_shared<Edge>(scene, nodes[i]->getOutputs().at(k),
                                                   nodes[i + 1 + k]->getInputs().at(2 + k), EDGEPATHTYPE::DIRECT);
                edge->initUi();
            }
        }
        QCoreApplication::processEvents();
    }

    QObject owner;
    std::shared_ptr<Scene> scene;
    int lines = 0;
};

std::unique_ptr<Project> g_project;

void BM_CompileProject(benchmark::State& state)
{
    const int nodeCount = int(state.range(0));
    if (!g_project || g_project->scene->getNodes().size() != nodeCount)
        g_project = std::make_unique<Project>(nodeCount);
    Project& p = *g_project;
    NullSink sink;
    CompileDriver driver(sink);
    for (auto _ : state) {
        sink.logLines = 0;
        driver.compileProgram(nullptr, p.scene, nullptr);
    }
    state.counters["lines"] = double(p.lines);
    state.counters["errors"] = double(sink.logLines);
}

BENCHMARK(BM_CompileProject)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchsupport::OffscreenApplication app(argc, argv);
    benchsupport::runBenchmarks(argc, argv);
    // The widgets go before the application object.
    g_project.reset();
    return 0;
}
