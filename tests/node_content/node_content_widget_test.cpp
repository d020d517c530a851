/*
 * Drives QDMNodeContentWidget on nodes in a real scene and checks that panel, model, node and
 * scene signals agree. The fixture installs the widget as the content factory before a node is
 * made; makeNode then builds a node with its content, and content() fetches the widget. Tests
 * change things through the widget's methods or its panel controls and read them back from tables,
 * labels and signal counts. Others wire nodes together, answer the type menu from a timer, or send
 * contents through JSON and project files. The id counters, the factory and the dialog opener are
 * static, so the fixture sets or clears them around each test.
 */
#include "node_content/node_content_widget.h"

#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_editor_title_bar.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>

namespace {

// Decodes the literal as UTF-8, which the Chinese texts compared below depend on.
QString S(const char* s) { return QString::fromUtf8(s); }

// Writes the value without whitespace, so two JSON values can be compared as strings. Member order
// counts: the same members in another order compare unequal.
std::string compact(const rapidjson::Value& v)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

QStringList headers(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->columnCount(); ++i)
        out << tree->headerItem()->text(i);
    return out;
}

// Reads as many columns as the item itself has, so comparing with a list also checks the number of
// cells. Cells holding a widget, such as the action check boxes, have to be read with itemWidget
// instead.
QStringList row(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->columnCount(); ++i)
        out << item->text(i);
    return out;
}

class NodeContentWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counters are static and would run on from test to test; resetting them keeps the ids
        // independent of which tests ran before.
        Node::m_count = 0;
        Edge::m_count = 20000;
        Socket::m_count = 300000;
        // Must come before the first makeNode, since the factory is what gives a node this kind of
        // content.
        QDMNodeContentWidget::installAsNodeContent();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
    }
    void TearDown() override
    {
        // Both hooks are static and outlive the fixture. An opener set by a test may capture that
        // test's locals by reference, so it must not stay installed.
        Node::setContentFactory({});
        QDMNodeContentWidget::setEditDialogOpener({});
    }

    std::shared_ptr<Node> makeNode(const QString& title, int inputs = 1, int outputs = 1,
                                   const QString& type = QStringLiteral("FLOWCHART"))
    {
        // The type is set before the sockets and the content are made, so a STATE_DIAGRAM node
        // already has its type when its content is set up. The lists hold one 0 per socket: inputs
        // = 2 gives [0, 0], and 0 gives an empty list.
        auto node = std::make_shared<Node>(scene, title);
        node->nodeType = type;
        node->initUi(QList<int>(inputs, 0), QList<int>(outputs, 0));
        // As the canvas does once the node is placed.
        node->setupNodeContent(title, QString(), QString(), QString());
        return node;
    }

    // EXPECT_NE is used because the ASSERT macros need a function returning void; a null is
    // reported here but still returned to the caller.
    static QDMNodeContentWidget* content(const std::shared_ptr<Node>& node)
    {
        QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
        EXPECT_NE(c, nullptr);
        return c;
    }

    // Callers may drop the returned pointer: the connection tests do so and still find the nodes
    // connected.
    std::shared_ptr<Edge> wire(const std::shared_ptr<Socket>& from, const std::shared_ptr<Socket>& to)
    {
        auto edge = std::make_shared<Edge>(scene, from, to, EDGEPATHTYPE::DIRECT);
        edge->initUi();
        return edge;
    }

    std::shared_ptr<Scene> scene;
    // Declared after scene, so it is destroyed first, while the fixture still holds its pointer to
    // the scene.
    QObject canvasOwner;
};

