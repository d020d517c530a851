// The image builder over real content widgets, the way the main window,
// the dump mode and deployment run it.
#include "encoding/image_fixture.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"


#include "node_content/node_content_widget.h"

namespace {

class WidgetImageTest : public imagetest::ImageTest {
protected:
    void SetUp() override
    {
        imagetest::ImageTest::SetUp();
        // Nodes take their content from a factory, so the widget has to be installed before a test
        // creates a node.
        QDMNodeContentWidget::installAsNodeContent();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
    }
    void TearDown() override
    {
        // The factory is static and outlives the test; putting an empty one back keeps it from
        // reaching tests that run later in the same process.
        Node::setContentFactory({});
        imagetest::ImageTest::TearDown();
    }

    std::shared_ptr<Node> addNode(int id, const QString& title)
    {
        auto node = std::make_shared<Node>(scene, title);
        node->initUi(QList<int>{0}, QList<int>{0});
        // Set after initUi, so that the test knows the id it looks up with getNodeEncoding(1).
        node->id = quint32(id);
        return node;
    }

    std::shared_ptr<Scene> scene;
    QObject canvasOwner;
};

} // namespace

TEST_F(WidgetImageTest, DefaultContentIsTheNodesWidget)
{
    auto pump = addNode(1, QStringLiteral("泵"));
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*pump);
    ASSERT_NE(content, nullptr);
    content->addState(QStringLiteral("运行"), QString());
    content->addAction(QStringLiteral("启动"), QString());
    content->setActionPriorityTriggered(QStringLiteral("启动"), true);
    content->setProgramCode(QStringLiteral("L1_T1([段头])-->\n启动[1_2_动作]-->\n运行[1_3_状态]-->\nE1_T1([段尾])"));
    // The guard keeps the node in the scene's list once, whether or not creating it has already
    // put it there.
    if (!scene->getNodes().contains(pump))
        scene->addNode(pump);

    GlobalDataEncoder encoder;
    encoder.setScene(scene);
    ASSERT_TRUE(encoder.generateGlobalEncoding()) << encoder.validationErrors.join('\n').toStdString();
    EXPECT_EQ(encoder.getNodeEncoding(1).numericCode, QStringLiteral("1,1,0,255\n1,2,2,1\n1,3,1,1,01,0\n1,1,0,254"));
    EXPECT_EQ(encoder.getNodeProgramCode(pump), content->getProgramCode());
    // The action table entry carries the widget's priority flag.
    const QByteArray image = encoder.getStructuredArrayData();
    // Bytes 20 to 23 are read as a big-endian number by way of their hex text: 00 00 00 1c would
    // give 28 and put part3 at 68. The slice compared is 17 bytes long, so 34 hex digits.
    const int part3 = 40 + int(image.mid(20, 4).toHex().toUInt(nullptr, 16));
    EXPECT_EQ(image.mid(part3 + 6, 17).toHex(), QByteArray("00000001" "01000000" "000100010001010202"));
}

