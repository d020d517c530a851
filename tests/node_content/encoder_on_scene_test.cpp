// The encoder over real nodes of a scene: content widgets, sockets and
// edges, and a widget that is deleted while the encoder still holds it.
#include "encoding/instruction_encoder.h"


#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"

#include "support/content_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

class EncoderOnSceneTest : public ContentSceneTest {
protected:

    // Hides the fixture's makeNode. Both lists given to initUi have one entry, which wire relies
    // on: first() and last() must not be called on an empty list.
    std::shared_ptr<Node> makeNode(const QString& title)
    {
        auto node = std::make_shared<Node>(scene, title);
        node->initUi(QList<int>{0}, QList<int>{0});
        return node;
    }
    void wire(const std::shared_ptr<Node>& from, const std::shared_ptr<Node>& to)
    {
        auto edge = std::make_shared<Edge>(scene, from->getOutputs().first(), to->getInputs().last(),
                                           EDGEPATHTYPE::DIRECT);
        edge->initUi();
    }
};

} // namespace

TEST_F(EncoderOnSceneTest, EncodesAgainstTheNodeAndItsNeighbours)
{
    auto pump = makeNode(QStringLiteral("泵"));
    auto station = makeNode(QStringLiteral("工位"));
    auto valve = makeNode(QStringLiteral("阀"));
    wire(pump, station);    // 泵 feeds an input of 工位
    wire(station, valve);   // 工位 feeds an input of 阀

    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*station);
    ASSERT_NE(content, nullptr);
    content->addState(QStringLiteral("空闲"), QString());
    content->addState(QStringLiteral("运行"), QString());
    content->addState(QStringLiteral("故障"), QString());
    content->setStateMutex(QStringLiteral("运行"), {QStringLiteral("故障")});
    // 运行 is the one triggered state, so the state mask in the header must have a single bit set.
    content->setStateTriggered(QStringLiteral("运行"), true);
    QDMNodeContentWidget::of(*valve)->addAction(QStringLiteral("打开"), QString());
    QDMNodeContentWidget::of(*valve)->addAction(QStringLiteral("关闭"), QString());
    QDMNodeContentWidget::of(*pump)->addState(QStringLiteral("开"), QString());
    // Called after the wiring and after the neighbours have their states and actions, so that what
    // it gathers is complete.
    content->updateConnectedObjects();

    InstructionEncoder encoder;
    encoder.setNodeContentWidget(content);
    EXPECT_EQ(encoder.nodeContentWidget(), content);
    EXPECT_EQ(encoder.getObjectId(QStringLiteral("泵")), int(pump->id));
    EXPECT_EQ(encoder.getObjectId(QStringLiteral("阀")), int(valve->id));
    EXPECT_EQ(encoder.getObjectId(QStringLiteral("工位")), int(station->id));

    // The header holds the node's id, the number of states and their mask, then the same pair for
    // actions. Bit 2 alone gives 1 << 2 = 4, and 工位 has no actions, hence 0,0.
    const QString header = encoder.encodeNodeTriggerHeader(int(station->id), content->getStateTriggered(),
                                                           content->getActionTriggered());
    // Sorted states 故障 (U+6545), 空闲 (U+7A7A), 运行 (U+8FD0): 运行 is bit 2.
    EXPECT_EQ(header, QStringLiteral("%1,3,4,0,0").arg(station->id));

    // The program names pump and valve by title and the code carries their ids; these are filled
    // in through %1 and %2 because the test does not fix them.
    const auto result = encoder.encodeProgram(QStringList{
        QStringLiteral("L1_T1([主线程])-->"),
        QStringLiteral("运行[1_1_状态]-->"),
        QStringLiteral("L1_2[等待_对象_泵_开_100]-->"),
        QStringLiteral("L1_3[触发_阀_关闭]-->"),
        QStringLiteral("E1_T1([主线程])"),
    }.join(QLatin1Char('\n')));
    // A refused line is reported with its number and reason, so a mismatch in the code below can
    // be traced to the line that caused it.
    for (const auto& refused : result.refused)
        ADD_FAILURE() << refused.lineNumber << ": " << refused.reason.toStdString();
    // 关闭 (U+5173) sorts before 打开 (U+6253).
    EXPECT_EQ(result.numericCode(), QStringLiteral("1,1,0,255\n1,1,1,2,01,6\n1,2,3,5,%1,1,100,0,0,0\n1,3,4,5,0,%2,1\n1,1,0,254")
                                        .arg(pump->id)
                                        .arg(valve->id));
    EXPECT_EQ(encoder.generateThreadTable(result), (QMap<int, std::pair<int, int>>{{1, {1, 5}}}));
}

TEST_F(EncoderOnSceneTest, TheNodeNotItsViewIsRead)
{
    auto station = makeNode(QStringLiteral("工位"));
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*station);
    ASSERT_NE(content, nullptr);
    content->addState(QStringLiteral("运行"), QString());

    InstructionEncoder encoder;
    encoder.setNodeContentWidget(content);
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("运行[1_1_状态]-->")), QStringLiteral("1,1,1,1,01,0"));

    // The view goes; the node's content stays readable.
    delete content;
    // Deleting the widget turns the encoder's pointer to it into null, while the state is still
    // found: the second encoding equals the one made before the delete.
    EXPECT_EQ(encoder.nodeContentWidget(), nullptr);
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("运行[1_1_状态]-->")), QStringLiteral("1,1,1,1,01,0"));
}

TEST_F(EncoderOnSceneTest, AVanishedNodeIsNeverUsed)
{
    // The node has no scene, and its state goes straight into its content. This pointer has to be
    // the sole owner, or reset() below would not end the node.
    auto station = std::make_shared<Node>(std::weak_ptr<Scene>(), QStringLiteral("工位"));
    station->content().addState(QStringLiteral("运行"), QString());

    InstructionEncoder encoder;
    encoder.setNode(station);
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("运行[1_1_状态]-->")), QStringLiteral("1,1,1,1,01,0"));

    station.reset();
    // With the node gone, lookups give 0, an instruction gives an empty string with the reason in
    // lastError, and a header is still built, with zeros for counts and masks.
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 0);
    EXPECT_EQ(encoder.getObjectId(QStringLiteral("工位")), 0);
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("运行[1_1_状态]-->")), QString());
    EXPECT_EQ(encoder.lastError(), QStringLiteral("没有节点内容，无法解析状态「运行」"));
    EXPECT_EQ(encoder.encodeNodeTriggerHeader(1, {}, {}), QStringLiteral("1,0,0,0,0"));
}

