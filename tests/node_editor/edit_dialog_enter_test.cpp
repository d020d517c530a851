// Enter in the node edit dialog: on a focused 确定 or 取消 it presses that
// button as a click does, while Enter in a field or in the program editor
// stays that widget's own and presses no button, also after a button had
// the focus, one of an instruction page built while the dialog is shown
// among them. The variable index window, a window of its own, keeps Enter
// for its search.
#include "edit_dialog_fixture.h"

#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "language/instruction_types.h"
#include "node_editor/variable_index_window.h"
#include "support/case_name.h"
#include "support/event_wait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <ostream>
#include <vector>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// ConditionTarget: the 条件 page's 选状态, a page chosen in the instruction
// type list while the dialog is shown.
enum class Target { Ok, Cancel, TitleField, ProgramEditor, ConditionTarget };

struct EnterCase {
    const char* name;
    Target focusFirst;   // had the focus before the key's target
    Target focus;        // the key's target
    Qt::Key key;
};

void PrintTo(const EnterCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

InstructionEditor* sequentialEditor(NodeEditDialog* dialog) { return dialog->content()->getSequentialEditor(); }

// Chooses 条件 in the sequential editor's instruction type list, as a click
// on its item does, which builds the page.
void chooseCondition(NodeEditDialog* dialog)
{
    for (QComboBox* list : sequentialEditor(dialog)->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
        const int item = list->findData(int(InstructionType::Condition));
        if (item >= 0 && list->itemText(item) == S("条件")) {
            list->setCurrentIndex(item);
            return;
        }
    }
    ADD_FAILURE() << "no instruction type list offers 条件";
}

QPushButton* conditionTargetButton(NodeEditDialog* dialog)
{
    for (QPushButton* button : sequentialEditor(dialog)->page(InstructionType::Condition)->findChildren<QPushButton*>())
        if (button->text() == S("选状态"))
            return button;
    return nullptr;
}

QWidget* widgetOf(NodeEditDialog* dialog, Target target)
{
    switch (target) {
    case Target::Ok: return dialog->okButton();
    case Target::Cancel: return dialog->cancelButton();
    case Target::TitleField: return dialog->titleEdit();
    case Target::ProgramEditor: return dialog->programEdit();
    case Target::ConditionTarget: return conditionTargetButton(dialog);
    }
    return nullptr;
}

// A program whose jump has no target: 确定 refuses it with a box, 取消 asks
// before it drops it, so the two buttons tell apart by what is asked.
const char* const kDanglingJump = "L1_2[跳转]-->F0";

class EditDialogEnterTest : public EditDialogFixture, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EditDialogEnterTest, EnterPressesTheFocusedButtonOnly)
{
    const EnterCase& c = GetParam();
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->titleEdit()->setText(S("主阀"));
    dialog->programEdit()->setPlainText(S(kDanglingJump));
    dialog->programEdit()->moveCursor(QTextCursor::End);
    if (c.focusFirst == Target::ConditionTarget || c.focus == Target::ConditionTarget) {
        // The chooser 选状态 opens is asked here, so a press shows.
        sequentialEditor(dialog)->setUserDialogs(dialogs);
        chooseCondition(dialog);
    }

    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));

    QWidget* first = widgetOf(dialog, c.focusFirst);
    ASSERT_NE(first, nullptr);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    QWidget* target = widgetOf(dialog, c.focus);
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    const bool onAButton = c.focus == Target::Ok || c.focus == Target::Cancel;
    for (size_t i = 0; i < clicks.size(); ++i)
        EXPECT_EQ(clicks[i]->count(), onAButton && buttons.at(int(i)) == target ? 1 : 0)
            << "button \"" << buttons.at(int(i))->text().toStdString() << "\"";
    // 确定 checks the jump and refuses, 取消 asks before it drops the
    // refused edit; either way the dialog stays with it (the question's
    // answer left to the user who closes its box is going back), and the
    // node keeps what it had.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(node->getTitle(), S("阀"));
    if (onAButton) {
        ASSERT_EQ(dialogs->asked.size(), 1);
        const QString told = c.focus == Target::Ok ? S("warning|验证失败|") : S("ask|关闭编辑窗口|");
        EXPECT_TRUE(dialogs->asked.first().startsWith(told)) << dialogs->asked.first().toStdString();
        dialog->hide();
    } else {
        EXPECT_EQ(dialogs->asked, QStringList());
    }
    if (!onAButton) {
        EXPECT_EQ(dialog->titleEdit()->text(), S("主阀"));
        // The program editor takes Enter as a line break, the field keeps it out.
        EXPECT_EQ(dialog->programEdit()->toPlainText(),
                  S(kDanglingJump) + (c.focus == Target::ProgramEditor ? S("\n") : QString()));
        dialog->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditDialogEnterTest,
    ::testing::Values(
        EnterCase{"ReturnOnOk", Target::TitleField, Target::Ok, Qt::Key_Return},
        EnterCase{"KeypadEnterOnOk", Target::TitleField, Target::Ok, Qt::Key_Enter},
        EnterCase{"ReturnOnCancel", Target::TitleField, Target::Cancel, Qt::Key_Return},
        EnterCase{"KeypadEnterOnCancel", Target::ProgramEditor, Target::Cancel, Qt::Key_Enter},
        EnterCase{"ReturnOnCancelAfterOk", Target::Ok, Target::Cancel, Qt::Key_Return},
        EnterCase{"SpaceOnOk", Target::TitleField, Target::Ok, Qt::Key_Space},
        EnterCase{"ReturnInTheTitleField", Target::ProgramEditor, Target::TitleField, Qt::Key_Return},
        EnterCase{"KeypadEnterInTheTitleField", Target::ProgramEditor, Target::TitleField, Qt::Key_Enter},
        EnterCase{"ReturnInTheTitleFieldAfterOk", Target::Ok, Target::TitleField, Qt::Key_Return},
        EnterCase{"ReturnInTheTitleFieldAfterABuiltPagesButton", Target::ConditionTarget, Target::TitleField,
                  Qt::Key_Return},
        EnterCase{"ReturnInTheProgramEditor", Target::TitleField, Target::ProgramEditor, Qt::Key_Return},
        EnterCase{"KeypadEnterInTheProgramEditor", Target::TitleField, Target::ProgramEditor, Qt::Key_Enter},
        EnterCase{"ReturnInTheProgramEditorAfterCancel", Target::Cancel, Target::ProgramEditor, Qt::Key_Return}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

using VariableIndexEnterTest = EditDialogFixture;

// The window's 搜索 is its default button: Enter in the keyword field
// searches, also once the node dialog was closed and opened again.
TEST_F(VariableIndexEnterTest, EnterInTheKeywordFieldSearchesAfterTheDialogIsShownAgain)
{
    auto node = makeNode(S("阀"));
    node->content().setProgramCodeVerbatim(S("L1([时序逻辑])-->\nL1_1[数值_D10]-->\nE1([时序逻辑])"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->variableIndexAction()->trigger();
    QPointer<VariableIndexWindow> window = dialog->findChild<VariableIndexWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClicks(window->keywordEdit(), S("D10"));
    const auto enterSearches = [&window] {
        window->resultTree()->clear();
        window->keywordEdit()->setFocus();
        QTest::keyClick(window->keywordEdit(), Qt::Key_Return);
        return window->resultTree()->topLevelItemCount() == 1;
    };
    EXPECT_TRUE(enterSearches());

    dialog->hide();
    dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(window.isNull());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::kEventWaitMs));
    EXPECT_TRUE(enterSearches());
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
