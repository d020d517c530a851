// Lines the insertion commands compose from free text: the custom operation
// line, the refusal of structural pieces, the section rule and the placement
// of a line at the cursor.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "language/composed_line.h"
#include "instruction_editor/editor_text.h"
#include "support/case_name.h"

namespace {

// Checks the functions that turn free text into program lines, then those that work on a
// QTextEdit. Table rows run through composeCustomOperationLine, and each expects either a written
// line or an error, with the other left empty. The section rule is a plain call on two kind
// numbers, answered with an empty string when the line is allowed. Placement and cursor seating
// need a real document, so those tests set a text, put the cursor on a block and read both back
// afterwards.
struct CustomCase {
    CustomOperationFamily family;
    const char* head;
    int thread;
    int frame;
    const char* expression;
    const char* line;    // empty when refused
    const char* error;   // empty when written
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as CustomCase.
void PrintTo(const CustomCase& c, std::ostream* out) { testsupport::printCaseName(out, c.head, c.expression); }

// Head, thread and frame form the prefix: "L", 2, 5 gives L2_5. Blanks around the expression are
// dropped, and an expression of blanks alone counts as empty. A refusal names the offending piece
// and then repeats the expression, with every kind of line break named 换行. The byte escapes are
// U+2028 and U+2029 in UTF-8; a hex escape runs on over hex digits, so it ends here only because G
// is not one.
const CustomCase kCustomCases[] = {
    {CustomOperationFamily::Logic, "L", 2, 5, "G1=G2+G3", "L2_5[逻辑_自定义运算_G1=G2+G3]-->", ""},
    {CustomOperationFamily::Operation, "C", 3, 1, "V1=V2#V3", "C3_1[运算_自定义运算_V1=V2#V3]-->", ""},
    {CustomOperationFamily::Logic, "L", 1, 9, "  G1=G2+G3*2 ", "L1_9[逻辑_自定义运算_G1=G2+G3*2]-->", ""},
    {CustomOperationFamily::Logic, "L", 1, 1, "   ", "", "自定义运算表达式不能为空"},
    {CustomOperationFamily::Operation, "C", 1, 1, "G1]=G2", "", "“自定义运算”中不能含有“]”：G1]=G2"},
    {CustomOperationFamily::Operation, "C", 1, 1, "G1=G2[1", "", "“自定义运算”中不能含有“[”：G1=G2[1"},
    {CustomOperationFamily::Logic, "L", 1, 1, "G1=G2-->", "", "“自定义运算”中不能含有“-->”：G1=G2-->"},
    {CustomOperationFamily::Logic, "L", 1, 1, "G1=G2-----注", "", "“自定义运算”中不能含有“-----”：G1=G2-----注"},
    {CustomOperationFamily::Logic, "L", 1, 1, "G1=G2_G3", "", "“自定义运算”中不能含有“_”：G1=G2_G3"},
    // every line break the program editor knows, as a pasted text brings it
    {CustomOperationFamily::Logic, "L", 1, 1, "G1=G2\nG3", "", "“自定义运算”中不能含有“换行”：G1=G2\nG3"},
    {CustomOperationFamily::Logic, "L", 1, 1, "G1=G2\rG3", "", "“自定义运算”中不能含有“换行”：G1=G2\rG3"},
    {CustomOperationFamily::Operation, "C", 1, 1, "G1=G2\xE2\x80\xA8G3", "",
     "“自定义运算”中不能含有“换行”：G1=G2\xE2\x80\xA8G3"},
    {CustomOperationFamily::Operation, "C", 1, 1, "G1=G2\xE2\x80\xA9G3", "",
     "“自定义运算”中不能含有“换行”：G1=G2\xE2\x80\xA9G3"},
};

class CustomOperationLineTest : public ::testing::TestWithParam<CustomCase> {};

TEST_P(CustomOperationLineTest, WritesTheLineOrRefusesTheExpression)
{
    const CustomCase& c = GetParam();
    const ComposedLine composed = composeCustomOperationLine(c.family, QString::fromUtf8(c.head), c.thread, c.frame,
                                                             QString::fromUtf8(c.expression));
    EXPECT_EQ(composed.line, QString::fromUtf8(c.line));
    EXPECT_EQ(composed.error, QString::fromUtf8(c.error));
    // ok() has to follow the error text, whatever the line holds.
    EXPECT_EQ(composed.ok(), composed.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomOperationLineTest, ::testing::ValuesIn(kCustomCases));

TEST(SectionRule, RefusesOnlyTheOtherKindInsideASection)
{
    // The first argument is the section around the cursor, the second the kind of the new line; 1
    // is sequential and 2 combinational. A 0 on either side never leads to a refusal.
    EXPECT_EQ(sectionRuleRefusal(0, 1), QString());
    EXPECT_EQ(sectionRuleRefusal(1, 0), QString());
    EXPECT_EQ(sectionRuleRefusal(1, 1), QString());
    EXPECT_EQ(sectionRuleRefusal(2, 2), QString());
    EXPECT_EQ(sectionRuleRefusal(1, 2),
              QStringLiteral("当前位于时序逻辑段内，不允许插入组合逻辑指令。\n请切换到对应段后再插入，或更换正确的指令类型。"));
    EXPECT_EQ(sectionRuleRefusal(2, 1),
              QStringLiteral("当前位于组合逻辑段内，不允许插入时序逻辑指令。\n请切换到对应段后再插入，或更换正确的指令类型。"));
}

// Block and column count from 0, and the line placed is X--> in every row.
struct PlacementCase {
    const char* before;
    int block;
    int column;
    const char* after;
    int cursorBlock;   // where the cursor ends
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.before, "at", c.block, c.column);
}

// The written line always stands on a line of its own.
const PlacementCase kPlacementCases[] = {
    {"A-->\nB-->", 0, 2, "A-->\nX-->\nB-->", 1},     // middle of a line: below it
    {"A-->\nB-->", 1, 0, "A-->\nB-->\nX-->", 2},     // start of a non-empty line: below it, not in front
    {"A-->\n\nB-->", 1, 0, "A-->\nX-->\nB-->", 1},   // blank line: in its place
    {"A-->\n   \nB-->", 1, 1, "A-->\nX-->\nB-->", 1}, // blanks only: replaced
    {"", 0, 0, "X-->", 0},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PutsTheLineOnItsOwnLineAsOneUndoStep)
{
    const PlacementCase& c = GetParam();
    QTextEdit editor;
    editor.setPlainText(QString::fromUtf8(c.before));
    QTextCursor cursor(editor.document()->findBlockByNumber(c.block));
    // Moving right runs on into the next block once the line ends, so a row's column must not
    // exceed the length of its line.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.column);
    // A QTextCursor is independent of the widget; without this call the editor would keep its own
    // cursor at the start.
    editor.setTextCursor(cursor);

    placeLineAtCursor(editor, QStringLiteral("X-->"));
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf8(c.after));
    EXPECT_EQ(editor.textCursor().blockNumber(), c.cursorBlock);
    EXPECT_TRUE(editor.textCursor().atBlockEnd());

