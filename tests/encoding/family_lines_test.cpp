// Every instruction family beyond wait and trigger: lines with their exact
// numeric codes and record bytes, and the lines each family refuses.
#include "node_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// A row says how far to follow one line. An accepted line may go on from its code to its record; a
// line with an empty code ends at the refusal, and bytes plays no part.
struct FamilyCase {
    const char* line;
    const char* code;    // empty: refused
    const char* bytes;   // record bytes; nullptr: not checked; "" : the record is refused
    const char* error;   // expected reason when refused (nullptr: not checked)
};

// Each case on the given encoder, in order (count lines share the counters).
void expectCases(InstructionEncoder& encoder, std::initializer_list<FamilyCase> cases)
{
    for (const FamilyCase& c : cases) {
        // expectLineCode checks the code or the reason. When it hands back no code there is
        // nothing to turn into a record, so the row ends.
        const std::optional<QString> code = expectLineCode(encoder, c.line, c.code, c.error);
        if (!code)
            continue;
        if (c.bytes) {
            QString error;
            // The record is built from the numeric code just returned, not from the text, so one
            // row covers both stages of the encoder.
            const QByteArray record = encoder.encodeCSVLineToBinary(*code, &error);
            EXPECT_EQ(hexBytes(record).toStdString(), c.bytes) << c.line;
            // A non-zero first character means that bytes is not the empty string: an error text
            // must be there exactly when the record is expected to be refused.
            EXPECT_EQ(error.isEmpty(), *c.bytes != 0) << c.line << " " << error.toStdString();
        }
    }
}

// Each case on a fresh encoder over `node`.
void expectFresh(const std::shared_ptr<FixtureNode>& node, std::initializer_list<FamilyCase> cases)
{
    for (const FamilyCase& c : cases) {
        // A new encoder for each row keeps rows independent. Count lines use up counters, so with
        // a shared encoder an earlier row would change the counter field of a later one.
        InstructionEncoder encoder;
        if (node)
            encoder.setNodeSource(node);
        expectCases(encoder, {c});
    }
}

// A node whose thread 1 holds the state line 运行 at frame 9, connected on an
// input socket to 泵A (id 4, states 停止 and 运行).
std::shared_ptr<FixtureNode> plantNode()
{
    // States are indexed from 1 in the order added, so 停止 is 1 and 运行 is 2 wherever a line tests a
    // state of this pump.
    auto pump = makeNode();
    pump->state(QStringLiteral("停止")).state(QStringLiteral("运行"));
    pump->owner = {4, QStringLiteral("泵A")};
    auto node = makeNode();
    node->state(QStringLiteral("空闲")).state(QStringLiteral("运行"));
    // Target names are looked up in this text, and the brackets give thread and frame: 运行 is frame
    // 9 of thread 1, 启动 is frame 3 of thread 2.
    node->program = QStringLiteral("L1([段头])-->\n运行[1_9_状态]-->\n启动[2_3_动作]-->\nE1([段尾])");
    node->action(QStringLiteral("启动"));
    node->connect(4, QStringLiteral("泵A"), pump);
    return node;
}

} // namespace

// Thread, frame and type come first; the type is 11 under an L head and 17 under C. In the record
// an operand is a type byte and a two-byte number. G1 = G2 + W3 gives 2,1 and 2,2, then 0 for the
// plus, then 3,3, so its operands become 02 00 01, 02 00 02 and 03 00 03.
TEST(LogicLines, StandardFormsAndTheirRecords)
{
    // Constants have type 0 and are held to 0-65535: 70000 is written as 65535 and -3 as 0. Under
    // an L head a comparison ends with the use of its result: 1,3 for flag B3, 2,12 for frame 12,
    // or 0 for none. Under a C head it ends with the relation, 0 when none is read.
    expectFresh(nullptr, {
        {"L1_2[逻辑_赋值运算_运算_G1_=_G2_+_W3]-->", "01,2,11,0,0,2,1,2,2,0,3,3",
         "00 01 02 0B 00 00 02 00 01 02 00 02 00 03 00 03", nullptr},
        {"C3_4[运算_赋值运算_函数_W1_=_10*sinJ(G5)]-->", "03,4,17,0,1,3,1,10,0,2,5",
         "00 03 04 11 00 01 03 00 01 00 0A 00 02 00 05", nullptr},
        {"C3_4[运算_赋值运算_函数_W1_=_10*sin(G5)]-->", "03,4,17,0,1,3,1,10,2,2,5", nullptr, nullptr},
        {"L1_3[逻辑_逻辑比较__G1_>=_100_标志映射_B3]-->", "01,3,11,1,2,1,4,0,100,1,3",
         "00 01 03 0B 01 02 00 01 04 00 00 64 01 00 03", nullptr},
        {"L1_3[逻辑_逻辑比较__G1_==_G2]-->", "01,3,11,1,2,1,0,2,2,0", nullptr, nullptr},
        {"L1_3[逻辑_逻辑比较__G1_!=_0_帧号跳转_12]-->", "01,3,11,1,2,1,1,0,0,2,12", nullptr, nullptr},
        {"C2_1[运算_逻辑比较__W1_<_W2_或]-->", "02,1,17,1,3,1,3,3,2,2", "00 02 01 11 01 03 00 01 03 03 00 02 02",
         nullptr},
        {"C2_1[运算_逻辑比较__W1_<_W2]-->", "02,1,17,1,3,1,3,3,2,0", nullptr, nullptr},
        // The head decides the type code and the tail, not the category word.
        {"L2_1[运算_逻辑比较__W1_<_W2_或]-->", "02,1,11,1,3,1,3,3,2,0", nullptr, nullptr},
        {"C1_3[逻辑_逻辑比较__G1_>=_100_标志映射_B3]-->", "01,3,17,1,2,1,4,0,100,0", nullptr, nullptr},
        {"L12_2[逻辑_赋值运算_运算_Ax2_=_70000_-_Au1]-->", "12,2,11,0,0,14,2,0,65535,1,17,1", nullptr, nullptr},
        {"L1_2[逻辑_赋值运算_运算_G1_=_G2_#_-3]-->", "01,2,11,0,0,2,1,2,2,6,0,0", nullptr, nullptr},
    });
}

