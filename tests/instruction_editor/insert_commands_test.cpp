// The editor's insertion commands on a real program editor: the section
// header dialog, insert, update and generate; each change is one undo step.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>

#include "language/grammar_support.h"
#include "instruction_editor/generated_line_dialog.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "instruction_editor/section_header_dialog.h"
#include "dialog_answers.h"
#include "support/scripted_user_dialogs.h"

namespace {

// The template carries neither 段头 nor 段尾. The editor derives both lines from it and fills in the
// numbers and the alias, as in L1_T1([时序逻辑_段头])--> and E1_T1([时序逻辑_段尾]).
const QString kSeqHeaderFormat = QStringLiteral("L1([时序逻辑])-->");

// Runs the commands without a user: answers are queued in dialogs before a command, and what the
// command asked or warned is read from dialogs->asked afterwards. googletest builds a new fixture
// for each test, so neither text nor answers carry over.
class InsertCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.setUserDialogs(dialogs);
        // Messages from the line writer join the same list under their own prefix, so a test can
        // tell them from the "warning|" and "information|" entries of the user dialogs.
        editor.setWarningPresenter([this](const QString& title, const QString& text) {
            dialogs->asked << "writer|" + title + "|" + text;
        });
        editor.setInstructionTypeFilter(sequentialInstructionTypes());
        editor.setSectionHeaderFormat(kSeqHeaderFormat);
    }
    // Loads the text and puts the cursor in the given zero-based block, which must exist. The
    // cursor is set last because replacing the text moves it.
    void setProgram(const QString& text, int block, bool atEnd = true)
    {
        program.setPlainText(text);
        editor.setTextEditor(&program);
        QTextCursor cursor(program.document()->findBlockByNumber(block));
        if (atEnd)
            cursor.movePosition(QTextCursor::EndOfBlock);
        program.setTextCursor(cursor);
    }
    // The jump page set to write L<t>_<f>[跳转]-->S1.
    void prepareJump()
    {
        // The entry is looked up by its type value because the filter decides which types the
        // combo lists, so a fixed index would not be reliable.
        editor.typeCombo->setCurrentIndex(editor.typeCombo->findData(Jump));
        editor.page(Jump)->frameSpin()->setValue(1);
        editor.page(Jump)->setFieldText(QStringLiteral("otherFrame"), QStringLiteral("0"));
        editor.page(Jump)->setFieldText(QStringLiteral("target"), QStringLiteral("S1"));
    }
        int cursorBlock() const { return program.textCursor().blockNumber(); }

    // Shared with the editor through setUserDialogs, so answers added here after SetUp still reach
    // it.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    InstructionEditor editor;
    QTextEdit program;
};

// ---- section header ----------------------------------------------------------

TEST_F(InsertCommandTest, SectionPairOnAnEmptyProgramIsOneUndoStep)
{
    setProgram(QString(), 0);
    QSignalSpy about(&editor, &InstructionEditor::instructionAboutToInsert);
    QSignalSpy inserted(&editor, &InstructionEditor::instructionInserted);
    // The answer has to be queued before the command, because the dialog opens and closes inside
    // onInsertSectionHeader. The checks in the lambda run while it is open.
    answerDialog<SectionHeaderDialog>(*dialogs, 
        [](SectionHeaderDialog& d) {
            EXPECT_EQ(d.sectionSpin->value(), 1);
            EXPECT_EQ(d.sectionSpin->toolTip(), QStringLiteral("建议使用 1（当前最大段号 0 + 1）"));
            EXPECT_EQ(d.threadSpin->value(), 1);
            EXPECT_EQ(d.previewLabel->text(), QStringLiteral("L1_T1([时序逻辑_段头])-->"));
            EXPECT_TRUE(d.okButton->isEnabled());
        },
        QDialog::Accepted);
    editor.onInsertSectionHeader();
    // The pair is written with a blank line between header and footer, and the cursor lands on
    // that line, block 1, ready for the first instruction.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_T1([时序逻辑_段头])-->\n\nE1_T1([时序逻辑_段尾])"));
    EXPECT_EQ(cursorBlock(), 1);
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), QString());
}

