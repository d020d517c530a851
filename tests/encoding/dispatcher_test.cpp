// One program line to its numeric code: section lines, state, action and
// stop lines, the type names that route a line, and the register operands.
#include "encoding/register_operands.h"
#include "node_fixture.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* line;
    const char* code;   // empty: refused
    const char* error;  // expected reason when refused (nullptr: not checked)
};

void expectLines(InstructionEncoder& encoder, std::initializer_list<LineCase> cases)
{
    for (const LineCase& c : cases)
        expectLineCode(encoder, c.line, c.code, c.error);
}

std::shared_ptr<FixtureNode> machineNode()
{
    auto node = makeNode();
    node->state(QStringLiteral("空闲")).state(QStringLiteral("运行")).state(QStringLiteral("故障"));
    node->mutex.insert(QStringLiteral("运行"), {QStringLiteral("故障")});
    node->action(QStringLiteral("启动")).action(QStringLiteral("停止"));
    return node;
}

} // namespace

TEST(Dispatcher, SectionLines)
{
    InstructionEncoder encoder;
    expectLines(encoder, {
        {"L3_T2([线程段头])-->", "3,2,0,255", nullptr},
        {"L2([段头])-->", "0,2,0,255", nullptr},
        {"E2([段尾])", "0,2,0,254", nullptr},
        {"C1_T4((组合段头))-->", "1,4,0,253", nullptr},
        {"F1_T4((组合段尾))", "1,4,0,252", nullptr},
        {"  C2((组合))-->  注释", "0,2,0,253", nullptr},
        {"E2([段尾])-->", "", "不支持的指令"},
        {"L1(段头)-->", "", "不支持的指令"},
        {"", "", "空行"},
        {"   ", "", "空行"},
        // A number that does not fit is refused, not read as 0.
        {"L99999999999_T1([段头])-->", "", "段号「99999999999」超出范围"},
    });
}

TEST(Dispatcher, StateLinesCarryIndexMaskBytesAndMutexMask)
{
    InstructionEncoder encoder;
    auto node = machineNode();
    encoder.setNodeSource(node);
    expectLines(encoder, {
        {"运行[1_2_状态]-->", "1,2,1,2,01,6", nullptr},
        {" 运行 [1_2_状态]-->", "1,2,1,2,01,6", nullptr},
        {"空闲[1_1_状态]-->", "1,1,1,1,01,0", nullptr},
        {"运 行[1_2_状态]-->", "", "节点没有状态「运 行」"},
        {"未知[1_2_状态]-->", "", "节点没有状态「未知」"},
    });

    node->mutex.clear();
    expectLines(encoder, {{"运行[1_2_状态]-->", "1,2,1,2,01,0", nullptr}});

    // A listed name that is no state adds nothing; the own bit is always set.
    node->mutex.insert(QStringLiteral("故障"), {QStringLiteral("空闲"), QStringLiteral("幽灵")});
    expectLines(encoder, {{"故障[1_3_状态]-->", "1,3,1,3,01,5", nullptr}});
}

TEST(Dispatcher, StateMaskByteCountAndItsLimit)
{
    InstructionEncoder encoder;
    auto node = makeNode();
    for (int i = 1; i <= 9; ++i)
        node->state(QStringLiteral("S%1").arg(i));
    encoder.setNodeSource(node);
    expectLines(encoder, {{"S9[2_1_状态]-->", "2,1,1,9,02,0", nullptr}});

    // Bit 31 of the mask: written as a signed number, four mask bytes.
    for (int i = 10; i <= 32; ++i)
        node->state(QStringLiteral("S%1").arg(i));
    node->mutex.insert(QStringLiteral("S32"), {QStringLiteral("S1")});
    expectLines(encoder, {{"S32[2_1_状态]-->", "2,1,1,32,04,-2147483647", nullptr}});

    // One more state than the 32-bit mask holds.
    node->state(QStringLiteral("S33"));
    expectLines(encoder, {{"S1[2_1_状态]-->", "", "节点有 33 个状态，状态掩码最多容纳 32 个"}});
}