// An expression is stored as operand count, operands, operator count and then all tokens in order.
// An operand token is its position from 0. An operator token is the operand count plus the
// operator's own number, which is 0 for +, 2 for * and 7 for =. With four operands these become 4,
// 6 and 11; with three, + is 3 and = is 10. Changing the offset would make operators read as
// operands.
TEST(LogicLines, CustomExpressions)
{
    // G1=G2+3*W4 has the operands 2,1 and 2,2 and 0,3 and 3,4, three operators, and the tokens
    // 0,11,1,4,2,6,3. Brackets count as operators too, so G1=(G2+G3)*2 has five. One operator is
    // not enough: G1+G2 is refused, while G1 = G2 + G3 passes because its = counts.
    expectFresh(nullptr, {
        {"C1_2[运算_自定义运算_G1=G2+3*W4]-->", "01,2,17,3,4,2,1,2,2,0,3,3,4,3,0,11,1,4,2,6,3",
         "00 01 02 11 03 04 02 00 01 02 00 02 00 00 03 03 00 04 03 00 0B 01 04 02 06 03", nullptr},
        {"C1_2[运算_自定义运算_G1+G2+G3]-->", "01,2,17,3,3,2,1,2,2,2,3,2,0,3,1,3,2", nullptr, nullptr},
        {"L1_2[逻辑_自定义运算_G1=(G2+G3)*2]-->", "01,2,11,3,4,2,1,2,2,2,3,0,2,5,0,11,12,1,4,2,13,6,3", nullptr,
         nullptr},
        {"L1_2[运算_自定义运算_G1 = G2 + G3]-->", "01,2,11,3,3,2,1,2,2,2,3,2,0,10,1,3,2", nullptr, nullptr},
        {"C1_2[运算_自定义运算_G1+G2]-->", "", nullptr,
         "自定义运算「G1+G2」不是自定义表达式（单个运算符请用赋值运算）"},
        {"C1_2[运算_自定义运算_G1]-->", "", nullptr, nullptr},
        // A skipped word would change what the controller computes.
        {"C1_2[运算_自定义运算_G1 = sin(G2)]-->", "", nullptr, "自定义运算中「sin」无法编码"},
        {"C1_2[运算_自定义运算_G1=G2*1.5]-->", "", nullptr, "自定义运算中「.」无法编码"},
        {"C1_2[运算_自定义运算_G1=K2+G3+G4]-->", "", nullptr, "寄存器「K2」的类型「K」不能用在此指令中"},
    });
}

// A reason quotes the part that could not be read, and it matters beyond this test: the encoding
// run prints it in brackets behind the refused line. Wording changed here also changes what those
// messages say.
TEST(LogicLines, RefusedInsteadOfGuessed)
{
    // Register letters are case-sensitive, so g1 is refused where G1 is taken. The last row has no
    // letter before the thread number; that it is refused is all it checks.
    expectFresh(nullptr, {
        {"C3_4[运算_赋值运算_函数_W1_=_x*sinJ(G5)]-->", "", nullptr, "倍数「x」不是整数"},
        {"C3_4[运算_赋值运算_函数_W1_=_10*foo(G5)]-->", "", nullptr, "未知的函数「foo」"},
        {"L1_2[逻辑_赋值运算_运算_G1_=_G2_^_W3]-->", "", nullptr, "未知的运算符「^」"},
        {"L1_2[逻辑_赋值运算_运算_g1_=_G2_+_W3]-->", "", nullptr, "寄存器「g1」的类型「g」不能用在此指令中"},
        {"L1_2[逻辑_赋值运算_运算_G1_=_abc_+_W3]-->", "", nullptr, "「abc」不是寄存器"},
        {"L1_2[逻辑_赋值运算_运算_G1_=_G2_+]-->", "", nullptr, "赋值运算「G2_+」缺少操作数或运算符"},
        {"L1_3[逻辑_逻辑比较__G1_=>_G2]-->", "", nullptr, "未知的比较符「=>」"},
        {"C2_1[运算_逻辑比较__W1_<_W2_且]-->", "", nullptr, "未知的逻辑关系「且」"},
        {"L1_3[逻辑_逻辑比较__G1_>_0_映射_B3]-->", "", nullptr, "未知的比较结果用法「映射」"},
        {"L1_3[逻辑_逻辑比较__G1_>_0_帧号跳转_x]-->", "", nullptr, "比较结果的目标「x」无法识别"},
        {"1_2[逻辑_赋值运算_运算_G1_=_G2_+_W3]-->", "", nullptr, nullptr},
    });
}

// The field after the type is the mode: 0 for wait and detect, 1 for jump, 2 for control. In the
// record the thread takes two bytes and the frame one, so 2,7 becomes 00 02 07.
TEST(FrameLoopLines, ModesAndRecords)
{
    // Detect lines may carry a relation, and under a C head their type is 23 where L gives 13. A
    // relation left out there counts as 与, code 1, unlike the logic comparison, where it is 0.
    // Control lines write 0 for one thread or 1 for two, the threads, and then 0 for pause, 1 for
    // run or 2 for stop.
    expectFresh(nullptr, {
        {"L1_5[帧环_等待_2_7]-->", "1,5,13,0,2,7", "00 01 05 0D 00 00 02 07", nullptr},
        {"C1_5[帧环_检测_2_7_或]-->", "1,5,23,0,2,7,2", "00 01 05 17 00 00 02 07 02", nullptr},
        {"C1_5[帧环_检测_2_7]-->", "1,5,23,0,2,7,1", nullptr, nullptr},
        {"L1_5[帧环_检测_2_7_与]-->", "1,5,13,0,2,7,1", nullptr, nullptr},
        {"L1_5[帧环_跳转_2_7]-->", "1,5,13,1,2,7", "00 01 05 0D 01 00 02 07", nullptr},
        {"L1_6[帧环_控制_单线程操作_3_暂停]-->", "1,6,13,2,0,3,0", "00 01 06 0D 02 00 00 03 00", nullptr},
        {"L1_6[帧环_控制_多线程操作_2_4_停止]-->", "1,6,13,2,1,2,4,2", "00 01 06 0D 02 01 00 02 00 04 02", nullptr},
        {"L1_6[帧环_控制_单线程操作_3_运行]-->", "1,6,13,2,0,3,1", nullptr, nullptr},
        {"L1_5[帧环_等待_2]-->", "", nullptr, "帧环参数「」不是线程号或帧号"},
        {"L1_5[帧环_检测_x_7]-->", "", nullptr, "帧环参数「x」不是线程号或帧号"},
        {"L1_5[帧环_检测_2_7_而且]-->", "", nullptr, "未知的逻辑关系「而且」"},
        {"L1_6[帧环_控制_多线程操作_2]-->", "", nullptr, "帧环控制缺少线程号或动作"},
        {"L1_6[帧环_控制_单线程操作_3_跑]-->", "", nullptr, "未知的线程动作「跑」"},
        {"L1_6[帧环_控制_全部_3_运行]-->", "", nullptr, "未知的线程操作「全部」"},
        {"L1_5[帧环_暂停_2_7]-->", "", nullptr, "帧环指令格式无法识别"},
    });
}