TEST_F(NodeContentWidgetTest, PanelShowsTabsAndColumns)
{
    auto node = makeNode(S("主阀"));
    QDMNodeContentWidget* c = content(node);
    QTabWidget* tabs = c->panelTabs();
    // Stops the test on a wrong count, because the tab titles and the later look at index 4 rely
    // on five tabs.
    ASSERT_EQ(tabs->count(), 5);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{S("基本信息"), S("对象"), S("属性"), S("状态"), S("动作")}));
    EXPECT_EQ(headers(c->panelObjectsTree()), (QStringList{S("对象名"), S("类型"), S("描述")}));
    EXPECT_EQ(headers(c->panelPropertiesTree()), (QStringList{S("属性名"), S("值"), S("类型")}));
    EXPECT_EQ(headers(c->panelStatesTree()), (QStringList{S("序号"), S("状态名"), S("描述")}));
    EXPECT_EQ(headers(c->panelActionsTree()),
              (QStringList{S("序号"), S("动作名"), S("描述"), S("触发"), S("优先触发")}));
    EXPECT_EQ(c->panelTitleEdit()->text(), S("主阀"));
    EXPECT_EQ(c->panelTitleEdit()->placeholderText(), S("输入对象名称..."));
    EXPECT_EQ(c->getNodeType(), S("普通类型"));
    EXPECT_EQ(c->panelInputCountLabel()->text(), S("1"));
    EXPECT_EQ(c->panelOutputCountLabel()->text(), S("1"));

    // A state diagram node keeps the same tab positions but names the fifth one 转移 instead of 动作.
    auto stateNode = makeNode(S("状态机"), 0, 0, S("STATE_DIAGRAM"));
    EXPECT_EQ(content(stateNode)->panelTabs()->tabText(4), S("转移"));
    EXPECT_EQ(content(stateNode)->actionTerm(), S("转移"));
}

TEST_F(NodeContentWidgetTest, PanelRowsFollowTheModel)
{
    auto node = makeNode(S("阀"));
    QDMNodeContentWidget* c = content(node);
    // The spies are attached before the first edit, so the counts checked below cover the whole
    // run of calls.
    QSignalSpy states(c, &QDMNodeContentWidget::statesChanged);
    QSignalSpy actions(c, &QDMNodeContentWidget::actionsChanged);

    c->addProperty(S("压力"), S("0.6"), S("double"));
    c->addState(S("A"), S("x"));
    c->addState(S("B"), S("y"));
    c->addState(S("A"), S("z"));
    // The flag is set before the action 开 exists. The box checked further down shows that it is
    // kept under the name and survives both later calls of addAction for 开.
    c->setActionTriggered(S("开"), true);
    c->addAction(S("开"), S("打开[阀]"));
    c->addAction(S("关"), S("关闭"));
    c->addAction(S("开"), S("新"));
    c->removeAction(S("无"));

    EXPECT_EQ(row(c->panelPropertiesTree()->topLevelItem(0)), (QStringList{S("压力"), S("0.6"), S("double")}));
    QTreeWidget* st = c->panelStatesTree();
    ASSERT_EQ(st->topLevelItemCount(), 2);
    // Adding A a second time replaces its description x with z and keeps its place, so three calls
    // leave two rows. The first column is the position, not a stored number.
    EXPECT_EQ(row(st->topLevelItem(0)), (QStringList{S("1"), S("A"), S("z")}));
    EXPECT_EQ(row(st->topLevelItem(1)), (QStringList{S("2"), S("B"), S("y")}));
    QTreeWidget* at = c->panelActionsTree();
    ASSERT_EQ(at->topLevelItemCount(), 2);
    EXPECT_EQ(at->topLevelItem(0)->text(1), S("开"));
    EXPECT_EQ(at->topLevelItem(0)->text(2), S("新"));
    EXPECT_EQ(at->topLevelItem(1)->text(0), S("2"));
    // The trigger column holds a check box laid over the cell, so its state comes from the widget
    // and not from the item's text.
    auto* trigger = qobject_cast<QCheckBox*>(at->itemWidget(at->topLevelItem(0), 3));
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isChecked());
    EXPECT_EQ(trigger->styleSheet(), S("QCheckBox { margin-left: 18px; }"));
    // Three addState calls give three signals, the replacing one included. On the action side five
    // calls give four signals, so one of them is silent.
    EXPECT_EQ(states.count(), 3);
    EXPECT_EQ(actions.count(), 4);

    // Naming a state that does not exist changes nothing and sends no signal; the count stays at
    // 3.
    c->setStateMutex(S("无此状态"), {S("A")});
    EXPECT_EQ(states.count(), 3);
    c->removeState(S("A"));
    EXPECT_EQ(st->topLevelItemCount(), 1);
    // B moves from number 2 to number 1 once A is gone, as the rows are numbered afresh.
    EXPECT_EQ(row(st->topLevelItem(0)), (QStringList{S("1"), S("B"), S("y")}));
}

