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

namespace {

using namespace simtest;

// The combinational frame-loop lines reach their records through what a
// sequential frame-loop line leaves behind: until one has run, the entry
// check finds no thread at its frame and jump and control do nothing. Thread
// 2 stands at frame 1 (its wait never passes); thread 3, where there is one,
// runs a frame-loop line on the first scan.
class CombinationalFrameLoop : public SimulatorTest {};

TEST_F(CombinationalFrameLoop, ActsOnlyOnceASequentialFrameLoopLineHasRun)
{
    enum class Effect { FlagB5, ThreadJumped, ThreadStopped };
    struct Case {
        QStringList rungs;
        bool sequentialFrameLoopLine;
        Effect effect;
        bool effective;
        const char* trace;
    };
    const QStringList check{QStringLiteral("C1_1[帧环_检测_2_1_与]-->"), QStringLiteral("C1_2[触发_标志_B5_线网]-->")};
    const QStringList jump{QStringLiteral("C1_1[帧环_跳转_2_2]-->")};
    const QStringList stop{QStringLiteral("C1_1[帧环_控制_单线程操作_2_停止]-->")};
    const Case cases[] = {
        {check, false, Effect::FlagB5, false, "C1_1[帧环_检测_等待]--> 0"},
        {check, true, Effect::FlagB5, true, "C1_1[帧环_检测_满足]--> 1"},
        {jump, false, Effect::ThreadJumped, false, "C1_1[帧环_跳转]-->"},
        {jump, true, Effect::ThreadJumped, true, "C1_1[帧环_跳转]-->"},
        {stop, false, Effect::ThreadStopped, false, "C1_1[帧环_控制]-->"},
        {stop, true, Effect::ThreadStopped, true, "C1_1[帧环_控制]-->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rungs.first().toStdString() + (c.sequentialFrameLoopLine ? " with" : " without"));
        QStringList threads{rungs(c.rungs),
                            program({QStringLiteral("L2_1[等待_标志_B200_通_0]-->"),
                                     QStringLiteral("L2_2[逻辑_赋值运算_运算_G1_=_G1_+_1]-->"),
                                     QStringLiteral("L2_3[等待_标志_B200_通_0]-->")},
                                    2)};
        if (c.sequentialFrameLoopLine)
            threads << program({QStringLiteral("L3_1[帧环_等待_2_1]-->"), QStringLiteral("L3_2[停止]-->")}, 3);
        Project project;
        project.addNode(1, QStringLiteral("节点"), joined(threads));
        load(project);
        scans(4);
        switch (c.effect) {
        case Effect::FlagB5: EXPECT_EQ(banks().mb_get_Mreg(5), c.effective ? 1 : 0) << logText(); break;
        case Effect::ThreadJumped: EXPECT_EQ(banks().mb_get_Greg(1) > 0, c.effective) << logText(); break;
        case Effect::ThreadStopped: EXPECT_EQ(sim().executor().thread(1).active == 0, c.effective) << logText(); break;
        }
        EXPECT_TRUE(sim().log().contains(QString::fromUtf8(c.trace))) << logText();
        if (c.effect == Effect::FlagB5) {
            EXPECT_EQ(sim().log().contains(QStringLiteral("C1_1[帧环_检测_满足]--> 1")), c.effective) << logText();
        }
    }
}

// Every run starts as the controller does after a start: the first scan of
// a second run finds the frame as the first scan of the first run did.
TEST_F(CombinationalFrameLoop, EachRunStartsWithoutTheRecordsOfTheLastOne)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    joined({rungs({QStringLiteral("C1_1[帧环_检测_2_1_与]-->"), QStringLiteral("C1_2[触发_标志_B5_线网]-->")}),
                            program({QStringLiteral("L2_1[等待_标志_B200_通_0]-->")}, 2),
                            program({QStringLiteral("L3_1[帧环_等待_2_1]-->"), QStringLiteral("L3_2[停止]-->")}, 3)}));
    load(project);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 2) {
            ASSERT_TRUE(sim().start());
        }
        // Scan 1 passes the heads, scan 2 runs thread 3's frame-loop line
        // after the rungs, scan 3's rungs find thread 2 at its frame.
        sim().clearLog();
        scans(2);
        EXPECT_TRUE(sim().log().contains(QStringLiteral("C1_1[帧环_检测_等待]--> 0"))) << logText();
        EXPECT_FALSE(sim().log().contains(QStringLiteral("C1_1[帧环_检测_满足]--> 1"))) << logText();
        sim().scan();
        EXPECT_TRUE(sim().log().contains(QStringLiteral("C1_1[帧环_检测_满足]--> 1"))) << logText();
    }
}

} // namespace
