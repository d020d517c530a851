/*
 * Checks the rewriting of program text from older instruction forms to the current ones, both step
 * by step and through the whole chain in migrate. Tables of input and expected text drive the
 * parameterised suites, and the test for line ends runs the rows of two of them again with other
 * breaks. Two rules recur: the result must match to the character, and a second run on a result
 * must change nothing. The remaining tests take a project through load, save and reload, and read
 * the log for matches, conversions and the warnings given for lines that are kept.
 */
#include "language/legacy_program_migration.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Step = QString (*)(const QString&);
using M = LegacyProgramMigration;

// One table row, with input and expected as UTF-8 text. Chain rows leave step null, since their
// test calls migrate itself, and the line-end test skips a null step. The name is what a failure
// prints.
struct Case {
    const char* name;
    Step step;
    const char* input;
    const char* expected;
};

// gtest finds this overload through the argument's type, so it has to stay in the namespace of
// Case. Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Equal input and expected mean that the step must leave the text alone, for instance because it
// stands in a comment or lacks a value the new form needs. The usual move takes the two numbers
// out of the bracket: L[1_6_跳转] becomes L1_6[跳转]. Section heads follow their body: with lines
// numbered 2_1 and 2_2 below it, L1_T2 becomes L2_T1 and its foot changes likewise, but with lines
// of both 2 and 3 head and foot stay.
const Case kStepCases[] = {
    // Joining condition lines.
    {"join LF", convertOldConditionFormat, "L[1_3_条件_DI0.1]-->|通|F1\nL-->",
     "L[1_3_条件_DI0.1]-->|通|F1-->"},
    {"join CRLF with blanks", convertOldConditionFormat,
     "L[1_3_条件_DI0.1]-->|通|F1  \r\n   L-->\r\nL1_4[跳转]-->A1",
     "L[1_3_条件_DI0.1]-->|通|F1-->\r\nL1_4[跳转]-->A1"},
    {"join CR keeps the continuation's end", convertOldConditionFormat,
     "L[1_3_条件_DI0.1]-->|通|F1\r  L-->\rL1_4[跳转]-->A1", "L[1_3_条件_DI0.1]-->|通|F1-->\rL1_4[跳转]-->A1"},
    {"join over mixed ends", convertOldConditionFormat, "L[1_3_条件_DI0.1]-->|通|F1\r\n\rL-->\nL1_4[跳转]-->A1",
     "L[1_3_条件_DI0.1]-->|通|F1-->\nL1_4[跳转]-->A1"},
    {"join escaped break", convertOldConditionFormat, "L[1_3_条件_DI0.1]-->|通|F1\\nL-->",
     "L[1_3_条件_DI0.1]-->|通|F1-->"},
    {"no continuation", convertOldConditionFormat, "L[1_3_条件_DI0.1]-->|通|F1\nL1_4[跳转]-->A1",
     "L[1_3_条件_DI0.1]-->|通|F1\nL1_4[跳转]-->A1"},
    {"tail in a comment line is not joined", convertOldConditionFormat,
     "L[1_3_条件_DI0.1]-->|通|F1-----备注\nL-->", "L[1_3_条件_DI0.1]-->|通|F1-----备注\nL-->"},

    // Wait lines.
    {"wait form 1", M::convertOldDelayFormat, "L[1_1_等待_输入_DI0.3_通_100_B2_与]-->",
     "L1_1[等待_输入_DI0.3_通_100_B2_与]-->"},
    {"wait form 2", M::convertOldDelayFormat, "L[1_2_等待_输入_DI0.3_通_100_B2]-->",
     "L1_2[等待_输入_DI0.3_通_100_B2]-->"},
    {"wait form 3", M::convertOldDelayFormat, "L[1_3_等待_输入_DI0.3_通_或]-->",
     "L1_3[等待_输入_DI0.3_通_0_B0_或]-->"},
    {"wait form 4", M::convertOldDelayFormat, "L[1_4_等待_输入_DI0.3_通]-->",
     "L1_4[等待_输入_DI0.3_通_0_B0]-->"},
    {"wait form 5", M::convertOldDelayFormat, "L[1_5_等待_动作]-->", "L1_5[等待_动作]-->"},
    {"wait relation without state is kept", M::convertOldDelayFormat,
     "L[1_8_等待_输入_DI0.3_与]-->", "L[1_8_等待_输入_DI0.3_与]-->"},
    {"wait timeout without flag is kept", M::convertOldDelayFormat,
     "L[1_6_等待_输入_DI0.3_通_100]-->", "L[1_6_等待_输入_DI0.3_通_100]-->"},
    {"wait two fields is kept", M::convertOldDelayFormat, "L[1_7_等待_输入_DI0.3]-->",
     "L[1_7_等待_输入_DI0.3]-->"},

    // Trigger lines.
    {"trigger move and set word", M::convertOldTriggerFormat, "L[1_4_触发_DO0.0~DO0.3_置位]-->",
     "L1_4[触发_DO0.0~DO0.3_通]-->"},
    {"trigger current toggle", M::convertOldTriggerFormat, "L1_5[触发_标志_B0~B3_翻转]-->",
     "L1_5[触发_标志_B0~B3_取反]-->"},
    {"trigger reset", M::convertOldTriggerFormat, "L1_5[触发_输出_DO0.1_复位]-->",
     "L1_5[触发_输出_DO0.1_断]-->"},
    {"trigger word in comment stays", M::convertOldTriggerFormat,
     "L1_5[触发_输出_DO0.1_通]-->-----旧 [触发_输出_DO0.1_置位]-->",
     "L1_5[触发_输出_DO0.1_通]-->-----旧 [触发_输出_DO0.1_置位]-->"},

    // Delay lines.
    {"delay move", M::convertOldDelayTimeFormat, "L[1_5_延时_寄存器时分模式_D_100]-->",
     "L1_5[延时_寄存器时分模式_D_100]-->"},
    {"delay single register joined", M::convertOldDelaySingleRegisterFormat,
     "L1_6[延时_单寄存器模式_W_7]-->", "L1_6[延时_单寄存器模式_W7]-->"},
    {"delay hm joined", M::convertOldDelaySingleRegisterFormat,
     "L1_5[延时_寄存器时分模式_D_100]-->", "L1_5[延时_寄存器时分模式_D100]-->"},
    {"delay hm with time left by step 5", M::convertOldDelaySingleRegisterFormat,
     "L1_5[延时_寄存器时分模式_D_100_1:2:3:4]-->", "L1_5[延时_寄存器时分模式_D_100_1:2:3:4]-->"},
    {"delay hm time supplied", M::convertOldDelayRegisterTimeNoHmsFormat,
     "L1_5[延时_寄存器时分模式_D100]-->", "L1_5[延时_寄存器时分模式_D100_0:0:0:0]-->"},
    {"delay hm keeps its time", M::convertOldDelayRegisterTimeNoHmsFormat,
     "L1_5[延时_寄存器时分模式_D_100_1:2:3:4]-->", "L1_5[延时_寄存器时分模式_D100_1:2:3:4]-->"},
    {"delay value mode untouched", M::convertOldDelaySingleRegisterFormat,
     "L1_1[延时_数值模式_10]-->", "L1_1[延时_数值模式_10]-->"},

    // The bracket family.
    {"condition", M::convertOldConditionFormat2, "L[1_3_条件_DI0.1]-->|通|F1-->",
     "L1_3[条件_DI0.1]-->|通|F1-->"},
    {"condition without arrow stays", M::convertOldConditionFormat2, "L[1_3_条件_DI0.1]-->|通|F1",
     "L[1_3_条件_DI0.1]-->|通|F1"},
    {"condition in the older one-line form stays", M::convertOldConditionFormat2,
     "名称[1_3_条件_DI0.1]-->|通|F1\\n名称-->", "名称[1_3_条件_DI0.1]-->|通|F1\\n名称-->"},
    {"count with label", M::convertOldCountFormat, "L[1_2_计数_数值模式_10]-->|F5|",
     "L1_2[计数_数值模式_10]-->|F5|"},
    {"count without label", M::convertOldCounterFormat, "L[1_2_计数_数值模式_10]-->",
     "L1_2[计数_数值模式_10]-->"},
    {"jump", M::convertOldJumpFormat, "L[1_6_跳转]-->F1", "L1_6[跳转]-->F1"},
    {"stop", M::convertOldStopFormat, "L[1_9_停止_时序停止]-->", "L1_9[停止_时序停止]-->"},
    {"stop without field stays", M::convertOldStopFormat, "L[1_9_停止]-->", "L[1_9_停止]-->"},
    {"frame loop", M::convertOldFrameLoopFormat, "L[2_3_帧环_帧环等待_1_2]-->",
     "L2_3[帧环_帧环等待_1_2]-->"},
    {"interpolation", M::convertOldInterpolationFormat, "L[2_4_插补_直线_1，2]-->",
     "L2_4[插补_直线_1，2]-->"},
    {"if", M::convertOldIfFormat, "C[1_1_如果_输入_DI0.1_通_与]-->", "C1_1[如果_输入_DI0.1_通_与]-->"},
    {"hold", M::convertOldKeepFormat, "C[1_2_保持_T1]-->", "C1_2[保持_T1]-->"},
    {"state", M::convertOldStateFormat, "主阀[1_7_状态_开]-->", "主阀[1_7_状态]-->"},
    {"bracket first in text", M::convertOldCounterFormat, "[1_2_计数_数值模式_10]-->",
     "[1_2_计数_数值模式_10]-->"},
    {"numeric head outside a section is kept", M::convertOldCounterFormat,
     "3[1_2_计数_数值模式_10]-->", "3[1_2_计数_数值模式_10]-->"},
    {"second old line behind an arrow", M::convertOldCounterFormat,
     "L1_1[跳转]-->L[1_3_计数_数值模式_2]-->", "L1_1[跳转]-->L1_3[计数_数值模式_2]-->"},
    {"old form inside a comment stays", M::convertOldCounterFormat,
     "L1_1[跳转]-->A1-----原为 L[1_1_计数_数值模式_2]-->",
     "L1_1[跳转]-->A1-----原为 L[1_1_计数_数值模式_2]-->"},

    // Motion lines.
    {"motion move only", M::convertOldMotionFormat, "L[1_1_运动_速度控制_1_常数值_100]-->",
     "L1_1[运动_速度控制_1_常数值_100]-->"},
    {"motion fast increment register", M::convertOldMotionFormat,
     "L[3_4_运动_单轴运动_1_快速_增量_正向_D100]-->", "L3_4[运动_单轴运动_1_DMA增量_正向_寄存器_D100]-->"},
    {"motion normal increment constant", M::convertOldMotionFormat,
     "L3_4[运动_单轴运动_1_普通_增量_正向_100]-->", "L3_4[运动_单轴运动_1_普通增量_正向_常数值_100]-->"},
    {"motion negative constant", M::convertOldMotionFormat,
     "L3_4[运动_单轴运动_1_普通_绝对_正向_-5]-->", "L3_4[运动_单轴运动_1_普通绝对_正向_常数值_-5]-->"},
    {"motion register-like constant", M::convertOldMotionFormat,
     "L3_4[运动_单轴运动_1_普通_绝对_正向_D100x]-->", "L3_4[运动_单轴运动_1_普通绝对_正向_常数值_D100x]-->"},
    {"motion four fields", M::convertOldMotionFormat,
     "L1_1[运动_单轴运动_2_快速_绝对_反向_寄存器_G5]-->", "L1_1[运动_单轴运动_2_DMA绝对_反向_寄存器_G5]-->"},
    {"motion too few fields", M::convertOldMotionFormat, "L1_1[运动_单轴运动_2_普通_增量_正向]-->",
     "L1_1[运动_单轴运动_2_普通_增量_正向]-->"},
    {"motion other manner", M::convertOldMotionFormat, "L1_1[运动_单轴运动_2_快速_点动_正向_5]-->",
     "L1_1[运动_单轴运动_2_点动_正向_常数值_5]-->"},
    {"motion intermediate", M::convertOldMotionFormat, "L1_1[运动_单轴运动_1_绝对_正向_常数值_500]-->",
     "L1_1[运动_单轴运动_1_普通绝对_正向_常数值_500]-->"},
    {"homing side dropped", M::convertOldMotionFormat,
     "L2_3[运动_单轴操作_1_回零_机械回零_反向_负侧]-->", "L2_3[运动_单轴操作_1_回零_机械回零_反向]-->"},

    // Logic and operation lines.
    {"logic function", M::convertOldLogicFormat, "L[1_2_逻辑_赋值运算_G1_=_2*sin(G3)]-->",
     "L1_2[逻辑_赋值运算_函数_G1_=_2*sin(G3)]-->"},
    {"logic operation", M::convertOldLogicFormat, "L[1_2_逻辑_赋值运算_G1_=_G2_+_G3]-->",
     "L1_2[逻辑_赋值运算_运算_G1_=_G2_+_G3]-->"},
    {"logic compare", M::convertOldLogicFormat, "L[1_2_逻辑_逻辑比较_G1_>_G2]-->",
     "L1_2[逻辑_逻辑比较_G1_>_G2]-->"},
    {"logic current without sub-mode", M::convertOldLogicFormat, "L1_2[逻辑_赋值运算_G1_=_G2]-->",
     "L1_2[逻辑_赋值运算_运算_G1_=_G2]-->"},
    {"operation current without sub-mode", M::convertOldOperationFormat,
     "C1_2[运算_赋值运算_G1_=_1*cos(G2)]-->", "C1_2[运算_赋值运算_函数_G1_=_1*cos(G2)]-->"},
    {"operation with sub-mode stays", M::convertOldOperationFormat, "C1_2[运算_赋值运算_运算_G1_=_G2]-->",
     "C1_2[运算_赋值运算_运算_G1_=_G2]-->"},
    {"operation old form", M::convertOldOperationFormat, "C[1_2_运算_赋值运算_G1_=_G2]-->",
     "C1_2[运算_赋值运算_运算_G1_=_G2]-->"},
    {"logic line untouched by operation step", M::convertOldOperationFormat,
     "L1_2[逻辑_赋值运算_运算_G1_=_G2]-->", "L1_2[逻辑_赋值运算_运算_G1_=_G2]-->"},

    // Slow press.
    {"slow press module", M::convertOldSlowPressFormat,
     "模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10]-->", "L1_5[慢压指令_2_负向_W10]-->"},
    {"slow press with further field is kept", M::convertOldSlowPressFormat,
     "模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10_速度=3]-->",
     "模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10_速度=3]-->"},
    {"slow press other register letter", M::convertOldSlowPressFormat,
     "模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=B3]-->",
     "模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=B3]-->"},

    // Section heads.
    {"section numbers swapped", M::convertOldSectionHeaderFormat,
     "L1_T2([时序逻辑_段头])-->\nL2_1[等待_动作]-->\nL2_2[等待_动作]-->\nE1_T2([时序逻辑_段尾])",
     "L2_T1([时序逻辑_段头])-->\nL2_1[等待_动作]-->\nL2_2[等待_动作]-->\nE2_T1([时序逻辑_段尾])"},
    {"section already current", M::convertOldSectionHeaderFormat,
     "L1_T2([时序逻辑])-->\nL1_1[等待_动作]-->\nE1_T2([时序逻辑])",
     "L1_T2([时序逻辑])-->\nL1_1[等待_动作]-->\nE1_T2([时序逻辑])"},
    {"section on two threads", M::convertOldSectionHeaderFormat,
     "L1_T2([时序逻辑])-->\nL2_1[等待_动作]-->\nL3_1[等待_动作]-->\nE1_T2([时序逻辑])",
     "L1_T2([时序逻辑])-->\nL2_1[等待_动作]-->\nL3_1[等待_动作]-->\nE1_T2([时序逻辑])"},
    {"section keeps indent and comment", M::convertOldSectionHeaderFormat,
     "  L1_T2([时序逻辑])-->-----段\n门[2_1_状态]-->\n", "  L2_T1([时序逻辑])-->-----段\n门[2_1_状态]-->\n"},
    {"nested sections count separately", M::convertOldSectionHeaderFormat,
     "L1_T2([外])-->\nL2_1[等待_动作]-->\nC5_T3((内))-->\nC3_1[如果_输入_DI0.1_通_与]-->\nF5_T3((内))\n"
     "L2_2[等待_动作]-->\nE1_T2([外])",
     "L2_T1([外])-->\nL2_1[等待_动作]-->\nC3_T5((内))-->\nC3_1[如果_输入_DI0.1_通_与]-->\nF3_T5((内))\n"
     "L2_2[等待_动作]-->\nE2_T1([外])"},

    {"foot of the other kind leaves the head open", M::convertOldSectionHeaderFormat,
     "L1_T2([外])-->\nF9_T9((无))\nL2_1[等待_动作]-->\nE1_T2([外])",
     "L2_T1([外])-->\nF9_T9((无))\nL2_1[等待_动作]-->\nE2_T1([外])"},
    {"heads never closed stay", M::convertOldSectionHeaderFormat,
     "L1_T1([a])-->\nF1_T1((a))\nL1_T1([a])-->\nF1_T1((a))\nL1_T1([a])-->\nF1_T1((a))",
     "L1_T1([a])-->\nF1_T1((a))\nL1_T1([a])-->\nF1_T1((a))\nL1_T1([a])-->\nF1_T1((a))"},

    // Numeric node heads.
    {"numeric head sequential", M::convertOldNodeHeadFormat,
     "L1([时序逻辑])-->\n3[1_2_等待_动作]-->\nE1([时序逻辑])\n3[1_2_等待_动作]-->",
     "L1([时序逻辑])-->\nL[1_2_等待_动作]-->\nE1([时序逻辑])\n3[1_2_等待_动作]-->"},
    {"numeric head combinational", M::convertOldNodeHeadFormat, "C1((组合逻辑))-->\n3[1_2_如果_x]-->",
     "C1((组合逻辑))-->\nC[1_2_如果_x]-->"},
    {"numeric state and action names kept", M::convertOldNodeHeadFormat,
     "L1([时序逻辑])-->\n5[1_1_动作]-->\n5[1_1_状态]-->", "L1([时序逻辑])-->\n5[1_1_动作]-->\n5[1_1_状态]-->"},
    {"every numeric head of the code part", M::convertOldNodeHeadFormat,
     "L1([时序逻辑])-->\n7[1_2_跳转]-->8[1_3_等待_动作]-->", "L1([时序逻辑])-->\nL[1_2_跳转]-->L[1_3_等待_动作]-->"},
    {"numeric head in a comment stays", M::convertOldNodeHeadFormat,
     "L1([时序逻辑])-->\nL1_1[跳转]-->A1-----见-->7[1_3_等待_动作]",
     "L1([时序逻辑])-->\nL1_1[跳转]-->A1-----见-->7[1_3_等待_动作]"},
    {"di/do passthrough", M::convertOldDiDoSignalFormat, "L[1_1_任意]-->", "L[1_1_任意]-->"},
};

