#include "variable_dialogs/typed_variable_dialog.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"

#include "dialogs_fixture.h"
#include "support/case_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class ManagerTest : public VariableDialogsTest {
protected:
    std::unique_ptr<TypedVariableDialog> open(TypedVariableDialog::Mode mode, const QString& node = QString())
    {
        auto dialog = std::make_unique<TypedVariableDialog>(mode, window.get());
        dialog->setUserDialogs(answers);
        dialog->setCurrentNode(node);
        return dialog;
    }
    static int rowOf(const TypedVariableDialog& d, const QString& code, int index, bool global)
    {
        for (int row = 0; row < d.table()->rowCount(); ++row) {
            const VariableRef ref = d.rowRef(d.table(), row);
            if (ref.typeCode == code && ref.index == index && ref.isGlobal == global)
                return row;
        }
        return -1;
    }
    static QString cell(const QTableWidget* t, int row, int column)
    {
        const QTableWidgetItem* item = t->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST_F(ManagerTest, ModesDifferInPagesAndFilters)
{
    auto global = open(TypedVariableDialog::GlobalMode);
    auto node = open(TypedVariableDialog::NodeMode, "7");
    EXPECT_EQ(global->typeFilter()->count(), 14);
    EXPECT_EQ(global->scopeFilter(), nullptr);
    ASSERT_NE(global->pages(), nullptr);
    EXPECT_EQ(node->typeFilter()->count(), 9);
    ASSERT_NE(node->scopeFilter(), nullptr);
    EXPECT_EQ(node->pages(), nullptr);
    EXPECT_EQ(node->windowTitle(), "节点变量管理 - 7");
    EXPECT_EQ(global->windowTitle(), "全局变量管理");
    node->showOverviewView();
    node->onShowOverview();
    EXPECT_EQ(node->statusLabel(0)->text(), "当前视图: 📊 变量总表（所有已定义的变量）");

    global->showOverviewView();
    EXPECT_EQ(global->pages()->currentIndex(), 1);
    EXPECT_FALSE(global->button("➕ 添加")->isEnabled());
    global->showTypeListView();
    EXPECT_EQ(global->pages()->currentIndex(), 0);
    EXPECT_TRUE(global->button("➕ 添加")->isEnabled());
    EXPECT_FALSE(global->button("✏️ 编辑")->isEnabled());
}

// Escape ends the manager run as a window of its own, rejected; as a page of
// the main window it stays, since hiding it would leave the window's central
// area empty with no command that shows it again.
TEST_F(ManagerTest, EscapeClosesAWindowButNotAPage)
{
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::keyClick(dialog->table(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    TypedVariableDialog* page = open(TypedVariableDialog::GlobalMode).release();
    page->useAsPage();
    window->setCentralWidget(page);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::keyClick(page->table(), Qt::Key_Escape);
    EXPECT_TRUE(page->isVisible());
}

// Node mode on node 7, global list: a global G5 beside node 7's local G5.
TEST_F(ManagerTest, DeletingTheGlobalRowKeepsTheLocalVariableOfTheSameIndex)
{
    add("G", 5);
    add("G", 5, false, "7");
    auto dialog = open(TypedVariableDialog::NodeMode, "7");
    dialog->scopeFilter()->setCurrentIndex(1);
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    dialog->table()->setCurrentCell(0, 1);
    answers->questionAnswers.push_back(QMessageBox::Yes);
    dialog->onDeleteVariable();
    EXPECT_EQ(scopes("G", 5), QStringList({"7"}));
}

TEST_F(ManagerTest, EditingAGlobalVariableInNodeModeKeepsItGlobal)
{
    add("G", 5, false, "7");
    add("G", 5);
    addNode("n", QString());
    auto dialog = open(TypedVariableDialog::NodeMode, "7");
    dialog->scopeFilter()->setCurrentIndex(1);
    dialog->table()->setCurrentCell(rowOf(*dialog, "G", 5, true), 1);
    answers->dialogAnswers.push_back([](QDialog& d) {
        auto& editor = static_cast<TypedVariableEditDialog&>(d);
        EXPECT_EQ(editor.scopeCombo()->currentIndex(), 0);
        editor.aliasEdit()->setText("edited");
        editor.onAccept();
        return editor.result();
    });
    dialog->onEditVariable();
    const VariableEntry* global = findEntry(*store(), {"G", 5, true, QString()});
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->alias, "edited");
    EXPECT_EQ(findEntry(*store(), {"G", 5, false, "7"})->alias, "");
}

TEST_F(ManagerTest, AliasAndInlineEditsReachOnlyTheRowsEntry)
{
    add("G", 5);
    add("G", 5, false, "7");
    auto dialog = open(TypedVariableDialog::GlobalMode, "7");   // node 7's locals
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    dialog->table()->setCurrentCell(0, 1);
    answers->textAnswers.push_back("local alias");
    dialog->onSetAlias();
    EXPECT_EQ(findEntry(*store(), {"G", 5, false, "7"})->alias, "local alias");
    EXPECT_EQ(findEntry(*store(), {"G", 5, true, QString()})->alias, "");

    dialog->table()->item(0, 6)->setText("note");   // 描述, an inline edit
    EXPECT_EQ(findEntry(*store(), {"G", 5, false, "7"})->description, "note");
    dialog->table()->item(0, 5)->setText("123");
    EXPECT_EQ(findEntry(*store(), {"G", 5, false, "7"})->value.toInt(), 123);
    EXPECT_FALSE(findEntry(*store(), {"G", 5, true, QString()})->value.isValid() &&
                 findEntry(*store(), {"G", 5, true, QString()})->value.toInt() == 123);
}

TEST_F(ManagerTest, CheckedRowsDeleteRemovesExactlyTheCheckedEntries)
{
    add("G", 5);
    add("G", 6);
    add("G", 5, false, "7");
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->onSelectVariable();
    ASSERT_EQ(dialog->table()->horizontalHeaderItem(0)->text(), "☑");
    ASSERT_EQ(dialog->table()->rowCount(), 2);
    dialog->table()->item(rowOf(*dialog, "G", 5, true), 0)->setCheckState(Qt::Checked);
    answers->questionAnswers.push_back(QMessageBox::Yes);
    dialog->onDeleteVariable();
    EXPECT_EQ(answers->askedOf("ask"), QStringList({"ask|确认删除|确定要删除1个变量吗？"}));
    EXPECT_EQ(scopes("G", 5), QStringList({"7"}));
    EXPECT_EQ(scopes("G", 6), QStringList({"g"}));
}

// While the check column stands first, edit, alias and value read the
// check cell of the chosen row, which names no variable: they ask nothing
// and change nothing. Without it they act on the row's entry.
TEST_F(ManagerTest, RowCommandsReadTheFirstColumnAndDoNothingWhileChoosing)
{
    add("G", 5);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    dialog->onSelectVariable();
    dialog->table()->setCurrentCell(0, 2);
    dialog->onEditVariable();
    dialog->onSetAlias();
    dialog->onSetValue();
    EXPECT_TRUE(answers->asked.isEmpty()) << answers->asked.join('\n').toStdString();

    dialog->onSelectVariable();
    dialog->table()->setCurrentCell(0, 1);
    answers->textAnswers.push_back("named");
    dialog->onSetAlias();
    EXPECT_EQ(findEntry(*store(), {"G", 5, true, QString()})->alias, "named");
}

TEST_F(ManagerTest, RangeAddCreatesTheFreeIndexesThroughTheDialog)
{
    add("G", 4);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    answers->dialogAnswers.push_back([](QDialog& d) {
        d.findChild<QCheckBox*>("m_addMultipleCheck")->setChecked(true);
        d.findChild<QSpinBox*>("m_startIndexSpinBox")->setValue(3);
        d.findChild<QSpinBox*>("m_endIndexSpinBox")->setValue(5);
        static_cast<TypedVariableEditDialog&>(d).onAccept();
        return d.result();
    });
    dialog->onAddVariable();
    EXPECT_EQ(answers->askedOf("information"), QStringList({"information|成功|成功添加 2 个变量"}));
    EXPECT_EQ(dialog->table()->rowCount(), 3);
    EXPECT_EQ(answers->askedOf("dialog"), QStringList({"dialog|配置变量"}));
}

TEST_F(ManagerTest, TheUsageScanMarksRowsAndReportsTheChangedProject)
{
    const std::shared_ptr<Node> node = addNode("n", "1:G12=1\nL1_T2([时序逻辑])-->");
    add("G", 12);
    add("T", 2);
    auto dialog = std::make_unique<TypedVariableDialog>(TypedVariableDialog::GlobalMode, window.get());
    QSignalSpy changed(dialog.get(), &TypedVariableDialog::variableUsageChanged);
    dialog->onRefreshCurrentTable();
    const int g12 = rowOf(*dialog, "G", 12, true);
    const int t2 = rowOf(*dialog, "T", 2, true);
    EXPECT_EQ(cell(dialog->table(), g12, 2), "✓");
    EXPECT_EQ(cell(dialog->table(), t2, 2), "");
    EXPECT_TRUE(dialog->statusLabel(3)->text().contains("使用: 1 / 未用: 1")) << dialog->statusLabel(3)->text().toStdString();
    EXPECT_EQ(findEntry(*store(), {"G", 12, true, QString()})->usedByNodes, QStringList({QString::number(node->id)}));
    // The first fill (at construction) marked G12; nothing changed since.
    EXPECT_EQ(changed.count(), 0);
    node->content().setProgramCode("nothing");
    dialog->onRefreshCurrentTable();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ManagerTest, TheAllVariablesPageShowsEachRegisterOrNA)
{
    add("G", 0);
    add("T", 99);
    // Neither the store nor its reader takes T100 any more: the entry is put
    // into the list itself, as a store of an earlier version held it.
    VariableEntry older = *store()->getTable("T")->getVariableByIndex(99);
    older.index = 100;
    older.name = "T100";
    store()->getTable("T")->variables.append(older);
    add("K", 5, false, "3");
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->showAllGlobalVariablesView();
    QMap<QString, QString> addresses;
    for (int row = 0; row < dialog->allTable()->rowCount(); ++row)
        addresses.insert(cell(dialog->allTable(), row, 3), cell(dialog->allTable(), row, 7));
    EXPECT_EQ(addresses.value("G0"), "0X7530 (4X30000)");
    EXPECT_EQ(addresses.value("T99"), "0XEEAB (4X61099)");
    EXPECT_EQ(addresses.value("T100"), "N/A");
    EXPECT_EQ(addresses.value("K5"), "X:4x11010, Y:4x12010, Z:4x13010, U:4x14010");
}

TEST_F(ManagerTest, AKCellShowsAndTakesTheSlotOfItsIndex)
{
    CoordinateTable::setCoordinate(3, 10, 20, 0, 90);
    add("K", 3);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->typeFilter()->setCurrentIndex(8);   // K
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    EXPECT_EQ(cell(dialog->table(), 0, 5), "X:10.0000 Y:20.0000 Z:0.0000 U:90.0000");
    dialog->table()->item(0, 5)->setText("X:1 Y:2 Z:3 U:4");
    QCoreApplication::processEvents();
    EXPECT_EQ(CoordinateTable::getCoordinate(3).y, 2);
    EXPECT_EQ(cell(dialog->table(), 0, 5), "X:1.0000 Y:2.0000 Z:3.0000 U:4.0000");
    EXPECT_FLOAT_EQ(store()->getTable("Ay")->getVariableByIndex(3)->value.toFloat(), 2);
}

TEST_F(ManagerTest, TheOverviewCountsWhatItShows)
{
    add("G", 1);
    add("G", 2, false, "4");
    store()->addVariable("G", QString(), QString(), true, QString(), 3);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->showOverviewView();
    EXPECT_EQ(dialog->types()->count(), 2 + store()->getAllTypeCodes().size());
    EXPECT_EQ(dialog->statusLabel(1)->text(), "总计: 2 个变量");
    dialog->overviewScopeFilter()->setCurrentIndex(2);
    EXPECT_EQ(dialog->statusLabel(1)->text(), "总计: 1 个变量");
    const QList<QTreeWidgetItem*> groups = dialog->tree()->findItems("📁 [G] 无符号16位", Qt::MatchExactly, 0);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first()->text(2), "3 个");
    EXPECT_EQ(groups.first()->childCount(), 1);
}

// The type filter picks the current type; the add button follows it: the
// device types Pa, Ai and Ao are made by their devices, not here.
TEST_F(ManagerTest, TypeFilterPicksTheTypeAndTheAddButtonFollowsIt)
{
    add("G", 1);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    const struct {
        int index;
        const char* type;
        bool addEnabled;
    } cases[] = {{2, "G", true}, {9, "Pa", false}, {10, "Ai", false}, {11, "Ao", false}, {12, "Pe", true},
                 {13, "Se", true}, {1, "B", true}};
    for (const auto& c : cases) {
        dialog->typeFilter()->setCurrentIndex(c.index);
        EXPECT_EQ(dialog->currentType(), c.type) << c.index;
        EXPECT_EQ(dialog->button("➕ 添加")->isEnabled(), c.addEnabled) << c.type;
    }
    dialog->typeFilter()->setCurrentIndex(0);   // 全部 keeps the type and enables adding
    EXPECT_EQ(dialog->currentType(), "B");
    EXPECT_TRUE(dialog->button("➕ 添加")->isEnabled());
}

// In global mode the search shows the current type's variables whose name or
// alias holds the text, global and local alike; an empty text refills with
// the type's global variables.
TEST_F(ManagerTest, GlobalSearchMatchesNameOrAliasInBothScopes)
{
    add("G", 1)->alias = "Motor_Speed";
    add("G", 2, false, "7")->alias = "conveyor";
    add("G", 3);
    add("W", 4)->alias = "motor";
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->setCurrentType("G");
    dialog->onSearchTextChanged("MOTOR");
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    EXPECT_EQ(dialog->rowRef(dialog->table(), 0).index, 1);
    dialog->onSearchTextChanged("g2");
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    EXPECT_FALSE(dialog->rowRef(dialog->table(), 0).isGlobal);
    dialog->onSearchTextChanged(QString());
    EXPECT_EQ(dialog->table()->rowCount(), 2);
}

// A click on the check column's header ticks every row, a second one
// unticks them; without the check column it does nothing.
TEST_F(ManagerTest, CheckHeaderClickTogglesEveryRow)
{
    add("G", 5);
    add("G", 6);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->onTableHeaderSectionClicked(0);   // no check column yet
    dialog->onSelectVariable();
    ASSERT_EQ(dialog->table()->horizontalHeaderItem(0)->text(), "☑");
    const auto checked = [&]() {
        int n = 0;
        for (int row = 0; row < dialog->table()->rowCount(); ++row)
            n += dialog->table()->item(row, 0)->checkState() == Qt::Checked;
        return n;
    };
    EXPECT_EQ(checked(), 0);
    dialog->onTableHeaderSectionClicked(0);
    EXPECT_EQ(checked(), 2);
    dialog->onTableHeaderSectionClicked(0);
    EXPECT_EQ(checked(), 0);
    dialog->table()->item(0, 0)->setCheckState(Qt::Checked);
    dialog->onTableHeaderSectionClicked(0);   // not all ticked: tick all
    EXPECT_EQ(checked(), 2);
    dialog->onTableHeaderSectionClicked(3);   // another column: nothing
    EXPECT_EQ(checked(), 2);
}

// A double click on a variable of the overview edits exactly that entry
// (a local G2 beside a global G2), after the edit dialog's OK.
TEST_F(ManagerTest, OverviewDoubleClickEditsTheEntryItShows)
{
    const QString node = QString::number(addNode("n", QString())->id);
    add("G", 2);
    add("G", 2, false, node);
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->showOverviewView();
    dialog->overviewScopeFilter()->setCurrentIndex(2);   // the local one only
    const QList<QTreeWidgetItem*> groups = dialog->tree()->findItems("📁 [G] 无符号16位", Qt::MatchExactly, 0);
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first()->childCount(), 1);
    answers->dialogAnswers.push_back([](QDialog& shown) {
        auto& editor = static_cast<TypedVariableEditDialog&>(shown);
        editor.aliasEdit()->setText("局部别名");
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return editor.result();
    });
    emit dialog->tree()->itemDoubleClicked(groups.first()->child(0), 0);
    EXPECT_EQ(findEntry(*store(), {"G", 2, false, node})->alias, "局部别名");
    EXPECT_TRUE(findEntry(*store(), {"G", 2, true, QString()})->alias.isEmpty());
    // A group row opens nothing (the edit rebuilt the tree: look it up again).
    const QList<QTreeWidgetItem*> rebuilt = dialog->tree()->findItems("📁 [G] 无符号16位", Qt::MatchExactly, 0);
    ASSERT_EQ(rebuilt.size(), 1);
    emit dialog->tree()->itemDoubleClicked(rebuilt.first(), 0);
    EXPECT_EQ(answers->askedOf("dialog").size(), 1);
}

