// The node edit dialog's 确定 and 取消 take Enter while they have the
// focus, as the buttons of any dialog do; Enter in its fields presses
// neither.
#include "edit_dialog_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

namespace {

struct ButtonCase {
    const char* name;
    bool ok;   // else 取消
    Qt::Key key;
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class NodeDialogEnterTest : public EditDialogFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(NodeDialogEnterTest, EnterOnAFocusedButtonPressesIt)
{
    const ButtonCase& c = GetParam();
    auto node = makeNode(QStringLiteral("阀"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // Enter in the title field leaves the dialog open.
    QLineEdit* title = dialog->titleEdit();
    title->setFocus();
    title->setText(QStringLiteral("阀门"));
    QTest::keyClick(title, Qt::Key_Return);
    ASSERT_TRUE(dialog->isVisible());

    QPushButton* button = c.ok ? dialog->okButton() : dialog->cancelButton();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_FALSE(dialog->isVisible());
    // Both write the edits back; 取消 silently.
    EXPECT_EQ(node->getTitle(), QStringLiteral("阀门"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, NodeDialogEnterTest,
                         ::testing::Values(ButtonCase{"Ok", true, Qt::Key_Return},
                                           ButtonCase{"OkKeypad", true, Qt::Key_Enter},
                                           ButtonCase{"Cancel", false, Qt::Key_Return}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

} // namespace
