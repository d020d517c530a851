// The project tree following the scene: nodes, variable tables and
// connections added, changed and removed with the scene's announcements.
#include "tree_fixture.h"

#include "support/case_name.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QSignalSpy>

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace treetest;

namespace {

// Changes the scene, or hands the manager nodes and edges directly, and checks that rows, labels,
// records and signals follow. follow() attaches the manager: whatever the scene holds by then gets
// its rows at once, and later changes arrive as announcements. Some updates, such as the labels
// after a removal and the details of a node being read, wait for the next pass of the event loop,
// so those tests call processEvents() before they look. The parameterized suites run the same
// checks over nodes built by a load or a paste, and over many orders of removal.
class TreeSyncTest : public TreeTest {};

TEST_F(TreeSyncTest, AttachingBuildsItemsForWhatTheSceneHolds)
{
    auto a = makeNode("A");
    auto b = makeNode("B");
    auto c = makeNode("C");
    connect(a, b);
    connect(b, c);
    // Nodes and edges exist before the manager is attached, so no announcement made these rows;
    // attaching alone has to build them.
    follow();
    EXPECT_EQ(childTexts(manager->getNodeGroup()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点 (1)(2)(3)");
    EXPECT_EQ(childTexts(manager->getConnectionGroup()), (QStringList{"A → B", "B → C"}));
    EXPECT_EQ(manager->getConnectionGroup()->text(0), "连接 (2)");
    // The variable group begins with three fixed rows; the nodes' tables come after them.
    EXPECT_EQ(childTexts(manager->getVariableGroup()).mid(3),
              (QStringList{"📋 A - 变量", "📋 B - 变量", "📋 C - 变量"}));
    EXPECT_EQ(manager->findItemByConnection(scene->getEdges().first())->toolTip(0), "从 A 到 B 的控制连接");
    // The stored name of a group never takes the counts.
    EXPECT_EQ(manager->itemData(manager->getNodeGroup()).name, "节点");
}

TEST_F(TreeSyncTest, RepeatedOrUnknownAnnouncementsChangeNothing)
{
    follow();
    auto a = makeNode("A");
    // The spies start after A's own arrival, so any count above zero comes from the calls below.
    QSignalSpy added(manager.get(), &ProjectManager::nodeAdded);
    QSignalSpy removed(manager.get(), &ProjectManager::nodeRemoved);
    QSignalSpy connections(manager.get(), &ProjectManager::connectionAdded);
    manager->addNode(a);
    // This node belongs to no scene and never got a row, so there is nothing to take away and
    // nothing to announce.
    auto stranger = std::make_shared<Node>(std::weak_ptr<Scene>(), QStringLiteral("X"));
    manager->removeNode(stranger);
    // An edge without sockets that the tree has never seen: an update must not turn into an
    // addition.
    auto loose = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
    manager->updateConnection(loose);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(connections.count(), 0);
    EXPECT_EQ(manager->getNodeGroup()->childCount(), 1);
    EXPECT_EQ(manager->getConnectionGroup()->childCount(), 0);
}

TEST_F(TreeSyncTest, ConnectionTextsFollowWhatTheEdgeReaches)
{
    auto a = makeNode("A");
    auto b = makeNode("B");
    // The end socket is missing altogether, which reads as a connection still being made. That
    // differs from the two edges below, whose sockets exist but where one belongs to no node and
    // shows as a question mark.
    auto half = std::make_shared<Edge>(scene, a->getOutputs().first(), std::weak_ptr<Socket>(), EDGEPATHTYPE::DIRECT);
    // Edges hold their sockets weakly, so this variable has to live as long as the edges do. If it
    // expired, its side would look like a missing socket instead of one without a node.
    auto orphan = std::make_shared<Socket>(std::weak_ptr<Node>(), 0, SOCKETPOS::RIGHT_TOP, SOCKETTYPE::OUTPUT);
    auto headless = std::make_shared<Edge>(scene, orphan, b->getInputs().first(), EDGEPATHTYPE::DIRECT);
    auto tailless = std::make_shared<Edge>(scene, a->getOutputs().first(), orphan, EDGEPATHTYPE::DIRECT);
    struct Case {
        std::shared_ptr<Edge> edge;
        const char* text;
        const char* tip;
    };
    const Case cases[] = {
        {half, "连接创建中...", "连接正在建立，稍后将显示详细信息"},
        {headless, "? → B", "连接详情未知"},
        {tailless, "A → ?", "连接详情未知"},
    };
    for (const Case& c : cases) {
        manager->addConnection(c.edge);
        QTreeWidgetItem* item = manager->findItemByConnection(c.edge);
        ASSERT_NE(item, nullptr) << c.text;
        EXPECT_EQ(item->text(0), c.text);
        EXPECT_EQ(item->toolTip(0), c.tip) << c.text;
    }
    // Once the socket is set, the item is made afresh at the end.
    follow();
    QSignalSpy removed(manager.get(), &ProjectManager::connectionRemoved);
    manager->addConnection(half);
    // Setting the socket replaces the row on the spot, so the check below reads the last row of
    // the group without a pass of the event loop.
    half->setEndSocket(b->getInputs().first());
    EXPECT_EQ(manager->getConnectionGroup()->child(manager->getConnectionGroup()->childCount() - 1)->text(0), "A → B");
    // The old row's departure is announced like any other removal, so listeners must not take this
    // signal to mean that the edge has left the scene.
    EXPECT_GE(removed.count(), 1);
}

TEST_F(TreeSyncTest, NodeGroupLabelListsTheIds)
{
    follow();
    // With no node the label is the bare name; the connection group, in contrast, shows a zero.
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点");
    auto a = makeNode("A");
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点 (1)");
    makeNode("B");
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点 (1)(2)");
    a->remove();
    // Removals write the label once, on the next pass of the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点 (2)");
    // The removal alone leaves B with id 2. Renumbering gives it id 1 and writes the label
    // immediately, unlike the removal.
    scene->renumberNodes();
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点 (1)");
}

TEST_F(TreeSyncTest, NodeGroupLabelStopsAfterAHundredIds)
{
    // 101 nodes are one more than the label lists, so the last id gives way to the ellipsis.
    for (int i = 0; i < 101; ++i)
        makeNode(QStringLiteral("N%1").arg(i));
    follow();
    const QString label = manager->getNodeGroup()->text(0);
    EXPECT_TRUE(label.startsWith("节点 (1)(2)(3)"));
    EXPECT_TRUE(label.endsWith("(99)(100)…")) << label.right(20).toStdString();
    // Exactly 100 ids remain, which all fit, so the ellipsis has to go.
    scene->getNodes().last()->remove();
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->getNodeGroup()->text(0).endsWith("(99)(100)"));
}

TEST_F(TreeSyncTest, ARenamedNodeRefreshesItsItems)
{
    follow();
    auto a = makeNode("A");
    QSignalSpy changed(manager.get(), &ProjectManager::structureChanged);
    a->content().addState("就绪", "等待");
    // The title change alone brings the row, its lists and the variable table up to date at once;
    // no pass of the event loop comes before the checks.
    a->setTitle("送料");
    QTreeWidgetItem* item = manager->findItemByNode(a);
    EXPECT_EQ(item->text(0), "送料");
    // Only a kind that has entries gets a list, so the node shows no list of properties or
    // actions.
    EXPECT_EQ(childTexts(item), QStringList{"状态"});
    EXPECT_EQ(manager->findVariableTableItem(a)->text(0), "📋 送料 - 变量");
    EXPECT_EQ(manager->findVariableTableItem(a)->toolTip(0), "节点 送料 的局部变量表");
    EXPECT_GE(changed.count(), 1);
    // The record keeps the name the row was made with; only the shown text follows the title. Code
    // that wants the current title has to ask the node.
    EXPECT_EQ(manager->itemData(item).name, "A");
    // A later change shows the lists anew, in place of the old ones.
    a->content().addAction("启动", "开始");
    a->setTitle("送料台");
    // shownRows writes a row as its text, a bar and its tool tip, with entries two spaces further
    // in than their list. The state appears once, so the earlier list was replaced and not joined
    // by a second one.
    EXPECT_EQ(shownRows(item), (QStringList{"状态 | 节点状态列表", "  就绪 | 等待", "动作 | 节点动作列表", "  启动 | 开始"}));
    EXPECT_EQ(manager->itemData(item->child(1)->child(0)).type, ProjectItemType::Action);
}

// The scene announces a node while it is read, before its content names
// it: once the load or paste is done, its items show the node as read (the
// content's title, the description, the lists with their entries), and
// catching up with it is no change of the project.
struct BuiltNodeCase {
    const char* what;
    bool byLoad;          // else built from the object as a paste does
    const char* content;  // the node's "Content" object
    // Expected on the node's row and, built into longer texts, on its variable table's row and
    // tool tip.
    const char* title;
    // The description if the content has one, otherwise the title followed by the numbers of
    // inputs and outputs.
    const char* tip;
    QStringList rows;     // beneath the node's item
};

// GoogleTest finds this overload through the namespace of its argument and prints the case's name
// instead of its raw bytes.
void PrintTo(const BuiltNodeCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class BuiltNodeTest : public TreeTest, public ::testing::WithParamInterface<BuiltNodeCase> {};

TEST_P(BuiltNodeTest, ItsItemsShowTheNodeAsRead)
{
    const BuiltNodeCase& c = GetParam();
    follow();
    const std::string node = std::string(R"({"id":1,"title":"传送\uFFFD\uFFFD带","inputs":[],"outputs":[],"Content":)")
                             + c.content + "}";
    rapidjson::Document object;
    // Parse copies the strings into the document, so the temporary text may go at the end of this
    // line.
    object.Parse((R"({"nodes":[)" + node + R"(],"edges":[]})").c_str());
    ASSERT_FALSE(object.HasParseError());
    QSignalSpy changed(manager.get(), &ProjectManager::structureChanged);
    std::shared_ptr<Node> built;
    if (c.byLoad) {
        ASSERT_TRUE(scene->loadDocument(object));
        // value(0) gives a null pointer for an empty list, so a load that brought no node fails at
        // the check below instead of reading past the list.
        built = scene->getNodes().value(0);
    } else {
        const rapidjson::Value& entry = object["nodes"][0];
        // The order matters: the node is made under a placeholder title, its interface is set up
        // with no sockets, and only the last step reads the content that names it. The manager may
        // therefore have rows for the node before its real title is known.
        built = std::make_shared<Node>(scene, QStringLiteral("undefined title"));
        built->deserializePre(entry);
        built->initUi({}, {});
        built->deserializePost(entry);
    }
    ASSERT_NE(built, nullptr);
    // Building may announce changes of its own. Only what the pass of the event loop adds to this
    // number would be a false change of the project.
    const int changesWhileBuilt = int(changed.count());
    QCoreApplication::processEvents();

    QTreeWidgetItem* item = manager->findItemByNode(built);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QString::fromUtf8(c.title));
    EXPECT_EQ(item->toolTip(0), QString::fromUtf8(c.tip));
    EXPECT_EQ(shownRows(item), c.rows);
    EXPECT_EQ(manager->findVariableTableItem(built)->text(0), QStringLiteral("📋 %1 - 变量").arg(QString::fromUtf8(c.title)));
    EXPECT_EQ(manager->findVariableTableItem(built)->toolTip(0), QStringLiteral("节点 %1 的局部变量表").arg(QString::fromUtf8(c.title)));
    EXPECT_EQ(changed.count(), changesWhileBuilt);
}

const char* const kBeltContent =
    R"({"object_title":"传送带","description":"输送工件到分拣位","properties":[{"name":"速度","value":"0.5","type":"double"}],)"
    R"("states":[{"name":"运行","description":"传送带运行","mutex":[]}],)"
    R"("actions":[{"name":"启动","description":"启动传送带","triggered":false,"priorityTriggered":false}]})";

// A property's row joins its name and value and keeps the type for the tool tip; a state or an
// action has its description there.
const QStringList kBeltRows = {"属性 | 节点属性列表", "  速度: 0.5 | 类型: double", "状态 | 节点状态列表",
                               "  运行 | 传送带运行",  "动作 | 节点动作列表",      "  启动 | 启动传送带"};

// The file lists each kind against the order of its names.
const char* const kLiftContent =
    R"({"object_title":"升降台","properties":[{"name":"速度","value":"0.5","type":"double"},{"name":"位置","value":"100","type":"int"}],)"
    R"("states":[{"name":"运行","description":"升降中","mutex":[]},{"name":"停止","description":"停在原位","mutex":[]}],)"
    R"("actions":[{"name":"启动","description":"开始升降","triggered":false,"priorityTriggered":false},)"
    R"({"name":"停止","description":"停下","triggered":false,"priorityTriggered":false}]})";

// The same belt content goes through both ways of building and has to end in the same rows.
// Without a title in the content the entry's damaged one stays, and without entries no list
// appears. In the lift's lists 位置 comes before 速度, and 停止 before 运行 and 启动, by code point and
// against the order in the file.
INSTANTIATE_TEST_SUITE_P(
    Nodes, BuiltNodeTest,
    ::testing::Values(
        BuiltNodeCase{"loaded, renamed by its content", true, kBeltContent, "传送带", "输送工件到分拣位", kBeltRows},
        BuiltNodeCase{"pasted, renamed by its content", false, kBeltContent, "传送带", "输送工件到分拣位", kBeltRows},
        BuiltNodeCase{"loaded, its content without a title", true, R"({"states":[{"name":"停止","description":"","mutex":[]}]})",
                      "传送\uFFFD\uFFFD带", "传送\uFFFD\uFFFD带 - 输入:0, 输出:0", {"状态 | 节点状态列表", "  停止 | "}},
        BuiltNodeCase{"pasted, two of each kind in the order of their names", false, kLiftContent, "升降台",
                      "升降台 - 输入:0, 输出:0",
                      {"属性 | 节点属性列表", "  位置: 100 | 类型: int", "  速度: 0.5 | 类型: double",
                       "状态 | 节点状态列表", "  停止 | 停在原位", "  运行 | 升降中", "动作 | 节点动作列表",
                       "  停止 | 停下", "  启动 | 开始升降"}},
        BuiltNodeCase{"loaded, nothing listed", true, R"({"object_title":"空","description":"无内容"})", "空", "无内容",
                      {}}));

// Nodes read together, into a shown tree that holds others already, are
// caught up with on one pass of the event loop, each as it was read; the
// view hears of each node's lists once, as a whole, and of no value set
// on an item beneath a node.
TEST_F(TreeSyncTest, NodesReadTogetherAreShownAsReadInOnePass)
{
    follow();
    makeNode("已有");
    tree->resize(300, 400);
    tree->show();
    // Lets the first node's updates and the layout of the shown tree finish, so that they cannot
    // turn up in the spies below.
    QCoreApplication::processEvents();
    rapidjson::Document document;
    document.Parse((std::string(R"({"nodes":[)") +                                                //
                    R"({"id":1,"title":"传送带","inputs":[],"outputs":[],"Content":)" + kBeltContent + "}," +
                    R"({"id":2,"title":"旧名","inputs":[],"outputs":[],"Content":)" + kLiftContent + "}," +
                    R"({"id":3,"title":"空","inputs":[],"outputs":[],"Content":{"object_title":"空"}}],"edges":[]})")
                       .c_str());
    ASSERT_FALSE(document.HasParseError());
    QList<std::shared_ptr<Node>> read;
    // Built step by step as a paste does, with no pass of the event loop between the nodes, so the
    // updates of all three are still waiting when the loop ends.
    for (const rapidjson::Value& entry : document["nodes"].GetArray()) {
        auto node = std::make_shared<Node>(scene, QStringLiteral("undefined title"));
        node->deserializePre(entry);
        node->initUi({}, {});
        node->deserializePost(entry);
        read << node;
    }
    QAbstractItemModel* model = tree->model();
    // The node rows were inserted while the nodes were read. Spies set only now record just what
    // the catching up adds.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy valuesSet(model, &QAbstractItemModel::dataChanged);
    QCoreApplication::processEvents();

    struct Shown {
        const char* title;
        QStringList rows;
    };
    // In the order of the nodes read; the loop below uses one index for both lists.
    const Shown expected[] = {
        {"传送带", kBeltRows},
        {"升降台", {"属性 | 节点属性列表", "  位置: 100 | 类型: int", "  速度: 0.5 | 类型: double", "状态 | 节点状态列表",
                    "  停止 | 停在原位", "  运行 | 升降中", "动作 | 节点动作列表", "  停止 | 停下", "  启动 | 开始升降"}},
        {"空", {}},
    };
    QList<QTreeWidgetItem*> nodeItems;
    for (int i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        QTreeWidgetItem* item = manager->findItemByNode(read[i]);
        ASSERT_NE(item, nullptr);
        nodeItems << item;
        EXPECT_EQ(item->text(0), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(shownRows(item), expected[i].rows);
        EXPECT_EQ(manager->findVariableTableItem(read[i])->text(0),
                  QStringLiteral("📋 %1 - 变量").arg(QString::fromUtf8(expected[i].title)));
    }
    EXPECT_EQ(childTexts(manager->getNodeGroup()), (QStringList{"已有", "传送带", "升降台", "空"}));
    // Each list an entry of the record map, as the items made one by one.
    EXPECT_EQ(manager->itemData(nodeItems[1]->child(0)->child(1)).type, ProjectItemType::Property);
    // nodeItems[1] is the lift: child(0) is its 属性 list, whose second row is 速度 after sorting, and
    // child(2) is its 动作 list.
    EXPECT_EQ(manager->itemData(nodeItems[1]->child(2)).name, "动作");

    QStringList joined;
    for (const QList<QVariant>& signal : inserted) {
        // The parent index is invalid for a row at the top level, which gives no item and is
        // written as (root).
        QTreeWidgetItem* under = tree->itemFromIndex(signal.at(0).toModelIndex());
        joined << QStringLiteral("%1: %2-%3").arg(under ? under->text(0) : QStringLiteral("(root)"),
                                                 signal.at(1).toString(), signal.at(2).toString());
    }
    // Rows 0 to 2 arrive in a single insertion, with the entries already under their lists, so no
    // signal tells of the entries separately. The node called 空 has no lists and causes no
    // insertion.
    EXPECT_EQ(joined, (QStringList{"传送带: 0-2", "升降台: 0-2"}));
    QStringList detailsSet;
    for (const QList<QVariant>& signal : valuesSet) {
        QTreeWidgetItem* changedItem = tree->itemFromIndex(signal.at(0).toModelIndex());
        // New texts are expected on the nodes' own rows and on the variable tables. Everything
        // else is collected, so a group label rewritten on this pass would show up too.
        if (changedItem && !nodeItems.contains(changedItem) && changedItem->parent() != manager->getVariableGroup())
            detailsSet << changedItem->text(0);
    }
    EXPECT_EQ(detailsSet, QStringList());
}

TEST_F(TreeSyncTest, RemovedItemsLeaveNoRecordBehind)
{
    follow();
    auto a = makeNode("A");
    auto b = makeNode("B");
    // Only a weak pointer is kept, as the shared one returned by connect would itself hold the
    // edge and spoil the check.
    std::weak_ptr<Edge> edge = connect(a, b);
    std::weak_ptr<Node> gone = a;
    a->remove();
    // Drops the test's own reference. The checks come before the event loop runs, so work still
    // waiting there must not hold the node or the edge either.
    a.reset();
    // Nothing of the tree keeps the removed node or its edge alive.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(edge.expired());
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->getConnectionGroup()->text(0), "连接 (0)");
    // Three fixed rows and B's table.
    EXPECT_EQ(childTexts(manager->getVariableGroup()).size(), 4);
}

// Items leave their group from wherever they stand: a clear of the scene
// takes them from the back, a deletion from the middle, and a global table
// the user added after the nodes' tables stays behind them.
TEST_F(TreeSyncTest, ClearingTheSceneLeavesOnlyTheFixedItemsAndTheUsersTables)
{
    follow();
    dialogs->itemAnswers = {"G - 无符号16位"};
    dialogs->textAnswers = {"全局G变量"};
    auto a = makeNode("A");
    auto b = makeNode("B");
    // Added between B and C, so the user's table stands among the nodes' tables and the group has
    // to lose rows on both sides of it.
    manager->onAddGlobalVariableTable();
    auto c = makeNode("C");
    auto ab = connect(a, b);
    connect(b, c);
    connect(a, c);
    connect(c, a);
    ASSERT_EQ(childTexts(manager->getVariableGroup()).mid(3),
              (QStringList{"📋 A - 变量", "📋 B - 变量", "全局G变量 [G]", "📋 C - 变量"}));

    ab->remove();
    EXPECT_EQ(childTexts(manager->getConnectionGroup()), (QStringList{"B → C", "A → C", "C → A"}));
    // B takes its remaining edge, B → C, along; A → B had already gone by itself.
    b->remove();
    EXPECT_EQ(childTexts(manager->getNodeGroup()), (QStringList{"A", "C"}));
    EXPECT_EQ(childTexts(manager->getConnectionGroup()), (QStringList{"A → C", "C → A"}));

    QSignalSpy nodesGone(manager.get(), &ProjectManager::nodeRemoved);
    QSignalSpy connectionsGone(manager.get(), &ProjectManager::connectionRemoved);
    scene->clear();
    // The spies were set after the removals above, so they count what the clear itself takes: the
    // nodes A and C and the two edges between them.
    EXPECT_EQ(nodesGone.count(), 2);
    EXPECT_EQ(connectionsGone.count(), 2);
    EXPECT_EQ(manager->getNodeCount(), 0);
    EXPECT_EQ(manager->getConnectionCount(), 0);
    EXPECT_EQ(manager->getNodeGroup()->childCount(), 0);
    EXPECT_EQ(manager->getConnectionGroup()->childCount(), 0);
    EXPECT_EQ(childTexts(manager->getVariableGroup()),
              (QStringList{"变量总表", "所有变量", "全局变量管理", "全局G变量 [G]"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点");
    EXPECT_EQ(manager->getConnectionGroup()->text(0), "连接 (0)");
    // The view's model holds the same: no row under the two groups.
    const QAbstractItemModel* model = tree->model();
    // The project's row is the only way in: node group, connection group and variable group are
    // its rows 0, 1 and 2.
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(model->rowCount(model->index(0, 0, root)), 0);
    EXPECT_EQ(model->rowCount(model->index(1, 0, root)), 0);
    // The tree takes the next project as the first.
    auto d = makeNode("D");
    connect(d, makeNode("E"));
    EXPECT_EQ(childTexts(manager->getNodeGroup()), (QStringList{"D", "E"}));
    EXPECT_EQ(childTexts(manager->getConnectionGroup()), (QStringList{"D → E"}));
}

// Nodes, edges and tables leave their groups in whatever order a deletion
// gives them; after each removal the groups and the view's model hold
// exactly the items left, in their order, and a clear at the end leaves
// the fixed items and the user's table.
struct RemovalCase {
    const char* name;
    bool nodes;                 // the nodes go (with their edges and tables), or edges
    std::vector<int> order;     // which of them, in this order
    bool movedInTheTree = false;   // an edge item was moved within its group by other means first
};

void PrintTo(const RemovalCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.name);
}

// Reads each group twice, through the items and through the view's model, and compares addresses
// rather than texts. A row deleted and built again with the same text would be noticed, and an
// address whose item is gone is only compared, never followed.
class TreeRemovalOrderTest : public TreeTest, public ::testing::WithParamInterface<RemovalCase> {
protected:
    using Items = std::vector<const QTreeWidgetItem*>;
    // Works for the nodes, connections and variable groups alike, fixed rows included.
    static Items groupItems(const QTreeWidgetItem* group)
    {
        Items items;
        for (int i = 0; i < group->childCount(); ++i)
            items.push_back(group->child(i));
        return items;
    }
    // The rows of the view's model under the group in row `groupRow` of
    // the project: a tree widget's index points at its item.
    Items modelItems(int groupRow) const
    {
        const QAbstractItemModel* model = tree->model();
        const QModelIndex group = model->index(groupRow, 0, model->index(0, 0));
        Items items;
        for (int i = 0; i < model->rowCount(group); ++i)
            items.push_back(static_cast<const QTreeWidgetItem*>(model->index(i, 0, group).internalPointer()));
        return items;
    }
};

TEST_P(TreeRemovalOrderTest, TheGroupsKeepExactlyTheItemsLeft)
{
    const RemovalCase& c = GetParam();
    follow();
    dialogs->itemAnswers = {"G - 无符号16位"};
    dialogs->textAnswers = {"全局G变量"};
    std::vector<std::shared_ptr<Node>> nodes;
    for (const char* title : {"A", "B", "C", "D", "E", "F"}) {
        nodes.push_back(makeNode(QString::fromLatin1(title)));
        // After the third node the user's table goes in, so it stands between the tables of C and
        // D.
        if (nodes.size() == 3)
            manager->onAddGlobalVariableTable();
    }
    // Twelve edges, each node's leaving first from the front of the group.
    std::vector<std::shared_ptr<Edge>> edges;
    // Each node n gets two edges, to n + 1 and n + 3, counted round six. Edges 0 and 1 are A → B
    // and A → D, and edge 11 starts at F and ends at (5 + 1 + 2) % 6 = 2, which is C. No edge
    // leads back to its own node.
    for (int i = 0; i < 12; ++i)
        edges.push_back(connect(nodes[size_t(i / 2)], nodes[size_t((i / 2 + 1 + i % 2 * 2) % 6)]));
    QTreeWidgetItem* connectionGroup = manager->getConnectionGroup();
    // Row 9, E → B, goes to row 1 without the manager taking part. From then on the order of the
    // rows differs from the order in which the edges were made.
    if (c.movedInTheTree)
        connectionGroup->insertChild(1, connectionGroup->takeChild(9));

    // What each group holds, in its order.
    Items expectedNodes = groupItems(manager->getNodeGroup());
    Items expectedTables = groupItems(manager->getVariableGroup());
    Items expectedEdges = groupItems(connectionGroup);
    // A failed ASSERT leaves only the lambda, so an item that is not listed is reported and
    // nothing is erased at end().
    const auto leave = [](Items& items, const QTreeWidgetItem* gone) {
        ASSERT_NE(std::find(items.cbegin(), items.cend(), gone), items.cend());
        items.erase(std::find(items.cbegin(), items.cend(), gone));
    };
    const auto expectGroups = [&](const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(groupItems(manager->getNodeGroup()), expectedNodes);
        EXPECT_EQ(groupItems(manager->getVariableGroup()), expectedTables);
        EXPECT_EQ(groupItems(connectionGroup), expectedEdges);
        // The numbers are the rows of the groups beneath the project: nodes, connections,
        // variables.
        EXPECT_EQ(modelItems(0), expectedNodes);
        EXPECT_EQ(modelItems(1), expectedEdges);
        EXPECT_EQ(modelItems(2), expectedTables);
    };

    for (int index : c.order) {
        if (c.nodes) {
            const std::shared_ptr<Node>& node = nodes[size_t(index)];
            // The expected lists are cut before the removal, because the manager can look up these
            // items only while they are still in the tree.
            leave(expectedNodes, manager->findItemByNode(node));
            leave(expectedTables, manager->findVariableTableItem(node));
            for (const std::shared_ptr<Edge>& edge : edges) {
                QTreeWidgetItem* item = manager->findItemByConnection(edge);
                // An edge that went earlier with its other node has no item, and the test stops
                // there without locking its sockets. Removing A first takes four edges, A → B, A →
                // D, D → A and F → A, so B then finds only three left.
                if (item && (edge->getStartSocket().lock()->getNode().lock() == node ||
                             edge->getEndSocket().lock()->getNode().lock() == node))
                    leave(expectedEdges, item);
            }
            node->remove();
        } else {
            leave(expectedEdges, manager->findItemByConnection(edges[size_t(index)]));
            edges[size_t(index)]->remove();
        }
        expectGroups("after removing " + std::to_string(index));
    }
    EXPECT_EQ(manager->getConnectionCount(), int(expectedEdges.size()));
    EXPECT_EQ(manager->getNodeCount(), int(expectedNodes.size()));

    // Whatever the case left over goes now, which may be no edges at all after the scrambled order
    // of all twelve.
    scene->clear();
    EXPECT_EQ(modelItems(0), Items());
    EXPECT_EQ(modelItems(1), Items());
    EXPECT_EQ(childTexts(manager->getVariableGroup()),
              (QStringList{"变量总表", "所有变量", "全局变量管理", "全局G变量 [G]"}));
}

// The numbers name edges or nodes by the order in which they were made, not by row: after the
// move, edge 9 stands in row 1 but is still asked for as 9. In the last case E goes first and
// takes the moved row with it.
INSTANTIATE_TEST_SUITE_P(
    Orders, TreeRemovalOrderTest,
    ::testing::Values(RemovalCase{"edges from the front", false, {0, 1, 2, 3, 4, 5}},
                      RemovalCase{"edges from the back", false, {11, 10, 9, 8, 7}},
                      RemovalCase{"edges from the middle out", false, {6, 5, 7, 4, 8, 3, 9}},
                      RemovalCase{"every second edge", false, {1, 3, 5, 7, 9, 11}},
                      RemovalCase{"every edge scrambled", false, {7, 2, 11, 0, 5, 9, 3, 10, 1, 6, 8, 4}},
                      RemovalCase{"edges scrambled after a move in the tree", false, {7, 2, 11, 0, 5, 9, 3}, true},
                      RemovalCase{"nodes from the front", true, {0, 1, 2}},
                      RemovalCase{"nodes from the back", true, {5, 4, 3}},
                      RemovalCase{"nodes scrambled", true, {3, 0, 5, 2}},
                      RemovalCase{"nodes scrambled after a move in the tree", true, {4, 1, 3}, true}));

TEST_F(TreeSyncTest, SelectingANodeMakesItCurrentAndAnnouncesIt)
{
    follow();
    auto a = makeNode("A");
    QSignalSpy selected(manager.get(), &ProjectManager::nodeSelected);
    manager->selectNode(a);
    EXPECT_EQ(tree->currentItem(), manager->findItemByNode(a));
    // Making the row current must not announce the node a second time besides the selection
    // itself.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<std::shared_ptr<Node>>(), a);
    // Null is no request to clear anything: the current row stays as it was.
    manager->selectNode(nullptr);
    EXPECT_EQ(tree->currentItem(), manager->findItemByNode(a));
}

} // namespace
