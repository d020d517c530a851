// Renumbering a whole program: the lines in, the renumbered lines and the
// command's message out, and a second run over the result changes nothing.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_renumbering.h"
#include "support/case_name.h"

namespace {

// One program before and after renumbering. The expected lines serve twice, as the result of the
// first run and, because a second run must change nothing, as a text that is already in order.
struct RenumberCase {
    const char* name;
    std::vector<const char*> input;
    std::vector<const char*> expected;
    // The number in the message counts instructions and not changed lines. Section lines are left
    // out, so SectionsAreCountedPerKind reports 0 although all its lines change, and the branch
    // and continuation lines of a plain numbered condition add nothing: six lines, 3 instructions.
    const char* message;
};

void PrintTo(const RenumberCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Gives one list entry per literal, decoded from UTF-8 because the programs hold Chinese words;
// the entries carry no line ends.
QStringList toLines(const std::vector<const char*>& lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out;
}

// Without a threaded section, threads are numbered in order of first appearance, and that mapping
// lasts across sections: old thread 3 becomes 1 and 7 becomes 2, so a later L3_9 turns into L1_2.
// Inside the section L5_T3 all lines join thread 1 instead, even L4_2. References follow the old
// frame: F7 becomes F2 because L5_7 is now L1_2. If an old frame occurs twice, the first line
// wins, and a reference to a frame that is not there, such as F9, stays.
const RenumberCase kRenumberCases[] = {
    {"ConsistentTextWithCommentsStays",
     {"L1([时序逻辑_段头])-->", "L1_1[停止_时序停止]-->", "// L9_9[停止_时序停止]-->", "%注释", "", "-----只有注释",
      "L1_2[跳转]-->F1-----回去", "E1([时序逻辑_段尾])"},
     {"L1([时序逻辑_段头])-->", "L1_1[停止_时序停止]-->", "// L9_9[停止_时序停止]-->", "%注释", "", "-----只有注释",
      "L1_2[跳转]-->F1-----回去", "E1([时序逻辑_段尾])"},
     "所有序号已正确，无需调整。"},
    {"SectionsAreCountedPerKind",
     {"L4([时序逻辑_段头])-->", "E4([时序逻辑_段尾])", "C2((组合逻辑_段头))-->", "F2((组合逻辑_段尾))",
      "L9([时序逻辑_段头])-->", "E9([时序逻辑_段尾])"},
     {"L1([时序逻辑_段头])-->", "E1([时序逻辑_段尾])", "C1((组合逻辑_段头))-->", "F1((组合逻辑_段尾))",
      "L2([时序逻辑_段头])-->", "E2([时序逻辑_段尾])"},
     "已成功整理纯数字序号，共处理了 0 条指令。"},
    {"ThreadedSectionTakesAFreshThreadAndItsTargetsFollow",
     {"L5_T3([时序逻辑_段头])-->", "L5_1[停止_时序停止]-->", "L5_7[延时_数值模式_100]-->", "L4_2[停止_时序停止]-->",
      "L5_3[条件_B3]-->|通|F7-->", "E5_T3([时序逻辑_段尾])"},
     {"L1_T1([时序逻辑_段头])-->", "L1_1[停止_时序停止]-->", "L1_2[延时_数值模式_100]-->", "L1_3[停止_时序停止]-->",
      "L1_4[条件_B3]-->|通|F2-->", "E1_T1([时序逻辑_段尾])"},
     "已成功整理纯数字序号，共处理了 4 条指令。"},
    {"SameOldFrameTwiceReferencesGoToTheFirst",
     {"L1_3[停止_时序停止]-->", "L1_3[延时_数值模式_1]-->", "L1_9[跳转]-->F3", "L1_8[计数_数值模式_5]-->|F3|"},
     {"L1_1[停止_时序停止]-->", "L1_2[延时_数值模式_1]-->", "L1_3[跳转]-->F1", "L1_4[计数_数值模式_5]-->|F1|"},
     "已成功整理纯数字序号，共处理了 4 条指令。"},
    {"UnthreadedLinesKeepTheirGroupingAcrossSections",
     {"L1([时序逻辑_段头])-->", "L3_4[停止_时序停止]-->", "L7_1[停止_时序停止]-->", "E1([时序逻辑_段尾])",
      "L2([时序逻辑_段头])-->", "L3_9[停止_时序停止]-->", "E2([时序逻辑_段尾])"},
     {"L1([时序逻辑_段头])-->", "L1_1[停止_时序停止]-->", "L2_1[停止_时序停止]-->", "E1([时序逻辑_段尾])",
      "L2([时序逻辑_段头])-->", "L1_2[停止_时序停止]-->", "E2([时序逻辑_段尾])"},
     "已成功整理纯数字序号，共处理了 3 条指令。"},
    {"PlainNumbersWithBranchAndContinuationLines",
     {"1[停止_时序停止]-->", "7[条件_B3]-->", "7-->|真|A1", "7-->|假|A2", "7-->", "9[延时_数值模式_1]-->"},
     {"1[停止_时序停止]-->", "2[条件_B3]-->", "2-->|真|A1", "2-->|假|A2", "2-->", "3[延时_数值模式_1]-->"},
     "已成功整理纯数字序号，共处理了 3 条指令。"},
    // What follows the arrow is the user's text, judged by the line check.
    {"ActionAndStateLinesLoseTheirIndentButKeepTheirTailAndComment",
     {"  A启动[1_1_动作]--> 多余-----注释", "S运行[1_9_状态]-->X1", "停止[1_7_状态]--> QQ"},
     {"A启动[1_1_动作]--> 多余-----注释", "S运行[1_2_状态]-->X1", "停止[1_3_状态]--> QQ"},
     "已成功整理纯数字序号，共处理了 3 条指令。"},
    {"LogicCompareFrameJumpsFollowTheirFrame",
     {"L1_4[停止_时序停止]-->", "L1_7[停止_时序停止]-->", "L1_5[停止_时序停止]-->",
      "L1_6[逻辑_逻辑比较__G1_<_G2_帧号跳转_f5]-->", "L1_8[逻辑_逻辑比较__G1_<_G2_帧号跳转_5]-->",
      "L1_9[逻辑_逻辑比较__G1_<_G2_标志映射_B5]-->"},
     {"L1_1[停止_时序停止]-->", "L1_2[停止_时序停止]-->", "L1_3[停止_时序停止]-->",
      "L1_4[逻辑_逻辑比较__G1_<_G2_帧号跳转_F3]-->", "L1_5[逻辑_逻辑比较__G1_<_G2_帧号跳转_3]-->",
      "L1_6[逻辑_逻辑比较__G1_<_G2_标志映射_B5]-->"},
     "已成功整理纯数字序号，共处理了 6 条指令。"},
    {"FrameLoopReferencesFollowTheOldThreadAndFrame",
     {"L4_2[停止_时序停止]-->", "L1_3[帧环_等待_4_2]-->-----等", "L1_4[帧环_控制_4_2]-->"},
     {"L1_1[停止_时序停止]-->", "L2_1[帧环_等待_1_1]-->-----等", "L2_2[帧环_控制_4_2]-->"},
     "已成功整理纯数字序号，共处理了 3 条指令。"},
    {"UnknownReferencesAndUnclosedFootersStay",
     {"E7([时序逻辑_段尾])", "L1_2[跳转]-->F9", "L1_1[条件_B3]-->|通|F2-->"},
     {"E7([时序逻辑_段尾])", "L1_1[跳转]-->F9", "L1_2[条件_B3]-->|通|F1-->"},
     "已成功整理纯数字序号，共处理了 2 条指令。"},
};

class RenumberTable : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(RenumberTable, GivesTheLinesAndTheMessage)
{
    const RenumberCase& c = GetParam();
    const RenumberResult result = renumberProgramLines(toLines(c.input));
    EXPECT_EQ(result.lines, toLines(c.expected));
    // The flag has to agree with a plain comparison of the texts, so a line that merely loses its
    // indent counts as a change too.
    EXPECT_EQ(result.changed, toLines(c.input) != toLines(c.expected));
    EXPECT_EQ(renumberResultMessage(result), QString::fromUtf8(c.message));

    // A wrongly mapped reference could still look plausible after one run; feeding the result back
    // shows that numbers and references now agree with each other.
    const RenumberResult again = renumberProgramLines(result.lines);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.lines, result.lines);
}

INSTANTIATE_TEST_SUITE_P(Programs, RenumberTable, ::testing::ValuesIn(kRenumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Renumbering, EmptyTextStaysEmpty)
{
    // A list with one empty line, which is what splitting an empty text gives, and not an empty
    // list. The line has to survive and count as no instruction.
    const RenumberResult result = renumberProgramLines(QStringList{QString()});
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.lines, QStringList{QString()});
    EXPECT_EQ(result.instructionCount, 0);
}

// 99999999999 is above 2147483647, so the first line is read as thread 0, frame 0. Thread 0 is a
// different old thread from the 1 of the second line, which is why they end up as L1_1 and L2_1
// and not as two frames of one thread.
TEST(Renumbering, NumbersTooLargeForAnIntCountAsZero)
{
    const RenumberResult result =
        renumberProgramLines({QStringLiteral("L99999999999_99999999999[停止_时序停止]-->"), QStringLiteral("L1_0[停止_时序停止]-->")});
    EXPECT_EQ(result.lines, (QStringList{QStringLiteral("L1_1[停止_时序停止]-->"), QStringLiteral("L2_1[停止_时序停止]-->")}));
}

}  // namespace

