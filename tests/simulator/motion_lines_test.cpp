// The motion line through the real encoder and image builder: what each
// form does to the axes and the trace it leaves, word for word, including
// the refusals that let the thread go on.
#include "sim_fixture.h"

namespace {

using namespace simtest;

class MotionLines : public SimulatorTest {
protected:
    // Loads the lines as one sequential thread of node 1 and gives every
    // axis a speed and ramps; the caller scans.
    void loadLines(const QStringList& lines, uint32_t runSpeed = 20000)
    {
        Project project;
        project.addNode(1, QStringLiteral("运动"), program(lines + QStringList{QStringLiteral("L1_99[停止]-->")}));
        load(project);
        for (int a = 0; a < 4; ++a) {
            Tessary::plc_axis_param_t p = sim().axes().param(a);
            p.run_speed = runSpeed;
            p.acc_time = 200;
            p.dec_time = 200;
            sim().axes().plc_axis_set_param(a, &p);
        }
    }

    void expectLog(const char* text) const
    {
        EXPECT_TRUE(sim().log().contains(QString::fromUtf8(text))) << text << "\n--- log:\n" << logText();
    }
};

// One line each: the exact trace of the form, success or refusal.
TEST_F(MotionLines, EachFormTracesInTheLinesOwnWords)
{
    struct Case {
        const char* lines;  // '\n'-separated
        const char* trace;
    };
    const Case cases[] = {
        {"L1_1[运动_单轴运动_1_普通增量_正向_常数值_500]-->",
         "L1_1[运动_单轴运动_1_普通增量_正向]--> 失败：速度倍率为0（需先执行速度控制指令）"},
        {"L1_1[运动_速度控制_1 2_轴速度_50]-->", "L1_1[运动_速度控制_1 2_单轴速度_50]-->"},
        {"L1_1[运动_速度控制_1_轴速度_100]-->\nL1_2[运动_单轴运动_1_普通增量_正向_常数值_500]-->",
         "L1_2[运动_单轴运动_1_普通增量_正向_常数值_500]--> 目标=500脉冲 速度=20000"},
        {"L1_1[运动_速度控制_1_轴速度_100]-->\nL1_2[运动_单轴运动_1_DMA增量_正向_常数值_500]-->",
         "L1_2[运动_单轴运动_1_DMA增量_正向]--> DMA方式暂不支持仿真"},
        {"L1_1[运动_速度控制_1_轴速度_100]-->\nL1_2[运动_单轴运动_1_普通增量_正向_寄存器_G5]-->",
         "L1_2[运动_单轴运动_1_普通增量_正向_寄存器_G5(=0)]--> 目标=0脉冲 速度=20000"},
        {"L1_1[运动_速度控制_1_轴速度_100]-->\nL1_2[运动_单轴运动_1_普通增量_正向_常数值_50000]-->\n"
         "L1_3[运动_单轴运动_1_普通增量_正向_常数值_500]-->",
         "L1_3[运动_单轴运动_1_普通增量_正向_常数值_500]--> 忽略：轴1正在运动中"},
        {"L1_1[运动_速度控制_2 3_轴速度_100]-->\nL1_2[运动_多轴运动_2 3_普通增量_反向_常数值_2:300_3:700]-->",
         "L1_2[运动_多轴运动_2 3_增量_反向_常数值_300/700]--> 目标=-300/-700脉冲"},
        {"L1_1[运动_速度控制_2_轴速度_100]-->\nL1_2[运动_多轴运动_2 3_普通增量_反向_常数值_2:300_3:700]-->",
         "L1_2[运动_多轴运动_增量_反向]--> 失败：轴3速度倍率为0（需先执行速度控制指令）"},
        {"L1_1[运动_单轴等待_1 2_停止状态]-->", "L1_1[运动_单轴等待_1 2_停止]-->"},
        {"L1_1[运动_单轴操作_1 4_紧急停止]-->", "L1_1[运动_单轴操作_1 4_紧急停止]-->"},
        {"L1_1[运动_单轴操作_2_恢复运行]-->", "L1_1[运动_单轴操作_2_恢复运行]--> 失败：轴2恢复速度为0（需先暂停运行）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        loadLines(QString::fromUtf8(c.lines).split(QLatin1Char('\n')));
        scans(10);
        expectLog(c.trace);
        EXPECT_TRUE(logHas(QStringLiteral("[停止_时序停止]-->"))) << "a refusal lets the thread go on";
    }
}

TEST_F(MotionLines, ARefusedMultiAxisLineStartsNoAxis)
{
    loadLines({QStringLiteral("L1_1[运动_速度控制_2_轴速度_100]-->"),
               QStringLiteral("L1_2[运动_多轴运动_2 3_普通增量_反向_常数值_2:300_3:700]-->")});
    scans(50);
    EXPECT_EQ(sim().axes().plc_axis_get_position(1), 0) << logText();
    EXPECT_EQ(sim().axes().plc_axis_get_position(2), 0);
}

TEST_F(MotionLines, ASpeedAboveTenTimesIsCutToTenTimes)
{
    loadLines({QStringLiteral("L1_1[运动_速度控制_1_轴速度_1500]-->"),
               QStringLiteral("L1_2[运动_单轴运动_1_普通增量_正向_常数值_500000]-->")},
              1000);
    scans(5);
    EXPECT_EQ(sim().axes().speedRatio(0), 1000);
    expectLog("L1_2[运动_单轴运动_1_普通增量_正向_常数值_500000]--> 目标=500000脉冲 速度=10000");
}

// The wait holds the thread while either axis runs, and every evaluation
// puts a stopped axis's logical target on its position.
TEST_F(MotionLines, AWaitForTwoStoppedAxesHoldsWhileEitherRuns)
{
    loadLines({QStringLiteral("L1_1[运动_速度控制_1 2_轴速度_100]-->"),
               QStringLiteral("L1_2[运动_多轴运动_1 2_普通增量_正向_常数值_1:100_2:5000]-->"),
               QStringLiteral("L1_3[运动_单轴等待_1 2_停止状态]-->"),
               QStringLiteral("L1_4[逻辑_赋值运算_运算_G1_=_1_+_0]-->")});
    scans(30);
    ASSERT_FALSE(sim().axes().plc_axis_is_running(0)) << logText();
    ASSERT_TRUE(sim().axes().plc_axis_is_running(1));
    EXPECT_EQ(banks().mb_get_Greg(1), 0);
    EXPECT_EQ(sim().axes().logicalTarget(0), sim().axes().plc_axis_get_position(0));
    scans(400);
    EXPECT_EQ(banks().mb_get_Greg(1), 1) << logText();
    EXPECT_EQ(sim().axes().plc_axis_get_position(1), 5000);
}

// A pause stops a relative move on the way; the resume takes it to the
// target it had with an absolute move at the remembered ratio.
TEST_F(MotionLines, PauseThenResumeReachesTheInterruptedTarget)
{
    loadLines({QStringLiteral("L1_1[运动_速度控制_1_轴速度_50]-->"),
               QStringLiteral("L1_2[运动_单轴运动_1_普通增量_正向_常数值_8000]-->"),
               QStringLiteral("L1_3[延时_数值模式_10]-->"), QStringLiteral("L1_4[运动_单轴操作_1_暂停运行]-->"),
               QStringLiteral("L1_5[运动_单轴等待_1_停止状态]-->"),
               QStringLiteral("L1_6[逻辑_赋值运算_运算_G1_=_Pa1_+_0]-->"),
               QStringLiteral("L1_7[运动_单轴操作_1_恢复运行]-->"),
               QStringLiteral("L1_8[运动_单轴等待_1_停止状态]-->")});
    scans(1000);
    expectLog("L1_4[运动_单轴操作_1_暂停运行]-->");
    expectLog("L1_7[运动_单轴操作_1_恢复运行]-->");
    EXPECT_GT(banks().mb_get_Greg(1), 0);
    EXPECT_LT(banks().mb_get_Greg(1), 8000) << "the pause stopped the move on the way";
    EXPECT_EQ(sim().axes().plc_axis_get_position(0), 8000) << logText();
    EXPECT_EQ(sim().axes().speedRatio(0), 50);
}

} // namespace
