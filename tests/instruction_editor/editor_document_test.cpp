// The editor on its program document: editing state, the paste cycle, the
// deferred pass (colours, frame-zero repair, paste check, renumbering), the
// renumbering command and reading the cursor line into the pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTest>
#include <QTimer>

#include "language/grammar_support.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "instruction_editor/editor_message_dialog.h"
#include "support/layout_row.h"
#include "support/scripted_user_dialogs.h"

namespace {

// Runs the instruction editor on a QTextEdit that holds a program and checks its text, shades,
// timers, selections and recorded dialogs. Tests load a program with setProgram, change it through
// cursors or a simulated paste, and call flushPendingFormat to run the queued pass at once instead
// of waiting for its timer. Tests of reading place the cursor first and then call a parse, which
// loads the line into the pages. Editor, text and dialogs last for one test, whereas the byte
// counter is static and has to be reset by the test that sets it.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Warnings go to this scripted object, which records them for the checks instead of
        // waiting for a user.
        editor.setUserDialogs(dialogs);
        editor.setInstructionTypeFilter(sequentialInstructionTypes());
        // The header format tells the editor its section kind: L with square brackets is
        // sequential, while the frame-loop test switches to C with round ones.
        editor.setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
    }

    void setProgram(const QString& text, int block = 0, bool atEnd = true)
    {
        // On the first call the text is set before the editor knows the widget. On later calls the
        // editor is already attached and sees the text being replaced.
        program.setPlainText(text);
        editor.setTextEditor(&program);
        placeCursor(block, atEnd);
    }
    void placeCursor(int block, bool atEnd = true)
    {
        // The block has to exist, since a number past the last line gives an invalid block and a
        // cursor that points nowhere. The end of the line is the default because
        // parseInstructionAtCursor does not read a line from its start.
        QTextCursor cursor(program.document()->findBlockByNumber(block));
        if (atEnd)
            cursor.movePosition(QTextCursor::EndOfBlock);
        program.setTextCursor(cursor);
    }
    QTextCharFormat shadeOf(int block) const
    {
        // Shades are read from the block's layout, not from the document's own character formats.
        // They are laid over the text there, which is why colouring leaves nothing to undo. If a
        // line has several ranges, the first one is returned.
        const QList<QTextLayout::FormatRange> formats = program.document()->findBlockByNumber(block).layout()->formats();
        return formats.isEmpty() ? QTextCharFormat() : formats.first().format;
    }
    QTimer* timerOf(int interval) const
    {
        // Timers are told apart by their interval: 500 is the refresh of the edited line, 150 the
        // queued formatting pass. A changed interval in the editor makes this return null.
        for (QTimer* t : editor.findChildren<QTimer*>())
            if (t->interval() == interval)
                return t;
        return nullptr;
    }
    void sendPasteKeys()
    {
        // Sent as a key event so that event filters on the text widget see it, which a direct call
        // of paste() would bypass. Delivery is synchronous, so the event has been handled on
        // return.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(&program, &press);
    }

    // Shared with the editor, so a test can queue answers and read the log on the same object.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    InstructionEditor editor;
    QTextEdit program;
};

TEST_F(DocumentTest, EditingStateDrivesTheUpdateButton)
{
    editor.setEditingState(true, 4);
    EXPECT_EQ(editor.updateButton->text(), QStringLiteral("更新第5行指令"));
    EXPECT_TRUE(editor.updateButton->isEnabled());
    // The timer is started by hand to show that leaving the editing state stops it; a refresh left
    // running would fire with no line being edited.
    timerOf(500)->start();
    editor.setEditingState(false, -1);
    EXPECT_EQ(editor.updateButton->text(), QStringLiteral("更新当前指令"));
    EXPECT_FALSE(editor.updateButton->isEnabled());
    EXPECT_FALSE(timerOf(500)->isActive());
}

