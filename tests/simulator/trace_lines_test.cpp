// The trace lines of waits, triggers and conditions, word for word: the
// simulator window shows them to the engineer beside the program.
#include "sim_fixture.h"

namespace {

using namespace simtest;

class TraceLines : public SimulatorTest {};

TEST_F(TraceLines, WaitsTriggersAndConditionsSpeakInTheLinesOwnWords)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    joined({rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"),
                                   QStringLiteral("C1_2[触发_标志_B0_线网]-->"),
                                   QStringLiteral("C1_3[触发_DO1.0~DO1.3_线网]-->")}),
                            program({QStringLiteral("L2_1[等待_输入_DI0.1_通_100]-->"),
                                     QStringLiteral("L2_2[等待_输出_DO0.2_断_50_B3_与]-->"),
                                     QStringLiteral("L2_3[等待_输出_DO0.3_断_60]-->"),
                                     QStringLiteral("L2_4[等待_标志_B7_通_100_B5_或]-->"),
                                     QStringLiteral("L2_5[等待_标志_B8_通_100]-->"),
                                     QStringLiteral("L2_6[触发_DO0.2_通]-->"),
                                     QStringLiteral("L2_7[触发_标志_B3~B5_取反]-->"),
                                     QStringLiteral("L2_8[触发_DO0.0~DO0.7_存入]-->"),
                                     QStringLiteral("L2_9[条件_DI0.3]-->|通|F11-->"),
                                     QStringLiteral("L2_10[条件_B7]-->|断|F11-->"),
                                     QStringLiteral("L2_11[停止]-->")},
                                    2)}));
    load(project);
    banks().plc_set_input_state(0, true);
    banks().plc_set_input_state(1, true);
    banks().mb_set_Mreg(8, 1);
    scans(20);
    const char* const expected[] = {
        "L1_1[等待_输入_DI0.1_通_100_B0]-->",
        "L1_2[等待_输出_DO0.2_断_50_B3_与]-->",
        "L1_3[等待_输出_DO0.3_断_60_B0]-->",
        "L1_5[等待_标志_B8_通_100_B0]-->",
        "L1_6[触发_输出_DO0.2_通]-->",
        "L1_7[触发_标志_B3~B5_取反]-->",
        "L1_8[触发_输出_DO0.0~DO0.7_存入]-->",
        "L1_9[条件_DI0.3]-->|通|F11-->",
        "L1_10[条件_B7]-->|断|F11-->",
        "C1_2[触发_标志_B0_线网]--> 线网值=1",
        "C1_3[触发_输出_DO1.0~DO1.3_线网]--> 线网值=1",
    };
    for (const char* line : expected)
        EXPECT_TRUE(sim().log().contains(QString::fromUtf8(line))) << line << "\n" << logText();
    // The OR chain of B7 and B8 is traced by the line that holds (B8), once.
    EXPECT_EQ(sim().log().count(QStringLiteral("L1_4[等待_标志_B7_通_100_B5_或]-->")), 0);
}

} // namespace
