// The faults the simulated controller must not have: images read without
// bounds, threads run in the wrong kind, edges seen by one node only, waits
// that lose their thread, conditions blind to the live state, the frame
// check's OR, pipes that lose their last value, backlash in mixed units and
// records decoded unlike the encoder writes them.
#include "sim_fixture.h"

namespace {

using namespace simtest;
using Tessary::plc_wk_read_uint32_be;

// Tests the image reader by damaging copies of a good image one field at a time, or its checksums.
// The fields sit at fixed places: a 40-byte header, then part frames, each with two lead bytes, a
// four-byte data length at +2, the data at +6 and a CRC behind the data.
class ReaderBounds : public SimulatorTest {};

// Image offset of a part's frame (part 1-4).
int partAt(const QByteArray& image, int part)
{
    // The header holds an offset and a length for each part, 8 bytes a pair from byte 4, and the
    // offsets count from the end of the header. For part 2 the word at 4 + 8 = 12 is read and 40
    // is added to it.
    return 40 + int(plc_wk_read_uint32_be(reinterpret_cast<const uint8_t*>(image.constData()) + 4 + 8 * (part - 1)));
}

// Takes the image by value, so the caller's good image stays intact for the next case. The word is
// written high byte first, as the reader expects: 0x10000 becomes 00 01 00 00. The image's CRCs
// are not renewed.
QByteArray withWord(QByteArray image, int at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        image[at + k] = char(value >> (24 - 8 * k));
    return image;
}

// Changes one byte of a copy; calls can be nested to change several, as the action case does to
// clear both bytes of a node id.
QByteArray withByte(QByteArray image, int at, char value)
{
    image[at] = value;
    return image;
}

TEST_F(ReaderBounds, EveryOffsetLengthCountAndIdIsChecked)
{
    // The state with its action is there so that the action part has a record; the "action of node
    // 0" case overwrites the node id inside it.
    Project project;
    auto node = project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
    node->node->state(QStringLiteral("空闲")).action(QStringLiteral("启动"));
    const QByteArray good = bytesOf(project);
    ASSERT_GT(good.size(), 100);
    // Within a frame, +6 is the count (of threads, actions or instructions) and +10 is the first
    // entry of the offset table behind it. The cases below build on these distances.
    const int resources = partAt(good, 1), threads = partAt(good, 2), actions = partAt(good, 3),
              programs = partAt(good, 4);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    // Each value is chosen to reach one particular check. 69 threads break the count limit, while
    // 60 passes it and fails because the index would not fit in the data. Word 12 is the offset of
    // part 2 and word 32 the length of part 4. Offsets appear in the messages in decimal, so
    // 0x8000 reads 32768 and 0x1000 reads 4096.
    const Case cases[] = {
        {"part offset beyond the image", withWord(good, 12, uint32_t(good.size())), "Thread section out of bounds"},
        {"part length beyond the image", withWord(good, 32, 0x10000), "Program section out of bounds"},
        {"resource separator", withByte(good, resources + 1, 9), "Invalid resource separator: 0xFF09"},
        {"resource data longer than its part", withWord(good, resources + 2, 0x8000), "Cannot read resource CRC"},
        {"resource module past its data", withWord(good, resources + 10, 0x8000),
         "Resource module 0 offset 32768 out of bounds"},
        {"thread data longer than its part", withWord(good, threads + 2, 0x8000), "Cannot read thread CRC"},
        {"program data longer than its part", withWord(good, programs + 2, 0x8000), "Cannot read program CRC"},
        {"too many threads", withWord(good, threads + 6, 69), "Too many threads"},
        {"thread index past the data", withWord(good, threads + 6, 60), "Thread index out of bounds"},
        {"thread row past the data", withWord(good, threads + 10, 0x1000), "Thread 0 offset 4096 out of bounds"},
        {"too many actions", withWord(good, actions + 6, 257), "Too many actions"},
        {"action of node 0", withByte(withByte(good, actions + 14, 0), actions + 15, 0),
         "Action record 0 node id 0 out of range 1-32"},
        {"too many instructions", withWord(good, programs + 6, 8193), "Too many instructions"},
        {"program separator", withByte(good, programs + 1, 5), "Invalid program separator"},
        {"instruction past the data", withWord(good, programs + 10, 0x7F000000),
         "Program 0 offset 2130706432 out of bounds"},
    };
    for (const Case& c : cases) {
        // A new parser for each case, so no error text or data can remain from the case before.
        Tessary::PlcWkParser parser;
        EXPECT_FALSE(parser.parse(reinterpret_cast<const uint8_t*>(c.bytes.constData()), uint32_t(c.bytes.size()), true))
            << c.what;
        // The exact text matters: a damaged image also has a wrong CRC, and a refusal at some
        // other check would otherwise pass for the one meant.
        EXPECT_EQ(parser.errorText().toStdString(), c.error) << c.what;
    }
    // The counter-check: the image without any change is accepted, so the refusals above come from
    // the edits and not from the image itself.
    Tessary::PlcWkParser parser;
    EXPECT_TRUE(parser.parse(reinterpret_cast<const uint8_t*>(good.constData()), uint32_t(good.size()), true))
        << parser.errorText().toStdString();
    EXPECT_TRUE(parser.data().program_crc_ok && parser.data().thread_crc_ok && parser.data().header_crc_ok);
}

// A CRC mismatch never fails the read; without the part check the part
// flags stay true, while the header is checked in any case.
TEST_F(ReaderBounds, CrcMismatchesOnlyClearTheirFlags)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
    const QByteArray good = bytesOf(project);
    const int programs = partAt(good, 4);
    // The stored data length leads to the CRC: with 50 bytes of data it starts at programs + 6 +
    // 50. Flipping bits with XOR is sure to change the byte, whatever it was.
    const int programCrcAt =
        programs + 6 + int(plc_wk_read_uint32_be(reinterpret_cast<const uint8_t*>(good.constData()) + programs + 2));
    // Byte 2 (the version) is not checked but is covered by the header CRC.
    const QByteArray broken = withByte(withByte(good, programCrcAt, char(good[programCrcAt] ^ 0x5A)), 2, char(0x77));
    // The same broken image is read both ways. With the check off the program flag reads true in
    // spite of the bad CRC, so a true flag alone does not prove that the sum was compared.
    for (const bool checkCrc : {false, true}) {
        SCOPED_TRACE(checkCrc);
        Tessary::PlcWkParser parser;
        ASSERT_TRUE(parser.parse(reinterpret_cast<const uint8_t*>(broken.constData()), uint32_t(broken.size()), checkCrc))
            << parser.errorText().toStdString();
        const Tessary::plc_wk_data_t& d = parser.data();
        EXPECT_FALSE(d.header_crc_ok);
        EXPECT_TRUE(d.resource_crc_ok && d.thread_crc_ok && d.action_crc_ok);
        EXPECT_EQ(d.program_crc_ok, !checkCrc);
        EXPECT_EQ(d.version, 0x77);
    }
}

class Scheduling : public SimulatorTest {};

// The node's first thread consists of rungs, its second of steps. Both must run, each in its own
// way: the rungs from input to flag within a scan, the second thread step by step.
TEST_F(Scheduling, ACombinationalFirstThreadIsNeverSteppedAsSequential)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    joined({rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"),
                                   QStringLiteral("C1_2[触发_标志_B0_线网]-->"), QStringLiteral("C1_3[跳转]-->F1")}),
                            program({QStringLiteral("L2_1[逻辑_赋值运算_运算_G1_=_G1_+_1]-->")}, 2)}));
    load(project);
    // Bit 0 is DI0.0, the rung's condition. The flag B0 written by the rung is read back below as
    // M bit 0.
    banks().plc_set_input_state(0, true);
    scans(6);
    EXPECT_EQ(banks().mb_get_Mreg(0), 1) << "the rungs run";
    // A pass takes three scans, so in six scans the line runs in the second and the fifth and G1
    // ends at 2. A thread stepped twice a scan would count further.
    EXPECT_EQ(banks().mb_get_Greg(1), 2) << "head, line, restart: one step per scan";
    // C1_3 is a jump back to F1. An entry for it in the log would mean that the rungs had been
    // stepped like sequential lines.
    EXPECT_FALSE(logHas(QStringLiteral("[跳转]"))) << logText();
}