TEST_F(DocumentTest, ChangesQueueTheirBlocks)
{
    setProgram(QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh"));
    QTextCursor cursor(program.document()->findBlockByNumber(7));
    cursor.insertText(QStringLiteral("x"));
    EXPECT_EQ(editor.getPendingFormatBlocks(), QSet<int>{7});
    EXPECT_FALSE(editor.isDeletionPending());
    EXPECT_TRUE(timerOf(150)->isActive());

    // Empties the queue, so the next check sees just the blocks of the next change.
    editor.flushPendingFormat();
    QTextCursor start(program.document()->findBlockByNumber(3));
    // The text holds two line breaks, so block 3 is split into blocks 3, 4 and 5, and each of them
    // must be queued.
    start.insertText(QStringLiteral("1\n2\n"));
    EXPECT_EQ(editor.getPendingFormatBlocks(), (QSet<int>{3, 4, 5}));

    editor.flushPendingFormat();
    QTextCursor del(program.document()->findBlockByNumber(0));
    // Removing a single character is enough to set the flag, which the insertion in the last line
    // did not do.
    del.deleteChar();
    EXPECT_TRUE(editor.isDeletionPending());
}

// A text set whole (as the edit dialog loads a node's program) deletes
// nothing: the next pass leaves the lines as they came, out-of-order frames
// and the text behind a state line included, and so does the first
// keystroke after it.
TEST_F(DocumentTest, ATextSetWholeIsNoDeletion)
{
    setProgram(QString());
    const QString loaded = QStringLiteral("L1_5[停止_时序停止]-->\n停止[1_9_状态]-->X1");
    // The second round replaces a text that is already there. That removes the old characters from
    // the document and still must not count as a deletion.
    for (const QString& text : {loaded, loaded + QStringLiteral("\nL1_7[停止_时序停止]-->")}) {
        program.setPlainText(text);
        EXPECT_FALSE(editor.isDeletionPending());
        editor.flushPendingFormat();
        EXPECT_EQ(program.toPlainText(), text);
    }
    placeCursor(1);
    // The typed 2 joins the text behind the state line, X1 becoming X12, and the pass must not
    // strip it.
    QTest::keyClicks(&program, QStringLiteral("2"));
    editor.flushPendingFormat();
    EXPECT_EQ(program.document()->findBlockByNumber(1).text(), QStringLiteral("停止[1_9_状态]-->X12"));
}

TEST_F(DocumentTest, PasteOfCodeAtTheEndOfALineStartsANewLine)
{
    struct Case {
        const char* clipboard;
        bool atEnd;
        const char* expected;
    };
    // A clipboard that holds an instruction goes to a line of its own when the cursor is at the
    // end of a line. Plain text such as abc is appended in place, and at the start of a line even
    // an instruction goes in without a break.
    const Case cases[] = {
        {"L1_1[停止_时序停止]-->", true, "L1_2[延时_数值模式_1]-->\nL1_1[停止_时序停止]-->"},
        {"abc", true, "L1_2[延时_数值模式_1]-->abc"},
        {"L1_1[停止_时序停止]-->", false, "L1_1[停止_时序停止]-->L1_2[延时_数值模式_1]-->"},
    };
    for (const Case& c : cases) {
        setProgram(QStringLiteral("L1_2[延时_数值模式_1]-->"), 0, c.atEnd);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        sendPasteKeys();
        // Compared before the queued pass runs, so the numbers are still as pasted, with L1_1
        // below L1_2.
        EXPECT_EQ(program.toPlainText(), QString::fromUtf8(c.expected)) << c.clipboard;
    }
}

TEST_F(DocumentTest, PasteThatBreaksTheSectionsIsTakenBack)
{
    const QString before = QStringLiteral("L1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\nE1([时序逻辑_段尾])");
    setProgram(before, 1);
    // A combinational instruction, pasted at the end of a line inside the sequential section.
    QGuiApplication::clipboard()->setText(QStringLiteral("C1_1[如果_B1_通]-->|真|F2"));
    sendPasteKeys();
    // The paste goes in first and is judged by the queued pass. Without this check, a paste that
    // never happened would look like one taken back.
    ASSERT_NE(program.toPlainText(), before);
    editor.flushPendingFormat();
    EXPECT_EQ(program.toPlainText(), before);
    // The cursor was on the second line, so the pasted instruction became the third, and the
    // message counts lines from 1.
    EXPECT_EQ(dialogs->asked.last(),
              QStringLiteral("warning|粘贴失败|当前位于时序逻辑段内，不允许插入组合逻辑指令。请在对应段内插入或更换正确的指令类型。"
                             "\n（问题出现于第 3 行）"));
}

TEST_F(DocumentTest, PasteIsRenumbered)
{
    setProgram(QStringLiteral("L1_1[停止_时序停止]-->"), 0);
    // Both lines carry frame 1, and the pass gives the pasted one frame 2 by its position.
    QGuiApplication::clipboard()->setText(QStringLiteral("L1_1[延时_数值模式_1]-->"));
    sendPasteKeys();
    editor.flushPendingFormat();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_1[停止_时序停止]-->\nL1_2[延时_数值模式_1]-->"));
}

TEST_F(DocumentTest, DeletionRenumbersAndUndoTakesTheRenumberingBackInOneStep)
{
    setProgram(QStringLiteral("L1_1[停止_时序停止]-->\nL1_2[延时_数值模式_1]-->\nL1_3[跳转]-->F3"), 1);
    QTextCursor cursor = program.textCursor();
    // In Qt this selection takes in the line break before the block, so removing it leaves no
    // empty line behind.
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.removeSelectedText();
    const QString afterDelete = program.toPlainText();
    EXPECT_TRUE(editor.isDeletionPending());
    editor.flushPendingFormat();
    // The jump line moves up from frame 3 to 2. Its target F3 was that same frame, so it has to
    // follow and becomes F2.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_1[停止_时序停止]-->\nL1_2[跳转]-->F2"));
    EXPECT_EQ(program.textCursor().blockNumber(), 0);
    EXPECT_TRUE(program.textCursor().atBlockEnd());
    // One undo takes back the renumbering as a whole, both the head and the jump target, while the
    // deletion itself stays.
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), afterDelete);
}

