#include "window_fixture.h"

#include "app/node_template.h"
#include "graph/node_graphics_node.h"
#include "support/case_name.h"

#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

struct TemplateCase {
    const char* nodeObject;
    const char* title;
    int inputs;
    int outputs;
    const char* nodeType;
    const char* labelText;
};

void PrintTo(const TemplateCase& c, std::ostream* out) { testsupport::printCaseName(out, c.nodeObject); }

class NodeTemplateReading : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(NodeTemplateReading, ReadsKeysWithTheirDefaults)
{
    const TemplateCase& c = GetParam();
    const NodeTemplate read = NodeTemplate::fromNodeObject(json(c.nodeObject));
    EXPECT_EQ(read.title, S(c.title));
    EXPECT_EQ(read.inputs, c.inputs);
    EXPECT_EQ(read.outputs, c.outputs);
    EXPECT_EQ(read.nodeType, S(c.nodeType));
    EXPECT_EQ(read.labelText, S(c.labelText));
    EXPECT_EQ(read.textContent, read.title);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, NodeTemplateReading,
    ::testing::Values(TemplateCase{"{}", "模板节点", 1, 1, "FLOWCHART", "模板节点"},
                      TemplateCase{R"({"__templateName":"夹爪"})", "夹爪", 1, 1, "FLOWCHART", "夹爪"},
                      TemplateCase{R"({"__templateName":"夹爪","title":"夹爪一"})", "夹爪一", 1, 1, "FLOWCHART", "夹爪一"},
                      TemplateCase{R"({"title":5,"inputs":0,"outputs":0})", "模板节点", 0, 0, "FLOWCHART", "模板节点"},
                      TemplateCase{R"({"inputs":-3,"outputs":4,"nodeType":"PAUSE","labelText":"L"})", "模板节点", 0, 4,
                                   "PAUSE", "L"},
                      TemplateCase{R"({"inputs":"2","outputs":null})", "模板节点", 1, 1, "FLOWCHART", "模板节点"},
                      TemplateCase{R"({"inputs":100000000,"outputs":11})", "模板节点", 10, 10, "FLOWCHART", "模板节点"}));

TEST(NodeTemplateEntries, ElementsThatAreNotObjectsGiveEmptyEntries)
{
    const NodeTemplate read = NodeTemplate::fromNodeObject(json(
        R"({"properties":[{"name":"p","value":"3"},7],"states":[{"name":"S1","description":"d"}],"actions":"x"})"));
    ASSERT_EQ(read.properties.size(), 2);
    EXPECT_EQ(read.properties[0].type, S("String"));
    EXPECT_EQ(read.properties[0].value, S("3"));
    EXPECT_TRUE(read.properties[1].name.isEmpty());
    ASSERT_EQ(read.states.size(), 1);
    EXPECT_EQ(read.states[0].description, S("d"));
    EXPECT_TRUE(read.actions.isEmpty());
}

class NodeCreationTest : public WindowTest {};

TEST_F(NodeCreationTest, TemplateInsertionBuildsTheNodeAndSelectsIt)
{
    const auto node = window->insertNodeFromTemplate(json(
        R"({"title":"夹爪","inputs":0,"outputs":2,"description":"抓取","properties":[{"name":"p","value":"3","type":"int"}],
            "states":[{"name":"张开","description":"d1"}],"actions":[{"name":"夹紧","description":"d2"}]})"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTitle(), S("夹爪"));
    EXPECT_EQ(node->getConfigurableInputSocketCount(), 0);
    EXPECT_EQ(node->getInputs().size(), 2) << "the two fixed inputs stay";
    EXPECT_EQ(node->getOutputs().size(), 2);
    EXPECT_EQ(node->content().description(), S("抓取"));
    EXPECT_EQ(node->content().getProperties().value("p"), qMakePair(S("3"), S("int")));
    EXPECT_EQ(node->content().getStates().value(S("张开")), S("d1"));
    EXPECT_EQ(node->content().getActions().value(S("夹紧")), S("d2"));
    EXPECT_TRUE(node->getGrNode()->isSelected());
    EXPECT_EQ(window->getStatusLabel()->text(), S("已从模板插入节点: 夹爪"));
    EXPECT_TRUE(window->isProjectModified());
}