// The form follows the type: 0 shifts states, 1 spreads a register over bits, 2 feeds a pipe and 3
// empties one. Feeding and emptying have type 20 under a C head and 19 under L; spreading over
// bits is refused under C.
TEST(PipeLines, FormsAndRegisterTables)
{
    // Output bits count from 1, eight to a group: DO0.0 is 1, DO0.3 is 4 and DO1.7 is 1 × 8 + 7 +
    // 1 = 16. A single bit is written as a range from itself to itself, and a range that runs
    // backwards is refused. A lower-case b is accepted as a target bit here but not in a state
    // shift.
    expectFresh(nullptr, {
        {"L2_3[管道_状态移位_B2_右移_B7]-->", "2,3,19,0,1,2,7", "00 02 03 13 00 01 00 02 00 07", nullptr},
        {"L2_3[管道_状态移位_B2_左移_B7]-->", "2,3,19,0,0,2,7", nullptr, nullptr},
        {"L2_3[管道_状态移位_b2_右移_B7]-->", "", nullptr, "状态移位的起止位必须写成 B<编号>"},
        {"L2_3[管道_状态移位_B2_上移_B7]-->", "", nullptr, "未知的移位方向「上移」"},
        {"L2_3[管道_数据转位_G5_=>_DO0.0->DO1.7]-->", "2,3,19,1,2,5,1,1,16", "00 02 03 13 01 02 00 05 01 01 10", nullptr},
        {"L2_3[管道_数据转位_W2_=>_b3->B10]-->", "2,3,19,1,3,2,2,3,10", nullptr, nullptr},
        {"L2_3[管道_数据转位_V1_=>_DO0.3]-->", "2,3,19,1,4,1,1,4,4", nullptr, nullptr},
        {"L2_3[管道_数据转位_K1_=>_DO0.3]-->", "", nullptr, "寄存器「K1」的类型「K」不能用在此指令中"},
        {"L2_3[管道_数据转位_G5_=>_DO1.7->DO0.0]-->", "", nullptr, "数据转位的目标范围「DO1.7->DO0.0」无效"},
        {"L2_3[管道_数据转位_G5_=>_X3]-->", "", nullptr, "数据转位的目标范围「X3」无效"},
        {"C2_3[管道_数据转位_G5_=>_DO0.0->DO1.7]-->", "", nullptr, "数据转位不能用在组合段中"},
        {"C2_3[管道_数据入管_Pa2=>P1]-->", "2,3,20,2,9,2,1", "00 02 03 14 02 09 00 02 00 01", nullptr},
        {"C2_3[管道_数据入管_Se2=>P1]-->", "2,3,20,2,13,2,1", nullptr, nullptr},
        // D is not one of the registers a pipe takes data from.
        {"L2_3[管道_数据入管_D4=>P2]-->", "", nullptr, "寄存器「D4」的类型「D」不能用在此指令中"},
        {"L2_3[管道_数据出管_P3=>Ai6]-->", "2,3,19,3,3,10,6", nullptr, nullptr},
        {"C2_3[管道_数据出管_P3=>Ai6]-->", "2,3,20,3,3,10,6", nullptr, nullptr},
        {"C2_3[管道_数据出管_P3=>Ax6]-->", "", nullptr, "寄存器「Ax6」的类型「Ax」不能用在此指令中"},
    });
}

// Size decides between clamping and refusing: 70000 is held to 65535, while 5000000000, which no
// 32-bit integer can hold, is refused. The four modes are numbered 1 to 4 in the field after the
// type.
TEST(DelayLines, ModesClampAndRefusals)
{
    // In the register time mode only the register is encoded: G20_1:30:0:0 gives 4,2,20. The time
    // must still be written, since G20 alone is refused. Time parts are not limited to clock
    // values, so 75 passes.
    expectFresh(nullptr, {
        {"L1_2[延时_数值模式_100]-->", "1,2,5,1,100", "00 01 02 05 01 00 64", nullptr},
        {"L1_2[延时_数值模式_70000]-->", "1,2,5,1,65535", "00 01 02 05 01 FF FF", nullptr},
        {"C1_2[延时_数值模式_5]-->", "1,2,5,1,5", nullptr, nullptr},
        {"L1_2[延时_数值时分模式_1:2:3:4]-->", "1,2,5,2,1,2,3,4", "00 01 02 05 02 01 02 03 04", nullptr},
        {"L1_2[延时_数值时分模式_0:75:0:0]-->", "1,2,5,2,0,75,0,0", nullptr, nullptr},
        {"L1_2[延时_单寄存器模式_G10]-->", "1,2,5,3,2,10", "00 01 02 05 03 02 00 0A", nullptr},
        {"L1_2[延时_单寄存器模式_Pa3]-->", "1,2,5,3,9,3", nullptr, nullptr},
        {"L1_2[延时_寄存器时分模式_G20_1:30:0:0]-->", "1,2,5,4,2,20", "00 01 02 05 04 02 00 14", nullptr},
        {"L1_2[延时_数值时分模式_0:300:0:0]-->", "1,2,5,2,0,300,0,0", "00 01 02 05 02 00 01 2C 00 00", nullptr},
        {"L1_2[延时_数值模式_5000000000]-->", "", nullptr, "延时计数「5000000000」超出范围"},
        {"L1_2[延时_单寄存器模式_g10]-->", "", nullptr, "寄存器「g10」的类型「g」不能用在此指令中"},
        {"L1_2[延时_单寄存器模式_Ao3]-->", "", nullptr, "寄存器「Ao3」的类型「Ao」不能用在此指令中"},
        {"L1_2[延时_寄存器时分模式_G20]-->", "", nullptr, "延时指令格式无法识别"},
        {"L1_2[延时_数值模式_-5]-->", "", nullptr, "延时指令格式无法识别"},
        {"12_3[延时_数值模式_5]-->", "", nullptr, nullptr},
    });
}

// What follows the arrow picks the type under an L head: 7 with a target, even the empty one
// between two bars, and 16 with none. Under a C head it is 16 either way. The field after the type
// is the counter, 0 here because each row starts with unused counters.
TEST(CountLines, FormsTargetsAndRegisters)
{
    // F with digits is taken as a frame number without a lookup. Another name must be found in the
    // line's own thread: 运行 gives 9 from thread 1 and is refused from thread 2. The bars must
    // close and hold no blank after the F. Without a target, a register count takes just C
    // registers.
    expectFresh(plantNode(), {
        {"L1_2[计数_数值模式_10]-->|F5|", "01,2,7,0,1,10,5", "00 01 02 07 00 01 00 0A 05", nullptr},
        {"L1_2[计数_数值模式_10]-->||", "01,2,7,0,1,10,0", nullptr, nullptr},
        {"L1_2[计数_数值模式_10]-->", "01,2,16,0,1,10", "00 01 02 10 00 01 00 0A", nullptr},
        {"C3_4[计数_数值模式_10]-->|F2|", "03,4,16,0,1,10,2", nullptr, nullptr},
        {"L1_2[计数_寄存器模式_G_100]-->|F1|", "01,2,7,0,2,2,100,1", "00 01 02 07 00 02 02 00 64 01", nullptr},
        {"C1_2[计数_寄存器模式_C_5]-->", "01,2,16,0,2,7,5", nullptr, nullptr},
        // The controller compares a combinational count with C[n] only.
        {"C1_2[计数_寄存器模式_G_3]-->", "", nullptr, "组合计数的寄存器「G3」必须是 C 寄存器"},
        {"C1_2[计数_寄存器模式_V_3]-->", "", nullptr, "组合计数的寄存器「V3」必须是 C 寄存器"},
        {"L1_2[计数_寄存器模式_W_3]-->", "", nullptr, "组合计数的寄存器「W3」必须是 C 寄存器"},
        {"L12_2[计数_数值模式_3]-->|F1|", "12,2,7,0,1,3,1", nullptr, nullptr},
        {"L1_2[计数_数值模式_10]-->|运行|", "01,2,7,0,1,10,9", nullptr, nullptr},
        {"L1_2[计数_寄存器模式_Pa_3]-->|Fx|", "", nullptr, "目标帧「Fx」不是帧号"},
        {"L1_2[计数_数值模式_10]-->|F 5|", "", nullptr, "计数目标「|F 5|」格式无法识别"},
        {"L1_2[计数_数值模式_10]-->|F5", "", nullptr, "计数目标「|F5」格式无法识别"},
        {"L1_2[计数_数值模式_10]-->|故障|", "", nullptr, "线程 1 中找不到目标「故障」"},
        {"L2_2[计数_数值模式_10]-->|运行|", "", nullptr, "线程 2 中找不到目标「运行」"},
        {"L1_2[计数_寄存器模式_Ai_3]-->|F1|", "", nullptr, "寄存器「Ai3」的类型「Ai」不能用在此指令中"},
        {"1_2[计数_数值模式_10]-->|F5|", "", nullptr, nullptr},
    });
}

