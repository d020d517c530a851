// Numeric code back to text: records made by the encoder from program lines
// decode to texts that name every value the record holds (registers,
// indexes, time-outs, relations, targets), family by family.
#include "image_fixture.h"

#include <gtest/gtest.h>

namespace {

// The decoded text often differs from the line, since a record holds numbers only: the original
// head letters, default words and dropped arguments cannot be recovered from it.
struct RoundCase {
    const char* line;      // a program line the encoder accepts
    const char* code;      // the record it writes
    const char* decoded;   // what that record decodes to
};

// Node 1 "本节点" (states S1, 运行; actions 复位, 启动) whose program names
// frame 9 of thread 1; node 7 "泵A" on an input (states 开, 关 in that
// order; actions 启动, [停止]).
class DecoderWorld : public imagetest::ImageTest {
protected:
    std::shared_ptr<FixtureNode> self = makeNode();
    std::shared_ptr<FixtureNode> pump = makeNode();
    InstructionEncoder encoder;

    void SetUp() override
    {
        ImageTest::SetUp();
        self->state(QStringLiteral("S1")).state(QStringLiteral("运行"));
        // Actions are kept in a map, so they are numbered by name and not in the order added here:
        // 启动 is 1 and 复位 is 2. States are kept in a list and also have an order of adding, which
        // makes 运行 state 2.
        self->action(QStringLiteral("复位")).action(QStringLiteral("启动"));
        self->program = QStringLiteral("L1_T1([段头])-->\n运行[1_9_状态]-->\nE1_T1([段尾])");
        pump->state(QStringLiteral("开")).state(QStringLiteral("关"));
        // The bracket is part of the stored name and sorts before 启, so [停止] is action 1 of this
        // node although it is added second. Decoding shows it without brackets.
        pump->action(QStringLiteral("启动")).action(QStringLiteral("[停止]"));
        pump->owner = {7, QStringLiteral("泵A")};
        // The pump's states must be set before this call: connect() copies them into the object
        // map of self at that moment, and a state added later would be missing from the map while
        // still showing up through the connection.
        self->connect(7, QStringLiteral("泵A"), pump);
        encoder.setNodeSource(self);
        // The resolver captures a copy of the table, so the temporary may go away. The table is
        // empty, so it resolves no alias.
        encoder.setFlagAliasResolver(FlagTable().resolver());
    }

    // Checks both directions in one pass. The decoder is fed the code the encoder has just made,
    // not the expected one, so a wrong encoding can show up as two failures for the same line.
    void expectRoundTrips(std::initializer_list<RoundCase> cases)
    {
        testsupport::LogCapture quiet;
        for (const RoundCase& c : cases) {
            const QString code = encoder.encodeInstructionToNumeric(QString::fromUtf8(c.line));
            EXPECT_EQ(code.toStdString(), c.code) << c.line << " " << encoder.lastError().toStdString();
            EXPECT_EQ(encoder.decodeNumericToInstruction(code).toStdString(), c.decoded) << c.line;
        }
    }
};

} // namespace

// A section record has type 0, and its last field tells the kind: 255 and 254 open and close a
// sequential section, 253 and 252 a combinational one. L3_T7 gives 3,7, but without a _T part the
// number moves to the second field and the first becomes 0, which is why L3([段头]) comes back as
// L0.
TEST_F(DecoderWorld, SectionStateActionAndStopLines)
{
    expectRoundTrips({
        // Section lines come out in the decoder's own form: the letter and the
        // record's first field, the label of the marker.
        {"L1_T1([段头])-->", "1,1,0,255", "L1(时序逻辑)-->"},
        {"E1_T1([段尾])", "1,1,0,254", "L1(时序逻辑尾)-->"},
        {"C2_T1((组合))-->", "2,1,0,253", "C2(组合逻辑)-->"},
        {"F2_T1((组合尾))", "2,1,0,252", "C2(组合逻辑尾)-->"},
        {"L3_T7([段头])-->", "3,7,0,255", "L3(时序逻辑)-->"},
        {"L3([段头])-->", "0,3,0,255", "L0(时序逻辑)-->"},
        {"C4((组合))-->", "0,4,0,253", "C0(组合逻辑)-->"},
        {"运行[1_9_状态]-->", "1,9,1,2,01,0", "运行[1_9_状态]-->"},
        {"启动[1_3_动作]-->", "1,3,2,1", "启动[1_3_动作]-->"},   // 启 sorts before 复
        {"复位[1_3_动作]-->", "1,3,2,2", "复位[1_3_动作]-->"},
        {"L1_4[停止]-->", "1,4,12,234", "L1_4[停止_时序停止]-->"},
    });
}