// Export and import ask for their file and then say they are not there yet.
TEST_F(ManagerTest, ExportAndImportAskForTheFileFirst)
{
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->onExportCurrentType();   // cancelled: nothing more
    answers->saveAnswers.push_back("/tmp/x.csv");
    dialog->onExportCurrentType();
    answers->openAnswers.push_back("/tmp/x.csv");
    dialog->onImportCurrentType();
    EXPECT_EQ(answers->askedOf("information"),
              QStringList({"information|提示|导出功能待实现", "information|提示|导入功能待实现"}));
    EXPECT_EQ(answers->askedOf("save").size(), 2);
}

}  // namespace

namespace {

struct AddCase {
    const char* what;
    int poolSize;         // bytes of the pool, shared among the 17 tables
    int typeFilter;       // 2 G, 3 W, 7 C, 8 K
    int held;             // global variables 0..held-1 of the type before
    int start, end;       // a range; start < 0 adds the single index `end`
    const char* asked;    // the one message, "kind|title|text"
    int countAfter;       // variables of the type afterwards
};

void PrintTo(const AddCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class ManagerAddTest : public ManagerTest, public ::testing::WithParamInterface<AddCase> {};

}  // namespace

// A range is checked against the pool before anything is added: all of it
// or nothing, and the message says how many fit and why.
TEST_P(ManagerAddTest, AddsAllOrNothingAndSaysWhy)
{
    const AddCase& c = GetParam();
    {
        testsupport::LogCapture quiet;
        store()->deserialize(QJsonObject{{"poolSize", c.poolSize}, {"tables", QJsonObject()}});
    }
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->typeFilter()->setCurrentIndex(c.typeFilter);
    const QString code = dialog->currentType();
    for (int index = 0; index < c.held; ++index)
        add(code, index);
    answers->dialogAnswers.push_back([&c](QDialog& d) {
        auto& editor = static_cast<TypedVariableEditDialog&>(d);
        if (c.start >= 0) {
            d.findChild<QCheckBox*>("m_addMultipleCheck")->setChecked(true);
            d.findChild<QSpinBox*>("m_startIndexSpinBox")->setValue(c.start);
            d.findChild<QSpinBox*>("m_endIndexSpinBox")->setValue(c.end);
        } else {
            editor.indexSpinBox()->setValue(c.end);
        }
        editor.onAccept();
        return editor.result();
    });
    testsupport::LogCapture quiet;
    dialog->onAddVariable();
    QStringList messages = answers->asked;
    messages.removeAll("dialog|配置变量");
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.asked)}) << c.what;
    EXPECT_EQ(store()->getTable(code)->variables.size(), c.countAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pool, ManagerAddTest,
    ::testing::Values(
        AddCase{"G0..G4999 in the default pool", 0x10000, 2, 0, 0, 4999,
                "warning|提示|G0 到 G4999 需要新建 5000 个变量，G 类型在变量池中的地址空间只能再容纳 1927 "
                "个变量（变量池已满），未添加任何变量。",
                0},
        AddCase{"W0..W12999 in the default pool", 0x10000, 3, 0, 0, 12999,
                "warning|提示|W0 到 W12999 需要新建 13000 个变量，W 类型在变量池中的地址空间只能再容纳 963 "
                "个变量（变量池已满），未添加任何变量。",
                0},
        AddCase{"C0..C4435 in the default pool", 0x10000, 7, 0, 0, 4435,
                "warning|提示|C0 到 C4435 需要新建 4436 个变量，C 类型在变量池中的地址空间只能再容纳 1927 "
                "个变量（变量池已满），未添加任何变量。",
                0},
        // 100 bytes a table, the top byte never handed out: 49 G
        // variables, 24 of each K axis.
        AddCase{"exactly what fits", 1700, 2, 10, 0, 48, "information|成功|成功添加 39 个变量", 49},
        AddCase{"one more than fits", 1700, 2, 10, 0, 49,
                "warning|提示|G0 到 G49 需要新建 40 个变量，G 类型在变量池中的地址空间只能再容纳 39 "
                "个变量（变量池已满），未添加任何变量。",
                10},
        AddCase{"K whose axis tables are the narrower", 1700, 8, 0, 0, 30,
                "warning|提示|K0 到 K30 需要新建 31 个变量，Au 类型在变量池中的地址空间只能再容纳 24 "
                "个变量（变量池已满），未添加任何变量。",
                0},
        AddCase{"a single add into a full table", 1700, 2, 49, -1, 60,
                "critical|错误|无法为类型 G 创建变量：G 类型在变量池中的地址空间已满", 49}));