TEST_F(NodeContentWidgetTest, TitleReachesNodeAndScene)
{
    auto node = makeNode(S("旧名"));
    QDMNodeContentWidget* c = content(node);
    QSignalSpy changed(scene.get(), &Scene::nodeChanged);
    QSignalSpy renamed(scene.get(), &Scene::nodeTitleChanged);

    // Setting the title the node already has must not mark the scene as changed.
    c->setObjectTitle(S("旧名"));
    EXPECT_EQ(changed.count(), 0);

    // Text put into the panel's edit passes through to the node, and the scene reports the old
    // title first and the new one second.
    c->panelTitleEdit()->setText(S("新名"));
    EXPECT_EQ(node->getTitle(), S("新名"));
    EXPECT_EQ(c->getObjectTitle(), S("新名"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), S("旧名"));
    EXPECT_EQ(renamed.at(0).at(1).toString(), S("新名"));

    // The other direction: the widget's setter updates the edit. Both counts rise by exactly one,
    // so filling the edit does not come back as a second title change.
    c->setObjectTitle(S("第三"));
    EXPECT_EQ(c->panelTitleEdit()->text(), S("第三"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(renamed.count(), 2);
}

TEST_F(NodeContentWidgetTest, TitleFollowsIntoVisibleDialog)
{
    auto node = makeNode(S("节点"), 1, 1, S("STATE_DIAGRAM"));
    QDMNodeContentWidget* c = content(node);
    QDialog dialog;
    // The bar is only a child of the dialog and is not handed to setEditDialogFields; its label is
    // nevertheless expected to follow the window title.
    auto* bar = new NodeEditorTitleBar(&dialog);
    QLineEdit dialogTitle;
    QTextEdit dialogDescription;
    QTextEdit dialogProgram;
    c->setEditDialogFields(&dialog, &dialogTitle, &dialogDescription, &dialogProgram);

    // While the dialog is hidden its title field is left alone.
    c->panelTitleEdit()->setText(S("隐藏时"));
    EXPECT_EQ(dialogTitle.text(), QString());

    dialog.show();
    // The field receives the spaces as typed, but the window title is built from the trimmed text.
    // Two spaces trim to nothing, so the name falls back to 状态图; further down, \" 泵 \" becomes 泵.
    c->panelTitleEdit()->setText(S("  "));
    EXPECT_EQ(dialogTitle.text(), S("  "));
    EXPECT_EQ(dialog.windowTitle(), S("状态图节点内容编辑器【独立窗口】"));
    c->panelTitleEdit()->setText(S(" 泵 "));
    EXPECT_EQ(dialog.windowTitle(), S("泵节点内容编辑器【独立窗口】"));
    EXPECT_EQ(bar->titleLabel()->text(), S("泵节点内容编辑器【独立窗口】"));

    c->setProgramCode(S("L1_1[跳转]-->A1"));
    // Text typed into a visible dialog but not applied wins over the model in getProgramCode. Once
    // the dialog is hidden, the program set on the content is returned again.
    dialogProgram.setPlainText(S("未应用"));
    EXPECT_EQ(c->getProgramCode(), S("未应用"));
    dialog.hide();
    EXPECT_EQ(c->getProgramCode(), S("L1_1[跳转]-->A1"));
}

TEST_F(NodeContentWidgetTest, NodeTypeComboSetsTheNodeType)
{
    auto node = makeNode(S("N"));
    QDMNodeContentWidget* c = content(node);
    QSignalSpy changed(scene.get(), &Scene::nodeChanged);
    // Index 1 is the pause entry; the node gets the code PAUSE while the combo shows a Chinese
    // label.
    c->panelNodeTypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(node->nodeType, S("PAUSE"));
    EXPECT_GE(changed.count(), 1);

    // The node pushing its own type does not answer back through the combo.
    node->setNodeType(S("STATE_DIAGRAM"));
    EXPECT_EQ(node->nodeType, S("STATE_DIAGRAM"));
    // STATE_DIAGRAM is not among the combo's three entries, so it shows the normal type. Had that
    // move been passed on, the node would have turned into a FLOWCHART.
    EXPECT_EQ(c->getNodeType(), S("普通类型"));
    c->setNodeType(S("FLOWCHART"));
    EXPECT_EQ(c->getNodeType(), S("普通类型"));
}

// The panel's type combo lists its types in a menu (a combo's own list does
// not work inside the canvas's graphics proxy): each way of opening it shows
// the three types with the current one checked, and the entry chosen
// becomes the node's type.
TEST_F(NodeContentWidgetTest, NodeTypeComboOpensItsMenu)
{
    struct Case {
        const char* name;
        std::function<void(QComboBox*)> open;
    };
    // Returns an opener that holds copies of key and modifiers, since it is called long after this
    // lambda has returned.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](QComboBox* box) { QTest::keyClick(box, k, m); };
    };
    const Case cases[] = {
        {"space", key(Qt::Key_Space)},
        {"F4", key(Qt::Key_F4)},
        {"return", key(Qt::Key_Return)},
        {"enter", key(Qt::Key_Enter)},
        {"alt down", key(Qt::Key_Down, Qt::AltModifier)},
        {"left click", [](QComboBox* box) { QTest::mouseClick(box, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node per way of opening, so that each starts from the normal type and not from
        // the PAUSE chosen in the round before.
        auto node = makeNode(S("N"));
        QComboBox* box = content(node)->panelNodeTypeCombo();
        QStringList entries;
        QString checked;
        QTimer answer;
        int tries = 0;
        // Runs from the event loop while the menu is open: it waits until the menu is visible,
        // notes the entries and the checked one, then picks the pause type by keyboard.
        QObject::connect(&answer, &QTimer::timeout, [&]() {
            // On the canvas the menu is embedded in the card like the combo.
            auto* menu = box->findChild<QMenu*>();
            if (!menu || !menu->isVisible()) {
                // No menu after 2 s: whatever opened instead is closed.
                if (++tries > 200) {
                    // Giving up leaves entries empty, so the comparisons after open fail with the
                    // name of the case instead of the test waiting on.
                    answer.stop();
                    box->hidePopup();
                }
                return;
            }
            // Stopped before the menu is used, so that a later tick cannot collect the entries a
            // second time.
            answer.stop();
            QAction* pause = nullptr;
            for (QAction* action : menu->actions()) {
                entries << action->text();
                if (action->isChecked())
                    checked = action->text();
                if (action->text() == S("暂停类型"))
                    pause = action;
            }
            menu->setActiveAction(pause);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // The timer has to run before open is called: the checks follow directly after that call,
        // so the menu must be answered while it is still in progress.
        answer.start(10);
        c.open(box);
        answer.stop();
        EXPECT_EQ(entries, (QStringList{S("普通类型"), S("暂停类型"), S("急停类型")}));
        EXPECT_EQ(checked, S("普通类型"));
        EXPECT_EQ(node->nodeType, S("PAUSE"));
    }

    // Closing the menu without a choice leaves the type.
    auto node = makeNode(S("M"));
    QComboBox* box = content(node)->panelNodeTypeCombo();
    QTimer close;
    // Ticks before the menu is visible do nothing; the first one that finds it stops the timer and
    // closes the menu.
    QObject::connect(&close, &QTimer::timeout, [&]() {
        auto* menu = box->findChild<QMenu*>();
        if (!menu || !menu->isVisible())
            return;
        close.stop();
        menu->close();
    });
    close.start(10);
    QTest::keyClick(box, Qt::Key_Space);
    close.stop();
    EXPECT_EQ(node->nodeType, S("FLOWCHART"));
}

// On the canvas the keyboard reaches the type box through the view: a menu
// opened with Space and closed with Escape leaves the keyboard on the box,
// so the next Space opens the menu again; the box's list takes the focus
// from the keyboard as the box does.
TEST_F(NodeContentWidgetTest, NodeTypeMenuClosedWithEscapeKeepsTheKeyboardOnTheBox)
{
    auto node = makeNode(S("N"));
    QComboBox* box = content(node)->panelNodeTypeCombo();
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(box->view()->focusPolicy(), Qt::StrongFocus);

    // A real view on the scene is needed because the keys below are sent to it and must find their
    // way to the box through the scene's focus.
    QGraphicsView view(scene->getFcScene());
    view.resize(1000, 800);
    view.show();
    view.activateWindow();
    // A widget gets keyboard focus only in an active window, so setFocus and the hasFocus check
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());

    int opened = 0;
    QTimer escape;
    // Stays running over both rounds and does nothing while no menu is visible. Escape goes to the
    // view, as a user's key would, and not straight to the menu.
    QObject::connect(&escape, &QTimer::timeout, [&]() {
        auto* menu = box->findChild<QMenu*>();
        if (!menu || !menu->isVisible())
            return;
        ++opened;
        QTest::keyClick(&view, Qt::Key_Escape);
    });
    escape.start(10);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QTest::keyClick(&view, Qt::Key_Space);
        // The count equals the round only if each Space opened the menu once; a focus lost after
        // the first Escape would leave it at 1 in round 2.
        EXPECT_EQ(opened, round);
        EXPECT_TRUE(box->hasFocus());
    }
    escape.stop();
    EXPECT_EQ(node->nodeType, S("FLOWCHART"));
}

TEST_F(NodeContentWidgetTest, ConnectedObjectsFromEdges)
{
    auto a = makeNode(S("A"), 1, 1);
    auto b = makeNode(S("B"), 1, 1);
    content(a)->addState(S("S1"), S("d1"));
    content(a)->addState(S("S2"), QString());
    content(a)->addAction(S("开"), S("打开"));
    // a's output feeds b's user input (input sockets 0 and 1 are the fixed ones).
    auto input = b->getInputs().last();
    wire(a->getOutputs().first(), input);

    QDMNodeContentWidget* cb = content(b);
    // This hand-made object is missing from the expected map: updateConnectedObjects builds the
    // map anew from the edges instead of adding to it.
    cb->addObject(S("手工"), S("t"), S("d"));
    cb->updateConnectedObjects();
    // An upstream node gives one entry for itself and one for each state, with the node's title as
    // prefix. Its action 开 is not listed, and a state without description still gets its entry.
    const NodeContent::ObjectMap expected{
        {S("节点::A"), {S("输入节点"), QStringLiteral("通过输入端口%1连接").arg(input->id)}},
        {S("A::状态::S1"), {S("状态"), S("d1")}},
        {S("A::状态::S2"), {S("状态"), QString()}},
    };
    EXPECT_EQ(cb->getObjects(), expected);
    // b has only its input wired, and the table stays empty although the map has three entries.
    // For a, whose output is wired, the table gets a row for B.
    EXPECT_EQ(cb->panelObjectsTree()->topLevelItemCount(), 0);

    QDMNodeContentWidget* ca = content(a);
    QSignalSpy none(ca, &QDMNodeContentWidget::statesChanged);
    // Switching to the objects tab refreshes the connections by itself; updateConnectedObjects has
    // not been called on a yet.
    ca->panelTabs()->setCurrentIndex(QDMNodeContentWidget::ObjectsTab);
    EXPECT_EQ(ca->getObjects().value(S("节点::B")),
              qMakePair(S("输出节点"), QStringLiteral("通过输出端口%1连接").arg(a->getOutputs().first()->id)));
    QTreeWidget* tree = ca->panelObjectsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(row(tree->topLevelItem(0)).mid(0, 2), (QStringList{S("B"), S("输出节点")}));
    // B has neither states nor actions so far, so its row has no children.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);

    // For a node on the output side both states and actions are listed, states first. They appear
    // under B after the next update.
    content(b)->addState(S("运行"), S("r"));
    content(b)->addAction(S("停"), S("s"));
    ca->updateConnectedObjects();
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(row(top->child(0)), (QStringList{S("状态:"), S("运行"), S("r")}));
    EXPECT_EQ(row(top->child(1)), (QStringList{S("动作:"), S("停"), S("s")}));
    EXPECT_TRUE(top->child(0)->flags() & Qt::ItemIsEditable);
}

TEST_F(NodeContentWidgetTest, RightClickOnTableOpensEditDialog)
{
    auto node = makeNode(S("N"));
    QDMNodeContentWidget* c = content(node);
    int opened = 0;
    // Captures locals by reference, which holds because the signals below are emitted inside this
    // test and TearDown removes the opener.
    QDMNodeContentWidget::setEditDialogOpener([&](QDMNodeContentWidget* w) {
        EXPECT_EQ(w, c);
        ++opened;
    });
    // Emits the signal directly instead of simulating a mouse click, once for each of the four
    // tables, hence four openings.
    for (QTreeWidget* tree : {c->panelObjectsTree(), c->panelPropertiesTree(), c->panelStatesTree(),
                              c->panelActionsTree()})
        emit tree->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(opened, 4);
    // Called on its own this opens no edit dialog, so the count stays at 4.
    c->showContextMenu(QPoint());
    EXPECT_EQ(opened, 4);
}

TEST_F(NodeContentWidgetTest, DeserializeFillsPanelAndMigratesProgram)
{
    auto node = makeNode(S("N"));
    QDMNodeContentWidget* c = content(node);
    rapidjson::Document doc;
    // The json delimiter is needed because the text itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. The \\n in the program is a JSON escape that the
    // parser turns into a line break.
    doc.Parse(R"json({"object_title":"泵","description":"抽水","properties":[{"name":"p","value":"1","type":"int"}],
        "states":[{"name":"运行","description":"r","mutex":[],"triggered":true}],
        "actions":[{"name":"启动","description":"s","triggered":true,"priorityTriggered":false}],
        "objects":[{"name":"o","type":"t","description":"d"}],
        "program_code":"L1_T1([时序逻辑])-->\nL[1_1_等待_动作]-->\nE1_T1([时序逻辑])"})json");
    QSignalSpy actions(c, &QDMNodeContentWidget::actionsChanged);
    c->deserialize(doc);

    EXPECT_EQ(node->getTitle(), S("泵"));
    EXPECT_EQ(c->panelTitleEdit()->text(), S("泵"));
    EXPECT_EQ(c->getDescription(), S("抽水"));
    EXPECT_EQ(c->panelPropertiesTree()->topLevelItemCount(), 1);
    EXPECT_EQ(row(c->panelStatesTree()->topLevelItem(0)), (QStringList{S("1"), S("运行"), S("r")}));
    QTreeWidget* at = c->panelActionsTree();
    // Columns 3 and 4 are the two trigger flags; the input sets one true and the other false, so
    // swapped columns would show.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(at->itemWidget(at->topLevelItem(0), 3))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(at->itemWidget(at->topLevelItem(0), 4))->isChecked());
    EXPECT_EQ(c->panelObjectsTree()->topLevelItemCount(), 1);
    EXPECT_TRUE(c->isStateTriggered(S("运行")));
    // Loading reports the actions once for the whole document.
    EXPECT_EQ(actions.count(), 1);
    // The step number moves out of the bracket: L[1_1_等待_动作] becomes L1_1[等待_动作], while the head
    // and tail lines stay as they are.
    EXPECT_EQ(c->getProgramCode(), S("L1_T1([时序逻辑])-->\nL1_1[等待_动作]-->\nE1_T1([时序逻辑])"));

    const rapidjson::Document out = c->serialize();
    // Compared as text, so names, order of members and flags must all match the input.
    EXPECT_EQ(QString::fromStdString(compact(out["states"])),
              S(R"([{"name":"运行","description":"r","mutex":[],"triggered":true}])"));
    EXPECT_EQ(QString::fromStdString(compact(out["object_title"])), S(R"("泵")"));
}

// Every node's content comes back identical through a project file.
TEST_F(NodeContentWidgetTest, ContentSurvivesProjectSaveAndLoad)
{
    auto a = makeNode(S("泵"), 2, 1);
    auto b = makeNode(S("阀"), 1, 2);
    wire(a->getOutputs().first(), b->getInputs().last());
    QDMNodeContentWidget* ca = content(a);
    // Edits the panel's field where the other values go through the widget's methods, so text
    // entered by hand is covered too.
    ca->panelDescriptionEdit()->setPlainText(S("抽水泵"));
    ca->addProperty(S("功率"), S("5"), S("double"));
    ca->addState(S("运行"), S("r"));
    ca->addState(S("停止"), S("s"));
    ca->setStateMutex(S("运行"), {S("停止")});
    ca->setStateTriggered(S("停止"), true);
    ca->addAction(S("启动"), S("启动泵"));
    ca->setActionPriorityTriggered(S("启动"), true);
    ca->setProgramCode(S("L1_T1([时序逻辑])-->\nL1_1[等待_输入_DI0.1_通_0_B0]-->-----等待\nE1_T1([时序逻辑])"));
    // Annotations are set on the model itself, beside the program text they belong to.
    ca->model().setAnnotations({ProgramAnnotation{S("id-1"), S("说明"), 1, 1, kAnnotationPalette[2]}});
    content(b)->addState(S("开"), S("o"));
    content(b)->updateConnectedObjects();

    // Keyed by title, so the check does not depend on the order in which nodes are loaded. The two
    // titles differ; a title that came back changed would look up an empty string and fail.
    std::map<QString, std::string> before;
    for (const auto& node : {a, b})
        before[node->getTitle()] = compact(content(node)->serialize());

    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("project.json")).toStdString();
    ASSERT_TRUE(scene->saveToFile(path));

    // Loads into a second scene with its own owner, so nothing of the first scene can stand in for
    // data absent from the file.
    auto loaded = std::make_shared<Scene>();
    QObject owner;
    loaded->initUI(&owner);
    ASSERT_TRUE(loaded->loadFromFile(path));
    ASSERT_EQ(loaded->getNodes().size(), 2);
    for (const auto& node : loaded->getNodes()) {
        QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(compact(c->serialize()), before[node->getTitle()]) << node->getTitle().toStdString();
    }
}

TEST_F(NodeContentWidgetTest, OldProjectComesBackMigrated)
{
    // On failure the scene's own error text is printed, which tells a missing fixture from one
    // that cannot be read.
    ASSERT_TRUE(scene->loadFromFile(testsupport::fixturePath(S("node_content/project_old_program.json")).toStdString()))
        << scene->getLastError().toStdString();
    ASSERT_EQ(scene->getNodes().size(), 1);
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*scene->getNodes().front());
    ASSERT_NE(c, nullptr);
    // The program must already be in the current form after loading, without a further call:
    // numbers stand before the brackets, and jumps and remarks follow the arrows.
    EXPECT_EQ(c->getProgramCode(), S("L1_T1([时序逻辑])-->\n"
                                     "L1_1[等待_输入_DI0.3_通_0_B0]-->\n"
                                     "L1_2[计数_数值模式_10]-->|F5|\n"
                                     "L1_3[触发_DO0.0~DO0.3_通]-->-----打开主阀\n"
                                     "L1_4[条件_DI0.1]-->|通|S1-->\n"
                                     "E1_T1([时序逻辑])"));
    EXPECT_EQ(c->getStatesInOrder().size(), 2);
    EXPECT_FALSE(c->isStateTriggered(S("打开")));
}

TEST_F(NodeContentWidgetTest, SocketCountsAreShown)
{
    auto node = makeNode(S("N"), 1, 1);
    QDMNodeContentWidget* c = content(node);
    // Changes the node's sockets only; the display is then refreshed by an explicit call. The
    // counts are those of the user's sockets: the two fixed inputs are not included in the 3.
    node->updateSockets(3, 2);
    c->updateSocketCountDisplay();
    EXPECT_EQ(c->panelInputCountLabel()->text(), S("3"));
    EXPECT_EQ(c->panelOutputCountLabel()->text(), S("2"));
    EXPECT_EQ(c->getInputSocketCount(), 3);
    EXPECT_EQ(c->getOutputSocketCount(), 2);
    // Shown again with nothing changed, they stay.
    c->updateSocketCountDisplay();
    EXPECT_EQ(c->panelInputCountLabel()->text(), S("3"));
    EXPECT_EQ(c->panelOutputCountLabel()->text(), S("2"));

    // A content whose node is gone shows zero and keeps its counts.
    QDMNodeContentWidget loose{std::weak_ptr<Node>()};
    // The stored count is set to 4 so that it differs from the 0 shown, which proves that the
    // refresh does not overwrite it.
    loose.setInputSocketCount(4);
    loose.updateSocketCountDisplay();
    EXPECT_EQ(loose.panelInputCountLabel()->text(), S("0"));
    EXPECT_EQ(loose.getInputSocketCount(), 4);
}

TEST_F(NodeContentWidgetTest, RegistryTracksLiveContents)
{
    // Taken as a baseline, so the test does not depend on how many contents are alive already.
    const int before = QDMNodeContentWidget::liveContents().size();
    {
        // The braces matter: with parentheses this line would declare a function. The inner block
        // ends the widget's life before the last count, which must be back at the baseline.
        QDMNodeContentWidget loose{std::weak_ptr<Node>()};
        EXPECT_EQ(QDMNodeContentWidget::liveContents().size(), before + 1);
        // Without a node the content falls back to the ordinary term, and the calls below return
        // false or empty results.
        EXPECT_EQ(loose.actionTerm(), S("动作"));
        EXPECT_FALSE(loose.isStateDiagramNode());
        EXPECT_FALSE(loose.checkOldNodeNamesInInstructions(S("a"), S("b")));
        loose.updateConnectedObjects();
        EXPECT_TRUE(loose.getObjects().isEmpty());
        EXPECT_EQ(loose.getLabelText(), QString());
    }
    EXPECT_EQ(QDMNodeContentWidget::liveContents().size(), before);
}

} // namespace

