/*
 * Runs two tables of program texts through two converters and compares the results with exact
 * expected strings. programToStateDiagramView reduces a program to its states and actions, while
 * wrapAsStateDiagram keeps the instruction lines and puts a diagram header above them. Both tables
 * share one case type, and each feeds its own parameterized suite. Both converters must return
 * text that is already a diagram unchanged.
 */
#include "node_content/state_diagram_view.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    // Becomes part of the test's name, so it must be unique within its table and use only letters,
    // digits and underscores.
    const char* name;
    const char* program;
    const char* view;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// A condition's label survives only on the closing edge: 条件_DI0.1 as last instruction gives "-->
// [*] : 通", but with 延时_1 after it the edge between them has no label.
const Case kViewCases[] = {
    {"Blank", "  \n \n", ""},
    {"OnlyInstructionsAndSections", "L1_T1([时序逻辑_段头])-->\nL1_1[延时_100]-->\nE1_T1([时序逻辑_段尾])", ""},
    {"AlreadyADiagramByMarker", "L1_1[延时_1]-->\n// 见 [*]\n", "L1_1[延时_1]-->\n// 见 [*]\n"},
    {"AlreadyADiagramByHeader", "  stateDiagram-v2\nA --> B", "  stateDiagram-v2\nA --> B"},
    {"StatesOnly", "A[1_1_状态]-->\nB[1_2_状态]-->\nC[1_3_状态]-->",
     "stateDiagram-v2\n[*] --> A\nA --> B\nB --> C\nC --> [*]"},
    {"ActionWithInstructions",
     "待机[1_1_状态]-->\n启动[1_2_动作]-->\nL1_3[等待_DI_DI0.0_通_100]-->\nL1_4[条件_DI0.1]-->|通|F5-->",
     "stateDiagram-v2\n[*] --> 待机\n待机 --> 启动\n启动 --> [*]\nstate 启动 {\n"
     "    [*] --> 等待_DI_DI0.0_通_100\n    等待_DI_DI0.0_通_100 --> 条件_DI0.1\n    条件_DI0.1 --> [*] : 通\n}"},
    {"ConditionNotLastLosesItsLabel", "启动[1_2_动作]-->\nL1_4[条件_DI0.1]-->|通|F5-->\nL1_5[延时_1]-->",
     "stateDiagram-v2\n[*] --> 启动\n启动 --> [*]\nstate 启动 {\n"
     "    [*] --> 条件_DI0.1\n    条件_DI0.1 --> 延时_1\n    延时_1 --> [*]\n}"},
    {"ActionFollowedByFooterHasNoBlock", "启动[1_2_动作]-->\nE1_T1([段尾])\nL1_5[延时_1]-->",
     "stateDiagram-v2\n[*] --> 启动\n启动 --> [*]"},
    {"InstructionsAfterAStateAreDropped", "A[1_1_状态]-->\nL1_2[延时_1]-->\n启动[1_3_动作]-->-----注释",
     "stateDiagram-v2\n[*] --> A\nA --> 启动\n启动 --> [*]"},
    {"RepeatedNameGivesTwoItems", "A[1_1_状态]-->\nB[1_2_状态]-->\nA[1_3_状态]-->",
     "stateDiagram-v2\n[*] --> A\nA --> B\nB --> A\nA --> [*]"},
};

class StateDiagramView : public ::testing::TestWithParam<Case> {};

// Here view holds the wrapped text, which ends with a newline, unlike the diagrams above. The
// trailing "-----x" is dropped from its instruction line.
const Case kWrapCases[] = {
    {"AlreadyADiagram", "stateDiagram\nA --> B", "stateDiagram\nA --> B"},
    {"CommentsAndSectionsBecomeMermaidComments",
     "// 说明\n----- 备注\nL1_T1([时序逻辑_段头])-->\nL1_1[延时_1]-->-----x\nE1_T1([时序逻辑_段尾])",
     "stateDiagram-v2\n    %% 说明\n    %% 备注\n    %% L1_T1([时序逻辑_段头])-->\n    L1_1[延时_1]-->\n"
     "    %% E1_T1([时序逻辑_段尾])\n"},
};

class StateDiagramWrap : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(StateDiagramView, ShowsTheProgramAsAStateMachine)
{
    EXPECT_EQ(programToStateDiagramView(QString::fromUtf8(GetParam().program)).toStdString(), GetParam().view);
}

INSTANTIATE_TEST_SUITE_P(Programs, StateDiagramView, ::testing::ValuesIn(kViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StateDiagramWrap, WrapsTheProgramIntoABlock)
{
    EXPECT_EQ(wrapAsStateDiagram(QString::fromUtf8(GetParam().program)).toStdString(), GetParam().view);
}

INSTANTIATE_TEST_SUITE_P(Programs, StateDiagramWrap, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });
