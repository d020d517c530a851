// Whole projects through the real encoder and image builder: motion,
// interpolation and a thread longer than 255 lines, checked on the banks
// and the axes after a number of scans.
#include "sim_fixture.h"

#include "encoding/checksums.h"

namespace {

using namespace simtest;

class EndToEnd : public SimulatorTest {
protected:
    // Every axis may run: a speed and a gear of 1.
    void axesReady()
    {
        for (int a = 0; a < 4; ++a) {
            Tessary::plc_axis_param_t p = sim().axes().param(a);
            p.run_speed = 20000;
            p.acc_time = 200;
            p.dec_time = 200;
            sim().axes().plc_axis_set_param(a, &p);
        }
    }
};

TEST_F(EndToEnd, SingleAndMultiAxisMovesReachTheirTargetsAndAStopHoldsAnAxis)
{
    Project project;
    project.addNode(1, QStringLiteral("轴组"),
                    program({QStringLiteral("L1_1[运动_速度控制_1 2 3 4_轴速度_100]-->"),
                             QStringLiteral("L1_2[运动_单轴运动_1_普通增量_正向_常数值_500]-->"),
                             QStringLiteral("L1_3[运动_多轴运动_2 3_普通增量_反向_常数值_2:300_3:700]-->"),
                             QStringLiteral("L1_4[运动_单轴运动_4_普通增量_正向_常数值_100000]-->"),
                             QStringLiteral("L1_5[运动_单轴等待_1 2 3_停止状态]-->"),
                             QStringLiteral("L1_6[逻辑_赋值运算_运算_G1_=_1_+_0]-->"),
                             QStringLiteral("L1_7[延时_数值模式_20]-->"),
                             QStringLiteral("L1_8[运动_单轴操作_4_紧急停止]-->"), QStringLiteral("L1_9[停止]-->")}));
    load(project);
    axesReady();
    scans(400);
    EXPECT_EQ(sim().axes().plc_axis_get_position(0), 500) << logText();
    EXPECT_EQ(sim().axes().plc_axis_get_position(1), -300);
    EXPECT_EQ(sim().axes().plc_axis_get_position(2), -700);
    EXPECT_EQ(banks().mb_get_Greg(1), 1) << "the wait let the thread go on once the three axes stood";
    const int32_t held = sim().axes().plc_axis_get_position(3);
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 100000) << "the emergency stop ended the long move";
    EXPECT_FALSE(sim().axes().plc_axis_is_running(3));
    scans(50);
    EXPECT_EQ(sim().axes().plc_axis_get_position(3), held);
}

TEST_F(EndToEnd, ALinearInterpolationEndsOnItsCoordinate)
{
    Project project;
    project.addNode(1, QStringLiteral("插补"),
                    program({QStringLiteral("L1_1[运动_速度控制_1 2_插补速度_100]-->"),
                             QStringLiteral("L1_2[插补_线性插补_绝对坐标_2_K1_100]-->"),
                             QStringLiteral("L1_3[运动_单轴等待_1 2_停止状态]-->"), QStringLiteral("L1_4[停止]-->")}));
    load(project);
    axesReady();
    sim().executor().plc_interp_set_param(200, 200, 5000);
    sim().executor().plc_interp_set_coordinate(1, 1.5f, 2.0f, 0, 0);
    scans(500);
    EXPECT_EQ(sim().axes().plc_axis_get_position(0), 1500) << logText();
    EXPECT_EQ(sim().axes().plc_axis_get_position(1), 2000);
}

// Lines 256 and on carry a two-byte line number: the type code moves one
// byte on, and a count there jumps back to frame 290.
TEST_F(EndToEnd, AThreadLongerThan255LinesRunsEveryLine)
{
    QStringList lines;
    for (int k = 1; k <= 298; ++k)
        lines << QStringLiteral("L1_%1[逻辑_赋值运算_运算_G1_=_G1_+_1]-->").arg(k);
    lines << QStringLiteral("L1_299[计数_数值模式_2]-->|F290|") << QStringLiteral("L1_300[逻辑_赋值运算_运算_G300_=_G1_+_0]-->")
          << QStringLiteral("L1_301[停止]-->");
    Project project;
    project.addNode(1, QStringLiteral("长线程"), program(lines));
    run(project, 400);
    EXPECT_EQ(banks().mb_get_Greg(1), 298 + 9) << "lines 290-298 ran twice";
    EXPECT_EQ(banks().mb_get_Greg(300), 307);
    EXPECT_TRUE(logHas(QStringLiteral("L1_301[停止_时序停止]-->")));
}

