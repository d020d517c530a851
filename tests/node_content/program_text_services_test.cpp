#include "node_content/node_content_widget.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "language/program_flowchart.h"
#include "node_content/state_diagram_view.h"

#include "support/case_name.h"
#include "support/content_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* nodeType;
    const char* text;
    bool stateDiagram;   // wrapped as a state diagram, else the flowchart
};

void PrintTo(const Case& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const Case kCases[] = {
    {"ProgramOfAFlowchartNode", "FLOWCHART", "L1_1[延时_1]-->", false},
    {"ProgramOfAStateDiagramNode", "STATE_DIAGRAM", "L1_1[延时_1]-->", true},
    {"TypeInOtherLetterCase", "state_diagram", "L1_1[延时_1]-->", false},
    {"TextWithAnInitialTransition", "FLOWCHART", "[*] --> A", true},
    {"TextThatStartsAsAStateDiagram", "FLOWCHART", "  stateDiagram\nA --> B", true},
};

class MermaidCodeChoice : public ContentSceneFixture<::testing::TestWithParam<Case>> {};

} // namespace

TEST_P(MermaidCodeChoice, PicksTheGenerator)
{
    auto node = std::make_shared<Node>(scene, QStringLiteral("节点"));
    node->nodeType = QString::fromUtf8(GetParam().nodeType);
    node->initUi(QList<int>{0}, QList<int>{0});
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(content->generateMermaidCode(text),
              GetParam().stateDiagram ? wrapAsStateDiagram(text) : programToFlowchart(text));
}

INSTANTIATE_TEST_SUITE_P(Texts, MermaidCodeChoice, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateDiagramNode, NoNodeIsNoStateDiagramNode)
{
    QDMNodeContentWidget content{std::weak_ptr<Node>()};
    EXPECT_FALSE(content.isStateDiagramNode());
    EXPECT_EQ(content.generateMermaidCode(QStringLiteral("L1_1[延时_1]-->")),
              programToFlowchart(QStringLiteral("L1_1[延时_1]-->")));
}
