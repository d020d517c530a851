// Section headers, footers and the thread and section queries.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/section_structure.h"

namespace {

using namespace SectionSyntax;

TEST(SectionSyntaxTest, HeadersAndFooters)
{
    struct Case {
        const char* line;
        bool header;
        bool footer;
    };
    // The letter fixes the bracket shape: L needs "([ ])" and C needs "(( ))", and a lower-case
    // letter does not count. A header must have the arrow and a footer must not. Text from "-----"
    // on is dropped as a comment before matching, which is why a body containing it breaks the
    // header in the last row.
    const Case cases[] = {
        {"L2([时序逻辑_段头])-->", true, false},
        {"L3_T2([时序逻辑_段头])-->", true, false},
        {"C1_T4((组合逻辑_段头))-->  -----注释", true, false},
        {"  E1_T1([时序逻辑_段尾])  ", false, true},
        {"E1_T1([时序逻辑_段尾])-->", false, false},
        {"E1_T1([时序逻辑_段尾]) -----注释", false, true},
        {"F2((组合逻辑-输出_段尾))", false, true},
        {"L1_T1((时序逻辑_段头))-->", false, false},
        {"l1([时序逻辑_段头])-->", false, false},
        {"L1([时序逻辑])-->", true, false},
        {"L1([a-----b])-->", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSectionHeader(QString::fromUtf8(c.line)), c.header) << c.line;
        EXPECT_EQ(isSectionFooter(QString::fromUtf8(c.line)), c.footer) << c.line;
    }
}

TEST(SectionSyntaxTest, SectionInfo)
{
    // The starting values are ones the parser would not produce here, so a value it forgot to
    // write would show up. A header without a thread must overwrite 99 with -1.
    int section = 99, thread = 99;
    QString kind = QStringLiteral("?");
    ASSERT_TRUE(extractSectionInfo(QStringLiteral("L2([时序逻辑_段头])-->"), section, thread, kind));
    EXPECT_EQ(kind, QStringLiteral("L"));
    EXPECT_EQ(section, 2);
    EXPECT_EQ(thread, -1);
    // The number behind the letter is the thread and the one behind "T" is the section, so L3_T2
    // reads as thread 3, section 2.
    ASSERT_TRUE(extractSectionInfo(QStringLiteral(" L3_T2([时序逻辑_段头])--> "), section, thread, kind));
    EXPECT_EQ(section, 2);
    EXPECT_EQ(thread, 3);
    ASSERT_TRUE(extractSectionInfo(QStringLiteral("C1_T4((组合逻辑_段头))-->"), section, thread, kind));
    EXPECT_EQ(kind, QStringLiteral("C"));
    // The body is not cut at "-----" here.
    EXPECT_TRUE(extractSectionInfo(QStringLiteral("L1([a-----b])-->"), section, thread, kind));
    // Too large a number reads as 0.
    ASSERT_TRUE(extractSectionInfo(QStringLiteral("L99999999999([时序逻辑_段头])-->"), section, thread, kind));
    EXPECT_EQ(section, 0);

    // A line that is not a header must leave the three outputs untouched. The footer used here has
    // numbers that could be read, so fresh marker values are set to prove that nothing was
    // written.
    section = 5;
    thread = 6;
    kind = QStringLiteral("x");
    EXPECT_FALSE(extractSectionInfo(QStringLiteral("E1_T1([时序逻辑_段尾])"), section, thread, kind));
    EXPECT_EQ(section, 5);
    EXPECT_EQ(thread, 6);
    EXPECT_EQ(kind, QStringLiteral("x"));
}

TEST(SectionSyntaxTest, InstructionCategories)
{
    struct Case {
        const char* line;
        // 1 is a sequential instruction, 2 a combinational one, and 0 a line that is neither.
        int category;
    };
    // The letter must be followed by a number to count as an instruction prefix. "启动" and "运行"
    // lines are sequential by their bracket content, but "Lamp" and "Cx" start with L or C and
    // give 0 despite the same bracket form. Headers, commented lines and empty lines give 0 too.
    const Case cases[] = {
        {"L1_2[延时_数值模式_100]-->", 1}, {"L1_T2_3[x]-->", 1},         {"C1_2[如果_输入_DI0.0_通]-->", 2},
        {"启动[1_2_动作]-->", 1},          {"Lamp[1_2_动作]-->", 0},     {"Cx[1_2_状态]-->", 0},
        {"L1([时序逻辑_段头])-->", 0},     {"// L1_2[x]", 0},            {"", 0},
        {"-----L1_2[x]", 0},               {"运行[1_2_状态]--> -----c", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectInstructionCategory(QString::fromUtf8(c.line)), c.category) << c.line;
}

TEST(SectionSyntaxTest, NodeReferenceIsAWholeToken)
{
    // Underscores, spaces and "|" separate tokens, so "电机A" is found between underscores while its
    // beginning "电机" is not. An empty line or an empty name does not match.
    EXPECT_TRUE(lineContainsNodeReference(QStringLiteral("L1_1[控制_电机A_暂停]-->"), QStringLiteral("电机A")));
    EXPECT_FALSE(lineContainsNodeReference(QStringLiteral("L1_1[控制_电机A_暂停]-->"), QStringLiteral("电机")));
    EXPECT_TRUE(lineContainsNodeReference(QStringLiteral("电机 x"), QStringLiteral("电机")));
    EXPECT_TRUE(lineContainsNodeReference(QStringLiteral("a|电机.*|b"), QStringLiteral("电机.*")));
    EXPECT_FALSE(lineContainsNodeReference(QString(), QStringLiteral("a")));
    EXPECT_FALSE(lineContainsNodeReference(QStringLiteral("a"), QString()));
}

// Each literal becomes one line of the document, so the row numbers in the tests below are
// positions in this list, counted from 0.
SectionDocument doc(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return SectionDocument(out);
}

TEST(SectionDocumentTest, CursorQueries)
{
    // A section without a footer runs on to the end of the document, so the row after the header
    // belongs to it.
    const SectionDocument open = doc({"L1_T1([时序逻辑_段头])-->", "L1_1[停止_时序停止]-->"});
    EXPECT_TRUE(open.isInSection(1));
    EXPECT_EQ(open.categoryAt(1), 1);
    EXPECT_EQ(open.findSectionHeaderAt(1), QStringLiteral("L1_T1([时序逻辑_段头])-->"));
    EXPECT_EQ(open.sectionThreadNumberAt(1), 1);
    EXPECT_TRUE(open.isInSection(0));  // on the header line

    // A second header before any footer makes the row between them belong to no section, and its
    // category is 0. The row of the second header itself still counts as combinational.
    const SectionDocument twoHeaders = doc({"L1_T1([时序逻辑_段头])-->", "L1_1[停止_时序停止]-->", "C1_T2((组合逻辑_段头))-->"});
    EXPECT_FALSE(twoHeaders.isInSection(1));
    EXPECT_EQ(twoHeaders.categoryAt(1), 0);
    EXPECT_EQ(twoHeaders.categoryAt(2), 2);

    // Rows 0 to 2 are the first section, row 3 lies between sections, rows 4 and 5 are the second,
    // and row 6 opens a third that has no footer.
    const SectionDocument closed = doc({"L1_T1([时序逻辑_段头])-->", "x", "E1_T1([时序逻辑_段尾])", "y", "L2([时序逻辑_段头])-->",
                                        "E2([时序逻辑_段尾])", "C1((组合逻辑_段头))-->"});
    // The footer row already counts as outside for this query, for the category and for the header
    // search. sectionIndexForBlock differs: it still assigns row 2 to section 0 and row 5 to
    // section 1.
    EXPECT_FALSE(closed.isInSection(2));
    EXPECT_EQ(closed.categoryAt(2), 0);
    EXPECT_EQ(closed.findSectionHeaderAt(2), QString());
    EXPECT_EQ(closed.findSectionHeaderAt(3), QString());
    EXPECT_EQ(closed.sectionThreadNumberAt(4), -1);  // a header without thread part
    EXPECT_EQ(closed.sectionIndexForBlock(2), 0);
    EXPECT_EQ(closed.sectionIndexForBlock(6), 2);
    EXPECT_EQ(closed.sectionIndexForBlock(5), 1);
    EXPECT_EQ(closed.sectionIndexForBlock(1), 0);
}

TEST(SectionDocumentTest, ThreadAndSectionNumbers)
{
    // The thread is the first number: L4_T2 is thread 4, section 2, and L2_T5 is thread 2, section
    // 5. Thread 2 appears under both C and L, and L7 has a section but no thread.
    const SectionDocument d = doc({"L1_T1([时序逻辑_段头])-->", "E1_T1([时序逻辑_段尾])", "C2_T1((组合逻辑_段头))-->",
                                   "F2_T1((组合逻辑_段尾))", "L4_T2([时序逻辑_段头])-->", "L2_T5([时序逻辑_段头])-->",
                                   "L7([时序逻辑_段头])-->"});
    // The list is sorted and free of duplicates, and L7 adds nothing to it. The gap at 3 is what
    // the suggestion returns.
    EXPECT_EQ(d.usedThreadNumbers(), (QList<int>{1, 2, 4}));
    EXPECT_EQ(d.suggestNextThreadNumber(), 3);
    // One C header with thread 2 is enough, even though L2_T5 uses the same thread.
    EXPECT_TRUE(d.isThreadOwnedByCombinational(2));
    EXPECT_FALSE(d.isThreadOwnedByCombinational(1));
    EXPECT_FALSE(d.isThreadOwnedByCombinational(0));
    EXPECT_TRUE(d.isThreadNumberUsed(4));
    EXPECT_FALSE(d.isThreadNumberUsed(3));
    // Sections are counted per letter: L has 1, 2, 5 and 7, while C has just 1. An empty prefix
    // matches no section and gives 0.
    EXPECT_EQ(d.maxSectionNumber(QStringLiteral("L")), 7);
    EXPECT_EQ(d.maxSectionNumber(QStringLiteral("C")), 1);
    EXPECT_EQ(d.maxSectionNumber(QString()), 0);
    EXPECT_TRUE(d.sectionNumberExists(QStringLiteral("L"), 5));
    EXPECT_FALSE(d.sectionNumberExists(QStringLiteral("L"), 0));
    EXPECT_FALSE(d.sectionNumberExists(QString(), 3));
    EXPECT_EQ(doc({"L2([时序逻辑_段头])-->"}).suggestNextThreadNumber(), 1);
}

TEST(SectionDocumentTest, ConsistencyCheck)
{
    int line = -1;
    QString message;
    EXPECT_FALSE(doc({"C1((组合逻辑_段头))-->", "L1_2[延时_数值模式_100]-->", "F1((组合逻辑_段尾))"}).checkConsistency(&line, &message));
    // The reported position counts from 0 and points at the offending instruction, not at the
    // header of its section.
    EXPECT_EQ(line, 1);
    EXPECT_EQ(message, QStringLiteral("当前位于组合逻辑段内，不允许插入时序逻辑指令。请在对应段内插入或更换正确的指令类型。"));
    EXPECT_FALSE(doc({"L1([时序逻辑_段头])-->", "C1_2[如果_输入_DI0.0_通]-->"}).checkConsistency(&line, &message));
    EXPECT_EQ(message, QStringLiteral("当前位于时序逻辑段内，不允许插入组合逻辑指令。请在对应段内插入或更换正确的指令类型。"));
    // Instructions outside a section are accepted whatever their kind, and "启动" counts as
    // sequential, so it fits its L section. The output pointers may be null when the check passes.
    EXPECT_TRUE(doc({"C1_2[如果_输入_DI0.0_通]-->", "L1([时序逻辑_段头])-->", "启动[1_2_动作]-->", "E1([时序逻辑_段尾])",
                     "C1_3[x]-->"})
                    .checkConsistency(nullptr, nullptr));
}

}  // namespace