TEST_F(DocumentTest, ColouringIsNoEditOfTheProgram)
{
    setProgram(QStringLiteral("L1([时序逻辑_段头])-->\nL1_1[等待_B1_通]-->\nE1([时序逻辑_段尾])\nC1((组合逻辑_段头))-->"));
    // setProgram has already had the lines coloured, as the shades below show, and yet there is
    // nothing to undo.
    EXPECT_FALSE(program.document()->isUndoAvailable());
    // The header and the end of a sequential section share one shade, a combinational header has
    // another and an instruction line a third.
    EXPECT_EQ(shadeOf(0).background().color(), QColor(0xF48FB1));
    EXPECT_EQ(shadeOf(2).background().color(), QColor(0xF48FB1));
    EXPECT_EQ(shadeOf(3).background().color(), QColor(0x90CAF9));
    EXPECT_EQ(shadeOf(1).background().color(), QColor(0xC8E6C9));
    QSignalSpy textChanged(&program, &QTextEdit::textChanged);
    editor.applyTextColorFormatting();
    // An extra textChanged would look like an edit of the program to whatever listens to it.
    EXPECT_EQ(textChanged.count(), 0);

    // A commented-out line turns grey and keeps its weight.
    QTextCursor cursor(program.document()->findBlockByNumber(1));
    // The cursor stands at the start of the line, so the slashes comment out the whole of it.
    cursor.insertText(QStringLiteral("//"));
    editor.flushPendingFormat();
    EXPECT_EQ(shadeOf(1).foreground().color(), QColor(0x808080));
    EXPECT_EQ(shadeOf(1).background().color().alpha(), 0);
    EXPECT_EQ(shadeOf(1).fontWeight(), QFont::Bold);
    // One undo must remove the slashes and nothing else, which shows that the recolouring left no
    // step of its own on the stack.
    program.document()->undo();
    EXPECT_EQ(program.document()->findBlockByNumber(1).text(), QStringLiteral("L1_1[等待_B1_通]-->"));
}

TEST_F(DocumentTest, QueuedHeaderRecoloursAllAndSkipsTheRest)
{
    setProgram(QStringLiteral("L1_5[停止_时序停止]-->\nx"), 1);
    QTextCursor cursor(program.document()->findBlockByNumber(1));
    cursor.select(QTextCursor::BlockUnderCursor);
    // The selection includes the break before the line, so the inserted text has to bring its own.
    cursor.insertText(QStringLiteral("\nL1([时序逻辑_段头])-->"));
    QTextCursor del(program.document()->findBlockByNumber(0));
    // Takes the L off the first line and marks a deletion, so this pass has both a header and a
    // deletion to deal with.
    del.deleteChar();
    editor.flushPendingFormat();
    // With a header in the queue, the pass recolours and stops there. Frame 5 is not renumbered,
    // and the deletion is still marked as pending afterwards.
    EXPECT_TRUE(program.toPlainText().startsWith(QStringLiteral("1_5[停止")));
    EXPECT_TRUE(editor.isDeletionPending());
}

TEST_F(DocumentTest, FrameZeroIsRepairedAndReported)
{
    // The trailing break makes an empty second line for the jump to go into.
    setProgram(QStringLiteral("L1_1[停止_时序停止]-->\n"), 1);
    program.textCursor().insertText(QStringLiteral("L1_2[跳转]-->F0"));
    editor.flushPendingFormat();
    // The target F0 is raised to F1, the lowest frame, and the head L1_2 stays as it is.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_1[停止_时序停止]-->\nL1_2[跳转]-->F1"));
    ASSERT_FALSE(dialogs->asked.isEmpty());
    EXPECT_TRUE(dialogs->asked.last().startsWith(QStringLiteral("warning|帧号非法|检测到非法的帧号")));
    EXPECT_TRUE(dialogs->asked.last().endsWith(QStringLiteral("涉及行：2")));
}

// The next renumbering box is answered by pressing its button that reads
// `text`, as the user does; the button decides the box's result.
void pressPromptButton(ScriptedUserDialogs& dialogs, const QString& text)
{
    // The answer is queued, so this has to be called before the command that opens the box. If no
    // button bears the text, nothing is pressed and the box keeps the result it had.
    dialogs.dialogAnswers.push_back([text](QDialog& shown) {
        auto* box = dynamic_cast<EditorMessageDialog*>(&shown);
        EXPECT_NE(box, nullptr) << shown.windowTitle().toStdString();
        if (box)
            for (QPushButton* button : box->buttons())
                if (button->text() == text)
                    button->click();
        return shown.result();
    });
}

