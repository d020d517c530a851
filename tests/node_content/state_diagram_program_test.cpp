#include "language/state_diagram_program.h"

#include "node_content/state_diagram_view.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* diagram;
    const char* program;
};

void PrintTo(const Case& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const Case kConversionCases[] = {
    {"Empty", "", ""},
    {"NothingToConvertComesBackUnchanged",
     "stateDiagram-v2\n// 说明\nL1_T1([时序逻辑_段头])-->\n\nE1_T1([时序逻辑_段尾])\n",
     "stateDiagram-v2\n// 说明\nL1_T1([时序逻辑_段头])-->\n\nE1_T1([时序逻辑_段尾])\n"},
    {"ChainWithSections",
     "stateDiagram-v2\nL1_T1([时序逻辑_段头])-->\nL1_1 : 状态_待机\nL1_2 : 转移_启动_2\n"
     "L1_3 : 等待_DI_DI0.0_通_100 ----- 等信号\nL1_1 --> L1_2\nL1_2 --> L1_3\nL1_3 --> [*]\nE1_T1([时序逻辑_段尾])",
     "L1_T1([时序逻辑_段头])-->\n待机[1_1_状态]-->\n启动[1_2_动作_2]-->\nL1_3[等待_DI_DI0.0_通_100]-->\n"
     "E1_T1([时序逻辑_段尾])"},
    {"FirstDescriptionAndFirstTransitionWin",
     "L1_2 : 状态_A\nL1_2 : 状态_B\nL1_2 --> L1_3\nL1_2 --> [*]\nL1_3 : 状态_C", "A[1_2_状态]-->\nC[1_3_状态]-->"},
    {"CycleWritesEachLineOnce", "L1_1 : 状态_A\nL1_2 : 状态_B\nL1_1 --> L1_2\nL1_2 --> L1_1",
     "A[1_1_状态]-->\nB[1_2_状态]-->"},
    {"WaitOnNodeStateKeepsTimeoutLabel", "L1_6 : 等待_状态_节点A_运行\nL1_6 --> L1_7 : 5000_B1",
     "L1_6[等待_状态_节点A_运行_5000_B1]-->"},
    {"WaitOnNodeStateWithWordLabel", "L1_6 : 等待_状态_节点A_运行\nL1_6 --> L1_7 : 超时",
     "L1_6[等待_状态_节点A_运行_0_B0]-->"},
    {"WaitOnNodeStateWithoutLabel", "L1_6 : 等待_状态_节点A_运行\nL1_6 --> L1_7", "L1_6[等待_状态_节点A_运行]-->"},
    {"ActionWithEmptyPart", "L1_5 : 转移_启动_", "启动[1_5_动作]-->"},
    {"BlockRealignedToItsEntry",
     "state Move {\n[*] --> L1_5\nL1_7 : 状态_甲\nL1_8 : 状态_乙\nL1_7 --> L1_8\nL1_8 --> [*]\n}\nL1_5 --> [*]",
     "甲[1_5_状态]-->\n乙[1_6_状态]-->"},
    {"BlocksUsedAsLabelsAreCopiedIntoFreshFrames",
     "L1_1 : 状态_起\nL1_1 --> L1_2 : B\nL1_2 : 延时_100\nL1_2 --> L1_3 : A\nL1_3 : 状态_末\n"
     "state B {\nL2_1 : X_1\nL2_2 : X_2\nL2_1 --> L2_2\nL2_2 --> [*]\n}\n"
     "state A {\nL3_1 : Y_1\nL3_1 --> [*]\n}",
     "起[1_1_状态]-->\nL2_5[X_1]-->\nL2_6[X_2]-->\nL1_2[延时_100]-->\nL3_4[Y_1]-->\n末[1_3_状态]-->"},
    {"TransitionIntoABlockEntersItsEntry",
     "L1_1 : 状态_起\nL1_1 --> Blk\nstate Blk {\n[*] --> L1_2\nL1_2 : 状态_甲\nL1_2 --> [*]\n}\nBlk --> L1_3\n"
     "L1_3 : 状态_末",
     "起[1_1_状态]-->\n甲[1_2_状态]-->\n末[1_3_状态]-->"},
    {"StateInsideABlockIsWrittenOnlyWhenReached",
     "state Blk {\nL1_2 : 状态_甲\n}\nL1_1 : 状态_起", "甲[1_2_状态]-->\n起[1_1_状态]-->"},
    {"AsciiInstructionLinesKeepTheirPlace",
     "L1_1 : 状态_A\nL1_9[延时_100]-->\nL1_4[条件_DI0.1]-->|通|F5\n启动[1_2_动作]-->",
     "A[1_1_状态]-->\nL1_9[延时_100]-->"},
};

class StateDiagramConversion : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(StateDiagramConversion, GivesTheProgramLines)
{
    EXPECT_EQ(stateDiagramToProgram(QString::fromUtf8(GetParam().diagram)).toStdString(), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Diagrams, StateDiagramConversion, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateDiagramConversionLog, NamesEveryDroppedLine)
{
    testsupport::LogCapture log;
    stateDiagramToProgram(QStringLiteral("[*] --> L1_1\nL1_1 : 状态_A\nL1_1 : 状态_B\nl1_2 : 状态_C\n"
                                         "note right of L1_1\nL1_1 --> L1_2\nL1_1 --> L1_3\nBlk --> L1_1"));
    EXPECT_EQ(log.texts(QStringLiteral("warning")),
              (QStringList{QStringLiteral("状态图转换: 第1行不符合任何规则，已忽略: [*] --> L1_1"),
                           QStringLiteral("状态图转换: 第3行重复描述已有的状态ID，已忽略: L1_1 : 状态_B"),
                           QStringLiteral("状态图转换: 第4行的状态ID无效，已忽略: l1_2 : 状态_C"),
                           QStringLiteral("状态图转换: 第5行不符合任何规则，已忽略: note right of L1_1"),
                           QStringLiteral("状态图转换: 第7行重复了该状态已有的转移，已忽略: L1_1 --> L1_3"),
                           QStringLiteral("状态图转换: 第8行的转移起点不是状态ID，已忽略: Blk --> L1_1")}));
}

TEST(StateDiagramConversionLog, ReportsBlockRepairs)
{
    testsupport::LogCapture log;
    stateDiagramToProgram(QStringLiteral(
        "state Move {\n[*] --> L1_5\nL1_7 : 状态_甲\nL1_8 : 状态_乙\nL1_7 --> L1_8\nL1_8 --> [*]\n}\nL1_5 --> [*]\n"
        "state Open {\n[*] --> L5_1\nL5_1 : 状态_丁\nL5_1 --> L4_4\n}\n"
        "L2_1 : 状态_丙\nL2_1 --> L2_2 : Copy\nstate Copy {\nL3_1 : 延时_1\n}"));
    EXPECT_TRUE(log.contains(QStringLiteral("复合块「Move」帧号错位修正: 2 帧, 从 L1_5 开始")));
    EXPECT_TRUE(log.contains(QStringLiteral("复合块「Open」末尾悬空出口修复: L5_1 --> L4_4 → [*]")));
    EXPECT_TRUE(log.contains(QStringLiteral("复合转移「Copy」展开：1 条子指令，帧号 7-7")));
}

TEST(StateDiagramRoundTrip, DiagramToProgramToView)
{
    const QString program = stateDiagramToProgram(QStringLiteral(
        "stateDiagram-v2\nL1_1 : 状态_待机\nL1_2 : 转移_启动\nL1_3 : 等待_DI_DI0.0_通_100\nL1_1 --> L1_2\n"
        "L1_2 --> L1_3\nL1_3 --> [*]"));
    EXPECT_EQ(program, QStringLiteral("待机[1_1_状态]-->\n启动[1_2_动作]-->\nL1_3[等待_DI_DI0.0_通_100]-->"));
    EXPECT_EQ(programToStateDiagramView(program),
              QStringLiteral("stateDiagram-v2\n[*] --> 待机\n待机 --> 启动\n启动 --> [*]\nstate 启动 {\n"
                             "    [*] --> 等待_DI_DI0.0_通_100\n    等待_DI_DI0.0_通_100 --> [*]\n}"));
}

namespace {

struct WarningCase {
    const char* name;
    const char* diagram;
    std::vector<const char*> warnings;
};

void PrintTo(const WarningCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const WarningCase kWarningCases[] = {
    {"Empty", "", {}},
    {"ThreeDescriptions",
     "L1_2 : 状态_运行\nL1_2 : 延时_1\nstate B {\nL1_2 : 延时_2\n}",
     {"⚠ 重复ID [L1_2]：出现 3 次指令行，仅使用第一条「状态_运行」，其余被忽略。请为每条指令使用独立的帧号。"}},
    {"OrderedByUtf16",
     "L1_2 : A\nL1_10 : B\nL1_2 : C\nL1_10 : D",
     {"⚠ 重复ID [L1_10]：出现 2 次指令行，仅使用第一条「B」，其余被忽略。请为每条指令使用独立的帧号。",
      "⚠ 重复ID [L1_2]：出现 2 次指令行，仅使用第一条「A」，其余被忽略。请为每条指令使用独立的帧号。"}},
    {"InvalidIdsAreNotCounted", "l1_2 : A\nl1_2 : A\nLL1_2 : A\nLL1_2 : A\nL12 : A\nL12 : A", {}},
    {"TransitionsAreNotDescriptions", "L1_2 --> L1_3\nL1_2 --> L1_4", {}},
    {"CommentIsCutFromTheFirstDescription", "L1_2 : 状态_运行 ----- 说明\nL1_2 : 状态_停",
     {"⚠ 重复ID [L1_2]：出现 2 次指令行，仅使用第一条「状态_运行」，其余被忽略。请为每条指令使用独立的帧号。"}},
};

class StateDiagramCheck : public ::testing::TestWithParam<WarningCase> {};

} // namespace

TEST_P(StateDiagramCheck, WarnsOfRepeatedIds)
{
    QStringList expected;
    for (const char* warning : GetParam().warnings)
        expected << QString::fromUtf8(warning);
    EXPECT_EQ(duplicateStateIdWarnings(QString::fromUtf8(GetParam().diagram)), expected);
}

INSTANTIATE_TEST_SUITE_P(Diagrams, StateDiagramCheck, ::testing::ValuesIn(kWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramToEncode, ConvertsOnlyStateDiagramNodes)
{
    const QString diagram = QStringLiteral("L1_1 : 状态_A");
    EXPECT_EQ(programToEncode(QStringLiteral("STATE_DIAGRAM"), diagram), QStringLiteral("A[1_1_状态]-->"));
    EXPECT_EQ(programToEncode(QStringLiteral("state_diagram"), diagram), diagram);
    EXPECT_EQ(programToEncode(QStringLiteral("FLOWCHART"), diagram), diagram);
}