// Runs one test per row of kStepCases. A row calls its own step and no other, so its expected text
// may still hold an old form that another step converts, such as D_100 after "delay move".
class StepCases : public ::testing::TestWithParam<Case> {};

TEST_P(StepCases, RewritesExactly)
{
    const Case& c = GetParam();
    const QString input = QString::fromUtf8(c.input);
    // Blanks and line ends are compared too. In "join over mixed ends" the breaks before L-->
    // vanish, and the line feed that ended the continuation line now ends the joined one.
    EXPECT_EQ(c.step(input), QString::fromUtf8(c.expected)) << c.name;
    // A step never rewrites its own output again.
    EXPECT_EQ(c.step(c.step(input)), c.step(input)) << c.name;
}

// Turns the rows into tests; a row added to the table needs nothing further here.
INSTANTIATE_TEST_SUITE_P(Legacy, StepCases, ::testing::ValuesIn(kStepCases));

// Whole chain: old lines in, current lines out in one run.
const Case kChainCases[] = {
    {"condition joined then moved", nullptr, "L[1_3_条件_DI0.1]-->|通|F1\nL-->",
     "L1_3[条件_DI0.1]-->|通|F1-->"},
    {"older one-line condition stays", nullptr, "名称[1_3_条件_DI0.1]-->|通|F1\\n名称-->",
     "名称[1_3_条件_DI0.1]-->|通|F1\\n名称-->"},
    {"older one-line condition with blanks stays", nullptr, "名称[1_3_条件_DI0.1]-->|通|F1 \\n 名称-->",
     "名称[1_3_条件_DI0.1]-->|通|F1 \\n 名称-->"},
    {"delay register hour-minute", nullptr, "L[1_5_延时_寄存器时分模式_D_100]-->",
     "L1_5[延时_寄存器时分模式_D100_0:0:0:0]-->"},
    {"delay hour-minute with time", nullptr, "L[1_5_延时_寄存器时分模式_D_100_1:2:3:4]-->",
     "L1_5[延时_寄存器时分模式_D100_1:2:3:4]-->"},
    {"motion old bracket with mode", nullptr, "L[3_4_运动_单轴运动_1_快速_增量_正向_D100]-->",
     "L3_4[运动_单轴运动_1_DMA增量_正向_寄存器_D100]-->"},
    {"numeric head in a section", nullptr,
     "L1_T1([时序逻辑])-->\n3[1_2_计数_数值模式_10]-->|F5|\nE1_T1([时序逻辑])",
     "L1_T1([时序逻辑])-->\nL1_2[计数_数值模式_10]-->|F5|\nE1_T1([时序逻辑])"},
    {"numeric head behind a jump", nullptr,
     "L1([时序逻辑])-->\nL1_1[跳转]-->7[1_3_等待_输入_DI0.1_通]-->",
     "L1([时序逻辑])-->\nL1_1[跳转]-->L1_3[等待_输入_DI0.1_通_0_B0]-->"},
    {"numeric head outside sections kept", nullptr, "3[1_2_计数_数值模式_10]-->|F5|",
     "3[1_2_计数_数值模式_10]-->|F5|"},
    {"combinational numeric head", nullptr, "C1((组合逻辑))-->\n2[1_1_如果_输入_DI0.1_通_与]-->",
     "C1((组合逻辑))-->\nC1_1[如果_输入_DI0.1_通_与]-->"},
    {"CR LF kept", nullptr, "L[1_1_等待_动作]-->\r\nL[1_2_跳转]-->A1\r\n\r\n",
     "L1_1[等待_动作]-->\r\nL1_2[跳转]-->A1\r\n\r\n"},
    {"empty", nullptr, "", ""},
};

