/*
 * Drives the typed edit dialog and the typed value editor without showing them: a test sets their
 * widgets, calls onAccept() and reads the result back through getters. Where a message is
 * expected, the fixture's answers object is plugged in and records it. The coordinate table is
 * static state, so a test that reads a slot writes that slot first. An edited coordinate comes out
 * through coordinate(), apart from the variable's value, and the tests read the table again to see
 * that it did not change.
 */
#include "variable_dialogs/typed_value_editor.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/value_editor_widget.h"

#include "dialogs_fixture.h"
#include "support/case_name.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using EditDialogTest = VariableDialogsTest;

// Looks a spin box up by object name, which makes names such as kCoordX part of what these tests
// fix. findChild returns null when no child has both that name and that type.
QDoubleSpinBox* axis(QWidget& dialog, const char* name)
{
    return dialog.findChild<QDoubleSpinBox*>(QString::fromUtf8(name));
}

TEST_F(EditDialogTest, CreateModeOffersTheEightTypesAndLimitsTheIndexToTheBlock)
{
    TypedVariableEditDialog dialog("G", TypedVariableEditDialog::CreateMode);
    // Asserted, not just expected, because the loop below reads exactly eight items.
    ASSERT_EQ(dialog.typeCombo()->count(), 8);
    QStringList codes;
    for (int i = 0; i < 8; ++i)
        codes << dialog.typeCombo()->itemData(i).toString();
    EXPECT_EQ(codes, QStringList({"B", "C", "F", "G", "K", "T", "V", "W"}));
    EXPECT_EQ(dialog.typeCombo()->currentData().toString(), "G");
    EXPECT_EQ(dialog.indexSpinBox()->maximum(), 4999);
    EXPECT_EQ(dialog.endIndexSpinBox()->maximum(), 4999);
    EXPECT_EQ(dialog.availabilityLabel()->text(), "✓ 可用");

    // Narrowing the range must pull the current index along: 800 is set under W, V stops at 499,
    // so the box has to come out at 499. The end index gets the same limit.
    dialog.typeCombo()->setCurrentIndex(codes.indexOf("W"));
    dialog.indexSpinBox()->setValue(800);
    dialog.typeCombo()->setCurrentIndex(codes.indexOf("V"));
    EXPECT_EQ(dialog.indexSpinBox()->value(), 499);
    EXPECT_EQ(dialog.endIndexSpinBox()->maximum(), 499);
    dialog.typeCombo()->setCurrentIndex(codes.indexOf("T"));
    EXPECT_EQ(dialog.indexSpinBox()->maximum(), 99);
    dialog.typeCombo()->setCurrentIndex(codes.indexOf("K"));
    EXPECT_EQ(dialog.indexSpinBox()->maximum(), 31);
}

TEST_F(EditDialogTest, TheAvailabilityTextNamesEveryOccupantWithItsNodeTitle)
{
    // The three occupants cover three wordings: a global is named by its variable, a local by its
    // node's title, and a local whose node id matches no node, 777, by the bare id. The variable
    // name is appended only where the entry has one, so the Conveyor entry ends without a quoted
    // name.
    const std::shared_ptr<Node> node = addNode("Conveyor", QString());
    add("G", 5);
    store()->addVariable("G", QString(), QString(), false, QString::number(node->id), 5);
    store()->addVariable("G", "G5", QString(), false, "777", 5);
    TypedVariableEditDialog dialog("G", TypedVariableEditDialog::CreateMode, window.get());
    dialog.indexSpinBox()->setValue(5);
    EXPECT_EQ(dialog.availabilityLabel()->text(),
              "⚠ 已被全局变量 \"G5\"、节点\"Conveyor\"的局部变量、节点\"777\"的局部变量 \"G5\"占用");
}

// The coordinate of the chosen slot shows as soon as K is on screen; the
// dialog itself writes no slot, not even on OK: it hands the coordinate to
// its caller, which stores it with the variable.
TEST_F(EditDialogTest, KShowsItsSlotAndHandsItsCoordinateOutOnlyOnAValidOk)
{
    CoordinateTable::setCoordinate(0, 1, 2, 3, 4);
    CoordinateTable::setCoordinate(3, 10, 20, 0, 90);
    TypedVariableEditDialog opened("K", TypedVariableEditDialog::CreateMode);
    // The dialog opens on index 0, so X is the 1 seeded in slot 0; moving to index 3 must reload
    // the boxes, which gives U = 90.
    EXPECT_EQ(axis(opened, "kCoordX")->value(), 1);
    opened.indexSpinBox()->setValue(3);
    EXPECT_EQ(axis(opened, "kCoordU")->value(), 90);

    // The second way to reach K: the dialog starts as G, and the type box, then the index, bring
    // up slot 3.
    TypedVariableEditDialog switched("G", TypedVariableEditDialog::CreateMode);
    switched.setUserDialogs(answers);
    switched.typeCombo()->setCurrentIndex(switched.typeCombo()->findData("K"));
    switched.indexSpinBox()->setValue(3);
    QDoubleSpinBox* x = axis(switched, "kCoordX");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->value(), 10);
    x->setValue(55);
    switched.scopeCombo()->setCurrentIndex(1);   // local without a node
    // With local scope and no node chosen, onAccept() warns and returns early, so the result keeps
    // its initial Rejected and no coordinate is handed out, although X already reads 55.
    switched.onAccept();
    EXPECT_EQ(answers->asked, QStringList({"warning|提示|请选择局部变量所属的节点"}));
    EXPECT_EQ(switched.result(), QDialog::Rejected);
    EXPECT_FALSE(switched.coordinate().has_value());
    switched.reject();
    EXPECT_EQ(CoordinateTable::getCoordinate(3).x, 10);

    // The same dialog is used again: the 55 typed before the failed OK is still in its box. Global
    // scope needs no node, so this OK succeeds with X = 55 and the other three axes as loaded from
    // slot 3, while the table still holds 10.
    switched.scopeCombo()->setCurrentIndex(0);
    switched.onAccept();
    EXPECT_EQ(switched.result(), QDialog::Accepted);
    EXPECT_EQ(CoordinateTable::getCoordinate(3).x, 10);
    ASSERT_TRUE(switched.coordinate().has_value());
    EXPECT_EQ(*switched.coordinate(), (CoordinateTable::CoordinateData{55, 20, 0, 90}));
    EXPECT_EQ(switched.getVariable().value.toString(), "X=55.0000, Y=20.0000, Z=0.0000, U=90.0000");
    EXPECT_EQ(switched.getVariable().index, 3);

    // A type without a coordinate hands none out.
    TypedVariableEditDialog plain("G", TypedVariableEditDialog::CreateMode);
    plain.onAccept();
    EXPECT_FALSE(plain.coordinate().has_value());
}

