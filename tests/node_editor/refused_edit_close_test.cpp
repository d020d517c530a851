// An edit the node edit dialog refuses to write back (a jump or condition
// without its target) is never dropped without the user's word: 确定 says
// why and leaves the edit in view as typed; 取消, Escape, the title bar's ✕
// and every close of the window (close(), Alt+F4 or a window manager's close
// button) over it say what would be lost and let the user go back to it or
// drop it. The main window closes its dialogs only after its own save
// question named the edit and the user dropped it, so that closing asks
// nothing more. An edit that is not refused still closes as before, written
// back without a question.
#include "edit_dialog_fixture.h"

#include "graph/node_editor_title_bar.h"
#include "support/case_name.h"
#include "support/event_wait.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <memory>
#include <ostream>
#include <vector>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const char* const kStored = "运行[1_1_状态]-->";
const char* const kJumpF0 = "运行[1_1_状态]-->\nL1_2[跳转]-->F0";
const char* const kJumpReason =
    "跳转指令验证失败：\n\n线程 1 中的跳转指令（帧号 2）没有对应的跳转目标\n\n请确保所有跳转指令都有对应的目标状态或动作。";
const char* const kConditionF0 = "运行[1_1_状态]-->\nL1_2[条件_DI0.1]-->|通|F0-->";
const char* const kConditionReason =
    "条件指令验证失败：\n\n线程 1 内的条件指令（帧号 2）没有对应的跳转目标\n\n请确保所有条件指令都有对应的目标状态或动作。";
const char* const kJumpF1 = "运行[1_1_状态]-->\nL1_2[跳转]-->F1";

// Records the buttons and the default button each question offers.
class OfferRecordingDialogs : public ScriptedUserDialogs {
public:
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        offered.push_back({buttons, defaultButton});
        return ScriptedUserDialogs::question(parent, title, text, buttons, defaultButton);
    }
    std::vector<std::pair<QMessageBox::StandardButtons, QMessageBox::StandardButton>> offered;
};

// Close: close() from code; WindowManagerClose: the close request of the
// window system, which Alt+F4 and a window manager's close button send;
// WindowClosesDialogs: the main window's closing of its dialogs.
enum class Gesture { Ok, Cancel, Escape, TitleBarClose, Close, WindowManagerClose, WindowClosesDialogs };

// No answer queued: the answer of a user who closes the box.
enum class Answer { None, GoBack, Drop };

struct Step {
    Gesture gesture;
    Answer answer;
};

struct CloseCase {
    const char* what;
    const char* typed;    // the program typed over the stored one
    bool titleTyped;      // the title field edited along with it
    std::vector<Step> steps;
    // What the user is told, in order: "ok" the 验证失败 box, "ask" the
    // question before the edit is dropped.
    QStringList told;
    bool open;            // the dialog is still open afterwards
    const char* stored;   // the node's program afterwards
};

