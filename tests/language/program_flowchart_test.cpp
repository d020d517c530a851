/*
 * Feeds whole program texts to programToFlowchart and compares the returned chart text with the
 * expected one character for character, so indents, quotes and the final line end count. Each row
 * of the case table runs as a test of its own, with the row handed in as the test parameter. The
 * rows share no state and can run in any order. They cover sections, loose nodes outside sections,
 * branches, and the cleaning of node ids and labels.
 */
#include "language/program_flowchart.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* program;
    const char* flowchart;
};

// gtest finds this through the namespace of Case; without it a parameter would be printed as raw
// bytes, which here are pointers.
void PrintTo(const Case& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// An if in branch form draws just its labelled edges: L1_3 points to L1_4 and L1_9, and its plain
// arrow to L1_4 adds no third edge. A head that starts with a digit gets an N, 1_5 becoming N1_5,
// and state and action lines are numbered SA1, SA2. In LiteralBackslashNSplits the text holds a
// backslash and an n, two characters that must end a line too.
const Case kCases[] = {
    {"Empty", "", "flowchart LR\n    INFO[\"请添加程序段头和指令\"]\n"},
    {"OnlyCommentsAndFooters", "// 说明\n----- 备注\nE1_T1([段尾])\n",
     "flowchart LR\n    INFO[\"请添加程序段头和指令\"]\n"},
    {"SectionWithTwoInstructions",
     "L1_T1([时序逻辑_段头])-->\nL1_1[1_1_等待_DI0.0]-->\nL1_2[延时_100]-->\nE1_T1([时序逻辑_段尾])",
     "flowchart LR\n"
     "    L1_T1_HEAD([时序逻辑 段头]) --> L1_1[\"等待 DI0.0\"]\n"
     "    L1_1 --> L1_2[\"延时 100\"]\n"
     "    L1_2 --> L1_T1_TAIL([end])\n"},
    {"TwoSectionsAreChained",
     "L1([时序])-->\nL1_1[延时_1]-->\nE1([尾])\nC1((组合))-->\nC1_1[赋值_A]-->\nF1((尾))",
     "flowchart LR\n"
     "    L1_HEAD([时序]) --> L1_1[\"延时 1\"]\n"
     "    L1_1 --> L1_TAIL([end])\n"
     "    L1_TAIL --> C1_HEAD([组合])\n"
     "    C1_HEAD([组合]) --> C1_1[\"赋值 A\"]\n"
     "    C1_1 --> C1_TAIL([end])\n"},
    {"EmptySectionAndEmptyLabel", "L1([])-->\n",
     "flowchart LR\n    L1_HEAD([L1]) --> L1_TAIL([end])\n"},
    {"StateAndActionLines", "L1([段])-->\n运行[1_1_状态]-->\n启动[1_2_动作]-->\n",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> SA1([\"运行\"])\n"
     "    SA1 --> SA2[\"启动\"]\n"
     "    SA2 --> L1_TAIL([end])\n"},
    {"DigitHeadAndLabelCleaning", "L1([段])-->\n1_5[2_3_延时_\"x\"]-->\n",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> N1_5[\"延时 'x'\"]\n"
     "    N1_5 --> L1_TAIL([end])\n"},
    {"LiteralBackslashNSplits", "L1([段])-->\\nL1_1[延时_1]-->",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> L1_1[\"延时 1\"]\n"
     "    L1_1 --> L1_TAIL([end])\n"},
    {"IfInBranchForm",
     "L1([段])-->\nL1_3[1_3_1_如果_DI0.1通]\nL1_3-->|真|L1_4\nL1_3-->|假|L1_9\nL1_3-->L1_4-->\n"
     "L1_4[延时_1]-->\n",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> L1_3{\"DI0.1通\"}\n"
     "    L1_3 -->|真| L1_4[\"延时 1\"]\n"
     "    L1_3 -->|假| L1_9\n"
     "    L1_4 --> L1_TAIL([end])\n"},
    {"LooseNodesIgnoredOnceASectionExists", "L1_0[延时_0]-->\nL1([段])-->\nL1_1[延时_1]-->\n",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> L1_1[\"延时 1\"]\n"
     "    L1_1 --> L1_TAIL([end])\n"},
    {"LooseNodesWithoutSections", "L1_1[延时_1]-->\nL1_2[延时_2]-->\n",
     "flowchart LR\n"
     "    PROG_START([开始]) --> L1_1[\"延时 1\"]\n"
     "    L1_1 --> L1_2[\"延时 2\"]\n"
     "    L1_2 --> PROG_END([结束])\n"},
    {"LooseIfDrawsOnlyItsBranches", "L1_1[1_1_1_如果_X]\nL1_1-->|真|L1_2\nL1_2[延时_2]-->\n",
     "flowchart LR\n"
     "    PROG_START([开始]) --> L1_1{\"X\"}\n"
     "    L1_1 -->|真| L1_2\n"
     "    L1_2 --> PROG_END([结束])\n"},
    {"UserCommentsNeverReachTheChart",
     "L1([段])-->\nL1_1[延时_1]-->-----说明[x]-->\n// L1_2[延时_2]-->\n",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> L1_1[\"延时 1\"]\n"
     "    L1_1 --> L1_TAIL([end])\n"},
    {"CurrentFormIfIsARectangle", "L1([段])-->\nL1_3[如果_DI0.1_通]-->\n",
     "flowchart LR\n"
     "    L1_HEAD([段]) --> L1_3[\"如果 DI0.1 通\"]\n"
     "    L1_3 --> L1_TAIL([end])\n"},
};

class ProgramFlowchart : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ProgramFlowchart, DrawsTheProgram)
{
    EXPECT_EQ(programToFlowchart(QString::fromUtf8(GetParam().program)).toStdString(), GetParam().flowchart);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFlowchart, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
