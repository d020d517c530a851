// The hold timer and the counter of a combinational rung through the real
// encoder and image builder: the scans in which each lets its rung through.
#include "sim_fixture.h"

#include <vector>

namespace {

using namespace simtest;

class RungElements : public SimulatorTest {
protected:
    // The scans (counted from 1) in which flag B1 was on.
    std::vector<int> scansWithFlagOn(int count)
    {
        std::vector<int> on;
        for (int s = 1; s <= count; ++s) {
            sim().scan();
            if (banks().mb_get_Mreg(1))
                on.push_back(s);
        }
        return on;
    }

    static std::vector<int> gaps(const std::vector<int>& scans)
    {
        std::vector<int> out;
        for (size_t i = 1; i < scans.size(); ++i)
            out.push_back(scans[i] - scans[i - 1]);
        return out;
    }
};

// T5 = 100: true 100 scans after the rung became true, then every 101
// scans, since the scan after a completion starts the next period.
TEST_F(RungElements, AHoldTimerOnAnEnergisedRungCompletesEvery101Scans)
{
    Project project;
    project.addNode(1, QStringLiteral("保持"),
                    rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"), QStringLiteral("C1_2[保持_保持时间_T5]-->"),
                           QStringLiteral("C1_3[触发_标志_B1_线网]-->")}));
    load(project);
    banks().mb_set_Treg(5, 100);
    banks().plc_set_input_state(0, true);
    const std::vector<int> on = scansWithFlagOn(400);
    ASSERT_EQ(on.size(), 3u) << logText();
    EXPECT_GE(on[0], 100);
    EXPECT_LE(on[0], 102);
    EXPECT_EQ(gaps(on), (std::vector<int>{101, 101}));
    EXPECT_TRUE(logHas(QStringLiteral("C1_2[保持_保持时间_T5(=100)]--> 已计=")));
}

TEST_F(RungElements, ARungThatFallsStopsItsHoldTimer)
{
    Project project;
    project.addNode(1, QStringLiteral("保持"),
                    rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"), QStringLiteral("C1_2[保持_保持时间_T5]-->"),
                           QStringLiteral("C1_3[触发_标志_B1_线网]-->")}));
    load(project);
    banks().mb_set_Treg(5, 100);
    banks().plc_set_input_state(0, true);
    EXPECT_TRUE(scansWithFlagOn(60).empty());
    banks().plc_set_input_state(0, false);
    EXPECT_TRUE(scansWithFlagOn(5).empty());
    banks().plc_set_input_state(0, true);
    const std::vector<int> on = scansWithFlagOn(110);
    ASSERT_EQ(on.size(), 1u) << "the period starts again from zero\n" << logText();
    EXPECT_GE(on[0], 100);
}

// C5 = 5: a counter on a rung that stays true lets it through every 5th
// scan.
TEST_F(RungElements, ACounterOnATrueRungGivesTrueEveryFifthScan)
{
    Project project;
    project.addNode(1, QStringLiteral("计数"),
                    rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"), QStringLiteral("C1_2[计数_寄存器模式_C_5]-->"),
                           QStringLiteral("C1_3[触发_标志_B1_线网]-->")}));
    load(project);
    banks().mb_set_Creg(5, 5);
    banks().plc_set_input_state(0, true);
    const std::vector<int> on = scansWithFlagOn(40);
    ASSERT_GE(on.size(), 7u) << logText();
    for (int gap : gaps(on))
        EXPECT_EQ(gap, 5);
    EXPECT_TRUE(logHas(QStringLiteral("C1_2[计数_全局C5(=5)]--> 计满导通"))) << logText();
}

} // namespace
