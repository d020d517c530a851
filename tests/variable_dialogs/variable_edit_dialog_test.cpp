/*
 * Drives the general edit dialog, the usage dialog and the batch dialog through their widgets,
 * without showing them. In create mode the edit dialog only collects input, which
 * getVariableData() returns; in edit mode it holds a pointer to the store's entry and writes
 * through it when Apply is clicked. The batch dialog likewise changes the entries it was given,
 * once applyToVariables() is called. Messages go to the fixture's answers object, where the tests
 * compare them as kind, title and text.
 */
#include "variable_dialogs/batch_edit_dialog.h"
#include "variable_dialogs/variable_edit_dialog.h"
#include "variable_dialogs/variable_usage_dialog.h"

#include "dialogs_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using VariableEditDialogTest = VariableDialogsTest;

// The name of a new variable is the system's to choose: OK must not stop
// on the empty name field.
TEST_F(VariableEditDialogTest, CreateModeAcceptsWithoutAName)
{
    VariableEditDialog dialog(VariableEditDialog::CreateMode);
    dialog.setUserDialogs(answers);
    EXPECT_EQ(dialog.windowTitle(), "创建新变量");
    EXPECT_TRUE(dialog.applyButton()->isHidden());
    EXPECT_FALSE(dialog.nameEdit()->isEnabled());
    dialog.setDefaultType("F");
    dialog.aliasEdit()->setText("Gain");
    dialog.descriptionEdit()->setPlainText("loop gain");
    dialog.valueEdit()->setText("1.5");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // On failure the recorded messages are printed, which tells what stopped the OK.
    EXPECT_TRUE(answers->asked.isEmpty()) << answers->asked.join("\n").toStdString();
    const VariableEntry data = dialog.getVariableData();
    EXPECT_EQ(data.name, "");
    EXPECT_EQ(data.typeCode, "F");
    EXPECT_EQ(data.alias, "Gain");
    EXPECT_EQ(data.description, "loop gain");
    // The value leaves the dialog as the typed text; even for type F nothing here turns "1.5" into
    // a number.
    EXPECT_EQ(data.value, QVariant(QString("1.5")));
    EXPECT_TRUE(data.isGlobal);
    EXPECT_EQ(data.nodeId, "");
}

