// The node edit dialog's 对象 table on examples/conveyor.json, as a rebuild
// of the connected objects leaves it while the dialog is shown: a row per
// object of a node on an input socket, a row per node on an output socket
// with its states and actions beneath; rebuilt by every trigger of the
// rebuild while the dialog is shown; and what the dialog's write-back
// stores from it is the node's object map, as the rebuild made it.
#include "edit_dialog_fixture.h"

#include "graph/project_loader.h"
#include "resources/base_actuator.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

using ObjectMap = NodeContent::ObjectMap;

// A table as the user reads it: "name | type | description" per row, a
// child row indented by two blanks under its row.
QStringList shownRows(const QTreeWidget* table)
{
    QStringList rows;
    const auto text = [](const QTreeWidgetItem* item) {
        return item->text(0) + S(" | ") + item->text(1) + S(" | ") + item->text(2);
    };
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = table->topLevelItem(i);
        rows << text(row);
        for (int c = 0; c < row->childCount(); ++c)
            rows << S("  ") + text(row->child(c));
    }
    return rows;
}

QPushButton* buttonIn(const QWidget* page, const QString& text)
{
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class ConnectedObjectsTableTest : public EditDialogFixture {
protected:
    void SetUp() override
    {
        EditDialogFixture::SetUp();
        ResourceManager::getInstance()->resetForTesting();
        testsupport::LogCapture quiet;
        ASSERT_TRUE(projectloader::load(testsupport::sourceDir() + S("/examples/conveyor.json"), scene));
    }
    void TearDown() override
    {
        EditDialogFixture::TearDown();
        ResourceManager::getInstance()->resetForTesting();
    }

    std::shared_ptr<Node> nodeTitled(const QString& title) const
    {
        for (const auto& node : scene->getNodes())
            if (node->getTitle() == title)
                return node;
        ADD_FAILURE() << "no node " << title.toStdString();
        return nullptr;
    }

    // The node's dialog opened as the user opens it, on its 对象 page.
    NodeEditDialog* openOnObjects(const std::shared_ptr<Node>& node)
    {
        NodeEditDialog* dialog = open(node);
        if (!dialog)
            return nullptr;
        dialog->leftTabs()->setCurrentIndex(1);
        dialog->dataTabs()->setCurrentIndex(1);
        return dialog;
    }
};

struct WiredNode {
    const char* node;
    QStringList rows;       // the 对象 table
    ObjectMap objects;      // the node's objects after the rebuild
};

TEST_F(ConnectedObjectsTableTest, ShowsTheWiredNodesAndTheWriteBackStoresTheirObjects)
{
    const WiredNode cases[] = {
        {"传送带",
         {S("分拣气缸 | 输出节点 | 通过输出端口300004连接"), S("  状态: | 伸出 | 气缸伸出"),
          S("  状态: | 缩回 | 气缸缩回"), S("  动作: | 推出 | 推出工件")},
         {{S("节点::分拣气缸"), {S("输出节点"), S("通过输出端口300004连接")}},
          {S("分拣气缸::状态::伸出"), {S("状态"), S("气缸伸出")}},
          {S("分拣气缸::状态::缩回"), {S("状态"), S("气缸缩回")}}}},
        // An input-side node gets its object's row alone; its states are
        // objects of the node all the same.
        {"分拣气缸",
         {S("节点::传送带 | 输入节点 | 通过输入端口300007连接")},
         {{S("节点::传送带"), {S("输入节点"), S("通过输入端口300007连接")}},
          {S("传送带::状态::停止"), {S("状态"), S("传送带停止")}},
          {S("传送带::状态::运行"), {S("状态"), S("传送带运行")}}}},
    };
    for (const WiredNode& c : cases) {
        SCOPED_TRACE(c.node);
        const auto node = nodeTitled(S(c.node));
        ASSERT_NE(node, nullptr);
        NodeEditDialog* dialog = openOnObjects(node);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(shownRows(dialog->objectsTable()), c.rows);
        EXPECT_EQ(node->content().getObjects(), c.objects);
        EXPECT_EQ(dialog->shownContent().getObjects(), c.objects) << "the write-back would store other objects";

        // A row added by hand is an object as before.
        buttonIn(dialog->dataTabs()->widget(1), S("添加"))->click();
        ObjectMap withAdded = c.objects;
        withAdded.insert(S("新对象"), {S("节点"), S("对象描述")});
        EXPECT_EQ(dialog->shownContent().getObjects(), withAdded);
        dialog->okButton()->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(node->content().getObjects(), withAdded);
    }
}

// Each trigger of the rebuild refills the table while the dialog is shown:
// a state added to the node on the output side appears under its row. With
// the dialog hidden the table keeps its rows.
TEST_F(ConnectedObjectsTableTest, EveryRebuildWhileShownRefillsTheTable)
{
    const auto belt = nodeTitled(S("传送带"));
    const auto cylinder = nodeTitled(S("分拣气缸"));
    ASSERT_TRUE(belt && cylinder);
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*belt);
    ASSERT_NE(content, nullptr);
    NodeEditDialog* dialog = openOnObjects(belt);
    ASSERT_NE(dialog, nullptr);
    ResourceManager* registry = ResourceManager::getInstance();
    registry->registerActuator(std::make_shared<MotorActuator>("m1", "电机"));
    ASSERT_TRUE(belt->addActuatorReference("m1", ""));

    const struct {
        const char* trigger;
        const char* state;
        std::function<void()> run;
    } triggers[] = {
        {"the panel's 手动刷新连接", "夹紧",
         [&] {
             content->panelTabs()->setCurrentIndex(QDMNodeContentWidget::ObjectsTab);
             buttonIn(content->panelTabs()->widget(QDMNodeContentWidget::ObjectsTab), S("手动刷新连接"))->click();
         }},
        {"the dialog's 刷新连接", "回位",
         [&] { buttonIn(dialog->dataTabs()->widget(1), S("刷新连接"))->click(); }},
        {"a referenced actuator's change", "保持", [&] { registry->setActuatorEnabled("m1", false); }},
    };
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.trigger);
        content->panelTabs()->setCurrentIndex(QDMNodeContentWidget::BasicInfoTab);
        QDMNodeContentWidget::of(*cylinder)->addState(S(t.state), S("描述") + S(t.state));
        const QString row = S("  状态: | %1 | 描述%1").arg(S(t.state));
        ASSERT_FALSE(shownRows(dialog->objectsTable()).contains(row));
        t.run();
        EXPECT_TRUE(shownRows(dialog->objectsTable()).contains(row)) << shownRows(dialog->objectsTable()).join('\n').toStdString();
        EXPECT_TRUE(dialog->shownContent().getObjects().contains(S("分拣气缸::状态::") + S(t.state)));
    }

    dialog->hide();
    const QStringList kept = shownRows(dialog->objectsTable());
    QDMNodeContentWidget::of(*cylinder)->addState(S("松开"), S("描述松开"));
    registry->setActuatorEnabled("m1", true);
    EXPECT_TRUE(belt->content().getObjects().contains(S("分拣气缸::状态::松开")));
    EXPECT_EQ(shownRows(dialog->objectsTable()), kept);
}

} // namespace