// A generic node and a node from a template land at the centre of the
// visible canvas (the viewport's integer middle in scene coordinates), so
// nodes added without scrolling stand on one point; after a scroll the
// next one lands at the new centre.
TEST_F(NodeCreationTest, NodesAddedWithoutScrollingStandOnTheVisibleCentre)
{
    QGraphicsView* view = window->getView();
    view->centerOn(1234.5, -321.0);
    const auto shownCentre = [view] {
        const QRect pixels = view->viewport()->rect();
        return view->mapToScene(QPoint((pixels.width() - 1) / 2, (pixels.height() - 1) / 2));
    };
    const QPointF centre = shownCentre();
    window->addNode();
    window->addNode();
    const auto fromTemplate = window->insertNodeFromTemplate(QJsonObject());
    ASSERT_NE(fromTemplate, nullptr);
    const auto nodes = scene().getNodes();
    ASSERT_EQ(nodes.size(), 4);
    for (int i = 1; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->getPos(), centre) << nodes[i]->getTitle().toStdString();

    view->centerOn(view->mapToScene(view->viewport()->rect().center()) + QPointF(500, 500));
    ASSERT_NE(shownCentre(), centre);
    window->addNode();
    EXPECT_EQ(scene().getNodes().last()->getPos(), shownCentre());
}

TEST_F(NodeCreationTest, GenericNodeHasItsStarterContent)
{
    const auto node = scene().getNodes().first();
    EXPECT_EQ(node->getTitle(), S("通用节点"));
    EXPECT_EQ(node->content().getStatesInOrder().size(), 3);
    EXPECT_EQ(node->content().getActions().keys(), (QStringList{S("停止"), S("启动"), S("重置")}));
    EXPECT_EQ(node->content().getProperties().value(S("节点类型")), qMakePair(S("通用"), S("类型")));
}

// 定位节点 lists every node in scene order as "id - title", each entry
// keeping its position under Qt::UserRole; 确定 on an entry centres the
// canvas on its node and names it, even where two entries read the same;
// 取消 and 确定 without a current entry change nothing.
TEST_F(NodeCreationTest, ChooserListsNodesAndCentresTheChosenOne)
{
    window->addNode();
    window->addNode();
    const auto nodes = scene().getNodes();
    ASSERT_EQ(nodes.size(), 3);
    nodes[0]->setTitle(S("甲"));
    nodes[1]->setTitle(S("第二"));
    nodes[2]->setTitle(S("第二"));
    nodes[2]->setPos(QPointF(3000, 2000));
    QGraphicsView* view = window->getView();
    const auto shownMiddle = [view] { return view->mapToScene(view->viewport()->rect().center()); };

    QStringList listed;
    QList<int> positions;
    dialogs->dialogAnswers = {[&](QDialog& dialog) {
        auto* chooser = qobject_cast<NodeChooserDialog*>(&dialog);
        EXPECT_NE(chooser, nullptr);
        for (int i = 0; chooser && i < chooser->list()->count(); ++i) {
            listed << chooser->list()->item(i)->text();
            positions << chooser->list()->item(i)->data(Qt::UserRole).toInt();
        }
        return chooseNodeEntry(2)(dialog);
    }};
    window->locateNode();
    EXPECT_EQ(dialogs->asked.last(), S("dialog|选择节点"));
    EXPECT_EQ(listed, (QStringList{S("%1 - 甲").arg(nodes[0]->id), S("%1 - 第二").arg(nodes[1]->id),
                                   S("%1 - 第二").arg(nodes[2]->id)}));
    EXPECT_EQ(positions, (QList<int>{0, 1, 2}));
    EXPECT_EQ(window->getStatusLabel()->text(), S("已定位到节点: 第二"));
    EXPECT_LE((shownMiddle() - nodes[2]->getPos()).manhattanLength(), 2.0);
    EXPECT_FALSE(nodes[2]->getGrNode()->isSelected()) << "locating selects nothing";

    struct Unchosen {
        const char* what;
        std::function<int(QDialog&)> answer;
    };
    const Unchosen unchosen[] = {
        {"取消 on an entry", [](QDialog& dialog) {
             auto& chooser = static_cast<NodeChooserDialog&>(dialog);
             chooser.list()->setCurrentRow(0);
             chooser.cancelButton()->click();
             return dialog.result();
         }},
        {"确定 without a current entry", [](QDialog& dialog) {
             auto& chooser = static_cast<NodeChooserDialog&>(dialog);
             chooser.list()->setCurrentRow(-1);
             chooser.okButton()->click();
             return dialog.result();
         }},
        {"the box closed", [](QDialog&) { return int(QDialog::Rejected); }},
    };
    for (const Unchosen& c : unchosen) {
        SCOPED_TRACE(c.what);
        window->getStatusLabel()->setText(S("就绪"));
        dialogs->dialogAnswers = {c.answer};
        window->locateNode();
        EXPECT_EQ(window->getStatusLabel()->text(), S("就绪"));
        EXPECT_LE((shownMiddle() - nodes[2]->getPos()).manhattanLength(), 2.0);
    }

    for (const auto& node : scene().getNodes())
        node->remove();
    window->locateNode();
    EXPECT_EQ(dialogs->asked.last(), S("information|提示|当前没有节点"));
}

} // namespace
