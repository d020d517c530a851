// One Mermaid flowchart per action and per thread that starts on its own,
// checked as text and with the real Mermaid tool.
#include "contracts/machine_graph_builder.h"
#include "diagrams/state_diagram_renderer.h"
#include "machine_graph_test_text.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QList<MgSourceNode>& flowProject()
{
    static const QList<MgSourceNode> nodes{
        // 夹紧 runs two segments that lead into each other.
        {S("甲"), S("夹紧[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_一]-->\nL1_2[跳转]-->L1_3\n"
                   "L1_3[等待_对象_乙_到位]-->|通|L1_1\nL1_4[停止_二]-->\nE1_T1([时序逻辑_段尾])")},
        // Two nodes declare 复位; the second entry is the first's segment too.
        {S("乙"), S("复位[1_0_动作]-->\n到位[1_0_状态]-->\n再复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_三]-->")},
        // A thread that opens by waiting for an action starts a flow of its own.
        {S("丙"), S("复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[条件_B1]-->|通|L1_1\nL1_2[跳转]-->L2_1\n"
                   "E1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nL2_1[等待_动作]-->\nL2_2[停止_六]-->")},
        // A thread of its own, named by its id.
        {S("丁"), S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_四]-->")},
    };
    return nodes;
}

}  // namespace

TEST(MachineActionFlows, OneFlowchartPerEntry)
{
    const QMap<QString, QString> flows = machine_graph_builder::buildActionFlows(machine_graph_builder().parseScene(flowProject()));
    const QMap<QString, QString> expected{
        {S("夹紧"), S("flowchart TD\n"
                    "  n1[帧1-2 无停驻 动作2条] --> n2[帧3-4 等待_对象 动作1条]\n"
                    "  n2[帧3-4 等待_对象 动作1条] -->|通| n1[帧1-2 无停驻 动作2条]\n")},
        {S("复位"), S("flowchart TD\n  n1[帧1-1 无停驻 动作1条] --> n1[帧1-1 无停驻 动作1条]\n")},
        // The jump into the segment that waits for an action ends the walk;
        // the branches back into its own segment draw no edge.
        {S("复位_2"), S("flowchart TD\n  n1[帧1-2 无停驻 动作2条] --> n1[帧1-2 无停驻 动作2条]\n")},
        {S("N3L2"), S("flowchart TD\n  n1[帧1-2 等待_动作 动作1条] --> n1[帧1-2 等待_动作 动作1条]\n")},
        {S("N4L1"), S("flowchart TD\n  n1[帧1-1 无停驻 动作1条] --> n1[帧1-1 无停驻 动作1条]\n")},
    };
    EXPECT_EQ(flows.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(flows.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(machine_graph_builder::buildActionFlows(MgProgram{}).isEmpty());
}

// Exits to one destination: "通" and "断" give two labelled lines, other
// labels two equal plain lines; a name used before gets the next number.
TEST(MachineActionFlows, ExitLabelsAndRepeatedNames)
{
    const QList<MgSourceNode> nodes{
        {S("戊"), S("L1_T1([时序逻辑_段头])-->\nL1_1[条件_B1]-->|通|L1_2\nL1_2[等待_对象_己_到位]-->\nL1_3[停止_一]-->\n"
                   "E1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nL2_1[条件_B2]-->|真|L2_3\nL2_2[跳转]-->L2_3\n"
                   "L2_3[等待_对象_己_到位]-->\nL2_4[停止_二]-->")},
        {S("庚"), S("复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_三]-->")},
        {S("辛"), S("复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_四]-->")},
        {S("壬"), S("复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_五]-->")},
    };
    const QMap<QString, QString> flows = machine_graph_builder::buildActionFlows(machine_graph_builder().parseScene(nodes));
    const QString single = S("flowchart TD\n  n1[帧1-1 无停驻 动作1条] --> n1[帧1-1 无停驻 动作1条]\n");
    const QMap<QString, QString> expected{
        {S("N1L1"), S("flowchart TD\n"
                    "  n1[帧1-1 无停驻 动作1条] -->|断| n2[帧2-3 等待_对象 动作1条]\n"
                    "  n1[帧1-1 无停驻 动作1条] -->|通| n2[帧2-3 等待_对象 动作1条]\n"
                    "  n2[帧2-3 等待_对象 动作1条] --> n2[帧2-3 等待_对象 动作1条]\n")},
        {S("N1L2"), S("flowchart TD\n"
                    "  n1[帧1-2 无停驻 动作2条] --> n2[帧3-4 等待_对象 动作1条]\n"
                    "  n1[帧1-2 无停驻 动作2条] --> n2[帧3-4 等待_对象 动作1条]\n"
                    "  n2[帧3-4 等待_对象 动作1条] --> n2[帧3-4 等待_对象 动作1条]\n")},
        {S("复位"), single},
        {S("复位_2"), single},
        {S("复位_3"), single},
    };
    EXPECT_EQ(flows.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(flows.value(it.key()), it.value()) << it.key().toStdString();
}

// The texts parse with the real Mermaid tool.
TEST(MachineActionFlows, ParseWithTheMermaidTool)
{
    const QString mmdc = testsupport::sourceDir() + QStringLiteral("/tools/mermaid/node_modules/.bin/mmdc");
    if (!QFileInfo(mmdc).isExecutable())
        GTEST_SKIP() << "the Mermaid tool is not installed (scripts/install-mermaid.sh installs it)";
    if (StateDiagramRenderer::detectBrowserPath().isEmpty())
        GTEST_SKIP() << "no Chromium-based browser is installed (Debian package chromium)";
    testsupport::LogCapture quiet;
    QSettings().setValue(QLatin1String(StateDiagramRenderer::kMmdcSetting), mmdc);

    const QMap<QString, QString> flows = machine_graph_builder::buildActionFlows(machine_graph_builder().parseScene(flowProject()));
    // One diagram with an edge in each direction and one with an end line.
    for (const QString& name : {S("夹紧"), S("N3L2")}) {
        StateDiagramRenderer renderer;
        QSignalSpy completed(&renderer, &StateDiagramRenderer::renderCompleted);
        QSignalSpy failed(&renderer, &StateDiagramRenderer::renderFailed);
        renderer.render(flows.value(name));
        ASSERT_TRUE(completed.wait(30000) || !failed.isEmpty()) << name.toStdString();
        EXPECT_TRUE(failed.isEmpty()) << name.toStdString() << ": " << renderer.statusText().toStdString();
    }
    QSettings().remove(QLatin1String(StateDiagramRenderer::kMmdcSetting));
}
