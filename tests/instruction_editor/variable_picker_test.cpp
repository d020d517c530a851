// The variable picker: its rows, search and register parsing as plain
// rules, and the dialog with real widgets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <QVBoxLayout>

#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/variable_picker_dialog.h"
#include "instruction_editor/variable_picker_rules.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

class PickerStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        // Added out of index order on purpose.
        store->addVariable(S("G"), S("G9"), QString(), true, QString(), 9);
        store->addVariable(S("G"), S("G3"), S("全局三"), true, QString(), 3);
        store->addVariable(S("G"), S("计数值"), QString(), false, S("12"), 7);
        store->addVariable(S("G"), S("G3L"), S("局部三"), false, S("12"), 3);
        store->addVariable(S("G"), S("G4"), S("别的节点"), false, S("13"), 4);
        store->addVariable(S("V"), S("V1"), S("速度"), true, QString(), 1);
    }
    void TearDown() override { store->clearAll(); }

    static QStringList texts(const QList<PickerRow>& rows)
    {
        QStringList out;
        for (const PickerRow& r : rows)
            out << r.text();
        return out;
    }
    TypedVariableManager* store = nullptr;
};

TEST_F(PickerStore, RowsListGlobalsThenTheNodesOwnTypeByType)
{
    EXPECT_EQ(texts(pickerRows(store, {S("V"), S("G"), S("Zz")}, S("12"))),
              (QStringList{S("[V]1 - 速度"), S("[G]3 - 全局三"), S("[G]9 - G9"), S("[G]3 - 局部三 (局部)"),
                           S("[G]7 - 计数值 (局部)")}));
    EXPECT_EQ(texts(pickerRows(store, {S("G")}, S("12"), PickerOrder::LocalFirst)),
              (QStringList{S("[G]3 - 局部三 (局部)"), S("[G]7 - 计数值 (局部)"), S("[G]3 - 全局三"), S("[G]9 - G9")}));
    EXPECT_EQ(texts(pickerRows(store, {S("G"), S("V")}, S("12"), PickerOrder::GlobalFirst, PickerScope::LocalOnly)),
              (QStringList{S("[G]3 - 局部三 (局部)"), S("[G]7 - 计数值 (局部)")}));
    // Without a node no local variable is listed, not even another node's.
    EXPECT_EQ(texts(pickerRows(store, {S("G")}, QString())), (QStringList{S("[G]3 - 全局三"), S("[G]9 - G9")}));
    EXPECT_TRUE(pickerRows(nullptr, {S("G")}, S("12")).isEmpty());
}

TEST_F(PickerStore, ChosenRowFindsItsOwnScope)
{
    const QList<PickerRow> rows = pickerRows(store, {S("G")}, S("12"));
    const PickerRow global = rows.at(0);
    const PickerRow local = rows.at(2);
    ASSERT_EQ(global.index, 3);
    ASSERT_EQ(local.index, 3);
    ASSERT_NE(pickedEntry(store, local, S("12")), nullptr);
    EXPECT_EQ(pickedEntry(store, local, S("12"))->alias, S("局部三"));
    EXPECT_EQ(pickedEntry(store, global, S("12"))->alias, S("全局三"));
    EXPECT_EQ(pickedEntry(store, local, S("13")), nullptr);
    EXPECT_EQ(pickedVariableToolTip(*pickedEntry(store, rows.at(1), S("12")), S("G"), 9),
              S("变量名: G9\n别名: (无)\n地址: G9"));
}