// A thread has ten counters, 0 to 9, handed out in the order in which its frames are first
// encoded. A frame keeps its counter, so encoding a line twice does not use up a second one.
TEST(CountLines, CountersPerThreadAndTheTenthLimit)
{
    // One encoder serves the whole test on purpose, as the counters must add up from line to line.
    InstructionEncoder encoder;
    for (int frame = 1; frame <= 10; ++frame) {
        const QString code = encoder.encodeInstructionToNumeric(QStringLiteral("L1_%1[计数_数值模式_3]-->|F1|").arg(frame));
        // Frames 1 to 10 arrive in order, so the counter is the frame less one: frame 4 gets 3,
        // which the repeated line below must return again.
        EXPECT_EQ(code, QStringLiteral("01,%1,7,%2,1,3,1").arg(frame).arg(frame - 1));
    }
    // Re-encoding a line of a frame already counted keeps its counter.
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("L1_4[计数_数值模式_3]-->|F1|")),
              QStringLiteral("01,4,7,3,1,3,1"));
    EXPECT_EQ(encoder.countExistingCountInstructions(1), 10);
    // Frame 11 would need an eleventh counter. The refusal returns an empty string and leaves the
    // reason in lastError().
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("L1_11[计数_数值模式_3]-->|F1|")), QString());
    EXPECT_EQ(encoder.lastError(), QStringLiteral("线程 1 的计数指令超过 10 个计数器"));
    // Another thread has counters of its own.
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("L2_11[计数_数值模式_3]-->|F1|")),
              QStringLiteral("02,11,7,0,1,3,1"));
    // Clearing the cache forgets the counted frames, so thread 1 has all its counters free again.
    encoder.clearInstructionCache();
    EXPECT_EQ(encoder.countExistingCountInstructions(1), 0);
}

// A jump is the value 2 and a frame. Five dashes start a note, and what stands before them is
// trimmed and read as the target. A double slash starts no note here, so it becomes part of the
// target and the line is refused.
TEST(JumpAndHoldLines, TargetsAndRegisters)
{
    // A target starting with F is read as a frame number and not searched as a name, which is why
    // Fx and 复位 fail with different reasons. Hold lines have register codes of their own: G is 1,
    // D is 3 and T is 6, while G is 2 in logic lines, so the two tables must not be merged. The
    // register must end right after its number; even a trailing blank is refused.
    expectFresh(plantNode(), {
        {"L1_2[跳转]-->F5", "1,2,8,2,5", "00 01 02 08 02 05", nullptr},
        {"C1_2[跳转]-->F5", "1,2,8,2,5", nullptr, nullptr},
        {"L1_2[跳转]-->F5  ", "1,2,8,2,5", nullptr, nullptr},
        {"L1_2[跳转]-->运行", "1,2,8,2,9", nullptr, nullptr},
        {"L2_2[跳转]-->启动", "2,2,8,2,3", nullptr, nullptr},
        {"L1_2[跳转]-->F5 // 回到开头", "", nullptr, "目标帧「F5 // 回到开头」不是帧号"},
        // A note behind the target, as the pages write a 用户注解, is no part of it.
        {"L1_2[跳转]-->F5-----回到开头", "1,2,8,2,5", nullptr, nullptr},
        {"L1_2[跳转]-->运行 -----回去", "1,2,8,2,9", nullptr, nullptr},
        {"L1_2[跳转]-->复位-----运行", "", nullptr, "线程 1 中找不到目标「复位」"},
        {"L1_2[跳转]-->-----F5", "", nullptr, "跳转指令格式无法识别"},
        {"L1_2[跳转]-->Fx", "", nullptr, "目标帧「Fx」不是帧号"},
        {"L1_2[跳转]-->复位", "", nullptr, "线程 1 中找不到目标「复位」"},
        {"L1_2[跳转]-->", "", nullptr, "跳转指令格式无法识别"},
        {"1_2[跳转]-->F5", "", nullptr, nullptr},
        {"C1_4[保持_保持时间_T5]-->", "1,4,10,6,5", "00 01 04 0A 06 00 05", nullptr},
        {"C1_4[保持_保持时间_G5]-->", "1,4,10,1,5", nullptr, nullptr},
        {"C1_4[保持_保持时间_D300]-->", "1,4,10,3,300", "00 01 04 0A 03 01 2C", nullptr},
        {"C1_4[保持_保持时间_t5]-->", "", nullptr, "寄存器「t5」的类型「t」不能用在此指令中"},
        {"C1_4[保持_保持时间_Pa5]-->", "", nullptr, "保持时间寄存器「Pa5」必须是一个字母加编号"},
        {"C1_4[保持_保持时间_T5 ]-->", "", nullptr, "保持时间寄存器「T5 」必须是一个字母加编号"},
    });
}

// The control codes of 停止 and 运行 are 2 and 3, although the same words are states 1 and 2 of 泵A in
// condition and if lines. The two numberings must be kept apart.
TEST(ControlAndClockLines, ObjectsActionsAndCronFields)
{
    // A clock field becomes a group led by its kind: 0 for any, 1 for one value, 2 for a range, 3
    // for a list with its length, 4 for a step. So 0_30_8_*_*_1-5 gives 1,0 and 1,30 and 1,8, then
    // 0 and 0, then 2,1,5. Groups differ in length, so a reader must go through them in order.
    expectFresh(plantNode(), {
        {"L1_3[控制_泵A_停止]-->", "1,3,24,4,2", "00 01 03 18 00 04 02", nullptr},
        {"L1_3[控制_泵A_运行]-->", "1,3,24,4,3", nullptr, nullptr},
        {"L1_3[控制_泵A_跳舞]-->", "", nullptr, "未知的控制动作「跳舞」"},
        {"L1_3[控制_泵B_停止]-->", "", nullptr, "找不到对象「泵B」"},
        {"C1_1[时钟_0_30_8_*_*_1-5]-->", "1,1,25,1,0,1,30,1,8,0,0,2,1,5",
         "00 01 01 19 01 00 01 1E 01 08 00 00 02 01 05", nullptr},
        {"C1_1[时钟_*/15_0_1,3,5_*_*_*]-->", "1,1,25,4,15,1,0,3,3,1,3,5,0,0,0", nullptr, nullptr},
        {"C1_1[时钟_0_30_8_*_*_5/2]-->", "", nullptr, "时钟的星期字段「5/2」无法识别"},
        {"C1_1[时钟_*/0_30_8_*_*_*]-->", "", nullptr, "时钟的秒字段「*/0」无法识别"},
        {"C1_1[时钟_0_30_8_*_*]-->", "", nullptr, "时钟指令格式无法识别"},
        {"C1_1[时钟_0_30_8_*_*_a]-->", "", nullptr, "时钟指令格式无法识别"},
    });

    InstructionEncoder encoder;
    // Empty list parts are dropped before counting, so 1,,3 gives 3,2,1,3. A range is not put in
    // order: 5-1 stays 2,5,1. Outer blanks and leading zeros disappear.
    const struct {
        const char* field;
        const char* group;
    } fields[] = {
        {"", "0"}, {"*", "0"}, {"*/15", "4,15"}, {"*/0", "0"}, {"1,,3", "3,2,1,3"}, {",", "0"}, {"5-1", "2,5,1"},
        {"-3", "0"}, {"1-2-3", "0"}, {"1,2-3", "0"}, {"5/2", "0"}, {"007", "1,7"}, {" 12 ", "1,12"},
    };
    // On its own encodeCronField answers 0, the code for any, when it cannot read a field such as
    // 5/2. The whole line is refused for the same text, so the result 0 alone does not tell a star
    // from an unreadable field.
    for (const auto& f : fields)
        EXPECT_EQ(encoder.encodeCronField(QString::fromUtf8(f.field)).join(QLatin1Char(',')).toStdString(), f.group)
            << f.field;
}

