#include "language/instruction_search.h"

#include <gtest/gtest.h>

namespace {

using instructionsearch::Match;
using instructionsearch::NodeProgram;

QString S(const char* s) { return QString::fromUtf8(s); }

struct Row {
    quint32 node;
    const char* section;
    int line;
};

void expectRows(const QList<Match>& got, const QList<Row>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].nodeId, want[i].node) << i;
        EXPECT_EQ(got[i].section, S(want[i].section)) << i;
        EXPECT_EQ(got[i].line, want[i].line) << i;
    }
}

TEST(InstructionSearch, LabelsEachLineWithItsSection)
{
    const QList<NodeProgram> programs{
        {1, S("取料"), false,
         S("L1([时序逻辑])-->\nL1_1[等待_X1]-->\n\nE1([时序逻辑])\nC2([组合逻辑])-->\nC2_1[逻辑_x1]-->\n"
           "  L1_2[x1 indented keeps the label]\nF2([组合逻辑])\nL3_1[X1]")},
        {2, S("空"), false, QString()},
        {3, S("状态"), true, S("L1_1[X1]\nC1_1[x1]")},
    };
    const auto result = instructionsearch::search(programs, S("x1"));
    EXPECT_EQ(result.scannedNodes, 3);
    expectRows(result.matches, {{1, "时序逻辑", 1},
                                {1, "组合逻辑", 5},
                                {1, "组合逻辑", 6},
                                {1, "时序逻辑", 8},
                                {3, "状态图", 0},
                                {3, "状态图", 1}});
    EXPECT_EQ(result.matches[1].text, S("C2_1[逻辑_x1]-->"));
}

TEST(InstructionSearch, HeaderLinesCarryTheirOwnSection)
{
    const auto result = instructionsearch::search({{5, S("n"), false, S("C1([组合逻辑])-->\nE1([时序逻辑])")}}, S("逻辑"));
    expectRows(result.matches, {{5, "组合逻辑", 0}, {5, "时序逻辑", 1}});
}

TEST(InstructionSearch, EmptyKeywordOrProjectFindsNothing)
{
    EXPECT_EQ(instructionsearch::search({{1, S("n"), false, S("L1_1[a]")}}, QString()).matches.size(), 0);
    const auto none = instructionsearch::search({}, S("a"));
    EXPECT_EQ(none.scannedNodes, 0);
    EXPECT_TRUE(none.matches.isEmpty());
}

TEST(InstructionSearch, RowTextsAreCutAndNumberedForTheTable)
{
    Match match{42, S("取料%1"), S("时序逻辑"), 2, QString(600, u'a')};
    EXPECT_EQ(instructionsearch::nodeColumnText(match), S("取料%1 (ID 42)"));
    EXPECT_EQ(instructionsearch::lineColumnText(match), S("3 行"));
    EXPECT_EQ(instructionsearch::matchColumnText(match), QString(500, u'a') + S("..."));
    match.text = QString(500, u'b');
    EXPECT_EQ(instructionsearch::matchColumnText(match), match.text);
}

}  // namespace
