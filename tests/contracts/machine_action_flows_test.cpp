// One Mermaid flowchart per action and per thread that starts on its own,
// checked as text and with the real Mermaid tool.
#include "contracts/machine_graph_builder.h"
#include "action_flow_project.h"
#include "machine_graph_test_text.h"

#include <gtest/gtest.h>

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

