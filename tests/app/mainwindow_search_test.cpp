/*
 * Follows the global instruction search from the keyword to the marked line in a node's editor.
 * The fixture builds a window and empties the programs of its starting nodes, so that matches come
 * only from nodes a test adds. A search fills the result table, and a double click on a row opens
 * that node's edit dialog at the line found. The window and the edit dialogs share one scripted
 * dialog object, which records the messages the tests compare.
 */
#include "app/global_instruction_search.h"
#include "app/mainwindow.h"
#include "app_fixture.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/scripted_user_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

namespace {

class MainWindowSearchTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        {
            testsupport::LogCapture quiet;
            window = std::make_unique<MainWindow>();
        }
        window->setUserDialogs(dialogs);
        NodeEditDialog::setDefaultUserDialogs(dialogs);
        panel = window->getGlobalSearchPanel();
        ASSERT_NE(panel, nullptr);
        // The window's starting nodes get programs of their own below.
        for (const auto& node : window->getScene()->getNodes())
            node->content().setProgramCodeVerbatim(QString());
    }
    void TearDown() override
    {
        // The window goes first, while the hooks are still set. Those hooks are static and would
        // outlast it, so they are emptied before the next test builds its own window.
        window.reset();
        NodeEditDialog::setDefaultUserDialogs({});
        Node::setContentFactory({});
        QDMNodeContentWidget::setEditDialogOpener({});
        NodeEditDialog::setCompileLocator({});
        NodeEditDialog::setPane(NodeEditDialog::AssistantPane, {});
        AppStateTest::TearDown();
    }

    std::shared_ptr<Node> addNode(const QString& title, const QString& program, const QString& type = S("FLOWCHART"))
    {
        auto node = std::make_shared<Node>(window->getScene(), title);
        node->nodeType = type;
        node->initUi({0}, {0});
        node->setupNodeContent(title, QString(), QString(), QString());
        // The program goes in last, so nothing written by the content setup can replace it.
        node->content().setProgramCodeVerbatim(program);
        return node;
    }

    // A missing cell gives a null item, so tests assert the row count before reading.
    QString cell(int row, int column) const { return panel->resultTable()->item(row, column)->text(); }

    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    GlobalInstructionSearchPanel* panel = nullptr;
};

TEST_F(MainWindowSearchTest, ListsEveryMatchingLineWithNodeSectionAndLine)
{
    const auto node = addNode(S("取料<b>"), S("L1([时序逻辑])-->\nL1_1[逻辑_M10]-->\nE1([时序逻辑])\n"
                                             "C2((组合逻辑))-->\nC2_1[逻辑_m10]-->\nF2((组合逻辑))"));
    const auto diagram = addNode(S("图"), S("S1[状态_M10]"), S("STATE_DIAGRAM"));
    const int scanned = int(window->getScene()->getNodes().size());
    // The blanks around the keyword must be dropped and its case ignored, or the rows would not
    // match.
    panel->keywordEdit()->setText(S("  M10 "));
    panel->findChild<QPushButton*>(S("globalSearchButton"))->click();

    QTableWidget* table = panel->resultTable();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), S("取料<b> (ID %1)").arg(node->id));
    EXPECT_EQ(cell(0, 1), S("时序逻辑"));
    EXPECT_EQ(cell(0, 2), S("2 行"));
    EXPECT_EQ(cell(0, 3), S("L1_1[逻辑_M10]-->"));
    EXPECT_EQ(cell(1, 1), S("组合逻辑"));
    EXPECT_EQ(cell(2, 1), S("状态图"));
    const QTableWidgetItem* first = table->item(0, 0);
    EXPECT_EQ(first->data(Qt::UserRole).toUInt(), node->id);
    EXPECT_EQ(first->data(Qt::UserRole + 1).toInt(), 0);
    // The stored line counts from zero while the column shown counts from one, so "2 行" goes with
    // 1 here.
    EXPECT_EQ(first->data(Qt::UserRole + 2).toInt(), 1);
    EXPECT_FALSE(first->flags() & Qt::ItemIsEditable);
    // The starting nodes count as scanned although their programs are empty, so the number is
    // taken from the scene.
    EXPECT_EQ(panel->statusLabel()->text(), S("已扫描 %1 个节点，共找到 3 条匹配").arg(scanned));
    EXPECT_TRUE(dialogs->asked.isEmpty());
    (void)diagram;

    panel->findChild<QPushButton*>(S("globalSearchClearButton"))->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(panel->keywordEdit()->text().isEmpty());
    EXPECT_EQ(panel->statusLabel()->text(), S("等待搜索..."));
}