// After thread, frame and type 3 come the source, its index, the level, the time-out, the warning
// flag, the relation and a closing 0. Inputs and outputs are numbered from one, eight to a group:
// DI0.1 is 0*8+1+1 = 2 and DO2.3 is 2*8+3+1 = 20. Relations are 1 for 与, 2 for 或 and 3 for 非. An
// object state number can only be read together with the flag field: 2 on 泵A means 开 without a
// flag and 关 with B1.
TEST_F(DecoderWorld, WaitRecords)
{
    expectRoundTrips({
        {"L1_5[等待_输入_DI0.1_通_100]-->", "1,5,3,1,2,1,100,0,0,0", "N5[1_5_等待_输入_DI0.1_通_100]-->"},
        {"L1_5[等待_输入_DI0.1_断_100_B3_或]-->", "1,5,3,1,2,0,100,3,2,0", "N5[1_5_等待_输入_DI0.1_断_100_B3_或]-->"},
        {"L1_5[等待_输出_DO2.3_通_0]-->", "1,5,3,2,20,1,0,0,0,0", "N5[1_5_等待_输出_DO2.3_通_0]-->"},
        {"L2_1[等待_标志_B7_通_30_非]-->", "2,1,3,3,7,1,30,0,3,0", "N1[2_1_等待_标志_B7_通_30_非]-->"},
        {"L1_1[等待_传感器_S3_断_50]-->", "1,1,3,4,3,0,50,0,0,0", "N1[1_1_等待_传感器_S3_断_50]-->"},
        {"L1_1[等待_状态_运行_100_B2_与]-->", "1,1,3,6,2,1,100,2,1,0", "N1[1_1_等待_状态_运行_100_B2_与]-->"},
        // Object states numbered as the form numbers them: by name in the
        // object map (关 before 开), in the order added with a warning flag.
        {"L1_1[等待_对象_泵A_关_100]-->", "1,1,3,5,7,1,100,0,0,0", "N1[1_1_等待_对象_泵A_关_100]-->"},
        {"L1_1[等待_对象_泵A_开_100_与]-->", "1,1,3,5,7,2,100,0,1,0", "N1[1_1_等待_对象_泵A_开_100_与]-->"},
        {"L1_1[等待_对象_泵A_关_100_B1]-->", "1,1,3,5,7,2,100,1,0,0", "N1[1_1_等待_对象_泵A_关_100_B1]-->"},
        {"L1_1[等待_对象_本节点_运行_100]-->", "1,1,3,5,1,2,100,0,0,0", "N1[1_1_等待_对象_本节点_运行_100]-->"},
        {"L1_1[等待_动作]-->", "1,1,3,7,0,0", "N1[1_1_等待_动作]-->"},
        {"L1_1[等待_动作_2_或]-->", "1,1,3,7,2,0", "N1[1_1_等待_动作_或]-->"},
    });
}