// The field after type 14 is the form: 0 speed, 1 single-axis move, 2 wait, 3 axis operation, 4
// multi-axis move, 5 EtherCAT. Widths depend on it: a constant speed of 300 takes two bytes, 01
// 2C, while the EtherCAT speed 100000 takes four, 00 01 86 A0. Register numbers take two bytes and
// are held to 65535, as G70000 and W70000 show.
TEST(MotionLines, EveryForm)
{
    // A constant is written as 0 and the value, a register as 1, its type and its number. The
    // multi-axis form codes D as 2, which is G in the speed form. Homing ends after its code 2 if
    // no origin is given; with one, 1 and a direction follow, 0 unless 反向 is written.
    expectFresh(nullptr, {
        {"L1_2[运动_速度控制_1 2_插补速度_W5]-->", "1,2,14,0,2,1,2,1,1,3,5", "00 01 02 0E 00 02 01 02 01 01 00 03 00 05",
         nullptr},
        {"L1_2[运动_速度控制_1 2_插补速度_300]-->", "1,2,14,0,2,1,2,1,0,300", "00 01 02 0E 00 02 01 02 01 00 01 2C",
         nullptr},
        {"L1_2[运动_速度控制_3_DMA速度_G70000]-->", "1,2,14,0,1,3,2,1,2,65535", nullptr, nullptr},
        // Speed kind 0 is written 轴速度 (单轴速度 in older programs).
        {"L1_2[运动_速度控制_1_轴速度_500]-->", "1,2,14,0,1,1,0,0,500", nullptr, nullptr},
        {"L1_2[运动_速度控制_1_单轴速度_500]-->", "1,2,14,0,1,1,0,0,500", nullptr, nullptr},
        {"L1_1[运动_单轴运动_3_普通绝对_反向_常数_100]-->", "1,1,14,1,3,1,1,0,100", "00 01 01 0E 01 03 01 01 00 00 00 00 64",
         nullptr},
        // A constant displacement takes four bytes in the single-axis record.
        {"L1_1[运动_单轴运动_3_普通绝对_反向_常数_1000]-->", "1,1,14,1,3,1,1,0,1000", "00 01 01 0E 01 03 01 01 00 00 00 03 E8", nullptr},
        {"L1_1[运动_单轴运动_3_DMA增量_正向_寄存器_W70000]-->", "1,1,14,1,3,2,0,1,3,65535", nullptr, nullptr},
        {"L1_1[运动_单轴等待_1 2_正转状态]-->", "1,1,14,2,2,1,2,2", nullptr, nullptr},
        {"L1_1[运动_单轴等待_1_运行状态]-->", "1,1,14,2,1,1,0", nullptr, nullptr},
        {"L1_1[运动_单轴操作_1_回零_以当前位置为原点]-->", "1,1,14,3,1,1,2,1,0", nullptr, nullptr},
        {"L1_1[运动_单轴操作_1_回零_以当前位置为原点_反向]-->", "1,1,14,3,1,1,2,1,1", nullptr, nullptr},
        {"L1_1[运动_单轴操作_1_回零]-->", "1,1,14,3,1,1,2", nullptr, nullptr},
        {"L1_1[运动_单轴操作_2_减速停止]-->", "1,1,14,3,1,2,0", nullptr, nullptr},
        {"L1_1[运动_单轴操作_2_紧急停止]-->", "1,1,14,3,1,2,1", nullptr, nullptr},
        {"L1_1[运动_多轴运动_1，2_DMA绝对_负向_寄存器值_1:V3_2:D4]-->", "1,1,14,4,2,3,1,1,1,4,3,2,2,4",
         "00 01 01 0E 04 02 03 01 01 01 04 00 03 02 02 00 04", nullptr},
        {"L1_1[运动_多轴运动_1，2_普通增量_正向_常数值_1:100_2:50]-->", "1,1,14,4,2,0,0,0,1,100,2,50", nullptr, nullptr},
        // Axes listed with blanks, as the checker reads them.
        {"L1_1[运动_多轴运动_1 2_普通增量_正向_常数值_1:100_2:50]-->", "1,1,14,4,2,0,0,0,1,100,2,50", nullptr, nullptr},
        // A multi-axis value takes four bytes, so 1500 fits.
        {"L1_1[运动_多轴运动_1_普通增量_正向_常数值_1:1500]-->", "1,1,14,4,1,0,0,0,1,1500", "00 01 01 0E 04 01 00 00 00 01 00 00 05 DC", nullptr},
        // Axes and constants are copied as written.
        {"L1_1[运动_多轴运动_01_普通增量_正向_常数值_01:+1500]-->", "1,1,14,4,1,0,0,0,01,+1500",
         "00 01 01 0E 04 01 00 00 00 01 00 00 05 DC", nullptr},
        {"L1_1[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_反向_寄存器_G7]-->", "1,1,14,5,1,1,1,1,1,1,2,7",
         "00 01 01 0E 05 01 01 01 01 01 01 02 00 07", nullptr},
        {"L1_1[运动_EtherCAT运动_PP模式_1_位置控制_等待_绝对位置_正向_寄存器_W7]-->", "1,1,14,5,1,1,0,0,0,1,3,7",
         nullptr, nullptr},
        {"L1_2[运动_EtherCAT运动_PP模式_1_速度控制_常数_100000]-->", "1,2,14,5,1,0,0,100000",
         "00 01 02 0E 05 01 00 00 00 01 86 A0", nullptr},
        {"L1_2[运动_EtherCAT运动_PP模式_1_速度控制_寄存器_W7]-->", "1,2,14,5,1,0,1,3,7", "00 01 02 0E 05 01 00 01 03 00 07",
         nullptr},
    });
}

