// What the user does in the project tree: menus, double-clicks, removals,
// global tables, the system parameters and the properties box.
#include "tree_fixture.h"

#include "project_tree/system_parameters.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

using namespace treetest;

namespace {

// Calls the manager's handlers directly, as a menu entry or a mouse click would, and checks what
// they leave in the tree, the scene and the emitted signals. Removal, the properties box and
// showing in the scene act on the tree's current item, so a test sets that item first. Dialog
// answers are queued before the call and taken one per question; the log of what was asked is
// compared afterwards. Tests that need the manager attached to the scene call follow() before they
// look up rows, while those for the global tables and the sceneless editors leave it out.
class TreeActionsTest : public TreeTest {
protected:
    // Flattens a menu into its texts with "|" for a separator, so one list comparison checks the
    // entries, their order and their grouping.
    QStringList menuOf(QTreeWidgetItem* item)
    {
        // The caller owns the built menu; the texts are collected before it is deleted on return.
        std::unique_ptr<QMenu> menu(manager->buildContextMenu(item));
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return entries;
    }
};

TEST_F(TreeActionsTest, EachKindHasItsMenu)
{
    follow();
    auto a = makeNode("A");
    a->content().addState("就绪", "等待");
    // Puts the state list under A's row at once. Without it the child(0)->child(0) below would
    // depend on an update that no pass of the event loop has delivered yet.
    manager->updateNode(a);
    auto b = makeNode("B");
    auto edge = connect(a, b);
    // A has only a state, so its first list is the state list, and the first row beneath that is
    // the entry 就绪.
    QTreeWidgetItem* state = manager->findItemByNode(a)->child(0)->child(0);
    struct Case {
        QTreeWidgetItem* item;
        QStringList entries;
    };
    const Case cases[] = {
        {manager->getRootItem(), {"重命名项目", "|", "项目属性", "|", "展开全部", "折叠全部", "刷新"}},
        {manager->getNodeGroup(), {"重命名分组", "|", "添加节点", "|", "分组属性"}},
        {manager->findItemByNode(a), {"在场景中显示", "节点属性", "|", "删除节点"}},
        {manager->findItemByConnection(edge), {"连接属性", "删除连接"}},
        {manager->getVariableGroup(), {"添加全局变量表", "|", "打开变量管理", "|", "展开全部", "折叠全部"}},
        {manager->getVariableGroup()->child(0), {"编辑变量", "|", "属性"}},
        // A node's table goes with its node: no removal is offered.
        {manager->findVariableTableItem(a), {"编辑变量", "|", "属性"}},
        {state, {"属性"}},
        {manager->getDelayUnitItem(), {"属性"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuOf(c.item), c.entries) << c.item->text(0).toStdString();
    // A null item yields no menu at all, not an empty one. It is asked for directly because menuOf
    // reads the actions of whatever it gets.
    EXPECT_EQ(manager->buildContextMenu(nullptr), nullptr);
}

TEST_F(TreeActionsTest, DoubleClicksOpenWhatTheItemStandsFor)
{
    follow();
    auto a = makeNode("A");
    QSignalSpy manage(manager.get(), &ProjectManager::requestShowVariableManager);
    QSignalSpy all(manager.get(), &ProjectManager::requestShowAllGlobalVariables);
    QSignalSpy summary(manager.get(), &ProjectManager::requestShowVariableSummary);
    QSignalSpy nodeVariables(manager.get(), &ProjectManager::requestShowNodeVariables);
    QSignalSpy properties(manager.get(), &ProjectManager::requestShowNodeProperties);
    QTreeWidgetItem* variables = manager->getVariableGroup();
    manager->onItemDoubleClicked(variables, 0);
    manager->onItemDoubleClicked(variables->child(0), 0);
    manager->onItemDoubleClicked(variables->child(1), 0);
    manager->onItemDoubleClicked(variables->child(2), 0);
    manager->onItemDoubleClicked(manager->findVariableTableItem(a), 0);
    manager->onItemDoubleClicked(manager->findItemByNode(a), 0);
    // Six double-clicks make six requests, 2 + 1 + 1 + 1 + 1 over the five signals, so a row that
    // raised a second request would upset one of the counts.
    EXPECT_EQ(manage.count(), 2);
    EXPECT_EQ(summary.count(), 1);
    EXPECT_EQ(all.count(), 1);
    ASSERT_EQ(nodeVariables.count(), 1);
    EXPECT_EQ(nodeVariables.at(0).at(0).value<std::shared_ptr<Node>>(), a);
    EXPECT_EQ(properties.count(), 1);
}

TEST_F(TreeActionsTest, DoubleClickOnAConnectionOnlyTogglesIt)
{
    follow();
    auto edge = connect(makeNode("A"), makeNode("B"));
    QTreeWidgetItem* item = manager->findItemByConnection(edge);
    QSignalSpy selected(manager.get(), &ProjectManager::connectionSelected);
    manager->onItemDoubleClicked(item, 0);
    // The handler is called without a mouse event, so the expansion seen here is its own work and
    // not the view's reaction to a double-click.
    EXPECT_TRUE(item->isExpanded());
    EXPECT_EQ(selected.count(), 0);
    // A single click does announce the connection, which shows that the zero above is not just a
    // spy that hears nothing.
    manager->onItemClicked(item, 0);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(TreeActionsTest, RemovingTheMiddleNodeRenumbersTheRest)
{
    follow();
    auto a = makeNode("A");
    auto b = makeNode("B");
    auto c = makeNode("C");
    connect(a, b);
    connect(b, c);
    // The variable's scope is B's id written as text. It has to go with B: C takes over id 2 after
    // the renumbering, and a variable left behind would then carry C's scope.
    store()->addVariable("G", "G5", QString(), false, QString::number(b->id), 5);
    tree->setCurrentItem(manager->findItemByNode(b));

    dialogs->questionAnswers.push_back(QMessageBox::No);
    manager->onRemoveItem();
    EXPECT_EQ(scene->getNodes().size(), 3);
    EXPECT_EQ(dialogs->asked.last(), "ask|确认删除|确定要删除节点 'B' 吗？");

    // The refused removal left B as the current item, so the same call can simply be repeated with
    // the other answer.
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    manager->onRemoveItem();
    EXPECT_EQ(scene->getNodes().size(), 2);
    // Both edges end at B, so neither outlives it.
    EXPECT_EQ(scene->getEdges().size(), 0);
    EXPECT_EQ(store()->getAllLocalVariables().size(), 0);
    EXPECT_EQ(childTexts(manager->getNodeGroup()), (QStringList{"A", "C"}));
    // Taking B out leaves ids 1 and 3, and the label reads (1)(2): removal through the tree
    // renumbers the nodes as well. The label is already right here, without a pass of the event
    // loop.
    EXPECT_EQ(manager->getNodeGroup()->text(0), "节点 (1)(2)");
    EXPECT_EQ(manager->getConnectionGroup()->text(0), "连接 (0)");
}

TEST_F(TreeActionsTest, RemovingAConnectionOrAGroup)
{
    follow();
    auto edge = connect(makeNode("A"), makeNode("B"));
    tree->setCurrentItem(manager->findItemByConnection(edge));
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    manager->onRemoveItem();
    EXPECT_TRUE(scene->getEdges().isEmpty());
    EXPECT_EQ(dialogs->asked.last(), "ask|确认删除|确定要删除连接 'A → B' 吗？");

    tree->setCurrentItem(manager->getNodeGroup());
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    manager->onRemoveItem();
    // The question uses the group's stored name, without the ids that its row shows at this
    // moment. Even a Yes leaves both nodes in the scene.
    EXPECT_EQ(dialogs->asked.last(), "ask|确认删除|确定要删除 '节点' 吗？");
    EXPECT_EQ(scene->getNodes().size(), 2);
}

TEST_F(TreeActionsTest, PropertiesOfTheConnectionGroup)
{
    follow();
    {
        // Blocking the tree's signals keeps the manager from hearing this text as a rename. The
        // row then reads 默认项目 while the stored name stays 未命名项目, and the second box below shows
        // that the stored name is the one used. The braces end the blocking before the current
        // item changes.
        const QSignalBlocker blocker(tree.get());
        manager->getRootItem()->setText(0, "默认项目");
    }
    tree->setCurrentItem(manager->getConnectionGroup());
    manager->onShowProperties();
    tree->setCurrentItem(manager->getRootItem());
    manager->onShowProperties();
    EXPECT_EQ(dialogs->askedOf("information"),
              (QStringList{"information|属性|项目: 连接\n类型: 连接管理\n描述: 包含所有节点间的连接关系",
                           "information|属性|项目: 未命名项目\n类型: 项目\n描述: 项目根节点"}));
}

TEST_F(TreeActionsTest, GlobalTablesRefuseTakenNames)
{
    // Each call takes one type and then one name. The first table is added, the second meets the
    // name just taken, and the third meets the name of a fixed row, so the three fixed rows grow
    // to four.
    dialogs->itemAnswers = {"G - 无符号16位", "G - 无符号16位", "V - 中间变量"};
    dialogs->textAnswers = {"全局G变量", "全局G变量", "变量总表"};
    manager->onAddGlobalVariableTable();
    manager->onAddGlobalVariableTable();
    manager->onAddGlobalVariableTable();
    QTreeWidgetItem* groups = manager->getVariableGroup();
    ASSERT_EQ(groups->childCount(), 4);
    QTreeWidgetItem* added = groups->child(3);
    // The row adds the type's letter to the name. The second call was refused for the bare name,
    // so a clash is not judged by the whole row text.
    EXPECT_EQ(added->text(0), "全局G变量 [G]");
    EXPECT_EQ(added->toolTip(0), "全局G变量 - 无符号16位类型全局变量表");
    EXPECT_EQ(manager->itemData(added).data.toMap().value("isGlobal").toBool(), true);
    EXPECT_EQ(dialogs->askedOf("information"),
              (QStringList{"information|提示|名称 \"全局G变量\" 已存在，请使用其他名称",
                           "information|提示|名称 \"变量总表\" 已存在，请使用其他名称"}));
    EXPECT_EQ(dialogs->askedOf("text").first(), "text|自定义变量表名称|请输入变量表名称（类型: 无符号16位）:");
}

TEST(SystemParameterTextsTest, ChoicesReadBackAsValues)
{
    const QStringList choices = systemparams::powerOnChoices();
    ASSERT_EQ(choices.size(), 1001);
    EXPECT_EQ(choices.at(systemparams::powerOnChoiceIndex(5)), "M5");
    // Values without a choice of their own, here -1 and 1000, fall back to index 0 and never point
    // past the 1001 entries.
    EXPECT_EQ(systemparams::powerOnChoiceIndex(-1), 0);
    EXPECT_EQ(systemparams::powerOnChoiceIndex(1000), 0);
    struct Case {
        const char* choice;
        int value;
    };
    // Text after the M that is no number reads as 0, the same as M0; of these four only 不启用 gives
    // -1.
    for (const Case& c : {Case{"不启用", -1}, Case{"M12", 12}, Case{"M0", 0}, Case{"Mx", 0}})
        EXPECT_EQ(systemparams::powerOnValueOf(c.choice), c.value) << c.choice;
    // The index is a position in the list, not the value: 10 ms stands first and 1 ms second.
    EXPECT_EQ(systemparams::delayUnitChoiceIndex(1), 1);
    EXPECT_EQ(systemparams::delayUnitChoiceIndex(10), 0);
    EXPECT_EQ(systemparams::delayUnitValueOf("1ms"), 1);
    EXPECT_EQ(systemparams::delayUnitValueOf("10ms"), 10);
    // With false as the first argument the number is disregarded: 1 still reads 10ms, and 3 reads
    // 不启用.
    EXPECT_EQ(systemparams::delayUnitText(false, 1), "延时单位：10ms");
    EXPECT_EQ(systemparams::powerOnRestoreText(false, 3), "上电恢复运行：不启用");
}

TEST_F(TreeActionsTest, EditingTheSystemParametersMarksTheProjectOnlyOnAChange)
{
    follow();
    QSignalSpy changed(manager.get(), &ProjectManager::structureChanged);
    // A plain write to the field announces nothing; it only makes sure that M12 differs from what
    // the scene holds.
    scene->powerOnRestoreM = 5;
    // Five answers serve the first five prompts. The repeated M12 is no change, so the signal
    // count goes 1, 1, 2, 3, 4; the sixth prompt finds the queue empty and counts as cancelled.
    dialogs->itemAnswers = {"M12", "M12", "不启用", "1ms", "10ms"};
    manager->onItemDoubleClicked(manager->getPowerOnRestoreItem(), 0);
    EXPECT_EQ(scene->powerOnRestoreM, 12);
    EXPECT_EQ(manager->getPowerOnRestoreItem()->text(0), "上电恢复运行：M12");
    EXPECT_EQ(changed.count(), 1);
    manager->onEditPowerOnRestore();   // the same choice again
    EXPECT_EQ(changed.count(), 1);
    manager->onEditPowerOnRestore();
    EXPECT_EQ(scene->powerOnRestoreM, -1);
    EXPECT_EQ(manager->getPowerOnRestoreItem()->text(0), "上电恢复运行：不启用");
    manager->onItemDoubleClicked(manager->getDelayUnitItem(), 0);
    EXPECT_EQ(scene->delayUnitMs, 1);
    manager->onEditDelayUnit();
    EXPECT_EQ(scene->delayUnitMs, 10);
    EXPECT_EQ(manager->getDelayUnitItem()->text(0), "延时单位：10ms");
    EXPECT_EQ(changed.count(), 4);
    // Cancel changes nothing.
    manager->onEditDelayUnit();
    EXPECT_EQ(scene->delayUnitMs, 10);
}

TEST_F(TreeActionsTest, ShowingLoadedParametersIsNoEdit)
{
    follow();
    QSignalSpy changed(manager.get(), &ProjectManager::structureChanged);
    scene->powerOnRestoreM = 3;
    scene->delayUnitMs = 1;
    manager->refreshSystemParameterDisplay();
    EXPECT_EQ(manager->getPowerOnRestoreItem()->text(0), "上电恢复运行：M3");
    EXPECT_EQ(manager->getDelayUnitItem()->text(0), "延时单位：1ms");
    // Rewriting the two rows changes item texts, which must not pass for an edit by the user, or
    // opening a project would mark it as changed.
    EXPECT_EQ(changed.count(), 0);
    // The stored names follow, so an edit back is still announced.
    dialogs->itemAnswers = {"10ms"};
    // A stored name left at 10ms from before the refresh would make this choice look like no
    // change, and the count would stay 0.
    manager->onEditDelayUnit();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TreeActionsTest, WithoutASceneTheEditorsDoNothing)
{
    manager->onEditPowerOnRestore();
    manager->onEditDelayUnit();
    // An empty log shows that the editors give up before they ask, not after an answer.
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(TreeActionsTest, AnEditedNodeTextRenamesTheNode)
{
    follow();
    auto a = makeNode("A");
    QSignalSpy changed(manager.get(), &ProjectManager::structureChanged);
    QTreeWidgetItem* item = manager->findItemByNode(a);
    EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(manager->getNodeGroup()->flags().testFlag(Qt::ItemIsEditable));
    // Setting the text makes the tree widget report a changed item, as finishing an edit in place
    // does. From there the new text reaches the node's title, and the title reaches the row of its
    // variable table.
    item->setText(0, "送料");
    EXPECT_EQ(a->getTitle(), "送料");
    EXPECT_EQ(manager->findVariableTableItem(a)->text(0), "📋 送料 - 变量");
    // Only a lower bound, because one edit may be announced more than once on its way through the
    // node and back.
    EXPECT_GE(changed.count(), 1);
}

TEST_F(TreeActionsTest, RequestsOfTheMenuEntries)
{
    follow();
    auto a = makeNode("A");
    QSignalSpy create(manager.get(), &ProjectManager::requestCreateNode);
    QSignalSpy show(manager.get(), &ProjectManager::requestShowNodeInScene);
    manager->onAddNode();
    manager->onCreateNode();
    EXPECT_EQ(create.count(), 2);
    // A group row stands for no node, so the request is raised only once a node's row is current.
    tree->setCurrentItem(manager->getNodeGroup());
    manager->onShowInScene();
    EXPECT_EQ(show.count(), 0);
    tree->setCurrentItem(manager->findItemByNode(a));
    manager->onShowInScene();
    EXPECT_EQ(show.count(), 1);
    dialogs->textAnswers = {"组一"};
    manager->onCreateGroup();
    manager->onDeleteGroup();
    manager->onMoveToGroup();
    EXPECT_EQ(dialogs->askedOf("information"),
              (QStringList{"information|创建分组|自定义分组功能开发中...", "information|删除分组|删除分组功能开发中...",
                           "information|移动到分组|移动到分组功能开发中..."}));
}

} // namespace