TEST_F(DecoderWorld, TriggerDelayCountJumpAndHoldRecords)
{
    expectRoundTrips({
        {"L1_2[触发_DO0.0_通]-->", "1,2,4,2,0,1,1", "N1_2[触发_DO0.0_通]-->"},
        {"L1_2[触发_DO0.0~DO0.7_断]-->", "1,2,4,2,1,1,8,0", "N1_2[触发_DO0.0~DO0.7_断]-->"},
        {"L1_2[触发_B3~B5_取反]-->", "1,2,4,3,1,3,5,2", "N1_2[触发_B3~B5_取反]-->"},
        {"C1_2[触发_B3_线网]-->", "1,2,18,3,0,3,5", "C1_2[触发_B3_线网]-->"},
        {"L1_2[触发_泵A_停止]-->", "1,2,4,5,0,7,1", "N1_2[触发_泵A_停止]-->"},
        {"L1_2[延时_数值模式_100]-->", "1,2,5,1,100", "N1_2[延时_数值模式_100]-->"},
        {"L1_2[延时_数值时分模式_1:2:3:4]-->", "1,2,5,2,1,2,3,4", "N1_2[延时_数值时分模式_1:2:3:4]-->"},
        {"L1_2[延时_单寄存器模式_Pa3]-->", "1,2,5,3,9,3", "N1_2[延时_单寄存器模式_Pa3]-->"},
        {"L1_2[延时_寄存器时分模式_T20_1:2:3:4]-->", "1,2,5,4,6,20", "N1_2[延时_寄存器时分模式_T20_0:0:0:0]-->"},
        {"L1_2[计数_数值模式_10]-->|F5|", "01,2,7,0,1,10,5", "N2[1_2_计数_数值模式_10]-->|F5|"},
        {"L1_3[计数_寄存器模式_V_100]-->|运行|", "01,3,7,1,2,4,100,9", "N1_3[计数_寄存器模式_V_100]-->|运行|"},
        // Counts without a target (type 16).
        {"L1_6[计数_数值模式_7]-->", "01,6,16,2,1,7", "N6[1_6_计数_数值模式_7]-->"},
        {"C1_4[计数_寄存器模式_C_5]-->", "01,4,16,3,2,7,5", "N1_4[计数_寄存器模式_C_5]-->"},
        {"L1_2[跳转]-->运行", "1,2,8,2,9", "N?[1_2_跳转]-->运行"},
        {"L1_2[跳转]-->F4", "1,2,8,2,4", "N?[1_2_跳转]-->F4"},
        {"C1_4[保持_保持时间_T5]-->", "1,4,10,6,5", "4[1_4_保持_保持时间_T5]-->"},
        {"C1_4[保持_保持时间_D2]-->", "1,4,10,3,2", "4[1_4_保持_保持时间_D2]-->"},
    });
}

// Conditions and 如果 records number object states in the order added, so 关 on 泵A is 2 here, while a
// wait without a warning flag calls it 1. In 如果 records the level field also carries the edges, 2
// for 上升沿 and 3 for 下降沿, and a relation of 0 leaves no trailing underscore in the text.
TEST_F(DecoderWorld, ConditionAndIfRecords)
{
    expectRoundTrips({
        {"L1_5[条件_DI0.3]-->|通|运行-->", "1,5,6,1,4,1,9", "N[1_5_条件_DI0.3]-->|通|运行-->"},
        // A frame without a line in the program decodes to "?".
        {"L1_5[条件_DO1.0]-->|断|F0-->", "1,5,6,2,9,0,0", "N[1_5_条件_DO1.0]-->|断|?-->"},
        {"L1_5[条件_B7]-->|通|F12-->", "1,5,6,3,7,1,12", "N[1_5_条件_B7]-->|通|?-->"},
        {"L1_5[条件_S2]-->|通|F3-->", "1,5,6,4,2,1,3", "N[1_5_条件_O2]-->|通|?-->"},
        {"L1_5[条件_泵A]-->|关|F4-->", "1,5,6,5,7,2,4", "N[1_5_条件_泵A]-->|关|?-->"},
        {"L1_5[条件_本节点]-->|运行|F4-->", "1,5,6,5,1,2,4", "N[1_5_条件_本节点]-->|运行|?-->"},
        {"C1_2[如果_输入_DI0.3_通_与]-->", "1,2,9,1,3,1,1", "2[1_2_如果_输入_DI0.3_通_与]-->"},
        {"C1_2[如果_输出_DO1.2_断_]-->", "1,2,9,2,10,0,0", "2[1_2_如果_输出_DO1.2_断]-->"},
        {"C1_2[如果_标志_B7_上升沿_非]-->", "1,2,9,3,7,2,3", "2[1_2_如果_标志_B7_上升沿_非]-->"},
        {"C1_2[如果_对象_泵A_关_或]-->", "1,2,9,5,7,2,2", "2[1_2_如果_对象_泵A_关_或]-->"},
        {"C1_2[如果_传感器_S4_下降沿_]-->", "1,2,9,4,0,3,0", "2[1_2_如果_传感器_0_下降沿]-->"},
    });
}