TEST_F(EditDialogTest, EditModeShowsTheEntryAndKeepsItsScope)
{
    VariableEntry* entry = add("B", 4, false, "7");
    entry->value = QStringLiteral("true");
    // 160 is hexadecimal A0, shown padded to four digits.
    entry->address = 160;
    TypedVariableEditDialog dialog("B", TypedVariableEditDialog::EditMode);
    dialog.setNodeList({"3", "7"});
    dialog.setVariable(*entry);
    dialog.setForceLocalScope(true);
    EXPECT_EQ(dialog.addressLabel()->text(), "0X00A0");
    // isHidden() is asked because the dialog is never shown: isVisible() would be false for every
    // child, hidden on purpose or not.
    EXPECT_TRUE(dialog.valueLabel()->isHidden());
    EXPECT_EQ(dialog.nodeCombo()->currentText(), "7");
    dialog.onAccept();
    const VariableEntry result = dialog.getVariable();
    EXPECT_FALSE(result.isGlobal);
    EXPECT_EQ(result.nodeId, "7");
    EXPECT_EQ(result.value.toString(), "true");
    // The type is checked as well because a bool true also turns into the text "true"; the string
    // has to come back as a string.
    EXPECT_EQ(result.value.typeId(), QMetaType::QString);
}

TEST_F(EditDialogTest, ForcedGlobalScopeOffersTheSecondNodeWhenSwitchedToLocal)
{
    TypedVariableEditDialog dialog("G", TypedVariableEditDialog::CreateMode);
    dialog.setNodeList({"1", "2", "3"});
    dialog.setForceGlobalScope(true);
    EXPECT_TRUE(dialog.nodeCombo()->isHidden());
    // Scope index 1 is local, 0 is global. The switch reveals the node box and selects its second
    // entry, not the first.
    dialog.scopeCombo()->setCurrentIndex(1);
    EXPECT_FALSE(dialog.nodeCombo()->isHidden());
    EXPECT_EQ(dialog.nodeCombo()->currentText(), "2");
}

struct ValueCase {
    const char* code;
    QVariant given;
    QVariant returned;
};

// GoogleTest finds this overload by argument lookup and uses it to print a case.
void PrintTo(const ValueCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code, c.given); }

class ValueEditorTest : public VariableDialogsTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueEditorTest, ReturnsWhatItsEditorHolds)
{
    const ValueCase& c = GetParam();
    TypedValueEditor editor(QString::fromUtf8(c.code), "v", c.given, 1);
    editor.onAccept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.getValue(), c.returned) << c.code;
    // QVariant compares numbers of different types by value, so an int 3 equals a double 3.0; only
    // the type id tells them apart.
    EXPECT_EQ(editor.getValue().typeId(), c.returned.typeId()) << c.code;
}

// Out-of-range numbers are clamped, not refused: G turns 70000 into 65535 and W turns -5 into 0,
// while W keeps 70000. The codes B, Ai and lower-case k return text even for a number, so 1
// becomes "1".
INSTANTIATE_TEST_SUITE_P(Types, ValueEditorTest,
                         ::testing::Values(ValueCase{"G", 70000, 65535}, ValueCase{"W", -5, 0},
                                           ValueCase{"W", 70000, 70000}, ValueCase{"T", 70000, 65535},
                                           ValueCase{"C", -1, 0}, ValueCase{"V", 500, 500},
                                           ValueCase{"Ax", 1.5, 1.5}, ValueCase{"B", 1, QStringLiteral("1")},
                                           ValueCase{"Ai", QStringLiteral("x"), QStringLiteral("x")},
                                           ValueCase{"k", 3, QStringLiteral("3")}));

TEST_F(EditDialogTest, TheValueEditorEditsTheSlotOfTheIndexAndKeepsTheKValue)
{
    CoordinateTable::setCoordinate(3, 10, 20, 0, 90);
    // The slot comes from the last argument, 3, and not from the digits in the name axisK12: Y =
    // 20 is what slot 3 holds.
    TypedValueEditor editor("K", "axisK12", QStringLiteral("kept"), 3);
    EXPECT_EQ(editor.size(), QSize(350, 250));
    EXPECT_EQ(axis(editor, "kCoordY")->value(), 20);
    axis(editor, "kCoordX")->setValue(11);
    editor.onAccept();
    EXPECT_EQ(editor.getValue().toString(), "kept");
    EXPECT_EQ(editor.coordinate().x, 11);
    // The caller writes the slot; the editor leaves the table alone.
    EXPECT_EQ(CoordinateTable::getCoordinate(3).x, 10);
}

}  // namespace
