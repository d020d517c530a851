/*
 * Drives the variable list panel the way a user would, by selecting rows, calling its slots and
 * typing into its filter and cells, and checks both the store and what the panel says. Dialogs are
 * not shown to anyone: the panel gets a scripted answers object, which hands out queued replies
 * and records each question as kind, title and text joined by bars. A test therefore queues its
 * replies before it calls the slot, and clears the record when it wants to compare only later
 * messages. Entries are usually added before the panel is built; after later changes made directly
 * in the store, refresh comes before selecting.
 */
#include "variable_dialogs/variable_edit_dialog.h"
#include "variable_dialogs/variable_filter_bar.h"
#include "variable_dialogs/variable_list_widget.h"
#include "variable_dialogs/variable_table_model.h"

#include "dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Adds a clean settings state, a ready panel and row selection to the shared dialog fixture. Tests
// hold entry pointers from the store and pass them to select.
class ListWidgetTest : public VariableDialogsTest {
protected:
    void SetUp() override
    {
        VariableDialogsTest::SetUp();
        // The panel reads its column widths from these persistent settings, so widths left by an
        // earlier test or run would otherwise leak into the next one.
        QSettings(QStringLiteral("Orvanta"), QStringLiteral("VariableListWidget")).clear();
    }
    // The scripted answers are installed before a slot can ask anything. Running the event loop
    // once lets work that the constructor has queued finish, such as the reset of the column
    // widths, so tests start from the settled panel.
    std::unique_ptr<VariableListWidget> makePanel()
    {
        auto panel = std::make_unique<VariableListWidget>();
        panel->setUserDialogs(answers);
        QCoreApplication::processEvents();
        return panel;
    }
    // Selects the rows of these names (name and scope, as the table shows).
    void select(VariableListWidget& panel, const QList<const VariableEntry*>& entries)
    {
        // Rows are matched by entry pointer, so a global and a local G5 stay apart. A row hidden
        // by a filter, or an entry the model has not loaded yet, matches nothing and leaves the
        // selection empty without an error.
        panel.tableView()->clearSelection();
        for (const VariableEntry* wanted : entries)
            for (int row = 0; row < panel.model()->rowCount(); ++row)
                if (panel.model()->getVariable(row) == wanted)
                    panel.tableView()->selectionModel()->select(
                        panel.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Deleting rows removes exactly the entries shown, not others of the same
// name or index in another scope.
TEST_F(ListWidgetTest, DeleteRemovesExactlyTheSelectedEntries)
{
    add("G", 5);
    add("G", 5, false, "7");
    add("W", 1);
    add("B", 2);
    // Taken by position because two entries carry the name G5; the global one was added first. W1
    // is unique and can be looked up by name.
    const VariableEntry* globalG5 = store()->getTable("G")->getVariable(0);
    const VariableEntry* w1 = store()->findVariable("W1");
    auto panel = makePanel();
    select(*panel, {globalG5, w1});
    answers->questionAnswers.push_back(QMessageBox::Yes);
    panel->onDeleteVariable();
    EXPECT_EQ(answers->asked, QStringList({"ask|确认删除|确定要删除选中的 2 个变量：G5, W1 吗？"}));
    // The local G5 of node 7 shares name and index with the deleted entry and must survive. Four
    // entries less the two selected leave two rows.
    EXPECT_EQ(scopes("G", 5), QStringList({"7"}));
    EXPECT_TRUE(store()->getTable("W")->getAllVariables().isEmpty());
    EXPECT_EQ(panel->model()->rowCount(), 2);
}

TEST_F(ListWidgetTest, DeleteAsksFirstAndDoesNothingWithoutSelectionOrYes)
{
    const VariableEntry* k = add("K", 3);
    auto panel = makePanel();
    panel->onDeleteVariable();
    // Unlike editing and copying, deleting with an empty selection returns silently, without even
    // a hint.
    EXPECT_TRUE(answers->asked.isEmpty());
    select(*panel, {k});
    panel->onDeleteVariable();   // closed: No
    EXPECT_EQ(answers->asked, QStringList({"ask|确认删除|确定要删除变量 'K3' 吗？"}));
    EXPECT_EQ(store()->getTable("K")->getAllVariables().size(), 1);
    answers->questionAnswers.push_back(QMessageBox::Yes);
    // Selects the entry afresh from the store, so this step does not depend on the selection
    // surviving the declined question.
    select(*panel, {store()->getTable("K")->getAllVariables().first()});
    panel->onDeleteVariable();
    EXPECT_TRUE(store()->getTable("K")->getAllVariables().isEmpty());
}

// A new variable gets a generated name and index; a refused add is told.
TEST_F(ListWidgetTest, NewVariableIsNamedByTheSystemAndAFailureIsReported)
{
    auto panel = makePanel();
    auto fill = [](const QString& type) {
        // The returned function plays the user inside the dialog and runs only later, when the
        // panel opens it; type is therefore captured by value. The cast holds only for the edit
        // dialog, so queue this answer just before onNewVariable.
        return [type](QDialog& d) {
            auto& dialog = static_cast<VariableEditDialog&>(d);
            dialog.setDefaultType(type);
            dialog.aliasEdit()->setText("Timer");
            dialog.accept();
            return dialog.result();
        };
    };
    answers->dialogAnswers.push_back(fill("T"));
    panel->onNewVariable();
    const VariableEntry* added = store()->findVariable("T0");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->alias, "Timer");
    // The panel selects the entry it has just created.
    EXPECT_EQ(panel->getSelectedVariables().value(0), added);
    EXPECT_EQ(answers->askedOf("warning"), QStringList());

    // T0 exists already, so indexes 1 to 99 fill the block of 100 and the next add has to fail.
    for (int index = 1; index <= 99; ++index)
        store()->addVariable("T", QString(), QString(), true, QString(), index);
    answers->dialogAnswers.push_back(fill("T"));
    panel->onNewVariable();
    EXPECT_EQ(answers->askedOf("warning"), QStringList({"warning|新建失败|创建变量失败：T类型变量的序号已用完（0 到 99）"}));
    EXPECT_EQ(store()->getTable("T")->getAllVariables().size(), 100);

    panel->onNewVariable();   // cancelled
    EXPECT_EQ(store()->getTable("T")->getAllVariables().size(), 100);
}

TEST_F(ListWidgetTest, CopyNamesTheCopyAndReportsAFailureAsOne)
{
    const VariableEntry* foo = add("G", 1);
    // Only the name changes and the index stays 1, which shows that the copy is named after the
    // source's name and not after its type and index.
    store()->getTable("G")->getVariable(0)->name = "Foo";
    // Occupies the first candidate from another type's table, so the copy has to become Foo_copy1.
    store()->addVariable("W", "Foo_copy", "", true, "", 0);
    auto panel = makePanel();
    panel->onCopyVariable();
    EXPECT_EQ(answers->asked, QStringList({"warning|提示|请先选择要复制的变量"}));
    answers->asked.clear();
    select(*panel, {foo});
    panel->onCopyVariable();
    EXPECT_EQ(answers->asked, QStringList({"information|提示|已复制变量为: Foo_copy1"}));
    ASSERT_NE(store()->findVariable("Foo_copy1"), nullptr);
    EXPECT_EQ(store()->findVariable("Foo_copy1")->typeCode, "G");

    // The entries get explicit names here because T7 is looked up by name below.
    for (int index = 0; index <= 99; ++index)
        store()->addVariable("T", "T" + QString::number(index), QString(), true, QString(), index);
    // The store was filled behind the panel's back; without this the row of T7 may be absent and
    // select would find nothing.
    panel->refresh();
    answers->asked.clear();
    select(*panel, {store()->findVariable("T7")});
    panel->onCopyVariable();
    EXPECT_EQ(answers->asked, QStringList({"warning|复制失败|复制变量失败：T类型变量的序号已用完（0 到 99）"}));
    EXPECT_EQ(store()->findVariable("T7_copy"), nullptr);
}

TEST_F(ListWidgetTest, DetailPanelUsageBoxAndStatusLineDescribeTheSelection)
{
    VariableEntry* g = add("G", 4, false, "12");
    // Shown in the detail panel as four hexadecimal digits: 26 is 1A, hence 0X001A.
    g->address = 26;
    g->usedByNodes = QStringList({"12", "13"});
    g->referenceCount = 2;
    VariableEntry* w = add("W", 1);
    auto panel = makePanel();
    // With nothing selected every detail field falls back to a dash.
    for (int field = 0; field < VariableListWidget::DetailCount; ++field)
        EXPECT_EQ(panel->detailLabel(VariableListWidget::DetailField(field))->text(), "-");
    EXPECT_EQ(panel->totalLabel()->text(), "总计: 2变量 | 全局: 1 局部: 1");
    // A G takes 2 bytes and a W takes 4, which gives 6. One entry has references and the other has
    // none.
    EXPECT_EQ(panel->memoryLabel()->text(), "内存: 6B | 已用: 1 未用: 1");

    select(*panel, {g});
    // Listed in the order of DetailField and with one text for each field; a new field needs its
    // text here, or shown.at runs past the end.
    const QStringList shown = {"G4", "-", "G (无符号16位)", "0X001A", "0", "12", "12, 13", "2", "-"};
    for (int field = 0; field < VariableListWidget::DetailCount; ++field)
        EXPECT_EQ(panel->detailLabel(VariableListWidget::DetailField(field))->text(), shown.at(field)) << field;
    panel->onShowUsageInfo();
    select(*panel, {g, w});
    EXPECT_EQ(panel->selectedLabel()->text(), "选中: 2项");
    select(*panel, {w});
    panel->onShowUsageInfo();
    EXPECT_EQ(answers->asked,
              QStringList({"information|使用情况|变量: G4\n别名: -\n类型: G\n引用次数: 2\n使用节点: 12, 13\n",
                           "information|使用情况|变量: W1\n别名: -\n类型: W\n引用次数: 0\n使用节点: 无\n"}));

    // The filter narrows the rows only; the totals keep counting the whole store.
    panel->filterBar()->searchEdit()->setText("W");
    EXPECT_EQ(panel->model()->rowCount(), 1);
    EXPECT_EQ(panel->totalLabel()->text(), "总计: 2变量 | 全局: 1 局部: 1");

    panel->collapseButton()->click();
    // The panel is never shown, so isVisible would be false in both states. isHidden reports the
    // explicit hiding that the button does.
    EXPECT_TRUE(panel->detailFields()->isHidden());
    EXPECT_EQ(panel->collapseButton()->text(), "展开");
    panel->collapseButton()->click();
    EXPECT_FALSE(panel->detailFields()->isHidden());
}

TEST_F(ListWidgetTest, FilterBarFiltersAndClearsBackToAll)
{
    add("G", 1);
    add("W", 2, false, "3");
    auto panel = makePanel();
    VariableFilterBar* bar = panel->filterBar();
    bar->typeCombo()->setCurrentText("G");
    EXPECT_EQ(panel->model()->rowCount(), 1);
    // Filters combine: G1 is global and W2 fails the type filter, so no row is left.
    bar->scopeCombo()->setCurrentText("局部");
    EXPECT_EQ(panel->model()->rowCount(), 0);
    // The count is already 0, so this step and the search text serve to give clearFilters
    // something to undo in every control.
    bar->showCheck(0)->setChecked(false);
    EXPECT_EQ(panel->model()->rowCount(), 0);
    bar->searchEdit()->setText("x");
    bar->clearFilters();
    EXPECT_EQ(bar->searchText(), "");
    EXPECT_EQ(bar->typeText(), "全部");
    EXPECT_EQ(bar->scopeText(), "全部");
    EXPECT_TRUE(bar->showCheck(0)->isChecked());
    EXPECT_EQ(panel->model()->rowCount(), 2);
}

TEST_F(ListWidgetTest, ContextMenuOffersTheCommandsOfItsForm)
{
    auto panel = makePanel();
    auto texts = [&panel](bool multiple) {
        // The flag alone picks the form, since nothing is selected here. The caller deletes the
        // menu, which the unique_ptr does after the texts are read.
        std::unique_ptr<QMenu> menu(panel->createContextMenu(QPoint(), multiple));
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(texts(true), QStringList({"批量删除", "批量设置别名", "-", "导出选中变量"}));
    EXPECT_EQ(texts(false),
              QStringList({"编辑变量", "删除变量", "复制变量", "-", "查看使用情况", "-", "重置为默认值"}));
}

TEST_F(ListWidgetTest, BatchAliasOnlySaysItIsNotThereYet)
{
    const VariableEntry* g = add("G", 1);
    const VariableEntry* w = add("W", 2);
    auto panel = makePanel();
    panel->onBatchSetAlias();
    select(*panel, {g, w});
    panel->onBatchSetAlias();
    EXPECT_EQ(answers->asked, QStringList({"warning|提示|请先选择变量", "information|提示|批量设置别名功能待实现"}));
    EXPECT_TRUE(answers->dialogAnswers.empty());
    EXPECT_EQ(g->alias, "");
    EXPECT_EQ(w->alias, "");
}

TEST_F(ListWidgetTest, ColumnWidthsAreReadFromSettingsThenReset)
{
    QSettings(QStringLiteral("Orvanta"), QStringLiteral("VariableListWidget"))
        .setValue(QStringLiteral("columnWidths"), QStringLiteral("80,abc,90,"));
    // Built directly and not through makePanel, which would run the event loop and so replace the
    // widths read from the settings before they can be checked.
    VariableListWidget panel;
    EXPECT_EQ(panel.tableView()->columnWidth(0), 80);
    // An unreadable width is 0: as narrow as the header lets a column be.
    EXPECT_EQ(panel.tableView()->columnWidth(1), panel.tableView()->horizontalHeader()->minimumSectionSize());
    EXPECT_EQ(panel.tableView()->columnWidth(2), 90);
    // The saved text has nothing after its third comma, so this column keeps its default of 120.
    EXPECT_EQ(panel.tableView()->columnWidth(3), 120);
    QCoreApplication::processEvents();
    // Once the event loop has run, the default widths 30 and 40 have replaced the saved 80 and the
    // unreadable one.
    EXPECT_EQ(panel.tableView()->columnWidth(0), 30);
    EXPECT_EQ(panel.tableView()->columnWidth(1), 40);

    panel.saveSettings();
    const QString saved = QSettings(QStringLiteral("Orvanta"), QStringLiteral("VariableListWidget"))
                              .value(QStringLiteral("columnWidths"))
                              .toString();
    EXPECT_TRUE(saved.startsWith("30,40,150,120,100,70,70,60,50,")) << saved.toStdString();
    EXPECT_EQ(saved.count(','), 10);
}

TEST_F(ListWidgetTest, ToolBarCommandsAndMessages)
{
    // The statistics count an entry as used by its reference count. G and F add 2 and 4 bytes,
    // which makes the 6 in the message.
    add("G", 1)->referenceCount = 1;
    add("F", 2, false, "4");
    auto panel = makePanel();
    QStringList texts;
    for (QAction* a : panel->toolBar()->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, QStringList({"新建", "编辑", "删除", "复制", "同步", "导出", "导入", "统计"}));
    panel->onEditVariable();
    panel->onShowStatistics();
    answers->saveAnswers.push_back("/tmp/out.json");
    panel->onExportVariables();
    // A cancelled file choice leaves only the open record, with no message after it.
    panel->onImportVariables();   // cancelled
    EXPECT_EQ(answers->asked,
              QStringList({"warning|提示|请先选择要编辑的变量",
                           "information|统计信息|变量统计信息:\n\n总数: 2\n全局变量: 1\n局部变量: 1\n已使用: 1\n"
                           "未使用: 1\n总内存: 6 字节\n",
                           "save|导出变量|", "information|提示|导出功能待实现", "open|导入变量||JSON文件 (*.json);;所有文件 (*)"}));
    panel->onSyncVariables();
    // Syncing reports in the message label and not through a dialog.
    EXPECT_EQ(panel->messageLabel()->text(), "同步完成");
}

}  // namespace

namespace {

// A value typed into the panel's table through its editor reaches the store
// only when the register holds it; a refusal is said and the cell keeps
// showing the stored value.
TEST_F(ListWidgetTest, ATypedValueIsCheckedByItsRegister)
{
    add("G", 5)->value = 7;
    auto panel = makePanel();
    panel->refresh();
    const int row = panel->model()->findVariableRow("G5");
    // A row of -1 would give an invalid index, and everything below works on that cell.
    ASSERT_GE(row, 0);
    const QModelIndex cell = panel->model()->index(row, VariableTableModel::ValueColumn);
    // The cases run in this order on one entry. Both refusals expect the initial 7 to be still
    // there, so the accepted 12 has to come last.
    const struct {
        const char* typed;
        int stored;
        QStringList asked;
    } cases[] = {{"70000", 7, {"warning|提示|寄存器G5只能写入 0 到 65535 的整数，“70000”未写入。"}},
                 {"abc", 7, {"warning|提示|寄存器G5只能写入 0 到 65535 的整数，“abc”未写入。"}},
                 {"12", 12, {}}};
    for (const auto& c : cases) {
        answers->asked.clear();
        QAbstractItemDelegate* delegate = panel->tableView()->itemDelegateForIndex(cell);
        // The editor is made and committed through the view's own delegate, the path a typed value
        // takes, without opening it in the view. The unique_ptr deletes it before the panel goes.
        std::unique_ptr<QWidget> editor(delegate->createEditor(panel->tableView()->viewport(), {}, cell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr);
        line->setText(QString::fromUtf8(c.typed));
        delegate->setModelData(line, panel->model(), cell);
        QCoreApplication::processEvents();
        EXPECT_EQ(store()->findVariable("G5")->value.toInt(), c.stored) << c.typed;
        EXPECT_EQ(answers->asked, c.asked) << c.typed;
        // The cell has to show the stored number: after 70000 is refused it still reads 7.
        EXPECT_EQ(cell.data().toString(), QString::number(c.stored)) << c.typed;
    }
}

}  // namespace
