// The thread and frame a page shows after a command renumbered the program
// under the line it read: every page the insert command serves, the
// multi-axis dialog's insertion and the renumbering command. The page then
// writes the numbers the line carries, so updating or generating the line
// right away keeps its place (a jump to its frame keeps its target).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "dialog_answers.h"
#include "instruction_editor/axis_pages.h"
#include "instruction_editor/editor_message_dialog.h"
#include "instruction_editor/generated_line_dialog.h"
#include "instruction_editor/logic_pages.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/multi_axis_dialog.h"
#include "instruction_editor/record_page.h"
#include "language/cursor_parsing.h"
#include "language/grammar_support.h"
#include "page_test_support.h"

namespace {

using namespace pagetest;

// One page the insert command serves.
struct PageCase {
    const char* name;
    int type;
    bool combinational;
    std::function<void(RecordPage*)> fill;  // fields the page needs to write a line
};

class InsertedLineNumbersTest : public EditorPagesTest {
protected:
    void SetUp() override
    {
        EditorPagesTest::SetUp();
        for (int i : {0, 2})
            add("G", i, true);
        add("K", 2, true);
    }

    // A program of two sections, the cursor on the second one's blank
    // line, which the inserted line takes: thread 2 and frame 1 once the
    // program is renumbered.
    void attach(InstructionEditor& editor, bool combinational)
    {
        program.setPlainText(combinational ? S("C1_T1((组合逻辑_段头))-->\nC1_1[保持_保持时间_G2]-->\nF1_T1((组合逻辑_段尾))\n"
                                               "C2_T2((组合逻辑_段头))-->\n\nF2_T2((组合逻辑_段尾))")
                                           : S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\nE1_T1([时序逻辑_段尾])\n"
                                               "L2_T2([时序逻辑_段头])-->\n\nE2_T2([时序逻辑_段尾])"));
        editor.setTextEditor(&program);
        program.setTextCursor(QTextCursor(program.document()->findBlockByNumber(kInsertedLine)));
    }
    QString insertedLine() const { return program.document()->findBlockByNumber(kInsertedLine).text(); }
    void expectInsertedLineKeepsItsNumbers(const PageCase& c);

    static constexpr int kInsertedLine = 4;
    QTextEdit program;
};

// A page set to numbers the renumbering will not keep: thread 7, frame 9.
void staleNumbers(RecordPage* page)
{
    page->threadSpin()->setValue(7);
    page->frameSpin()->setValue(9);
}

void noFill(RecordPage*) {}

void fillOperation(RecordPage* page)
{
    auto* logic = static_cast<LogicPage*>(page);
    finishEdit(logic->assignEdit, S("G0"));
    finishEdit(logic->param1Edit, S("G0"));
    finishEdit(logic->param2Edit, S("1"));
}

void fillHold(RecordPage* page)
{
    page->setFieldText(QStringLiteral("register"), S("G2"));
}

void fillInterpolation(RecordPage* page)
{
    finishEdit(static_cast<InterpolationPage*>(page)->coordVarEdit, S("K2"));
}

void fillEncode(RecordPage* page)
{
    auto* encode = static_cast<EncodePage*>(page);
    finishEdit(encode->axisRatioEdit, S("G0"));
    finishEdit(encode->encoderRatioEdit, S("G2"));
}

void fillControl(RecordPage* page)
{
    page->setFieldText(QStringLiteral("object"), S("料仓"));
}

const PageCase kPageCases[] = {
    {"wait", Wait, false, noFill},
    {"trigger", Trigger, false, noFill},
    {"delay", Delay, false, noFill},
    {"condition", Condition, false, noFill},
    {"count", Count, false, noFill},
    {"jump", Jump, false, noFill},
    {"stop", Stop, false, noFill},
    {"logic", Logic, false, fillOperation},
    {"frame loop", FrameLoop, false, noFill},
    {"motion", Motion, false, noFill},
    {"interpolation", Interpolation, false, fillInterpolation},
    {"encode", Encode, false, fillEncode},
    {"fpga", Fpga, false, noFill},
    {"pipe", Pipe, false, noFill},
    {"control", Control, false, fillControl},
    {"if", If, true, noFill},
    {"combinational trigger", Trigger, true, noFill},
    {"hold", Hold, true, fillHold},
    {"combinational count", CombCount, true, noFill},
    {"operation", CombLogic, true, fillOperation},
    {"combinational frame loop", FrameLoop, true, noFill},
    {"combinational pipe", Pipe, true, noFill},
    {"clock", Clock, true, noFill},
};

void InsertedLineNumbersTest::expectInsertedLineKeepsItsNumbers(const PageCase& c)
{
    SCOPED_TRACE(c.name);
    std::unique_ptr<InstructionEditor> editor = makeEditor(c.combinational);
    editor->setMotionAxisCountProvider([] { return 4; });
    editor->show();
    attach(*editor, c.combinational);
    RecordPage* page = open<RecordPage>(*editor, c.type);
    ASSERT_NE(page, nullptr);
    staleNumbers(page);
    c.fill(page);

    editor->onInsertInstruction();
    const QString inserted = insertedLine();
    const std::optional<LabelNumbers> label = labelNumbersOfLine(inserted);
    ASSERT_TRUE(label.has_value()) << inserted.toStdString();
    EXPECT_EQ(label->thread, 2) << inserted.toStdString();
    EXPECT_EQ(label->frame, 1) << inserted.toStdString();
    ASSERT_TRUE(editor->isEditingCurrentLine());
    RecordPage* shown = editor->page(editor->currentInstructionType());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->threadSpin()->value(), 2);
    EXPECT_EQ(shown->frameSpin()->value(), 1);

    // 生成指令 shows the line as it stands, and 更新当前指令 keeps it.
    answerDialog<GeneratedLineDialog>(
        *dialogs, [&inserted](GeneratedLineDialog& d) { EXPECT_EQ(d.lineLabel->text(), inserted); }, QDialog::Accepted);
    editor->onGenerateInstruction();
    editor->onUpdateInstruction();
    EXPECT_EQ(insertedLine(), inserted);
    QApplication::processEvents();
}