// Renumbering after the cursor's line only: the lines up to it stay, the
// ones after go on from the plain numbers and per-thread frames they use.
namespace {

struct AfterCase {
    const char* name;
    // Counted from 0, and the line itself stays as it is: with 1, the first two lines are kept and
    // the third is the first to get a new number.
    int cursorLine;
    std::vector<const char*> input;
    std::vector<const char*> expected;
};

void PrintTo(const AfterCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const AfterCase kAfterCases[] = {
    {"FramesGoOnPerThreadAfterTheCursor",
     1,
     {"L1_T1([时序逻辑_段头])-->", "L1_5[停止_时序停止]-->", "L1_9[延时_数值模式_1]-->", "L2_7[停止_时序停止]-->",
      "L1_1[跳转]-->F1", "E1_T1([时序逻辑_段尾])"},
     {"L1_T1([时序逻辑_段头])-->", "L1_5[停止_时序停止]-->", "L1_2[延时_数值模式_1]-->", "L2_1[停止_时序停止]-->",
      "L1_3[跳转]-->F1", "E1_T1([时序逻辑_段尾])"}},
    {"PlainNumbersGoOnWithBranchesAndFootersNotCounted",
     2,
     {"L1([时序逻辑_段头])-->", "1[停止_时序停止]-->", "E1([时序逻辑_段尾])", "9[条件_B3]-->", "9-->|真|A1",
      "9-->|假|A2", "9-->", "5[延时_数值模式_1]-->"},
     {"L1([时序逻辑_段头])-->", "1[停止_时序停止]-->", "E1([时序逻辑_段尾])", "2[条件_B3]-->", "2-->|真|A1",
      "2-->|假|A2", "2-->", "3[延时_数值模式_1]-->"}},
    {"ActionAndStateLinesTakeTheNextFrameOfTheirThread",
     0,
     {"A启动[1_4_动作]-->", "S运行[1_9_状态]-->-----注释", "L1_1[停止_时序停止]-->", "// L1_1[停止]-->"},
     {"A启动[1_4_动作]-->", "S运行[1_2_状态]-->-----注释", "L1_3[停止_时序停止]-->", "// L1_1[停止]-->"}},
    {"CursorOnTheLastLineChangesNothing", 1, {"L1_5[停止_时序停止]-->", "L1_9[停止_时序停止]-->"},
     {"L1_5[停止_时序停止]-->", "L1_9[停止_时序停止]-->"}},
};

class RenumberAfterTable : public ::testing::TestWithParam<AfterCase> {};

TEST_P(RenumberAfterTable, GivesTheLines)
{
    const AfterCase& c = GetParam();
    const RenumberResult result = renumberLinesAfter(toLines(c.input), c.cursorLine);
    EXPECT_EQ(result.lines, toLines(c.expected));
    // Also covers the cursor on the last line, where nothing is left to renumber and the flag has
    // to be false.
    EXPECT_EQ(result.changed, toLines(c.input) != toLines(c.expected));
}

// Names each test after its row; without this function gtest would number them, and a failure
// would not tell which program it was.
INSTANTIATE_TEST_SUITE_P(Programs, RenumberAfterTable, ::testing::ValuesIn(kAfterCases),
                         [](const ::testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

}  // namespace