// A suite of its own although the parameter type is the same: gtest runs all tests of a suite on
// all its rows, so in StepCases the chain rows would call a null step.
class ChainCases : public ::testing::TestWithParam<Case> {};

TEST_P(ChainCases, MigratesInOneRun)
{
    const Case& c = GetParam();
    // The steps build on each other. L[1_5_延时_寄存器时分模式_D_100] has its numbers moved out, then D_100
    // is joined to D100, then the missing time is supplied as 0:0:0:0; the step table has a row
    // for each of these stages.
    const QString once = M::migrate(QString::fromUtf8(c.input));
    // A numeric head takes its letter from the section around it: 3[1_2_计数_数值模式_10] comes out with
    // the head L1_2 under an L section, 2[1_1_如果_输入_DI0.1_通_与] with C1_1 under a C section.
    // Outside sections the number stays, since no letter can be told.
    EXPECT_EQ(once, QString::fromUtf8(c.expected)) << c.name;
    // Programs are migrated when a project is opened, so a result that changed again would drift
    // from one open to the next.
    EXPECT_EQ(M::migrate(once), once) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Legacy, ChainCases, ::testing::ValuesIn(kChainCases));

// Every old form of the tables above, behind a line with an inline comment
// and before another, in a program whose lines end in "\r\n", in a lone
// "\r" or in a mix of the three: its step and the whole chain rewrite it as
// with "\n", and every line keeps the end it had.
TEST(LegacyMigration, EveryLineEndMigratesAsLineFeeds)
{
    using Ends = std::function<QString(int line)>;
    // The mix runs CR, CR LF, LF and round again. In that order an empty line never brings a lone
    // CR directly before a lone LF, which would read as a single CR LF.
    const struct {
        const char* what;
        // Gets the index of the line that the end follows, so a mix can differ from line to line.
        Ends end;
        // True where a join can be checked too: with equal ends it does not matter which of them
        // was dropped.
        bool sameForEveryLine;
    } endings[] = {
        {"CRLF", [](int) { return QStringLiteral("\r\n"); }, true},
        {"CR", [](int) { return QStringLiteral("\r"); }, true},
        {"mixed", [](int i) { return QString::fromLatin1(i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n"); }, false},
    };
    // Puts an end between lines and none after the last, so three lines carry ends 0 and 1 and the
    // text has no trailing break.
    const auto joined = [](const QStringList& lines, const Ends& end) {
        QString text;
        for (int i = 0; i < lines.size(); ++i)
            text += lines.at(i) + (i + 1 < lines.size() ? end(i) : QString());
        return text;
    };
    // Both tables go in, so a row added to either is tried with these ends as well.
    std::vector<Case> rows(std::begin(kStepCases), std::end(kStepCases));
    rows.insert(rows.end(), std::begin(kChainCases), std::end(kChainCases));
    testsupport::LogCapture quiet;
    for (const Case& c : rows) {
        const QString input = QString::fromUtf8(c.input);
        if (input.contains(u'\r'))
            continue;  // a row about line ends of its own
        // The row's own lines sit between two others, so the first of them has index 1. The line
        // after them carries an old form in its comment, which must come through untouched. An
        // escaped break in a row is a backslash and a letter, so the split leaves it inside its
        // line.
        const QStringList lines = QStringList{QStringLiteral("L1_1[延时_数值模式_10]-->-----注释")}
            + input.split(u'\n') + QStringList{QStringLiteral("L1_9[停止_时序停止]-->-----原为 L[1_9_停止_时序停止]-->")};
        const QString lf = lines.join(u'\n');
        // Rows of the step table run through their step and through migrate; chain rows have a
        // null step and run through migrate alone.
        for (const Step step : {c.step, &M::migrate}) {
            if (!step)
                continue;
            // The reference is the result with line feeds, not the table's expected text, as the
            // point here is that the ends make no difference. A join shows as a shorter list: with
            // the two lines around it, "join LF" goes in as four lines and comes out as three.
            const QStringList expected = step(lf).split(u'\n');
            for (const auto& ending : endings) {
                SCOPED_TRACE(std::string(c.name) + ", " + ending.what + (step == &M::migrate ? ", chain" : ", step"));
                // A join leaves the ends of the lines it took in; only one
                // end for every line then tells where each line ends.
                if (expected.size() != lines.size() && !ending.sameForEveryLine)
                    continue;
                // Compared as std::string because gtest prints that with line ends escaped, so a
                // wrong one can be seen.
                EXPECT_EQ(step(joined(lines, ending.end)).toStdString(), joined(expected, ending.end).toStdString());
            }
        }
    }
}

// Texts that an earlier chain changed again on the next open: old forms
// that overlap, continuation lines that follow a joined line. One run brings
// them to rest, a second changes nothing, and only the joined continuation
// lines disappear.
struct RestCase {
    const char* name;
    const char* input;
    const char* expected;
    // Line feeds that vanish with the joins. In the second row four go in and two come out,
    // because the blank line and the first L--> are taken into the condition line. An escaped
    // break holds no line feed and counts 0.
    int linesJoined;
};

void PrintTo(const RestCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// A joined line ends in an arrow and takes in nothing more, so a second L--> behind it stays. If
// the continuation brings a condition of its own, as L-->L[1_2_条件_DI0.2]-->|断|A2 does, the line is
// open again and takes the next L--> too. In the foot row, moving the numbers turns E1([1_2_计数_y]
// into E1(1_2[计数_y], which no longer closes the section, so the 7 behind it still stands in the L
// section and becomes L1_3.
const RestCase kRestCases[] = {
    {"second continuation line stays", "L[1_3_条件_DI0.1]-->|通|F1\nL-->\nL-->",
     "L1_3[条件_DI0.1]-->|通|F1-->\nL-->", 1},
    {"second continuation line after blanks stays", "L[1_3_条件_DI0.1]-->|通|F1\r\n\r\nL-->\r\n  L-->\r\n",
     "L1_3[条件_DI0.1]-->|通|F1-->\r\n  L-->\r\n", 2},
    {"continuation bringing a tail of its own", "L[1_1_条件_DI0.1]-->|通|A1\nL-->L[1_2_条件_DI0.2]-->|断|A2\nL-->",
     "L1_1[条件_DI0.1]-->|通|A1-->L1_2[条件_DI0.2]-->|断|A2-->", 2},
    {"escaped break twice", "L[1_3_条件_DI0.1]-->|通|F1\\nL-->\\nL-->", "L1_3[条件_DI0.1]-->|通|F1-->\\nL-->", 0},
    {"escaped break with a tail behind it", "L[1_1_条件_DI0.1]-->|通|A1\\nL-->L[1_2_条件_DI0.2]-->|断|A2\\nL-->",
     "L1_1[条件_DI0.1]-->|通|A1-->L1_2[条件_DI0.2]-->|断|A2-->", 0},
    {"condition target holding a second condition", "L[1_1_条件_DI0.1]-->|通|L[1_2_条件_DI0.2]-->|断|A2-->",
     "L1_1[条件_DI0.1]-->|通|L1_2[条件_DI0.2]-->|断|A2-->", 0},
    {"jump target holding a second jump", "L[1_1_跳转]-->L[1_2_跳转]-->A1", "L1_1[跳转]-->L1_2[跳转]-->A1", 0},
    {"count label holding a second count", "L[1_1_计数_数值模式_5]-->|L[1_2_计数_数值模式_6]-->|A1|",
     "L1_1[计数_数值模式_5]-->|L1_2[计数_数值模式_6]-->|A1|", 0},
    {"foot unmade by a moved bracket", "L1_T1([a])-->\nE1([1_2_计数_y]-->])\n7[1_3_跳转]-->A1",
     "L1_T1([a])-->\nE1(1_2[计数_y]-->])\nL1_3[跳转]-->A1", 0},
    {"motion manner that reads as a mode", "L3_4[运动_单轴运动_1_普通_快速_正向_5]-->",
     "L3_4[运动_单轴运动_1_普通_快速_正向_5]-->", 0},
};

class RestCases : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestCases, ComeToRestInOneRun)
{
    using Step = QString (*)(const QString&);
    const RestCase& c = GetParam();
    const QString input = QString::fromUtf8(c.input);
    // A single run has to reach the final text even where one rewrite uncovers another old form;
    // the second run below shows that nothing was left for later.
    const QString once = M::migrate(input);
    EXPECT_EQ(once, QString::fromUtf8(c.expected)) << c.name;
    EXPECT_EQ(M::migrate(once), once) << c.name;
    // Counting line feeds serves the CR LF row too, as its ends contain one each. A line lost
    // without a join to account for it fails here.
    EXPECT_EQ(once.count(u'\n'), input.count(u'\n') - c.linesJoined) << c.name;

    // The steps are also tried one by one, beside the chain. A new step is not covered by this
    // check until it is entered here.
    const Step steps[] = {convertOldConditionFormat, M::convertOldNodeHeadFormat, M::convertOldDelayFormat,
                          M::convertOldTriggerFormat, M::convertOldDelayTimeFormat,
                          M::convertOldDelaySingleRegisterFormat, M::convertOldDelayRegisterTimeNoHmsFormat,
                          M::convertOldConditionFormat2, M::convertOldCountFormat, M::convertOldJumpFormat,
                          M::convertOldStopFormat, M::convertOldLogicFormat, M::convertOldFrameLoopFormat,
                          M::convertOldMotionFormat, M::convertOldInterpolationFormat, M::convertOldIfFormat,
                          M::convertOldKeepFormat, M::convertOldCounterFormat, M::convertOldOperationFormat,
                          M::convertOldStateFormat, M::convertOldSlowPressFormat,
                          M::convertOldSectionHeaderFormat};
    // Each step starts from the raw input, not from the result of the one before, so it meets old
    // forms that the chain may have changed by then. The number in the message counts from 1 in
    // list order.
    for (size_t n = 0; n < std::size(steps); ++n) {
        const QString stepped = steps[n](input);
        EXPECT_EQ(steps[n](stepped), stepped) << c.name << ", step " << n + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Legacy, RestCases, ::testing::ValuesIn(kRestCases));

// The project of the report: its program changed on every open and lost a
// line. Opened, saved and opened again, it keeps the program of the first
// open.
TEST(LegacyMigration, ProjectProgramStaysAfterSaveAndReopen)
{
    // Installed before loading, so that the nodes made from the file get their content from the
    // widget's factory.
    QDMNodeContentWidget::installAsNodeContent();
    // Looks for the node with id 1; without one, the empty string makes the comparison fail
    // instead of crashing the test.
    const auto programOf = [](const std::shared_ptr<Scene>& scene) {
        for (const std::shared_ptr<Node>& node : scene->getNodes())
            if (node->id == 1)
                return node->content().programCode();
        return QString();
    };
    // The lone L--> after the condition is the sensitive line: an open that joined it as well
    // would lose it.
    const QString expected = QString::fromUtf8(
        "L1_T1([时序逻辑_段头])-->\nL1_3[条件_DI0.1]-->|通|F1-->\nL-->\nE1_T1([时序逻辑_段尾])");

    // Declared before the scenes, so it is destroyed after them.
    QObject owner;
    auto first = std::make_shared<Scene>();
    first->initUI(&owner);
    ASSERT_TRUE(first->loadFromFile(
        testsupport::fixturePath(QStringLiteral("node_content/migration_cond_chain_project.json")).toStdString()))
        << first->getLastError().toStdString();
    EXPECT_EQ(programOf(first), expected);

    QTemporaryDir dir;
    const std::string saved = QDir(dir.path()).filePath(QStringLiteral("project.json")).toStdString();
    ASSERT_TRUE(first->saveToFile(saved));
    // A second scene, so that nothing but the saved file can carry the program over.
    auto second = std::make_shared<Scene>();
    second->initUI(&owner);
    ASSERT_TRUE(second->loadFromFile(saved)) << second->getLastError().toStdString();
    EXPECT_EQ(programOf(second), expected);
}

TEST(LegacyMigration, CurrentProgramComesBackUnchanged)
{
    // Current forms stand next to text that a loose pattern could take for an old one: an old form
    // inside a comment, a // line, a state line whose numbers belong in the bracket, and sections
    // of both kinds whose head numbers already agree with their body.
    const QString program = QString::fromUtf8(
        "L1_T1([时序逻辑])-->\n"
        "L1_1[等待_输入_DI0.3_通_0_B0]-->\n"
        "L1_2[触发_输出_DO0.1_通]-->-----打开主阀\n"
        "L1_3[延时_数值模式_10]-->\n"
        "L1_4[条件_输入_DI0.1_通]-->|通|S1-->\n"
        "L1_5[计数_数值模式_10]-->|A1|\n"
        "L1_6[跳转]-->A1\n"
        "L1_7[运动_单轴运动_1_普通增量_正向_常数值_100]-->\n"
        "L1_8[逻辑_赋值运算_运算_G1_=_G2_+_G3]-->\n"
        "L1_9[慢压指令_1_正向_G5]-->\n"
        "L1_10[延时_寄存器时分模式_D100_0:0:0:0]-->  -----旧写法 L[1_2_计数_x]-->\n"
        "门[1_11_状态]-->\n"
        "E1_T1([时序逻辑])\n"
        "\n"
        "// 组合段\n"
        "C2_T2((组合逻辑))-->\n"
        "C2_1[如果_输入_DI0.1_通_与]-->\n"
        "C2_2[运算_赋值运算_函数_G1_=_1*cos(G2)]-->\n"
        "C2_3[保持_T1]-->\n"
        "F2_T2((组合逻辑))\n");
    // Set up before the run because the log is checked as well: a program with nothing to convert
    // must produce no info and no warning.
    testsupport::LogCapture capture;
    EXPECT_EQ(M::migrate(program), program);
    EXPECT_TRUE(capture.texts("info").isEmpty()) << capture.texts().join('\n').toStdString();
    EXPECT_TRUE(capture.texts("warning").isEmpty());
}

TEST(LegacyMigration, LogsEveryMatchAndConversion)
{
    testsupport::LogCapture capture;
    // Two equal lines, so the log must number the matches #1 and #2, give the total, and report
    // the conversion twice, once for each occurrence.
    const QString out = M::convertOldCounterFormat(
        QString::fromUtf8("L[1_2_计数_数值模式_10]-->\nL[1_2_计数_数值模式_10]-->"));
    EXPECT_EQ(out, QString::fromUtf8("L1_2[计数_数值模式_10]-->\nL1_2[计数_数值模式_10]-->"));
    EXPECT_TRUE(capture.contains(QString::fromUtf8("找到旧格式计数指令 #1, 完整匹配: 'L[1_2_计数_数值模式_10]-->'")));
    EXPECT_TRUE(capture.contains(QString::fromUtf8("找到旧格式计数指令 #2, 完整匹配: 'L[1_2_计数_数值模式_10]-->'")));
    EXPECT_TRUE(capture.contains(QString::fromUtf8("找到 2 个旧格式计数指令，开始转换")));
    EXPECT_EQ(capture.texts("info")
                  .filter(QString::fromUtf8("转换指令 'L[1_2_计数_数值模式_10]-->' -> 'L1_2[计数_数值模式_10]-->'"))
                  .size(),
              2);
}

TEST(LegacyMigration, SlowPressConvertsDistinctLinesOnce)
{
    testsupport::LogCapture capture;
    const QString line = QString::fromUtf8("模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10]-->");
    // Unlike in the count step above, equal lines are converted together: two are found and both
    // change, but the conversion is logged once.
    const QString out = M::convertOldSlowPressFormat(line + u'\n' + line);
    EXPECT_EQ(out, QString::fromUtf8("L1_5[慢压指令_2_负向_W10]-->\nL1_5[慢压指令_2_负向_W10]-->"));
    EXPECT_TRUE(capture.contains(QString::fromUtf8("找到 2 个旧格式慢压指令，开始转换")));
    EXPECT_EQ(capture.texts("info").filter(QString::fromUtf8("转换指令")).size(), 1);
}

// Lines that cannot be converted without losing a value stay and say why.
TEST(LegacyMigration, UnconvertibleLinesWarn)
{
    const struct {
        Step step;
        const char* input;
        // Compared with whole log entries, so it must quote the input line in full.
        const char* warning;
    } cases[] = {
        {M::convertOldDelayFormat, "L[1_8_等待_输入_DI0.3_与]-->",
         "等待指令缺少信号状态，跳过转换: 'L[1_8_等待_输入_DI0.3_与]-->'"},
        {M::convertOldSlowPressFormat, "模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10_速度=3]-->",
         "慢压指令含有无法转换的附加字段，跳过转换: '模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10_速度=3]-->'"},
        {M::convertOldMotionFormat, "L1_1[运动_单轴运动_2_普通_增量_正向]-->",
         "单轴运动字段数异常(2 段)，跳过转换: 'L1_1[运动_单轴运动_2_普通_增量_正向]-->'"},
        {M::convertOldCounterFormat, "3[1_2_计数_数值模式_10]-->",
         "数字节点头不在程序段内，无法确定节点头，跳过转换: '3[1_2_计数_数值模式_10]-->'"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that a warning about another line cannot satisfy the check.
        testsupport::LogCapture capture;
        const QString input = QString::fromUtf8(c.input);
        // The line must come back as it was: converting the slow press line without its 速度=3, for
        // example, would lose that value.
        EXPECT_EQ(c.step(input), input);
        EXPECT_TRUE(capture.texts("warning").contains(QString::fromUtf8(c.warning)))
            << capture.texts().join('\n').toStdString();
    }
}

TEST(LegacyMigration, CodePartHelper)
{
    // The cut is at the first run of five dashes, so the second marker goes with the rest; the two
    // dashes of an arrow do not count as one.
    EXPECT_EQ(stripInlineUserComment(QStringLiteral("L1_1[跳转]-->A1-----x-----y")),
              QStringLiteral("L1_1[跳转]-->A1"));
    EXPECT_EQ(stripInlineUserComment(QStringLiteral("abc")), QStringLiteral("abc"));
}

} // namespace