TEST_F(InsertCommandTest, SectionPairPlacementAndAlias)
{
    // thread and alias are typed into the dialog, while the section number is left at its
    // suggestion: 2 below an existing section 1, and 1 where there is none. Thread 0 drops the _T
    // part, leaving L2(...) with the section number after the L. The alias is trimmed and joined
    // with a hyphen.
    struct Case {
        const char* program;
        int block;
        int thread;
        const char* alias;
        const char* expected;
        int cursorBlock;
    };
    const Case cases[] = {
        // below a footer (outside), the thread set to "不设置"
        {"L1_T1([时序逻辑_段头])-->\nE1_T1([时序逻辑_段尾])", 1, 0, "",
         "L1_T1([时序逻辑_段头])-->\nE1_T1([时序逻辑_段尾])\nL2([时序逻辑_段头])-->\n\nE2([时序逻辑_段尾])", 3},
        // a blank line is taken by the pair, its line break follows the footer
        {"// a\n   \n// b", 1, 3, " 初始化 ", "// a\nL3_T1([时序逻辑-初始化_段头])-->\n\nE3_T1([时序逻辑-初始化_段尾])\n// b", 2},
    };
    for (const Case& c : cases) {
        setProgram(QString::fromUtf8(c.program), c.block);
        // The queued lambda takes its own copies of these values, so it does not depend on the
        // loop variable.
        const int thread = c.thread;
        const QString alias = QString::fromUtf8(c.alias);
        answerDialog<SectionHeaderDialog>(*dialogs, 
            [thread, alias](SectionHeaderDialog& d) {
                d.threadSpin->setValue(thread);
                d.aliasEdit->setText(alias);
            },
            QDialog::Accepted);
        editor.onInsertSectionHeader();
        EXPECT_EQ(program.toPlainText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(cursorBlock(), c.cursorBlock) << c.expected;
    }
}

TEST_F(InsertCommandTest, SectionHeaderRefusalsChangeNothing)
{
    // An editor without target or header format shows the order of the checks: the missing text
    // editor is reported first, and the missing format only once an editor is set.
    InstructionEditor bare;
    auto bareDialogs = std::make_shared<ScriptedUserDialogs>();
    bare.setUserDialogs(bareDialogs);
    bare.onInsertSectionHeader();
    EXPECT_EQ(bareDialogs->asked, QStringList{QStringLiteral("warning|警告|未设置目标文本编辑器")});
    bare.setTextEditor(&program);
    bare.onInsertSectionHeader();
    EXPECT_EQ(bareDialogs->asked.last(), QStringLiteral("information|提示|未设置程序段头格式"));

    const QString text = QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\nE1_T1([时序逻辑_段尾])");
    // The header line itself already counts as inside the section. The footer, block 2, counts as
    // outside, which is why the cancelled run below gets as far as the dialog.
    for (int block : {0, 1}) {
        setProgram(text, block);
        editor.onInsertSectionHeader();
        EXPECT_EQ(dialogs->asked.last(),
                  QStringLiteral("warning|插入失败|当前光标位于时序逻辑段内部，不允许在段头和段尾之间再插入新的程序段。\n"
                                 "请将光标移出当前段（移到段外空白处或段尾之后）后再插入。"));
        EXPECT_EQ(program.toPlainText(), text);
    }
    // A cancelled dialog leaves the text alone.
    setProgram(text, 2);
    answerDialog<SectionHeaderDialog>(*dialogs, [](SectionHeaderDialog&) {}, QDialog::Rejected);
    editor.onInsertSectionHeader();
    EXPECT_EQ(program.toPlainText(), text);
}

TEST_F(InsertCommandTest, HeaderDialogDisablesTakenNumbers)
{
    // Section 2 is taken by the sequential kind, thread 5 by the combinational one.
    setProgram(QStringLiteral("L2_T2([时序逻辑_段头])-->\nE2_T2([时序逻辑_段尾])\nC5_T1((组合逻辑_段头))-->\n"
                              "F5_T1((组合逻辑_段尾))\n"),
               4);
    answerDialog<SectionHeaderDialog>(*dialogs, 
        [](SectionHeaderDialog& d) {
            // Section numbers are counted per kind, so the suggestion is 2 + 1 = 3. Thread numbers
            // are shared by both kinds: 2 and 5 are taken and 1 is the lowest free one.
            EXPECT_EQ(d.sectionSpin->value(), 3);
            EXPECT_EQ(d.threadSpin->value(), 1);
            d.sectionSpin->setValue(2);
            EXPECT_FALSE(d.okButton->isEnabled());
            EXPECT_EQ(d.sectionStatusLabel->text(), QStringLiteral("⚠️ 段号 L2 已存在，请选择其他段号"));
            d.sectionSpin->setValue(1);  // only the other kind has a section 1
            EXPECT_TRUE(d.okButton->isEnabled());
            // The section is free at this point, so the thread alone disables the button. Both
            // labels report it, and the list of used threads includes 5 from the combinational
            // section.
            d.threadSpin->setValue(5);
            EXPECT_FALSE(d.okButton->isEnabled());
            EXPECT_EQ(d.sectionStatusLabel->text(), QStringLiteral("⚠️ 段号可用，但线程号 5 已被占用！"));
            EXPECT_EQ(d.threadStatusLabel->text(), QStringLiteral("❌ 线程号 5 已被占用！\n已使用的线程号: 2, 5"));
            d.threadSpin->setValue(3);
            // Thread 3 is free and section 1 is valid, so only the alias can disable the button
            // now. Its bracket would end the header text early.
            d.aliasEdit->setText(QStringLiteral("a])-->b"));
            EXPECT_FALSE(d.okButton->isEnabled());
        },
        QDialog::Rejected);
    editor.onInsertSectionHeader();
}

TEST_F(InsertCommandTest, HeaderDialogAtTheLimitsOfItsNumbers)
{
    // The kind's sections reach 999: the field stops there, a taken number,
    // while the tooltip and the hint still name the next one.
    setProgram(QStringLiteral("L1_T999([时序逻辑_段头])-->\nE1_T999([时序逻辑_段尾])"), 1);
    answerDialog<SectionHeaderDialog>(*dialogs,
        [](SectionHeaderDialog& d) {
            // The suggestion would be 999 + 1 = 1000, but the field holds at most 999. It
            // therefore opens on a taken number with the button disabled until another section is
            // chosen.
            EXPECT_EQ(d.sectionSpin->value(), 999);
            EXPECT_EQ(d.sectionSpin->toolTip(), QStringLiteral("建议使用 1000（当前最大段号 999 + 1）"));
            EXPECT_FALSE(d.okButton->isEnabled());
            EXPECT_EQ(d.sectionStatusLabel->text(), QStringLiteral("⚠️ 段号 L999 已存在，请选择其他段号"));
            // An alias is shown as typed, never read as markup.
            d.sectionSpin->setValue(5);
            d.aliasEdit->setText(QStringLiteral("<b>急停</b>"));
            EXPECT_EQ(d.previewLabel->textFormat(), Qt::PlainText);
            // The 2 after the L is the suggested thread, as thread 1 belongs to the existing
            // section; the 5 is the section just set.
            EXPECT_EQ(d.previewLabel->text(), QStringLiteral("L2_T5([时序逻辑-<b>急停</b>_段头])-->"));
        },
        QDialog::Rejected);
    editor.onInsertSectionHeader();
    // The checks in the lambda run only if the dialog opens. This count makes the test fail when
    // the command returns without asking.
    EXPECT_EQ(dialogs->askedOf("dialog").size(), 1);
}

TEST_F(InsertCommandTest, StateDiagramSuggestsTheThreadOfTheNearestStateLine)
{
    NodeHooks hooks;
    // The node type is supplied through a hook. With this value, lines such as L2_5 --> L2_6 count
    // as state lines, and their thread 2 becomes the suggestion.
    hooks.nodeType = [] { return QStringLiteral("STATE_DIAGRAM"); };
    editor.setNodeHooks(hooks);
    setProgram(QStringLiteral("L2_4: 等待\nL2_5 --> L2_6\n"), 2);
    answerDialog<SectionHeaderDialog>(*dialogs, [](SectionHeaderDialog& d) { EXPECT_EQ(d.threadSpin->value(), 2); },
                                      QDialog::Rejected);
    editor.onInsertSectionHeader();
    EXPECT_EQ(dialogs->askedOf("dialog").size(), 1);
}

// ---- insert ------------------------------------------------------------------

TEST_F(InsertCommandTest, InsertOutsideEverySectionOpensOneAndUndoesInOneStep)
{
    setProgram(QString(), 0);
    prepareJump();
    editor.userCommentEdit->setText(QStringLiteral(" 回原点 "));
    QSignalSpy about(&editor, &InstructionEditor::instructionAboutToInsert);
    QSignalSpy inserted(&editor, &InstructionEditor::instructionInserted);
    editor.onInsertInstruction();
    // No dialog is involved: the command builds the section itself with the first free numbers and
    // puts the instruction where the header command leaves a blank line. The user comment is
    // trimmed and appended after -----.
    EXPECT_EQ(program.toPlainText(),
              QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_1[跳转]-->S1-----回原点\nE1_T1([时序逻辑_段尾])"));
    EXPECT_EQ(cursorBlock(), 1);
    EXPECT_TRUE(program.textCursor().atBlockEnd());
    // A successful insert empties the comment field, so the text is not attached to the next
    // instruction as well, and the editor then treats the new line as the one being edited.
    EXPECT_EQ(editor.userCommentEdit->text(), QString());
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(editor.isEditingCurrentLine());
    // Header, instruction and footer go in as one edit, so one undo has to empty the program
    // again.
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), QString());
}

