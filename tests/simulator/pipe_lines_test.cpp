// The pipe line through the real encoder and image builder: the trace of
// data transfer and of data in and out, word for word, and the refusals
// that leave the banks as they were.
#include "sim_fixture.h"

namespace {

using namespace simtest;

class PipeLines : public SimulatorTest {
protected:
    // Node 1 runs the lines once; pipe 1 holds G100..G103 with its data
    // position in G10 (a fresh pipe: position at the tail) and its flag M20.
    void runLines(const QStringList& lines)
    {
        Project project;
        project.addNode(1, QStringLiteral("管道"), program(lines + QStringList{QStringLiteral("L1_99[停止]-->")}));
        load(project);
        Tessary::plc_fifo_config_t& pipe = sim().parser().config().sfbasic.fifo_config[0];
        pipe = {};
        pipe.valid = 1;
        pipe.data_type = 2;
        pipe.head_index = 100;
        pipe.tail_index = 103;
        pipe.location_index = 10;
        pipe.empty_flag = 20;
        banks().mb_set_Greg(10, 103);
        banks().mb_set_Greg(5, 0x00A5);
        scans(int(lines.size()) + 3);
    }
};

TEST_F(PipeLines, EachLineTracesItsRouteAndOutcome)
{
    struct Case {
        const char* lines;  // '\n'-separated
        const char* trace;
    };
    const Case cases[] = {
        {"L1_1[管道_数据转位_G5_=>_DO0.0->DO1.7]-->",
         "L1_1[管道_数据转位_G5_=>_DO0.0->DO1.7]--> 寄存器值=165 位偏移=0 位长=16"},
        {"L1_1[管道_数据转位_G5_=>_B240->B250]-->",
         "L1_1[管道_数据转位_G5_=>_B240->B250]--> 失败：标志位超出MS数组范围(MS[0..230])"},
        {"L1_1[管道_数据转位_G5_=>_B9->B16]-->", "L1_1[管道_数据转位_G5_=>_B9->B16]--> 寄存器值=165 位偏移=1 位长=8"},
        {"L1_1[管道_数据入管_G5=>P1]-->", "L1_1[管道_数据入管_G5=>P1]--> 入管值=165 数据位置G10=102"},
        {"L1_1[管道_数据入管_G5=>P3]-->", "L1_1[管道_数据入管_G5=>P3]--> 失败：管道3未配置"},
        {"L1_1[管道_数据出管_P1=>G7]-->", "L1_1[管道_数据出管_P1=>G7]--> 失败：管道1为空"},
        {"L1_1[管道_数据入管_G5=>P1]-->\nL1_2[管道_数据出管_P1=>G7]-->",
         "L1_2[管道_数据出管_P1=>G7]--> 出管值=165 数据位置G10=103 管道已空"},
        {"L1_1[管道_数据出管_P1=>W300]-->", "L1_1[管道_数据出管_P1=>W300]--> 失败：W寄存器300越界(最大239)"},
        {"L1_1[管道_数据入管_G5=>P1]-->\nL1_2[管道_数据入管_G5=>P1]-->\nL1_3[管道_数据入管_G5=>P1]-->\n"
         "L1_4[管道_数据入管_G5=>P1]-->",
         "L1_4[管道_数据入管_G5=>P1]--> 入管值=165 数据位置G10=100 管道已满"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        runLines(QString::fromUtf8(c.lines).split(QLatin1Char('\n')));
        EXPECT_TRUE(sim().log().contains(QString::fromUtf8(c.trace))) << c.trace << "\n--- log:\n" << logText();
    }
}

TEST_F(PipeLines, ATransferIntoOutputsAndFlagsWritesTheValueBits)
{
    runLines({QStringLiteral("L1_1[管道_数据转位_G5_=>_DO0.0->DO1.7]-->"),
              QStringLiteral("L1_2[管道_数据转位_G5_=>_B9->B16]-->")});
    // 0xA5: bits 0, 2, 5 and 7; the flags' window starts at B8, so B9
    // takes bit 1 of the value.
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(banks().mb_get_Yreg(uint32_t(bit)), (0xA5 >> bit) & 1) << "DO " << bit;
    for (int flag = 9; flag <= 16; ++flag)
        EXPECT_EQ(banks().mb_get_Mreg(uint32_t(flag)), (0xA5 >> (flag - 8)) & 1) << "B" << flag;
}

TEST_F(PipeLines, ARefusedTransferWritesNoFlag)
{
    runLines({QStringLiteral("L1_1[管道_数据转位_G5_=>_B240->B250]-->")});
    for (int flag = 240; flag <= 250; ++flag)
        EXPECT_EQ(banks().mb_get_Mreg(uint32_t(flag)), 0) << flag;
}

} // namespace