// The registers allowed depend on the form: V3 is a valid source of a multi-axis move, while V7 is
// refused as an EtherCAT speed. A listed axis without a value refuses the whole move instead of
// leaving that axis still.
TEST(MotionLines, RefusedInsteadOfGuessed)
{
    // The source word must agree with what follows it: 寄存器 with a bare 100 is refused and not
    // taken as a constant. A speed of 3.5 is refused, not rounded.
    expectFresh(nullptr, {
        {"L1_1[运动_点动_1_正向]-->", "", nullptr, "运动指令格式无法识别"},
        {"L1_2[运动_速度控制_1 2_快速_300]-->", "", nullptr, "未知的速度类型「快速」"},
        {"L1_2[运动_速度控制_1 2_插补速度_Q5]-->", "", nullptr, "寄存器「Q5」的类型「Q」不能用在此指令中"},
        {"L1_2[运动_速度控制_1 2_插补速度_3.5]-->", "", nullptr, "速度「3.5」不是整数"},
        {"L1_1[运动_单轴运动_3_普通绝对_反向_寄存器_100]-->", "", nullptr, "「100」不是寄存器"},
        {"L1_1[运动_单轴运动_3_飞速_反向_常数_100]-->", "", nullptr, "未知的运动方式「飞速」"},
        {"L1_1[运动_单轴等待_1_睡眠状态]-->", "", nullptr, "未知的轴状态「睡眠状态」"},
        {"L1_1[运动_多轴运动_1，2_普通增量_正向_寄存器值_1:V3_2:X4]-->", "", nullptr,
         "轴 2 的寄存器「X4」不能用在多轴运动中"},
        {"L1_1[运动_多轴运动_1，2_普通增量_正向_常数值_1:100]-->", "", nullptr, "轴 2 没有给出数值"},
        {"L1_1[运动_多轴运动_1_普通增量_正向_常数值_1:x]-->", "", nullptr, "轴 1 的数值「x」不是整数"},
        {"L1_1[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_反向_寄存器_Pa7]-->", "", nullptr,
         "寄存器「Pa7」的类型「Pa」不能用在此指令中"},
        {"L1_1[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_反向_寄存器_x]-->", "", nullptr, "「x」不是寄存器"},
        {"L1_2[运动_EtherCAT运动_PP模式_1_速度控制_寄存器_V7]-->", "", nullptr,
         "寄存器「V7」的类型「V」不能用在此指令中"},
    });
}

// The source stands before each ratio value: 1 for constants, 2 for G and 4 for V. G1 and G3 give
// 2,1,2,3, and the constants 1 and 2 give 1,1,1,2. Both ratios must share one source, so G1 with
// 10 is refused.
TEST(EncodeAndSlowPressLines, FieldsAndRefusals)
{
    // Ratios outside 0-65535 are refused, not clamped as delay counts are: 65535 passes and 65536
    // does not. A slow-press line may name its fields, and 轴号=2 then gives the same code as a bare
    // 2; the named speed is left out of the code. Its register codes are 1 for D and 3 for W.
    expectFresh(nullptr, {
        {"L1_4[编码_位置跟随_1_E2_G1_G3]-->", "1,4,21,1,1,2,2,1,2,3", "00 01 04 15 01 01 02 02 00 01 02 00 03", nullptr},
        {"L1_4[编码_速度跟随_1_12_V1_V3]-->", "1,4,21,0,1,2,4,1,4,3", nullptr, nullptr},
        {"L1_4[编码_速度跟随_1_2_G1_G3]-->", "1,4,21,0,1,1,2,1,2,3", nullptr, nullptr},
        // Constant ratios: ratio source 1, the values in place of the indexes.
        {"L1_4[编码_速度跟随_1_2_1_2]-->", "1,4,21,0,1,1,1,1,1,2", "00 01 04 15 00 01 01 01 00 01 01 00 02", nullptr},
        {"L1_4[编码_速度跟随_1_2_100_65535]-->", "1,4,21,0,1,1,1,100,1,65535", nullptr, nullptr},
        // A ratio is one 16-bit word, 0 included (the controller takes a zero
        // word as 1).
        {"L1_4[编码_速度跟随_1_2_0_10]-->", "1,4,21,0,1,1,1,0,1,10", "00 01 04 15 00 01 01 01 00 00 01 00 0A", nullptr},
        {"L1_4[编码_速度跟随_1_2_65535_0]-->", "1,4,21,0,1,1,1,65535,1,0", "00 01 04 15 00 01 01 01 FF FF 01 00 00", nullptr},
        {"L1_4[编码_速度跟随_1_2_1_65536]-->", "", nullptr, "速比常数「65536」超出 0-65535"},
        {"L1_4[编码_速度跟随_1_2_-1_2]-->", "", nullptr, "速比常数「-1」超出 0-65535"},
        {"L1_4[编码_速度跟随_1_2_1.5_2]-->", "", nullptr, "速比「1.5」必须是 0-65535 的整数或 G、V 寄存器"},
        // The controller reads one ratio source for both ratios.
        {"L1_4[编码_速度跟随_1_2_G1_10]-->", "", nullptr, "轴速度比与编码器速度比必须同为常数、G 寄存器或 V 寄存器"},
        {"L1_4[编码_速度跟随_1_2_G1_V3]-->", "", nullptr, "轴速度比与编码器速度比必须同为常数、G 寄存器或 V 寄存器"},
        {"L1_4[编码_速度跟随_1_2_W1_W3]-->", "", nullptr, "速比「W1」必须是 0-65535 的整数或 G、V 寄存器"},
        {"L1_4[编码_速度跟随_1_Ex_G1_V3]-->", "", nullptr, "编码器编号「Ex」无法识别"},
        {"L1_1[慢压指令_2_正向_D10]-->", "1,1,22,1,2,1,1,10", "00 01 01 16 01 02 01 01 00 0A", nullptr},
        {"L1_1[慢压指令_轴号=2_方向=正向_索引寄存器选择=D10_速度=5]-->", "1,1,22,1,2,1,1,10", nullptr, nullptr},
        {"L1_1[慢压指令_2_负向_W3]-->", "1,1,22,1,2,0,3,3", nullptr, nullptr},
        {"L1_1[慢压指令_2_正向_Pa3]-->", "", nullptr, "寄存器「Pa3」的类型「Pa」不能用在此指令中"},
        {"L1_1[慢压指令_2_正向_10]-->", "", nullptr, "「10」不是寄存器"},
    });
}

// The form follows type 15: 0 line, 1 clockwise arc, 2 counter-clockwise arc, 3 coordinate switch.
// Where the coordinate kind is written it comes next, 0 for absolute and 1 for relative. K
// variables appear as 8 and their number, so K3 is 8,3.
TEST(InterpolationLines, FormsAndValuesTheRecordCanHold)
{
    // A point value takes one byte, so 100 is 64 and 1234567 has no room. The number must be whole
    // in value, not in spelling: 2.0 passes as 2, 12.5 is refused. A relative switch holds four
    // coordinates; 15,2 is filled up to 15,2,0,0, and a fifth value is refused.
    expectFresh(nullptr, {
        {"L1_1[插补_坐标切换_K3]-->", "1,1,15,3,8,3", "00 01 01 0F 03 08 00 03", nullptr},
        {"L1_2[插补_线性插补_绝对坐标_3_K1_100]-->", "1,2,15,0,0,3,8,1,100", "00 01 02 0F 00 00 03 08 00 01 00 64", nullptr},
        {"L1_2[插补_线性插补_绝对坐标_3_K1_2.0]-->", "1,2,15,0,0,3,8,1,2", nullptr, nullptr},
        {"L1_1[插补_坐标切换_相对坐标_4_K2_15,2]-->", "1,1,15,3,1,4,8,2,15,2,0,0",
         "00 01 01 0F 03 01 00 04 08 02 0F 02 00 00", nullptr},
        {"L1_1[插补_顺圆插补_绝对坐标_2_K5_Ra 半径+角度]-->", "1,1,15,1,0,2,8,5,1", nullptr, nullptr},
        {"L1_1[插补_逆圆插补_相对坐标_2_K5_3P 3点作圆]-->", "1,1,15,2,1,2,8,5,2", nullptr, nullptr},
        {"L1_2[插补_线性插补_绝对坐标_3_K1_12.5]-->", "", nullptr,
         "插补数值「12.5」无法写入记录（只能是 -128 到 255 的整数）"},
        {"L1_2[插补_线性插补_绝对坐标_3_K1_1234567]-->", "", nullptr,
         "插补数值「1234567」无法写入记录（只能是 -128 到 255 的整数）"},
        {"L1_2[插补_线性插补_绝对坐标_3_K1_abc]-->", "", nullptr, "插补数值「abc」不是数"},
        {"L1_1[插补_坐标切换_相对坐标_4_K2_1,2,3,4,5]-->", "", nullptr,
         "坐标切换最多四个坐标值（X, Y, Z, U）：「1,2,3,4,5」"},
        {"L1_1[插补_顺圆插补_绝对坐标_2_K5_椭圆]-->", "", nullptr, "未知的圆弧形式「椭圆」"},
        {"L1_1[插补_螺旋插补_绝对坐标_2_K5_Ra 半径+角度]-->", "", nullptr, "未知的插补方式「螺旋插补」"},
        {"L1_1[插补_线性插补_中心坐标_2_K5_1]-->", "", nullptr, "未知的坐标形式「中心坐标」"},
        {"L1_1[插补_坐标切换_K]-->", "", nullptr, "坐标变量「K」必须写成 K<编号>"},
        {"L1_1[插补_坐标切换_G3]-->", "", nullptr, "坐标变量「G3」必须写成 K<编号>"},
    });
}