// An object's state is named as the object spells it, only its brackets
// removed; a name that is nothing but brackets is no state.
TEST_F(DecoderWorld, ObjectStatesKeepTheirBlanks)
{
    auto valve = makeNode();
    // Only names with something left inside their brackets take a number: "[]" is skipped, so " 开
    // " is state 1 and "[关]" is state 2.
    valve->state(QStringLiteral("[]")).state(QStringLiteral(" 开 ")).state(QStringLiteral("[关]"));
    valve->owner = {8, QStringLiteral("阀")};
    self->connect(8, QStringLiteral("阀"), valve);
    EXPECT_EQ(encoder.decodeConditionInstruction(QStringLiteral("1,5,6,5,8,1,0")),
              QStringLiteral("N[1_5_条件_阀]-->| 开 |?-->"));
    EXPECT_EQ(encoder.decodeConditionInstruction(QStringLiteral("1,5,6,5,8,2,0")),
              QStringLiteral("N[1_5_条件_阀]-->|关|?-->"));
    // The 1 in the flag field (B1) makes the wait count states in the order added, so it agrees
    // with the condition records above.
    EXPECT_EQ(encoder.decodeWaitInstruction(QStringLiteral("1,1,3,5,8,1,100,1,0,0")),
              QStringLiteral("N1[1_1_等待_对象_阀_ 开 _100_B1]-->"));
}

