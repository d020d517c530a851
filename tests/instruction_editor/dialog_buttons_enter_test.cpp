// The picker and the creation dialog of the register fields, shown as a
// user sees them: Enter on a focused 确定 or 取消 presses it, Enter in one
// of their fields presses neither.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

#include "instruction_editor/register_field_check.h"
#include "instruction_editor/variable_picker_dialog.h"
#include "variables/typed_variable_manager.h"

namespace {

// Shows the variable picker and the creation dialog and sends an Enter key to one focused widget.
// Each case supplies a factory, a function that finds the widget, the key and the expected result,
// and one parameterised test runs them all. Its order matters: the window has to be active before
// focus can be given and checked, and the key goes out only after that.
QPushButton* buttonOf(QDialog& dialog, const char* text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(text))
            return button;
    return nullptr;
}

std::unique_ptr<QDialog> picker()
{
    VariablePickerOptions options;
    options.title = QStringLiteral("选择寄存器变量");
    options.types = {QStringLiteral("G")};
    options.constantTab = true;
    return std::make_unique<VariablePickerDialog>(TypedVariableManager::getInstance(), QString(), options);
}

std::unique_ptr<QDialog> creation()
{
    return std::make_unique<VariableCreationDialog>(QStringLiteral("G"), 7, true);
}

struct DialogEnterCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    // Some of these functions static_cast to the concrete dialog, and nothing checks the cast, so
    // each must be paired with the factory that makes that dialog.
    std::function<QWidget*(QDialog&)> focus;
    Qt::Key key;
    int result;   // -1: the dialog stays open
};

// gtest finds this by argument-dependent lookup and prints the case name instead of raw bytes.
void PrintTo(const DialogEnterCase& c, std::ostream* out) { *out << c.name; }

class DialogButtonsEnterTest : public ::testing::TestWithParam<DialogEnterCase> {
protected:
    void SetUp() override
    {
        // The manager is shared by the tests of the process, so an existing G table means it is
        // already initialised.
        if (!TypedVariableManager::getInstance()->getTable(QStringLiteral("G")))
            TypedVariableManager::getInstance()->initialize(0x10000);
    }
};

TEST_P(DialogButtonsEnterTest, EnterPressesOnlyTheFocusedButton)
{
    const DialogEnterCase& c = GetParam();
    std::unique_ptr<QDialog> dialog = c.make();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QWidget* target = c.focus(*dialog);
    ASSERT_NE(target, nullptr);
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    // Key_Enter is the keypad's key in Qt and comes with the keypad modifier; Key_Return is the
    // main one and comes without.
    QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (c.result < 0) {
        EXPECT_TRUE(dialog->isVisible());
    } else {
        // The result alone would prove nothing for 取消: a dialog that never closed also reports 0,
        // which is Rejected.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.result);
    }
}

const auto ok = [](QDialog& d) -> QWidget* { return buttonOf(d, "确定"); };
const auto cancel = [](QDialog& d) -> QWidget* { return buttonOf(d, "取消"); };

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogButtonsEnterTest,
    ::testing::Values(
        DialogEnterCase{"PickerOk", picker, ok, Qt::Key_Return, QDialog::Accepted},
        DialogEnterCase{"PickerCancelKeypad", picker, cancel, Qt::Key_Enter, QDialog::Rejected},
        DialogEnterCase{"PickerSearchField", picker,
                        [](QDialog& d) -> QWidget* { return static_cast<VariablePickerDialog&>(d).searchEdit(); },
                        Qt::Key_Return, -1},
        DialogEnterCase{"CreationOk", creation, ok, Qt::Key_Return, QDialog::Accepted},
        DialogEnterCase{"CreationCancel", creation, cancel, Qt::Key_Return, QDialog::Rejected},
        DialogEnterCase{"CreationAliasField", creation,
                        [](QDialog& d) -> QWidget* { return static_cast<VariableCreationDialog&>(d).aliasEdit; },
                        Qt::Key_Return, -1},
        DialogEnterCase{"CreationValueFieldKeypad", creation,
                        [](QDialog& d) -> QWidget* { return static_cast<VariableCreationDialog&>(d).initialValueEdit; },
                        Qt::Key_Enter, -1}),
    [](const ::testing::TestParamInfo<DialogEnterCase>& info) { return std::string(info.param.name); });

} // namespace