// Signals are coded by kind: 1 for DI, 2 for DO, 3 for a flag, 4 for a sensor, 5 for an object.
// Bits count from 1 here, so DI0.3 is 4 and DO1.0 is 1 × 8 + 0 + 1 = 9; the if lines count the
// same bits from 0. In the record DI takes one byte, flags and objects take two, and so does the
// target frame.
TEST(ConditionLines, SignalsObjectsAndTargets)
{
    FlagTable flags;
    // The alias lets a flag be named by text: 启动按钮 must come out as flag 12, just as B7 comes out
    // as 7.
    flags.global.insert(QStringLiteral("启动按钮"), 12);
    // For an object the state may be one of its own, 运行 of 泵A being 2, or a plain 通 or 断. Edges
    // such as 上升沿 are refused here, although an if line takes them.
    for (const FamilyCase& c : std::initializer_list<FamilyCase>{
             {"L1_5[条件_DI0.3]-->|通|运行-->", "1,5,6,1,4,1,9", "00 01 05 06 01 04 01 00 09", nullptr},
             {"L1_5[条件_DO1.0]-->|断|F12-->", "1,5,6,2,9,0,12", nullptr, nullptr},
             {"L1_5[条件_B7]-->|通|F3-->", "1,5,6,3,7,1,3", "00 01 05 06 03 00 07 01 00 03", nullptr},
             {"L1_5[条件_启动按钮]-->|通|F3-->", "1,5,6,3,12,1,3", nullptr, nullptr},
             {"L1_5[条件_S2]-->|通|F3-->", "1,5,6,4,2,1,3", nullptr, nullptr},
             {"L1_5[条件_泵A]-->|运行|F3-->", "1,5,6,5,4,2,3", "00 01 05 06 05 00 04 02 00 03", nullptr},
             {"L1_5[条件_泵A]-->|断|F3-->", "1,5,6,5,4,0,3", nullptr, nullptr},
             // A note behind the line, arrows and all, is no part of its target.
             {"L1_5[条件_DI0.3]-->|通|F3-->-----成功-->F9", "1,5,6,1,4,1,3", nullptr, nullptr},
             {"L1_5[条件_DI0.3]-->|通|F3-----x-->", "", nullptr, "条件指令格式无法识别"},
             {"名称[1_5_条件_DI0.3]-->|通|F3 \\n 名称-->", "1,5,6,1,4,1,3", nullptr, nullptr},
             // The older one-line form without blanks at its break, and the
             // current form under a head that is no section letter.
             {"名称[1_5_条件_DI0.3]-->|通|F3\\n名称-->", "1,5,6,1,4,1,3", nullptr, nullptr},
             {"名称1_5[条件_DI0.3]-->|通|F3-->", "1,5,6,1,4,1,3", nullptr, nullptr},
             {"L1_5[条件_b7]-->|通|F3-->", "", nullptr, "找不到标志「b7」"},
             {"L1_5[条件_Sx]-->|通|F3-->", "", nullptr, "传感器「Sx」的编号无法识别"},
             {"L1_5[条件_X5]-->|通|F3-->", "", nullptr, "信号「X5」无法识别"},
             {"L1_5[条件_泵A]-->|故障|F3-->", "", nullptr, "对象「泵A」没有状态「故障」"},
             {"L1_5[条件_DI0.3]-->|上升沿|F3-->", "", nullptr, "未知的信号状态「上升沿」"},
             {"L1_5[条件_阀门]-->|通|F3-->", "", nullptr, "找不到对象「阀门」"},
             {"L2_5[条件_DI0.3]-->|通|运行-->", "", nullptr, "线程 2 中找不到目标「运行」"},
             {"L1_5[条件_DI0.3]-->|通|Foo-->", "", nullptr, "目标帧「Foo」不是帧号"},
             // A head ending in a digit would merge with the thread number (thread 21).
             {"阀2[1_5_条件_DI0.3]-->|通|F3 \\n 阀2-->", "", nullptr, "条件指令的名称「阀2」含有数字，会与线程号连在一起"},
             {"1_5[条件_DI0.3]-->|通|F3-->", "", nullptr, nullptr},
             {"L1_5[条件_[泵A]]-->|通|F3-->", "", nullptr, "条件指令格式无法识别"},
         }) {
        InstructionEncoder encoder;
        encoder.setNodeSource(plantNode());
        // The resolver is set anew because the encoder is new for each row; flags stands outside
        // the loop and so outlives all these encoders.
        encoder.setFlagAliasResolver(flags.resolver());
        expectCases(encoder, {c});
    }
}

