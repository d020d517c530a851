// The machine graph's texts parse with the real Mermaid tool.
#include "action_flow_project.h"
#include "contracts/machine_graph_builder.h"
#include "diagrams/state_diagram_renderer.h"
#include "gripper_program.h"
#include "machine_graph_test_text.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

// The action flows parse with the real Mermaid tool.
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

// The state diagram parses with the real Mermaid tool, names with blanks,
// colons and arrows included.
TEST(MachineStates, DiagramParsesWithTheMermaidTool)
{
    const QString mmdc = testsupport::sourceDir() + QStringLiteral("/tools/mermaid/node_modules/.bin/mmdc");
    if (!QFileInfo(mmdc).isExecutable())
        GTEST_SKIP() << "the Mermaid tool is not installed (scripts/install-mermaid.sh installs it)";
    if (StateDiagramRenderer::detectBrowserPath().isEmpty())
        GTEST_SKIP() << "no Chromium-based browser is installed (Debian package chromium)";
    testsupport::LogCapture quiet;
    QSettings().setValue(QLatin1String(StateDiagramRenderer::kMmdcSetting), mmdc);

    const QJsonArray states = acceptedGripperStates();
    QStringList legend;
    QString text = machine_graph_builder::edgesToMermaid(machine_graph_builder::buildEdges(gripperProgram(), states), states,
                                                         legend, {{S("待机>夹紧"), S("按下启动后夹紧")}});
    using Edge = machine_graph_builder::MgEdge;
    text += machine_graph_builder::edgesToMermaid({{S("待 机"), S("A-->B"), S("条件"), {S("B1")}, S("通"), {}}},
                                                  JA(R"j([{"name":"待 机"},{"name":"A-->B"}])j"), legend, {})
                .mid(int(qstrlen("stateDiagram-v2\n")));
    StateDiagramRenderer renderer;
    QSignalSpy completed(&renderer, &StateDiagramRenderer::renderCompleted);
    QSignalSpy failed(&renderer, &StateDiagramRenderer::renderFailed);
    renderer.render(text);
    ASSERT_TRUE(completed.wait(30000) || !failed.isEmpty());
    EXPECT_TRUE(failed.isEmpty()) << renderer.statusText().toStdString() << "\n" << text.toStdString();
    QSettings().remove(QLatin1String(StateDiagramRenderer::kMmdcSetting));
}