// Which rungs would run first is not defined when a node has two
// combinational threads, so neither runs; its sequential thread does.
TEST_F(Scheduling, ANodeWithTwoCombinationalThreadsRunsNeither)
{
    // Both rung threads have the same condition, which is made true below, and different flags. If
    // either ran, its own flag B1 or B2 would show it.
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    joined({rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"),
                                   QStringLiteral("C1_2[触发_标志_B1_线网]-->")}),
                            rungs({QStringLiteral("C2_1[如果_输入_DI0.0_通_与]-->"),
                                   QStringLiteral("C2_2[触发_标志_B2_线网]-->")},
                                  2),
                            program({QStringLiteral("L3_1[逻辑_赋值运算_运算_G1_=_1_+_0]-->")}, 3)}));
    load(project);
    banks().plc_set_input_state(0, true);
    scans(6);
    // Asserted first, because flags that stay 0 prove nothing unless all three threads were really
    // created.
    ASSERT_TRUE(logHas(QStringLiteral("[CREATE] nodeCount=1 threadCount=3"))) << logText();
    EXPECT_EQ(banks().mb_get_Mreg(1), 0) << logText();
    EXPECT_EQ(banks().mb_get_Mreg(2), 0);
    EXPECT_EQ(banks().mb_get_Greg(1), 1);
}

// Guards against an edge that is used up by the first node to look at it: nodes 2 and 3 would then
// miss it. Each node writes the flag with its own number, so a failure names the node.
TEST_F(Scheduling, AnInputEdgeIsSeenByEveryNodeInItsScan)
{
    Project project;
    for (int id : {1, 2, 3})
        project.addNode(id, QStringLiteral("节点%1").arg(id),
                        rungs({QStringLiteral("C1_1[如果_输入_DI0.0_上升沿_与]-->"),
                               QStringLiteral("C1_2[触发_标志_B%1_线网]-->").arg(id)}));
    load(project);
    // Two scans with the input off give the edge a low level to rise from.
    scans(2);
    banks().plc_set_input_state(0, true);
    sim().scan();
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(banks().mb_get_Mreg(id), 1) << "node " << id;
    sim().scan();
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(banks().mb_get_Mreg(id), 0) << "node " << id << ": the edge lasts one scan";
}

// A wait finds its own thread in the thread table, whatever comes before it.
TEST_F(Scheduling, AWaitRunsAfterACombinationalThreadOrAGapInTheNumbers)
{
    // In both cases the wait's thread is second in the table, but once it follows a rung thread
    // and once its number is 3. Taking the thread number for the table position, or counting
    // sequential threads alone, would suspend or resume the wrong thread.
    struct Case {
        const char* what;
        QString code;
    };
    const Case cases[] = {
        {"after a combinational thread",
         joined({rungs({QStringLiteral("C1_1[如果_输入_DI0.3_通_与]-->"), QStringLiteral("C1_2[触发_标志_B9_线网]-->")}),
                 program({QStringLiteral("L2_1[等待_输入_DI0.1_通_100]-->"), QStringLiteral("L2_2[触发_DO0.2_通]-->")},
                         2)})},
        {"thread 3 without a thread 2",
         joined({program({QStringLiteral("L1_1[延时_数值模式_1]-->")}),
                 program({QStringLiteral("L3_1[等待_输入_DI0.1_通_100]-->"), QStringLiteral("L3_2[触发_DO0.2_通]-->")},
                         3)})},
    };
    for (const Case& c : cases) {
        Project project;
        project.addNode(1, QStringLiteral("节点"), c.code);
        load(project);
        // The output must still be off here, or the check after the input is set could not tell a
        // finished wait from one that never held.
        scans(3);
        EXPECT_EQ(banks().mb_get_Yreg(2), 0) << c.what << ": the wait holds";
        banks().plc_set_input_state(1, true);
        scans(3);
        EXPECT_EQ(banks().mb_get_Yreg(2), 1) << c.what << "\n" << logText();
    }
}

class LiveState : public SimulatorTest {};