// A condition's target is the head of the line at its frame: a state or
// action name, the head letters of an instruction line, "?" where the
// program has no line (or the record names frame 0).
TEST_F(DecoderWorld, ConditionTargetsAreTheHeadAtTheirFrame)
{
    // The program is replaced after SetUp has handed the node to the encoder. The case with target
    // frame 2 needs this new text, so decoding has to read the program when it runs and not from a
    // copy taken earlier.
    self->program = QStringLiteral("L1_T1([段头])-->\n运行[1_9_状态]-->\nL1_2[跳转]-->F4\nE1_T1([段尾])");
    const struct {
        const char* code;
        const char* decoded;
    } cases[] = {
        {"1,5,6,3,12,0,7", "N[1_5_条件_B12]-->|断|?-->"},
        {"1,5,6,1,4,1,9", "N[1_5_条件_DI0.3]-->|通|运行-->"},
        {"1,5,6,3,7,1,2", "N[1_5_条件_B7]-->|通|L-->"},
        {"1,5,6,3,7,1,0", "N[1_5_条件_B7]-->|通|?-->"},
        {"2,5,6,3,7,1,9", "N[2_5_条件_B7]-->|通|?-->"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encoder.decodeNumericToInstruction(QString::fromUtf8(c.code)).toStdString(), c.decoded) << c.code;
}

// Sequential and combinational lines share the layout but not the type: 13 and 23 for frame loops,
// 19 and 20 for pipes. 帧环_等待 and 帧环_检测 both use subtype 0 and differ only by the relation at the
// end, which is why a 检测 line without a relation is written with 1 and decodes with 与. In a 数据转位
// record the field after the register tells outputs (1) from flags (2); DO1.0->DO1.7 and B9->B16
// both have the range 9,16.
TEST_F(DecoderWorld, FrameLoopAndPipeRecords)
{
    expectRoundTrips({
        {"L1_2[帧环_等待_3_4]-->", "1,2,13,0,3,4", "L1_2[帧环_等待_3_4]-->"},
        {"C1_2[帧环_检测_3_4_或]-->", "1,2,23,0,3,4,2", "C1_2[帧环_检测_3_4_或]-->"},
        {"L1_2[帧环_检测_5_6]-->", "1,2,13,0,5,6,1", "L1_2[帧环_检测_5_6_与]-->"},
        {"L1_2[帧环_跳转_4_9]-->", "1,2,13,1,4,9", "L1_2[帧环_跳转_4_9]-->"},
        {"L1_2[帧环_控制_多线程操作_3_5_暂停]-->", "1,2,13,2,1,3,5,0", "L1_2[帧环_控制_多线程操作_3_5_暂停]-->"},
        {"C1_2[帧环_控制_单线程操作_4_停止]-->", "1,2,23,2,0,4,2", "C1_2[帧环_控制_单线程操作_4_停止]-->"},
        {"L1_2[管道_状态移位_B3_右移_B4]-->", "1,2,19,0,1,3,4", "L1[1_2_管道_状态移位_B3_右移_B4]-->"},
        {"L1_2[管道_数据转位_Pe7_=>_DO1.0->DO1.7]-->", "1,2,19,1,12,7,1,9,16",
         "L1_2[管道_数据转位_Pe7_=>_DO1.0->DO1.7]-->"},
        {"L1_2[管道_数据转位_Ao2_=>_B9->B16]-->", "1,2,19,1,11,2,2,9,16", "L1_2[管道_数据转位_Ao2_=>_B9->B16]-->"},
        {"L1_2[管道_数据入管_Se5=>P1]-->", "1,2,19,2,13,5,1", "L1_2[管道_数据入管_Se5=>P1]-->"},
        {"C1_2[管道_数据出管_P2=>Pe7]-->", "1,2,20,3,2,12,7", "C1_2[管道_数据出管_P2=>Pe7]-->"},
    });
}

// The custom records give the operand count, a type and index pair for each operand (0 marks a
// constant), the operator count and then the tokens. Operands are numbered from 0, and operator
// codes start after them, so "+" is 3 with three operands and 4 with four. In W1=(G2+7)*V3 the
// tokens 0,11,12,1,4,2,13,6,3 read W1 = ( G2 + 7 ) * V3. Adding an operand therefore shifts the
// operator codes.
TEST_F(DecoderWorld, MotionSlowPressLogicAndOperationRecords)
{
    expectRoundTrips({
        {"L1_2[运动_速度控制_1 2_插补速度_500]-->", "1,2,14,0,2,1,2,1,0,500", "L1_2[运动_速度控制_1 2_插补速度_500]-->"},
        {"L1_2[运动_速度控制_3_DMA速度_W7]-->", "1,2,14,0,1,3,2,1,3,7", "L1_2[运动_速度控制_3_DMA速度_W7]-->"},
        // Single-axis moves carry their axes without a count.
        {"L1_2[运动_单轴运动_3_普通绝对_反向_常数值_200]-->", "1,2,14,1,3,1,1,0,200",
         "L1_2[运动_单轴运动_3_普通绝对_反向_常数值_200]-->"},
        {"L1_2[运动_单轴运动_1 2_DMA绝对_正向_寄存器_Se10]-->", "1,2,14,1,1,2,3,0,1,13,10",
         "L1_2[运动_单轴运动_1 2_DMA绝对_正向_寄存器_Se10]-->"},
        {"L1_2[慢压指令_2_正向_V10]-->", "1,2,22,1,2,1,4,10", "L1_2[慢压指令_2_正向_V10]-->"},
        {"L1_2[逻辑_赋值运算_运算_G1_=_G2_+_5]-->", "01,2,11,0,0,2,1,2,2,0,0,5", "L1_2[逻辑_赋值运算_运算_G1_=_G2_+_5]-->"},
        {"C1_2[运算_赋值运算_函数_Ay4_=_2*sqrt(Pe3)]-->", "01,2,17,0,1,15,4,2,8,12,3",
         "C1_2[运算_赋值运算_函数_Ay4_=_2*sqrt(Pe3)]-->"},
        {"L1_2[逻辑_逻辑比较__G1_>_100_标志映射_B5]-->", "01,2,11,1,2,1,2,0,100,1,5",
         "L1_2[逻辑_逻辑比较__G1_>_100_标志映射_B5]-->"},
        {"L1_2[逻辑_逻辑比较__Ax1_<=_D3_帧号跳转_6]-->", "01,2,11,1,14,1,5,1,3,2,6",
         "L1_2[逻辑_逻辑比较__Ax1_<=_D3_帧号跳转_6]-->"},
        {"C1_2[运算_逻辑比较__G1_==_100_或]-->", "01,2,17,1,2,1,0,0,100,2", "C1_2[运算_逻辑比较__G1_==_100_或]-->"},
        // Custom operations: one token sequence of operand ordinals and
        // operators, constants among the operands.
        {"C1_2[运算_自定义运算_G1+G2+G3]-->", "01,2,17,3,3,2,1,2,2,2,3,2,0,3,1,3,2", "C1_2[运算_自定义运算_G1+G2+G3]-->"},
        {"L1_2[逻辑_自定义运算_W1=(G2+7)*V3]-->", "01,2,11,3,4,3,1,2,2,0,7,4,3,5,0,11,12,1,4,2,13,6,3",
         "L1_2[逻辑_自定义运算_W1=(G2+7)*V3]-->"},
    });
    // A slow press names D, G, W, V or F; any other register code reads as G.
    for (const auto& [code, text] : {std::pair{"1,2,22,1,2,0,1,10", "L1_2[慢压指令_2_负向_D10]-->"},
                                     std::pair{"1,2,22,1,2,0,5,10", "L1_2[慢压指令_2_负向_F10]-->"},
                                     std::pair{"1,2,22,1,2,0,9,10", "L1_2[慢压指令_2_负向_G10]-->"},
                                     std::pair{"1,2,22,1,2,0,13,10", "L1_2[慢压指令_2_负向_G10]-->"}})
        EXPECT_EQ(encoder.decodeNumericToInstruction(QString::fromUtf8(code)).toStdString(), text) << code;
}

TEST_F(DecoderWorld, AxisInterpolationEncodeControlAndClockRecords)
{
    expectRoundTrips({
        {"L1_2[运动_单轴等待_1 2_停止状态]-->", "1,2,14,2,2,1,2,1", "L1_2[运动_单轴等待_1 2_停止状态]-->"},
        {"L1_2[运动_单轴操作_3_紧急停止]-->", "1,2,14,3,1,3,1", "L1_2[运动_单轴操作_3_紧急停止]-->"},
        {"L1_2[运动_单轴操作_3_回零_以当前位置为原点]-->", "1,2,14,3,1,3,2,1,0", "L1_2[运动_单轴操作_3_回零_以当前位置为原点]-->"},
        {"L1_2[运动_单轴操作_3_回零_机械回零_反向]-->", "1,2,14,3,1,3,2,0,1", "L1_2[运动_单轴操作_3_回零_机械回零_反向]-->"},
        {"L1_2[运动_多轴运动_1，2_DMA增量_反向_寄存器值_1:W5_2:V6]-->", "1,2,14,4,2,2,1,1,1,3,5,2,4,6",
         "L1_2[运动_多轴运动_1，2_DMA增量_反向_寄存器值_1:W5_2:V6]-->"},
        {"L1_2[运动_多轴运动_1_普通绝对_正向_常数值_1:300]-->", "1,2,14,4,1,1,0,0,1,300",
         "L1_2[运动_多轴运动_1_普通绝对_正向_常数值_1:300]-->"},
        {"L1_2[运动_EtherCAT运动_PP模式_2_速度控制_常数值_800]-->", "1,2,14,5,2,0,0,800",
         "L1_2[运动_EtherCAT运动_PP模式_2_速度控制_常数值_800]-->"},
        {"L1_2[运动_EtherCAT运动_PP模式_2_位置控制_立即_相对位置_反向_寄存器_W9]-->", "1,2,14,5,2,1,1,1,1,1,3,9",
         "L1_2[运动_EtherCAT运动_PP模式_2_位置控制_立即_相对位置_反向_寄存器_W9]-->"},
        {"L1_2[插补_坐标切换_K3]-->", "1,2,15,3,8,3", "L1_2[插补_坐标切换_K3]-->"},
        {"L1_2[插补_线性插补_相对坐标_2_K4_100]-->", "1,2,15,0,1,2,8,4,100", "L1_2[插补_线性插补_相对坐标_2_K4_100]-->"},
        {"L1_2[插补_顺圆插补_绝对坐标_2_K4_Ra 半径+角度]-->", "1,2,15,1,0,2,8,4,1",
         "L1_2[插补_顺圆插补_绝对坐标_2_K4_Ra 半径+角度]-->"},
        {"L1_2[插补_坐标切换_绝对坐标_3_K1_1,2,3]-->", "1,2,15,3,0,3,8,1,1,2,3,0",
         "L1_2[插补_坐标切换_绝对坐标_3_K1_1,2,3,0]-->"},
        {"L1_2[编码_位置跟随_2_E3_G5_G6]-->", "1,2,21,1,2,3,2,5,2,6", "L1_2[编码_位置跟随_2_E3_G5_G6]-->"},
        {"L1_2[编码_速度跟随_1_E1_10_20]-->", "1,2,21,0,1,1,1,10,1,20", "L1_2[编码_速度跟随_1_E1_10_20]-->"},
        {"L1_2[控制_泵A_恢复]-->", "1,2,24,7,1", "L1_2[控制_泵A_恢复]-->"},
        {"L1_2[时钟_0_*/5_8-17_1,15_*_3]-->", "1,2,25,1,0,4,5,2,8,17,3,2,1,15,0,1,3", "L1_2[时钟_0_*/5_8-17_1,15_*_3]-->"},
    });
}

// Records are decoded with the families' word tables; a code no table holds
// still gives the word the record's form falls back to.
TEST_F(DecoderWorld, CodesOutsideTheFamiliesWordsGiveTheFallbackWord)
{
    struct Case {
        const char* code;
        const char* decoded;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1,2,9,7,3,9,5,6", "2[1_2_如果_输入_DI0.3_断]\n2-->|真|A5\n2-->|假|A6\n2-->"},
             {"1,2,9,0,3,4,0", "2[1_2_如果_输入_DI0.3_状态4]-->"},
             {"1,2,4,2,0,1,5", "N1_2[触发_DO0.0_通]-->"},
             {"1,2,18,2,0,1,5", "C1_2[触发_DO0.0_线网]-->"},
             {"1,2,4,3,0,4,9", "N1_2[触发_B4_通]-->"},
             {"1,2,13,2,0,4,7", "L1_2[帧环_控制_单线程操作_4_运行]-->"},
             {"1,2,19,0,5,3,4", "L1[1_2_管道_状态移位_B3_左移_B4]-->"},
             {"1,2,22,1,2,7,4,10", "L1_2[慢压指令_2_负向_V10]-->"},
             {"1,2,14,2,1,3,9", "L1_2[运动_单轴等待_3_运行状态]-->"},
             {"1,2,14,3,1,3,9", "L1_2[运动_单轴操作_3_减速停止]-->"},
             {"1,2,14,3,1,3,2,5,5", "L1_2[运动_单轴操作_3_回零_机械回零_正向]-->"},
             {"1,2,14,4,1,9,5,0,1,100", "L1_2[运动_多轴运动_1_普通增量_正向_常数值_1:100]-->"},
             {"1,2,21,5,1,1,1,10,1,20", "L1_2[编码_速度跟随_1_E1_10_20]-->"},
             {"1,2,14,5,1,1,5,5,5,0,100", "L1_2[运动_EtherCAT运动_PP模式_1_位置控制_非立即_绝对位置_正向_常数值_100]-->"},
             {"1,2,14,1,3,9,5,1,3,7", "L1_2[运动_单轴运动_3_普通增量_正向_寄存器_W7]-->"},
         }) {
        EXPECT_EQ(encoder.decodeNumericToInstruction(QString::fromUtf8(c.code)).toStdString(), c.decoded) << c.code;
    }
}