TEST_F(InsertCommandTest, NewSectionTakesTheNextSectionAndTheFreeThread)
{
    // Sections 1 and 2 and threads 1 and 2 are in use, so the new pair takes 3 for both, L3_T3.
    // With the cursor on the last footer, three lines are added to the four.
    const QString text = QStringLiteral("L1_T1([时序逻辑_段头])-->\nE1_T1([时序逻辑_段尾])\n"
                                        "L2_T2([时序逻辑_段头])-->\nE2_T2([时序逻辑_段尾])");
    setProgram(text, 3);
    prepareJump();
    editor.onInsertInstruction();
    const QStringList lines = program.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(4), QStringLiteral("L3_T3([时序逻辑_段头])-->"));
    // Only the end of the line is compared, so this test does not fix the thread and frame numbers
    // in front of it.
    EXPECT_TRUE(lines.at(5).endsWith(QStringLiteral("[跳转]-->S1"))) << lines.at(5).toStdString();
    EXPECT_EQ(lines.at(6), QStringLiteral("E3_T3([时序逻辑_段尾])"));
    EXPECT_EQ(cursorBlock(), 5);
}

TEST_F(InsertCommandTest, InsertInsideASectionGoesBelowTheLineOrOnTheBlank)
{
    const QString head = QStringLiteral("L1_T1([时序逻辑_段头])-->\n");
    const QString foot = QStringLiteral("E1_T1([时序逻辑_段尾])");
    // On a written line the instruction goes below it, so three lines become four and the new one
    // is at index 2.
    setProgram(head + QStringLiteral("L1_1[停止_时序停止]-->\n") + foot, 1);
    prepareJump();
    editor.onInsertInstruction();
    QStringList lines = program.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("[跳转]-->S1"))) << lines.at(2).toStdString();

    // A line holding only spaces counts as blank and is replaced, so the count stays at three. The
    // jump page is not prepared again because its fields survive the first insert.
    setProgram(head + QStringLiteral("  \n") + foot, 1);
    editor.onInsertInstruction();
    lines = program.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("[跳转]-->S1")));
}