// Loading reads every node's content into its model and makes no view; a
// view is made when asked for and shows the model as loaded. The legacy
// project's titles survive a save and a second load.
TEST_F(NodeContentWidgetTest, LoadingMakesNoViewsAndKeepsTitles)
{
    // The count is compared after loading, and again after saving and reloading, so a view made on
    // the way by any of these steps would show.
    const int before = QDMNodeContentWidget::liveContents().size();
    ASSERT_TRUE(scene->loadFromFile(testsupport::fixturePath(S("graph/legacy_project.json")).toStdString()));
    EXPECT_EQ(QDMNodeContentWidget::liveContents().size(), before);
    // Titles are read from the nodes, not through of(), which would make views and spoil the
    // count.
    QStringList titles;
    for (const auto& node : scene->getNodes())
        titles << node->getTitle();

    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("again.json")).toStdString();
    ASSERT_TRUE(scene->saveToFile(path));
    auto again = std::make_shared<Scene>();
    QObject owner;
    again->initUI(&owner);
    ASSERT_TRUE(again->loadFromFile(path));
    QStringList reopened;
    for (const auto& node : again->getNodes())
        reopened << node->getTitle();
    // Compares the lists as they stand, so the order of the nodes must survive the save as well as
    // their titles.
    EXPECT_EQ(reopened, titles);
    EXPECT_TRUE(titles.contains(S("旧状态机")));
    EXPECT_TRUE(titles.contains(S("急停")));
    EXPECT_EQ(QDMNodeContentWidget::liveContents().size(), before);

    // The first call of of() in this test. The view is made here, from a model loaded earlier, and
    // its title field must already be filled.
    QDMNodeContentWidget* view = QDMNodeContentWidget::of(*again->getNodes().front());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->panelTitleEdit()->text(), again->getNodes().front()->getTitle());
    EXPECT_EQ(view->parentWidget(), nullptr);   // embedded through the card's proxy
    EXPECT_NE(view->graphicsProxyWidget(), nullptr);
}