TEST(PickerRules, RegisterTextParsing)
{
    struct Case {
        const char* text;
        bool ok;
        const char* type;
        int index;
    };
    const Case cases[] = {
        {"G12", true, "G", 12}, {"  Pa3 ", true, "Pa", 3}, {"K040", true, "K", 40}, {"_9", true, "_", 9},
        {"12", false, "", 0},   {"G", false, "", 0},       {"G1x", false, "", 0},   {"", false, "", 0},
        {"G99999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        QString type = S("untouched");
        int index = -7;
        EXPECT_EQ(parseRegisterString(S(c.text), &type, &index), c.ok) << c.text;
        EXPECT_EQ(type, c.ok ? S(c.type) : S("untouched")) << c.text;
        EXPECT_EQ(index, c.ok ? c.index : -7) << c.text;
    }
}

TEST(PickerRules, SearchIsTrimmedAndIgnoresCase)
{
    struct Case {
        const char* row;
        const char* search;
        bool match;
    };
    const Case cases[] = {
        {"[G]5 - 速度", " g ", true},       {"[G]5 - 速度", "速度", true},     {"[V]7 - 计数值 (局部)", "局部", true},
        {"[G]5 - 速度", "G5", false},       {"[G]5 - 速度", "xyz", false},     {"[Pa]12 - 电机", "pa]1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickerRowMatches(S(c.row), S(c.search)), c.match) << c.row << " / " << c.search;
    EXPECT_EQ(pickerNoMatchText(S(" xyz ")), S("（没有与 \"xyz\" 匹配的变量）"));
}

class PickerDialogTest : public PickerStore {
protected:
    VariablePickerOptions gOptions() const
    {
        VariablePickerOptions o;
        o.title = S("选择延时寄存器变量");
        o.prompt = S("当前节点: 节点A");
        o.types = {S("G")};
        return o;
    }
    static QStringList visibleRows(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                out << list->item(i)->text();
        return out;
    }
};

TEST_F(PickerDialogTest, EmptyListShowsItsRowWhichCannotBeChosen)
{
    VariablePickerOptions o = gOptions();
    o.types = {S("W")};
    VariablePickerDialog picker(store, S("12"), o);
    ASSERT_EQ(picker.list()->count(), 1);
    EXPECT_EQ(picker.list()->item(0)->text(), S("（当前节点没有可用的寄存器变量）"));
    EXPECT_EQ(picker.list()->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(picker.windowTitle(), S("选择延时寄存器变量"));

    picker.searchEdit()->setText(S("xyz"));
    EXPECT_EQ(visibleRows(picker.list()), QStringList{S("（没有与 \"xyz\" 匹配的变量）")});
    picker.searchEdit()->clear();
    EXPECT_EQ(visibleRows(picker.list()), QStringList{S("（当前节点没有可用的寄存器变量）")});

    picker.okButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.hasVariable());
    EXPECT_TRUE(picker.chosenText().isEmpty());
}

TEST_F(PickerDialogTest, SearchFiltersAndTheCurrentRowStillCounts)
{
    VariablePickerDialog picker(store, S("12"), gOptions());
    EXPECT_EQ(picker.list()->count(), 4);
    ASSERT_TRUE(picker.preselect(S("G"), 9));
    picker.searchEdit()->setText(S(" 局部 "));
    EXPECT_EQ(visibleRows(picker.list()), (QStringList{S("[G]3 - 局部三 (局部)"), S("[G]7 - 计数值 (局部)")}));
    // A variable with an alias is not found by its name.
    picker.searchEdit()->setText(S("G3L"));
    EXPECT_EQ(visibleRows(picker.list()), QStringList{S("（没有与 \"G3L\" 匹配的变量）")});
    picker.searchEdit()->clear();
    EXPECT_EQ(visibleRows(picker.list()).size(), 4);

    picker.searchEdit()->setText(S("局部"));
    picker.okButton()->click();
    ASSERT_TRUE(picker.hasVariable());
    EXPECT_EQ(picker.chosenText(), S("G9"));
    EXPECT_FALSE(picker.chosenRow().local);
}

TEST_F(PickerDialogTest, PreselectionAndDoubleClick)
{
    VariablePickerDialog picker(store, S("12"), gOptions());
    EXPECT_FALSE(picker.preselect(S("G"), 4));  // another node's
    EXPECT_FALSE(picker.preselectText(S("100")));
    EXPECT_FALSE(picker.preselectText(S("g3")));  // letters are compared exactly
    EXPECT_TRUE(picker.preselectText(S("G7")));
    EXPECT_EQ(picker.list()->currentItem()->text(), S("[G]7 - 计数值 (局部)"));
    QListWidgetItem* localThree = picker.list()->item(2);
    picker.list()->setCurrentItem(localThree);
    emit picker.list()->itemDoubleClicked(localThree);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.chosenRow().local);
    EXPECT_EQ(picker.chosenRow().alias, S("局部三"));
}

// The picker itself takes any constant; whoever runs it applies the
// field's rule once it has closed.
TEST_F(PickerDialogTest, ConstantTabGivesTheTrimmedText)
{
    VariablePickerOptions o = gOptions();
    o.constantTab = true;
    o.checkConstant = [](const QString& c) { return c == S("12") ? QString() : S("只能输入整数"); };
    VariablePickerDialog picker(store, S("12"), o);
    ASSERT_NE(picker.tabs(), nullptr);
    EXPECT_EQ(picker.tabs()->tabText(0), S("选择变量"));
    EXPECT_EQ(picker.tabs()->tabText(1), S("输入常量"));
    EXPECT_EQ(picker.tabs()->currentIndex(), 0);
    picker.tabs()->setCurrentIndex(1);
    picker.constantEdit()->setText(S(" abc "));
    picker.okButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.constantChosen());
    EXPECT_EQ(picker.chosenText(), S("abc"));
}

TEST_F(PickerDialogTest, CancelChoosesNothing)
{
    VariablePickerDialog picker(store, S("12"), gOptions());
    picker.preselect(S("G"), 3);
    picker.cancelButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_FALSE(picker.hasVariable());
}

// The editor's shared picker pieces work on any list: the search row goes
// where it is asked, directly above the list for -1, and filters it; the
// preselection takes the first row of the type and index, skipping rows
// without an index.
TEST_F(PickerDialogTest, EditorPiecesWorkOnAPlainList)
{
    InstructionEditor editor;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(new QLabel(S("提示"), &host));
    auto* list = new QListWidget(&host);
    layout->addWidget(list);
    auto* placeholder = new QListWidgetItem(S("（当前节点没有可用的寄存器变量）"), list);
    placeholder->setFlags(Qt::NoItemFlags);
    for (const auto& [type, index] : {std::pair{"G", 3}, std::pair{"G", 3}, std::pair{"V", 3}}) {
        auto* item = new QListWidgetItem(S("[%1]%2 - 变量").arg(S(type)).arg(index), list);
        item->setData(Qt::UserRole, S(type));
        item->setData(Qt::UserRole + 1, index);
    }

    EXPECT_EQ(editor.addSearchBarToListWidget(nullptr, list, -1), nullptr);
    EXPECT_EQ(editor.addSearchBarToListWidget(layout, nullptr, -1), nullptr);
    QLineEdit* search = editor.addSearchBarToListWidget(layout, list, -1);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(layout->indexOf(list), 2);
    EXPECT_EQ(layout->itemAt(1)->widget(), search->parentWidget());
    search->setText(S(" v "));
    EXPECT_EQ(visibleRows(list), QStringList{S("[V]3 - 变量")});
    search->setText(S("xyz"));
    EXPECT_EQ(visibleRows(list), QStringList{S("（没有与 \"xyz\" 匹配的变量）")});

    QListWidget elsewhere;
    EXPECT_NE(editor.addSearchBarToListWidget(layout, &elsewhere, -1), nullptr);
    EXPECT_EQ(layout->count(), 4);  // appended after the list

    EXPECT_FALSE(InstructionEditor::selectVariableInListByTypeIndex(nullptr, S("G"), 3));
    EXPECT_FALSE(InstructionEditor::selectVariableInListByTypeIndex(list, QString(), 3));
    EXPECT_FALSE(InstructionEditor::selectVariableInListByTypeIndex(list, S("g"), 3));
    ASSERT_TRUE(InstructionEditor::selectVariableInListByTypeIndex(list, S("G"), 3));
    EXPECT_EQ(list->currentRow(), 1);
    QString type;
    int index = -1;
    EXPECT_TRUE(InstructionEditor::parseRegisterString(S(" Pa3 "), &type, &index));
    EXPECT_EQ(type, S("Pa"));
    EXPECT_EQ(index, 3);
}

}  // namespace