// An if line ends with kind, number, state and relation. Bits count from 0 here: DI0.3 is 3 and
// DO1.0 is 1 × 8 + 0 = 8. The states are 断 0, 通 1, 上升沿 2 and 下降沿 3, and the relations 与 1, 或 2 and
// 非 3.
TEST(IfLines, SignalsAndObjects)
{
    auto node = plantNode();
    auto valve = makeNode();
    // 关 is state 2 on this side and state 1 on the output side, so the expected 7,2 proves that
    // both the id and the state come from the same link.
    valve->state(QStringLiteral("开")).state(QStringLiteral("关"));
    auto valveOut = makeNode();
    valveOut->state(QStringLiteral("关"));
    node->connect(7, QStringLiteral("阀"), valve, true);
    node->connect(8, QStringLiteral("阀"), valveOut, false);
    // 罐 is linked without content. It can still be tested for 通, which needs no list of states.
    node->connect(9, QStringLiteral("罐"), nullptr, true);
    // 本节点 means the node the encoder is linked to, so its own states are used. Text behind the
    // arrow does not change the code. Exactly four parts are needed; three and five are both
    // refused.
    expectFresh(node, {
        {"C1_2[如果_输入_DI0.3_通_与]-->", "1,2,9,1,3,1,1", "00 01 02 09 01 03 01 01", nullptr},
        {"L3_4[如果_输出_DO1.0_断_或]-->", "3,4,9,2,8,0,2", nullptr, nullptr},
        {"C1_2[如果_输入_DI0.3_通_与]-->|真|C1_5", "1,2,9,1,3,1,1", nullptr, nullptr},
        {"C1_2[如果_输入_DI0.0_上升沿_非]-->", "1,2,9,1,0,2,3", nullptr, nullptr},
        {"C1_2[如果_标志_B7_下降沿_与]-->", "1,2,9,3,7,3,1", "00 01 02 09 03 00 07 03 01", nullptr},
        {"C1_2[如果_传感器_S3_通_与]-->", "1,2,9,4,0,1,1", nullptr, nullptr},
        {"C1_2[如果_对象_本节点_运行_与]-->", "1,2,9,5,1,2,1", nullptr, nullptr},
        {"C1_2[如果_对象_泵A_停止_或]-->", "1,2,9,5,4,1,2", nullptr, nullptr},
        // Linked on both sides: the input side wins.
        {"C1_2[如果_对象_阀_关_与]-->", "1,2,9,5,7,2,1", nullptr, nullptr},
        {"C1_2[如果_对象_罐_通_与]-->", "1,2,9,5,9,1,1", nullptr, nullptr},
        {"C1_2[如果_对象_泵A_故障_与]-->", "", nullptr, "对象「泵A」没有状态「故障」"},
        {"C1_2[如果_对象_泵B_通_与]-->", "", nullptr, "找不到对象「泵B」"},
        {"C1_2[如果_输入_DI0.0_通]-->", "", nullptr, "如果指令需要对象类型、信号、状态和关系四项"},
        {"C1_2[如果_输入_DI0.0_通_与_或]-->", "", nullptr, "如果指令需要对象类型、信号、状态和关系四项"},
        {"1_2[如果_输入_DI0.0_通_与]-->", "", nullptr, "如果指令格式无法识别"},
        {"C1_2[如果_动作_启动_通_与]-->", "", nullptr, "未知的对象类型「动作」"},
        {"C1_2[如果_输入_DI0.0_取反_与]-->", "", nullptr, "未知的信号状态「取反」"},
        {"C1_2[如果_输入_DI0.0_通_且]-->", "", nullptr, "未知的逻辑关系「且」"},
        {"C1_2[如果_输入_DI9.9_通_与]-->", "", nullptr, "信号「DI9.9」无法识别"},
        {"C1_2[如果_标志_未知标志_通_与]-->", "", nullptr, "找不到标志「未知标志」"},
        {"C1_2[如果_对象_[节点A]_通_与]-->", "", nullptr, "如果指令格式无法识别"},
    });

    // The if encoder on its own reads a line as the dispatcher hands it on,
    // under any head of letters.
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    EXPECT_EQ(encoder.encodeIfInstruction(QStringLiteral("C1_2[如果_输入_DI0.3_通_与]-->|真|C1_5")),
              QStringLiteral("1,2,9,1,3,1,1"));
    // A head of several letters is enough for this encoder, which takes thread 3 and frame 4 from
    // the digits behind it. A head with no letter is refused, as the next check shows.
    EXPECT_EQ(encoder.encodeIfInstruction(QStringLiteral("名称3_4[如果_输出_DO1.0_断_或]-->")),
              QStringLiteral("3,4,9,2,8,0,2"));
    EXPECT_EQ(encoder.encodeIfInstruction(QStringLiteral("1_2[如果_输入_DI0.0_通_与]-->")), QString());
    EXPECT_EQ(encoder.lastError(), QStringLiteral("如果指令格式无法识别"));
}

// Lines of several families run through one program. A refused line does not stop the run: later
// lines are still encoded, and an empty entry keeps its place in the output.
TEST(ProgramRefusals, EveryFamilyReportsItsRefusedLines)
{
    auto node = plantNode();
    node->program = QStringLiteral(
        "L1([段头])-->\n"
        "运行[1_9_状态]-->\n"
        "L1_10[延时_数值模式_100]-->\n"
        "L1_11[延时_单寄存器模式_K3]-->\n"
        "L1_12[跳转]-->复位\n"
        "L1_13[运动_单轴运动_3_普通绝对_反向_常数_1000]-->\n"
        "L1_14[逻辑_赋值运算_运算_G1_=_G2_+_W3]-->\n"
        "E1([段尾])");
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    // Created before the encoding, so that the log line about the refused jump is caught.
    testsupport::LogCapture capture;
    const encoding::ProgramEncoding result = encoder.encodeProgram(node->program);
    EXPECT_TRUE(capture.contains(
        QStringLiteral("❌ 第 5 行编码失败（线程 1 中找不到目标「复位」）: L1_12[跳转]-->复位")));
    // Eight program lines give eight entries, section head and tail included. The checks below
    // index this list, hence the ASSERT.
    ASSERT_EQ(result.outputLines.size(), 8);
    EXPECT_EQ(result.outputLines[2], QStringLiteral("1,10,5,1,100"));
    // Logic lines pad the thread to two digits, while the delay and motion lines here do not; code
    // that compares thread fields as text must allow for both.
    EXPECT_EQ(result.outputLines[6], QStringLiteral("01,14,11,0,0,2,1,2,2,0,3,3"));
    ASSERT_EQ(result.refused.size(), 2);
    EXPECT_EQ(result.refused[0].lineNumber, 4);
    EXPECT_EQ(result.refused[0].reason, QStringLiteral("寄存器「K3」的类型「K」不能用在此指令中"));
    EXPECT_EQ(result.refused[1].lineNumber, 5);
    EXPECT_EQ(result.refused[1].reason, QStringLiteral("线程 1 中找不到目标「复位」"));
    // The constant 1000 of a single-axis move is a four-byte field.
    EXPECT_EQ(result.outputLines[5], QStringLiteral("1,13,14,1,3,1,1,0,1000"));
    for (int i : {3, 4})
        EXPECT_TRUE(result.outputLines[i].isEmpty()) << i;
}

TEST(ConditionLines, TargetRefreshLeavesTheTextAndDropsLearnedFrames)
{
    auto node = plantNode();
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    // The \\n here is a backslash and an n inside the line, as in the older one-line form; the
    // single \n ends the line.
    const QString text = QStringLiteral("L1_5[条件_DI0.3]-->|通|运行 \\n L1-->\n// 注释\n");
    // The call returns its input unchanged, including the comment line and the final line end.
    EXPECT_EQ(encoder.updateConditionTargetFrameNumbers(text), text);
    EXPECT_EQ(encoder.updateConditionTargetFrameNumbers(QString()), QString());
    // An eight-field numeric line is re-resolved only through a registered head code.
    EXPECT_EQ(encoder.encodeConditionInstruction(QStringLiteral("1,5,6,1,4,1,0,1")), QString());
    // Registering 运行 gives it head code 1, the value in the eighth field of the numeric line.
    // Before this step the same line was refused.
    EXPECT_EQ(encoder.getNodeHeadCode(QStringLiteral("运行")), 1);
    // The eighth field changes from head code 1 to 9, the frame that the node's program gives for
    // 运行; the first seven fields stay as they are.
    EXPECT_EQ(encoder.encodeConditionInstruction(QStringLiteral("1,5,6,1,4,1,0,1")), QStringLiteral("1,5,6,1,4,1,0,9"));
}