    // setPlainText cleared the undo history, so the placement is all there is to undo. Where
    // blanks are replaced, removing them and writing the line must form one step, or a single undo
    // would not bring the old text back.
    editor.document()->undo();
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf8(c.before));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest, ::testing::ValuesIn(kPlacementCases));

TEST(SeatCursor, FindsTheNearestInstructionLineAboveWithinTenLines)
{
    QTextEdit editor;
    // The trailing breaks make four blocks, 0 to 3. From the empty block 3 the search passes the
    // blank line and the note and stops at the end of block 0.
    editor.setPlainText(QStringLiteral("L1_1[延时_1]-->\n注释\n\n"));
    editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(3)));
    seatCursorOnInstructionLine(editor);
    EXPECT_EQ(editor.textCursor().blockNumber(), 0);
    EXPECT_TRUE(editor.textCursor().atBlockEnd());

    // One instruction and eleven notes fill blocks 0 to 11. The cursor on block 11 is eleven lines
    // below the instruction, one more than the search covers.
    QStringList far{QStringLiteral("L1_1[延时_1]-->")};
    for (int i = 0; i < 11; ++i)
        far << QStringLiteral("注释");
    editor.setPlainText(far.join(QLatin1Char('\n')));
    editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(11)));
    seatCursorOnInstructionLine(editor);
    EXPECT_NE(editor.textCursor().blockNumber(), 0);   // ten lines looked at, none found
}

} // namespace