// Checks two readers of another node's state, a rung condition (如果) and a branch (条件), before and
// after that state changes. Both have to follow the mask in the executor while the program goes on
// running, with no second load.
TEST_F(LiveState, IfAndConditionFollowTheOtherNodesCurrentState)
{
    Project project;
    auto pump = project.addNode(4, QStringLiteral("泵A"), program({QStringLiteral("L1_1[延时_数值模式_100]-->")}));
    // The pump needs named states, since the station's lines refer to 运行 by name. Its thread only
    // delays; the test sets the state itself.
    pump->node->state(QStringLiteral("停止")).state(QStringLiteral("运行"));
    auto node = project.addNode(
        1, QStringLiteral("站"),
        joined({rungs({QStringLiteral("C1_1[如果_对象_泵A_运行_与]-->"), QStringLiteral("C1_2[触发_标志_B4_线网]-->")}),
                program({QStringLiteral("L2_1[条件_泵A]-->|运行|F3-->"),
                         QStringLiteral("L2_2[逻辑_赋值运算_运算_G1_=_G1_+_1]-->"),
                         QStringLiteral("L2_3[逻辑_赋值运算_运算_G2_=_G2_+_1]-->")},
                        2)}));
    // Links the station to the pump under the name its lines use, 泵A.
    node->node->connect(4, QStringLiteral("泵A"), pump->node);
    load(project);
    const uint32_t running = 1u << 1;   // 运行 is the second sorted state
    // The mask has one bit per state in sorted order: 停止 is bit 0 and 运行 bit 1, so running is 2
    // and stopped is 1.
    sim().executor().setNodeStateMask(4, running);
    scans(12);
    EXPECT_EQ(banks().mb_get_Mreg(4), 1) << logText();
    EXPECT_EQ(banks().mb_get_Greg(1), 0) << "the condition holds and skips line 2\n" << logText();
    EXPECT_GT(banks().mb_get_Greg(2), 0);
    sim().executor().setNodeStateMask(4, 1u);
    scans(12);
    EXPECT_EQ(banks().mb_get_Mreg(4), 0);
    EXPECT_GT(banks().mb_get_Greg(1), 0) << "the condition no longer holds";
}

class Rungs : public SimulatorTest {};

// The frame check joins the chain with its own relation: 或 lets the next
// condition alone energise the rung.
TEST_F(Rungs, TheFrameCheckJoinsWithItsOwnRelation)
{
    struct Case {
        const char* relation;
        bool input;
        int flag;
    };
    // The frame check itself does not hold in these runs. With 或 the result is therefore the input
    // alone, 1 or 0, while 与 keeps the flag at 0 even with the input on. Joining by 与 regardless
    // would fail the first case.
    const Case cases[] = {{"或", true, 1}, {"或", false, 0}, {"与", true, 0}};
    for (const Case& c : cases) {
        Project project;
        project.addNode(
            1, QStringLiteral("节点"),
            joined({rungs({QStringLiteral("C1_1[帧环_检测_2_5_%1]-->").arg(QString::fromUtf8(c.relation)),
                           QStringLiteral("C1_2[如果_输入_DI0.0_通_与]-->"), QStringLiteral("C1_3[触发_标志_B1_线网]-->")}),
                    program({QStringLiteral("L2_1[等待_输入_DI0.7_通_100]-->")}, 2)}));
        load(project);
        banks().plc_set_input_state(0, c.input);
        scans(3);
        EXPECT_EQ(banks().mb_get_Mreg(1), c.flag) << c.relation << " input " << c.input << "\n" << logText();
    }
}

class Pipes : public SimulatorTest {};

// Two values in, three out: the second out still finds a value, the third
// finds the pipe empty and changes nothing.
TEST_F(Pipes, TheLastValueComesOutAndAnEmptyPipeGivesNothing)
{
    // Each transfer has a target of its own, G7 to G9, so the order of the values and the failed
    // third transfer can be told apart.
    Project project;
    project.addNode(1, QStringLiteral("管道"),
                    program({QStringLiteral("L1_1[管道_数据入管_G5=>P1]-->"), QStringLiteral("L1_2[管道_数据入管_G6=>P1]-->"),
                             QStringLiteral("L1_3[管道_数据出管_P1=>G7]-->"), QStringLiteral("L1_4[管道_数据出管_P1=>G8]-->"),
                             QStringLiteral("L1_5[管道_数据出管_P1=>G9]-->"), QStringLiteral("L1_6[停止]-->")}));
    load(project);
    // A reference into the loaded configuration, so the fields set below take effect without
    // another load. It has to come after load(), and entry 0 describes pipe P1.
    Tessary::plc_fifo_config_t& pipe = sim().parser().config().sfbasic.fifo_config[0];
    pipe = {};
    pipe.valid = 1;
    pipe.data_type = 2;
    pipe.head_index = 100;
    pipe.tail_index = 103;
    pipe.location_index = 10;
    pipe.empty_flag = 20;
    // The position register G10 starts at the tail index 103, which stands for an empty pipe here.
    banks().mb_set_Greg(10, 103);
    banks().mb_set_Greg(5, 42);
    banks().mb_set_Greg(6, 43);
    // A marker: if the empty pipe wrote anything to G9, even 0, the 7 would be gone.
    banks().mb_set_Greg(9, 7);
    // One scan for the thread's head and one for each of the first three lines: two values in, one
    // out. After that a single scan takes one further line.
    scans(4);
    EXPECT_EQ(banks().mb_get_Greg(7), 42) << "the oldest value first\n" << logText();
    // Despite its name, the flag reads 1 while the pipe holds a value and 0 once it is empty.
    EXPECT_EQ(banks().mb_get_Mreg(20), 1) << "one value is left";
    scans(1);
    EXPECT_EQ(banks().mb_get_Greg(8), 43);
    EXPECT_EQ(banks().mb_get_Mreg(20), 0) << "now the pipe is empty";
    scans(1);
    EXPECT_EQ(banks().mb_get_Greg(9), 7) << "nothing comes out of an empty pipe";
    EXPECT_TRUE(logHas(QStringLiteral("失败：管道1为空"))) << logText();
}