// The encode line configures its axis's follow record and only logs: the
// first line initialises it, the same settings again keep it, and a
// register beyond the G block the controller reads is refused, with the
// reason also left in the error text of the record the executor runs.
TEST_F(EndToEnd, EncodeLinesConfigureTheFollowRecordAndRefuseAFarRegister)
{
    Project project;
    project.addNode(1, QStringLiteral("编码"),
                    program({QStringLiteral("L1_1[编码_速度跟随_1_2_3_2]-->"),
                             QStringLiteral("L1_2[编码_速度跟随_1_2_3_2]-->"),
                             QStringLiteral("L1_3[编码_位置跟随_1_E2_G800_G3]-->"), QStringLiteral("L1_4[停止]-->")}));
    load(project);
    scans(2);
    EXPECT_STREQ(sim().parser().data().error, "") << "nothing refused yet";
    scans(18);
    EXPECT_STREQ(sim().parser().data().error, "[编码跟随_位置跟随] G寄存器索引800/3越界(最大719)");
    const QStringList& log = sim().log();
    EXPECT_TRUE(log.contains(QStringLiteral("L1_1[编码跟随_速度跟随_轴1_编码1_常数_3/2]--> 初始化 基准轴位置=0 基准编码=0 比例=1.500000")))
        << logText();
    EXPECT_TRUE(log.contains(QStringLiteral("L1_2[编码跟随_速度跟随_轴1_编码1_常数_3/2]--> 保持 基准轴位置=0 基准编码=0 比例=1.500000")))
        << logText();
    EXPECT_TRUE(logHas(QStringLiteral("[编码跟随_位置跟随_轴1_编码2_G寄存器_800/3]--> 失败：G寄存器索引800/3越界(最大719)")))
        << logText();
}

// The controller passes over a record whose first byte is 0x27: that line
// does nothing and its thread goes on with the next line.
TEST_F(EndToEnd, ARecordWhoseFirstByteIs0x27IsPassedOver)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    program({QStringLiteral("L1_1[触发_DO0.0_通]-->"), QStringLiteral("L1_2[触发_DO0.1_通]-->"),
                             QStringLiteral("L1_3[停止]-->")}));
    const QByteArray image = bytesOf(project);
    auto imageText = [](const QByteArray& bytes) {
        QStringList pieces;
        for (char b : bytes)
            pieces << QStringLiteral("0x%1").arg(uint8_t(b), 2, 16, QLatin1Char('0'));
        return pieces.join(QStringLiteral(", "));
    };
    auto outputsAfterRun = [&](const QByteArray& bytes) {
        Tessary::ControllerSimulator controller;
        EXPECT_TRUE(controller.load(imageText(bytes))) << controller.errorText().toStdString();
        EXPECT_TRUE(controller.start());
        for (int i = 0; i < 10; ++i)
            controller.scan();
        return std::make_pair(controller.banks().mb_get_Yreg(0), controller.banks().mb_get_Yreg(1));
    };
    EXPECT_EQ(outputsAfterRun(image), std::make_pair(uint8_t(1), uint8_t(1)));

    // The first line's record with 0x27 as its first byte, the program
    // part's CRC made to match again.
    Tessary::PlcWkParser parser;
    ASSERT_TRUE(parser.parse(reinterpret_cast<const uint8_t*>(image.constData()), uint32_t(image.size()), true));
    const Tessary::plc_wk_data_t& d = parser.data();
    QByteArray patched = image;
    patched[int(d.instructions[1].ptr - d.data)] = char(0x27);
    const uint32_t part = d.parts[3].offset;
    const uint32_t length = Tessary::plc_wk_read_uint32_be(d.data + part + 2);
    const uint32_t crc = encoding::crc32(patched.constData() + part + 6, qsizetype(length));
    for (int k = 0; k < 4; ++k)
        patched[int(part + 6 + length) + k] = char(crc >> (24 - 8 * k));
    EXPECT_EQ(outputsAfterRun(patched), std::make_pair(uint8_t(0), uint8_t(1)));
}

} // namespace