void PrintTo(const CloseCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class RefusedEditCloseFixture : public EditDialogFixture {
protected:
    void SetUp() override
    {
        EditDialogFixture::SetUp();
        dialogs = recording;
        NodeEditDialog::setDefaultUserDialogs(recording);
    }
    void TearDown() override
    {
        Scene::setHeldEditsHook({});
        EditDialogFixture::TearDown();
    }

    static void perform(NodeEditDialog* dialog, Gesture gesture)
    {
        switch (gesture) {
        case Gesture::Ok: dialog->okButton()->click(); break;
        case Gesture::Cancel: dialog->cancelButton()->click(); break;
        case Gesture::Escape: {
            // Where X11 sends the key, through the shortcut map: 取消 answers
            // its shortcut as an animated click, a moment later.
            QSignalSpy clicked(dialog->cancelButton(), &QPushButton::clicked);
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            EXPECT_TRUE(clicked.count() > 0 || clicked.wait(testsupport::kEventWaitMs)) << "Escape pressed no 取消";
            break;
        }
        case Gesture::TitleBarClose: dialog->titleBar()->closeButton()->click(); break;
        case Gesture::Close: dialog->close(); break;
        case Gesture::WindowManagerClose: dialog->windowHandle()->close(); break;
        case Gesture::WindowClosesDialogs: dialog->closeForWindow(); break;
        }
    }

    std::shared_ptr<OfferRecordingDialogs> recording = std::make_shared<OfferRecordingDialogs>();
};

class RefusedEditCloseTest : public RefusedEditCloseFixture, public ::testing::WithParamInterface<CloseCase> {};

// The question names the node, what of it is not stored and why, as the
// window's save question does.
QString dropQuestion(const Node& node, const QString& parts, const QString& reason)
{
    return S("ask|关闭编辑窗口|以下修改未能写入节点，关闭编辑窗口将丢弃它们：\n\n节点「阀」（ID %1）的编辑窗口中，"
             "%2未写入节点：\n%3\n\n丢弃则关闭编辑窗口，不再保留它们；取消则回到编辑窗口继续修改。")
        .arg(node.id)
        .arg(parts, reason);
}

TEST_P(RefusedEditCloseTest, NothingTypedIsDroppedWithoutTheUsersWord)
{
    const CloseCase& c = GetParam();
    auto node = makeNode(S("阀"));
    node->content().setProgramCode(S(kStored));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->programEdit()->setPlainText(S(c.typed));
    if (c.titleTyped)
        dialog->titleEdit()->setText(S("主阀"));

    for (const Step& step : c.steps) {
        if (step.answer != Answer::None)
            recording->questionAnswers = {step.answer == Answer::Drop ? QMessageBox::Discard : QMessageBox::Cancel};
        perform(dialog, step.gesture);
    }

    const bool jump = QString::fromUtf8(c.typed).contains(S("跳转"));
    const QString reason = S(jump ? kJumpReason : kConditionReason);
    const QString parts = c.titleTyped ? S("标题、程序代码") : S("程序代码");
    QStringList told;
    for (const QString& kind : c.told)
        told << (kind == S("ok") ? S("warning|验证失败|") + reason : dropQuestion(*node, parts, reason));
    EXPECT_EQ(recording->asked, told);
    // Going back is the answer to Enter and to closing the box.
    for (const auto& [buttons, defaultButton] : recording->offered) {
        EXPECT_EQ(buttons, QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(defaultButton, QMessageBox::Cancel);
    }

    EXPECT_EQ(node->content().programCode(), S(c.stored));
    EXPECT_EQ(node->getTitle(), S(c.stored) == S(c.typed) && c.titleTyped ? S("主阀") : S("阀"));
    EXPECT_EQ(dialog->isVisible(), c.open);
    if (c.open) {
        // The edit is in view as typed, and still held back from the node.
        EXPECT_EQ(dialog->programEdit()->toPlainText(), S(c.typed));
        EXPECT_EQ(dialog->titleEdit()->text(), c.titleTyped ? S("主阀") : S("阀"));
        const QList<HeldEdit> held = scene->heldEdits();
        ASSERT_EQ(held.size(), 1);
        EXPECT_EQ(heldedits::partsText(held[0]), parts);
        dialog->hide();
        return;
    }
    EXPECT_TRUE(scene->heldEdits().isEmpty());
    // Opened again, the dialog shows what the node holds.
    recording->asked.clear();
    dialog = open(node);
    EXPECT_EQ(dialog->programEdit()->toPlainText(), S(c.stored));
    dialog->hide();
}

using G = Gesture;
using A = Answer;

INSTANTIATE_TEST_SUITE_P(
    Dialog, RefusedEditCloseTest,
    ::testing::Values(
        CloseCase{"确定", kJumpF0, false, {{G::Ok, A::None}}, {S("ok")}, true, kStored},
        CloseCase{"确定, a condition and the title", kConditionF0, true, {{G::Ok, A::None}}, {S("ok")}, true, kStored},
        CloseCase{"确定 twice", kJumpF0, false, {{G::Ok, A::None}, {G::Ok, A::None}}, {S("ok"), S("ok")}, true,
                  kStored},
        CloseCase{"取消, box closed", kJumpF0, false, {{G::Cancel, A::None}}, {S("ask")}, true, kStored},
        CloseCase{"取消, back to the edit", kJumpF0, false, {{G::Cancel, A::GoBack}}, {S("ask")}, true, kStored},
        CloseCase{"取消, dropped", kJumpF0, false, {{G::Cancel, A::Drop}}, {S("ask")}, false, kStored},
        CloseCase{"取消, a condition and the title, dropped", kConditionF0, true, {{G::Cancel, A::Drop}}, {S("ask")},
                  false, kStored},
        CloseCase{"Escape, back to the edit", kJumpF0, false, {{G::Escape, A::GoBack}}, {S("ask")}, true, kStored},
        CloseCase{"Escape, dropped", kJumpF0, false, {{G::Escape, A::Drop}}, {S("ask")}, false, kStored},
        CloseCase{"title bar close, back to the edit", kJumpF0, false, {{G::TitleBarClose, A::GoBack}}, {S("ask")},
                  true, kStored},
        CloseCase{"title bar close, dropped", kJumpF0, false, {{G::TitleBarClose, A::Drop}}, {S("ask")}, false,
                  kStored},
        CloseCase{"确定, then 取消, back, then title bar close, dropped",
                  kJumpF0,
                  true,
                  {{G::Ok, A::None}, {G::Cancel, A::GoBack}, {G::TitleBarClose, A::Drop}},
                  {S("ok"), S("ask"), S("ask")},
                  false,
                  kStored},
        CloseCase{"close(), box closed", kJumpF0, false, {{G::Close, A::None}}, {S("ask")}, true, kStored},
        CloseCase{"close(), back to the edit", kJumpF0, true, {{G::Close, A::GoBack}}, {S("ask")}, true, kStored},
        CloseCase{"close(), dropped", kJumpF0, false, {{G::Close, A::Drop}}, {S("ask")}, false, kStored},
        CloseCase{"window manager close, back to the edit", kConditionF0, false, {{G::WindowManagerClose, A::GoBack}},
                  {S("ask")}, true, kStored},
        CloseCase{"window manager close, dropped", kJumpF0, true, {{G::WindowManagerClose, A::Drop}}, {S("ask")},
                  false, kStored},
        CloseCase{"window manager close, back, then again, dropped",
                  kJumpF0,
                  false,
                  {{G::WindowManagerClose, A::GoBack}, {G::WindowManagerClose, A::Drop}},
                  {S("ask"), S("ask")},
                  false,
                  kStored},
        // The window asked before it closes its dialogs: nothing more is asked.
        CloseCase{"the window closes its dialogs", kJumpF0, true, {{G::WindowClosesDialogs, A::None}}, {}, false,
                  kStored},
        // Not refused: each closes as before, the edit written back unasked.
        CloseCase{"close(), not refused", kJumpF1, true, {{G::Close, A::None}}, {}, false, kJumpF1},
        CloseCase{"window manager close, not refused", kJumpF1, true, {{G::WindowManagerClose, A::None}}, {}, false,
                  kJumpF1},
        CloseCase{"the window closes its dialogs, not refused", kJumpF1, true, {{G::WindowClosesDialogs, A::None}}, {},
                  false, kJumpF1},
        CloseCase{"取消, not refused", kJumpF1, true, {{G::Cancel, A::None}}, {}, false, kJumpF1},
        CloseCase{"Escape, not refused", kJumpF1, true, {{G::Escape, A::None}}, {}, false, kJumpF1},
        CloseCase{"title bar close, not refused", kJumpF1, true, {{G::TitleBarClose, A::None}}, {}, false, kJumpF1},
        CloseCase{"确定, not refused", kJumpF1, true, {{G::Ok, A::None}}, {}, false, kJumpF1}));

// The question names the node by its title as it is, also where the title
// holds "%1" or "%2".
struct Title {
    const char* text;
};

void PrintTo(const Title& t, std::ostream* out) { testsupport::printCaseName(out, t.text); }

class DropQuestionTitleTest : public RefusedEditCloseFixture, public ::testing::WithParamInterface<Title> {};

TEST_P(DropQuestionTitleTest, NamesTheTitleAsItIs)
{
    const QString title = S(GetParam().text);
    auto node = makeNode(title);
    node->content().setProgramCode(S(kStored));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->programEdit()->setPlainText(S(kJumpF0));
    recording->questionAnswers = {QMessageBox::Cancel};
    perform(dialog, Gesture::Cancel);
    // Put together without QString::arg, which would read the title's "%".
    EXPECT_EQ(recording->asked,
              QStringList{S("ask|关闭编辑窗口|以下修改未能写入节点，关闭编辑窗口将丢弃它们：\n\n节点「") + title
                          + S("」（ID ") + QString::number(node->id) + S("）的编辑窗口中，程序代码未写入节点：\n")
                          + S(kJumpReason) + S("\n\n丢弃则关闭编辑窗口，不再保留它们；取消则回到编辑窗口继续修改。")});
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(Titles, DropQuestionTitleTest, ::testing::Values(Title{"阀%1"}, Title{"阀%2"}, Title{"%2%1"}));

} // namespace
