// Flow lines through the real encoder and image builder: a delay given as
// a time and a flag trigger beyond the flag bank.
#include "sim_fixture.h"

namespace {

using namespace simtest;

class FlowLines : public SimulatorTest {};

// One second and 50 units of 10 ms are 150 scans.
TEST_F(FlowLines, ADelayGivenAsATimeWaitsItsScans)
{
    Project project;
    project.addNode(1, QStringLiteral("延时"),
                    program({QStringLiteral("L1_1[延时_数值时分模式_0:0:1:50]-->"),
                             QStringLiteral("L1_2[逻辑_赋值运算_运算_G1_=_1_+_0]-->"), QStringLiteral("L1_3[停止]-->")}));
    load(project);
    scans(140);
    EXPECT_EQ(banks().mb_get_Greg(1), 0) << logText();
    scans(20);
    EXPECT_EQ(banks().mb_get_Greg(1), 1) << logText();
}

TEST_F(FlowLines, AFlagRangeBeyondTheBankIsRefusedAndChangesNothing)
{
    Project project;
    project.addNode(1, QStringLiteral("触发"),
                    program({QStringLiteral("L1_1[触发_标志_B10~B300_通]-->"), QStringLiteral("L1_2[停止]-->")}));
    load(project);
    scans(5);
    for (uint32_t b = 10; b < 256; ++b)
        ASSERT_EQ(banks().mb_get_Mreg(b), 0) << b << "\n" << logText();
}

// Store, switch off, fetch: the output comes back to what was stored.
TEST_F(FlowLines, AStoredOutputIsRestoredByTheFetch)
{
    Project project;
    project.addNode(1, QStringLiteral("触发"),
                    program({QStringLiteral("L1_1[触发_DO0.4_通]-->"), QStringLiteral("L1_2[触发_DO0.4_存入]-->"),
                             QStringLiteral("L1_3[触发_DO0.4_断]-->"),
                             QStringLiteral("L1_4[逻辑_赋值运算_运算_G1_=_1_+_0]-->"),
                             QStringLiteral("L1_5[触发_DO0.4_取出]-->"), QStringLiteral("L1_6[停止]-->")}));
    load(project);
    for (int i = 0; i < 20 && banks().mb_get_Greg(1) == 0; ++i)
        sim().scan();
    ASSERT_EQ(banks().mb_get_Greg(1), 1) << logText();
    EXPECT_EQ(banks().mb_get_Yreg(4), 0) << "switched off after the store";
    scans(5);
    EXPECT_EQ(banks().mb_get_Yreg(4), 1) << logText();
}

// A wait on another node's state that names a node outside 1-32 is never
// satisfied, also under 非, which passes a wait whose own condition is false.
TEST_F(FlowLines, AWaitOnANodeOutsideTheTableNeverPasses)
{
    struct Case {
        const char* wait;
        uint8_t passes;
    };
    const Case cases[] = {
        {"L1_1[等待_对象_S5_状态3_100_B1_非]-->", 1},
        {"L1_1[等待_对象_S40_状态3_100_B1_非]-->", 0},
    };
    for (const Case& c : cases) {
        Project project;
        project.addNode(1, QStringLiteral("等待"),
                        program({QString::fromUtf8(c.wait), QStringLiteral("L1_2[触发_DO0.0_通]-->"),
                                 QStringLiteral("L1_3[停止]-->")}));
        load(project);
        scans(10);
        EXPECT_EQ(banks().mb_get_Yreg(0), c.passes) << c.wait << "\n" << logText();
    }
}

} // namespace
