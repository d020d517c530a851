// The parts of a program line: headers, footers, instructions, state and
// action lines, in a node's own program and in the program code export.
#include <gtest/gtest.h>

#include "language/instruction_line_fields.h"
#include "support/case_name.h"

namespace {

// Test literals are UTF-8 bytes, so inputs and expected texts both pass through here; Chinese
// words such as 段头 must be decoded before they are compared with a QString.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// kind|exportId|letter|thread|section|frame|body|tail|name|declKind|declText|plain
QString describe(const InstructionLineParts& p)
{
    // Each arg call fills the lowest-numbered markers still left, so the calls must stay in marker
    // order. An unset number prints as -1 and an empty text as nothing, so the count of adjacent
    // bars matters: E1_T1([时序逻辑_段尾]) gives 2||E|1|1|-1|时序逻辑_段尾|||||0. A tail may hold bars of its
    // own, so the result can be compared as a whole but not split back into parts.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12")
        .arg(int(p.kind))
        .arg(p.exportId, p.letter)
        .arg(p.thread)
        .arg(p.section)
        .arg(p.frame)
        .arg(p.body, p.tail, p.name, p.declKind, p.declText)
        .arg(p.plainDeclaration ? 1 : 0);
}

struct SplitCase {
    const char* line;
    // Picks the reader: an exported line has the node's export id in front, and its declarations
    // can carry a text after the colon, as in N4_上料[1_2_动作：上料]-->.
    bool exported;
    const char* parts;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { testsupport::printCaseName(out, c.line); }

class LineFieldsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineFieldsSplit, ReadsEachPartOfTheLine)
{
    const SplitCase& c = GetParam();
    const QString line = U(c.line);
    const InstructionLineParts parts = c.exported ? splitExportedLine(line) : splitInstructionLine(line);
    EXPECT_EQ(describe(parts), U(c.parts)) << c.line;
}

// Kinds: 0 other, 1 header, 2 footer, 3 instruction, 4 declaration.
const SplitCase kSplitCases[] = {
    {"L1_T1([时序逻辑_段头])-->", false, "1||L|1|1|-1|时序逻辑_段头|-->||||0"},
    {"  C2_T3((组合逻辑_段头))-->  ", false, "1||C|2|3|-1|组合逻辑_段头|-->||||0"},
    {"L4([时序逻辑_段头])-->", false, "1||L|4|-1|-1|时序逻辑_段头|-->||||0"},
    {"E1_T1([时序逻辑_段尾])", false, "2||E|1|1|-1|时序逻辑_段尾|||||0"},
    {"F1_T1((组合逻辑_段尾))", false, "2||F|1|1|-1|组合逻辑_段尾|||||0"},
    {"L1_5[条件_B4]-->|通|F7-->", false, "3||L|1|-1|5|条件_B4|-->|通|F7-->||||0"},
    {"L12_30[逻辑_逻辑比较__G1_>=_G2_帧号跳转_5]-->", false, "3||L|12|-1|30|逻辑_逻辑比较__G1_>=_G2_帧号跳转_5|-->||||0"},
    // A user comment is not part of the line; spacing around it is dropped.
    {"  L1_2[跳转]-->F1 -----回到开头", false, "3||L|1|-1|2|跳转|-->F1||||0"},
    {"L模块1_2[停止_时序停止]-->", false, "3||L模块|1|-1|2|停止_时序停止|-->||||0"},
    {"上料[1_2_动作]-->", false, "4|||1|-1|2|1_2_动作|-->|上料|动作||1"},
    {"运行 [3_9_状态]-->", false, "4|||3|-1|9|3_9_状态|-->|运行|状态||1"},
    {"说明[随意]-->", false, "0|||-1|-1|-1||||||0"},
    {"// L1_1[停止_时序停止]-->", false, "0|||-1|-1|-1||||||0"},
    {"%% 注释", false, "0|||-1|-1|-1||||||0"},
    {"", false, "0|||-1|-1|-1||||||0"},
    {"L1_3-->|真|L1_4", false, "0|||-1|-1|-1||||||0"},
    // The program code export: the node's export id in front.
    {"N4L2_T1([上料机构L2])-->", true, "1|N4|L|2|1|-1|上料机构L2|-->||||0"},
    {"N4E2_T1([时序逻辑_段尾])", true, "2|N4|E|2|1|-1|时序逻辑_段尾|||||0"},
    {"N12C1_7[如果_标志_B1_通]-->", true, "3|N12|C|1|-1|7|如果_标志_B1_通|-->||||0"},
    {"N4_上料[1_2_动作：上料]-->", true, "4|N4||1|-1|2|1_2_动作：上料|-->|上料|动作|上料|0"},
    {"N1_运行[1_x_状态： 运行 ]-->", true, "4|N1||1|-1|0|1_x_状态： 运行 |-->|运行|状态|运行|0"},
    {"无编号[说明]-->", true, "0|||-1|-1|-1||||||0"},
    {"N1L1_1 -->|信号| N2L1_3", true, "0|||-1|-1|-1||||||0"},
};

// The tests are numbered by place in the table, so inserting a case in the middle changes the
// names of those after it.
INSTANTIATE_TEST_SUITE_P(Lines, LineFieldsSplit, ::testing::ValuesIn(kSplitCases));

// A branch counts only when both bars follow an arrow: -->|通|F5--> gives branch 通 and target F5,
// while the unclosed -->|通 gives neither, and |通|F5 without the arrow reads as nothing. A closing
// arrow and outer spaces do not belong to the target.
TEST(LineFields, TailNamesBranchAndTarget)
{
    struct Case {
        const char* tail;
        bool arrow;
        bool branched;
        const char* branch;
        const char* target;
    };
    const Case cases[] = {
        {"-->", true, false, "", ""},
        {"-->|通|F5-->", true, true, "通", "F5"},
        {"--> | 断 | 自动模式 ", true, true, "断", "自动模式"},
        {"-->N4L1_2", true, false, "", "N4L1_2"},
        {"-->F7 -->", true, false, "", "F7"},
        {"-->|通|", true, true, "通", ""},
        {"-->|通", true, false, "", ""},
        {"", false, false, "", ""},
        {"|通|F5", false, false, "", ""},
    };
    for (const Case& c : cases) {
        const LineTail t = readLineTail(U(c.tail));
        EXPECT_EQ(t.arrow, c.arrow) << c.tail;
        EXPECT_EQ(t.branched, c.branched) << c.tail;
        EXPECT_EQ(t.branch, U(c.branch)) << c.tail;
        EXPECT_EQ(t.target, U(c.target)) << c.tail;
    }
}

// F plus digits is a frame within the line's own thread, so the result joins the thread key and
// the number with an underscore: F12 on C3 gives C3_12. The other texts come back unchanged.
TEST(LineFields, FrameTargetBecomesTheFrameOfTheLinesThread)
{
    EXPECT_EQ(resolveFrameTarget(U("F7"), U("L1")), U("L1_7"));
    EXPECT_EQ(resolveFrameTarget(U("F12"), U("C3")), U("C3_12"));
    // A name beginning with F stays a name.
    EXPECT_EQ(resolveFrameTarget(U("Fault"), U("L1")), U("Fault"));
    EXPECT_EQ(resolveFrameTarget(U("自动模式"), U("L1")), U("自动模式"));
    EXPECT_EQ(resolveFrameTarget(U("F"), U("L1")), U("F"));
}

TEST(LineFields, FieldsSplitTheBodyAtTheSeparator)
{
    const InstructionLineParts p = splitInstructionLine(U("L1_5[赋值运算_运算_G1_=_G2_+_0]-->"));
    EXPECT_EQ(p.fields(), (QStringList{U("赋值运算"), U("运算"), U("G1"), U("="), U("G2"), U("+"), U("0")}));
    EXPECT_EQ(p.field(2), U("G1"));
    // An index past the last of the seven fields gives an empty text, so an optional field can be
    // asked for without checking the count first.
    EXPECT_EQ(p.field(9), QString());
    EXPECT_EQ(p.threadKey(), U("L1"));
    // The key keeps the export id, so thread L1 of N2 does not share a key with a plain L1.
    EXPECT_EQ(splitExportedLine(U("N2L1_5[跳转]-->F1")).threadKey(), U("N2L1"));
}

TEST(LineFields, LabelIsTheInstructionsHeadAndFrameAsWritten)
{
    EXPECT_EQ(splitInstructionLine(U("L1_5[赋值运算_运算_G1_=_G2_+_0]-->")).label(), U("L1_5"));
    EXPECT_EQ(splitInstructionLine(U("  L模块1_2[停止_时序停止]--> -----停")).label(), U("L模块1_2"));
    // Unlike threadKey, the label leaves the export id out.
    EXPECT_EQ(splitExportedLine(U("N2C3_4[跳转]-->F1")).label(), U("C3_4"));
    // As written: the thread's leading zero stays, though head() reads the number.
    const InstructionLineParts padded = splitInstructionLine(U("L01_5[跳转]-->F1"));
    EXPECT_EQ(padded.label(), U("L01_5"));
    EXPECT_EQ(padded.head(), U("L1"));
    // Only instructions have one.
    EXPECT_EQ(splitInstructionLine(U("L1_T1([时序逻辑_段头])-->")).label(), QString());
    EXPECT_EQ(splitInstructionLine(U("上料[1_2_动作]-->")).label(), QString());
    EXPECT_EQ(splitInstructionLine(U("L1_3-->|真|L1_4")).label(), QString());
}

TEST(LineFields, RecordOfAnExportedLineComesFromTheOneReader)
{
    const InstructionLineParts parts = splitExportedLine(U("N2L1_4[逻辑_逻辑比较__G1_>=_G2_帧号跳转_5]--> -----上限"));
    // The export id and the user comment are both gone from the code, while the arrow stays.
    EXPECT_EQ(parts.code, U("L1_4[逻辑_逻辑比较__G1_>=_G2_帧号跳转_5]-->"));
    const ReadResult r = readLineRecord(parts);
    ASSERT_EQ(r.outcome, ReadResult::Matched);
    EXPECT_EQ(r.record.type, int(Logic));
    EXPECT_EQ(r.record.head, U("L"));
    EXPECT_EQ(r.record.thread, 1);
    EXPECT_EQ(r.record.frame, 4);
    EXPECT_EQ(r.record.value(QStringLiteral("mode")), U("逻辑比较"));
    // The doubled underscore before G1 leaves an empty field in the body; base must still be G1
    // and not that gap.
    EXPECT_EQ(r.record.value(QStringLiteral("base")), U("G1"));
    EXPECT_EQ(r.record.value(QStringLiteral("cmpOperator")), U(">="));
    EXPECT_EQ(r.record.value(QStringLiteral("compare")), U("G2"));
    EXPECT_EQ(r.record.value(QStringLiteral("enableMode")), U("帧号跳转"));
    EXPECT_EQ(r.record.value(QStringLiteral("frameJump")), U("5"));

    // Headers, declarations and unknown bodies have no record.
    EXPECT_EQ(readLineRecord(splitExportedLine(U("N2L1_T1([甲L1])-->"))).outcome, ReadResult::NoMatch);
    EXPECT_EQ(readLineRecord(splitInstructionLine(U("上料[1_2_动作]-->"))).outcome, ReadResult::NoMatch);
    EXPECT_EQ(readLineRecord(splitInstructionLine(U("L1_2[无此类]-->"))).outcome, ReadResult::NoMatch);
}

}  // namespace