TEST_F(InsertedLineNumbersTest, EveryPageShowsTheNumbersTheInsertedLineWasRenumberedTo)
{
    for (const PageCase& c : kPageCases)
        expectInsertedLineKeepsItsNumbers(c);
}

// What the page shows of the renumbered line is no edit of it: the refresh
// of the line at the cursor does not rewrite a line the user then changes
// by hand (it would, were the page marked edited).
TEST_F(InsertedLineNumbersTest, ShowingTheRenumberedLineMarksNoEdit)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    attach(*editor, false);
    RecordPage* page = open<RecordPage>(*editor, Logic);
    staleNumbers(page);
    fillOperation(page);
    editor->onInsertInstruction();
    ASSERT_EQ(insertedLine(), S("L2_1[逻辑_赋值运算_运算_G0_=_G0_+_1]-->"));

    QTextCursor typing(program.document()->findBlockByNumber(kInsertedLine));
    typing.movePosition(QTextCursor::EndOfBlock);
    typing.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 4);
    typing.insertText(S("0"));
    program.setTextCursor(QTextCursor(program.document()->findBlockByNumber(kInsertedLine)));
    program.moveCursor(QTextCursor::EndOfBlock);
    editor->refreshCurrentInstruction();
    EXPECT_EQ(insertedLine(), S("L2_1[逻辑_赋值运算_运算_G0_=_G0_+_10]-->"));
}

// Outside every section the insert command opens one for its line: the
// page shows the numbers of the line in the new section as well.
TEST_F(InsertedLineNumbersTest, ALineInANewSectionShowsItsNumbers)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->setTextEditor(&program);
    RecordPage* page = open<RecordPage>(*editor, Logic);
    staleNumbers(page);
    fillOperation(page);
    editor->onInsertInstruction();
    ASSERT_EQ(program.toPlainText(),
              S("L1_T1([时序逻辑_段头])-->\nL1_1[逻辑_赋值运算_运算_G0_=_G0_+_1]-->\nE1_T1([时序逻辑_段尾])"));
    EXPECT_EQ(page->threadSpin()->value(), 1);
    EXPECT_EQ(page->frameSpin()->value(), 1);
    editor->onUpdateInstruction();
    EXPECT_EQ(program.document()->findBlockByNumber(1).text(), S("L1_1[逻辑_赋值运算_运算_G0_=_G0_+_1]-->"));
}

// The multi-axis dialog inserts its line as the insert command does and
// leaves the motion page showing the numbers the line was renumbered to.
TEST_F(InsertedLineNumbersTest, TheMultiAxisInsertionShowsTheRenumberedNumbers)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->setMotionAxisCountProvider([] { return 4; });
    attach(*editor, false);
    auto* motion = open<MotionPage>(*editor, Motion);
    staleNumbers(motion);
    motion->modeCombo->setCurrentText(S("多轴运动"));
    motion->multiAxisButton->click();
    MultiAxisMotionDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MultiAxisMotionDialog*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    dialog->okButton->click();
    EXPECT_EQ(insertedLine(), S("L2_1[运动_多轴运动_1，2_普通增量_正向_常数值_1:1000_2:1000]-->"));
    EXPECT_EQ(motion->threadSpin()->value(), 2);
    EXPECT_EQ(motion->frameSpin()->value(), 1);
}

// The renumbering command under a line the page shows: the page follows the
// line's new numbers, so updating it keeps them.
TEST_F(InsertedLineNumbersTest, TheRenumberingCommandLeavesThePageOnTheLinesNewNumbers)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    program.setPlainText(S("L1_T1([时序逻辑_段头])-->\nL1_4[停止_时序停止]-->\nL1_7[跳转]-->F4\nE1_T1([时序逻辑_段尾])"));
    editor->setTextEditor(&program);
    QTextCursor cursor(program.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    program.setTextCursor(cursor);
    editor->forceParseInstructionAtCursor();
    ASSERT_TRUE(editor->isEditingCurrentLine());
    ASSERT_EQ(editor->page(Stop)->frameSpin()->value(), 4);

    answerDialog<EditorMessageDialog>(*dialogs, [](EditorMessageDialog&) {}, QDialog::Accepted);
    editor->onRenumberInstructions();
    ASSERT_EQ(program.toPlainText(),
              S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\nL1_2[跳转]-->F1\nE1_T1([时序逻辑_段尾])"));
    EXPECT_EQ(editor->page(Stop)->frameSpin()->value(), 1);
    editor->onUpdateInstruction();
    EXPECT_EQ(program.document()->findBlockByNumber(1).text(), S("L1_1[停止_时序停止]-->"));
}

}  // namespace