class Motion : public SimulatorTest {};

// With a gear of 2 the axis stands at 2000 steps after the first move; a
// move to 1500 units (3000 steps) goes on in the same direction and takes
// no backlash, one to 500 units goes back and does.
TEST_F(Motion, AbsoluteMovesCompareTargetAndPositionInSteps)
{
    struct Case {
        int second;
        int32_t steps;
    };
    // 1500 units are 3000 steps, ahead of 2000, so no backlash is due. Comparing the bare 1500
    // with 2000 would take the move for a reversal. 500 units are 1000 steps, which is a reversal,
    // and the backlash of 10 units counts as 20 steps, giving 980.
    const Case cases[] = {{1500, 3000}, {500, 1000 - 20}};
    for (const Case& c : cases) {
        Project project;
        project.addNode(1, QStringLiteral("轴"),
                        program({QStringLiteral("L1_1[运动_速度控制_1_轴速度_100]-->"),
                                 QStringLiteral("L1_2[运动_单轴运动_1_普通绝对_正向_常数_1000]-->"),
                                 QStringLiteral("L1_3[运动_单轴等待_1_停止状态]-->"),
                                 QStringLiteral("L1_4[运动_单轴运动_1_普通绝对_正向_常数_%1]-->").arg(c.second),
                                 QStringLiteral("L1_5[运动_单轴等待_1_停止状态]-->"), QStringLiteral("L1_6[停止]-->")}));
        load(project);
        // The present parameters are read first and written back with a few changes, so the
        // remaining fields keep their values.
        Tessary::plc_axis_param_t p = sim().axes().param(0);
        p.gear_num = 2;
        p.gear_den = 1;
        p.backlash = 10;
        p.run_speed = 20000;
        sim().axes().plc_axis_set_param(0, &p);
        // Enough scans for both moves to finish; each is followed by a wait for standstill, so the
        // second starts from a settled position.
        scans(600);
        EXPECT_EQ(sim().axes().plc_axis_get_position(0), c.steps) << c.second << "\n" << logText();
    }
}

class EncoderAgreement : public SimulatorTest {};

// Sub-mode 0 is the operation form, 右移 is shift code 1 and W is transfer
// code 3, as the encoder writes them.
TEST_F(EncoderAgreement, AssignmentShiftAndTransferCodesRunAsWritten)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    program({QStringLiteral("L1_1[逻辑_赋值运算_运算_G3_=_G2_-_4]-->"),
                             QStringLiteral("L1_2[管道_状态移位_B10_右移_B13]-->"),
                             QStringLiteral("L1_3[管道_数据转位_W2_=>_B40->B47]-->"), QStringLiteral("L1_4[停止]-->")}));
    load(project);
    // Inputs for the three lines: 10 - 4 gives 6 in G3, the flag B13 moves by one place to B12,
    // and the word supplies the bits for B40 to B47.
    banks().mb_set_Greg(2, 10);
    banks().mb_set_Mreg(13, 1);
    banks().mb_set_Wreg(4, 0xA5);   // W element 2 is the 32 bits of words 4 and 5
    scans(4);
    EXPECT_EQ(banks().mb_get_Greg(3), 6) << logText();
    EXPECT_EQ(banks().mb_get_Mreg(13), 0) << "右移 moves the bits toward the first flag";
    EXPECT_EQ(banks().mb_get_Mreg(12), 1);
    // The lowest bit goes to the first flag. 0xA5 is 1010 0101, so B40, B42, B45 and B47 are set
    // and the others stay 0.
    for (uint32_t b = 0; b < 8; ++b)
        EXPECT_EQ(banks().mb_get_Mreg(40 + b), (0xA5 >> b) & 1) << "B" << 40 + b;
}

} // namespace
