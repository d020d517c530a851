// A state-diagram node is encoded as the program lines its diagram stands
// for, by the image builder as by the panes that show it.
#include "encoding/global_data_encoder.h"
#include "encoding/instruction_encoder.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

#include "support/content_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString kLine = QStringLiteral("L1_1[停止_时序停止]-->");
const QString kDiagram = QStringLiteral("stateDiagram-v2\n[*] --> L1_1\nL1_1 : 停止_时序停止\nL1_1 --> [*]");

class StateDiagramNodeTest : public ContentSceneTest {
protected:

    std::shared_ptr<Node> makeNode(const QString& type, const QString& program)
    {
        auto node = std::make_shared<Node>(scene, QStringLiteral("状态机"));
        node->nodeType = type;
        node->initUi(QList<int>{0}, QList<int>{0});
        node->content().setProgramCode(program);
        return node;
    }
};

} // namespace

TEST_F(StateDiagramNodeTest, TheImageBuilderEncodesTheConvertedProgram)
{
    InstructionEncoder plain;
    const QString expected = plain.encodeProgramToNumeric(kLine);
    ASSERT_FALSE(expected.isEmpty());

    auto node = makeNode(QStringLiteral("STATE_DIAGRAM"), kDiagram);
    EXPECT_EQ(node->encoderSource()->programCode(), kLine);
    EXPECT_EQ(node->content().programCode(), kDiagram);   // the node keeps its diagram

    GlobalDataEncoder builder;
    ASSERT_TRUE(builder.encodeNode(node)) << builder.validationErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(builder.getNodeEncoding(int(node->id)).numericCode, expected);
}

TEST_F(StateDiagramNodeTest, OtherNodesEncodeTheirStoredText)
{
    auto node = makeNode(QStringLiteral("FLOWCHART"), kDiagram);
    EXPECT_EQ(node->encoderSource()->programCode(), kDiagram);
}