TEST_F(InsertCommandTest, InsertRefusalsKeepTextAndComment)
{
    struct Case {
        const char* program;
        int block;
        const char* comment;
        const char* warning;
    };
    // The rows refuse for different reasons: the cursor is in a section of the other kind, a
    // needed new section would be number 1000, or the comment holds a line break. A lone carriage
    // return is enough for the last, and the message quotes the comment as entered.
    const Case cases[] = {
        {"C7_T1((组合逻辑_段头))-->\n\nF7_T1((组合逻辑_段尾))", 1, "夹紧",
         "warning|插入失败|当前位于组合逻辑段内，不允许插入时序逻辑指令。\n请切换到对应段后再插入，或更换正确的指令类型。"},
        // the numbers of a new section would pass 999 and 99
        {"L1_T999([时序逻辑_段头])-->\nE1_T999([时序逻辑_段尾])\n", 2, "夹紧",
         "warning|插入失败|时序逻辑段的段号已用到 999，无法再为该指令新建程序段。\n请把光标移到已有的程序段内再插入。"},
        // a pasted comment whose second line would become a program line
        {"L1_T1([时序逻辑_段头])-->\n\nE1_T1([时序逻辑_段尾])", 1, "夹紧\rL1_9[停止_时序停止]-->",
         "warning|输入错误|“用户注解”中不能含有“换行”：夹紧\rL1_9[停止_时序停止]-->"},
    };
    for (const Case& c : cases) {
        setProgram(QString::fromUtf8(c.program), c.block);
        prepareJump();
        editor.userCommentEdit->setText(QString::fromUtf8(c.comment));
        // A new spy for each row starts at zero, while dialogs->asked grows over the rows, hence
        // last() below.
        QSignalSpy about(&editor, &InstructionEditor::instructionAboutToInsert);
        editor.onInsertInstruction();
        EXPECT_EQ(dialogs->asked.last(), QString::fromUtf8(c.warning));
        EXPECT_EQ(program.toPlainText(), QString::fromUtf8(c.program));
        EXPECT_EQ(editor.userCommentEdit->text(), QString::fromUtf8(c.comment));
        // The refusal comes before the signal, so listeners are not told of an insert that does
        // not happen.
        EXPECT_EQ(about.count(), 0);
    }
}

