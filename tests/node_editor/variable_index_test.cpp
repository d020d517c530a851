/*
 * Feeds small programs to variableindex::search and variableindex::locate and compares the results
 * with written-out expectations. The search tests go through expectFound, which compares thread by
 * thread with the order counting; the locate test compares plain offsets.
 */
#include "node_editor/variable_index.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct Found {
    int thread;
    QList<QPair<int, QString>> lines;
};

void expectFound(const QList<variableindex::ThreadResults>& got, const QList<Found>& want)
{
    // The ASSERT guards the indexing below: with unequal sizes it leaves this helper, though not
    // the calling test.
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].thread, want[i].thread);
        EXPECT_EQ(got[i].lines, want[i].lines);
    }
}

TEST(VariableIndex, GroupsInstructionLinesByThreadOrderedByFrame)
{
    // L1_3 comes second among the instructions yet leads the result, because thread 1 precedes
    // thread 2. Inside thread 2, C2_1 (frame 1) precedes L2_5 (frame 5), and the L2_5 line written
    // twice gives one entry.
    const QString program = S("L1([时序逻辑])-->\n"
                              "L2_5[数值_D10_1]-->\n"
                              "  L1_3[等待_d10]-->\n"
                              "\n"
                              "C2_1[运算_D10_加]-->\n"
                              "E1([时序逻辑])\n"
                              "X2_1[D10]\n"
                              "L2_5[数值_D10_1]-->\n"
                              "L3_1[无关]-->");
    // Lower-case keyword; headers, foreign letters and duplicates drop out.
    expectFound(variableindex::search({program}, S("d10")),
                {{1, {{3, S("  L1_3[等待_d10]-->")}}},
                 {2, {{1, S("C2_1[运算_D10_加]-->")}, {5, S("L2_5[数值_D10_1]-->")}}}});
}

TEST(VariableIndex, SearchesBothEditorsAsOneSetOfLines)
{
    expectFound(variableindex::search({S("L4_2[M1]-->"), S("L4_2[M1]-->\nC4_1[M1]-->")}, S("m1")),
                {{4, {{1, S("C4_1[M1]-->")}, {2, S("L4_2[M1]-->")}}}});
}

TEST(VariableIndex, FindsNothingForBlankKeywordsOrNonInstructions)
{
    const QString program = S("L1([时序逻辑])-->\nL1_1[等待]-->");
    // 时序 does occur in the program, but in the header L1(...), which has no frame number.
    for (const char* keyword : {"", "   ", "时序", "不存在"})
        EXPECT_TRUE(variableindex::search({program}, S(keyword)).isEmpty()) << keyword;
    // A frame number that does not fit an int counts as 0.
    expectFound(variableindex::search({S("L1_99999999999[A]-->\nL1_2[A]-->")}, S("a")),
                {{1, {{0, S("L1_99999999999[A]-->")}, {2, S("L1_2[A]-->")}}}});
}

TEST(VariableIndex, LocatesTheFirstOccurrenceToTheEndOfItsLine)
{
    const char* text = "L1_1[A]-->\nL1_2[B]-->x\nL1_2[B]-->x";
    // The first line takes offsets 0 to 9 and its LF is 10, so the second starts at 11. The
    // trailing x belongs to the range, hence end 22 (exclusive). CR LF shifts both by one.
    struct Case {
        const char* text;
        const char* line;
        int start, end;
    } cases[] = {{text, "L1_2[B]-->", 11, 22},
                 {text, "L1_1[A]-->", 0, 10},
                 {text, "l1_2[b]-->", -1, -1},
                 {text, "", -1, -1},
                 // A line ends at a lone CR and at CR LF as at LF.
                 {"L1_1[A]-->\rL1_2[B]-->x\rL1_2[B]-->x", "L1_2[B]-->", 11, 22},
                 {"L1_1[A]-->\r\nL1_2[B]-->x\r\n", "L1_1[A]-->", 0, 10},
                 {"L1_1[A]-->\r\nL1_2[B]-->x\r\n", "L1_2[B]-->", 12, 23}};
    for (const Case& c : cases) {
        const auto range = variableindex::locate(S(c.text), S(c.line));
        EXPECT_EQ(range.start, c.start) << c.line;
        EXPECT_EQ(range.end, c.end) << c.line;
    }
}

}  // namespace
