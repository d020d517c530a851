// The project tree's item model: the fixed structure, node details,
// descriptions, statistics and the helpers.
#include "tree_fixture.h"

#include "project_tree/project_item.h"

#include <QSignalSpy>

using namespace treetest;

namespace {

// Adds nothing to the shared fixture. The class gives these tests their own suite name.
class ProjectStructureTest : public TreeTest {};

TEST_F(ProjectStructureTest, FreshManagerShowsTheFixedStructure)
{
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "未命名项目");
    // The order of these four groups is fixed, and the checks below address them by row: nodes,
    // connections, variables, system parameters.
    EXPECT_EQ(childTexts(root), (QStringList{"节点", "连接", "变量管理", "系统参数"}));
    EXPECT_EQ(root->child(0)->childCount(), 0);
    EXPECT_EQ(root->child(1)->childCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(root->child(i)->isExpanded()) << i;
    EXPECT_FALSE(root->child(3)->isExpanded());
    EXPECT_EQ(childTexts(root->child(2)), (QStringList{"变量总表", "所有变量", "全局变量管理"}));
    EXPECT_EQ(childTexts(root->child(3)), (QStringList{"上电恢复运行：不启用", "延时单位：10ms"}));
    // The live texts became the stored names.
    EXPECT_EQ(manager->itemData(manager->getPowerOnRestoreItem()).name, "上电恢复运行：不启用");
    // The kind is stored as a plain number in the item's data, so it has to be compared through
    // int.
    EXPECT_EQ(root->data(0, projectroles::kType).toInt(), int(ProjectItemType::Project));
    EXPECT_EQ(root->data(0, projectroles::kDescription).toString(), "项目根节点");
    EXPECT_TRUE(root->font(0).bold());
    // The items under the variable group tell themselves apart by an "itemType" entry in their
    // data map. Row 1 is "所有变量".
    EXPECT_EQ(manager->itemData(manager->getVariableGroup()->child(1)).data.toMap().value("itemType").toString(),
              "allGlobalVariables");
}

TEST_F(ProjectStructureTest, NodeDetailsListOnlyWhatTheNodeHas)
{
    auto node = makeNode("A");
    node->content().addProperty("速度", "100", "int");
    node->content().addProperty("方向", "正", "String");
    node->content().addAction("启动", "启动节点");
    follow();
    QTreeWidgetItem* item = manager->findItemByNode(node);
    ASSERT_NE(item, nullptr);
    // The node has properties and actions, so it gets these two groups and no empty ones for
    // things it lacks.
    EXPECT_EQ(childTexts(item), (QStringList{"属性", "动作"}));
    // The properties were added the other way round, so the display does not follow the order of
    // adding. Row 1, used for the tool tip below, is therefore "速度".
    EXPECT_EQ(childTexts(item->child(0)), (QStringList{"方向: 正", "速度: 100"}));
    EXPECT_EQ(item->child(0)->child(1)->toolTip(0), "类型: int");
    EXPECT_EQ(childTexts(item->child(1)), QStringList{"启动"});
    EXPECT_EQ(item->child(1)->child(0)->toolTip(0), "启动节点");
    EXPECT_EQ(item->foreground(0).color(), QColor(0, 120, 215));
}

TEST_F(ProjectStructureTest, NodeToolTipFallsBackToItsSockets)
{
    auto plain = makeNode("P", 2, 1);
    auto described = makeNode("D");
    described->content().setDescription("送料站");
    // Without a description the text is made from the title and the socket counts. A description,
    // where there is one, replaces it entirely.
    EXPECT_EQ(manager->getNodeDescription(plain), "P - 输入:2, 输出:1");
    EXPECT_EQ(manager->getNodeDescription(described), "送料站");
    EXPECT_EQ(manager->getNodeDescription(nullptr), "无效节点");
    // A title holding "%1" or "%2" is shown as it is.
    EXPECT_EQ(manager->getNodeDescription(makeNode("阀%1", 2, 1)), "阀%1 - 输入:2, 输出:1");
    // Filling a pattern with one arg() after another would go wrong here: once the title is in,
    // its "%2" looks like the place of the input count, and the result would begin with "阀2".
    EXPECT_EQ(manager->getNodeDescription(makeNode("阀%2", 2, 1)), "阀%2 - 输入:2, 输出:1");
}

TEST_F(ProjectStructureTest, OnlyNodeAndConnectionItemsYieldTheirObjects)
{
    auto a = makeNode("A");
    auto b = makeNode("B");
    auto edge = connect(a, b);
    follow();
    EXPECT_EQ(manager->getNodeFromItem(manager->findItemByNode(a)), a);
    EXPECT_EQ(manager->getConnectionFromItem(manager->findItemByConnection(edge)), edge);
    // A group, a variable table entry and a connection are items but not nodes, and a null item
    // must be accepted as well. The cast is needed because the elements of the list must share one
    // type.
    for (QTreeWidgetItem* item : {manager->getNodeGroup(), manager->findVariableTableItem(a),
                                  manager->findItemByConnection(edge), static_cast<QTreeWidgetItem*>(nullptr)})
        EXPECT_EQ(manager->getNodeFromItem(item), nullptr);
    EXPECT_EQ(manager->getConnectionFromItem(manager->findItemByNode(a)), nullptr);
}

TEST_F(ProjectStructureTest, StatisticsCountNodesAndConnections)
{
    const QMap<ProjectItemType, int> empty = manager->getStatistics();
    // On an empty project the connections are listed with 0, while the nodes have no entry at all.
    // value() gives 0 for a missing key, so readers should use it and not rely on the keys.
    EXPECT_EQ(empty.keys(), QList<ProjectItemType>{ProjectItemType::Connection});
    EXPECT_EQ(empty.value(ProjectItemType::Connection), 0);
    // Called before the nodes exist, so the counts must keep up with nodes and connections made
    // later.
    follow();
    auto a = makeNode("A");
    auto b = makeNode("B");
    connect(a, b);
    const QMap<ProjectItemType, int> counted = manager->getStatistics();
    EXPECT_EQ(counted.value(ProjectItemType::Node), 2);
    EXPECT_EQ(counted.value(ProjectItemType::Connection), 1);
    EXPECT_EQ(manager->getNodeCount(), 2);
    EXPECT_EQ(manager->getConnectionCount(), 1);
}

TEST(ProjectManagerUtilsTest, TextsAndKinds)
{
    struct Case {
        const char* text;
        ProjectItemType expected;
    };
    // The text is the number of the kind. Anything that is no number, or too large for an int such
    // as 99999999999, falls back to Node. A failed toInt() returns 0, which is Project, so the
    // failure has to be noticed and not just the result used.
    const Case cases[] = {
        {"4", ProjectItemType::Connection}, {"0", ProjectItemType::Project}, {"x", ProjectItemType::Node},
        {"99999999999", ProjectItemType::Node}, {"", ProjectItemType::Node},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectManagerUtils::stringToProjectItemType(c.text), c.expected) << c.text;
    EXPECT_EQ(ProjectManagerUtils::getProjectItemTypeString(ProjectItemType::SystemParameter), "9");
    // Not each kind has a display name: this one has a number but shows as unknown. A value
    // outside the enumeration gets the default icon in the same spirit.
    EXPECT_EQ(projectItemTypeName(ProjectItemType::SystemParameter), "未知");
    EXPECT_EQ(projectItemTypeName(ProjectItemType::ConnectionGroup), "连接管理");
    EXPECT_EQ(projectItemIconPath(ProjectItemType(42)), ":/icons/default.png");
    EXPECT_EQ(ProjectManagerUtils::formatNodeInfo(nullptr), "无效节点");
    EXPECT_EQ(ProjectManagerUtils::formatConnectionInfo(nullptr), "无效连接");
}

TEST_F(ProjectStructureTest, InfoTextsOfANodeAndAConnection)
{
    auto a = makeNode("A", 2, 1);
    auto b = makeNode("B");
    a->setPos(10.5, 20);
    // The position is written without needless decimals: 10.5 keeps its fraction and 20 has none.
    EXPECT_EQ(ProjectManagerUtils::formatNodeInfo(a), "节点: A\n位置: (10.5, 20)\n输入: 2\n输出: 1");
    // The input count is the fourth value in this text. A "%4" in the title must not be taken for
    // its place, or the title would read "阀2".
    auto odd = makeNode("阀%4", 2, 1);
    odd->setPos(10.5, 20);
    EXPECT_EQ(ProjectManagerUtils::formatNodeInfo(odd), "节点: 阀%4\n位置: (10.5, 20)\n输入: 2\n输出: 1");
    // The arrow runs from the node where the connection starts to the one where it ends.
    EXPECT_EQ(ProjectManagerUtils::formatConnectionInfo(connect(a, b)), "连接: A → B");
}

} // namespace
