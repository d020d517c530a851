// Enter in the node edit dialog: on a focused 确定 or 取消 it presses that
// button as a click does, while Enter in a field or in the program editor
// stays that widget's own and presses no button, also after a button had
// the focus.
#include "edit_dialog_fixture.h"

#include "support/case_name.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <ostream>
#include <vector>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

enum class Target { Ok, Cancel, TitleField, ProgramEditor };

struct EnterCase {
    const char* name;
    Target focusFirst;   // had the focus before the key's target
    Target focus;        // the key's target
    Qt::Key key;
};

void PrintTo(const EnterCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

QWidget* widgetOf(NodeEditDialog* dialog, Target target)
{
    switch (target) {
    case Target::Ok: return dialog->okButton();
    case Target::Cancel: return dialog->cancelButton();
    case Target::TitleField: return dialog->titleEdit();
    case Target::ProgramEditor: return dialog->programEdit();
    }
    return nullptr;
}

// A program whose jump has no target: 确定 refuses it with a box, 取消
// leaves without a word, so the two buttons tell apart by what is asked.
const char* const kDanglingJump = "L1_2[跳转]-->F7";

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

    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));

    widgetOf(dialog, c.focusFirst)->setFocus();
    QWidget* target = widgetOf(dialog, c.focus);
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    const bool onAButton = c.focus == Target::Ok || c.focus == Target::Cancel;
    for (size_t i = 0; i < clicks.size(); ++i)
        EXPECT_EQ(clicks[i]->count(), onAButton && buttons.at(int(i)) == target ? 1 : 0)
            << "button \"" << buttons.at(int(i))->text().toStdString() << "\"";
    // 确定 checks the jump and refuses, 取消 leaves silently; either way the
    // node keeps what it had.
    EXPECT_EQ(dialog->isVisible(), !onAButton);
    EXPECT_EQ(node->getTitle(), S("阀"));
    if (c.focus == Target::Ok) {
        ASSERT_EQ(dialogs->asked.size(), 1);
        EXPECT_TRUE(dialogs->asked.first().startsWith(S("warning|验证失败|"))) << dialogs->asked.first().toStdString();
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
        EnterCase{"ReturnInTheProgramEditor", Target::TitleField, Target::ProgramEditor, Qt::Key_Return},
        EnterCase{"KeypadEnterInTheProgramEditor", Target::TitleField, Target::ProgramEditor, Qt::Key_Enter},
        EnterCase{"ReturnInTheProgramEditorAfterCancel", Target::Cancel, Target::ProgramEditor, Qt::Key_Return}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

} // namespace