TEST_F(VariableEditDialogTest, ScopeBoxesExcludeEachOtherAndALocalNeedsANode)
{
    VariableEditDialog dialog(VariableEditDialog::CreateMode);
    dialog.setUserDialogs(answers);
    // Unticking global does not tick local, so both boxes can be off. That state counts as global.
    dialog.globalCheck()->setChecked(false);
    EXPECT_FALSE(dialog.localCheck()->isChecked());
    EXPECT_TRUE(dialog.getVariableData().isGlobal);

    dialog.localCheck()->setChecked(true);
    EXPECT_FALSE(dialog.globalCheck()->isChecked());
    EXPECT_FALSE(dialog.nodeRow()->isHidden());
    // Blanks alone do not count as a node id. The refused OK leaves the dialog usable, so the same
    // object is accepted below once 12 is entered.
    dialog.nodeCombo()->setEditText("   ");
    dialog.accept();
    EXPECT_EQ(answers->asked, QStringList({"warning|输入错误|局部变量必须指定节点ID"}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.nodeCombo()->setEditText("12");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.getVariableData().nodeId, "12");
    EXPECT_FALSE(dialog.getVariableData().isGlobal);

    // The 12 entered above must not leak out: once the scope is global again, the returned node id
    // is empty.
    dialog.globalCheck()->setChecked(true);
    EXPECT_TRUE(dialog.nodeRow()->isHidden());
    EXPECT_EQ(dialog.getVariableData().nodeId, "");
}

TEST_F(VariableEditDialogTest, TypeInformationFollowsTheTypeBox)
{
    VariableEditDialog dialog(VariableEditDialog::CreateMode);
    QStringList codes;
    for (int i = 0; i < dialog.typeCombo()->count(); ++i)
        codes << dialog.typeCombo()->itemText(i);
    EXPECT_EQ(codes, QStringList({"B", "C", "F", "G", "K", "T", "V", "W"}));
    // The type labels are filled from the start, here with one byte for the first type, whereas
    // the address size shows dashes until a type has been set.
    EXPECT_EQ(dialog.typeInfoLabel(2)->text(), "1 字节");
    EXPECT_EQ(dialog.addressSizeLabel()->text(), "--");
    dialog.setDefaultType("K");
    // The label numbers are fixed positions: 0 is the code, 1 the name, 2 the size and 3 the
    // description.
    EXPECT_EQ(dialog.typeInfoLabel(0)->text(), "K");
    EXPECT_EQ(dialog.typeInfoLabel(1)->text(), "坐标变量");
    EXPECT_EQ(dialog.typeInfoLabel(2)->text(), "2 字节");
    EXPECT_EQ(dialog.typeInfoLabel(3)->text(), "坐标变量，用于存储坐标序号");
    EXPECT_EQ(dialog.addressSizeLabel()->text(), "2 字节");
    // A lower-case code must not empty the box or add an entry; it stays on K.
    dialog.setDefaultType("k");
    EXPECT_EQ(dialog.typeCombo()->currentText(), "K");
}

TEST_F(VariableEditDialogTest, EditModeWritesOnlyOnApply)
{
    // This pointer goes to the dialog as it is, so the checks on g below see directly whether the
    // dialog has written.
    VariableEntry* g = add("G", 5, false, "9");
    g->alias = "Old";
    g->address = 16;
    VariableEditDialog dialog(VariableEditDialog::EditMode);
    dialog.setUserDialogs(answers);
    dialog.setVariable(g);
    EXPECT_EQ(dialog.windowTitle(), "编辑变量");
    EXPECT_FALSE(dialog.applyButton()->isHidden());
    EXPECT_EQ(dialog.nameEdit()->text(), "G5");
    EXPECT_EQ(dialog.typeCombo()->currentText(), "G");
    // Type, scope and node are locked while editing; alias and value stay open to change.
    EXPECT_FALSE(dialog.typeCombo()->isEnabled());
    EXPECT_TRUE(dialog.localCheck()->isChecked());
    EXPECT_FALSE(dialog.localCheck()->isEnabled());
    EXPECT_EQ(dialog.nodeCombo()->currentText(), "9");
    EXPECT_FALSE(dialog.nodeCombo()->isEnabled());
    EXPECT_EQ(dialog.addressLabel()->text(), "0X0010");

    dialog.aliasEdit()->setText("New");
    dialog.valueEdit()->setText("15");
    // OK by itself leaves the entry as it was: the alias is still Old, and no message is recorded.
    // Only the click on Apply below writes the fields and reports it.
    dialog.accept();
    EXPECT_EQ(g->alias, "Old");

    dialog.applyButton()->click();
    EXPECT_EQ(g->alias, "New");
    EXPECT_EQ(g->value, QVariant(QString("15")));
    // The locked scope and node must survive Apply, which writes to the same entry.
    EXPECT_FALSE(g->isGlobal);
    EXPECT_EQ(g->nodeId, "9");
    EXPECT_EQ(answers->asked, QStringList({"information|提示|更改已应用"}));
}

TEST_F(VariableEditDialogTest, UsageDialogShowsTheVariableAndItsCounters)
{
    VariableEntry* g = add("G", 3);
    g->address = 26;
    g->value = 12;
    g->referenceCount = 4;
    VariableUsageDialog dialog(g);
    dialog.setUserDialogs(answers);
    EXPECT_EQ(dialog.windowTitle(), "变量使用情况 - G3");
    // Listed in the order of the Field enum, since the loop uses the field number as the index.
    // Address 26 is hexadecimal 1A, the 4 is the reference count, and a dash stands for a field
    // with nothing to show.
    const QStringList expected = {"G3", "-", "G", "12", "0X001A", "4", "0", "-", "-"};
    for (int field = 0; field < VariableUsageDialog::FieldCount; ++field)
        EXPECT_EQ(dialog.fieldLabel(VariableUsageDialog::Field(field))->text(), expected.at(field)) << field;
    // Every button is clicked in the order of the child tree, so the expected messages depend on
    // that order too. One of the clicks also accepts the dialog.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        button->click();
    EXPECT_EQ(answers->asked,
              QStringList({"information|提示|导出报告功能待实现", "information|提示|查看依赖功能待实现"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(VariableEditDialogTest, BatchDialogShowsTheEditorOfTheChosenOperationAndAppliesIt)
{
    VariableEntry* g = add("G", 1);
    VariableEntry* w = add("W", 2);
    VariableEntry* f = add("F", 3);
    BatchEditDialog dialog({g, w, f});
    EXPECT_EQ(dialog.windowTitle(), "批量编辑 - 3 个变量");
    EXPECT_FALSE(dialog.prefixEdit()->isHidden());
    EXPECT_TRUE(dialog.descriptionEdit()->isHidden());
    dialog.prefixEdit()->setText("Axis_");
    EXPECT_EQ(dialog.getOperationValue(), "Axis_");
    // The return value counts the entries changed. F3 has no alias yet, so its new one is the
    // prefix followed by its name.
    EXPECT_EQ(dialog.applyToVariables(), 3);
    EXPECT_EQ(f->alias, "Axis_F3");

    // One editor belongs to the chosen operation, and getOperationValue() reads from that one. The
    // description keeps its line break.
    dialog.operationCombo()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.prefixEdit()->isHidden());
    EXPECT_FALSE(dialog.descriptionEdit()->isHidden());
    dialog.descriptionEdit()->setPlainText("two\nlines");
    EXPECT_EQ(dialog.getOperationValue(), "two\nlines");

    // Operation 3 needs no input: all three editors are hidden and the value is empty, although
    // the prefix and the description still hold text from the steps above. Applying it marks each
    // of the three entries read-only.
    dialog.operationCombo()->setCurrentIndex(3);
    EXPECT_EQ(dialog.operation(), 3);
    EXPECT_TRUE(dialog.prefixEdit()->isHidden() && dialog.descriptionEdit()->isHidden() &&
                dialog.defaultValueEdit()->isHidden());
    EXPECT_EQ(dialog.getOperationValue(), "");
    dialog.applyToVariables();
    EXPECT_TRUE(g->readOnly && w->readOnly && f->readOnly);
}

}  // namespace