// A fallback word covers an unknown word code only. A record gives no text when its type is
// unknown, a field is absent or a count promises more than follows: 14,2,3,1,2 announces three
// axes and ends after two. Some selectors have no fallback either, such as delay mode 9 or a 数据转位
// under type 20, which decodes under type 19.
TEST_F(DecoderWorld, ShortAndUnknownRecordsGiveNoText)
{
    for (const char* code : {"1,2", "1,2,99,1", "1,2,26,0,1,0,0,1,10", "1,2,1,3", "1,2,3,1,2,1,100,0,0", "1,2,6,1,4,1",
                             "1,2,9,1,3,1", "1,2,14,9,1,3,1", "1,2,14,2,3,1,2", "1,2,25,1,0,4", "1,2,15,0,1,2,8,4", "1,2,22,0,2,1,4,10", "1,2,19,4,1,1,1",
                             "1,2,20,1,12,7,1,9,16", "1,2,11,0,0,2,1,2,2,0,0", "1,2,5,9,1", "01,2,7,0,1"})
        EXPECT_TRUE(encoder.decodeNumericToInstruction(QString::fromUtf8(code)).isEmpty()) << code;
}

TEST_F(DecoderWorld, ProgramDecodingKeepsTheLinesThatDecodeAndLearnsHeadCodes)
{
    testsupport::LogCapture quiet;
    const QString numeric = encoder.encodeProgramToNumeric(QStringLiteral(
        "L1_T1([段头])-->\n运行[1_9_状态]-->\n// 注释\nL1_10[延时_数值模式_5]-->\nL1_11[插补_坐标切换_K1]-->\nE1_T1([段尾])"));
    // Two records are added by hand. The type 26 record yields no text and leaves no blank line
    // behind, and the other shows that blanks around fields are ignored. Its object 4 is not
    // connected, so the number stands in for the name. Its branch 5 is printed bare because 5 is
    // field 4, counted from zero, of the delay record 1,10,5,1,5; 6 occurs in no such place and
    // becomes A6.
    EXPECT_EQ(encoder.decodeNumericToProgram(numeric + QStringLiteral("\n1,12,26,0,1,0,0,1,10\n 1, 3 ,9,5,4,1,5,6\n")),
              QStringLiteral("L1(时序逻辑)-->\n运行[1_9_状态]-->\nN1_10[延时_数值模式_5]-->\nL1_11[插补_坐标切换_K1]-->\n"
                             "L1(时序逻辑尾)-->\n"
                             "3[1_3_如果_对象_4_通]\n3-->|真|5\n3-->|假|A6\n3-->"));
    // Codes seen in field 4 name themselves; others keep the A form.
    EXPECT_EQ(encoder.getNodeHeadFromCode(5), QStringLiteral("5"));
    EXPECT_EQ(encoder.getNodeHeadFromCode(42), QStringLiteral("A42"));
}
