// The machine graph's texts parse with the real Mermaid tool.
#include "action_flow_project.h"
#include "contracts/machine_graph_builder.h"
#include "gripper_program.h"
#include "machine_graph_test_text.h"
#include "support/log_capture.h"
#include "support/mermaid_tool.h"

#include <gtest/gtest.h>

// The action flows parse with the real Mermaid tool.
TEST(MachineActionFlows, ParseWithTheMermaidTool)
{
    if (const QString missing = testsupport::mermaidToolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    testsupport::LogCapture quiet;
    const testsupport::UsingMermaidTool tool;

    const QMap<QString, QString> flows = machine_graph_builder::buildActionFlows(machine_graph_builder().parseScene(flowProject()));
    // One diagram with an edge in each direction and one with an end line.
    for (const QString& name : {S("夹紧"), S("N3L2")})
        EXPECT_EQ(testsupport::mermaidToolRefusal(flows.value(name)), QString()) << name.toStdString();
}

// The state diagram parses with the real Mermaid tool, names with blanks,
// colons and arrows included.
TEST(MachineStates, DiagramParsesWithTheMermaidTool)
{
    if (const QString missing = testsupport::mermaidToolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    testsupport::LogCapture quiet;
    const testsupport::UsingMermaidTool tool;

    const QJsonArray states = acceptedGripperStates();
    QStringList legend;
    QString text = machine_graph_builder::edgesToMermaid(machine_graph_builder::buildEdges(gripperProgram(), states), states,
                                                         legend, {{S("待机>夹紧"), S("按下启动后夹紧")}});
    text += machine_graph_builder::edgesToMermaid({{S("待 机"), S("A-->B"), S("条件"), {S("B1")}, S("通"), {}}},
                                                  JA(R"j([{"name":"待 机"},{"name":"A-->B"}])j"), legend, {})
                .mid(int(qstrlen("stateDiagram-v2\n")));
    EXPECT_EQ(testsupport::mermaidToolRefusal(text), QString()) << text.toStdString();
}