TEST_F(InsertCommandTest, InsertWithoutSectionFormatPlacesTheLineAlone)
{
    // The header command refuses to work without a format, but inserting an instruction does not:
    // the line goes below the current one with no section around it.
    editor.setSectionHeaderFormat(QString());
    setProgram(QStringLiteral("// 注释"), 0);
    prepareJump();
    editor.onInsertInstruction();
    EXPECT_EQ(program.toPlainText().split('\n').size(), 2);
    EXPECT_TRUE(program.toPlainText().split('\n').last().endsWith(QStringLiteral("[跳转]-->S1")));
}

TEST_F(InsertCommandTest, SharedWRegistersAreAskedAboutFirst)
{
    // The existing line has 21 where the new one has 20, and the two share W21 and W22. The
    // warning names the existing line by its one-based number, so block 1 appears as 第2行.
    const QString text = QStringLiteral("L1_T1([时序逻辑_段头])-->\n"
                                        "L1_1[FPGA_运动控制参数设置_7_参数单个设置_相对坐标_否_无效_21_-300_0_4]-->\n"
                                        "E1_T1([时序逻辑_段尾])");
    const QString line = QStringLiteral("L1_2[FPGA_运动控制参数设置_7_参数单个设置_相对坐标_否_无效_20_-300_0_4]-->");
    // Queues an answer that presses the button with the given label. Both choices return 0, so the
    // command can tell them apart only by the button clicked, not by the dialog result. The label
    // is captured by value because the parameter is gone when the answer runs.
    const auto clickButton = [this](const QString& text) {
        dialogs->dialogAnswers.push_back([text](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("W 寄存器冲突"));
            auto* box = dynamic_cast<QMessageBox*>(&d);
            EXPECT_NE(box, nullptr);
            // EXPECT_NE records a failure but does not stop, so this return keeps the code below
            // from using a null pointer.
            if (!box)
                return 0;
            EXPECT_EQ(box->text(), QStringLiteral("待插入的 FPGA 指令与以下已有指令的 W 寄存器冲突：\n第2行：W21、W22\n"));
            for (QAbstractButton* b : box->buttons())
                if (b->text() == text)
                    b->click();
            return 0;
        });
    };
    setProgram(text, 1);
    // Parsing fills the page from the line. Declining the insert leaves those values in place,
    // which is why the second attempt below needs no new parse.
    ASSERT_TRUE(editor.parseInstructionString(line));
    clickButton(QStringLiteral("不插入，去改寄存器ID"));
    editor.onInsertInstruction();
    EXPECT_EQ(program.toPlainText(), text);

    clickButton(QStringLiteral("仍然插入"));
    editor.onInsertInstruction();
    const QStringList lines = program.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("_无效_20_-300_0_4]-->"))) << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(1), text.split('\n').at(1));  // the existing line stays as it was
}