namespace {

struct InlineCase {
    const char* code;
    const char* typed;
    const char* shown;     // the value cell afterwards
    QVariant stored;       // the entry's value afterwards (7 before)
    const char* warned;    // empty when the value was taken
};

void PrintTo(const InlineCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code, c.typed); }

class ManagerInlineTest : public ManagerTest, public ::testing::WithParamInterface<InlineCase> {};

}  // namespace

// A value typed into a cell of either table is checked by its register; a
// refusal names the register and its range and shows the stored value again.
TEST_P(ManagerInlineTest, TakesOnlyValuesTheRegisterHolds)
{
    const InlineCase& c = GetParam();
    const QString code = QString::fromUtf8(c.code);
    add(code, 5)->value = 7;
    auto dialog = open(TypedVariableDialog::GlobalMode);
    dialog->setCurrentType(code);
    dialog->showAllGlobalVariablesView();
    for (QTableWidget* table : {dialog->table(), dialog->allTable()}) {
        answers->asked.clear();
        findEntry(*store(), {code, 5, true, QString()})->value = 7;
        QTableWidgetItem* value = nullptr;
        for (int row = 0; row < table->rowCount() && !value; ++row)
            for (int column = 0; column < table->columnCount() && !value; ++column)
                if (QTableWidgetItem* item = table->item(row, column);
                    item && item->data(Qt::UserRole + 2).toString() == "value" && dialog->rowRef(table, row).index == 5)
                    value = item;
        ASSERT_NE(value, nullptr) << c.code;
        value->setText(QString::fromUtf8(c.typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(findEntry(*store(), {code, 5, true, QString()})->value, c.stored) << c.code << " " << c.typed;
        const QStringList warned =
            *c.warned ? QStringList{QStringLiteral("warning|提示|") + QString::fromUtf8(c.warned)} : QStringList();
        EXPECT_EQ(answers->asked, warned);
        EXPECT_EQ(value->text(), QString::fromUtf8(c.shown)) << c.code << " " << c.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ManagerInlineTest,
    ::testing::Values(InlineCase{"G", "abc", "7", 7, "寄存器G5只能写入 0 到 65535 的整数，“abc”未写入。"},
                      InlineCase{"G", "70000", "7", 7, "寄存器G5只能写入 0 到 65535 的整数，“70000”未写入。"},
                      InlineCase{"G", "-1", "7", 7, "寄存器G5只能写入 0 到 65535 的整数，“-1”未写入。"},
                      InlineCase{"G", "65535", "65535", 65535, ""},
                      InlineCase{"W", "70000", "70000", 70000, ""},
                      InlineCase{"W", "4294967296", "7", 7,
                                 "寄存器W5只能写入 0 到 4294967295 的整数，“4294967296”未写入。"},
                      InlineCase{"T", "1.5", "7", 7, "寄存器T5只能写入 0 到 65535 的整数，“1.5”未写入。"},
                      InlineCase{"C", "12", "12", 12, ""}));