TEST_F(DocumentTest, RenumberCommandAsksAndReports)
{
    // A program of blanks counts as empty: the notice is the one box that opens, and the blanks
    // stay in place.
    program.setPlainText(QStringLiteral("  \n"));
    editor.setTextEditor(&program);
    pressPromptButton(*dialogs, QStringLiteral("确定"));
    editor.onRenumberInstructions();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("dialog|提示")});
    EXPECT_EQ(program.toPlainText(), QStringLiteral("  \n"));

    dialogs->asked.clear();
    setProgram(QStringLiteral("L1_4[停止_时序停止]-->"));
    editor.onRenumberInstructions();  // closed
    pressPromptButton(*dialogs, QStringLiteral("否"));
    editor.onRenumberInstructions();
    // Closing the box and pressing 否 both leave the text alone. The box was opened each time,
    // hence two entries in the log.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_4[停止_时序停止]-->"));
    EXPECT_EQ(dialogs->asked, QStringList({QStringLiteral("dialog|确认整理序号"), QStringLiteral("dialog|确认整理序号")}));

    dialogs->questionAnswers = {QMessageBox::Yes};
    pressPromptButton(*dialogs, QStringLiteral("是"));
    editor.onRenumberInstructions();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_1[停止_时序停止]-->"));
    // The count is the number of instructions changed: frame 4 became 1.
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("information|整理完成|已成功整理纯数字序号，共处理了 1 条指令。"));
    // The second run asks again although the numbers are in order by now, and then reports that
    // there was nothing to adjust.
    pressPromptButton(*dialogs, QStringLiteral("是"));
    editor.onRenumberInstructions();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("information|整理完成|所有序号已正确，无需调整。"));
    EXPECT_FALSE(program.document()->isRedoAvailable());
}

struct MessageBoxCase {
    const char* what;
    // A plain function pointer, so a lambda used in the table must not capture anything.
    std::unique_ptr<EditorMessageDialog> (*make)(QWidget* parent);
    const char* title;
    int minimumWidth;
    const char* symbol;  // empty: none
    const char* textStart;
    QStringList buttons;
    QList<int> results;  // what each button makes of the box
};

void PrintTo(const MessageBoxCase& c, std::ostream* out) { *out << c.what; }

class EditorMessageFormTest : public ::testing::TestWithParam<MessageBoxCase> {};