// ---- update and generate -----------------------------------------------------

TEST_F(InsertCommandTest, UpdateReplacesTheEditedLineAndItsCommentLine)
{
    // The line starting with ----- is a comment that belongs to the instruction above it, so an
    // update has to replace blocks 1 and 2 together.
    const QString text = QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\n----- 旧注释\nE1_T1([时序逻辑_段尾])");
    setProgram(text, 1);
    prepareJump();
    QSignalSpy about(&editor, &InstructionEditor::instructionAboutToInsert);
    editor.onUpdateInstruction();  // not in the editing state: nothing
    EXPECT_EQ(program.toPlainText(), text);
    EXPECT_EQ(about.count(), 0);

    // The update works on the block named here, not merely on the cursor's line; without this
    // state the call above did nothing.
    editor.setEditingState(true, 1);
    editor.userCommentEdit->setText(QStringLiteral("回原点\nL1_9[停止_时序停止]-->"));
    editor.onUpdateInstruction();  // a line break in the comment: refused, nothing changes
    EXPECT_EQ(dialogs->asked.last(),
              QStringLiteral("warning|输入错误|“用户注解”中不能含有“换行”：回原点\nL1_9[停止_时序停止]-->"));
    EXPECT_EQ(program.toPlainText(), text);
    EXPECT_EQ(about.count(), 0);

    editor.userCommentEdit->setText(QStringLiteral(" 回原点 "));
    QSignalSpy inserted(&editor, &InstructionEditor::instructionInserted);
    editor.onUpdateInstruction();
    // Four lines become three, since the old comment line goes away and the new comment stands on
    // the instruction line itself.
    EXPECT_EQ(program.toPlainText(),
              QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_1[跳转]-->S1-----回原点\nE1_T1([时序逻辑_段尾])"));
    // The spy has watched all three calls, so exactly one signal means that the idle and the
    // refused call sent none. An update announces the change beforehand but does not report an
    // insertion afterwards.
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(editor.userCommentEdit->text(), QString());
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), text);
}

TEST_F(InsertCommandTest, GenerateShowsTheLineAndChangesNothing)
{
    setProgram(QStringLiteral("// x"), 0);
    prepareJump();
    answerDialog<GeneratedLineDialog>(*dialogs, 
        [](GeneratedLineDialog& d) {
            EXPECT_TRUE(d.lineLabel->text().endsWith(QStringLiteral("[跳转]-->S1")));
            EXPECT_EQ(d.lineLabel->textFormat(), Qt::PlainText);
        },
        QDialog::Accepted);
    editor.onGenerateInstruction();
    // The entry holds the kind and the window title. Accepting the dialog only closes it; the
    // program text stays as it was.
    EXPECT_EQ(dialogs->askedOf("dialog"), QStringList{QStringLiteral("dialog|生成的指令")});
    EXPECT_EQ(program.toPlainText(), QStringLiteral("// x"));

    // A field the writer refuses: its own message, no dialog.
    dialogs->asked.clear();
    editor.typeCombo->setCurrentIndex(editor.typeCombo->findData(Pipe));
    editor.page(Pipe)->setFieldText(QStringLiteral("mode"), QStringLiteral("状态移位"));
    // The start bit has to be written as B and a number, so a bare x makes the writer refuse the
    // line before there is anything to show.
    editor.page(Pipe)->setFieldText(QStringLiteral("startBit"), QStringLiteral("x"));
    editor.onGenerateInstruction();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("writer|输入错误|“辅助起始位”只能为 B<序号>：x")});
}

}  // namespace