TEST(Dispatcher, StateAndActionLinesNeedTheNode)
{
    InstructionEncoder encoder;
    expectLines(encoder, {
        {"运行[1_2_状态]-->", "", "没有节点内容，无法解析状态「运行」"},
        {"启动[1_3_动作]-->", "", "没有节点内容，无法解析动作「启动」"},
    });
}

TEST(Dispatcher, ActionLinesUseTheSortedActionNames)
{
    InstructionEncoder encoder;
    encoder.setNodeSource(machineNode());
    // 停止 (U+505C) sorts before 启动 (U+542F).
    expectLines(encoder, {
        {"启动[1_3_动作]-->", "1,3,2,2", nullptr},
        {"停止[1_4_动作]-->", "1,4,2,1", nullptr},
        {"启动[1_3_动作_附加]-->", "1,3,2,2", nullptr},
        {"复位[1_5_动作]-->", "", "节点没有动作「复位」"},
    });
}

TEST(Dispatcher, StopLines)
{
    InstructionEncoder encoder;
    expectLines(encoder, {
        {"L1_5[停止_时序停止]-->", "1,5,12,234", nullptr},
        {"L1_5[停止]-->", "1,5,12,234", nullptr},
        {"急停[3_4_停止]-->", "3,4,12,234", nullptr},
        {"急停[x_4_停止]-->", "", "停止行格式无法识别"},
    });
}

TEST(Dispatcher, MalformedLinesOfEachFamilyAreRefusedByTheirOwnEncoder)
{
    InstructionEncoder encoder;
    expectLines(encoder, {
        {"L1_2[延时_数值模式_x]-->", "", "延时指令格式无法识别"},
        {"L1_2[条件_输入_DI0.0_通]-->|是|运行", "", "条件指令格式无法识别"},
        {"L1_2[计数_数值模式_x]-->|运行|", "", "计数指令格式无法识别"},
        {"L1_2[跳转]-->", "", "跳转指令格式无法识别"},
        {"C1_2[如果_输入_DI0.0_通]-->", "", "如果指令需要对象类型、信号、状态和关系四项"},
        {"C1_2[保持_G1]-->", "", "保持指令格式无法识别"},
        {"L1_2[逻辑_G1=G2]-->", "", "逻辑/运算指令格式无法识别"},
        {"C1_2[运算_G1=G2]-->", "", "逻辑/运算指令格式无法识别"},
        {"L1_2[帧环_1]-->", "", "帧环指令格式无法识别"},
        {"L1_2[管道_1]-->", "", "管道指令格式无法识别"},
        {"L1_2[运动_停止]-->", "", "运动指令格式无法识别"},
        {"L1_2[编码_1]-->", "", "编码指令格式无法识别"},
        {"L1_2[慢压指令_1]-->", "", "慢压指令格式无法识别"},
        {"L1_2[插补_1]-->", "", "插补指令格式无法识别"},
        {"L1_2[FPGA_1]-->", "", "FPGA 指令格式无法识别"},
        {"L1_2[控制_1]-->", "", "控制指令格式无法识别"},
        {"L1_2[时钟_1]-->", "", "时钟指令格式无法识别"},
        {"模块1_2[送料_1]-->", "", "不支持的指令"},
        {"%注释", "", "不支持的指令"},
    });
}