TEST_P(EditorMessageFormTest, IsAWhiteBoxWithItsTextAboveCentredButtons)
{
    const MessageBoxCase& c = GetParam();
    QWidget parent;
    const std::unique_ptr<EditorMessageDialog> box = c.make(&parent);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(box->minimumWidth(), c.minimumWidth);
    const QString textStart = QString::fromUtf8(c.textStart);
    // Just the beginning is compared, which lets a case leave out the rest of a long text. With an
    // empty start this check passes for whatever text the box shows.
    EXPECT_EQ(box->textLabel()->text().left(textStart.size()), textStart);
    EXPECT_TRUE(box->textLabel()->wordWrap());
    EXPECT_EQ(box->symbolLabel() ? box->symbolLabel()->text() : QString(), QString::fromUtf8(c.symbol));
    // A box without a symbol has no such label at all, so the pointer has to be tested before the
    // style and the row are read.
    if (box->symbolLabel()) {
        EXPECT_EQ(box->symbolLabel()->styleSheet(), QStringLiteral("font-size: 24px; margin-right: 10px;"));
        EXPECT_EQ(testsupport::layoutRowOf(box->textLabel()),
                  (QStringList{QString::fromUtf8(c.symbol), box->textLabel()->text()}));
    }
    EXPECT_EQ(box->styleSheet(),
              QStringLiteral("QDialog, QLabel { background-color: white; color: black; }QPushButton { background-color: "
                             "#f0f0f0; color: black; border: 1px solid #cccccc; padding: 5px 20px; }QPushButton:hover { "
                             "background-color: #e0e0e0; }"));
    QStringList texts;
    for (QPushButton* button : box->buttons())
        texts << button->text();
    EXPECT_EQ(texts, c.buttons);
    // Equal stretches on both sides are what centres the buttons, so the row must begin and end
    // with one.
    EXPECT_EQ(testsupport::layoutRowOf(box->buttons().first()),
              QStringList{QStringLiteral("<stretch>")} + c.buttons + QStringList{QStringLiteral("<stretch>")});

    // The text stands above the buttons.
    box->resize(600, box->sizeHint().height());
    // Positions are compared after show(), because the layout has placed the widgets only by then.
    // The width is set before that, since the height of a wrapped text depends on it.
    box->show();
    EXPECT_GT(box->buttons().first()->geometry().top(), box->textLabel()->geometry().bottom());
    box->hide();

    for (int i = 0; i < box->buttons().size(); ++i) {
        // -1 is neither Accepted nor Rejected, so a button without effect is caught and the result
        // of the click before cannot carry over.
        box->setResult(-1);
        box->buttons().at(i)->click();
        EXPECT_EQ(box->result(), c.results.at(i)) << texts.at(i).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, EditorMessageFormTest,
    ::testing::Values(
        MessageBoxCase{"nothing to renumber", &renumberEmptyNotice, "提示", 360, "", "程序代码为空，无需整理序号。",
                       {QStringLiteral("确定")}, {QDialog::Accepted}},
        MessageBoxCase{"renumbering asked", &renumberConfirmation, "确认整理序号", 420, "",
                       "此操作将重新整理程序中所有纯数字序号、线程号和帧号。\n\n注意：\n• 纯数字序号",
                       {QStringLiteral("是"), QStringLiteral("否")}, {QDialog::Accepted, QDialog::Rejected}},
        MessageBoxCase{"a warning",
                       [](QWidget* parent) { return editorNotice(QStringLiteral("解析失败"), QString(), true, parent); },
                       "解析失败", 360, "⚠️", "", {QStringLiteral("确定")}, {QDialog::Accepted}},
        MessageBoxCase{"a notice",
                       [](QWidget* parent) {
                           return editorNotice(QStringLiteral("成功"), QStringLiteral("刷新解析成功！"), false, parent);
                       },
                       "成功", 360, "ℹ️", "刷新解析成功！", {QStringLiteral("确定")}, {QDialog::Accepted}}));

TEST_F(DocumentTest, StateDiagramProgramsAreNeverRenumbered)
{
    NodeHooks hooks;
    hooks.nodeType = [] { return QStringLiteral("STATE_DIAGRAM"); };
    editor.setNodeHooks(hooks);
    setProgram(QStringLiteral("L1_4[停止_时序停止]-->"));
    // In the test of the renumbering command the same line becomes L1_1. With this node type it
    // keeps frame 4, and no box opens.
    editor.renumberAllInstructionsImpl(true);
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_4[停止_时序停止]-->"));
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(DocumentTest, StateDiagramCursorProposesTheNextFrame)
{
    NodeHooks hooks;
    hooks.nodeType = [] { return QStringLiteral("STATE_DIAGRAM"); };
    editor.setNodeHooks(hooks);
    // The cursor stands on the blank line under the transition to L1_4. The page then holds thread
    // 1 and frame 4, the same numbers as in that transition, and not frame 5.
    setProgram(QStringLiteral("L1([时序逻辑_段头])-->\nstate 运行 {\n[*] --> L1_4\n\n}"), 3);
    editor.onTextCursorPositionChanged();
    EXPECT_EQ(editor.page(Wait)->frameSpin()->value(), 4);
    EXPECT_EQ(editor.page(Wait)->threadSpin()->value(), 1);
}

TEST_F(DocumentTest, CursorLineIsReadOnlyAtItsEnd)
{
    setProgram(QStringLiteral("L1_2[延时_数值模式_100]-->-----等一下\nL1_3[跳转]-->A1"), 0, false);
    editor.parseInstructionAtCursor();
    // With the cursor at the start of the line nothing is read, and the editor does not enter the
    // editing state.
    EXPECT_FALSE(editor.isEditingCurrentLine());
    placeCursor(0);
    editor.parseInstructionAtCursor();
    EXPECT_TRUE(editor.isEditingCurrentLine());
    EXPECT_EQ(editor.getEditingLine(), 0);
    EXPECT_EQ(editor.currentInstructionType(), int(Delay));
    // The text behind the five dashes is the user's comment. It goes into a field of its own and
    // not into the instruction.
    EXPECT_EQ(editor.userCommentEdit->text(), QStringLiteral("等一下"));

    // Part of a jump line loses its target and is not read.
    QTextCursor part(program.document()->findBlockByNumber(1));
    part.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    part.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 0);
    program.setTextCursor(part);
    editor.parseInstructionAtCursor();
    EXPECT_FALSE(editor.isEditingCurrentLine());
}

TEST_F(DocumentTest, MultiLineSelectionReadsTheFirstLineAndCountsTheLines)
{
    int hint = 0;
    NodeHooks hooks;
    hooks.showMultiLineSelectionHint = [&hint](int lines) { hint = lines; };
    editor.setNodeHooks(hooks);
    setProgram(QStringLiteral("L1_2[延时_数值模式_100]-->\n\nL1_3[停止_时序停止]-->\nL1_4[停止_时序停止]-->"), 0, false);
    QTextCursor all(program.document());
    all.select(QTextCursor::Document);
    // The selection spans four lines, one of them empty. The first is read, and the hint gets 3
    // because the empty line is left out.
    program.setTextCursor(all);
    editor.parseInstructionAtCursor();
    EXPECT_TRUE(editor.isEditingCurrentLine());
    EXPECT_EQ(editor.currentInstructionType(), int(Delay));
    EXPECT_EQ(hint, 3);

    // A line of blanks is no empty line: it is counted, and a selection
    // that begins with it reads nothing.
    hint = 0;
    setProgram(QStringLiteral("L1_2[延时_数值模式_100]-->\n   \nL1_3[停止_时序停止]-->"), 0, false);
    // The program has been set anew, so the selection is built again from the document as it is
    // now.
    all = QTextCursor(program.document());
    all.select(QTextCursor::Document);
    program.setTextCursor(all);
    editor.parseInstructionAtCursor();
    EXPECT_TRUE(editor.isEditingCurrentLine());
    EXPECT_EQ(hint, 3);

    hint = 0;
    const int editing = editor.getEditingLine();
    // A marker text: the check further down can then tell a comment field that was cleared from
    // one that was empty before.
    editor.userCommentEdit->setText(QStringLiteral("旧注解"));
    QTextCursor fromBlanks(program.document()->findBlockByNumber(1));
    fromBlanks.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    program.setTextCursor(fromBlanks);
    editor.parseInstructionAtCursor();
    EXPECT_TRUE(editor.isEditingCurrentLine());
    EXPECT_EQ(editor.getEditingLine(), editing) << "the editing state stays as it was";
    EXPECT_EQ(editor.currentInstructionType(), int(Delay));
    // The comment field is cleared even though nothing was read, while the edited line and the
    // instruction type stay as they were. The hint is not called either.
    EXPECT_TRUE(editor.userCommentEdit->text().isEmpty());
    EXPECT_EQ(hint, 0);
}

// The editor's notices are boxes of its own; each is read back as the kind
// of box it stands for, "warning|title|text" (⚠️) or "information|title|text"
// (ℹ️), and closed with its 确定.
void readNotices(ScriptedUserDialogs& dialogs, QStringList* notices, int count)
{
    // One answer is queued for each notice expected. The list has to live until the last of them
    // has been used, since the answers keep a pointer to it.
    for (int i = 0; i < count; ++i)
        dialogs.dialogAnswers.push_back([notices](QDialog& shown) {
            auto* box = dynamic_cast<EditorMessageDialog*>(&shown);
            EXPECT_NE(box, nullptr) << shown.windowTitle().toStdString();
            // Anything that is not a notice with a symbol is rejected without an entry, so the
            // caller's comparison of the list fails.
            if (!box || !box->symbolLabel())
                return int(QDialog::Rejected);
            const QString kind = box->symbolLabel()->text() == QStringLiteral("⚠️") ? QStringLiteral("warning")
                                                                                   : QStringLiteral("information");
            *notices << kind + u'|' + box->windowTitle() + u'|' + box->textLabel()->text();
            box->buttons().first()->click();
            return box->result();
        });
}

TEST_F(DocumentTest, RefreshParseCommandReadsTheWholeLineAndExplains)
{
    QStringList notices;
    struct Case {
        const char* line;
        const char* asked;
    };
    const Case cases[] = {
        {"", "information|提示|当前行为空行（第 1 行）\n\n刷新解析仅用于解析已有指令。\n如需在空行创建新指令，请点击【编辑当前行】按钮。"},
        {"// x", "information|提示|当前行为注释行（第 1 行）\n\n注释行不能作为指令解析。"},
        {"L1([时序逻辑_段头])-->", "information|提示|当前行为程序段头（第 1 行）\n\n程序段头不能作为指令解析。"},
        {"E1([时序逻辑_段尾])", "information|提示|当前行为程序段尾（第 1 行）\n\n程序段尾不能作为指令解析。"},
        {"L1_2[延时_数值模式_100]-->",
         "information|成功|解析成功！（第 1 行）\n\n指令参数已加载到编辑器。\n您可以修改参数后点击【更新当前指令】。"},
    };
    for (const Case& c : cases) {
        notices.clear();
        // The wording of a success depends on whether the line is already being edited, so each
        // case starts outside the editing state.
        editor.setEditingState(false, -1);
        setProgram(QString::fromUtf8(c.line), 0, false);  // the cursor at the start of the line
        readNotices(*dialogs, &notices, 1);
        editor.onRefreshParseClicked();
        EXPECT_EQ(notices, QStringList{QString::fromUtf8(c.asked)}) << c.line;
    }
    // The last case left its line in the editing state, so the same command now reports a refresh.
    // The second answer queued here is for the failed parse below.
    readNotices(*dialogs, &notices, 2);
    editor.onRefreshParseClicked();
    EXPECT_EQ(notices.last(), QStringLiteral("information|成功|刷新解析成功！（第 1 行）\n\n指令参数已重新加载。"));

    setProgram(QStringLiteral("L1_2[未知_X]-->"));
    editor.onRefreshParseClicked();
    // An empty queue shows that both commands opened a box.
    EXPECT_TRUE(dialogs->dialogAnswers.empty());
    EXPECT_TRUE(notices.last().startsWith(
        QStringLiteral("warning|解析失败|无法解析当前行（第 1 行）\n\n诊断信息：\n❌ 未检测到有效的指令类型关键字 \n\n当前行内容：\nL1_2[未知_X]-->")));
}

TEST_F(DocumentTest, JumpHintMarksSourceAndTarget)
{
    setProgram(QStringLiteral("L2_1[停止_时序停止]-->\nS运行[2_3_状态]-->\nL2_4[跳转]-->F3-----回去\nL2_5[停止_时序停止]-->"), 2);
    // A selection that the hint did not make. It has to stay first while source and target are
    // added behind it, which gives 1 + 2 = 3.
    program.setExtraSelections({QTextEdit::ExtraSelection{QTextCursor(program.document()), QTextCharFormat()}});
    editor.highlightJumpTargetHint();
    const QString hint = QStringLiteral("跳转指令跳转目标: F3  →  第 3 帧（文本第 2 行）");
    EXPECT_EQ(program.toolTip(), hint);
    EXPECT_EQ(program.statusTip(), hint);
    ASSERT_EQ(program.extraSelections().size(), 3);
    EXPECT_EQ(program.extraSelections().at(1).cursor.blockNumber(), 2);
    EXPECT_EQ(program.extraSelections().at(1).format.background().color(), QColor(100, 150, 220, 150));
    EXPECT_EQ(program.extraSelections().at(2).cursor.blockNumber(), 1);
    EXPECT_EQ(program.extraSelections().at(2).format.background().color(), QColor(173, 216, 230, 160));

    // Away from the jump line the two marks and the tooltip go, and the foreign selection remains.
    placeCursor(3);
    editor.highlightJumpTargetHint();
    EXPECT_EQ(program.extraSelections().size(), 1);
    EXPECT_TRUE(program.toolTip().isEmpty());
}

TEST_F(DocumentTest, FieldEditRefreshesALineOfTheSameKindOnly)
{
    setProgram(QStringLiteral("L1_2[延时_数值模式_100]-->-----等一下"));
    editor.parseInstructionAtCursor();
    ASSERT_TRUE(editor.isEditingCurrentLine());
    auto* value = qobject_cast<QSpinBox*>(editor.page(Delay)->fieldWidget(QStringLiteral("value")));
    ASSERT_NE(value, nullptr);
    value->setValue(200);
    // The edit just starts the timer. The refresh is then called directly, so the test need not
    // wait for it.
    EXPECT_TRUE(timerOf(500)->isActive());
    editor.refreshCurrentInstruction();
    // The value is rewritten, and the comment behind the dashes must survive.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_2[延时_数值模式_200]-->-----等一下"));
    // The rewrite is a single undo step.
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_2[延时_数值模式_100]-->-----等一下"));

    // Pages of another kind never rewrite the line.
    placeCursor(0);
    editor.parseInstructionAtCursor();
    // The type is switched to a jump while a delay line is being edited. Without the comparison of
    // kinds, the refresh would replace the delay with a jump.
    editor.typeCombo->setCurrentIndex(editor.typeCombo->findData(int(Jump)));
    editor.page(Jump)->threadSpin()->setValue(3);
    editor.refreshCurrentInstruction();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_2[延时_数值模式_100]-->-----等一下"));
}

// A new delay or count mode marks the line edited at once (a refresh then
// rewrites it), and the refresh timer starts only after the mode's rows
// have been shown for its interval.
TEST_F(DocumentTest, AModeChangeRestartsTheRefreshOnlyLater)
{
    struct Case {
        const char* line;
        int type;
        const char* rewritten;
    };
    const Case cases[] = {
        {"L1_2[延时_数值模式_100]-->", Delay, "L1_2[延时_数值时分模式_0:0:0:0]-->"},
        {"L1_2[计数_数值模式_10]-->|A1|", Count, "L1_2[计数_寄存器模式_G_0]-->|A1|"},
    };
    QTimer* refresh = timerOf(500);
    ASSERT_NE(refresh, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setProgram(QString::fromUtf8(c.line));
        editor.parseInstructionAtCursor();
        ASSERT_TRUE(editor.isEditingCurrentLine());
        // Stopped here so that a running timer further down can come only from the mode change.
        refresh->stop();
        auto* mode = qobject_cast<QComboBox*>(editor.page(c.type)->fieldWidget(QStringLiteral("mode")));
        ASSERT_NE(mode, nullptr);
        mode->setCurrentIndex(1);
        EXPECT_FALSE(refresh->isActive());
        editor.refreshCurrentInstruction();
        // The new mode writes its own default operand, 0:0:0:0 or G_0, and the |A1| behind the
        // arrow of the count line is kept.
        EXPECT_EQ(program.toPlainText(), QString::fromUtf8(c.rewritten));
        // This macro keeps the event loop running while it waits, which the delayed start of the
        // timer needs.
        QTRY_VERIFY_WITH_TIMEOUT(refresh->isActive(), 2000);
        // Stops the refresh of this case before the next one replaces the text.
        refresh->stop();
    }
}

TEST_F(DocumentTest, StaleNodeNamesAreShadedWhileLinesNameThem)
{
    // 电机A is the beginning of 电机AB, so a search for the bare text would shade the second line as
    // well. The name has to match as a whole.
    setProgram(QStringLiteral("L1_1[控制_电机A_暂停]-->\nL1_2[控制_电机AB_暂停]-->"));
    EXPECT_TRUE(editor.checkOldNodeNames(QStringLiteral("电机A"), QStringLiteral("电机B")));
    EXPECT_EQ(shadeOf(0).background().color(), QColor(0xFFB6C1));
    EXPECT_NE(shadeOf(1).background().color(), QColor(0xFFB6C1));
    // No line names 电机C, so this rename returns false and is not added to the remembered names.
    EXPECT_FALSE(editor.checkOldNodeNames(QStringLiteral("电机C"), QStringLiteral("电机D")));
    EXPECT_EQ(editor.getOldNodeNames(), QStringList{QStringLiteral("电机A")});
    // An old name equal to the new one is valid again: it leaves the list, and its lines lose the
    // shade.
    EXPECT_FALSE(editor.checkOldNodeNames(QStringLiteral("电机A"), QStringLiteral("电机A")));
    EXPECT_TRUE(editor.getOldNodeNames().isEmpty());
    EXPECT_NE(shadeOf(0).background().color(), QColor(0xFFB6C1));
}

TEST_F(DocumentTest, ByteCountEncodesTheNodesProgramUnderItsLabel)
{
    QStringList counted;
    // The counter returns a fixed 6, so the label can be checked without real encoding, and it
    // records the text it was given.
    InstructionEditor::setByteCounter([&counted](const QString& text, QWidget*) {
        counted << text;
        return 6;
    });
    QWidget content;
    editor.setNodeContentWidget(&content);
    NodeHooks hooks;
    hooks.nodeType = [] { return QStringLiteral("STATE_DIAGRAM"); };
    hooks.nodeId = [] { return QStringLiteral("7"); };
    hooks.nodeTitle = [] { return QStringLiteral("电机"); };
    hooks.stateDiagramToInstructions = [](const QString& program) { return QStringLiteral("转换:") + program; };
    editor.setNodeHooks(hooks);
    setProgram(QStringLiteral("L1_1 : 启动"));
    // A state diagram is converted by the hook before it is counted, and loading the program
    // counts it exactly once.
    EXPECT_EQ(counted, QStringList{QStringLiteral("转换:L1_1 : 启动")});
    EXPECT_EQ(editor.byteCountLabel->text(), QStringLiteral("当前字节数: 6"));
    // The counter is static and refers to the local list, so it must be removed before the list
    // goes out of scope.
    InstructionEditor::setByteCounter(nullptr);
}

// The operations kept for callers to come: renumbering after the cursor in
// one undo step without a message, the sequence of the built page set from
// a line number, and the next section header of the editor's kind.
TEST_F(DocumentTest, RenumberAfterTheCursorSequenceFromALineAndTheNextHeader)
{
    setProgram(QStringLiteral("L1([时序逻辑])-->\nL1_7[停止_时序停止]-->\nL1_9[停止_时序停止]-->\nE1([时序逻辑])\n"
                              "L2([时序逻辑])-->\nE2([时序逻辑])"),
               1);
    editor.renumberSubsequentInstructions();
    // The frame comes from the line's place in its section, not from the line above: the second
    // instruction gets 2 although the first keeps its 7, being the line with the cursor.
    EXPECT_EQ(program.document()->findBlockByNumber(2).text(), QStringLiteral("L1_2[停止_时序停止]-->"));
    EXPECT_EQ(program.document()->findBlockByNumber(1).text(), QStringLiteral("L1_7[停止_时序停止]-->"));
    EXPECT_TRUE(dialogs->asked.isEmpty());
    program.undo();
    EXPECT_EQ(program.document()->findBlockByNumber(2).text(), QStringLiteral("L1_9[停止_时序停止]-->"));

    // The sections L1 and L2 exist, so the next header is L3.
    EXPECT_EQ(editor.generateNextSectionHeader(), QStringLiteral("L3([时序逻辑])-->"));
    InstructionEditor combinational;
    EXPECT_TRUE(combinational.generateNextSectionHeader().isEmpty());   // no format yet

    RecordPage* wait = editor.page(Wait);
    ASSERT_NE(wait, nullptr);
    // The page gets the given number plus one, 4 becoming 5, in both the spin box and the head.
    editor.setSequenceToLineNumber(4);
    EXPECT_EQ(wait->sequenceSpin()->value(), 5);
    EXPECT_EQ(wait->headEdit()->text(), QStringLiteral("5"));
}

// The frame-loop page follows the editor's kind: its first mode detects in a
// combinational editor, the head the editor wrote takes the new prefix, and
// the relation row shows only for a combinational head on the first mode.
TEST_F(DocumentTest, FrameLoopPageFollowsTheSectionKind)
{
    RecordPage* frameLoop = editor.page(FrameLoop);
    ASSERT_NE(frameLoop, nullptr);
    auto* mode = qobject_cast<QComboBox*>(frameLoop->fieldWidget(QStringLiteral("mode")));
    QWidget* relation = frameLoop->fieldWidget(QStringLiteral("relation"));
    ASSERT_TRUE(mode && relation);
    // Asks whether the row would show within its page, so the page itself need not be on screen.
    const auto relationShown = [&] { return relation->isVisibleTo(frameLoop); };
    EXPECT_EQ(mode->itemText(0), QStringLiteral("帧环等待"));
    EXPECT_FALSE(relationShown());

    frameLoop->headEdit()->setText(QStringLiteral("L3"));
    editor.setSectionHeaderFormat(QStringLiteral("C1((组合逻辑))-->"));
    EXPECT_EQ(mode->itemText(0), QStringLiteral("帧环检测"));
    // The old L3 becomes a bare C; its number is not carried over into the new kind.
    EXPECT_EQ(frameLoop->headEdit()->text(), QStringLiteral("C"));
    mode->setCurrentIndex(0);
    EXPECT_TRUE(relationShown());
    mode->setCurrentIndex(1);
    EXPECT_FALSE(relationShown());
    mode->setCurrentIndex(0);

    // A head the user typed stays.
    frameLoop->headEdit()->setText(QStringLiteral("C12"));
    editor.setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
    EXPECT_EQ(frameLoop->headEdit()->text(), QStringLiteral("C12"));
    EXPECT_TRUE(relationShown());   // the head is still combinational
    frameLoop->headEdit()->setText(QStringLiteral("L5"));
    EXPECT_FALSE(relationShown());
}

}  // namespace