TEST_F(MainWindowSearchTest, BlankKeywordAndNoMatchAreToldToTheUser)
{
    panel->keywordEdit()->setText(S("   "));
    panel->onTriggerGlobalInstructionSearch();
    addNode(S("n"), S("L1_1[等待]-->"));
    panel->keywordEdit()->setText(S("不存在"));
    panel->onTriggerGlobalInstructionSearch();
    EXPECT_EQ(dialogs->askedOf(S("information")),
              (QStringList{S("information|提示|请输入要搜索的关键字"), S("information|提示|没有找到匹配的指令行")}));
    EXPECT_TRUE(panel->statusLabel()->text().endsWith(S("共找到 0 条匹配")));
}

TEST_F(MainWindowSearchTest, DoubleClickOpensTheNodeOnItsLine)
{
    const auto node = addNode(S("取料"), S("L1([时序逻辑])-->\nL1_1[等待]-->\nL1_2[逻辑_M10]-->\nE1([时序逻辑])"));
    panel->runGlobalInstructionSearch(S("m10"));
    ASSERT_EQ(panel->resultTable()->rowCount(), 1);
    panel->onGlobalSearchResultDoubleClicked(0, 3);
    // Lets work queued by the double click run before the dialog is checked.
    QApplication::processEvents();

    NodeEditDialog* dialog = NodeEditDialog::existingFor(QDMNodeContentWidget::existingOf(*node));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QTextEdit* editor = dialog->programEdit();
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);
    // Counts only selections that carry the search's marker property, so other highlights in the
    // editor do not disturb the result.
    const auto marked = [editor]() {
        int count = 0;
        for (const auto& selection : editor->extraSelections())
            count += selection.format.property(GlobalInstructionSearchPanel::kHighlightMarker).toBool() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(marked(), 1);
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->findBlockByNumber(2).position() + 3);
    editor->setTextCursor(cursor);   // within the line: the mark stays
    EXPECT_EQ(marked(), 1);
    // Position 0 lies in the first line, outside the marked one, so moving there must clear the
    // mark.
    cursor.setPosition(0);
    editor->setTextCursor(cursor);
    EXPECT_EQ(marked(), 0);

    // A line beyond the end marks the last one.
    GlobalInstructionSearchPanel::highlightAndScrollLineInTextEdit(editor, 99);
    // The program has four lines, blocks 0 to 3, so the request for 99 comes down to 3.
    EXPECT_EQ(editor->textCursor().blockNumber(), 3);
    EXPECT_EQ(marked(), 1);
}

TEST_F(MainWindowSearchTest, ResultOfADeletedNodeIsReported)
{
    auto node = addNode(S("取料"), S("L1_1[逻辑_M10]-->"));
    panel->runGlobalInstructionSearch(S("m10"));
    ASSERT_EQ(panel->resultTable()->rowCount(), 1);
    window->getScene()->removeNode(node);
    // Drops the test's own reference too, so the row has to cope with a node that is gone from the
    // scene.
    node.reset();
    panel->onGlobalSearchResultDoubleClicked(0, 0);
    panel->onGlobalSearchResultDoubleClicked(5, 0);   // outside the table: nothing
    // A single warning shows that row 5 of a one-row table was ignored.
    EXPECT_EQ(dialogs->askedOf(S("warning")), QStringList{S("warning|提示|节点不存在（可能已被删除）")});
}

}  // namespace