TEST(Dispatcher, InstructionTypeNames)
{
    struct Case {
        const char* line;
        const char* type;
    };
    const Case cases[] = {
        {"L1([段头])-->", "段头"},
        {"C1((组合))-->", "组合段头"},
        {"L1_T1([段头])-->", ""},
        {"E1([段尾])", ""},
        {"L1_1[帧环_1]-->", "帧环"},
        {"L1_1[运动_停止]-->", "运动"},
        {"L1_1[等待_动作]-->", "等待"},
        {"运行[1_2_状态]-->", "状态"},
        {"启动[1_2_动作_x]-->", "动作"},
        {"C1_1[如果_x]-->", "如果"},
        {"L1_1[计数_x]-->", "计数"},
        {"L1_1[触发_DO0.0_通]-->", "触发"},
        {"L1_1[触发_泵_停止]-->", "触发"},
        {"L1_1[跳转]-->停止", "跳转"},
        {"L1_1[条件_停止]-->", "条件"},
        {"急停[3_4_停止]-->", "停止"},
        {"L1_1[延时_数值模式_10]-->", "延时"},
        // A line of a described family is that family's, whatever follows its
        // arrow; under another head the older rules decide.
        {"L1_5[延时_数值模式_10]-->-----紧急停止后回到这里", "延时"},
        {"C1_2[保持_保持时间_T0]-->停止", "保持"},
        {"L1_2[帧环_跳转_1_1]-->[控制_x", "帧环"},
        {"N1_10[延时_数值模式_5]-->", ""},
        {"模块2_3[送料_1]-->", "送料"},
        {"名字[1_2_启动状态A]-->", "状态"},
        {"名字[1_2 运行状态]-->", "状态"},
        {"名字[1_2 其他 ]-->", "其他"},
        {"随便什么", ""},
    };
    InstructionEncoder encoder;
    for (const Case& c : cases)
        EXPECT_EQ(encoder.parseInstructionType(QString::fromUtf8(c.line)).toStdString(), c.type) << c.line;
}

TEST(Dispatcher, SectionKinds)
{
    InstructionEncoder encoder;
    EXPECT_EQ(encoder.identifyLogicType(QStringLiteral("L1([段头])-->")), QStringLiteral("sequential"));
    EXPECT_EQ(encoder.identifyLogicType(QStringLiteral("C1((段头))-->")), QStringLiteral("combinational"));
    EXPECT_EQ(encoder.identifyLogicType(QStringLiteral("C1_T2((段头))-->")), QString());
    EXPECT_EQ(encoder.identifyLogicType(QStringLiteral("F1((段尾))")), QString());
    EXPECT_TRUE(encoder.validateInstructionTypeForLogic(QStringLiteral("FPGA"), QStringLiteral("sequential")));
    EXPECT_TRUE(encoder.validateInstructionTypeForLogic(QStringLiteral("FPGA"), QStringLiteral("combinational")));
    EXPECT_FALSE(encoder.validateInstructionTypeForLogic(QStringLiteral("如果"), QStringLiteral("sequential")));
    EXPECT_TRUE(encoder.validateInstructionTypeForLogic(QStringLiteral("如果"), QStringLiteral("combinational")));
    EXPECT_FALSE(encoder.validateInstructionTypeForLogic(QStringLiteral("等待"), QString()));
}

TEST(RegisterOperands, Variants)
{
    using encoding::RegisterVariant;
    using encoding::registerOperandCode;
    using P = std::pair<int, int>;
    EXPECT_EQ(registerOperandCode(RegisterVariant::PipeOut, QStringLiteral("Pa3")), P(9, 3));
    EXPECT_EQ(registerOperandCode(RegisterVariant::PipeOut, QStringLiteral("g5")), P(2, 5));
    EXPECT_EQ(registerOperandCode(RegisterVariant::PipeOut, QStringLiteral("12")), P(2, 0));
    EXPECT_EQ(registerOperandCode(RegisterVariant::PipeOut, QStringLiteral("G")), P(2, 0));
    EXPECT_EQ(registerOperandCode(RegisterVariant::PipeIn, QStringLiteral("D1")), P(2, 1));
    EXPECT_EQ(registerOperandCode(RegisterVariant::SlowPress, QStringLiteral("F7")), P(5, 7));
    EXPECT_EQ(registerOperandCode(RegisterVariant::SlowPress, QStringLiteral("Pa7")), P(2, 7));
    EXPECT_EQ(encoding::logicOperandFields(QStringLiteral(" 70000 ")), (QStringList{"0", "65535"}));
    EXPECT_EQ(encoding::logicOperandFields(QStringLiteral("-3")), (QStringList{"0", "0"}));
    EXPECT_EQ(encoding::logicOperandFields(QStringLiteral("Ax2")), (QStringList{"14", "2"}));
    EXPECT_EQ(encoding::logicOperandFields(QStringLiteral("abc")), (QStringList{"2", "0"}));
}
