// The trace lines of waits, triggers and conditions, word for word: the
// simulator window shows them to the engineer beside the program.
#include "sim_fixture.h"

#include <QRegularExpression>

namespace {

using namespace simtest;

class TraceLines : public SimulatorTest {};

// Creating the threads shows each thread row as the image holds it: node
// id, thread number, first and last instruction, after the line naming the
// image data the row is read from.
TEST_F(TraceLines, CreatingAThreadShowsItsRowBytes)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
    load(project);
    sim().scan();
    const QStringList& log = sim().log();
    const int rawBytes =
        int(log.indexOf(QStringLiteral("[CREATE] thread=0 raw bytes: 0x00 0x01 0x00 0x01 0x00 0x01 0x00 0x03")));
    ASSERT_GT(rawBytes, 0) << logText();
    // Just before it, the address of the image data the row is read from.
    EXPECT_EQ(log.indexOf(QRegularExpression(QStringLiteral("\\[CREATE\\] thread=0 data=0x[0-9a-f]+"))), rawBytes - 1)
        << logText();
    EXPECT_TRUE(sim().log().contains(QStringLiteral("[CREATE] thread=0 nodeId=1 raw_start=1 raw_end=3 start=0 end=2")));
}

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

namespace {

using namespace simtest;

// Node 1's rung triggers the pump's action 启动 on every scan; the pump's
// thread runs that action from its action line to its state line, with a
// delay in between. While the pump is inside the action the trigger is
// skipped and says so; before and after, it runs.
class ActionTrigger : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        // The action table pairs actions in threads whose head names its thread.
        auto pump = project.addNode(2, QStringLiteral("泵A"),
                                    joined({QStringLiteral("L1_T1([段头])-->"), QStringLiteral("L1_1[延时_数值模式_3]-->"),
                                            QStringLiteral("启动[1_2_动作_附加]-->"),
                                            QStringLiteral("L1_3[延时_数值模式_5]-->"),
                                            QStringLiteral("运行[1_4_状态]-->"), QStringLiteral("L1_5[停止]-->"),
                                            QStringLiteral("E1_T1([段尾])")}));
        pump->node->owner = {2, QStringLiteral("泵A")};
        pump->node->state(QStringLiteral("运行")).action(QStringLiteral("启动"));
        auto self = project.addNode(1, QStringLiteral("控制"),
                                    rungs({QStringLiteral("C1_1[触发_对象_泵A_启动]-->")}));
        self->node->owner = {1, QStringLiteral("控制")};
        self->node->connect(2, QStringLiteral("泵A"), pump->node);
    }
    Project project;
};

TEST_F(ActionTrigger, ATriggerOfAnActionInProgressIsSkippedWithItsRange)
{
    run(project, 12);
    // The pump's thread: head 3, delay 4, action 5, delay 6, state 7.
    const QString skip = QStringLiteral("C1_1[触发_对象_NODE2_ACTION1]--> 动作执行中(SPC5~EPC7，当前PC6)，跳过触发");
    const QString trigger = QStringLiteral("C1_1[触发_对象_NODE2_ACTION1_SUB0]--> 执行器动作（仿真环境字段已解析，待扩展硬件联动）");
    const QStringList log = sim().log();
    const qsizetype entered = log.indexOf(QStringLiteral("[执行成功] L2_2[动作_1]"));
    const qsizetype left = log.indexOf(QStringLiteral("[执行成功] L2_2[状态_1]"));
    ASSERT_GE(entered, 0) << logText();
    ASSERT_GT(left, entered) << logText();
    const QStringList before = log.mid(0, entered), inside = log.mid(entered, left - entered), after = log.mid(left);
    EXPECT_TRUE(before.contains(trigger) && !before.contains(skip)) << logText();
    EXPECT_EQ(inside.count(skip), 6) << logText();
    EXPECT_FALSE(inside.contains(trigger)) << logText();
    EXPECT_TRUE(after.contains(trigger) && !after.contains(skip)) << logText();
}

} // namespace

namespace {

using namespace simtest;

class RecordTrace : public SimulatorTest {};

// Every record of a combinational thread but its head and foot is traced
// first, with the scan's tick, its place and what kind of line it is.
TEST_F(RecordTrace, EachCombinationalRecordIsTracedBeforeItRuns)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"),
                    rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"), QStringLiteral("C1_2[触发_标志_B0_线网]-->")}));
    load(project);
    sim().clearLog();
    scans(2);
    QStringList traced;
    for (const QString& line : sim().log())
        if (line.startsWith(QStringLiteral("[Tick=")))
            traced << line;
    ASSERT_EQ(traced.size(), 4) << logText();
    EXPECT_TRUE(traced[0].endsWith(QStringLiteral("Node=1 Thread=1(COMB) PC=1/3 Type=IF Obj=IN"))) << logText();
    EXPECT_TRUE(traced[1].endsWith(QStringLiteral("Node=1 Thread=1(COMB) PC=2/3 Type=UNKNOWN Obj=FLAG"))) << logText();
    EXPECT_NE(traced[0].section(QLatin1Char(']'), 0, 0), traced[2].section(QLatin1Char(']'), 0, 0)) << "a tick per scan";
}

} // namespace

namespace {

using namespace simtest;

// Each line's trace, word for word as the engineer reads it beside the
// program: constants as their numbers, one text per delay mode, the
// frame-loop control with its thread and operation, and a trigger whose
// range is refused still names its line.
class LineTraces : public SimulatorTest {};

TEST_F(LineTraces, EachLineIsTracedInItsOwnWords)
{
    struct Case {
        QStringList lines;   // of node 1; a C line makes a combinational thread
        std::vector<std::pair<uint32_t, uint16_t>> g;   // G words set before the run
        const char* trace;
    };
    const Case cases[] = {
        {{"L1_1[逻辑_逻辑比较__G1_>=_100]-->"}, {{1, 150}}, "L1_1[逻辑_逻辑比较__G1_>=_100]--> 150 >= 100 = 1"},
        {{"L1_1[逻辑_逻辑比较__G1_>=_100_标志映射_B2]-->"}, {{1, 7}},
         "L1_1[逻辑_逻辑比较__G1_>=_100]--> 7 >= 100 = 0"},
        {{"L1_1[逻辑_赋值运算_运算_G300_=_G1_*_1000]-->"}, {{1, 2}},
         "L1_1[逻辑_赋值运算_运算_G300_=_G1_*_1000]--> G300=2000"},
        {{"L1_1[逻辑_赋值运算_运算_G1_=_5_+_7]-->"}, {}, "L1_1[逻辑_赋值运算_运算_G1_=_5_+_7]--> G1=12"},
        {{"L1_1[逻辑_赋值运算_运算_G1_=_G2_/_0]-->"}, {}, "L1_1[逻辑_赋值运算_运算_G1_=_G2_/_0]--> 失败：除数为0"},
        {{"L1_1[逻辑_逻辑比较__G1_==_D4]-->"}, {}, "L1_1[逻辑_逻辑比较__G1_==_D4]--> 失败：参数2不支持的寄存器类型 D(1)"},
        {{"C1_1[运算_逻辑比较__G1_<_250_与]-->", "C1_2[触发_标志_B1_线网]-->"}, {{1, 9}},
         "C1_1[运算_逻辑比较__G1_<_250]--> 9 < 250 = 1"},
        {{"C1_1[运算_赋值运算_运算_W3_=_300_-_G1]-->"}, {{1, 1}}, "C1_1[运算_赋值运算_运算_W3_=_300_-_G1]--> W3=299"},
        {{"L1_1[延时_数值模式_5]-->"}, {}, "L1_1[延时_数值模式_5]-->"},
        {{"L1_1[延时_数值时分模式_0:0:1:50]-->"}, {}, "L1_1[延时_数值时分模式_0:0:1:50]-->"},
        {{"L1_1[延时_单寄存器模式_G300]-->"}, {{300, 25}}, "L1_1[延时_单寄存器模式_G300(=25)]-->"},
        // The register time is traced as the split of its tick count (150).
        {{"L1_1[延时_寄存器时分模式_G10_0:0:1:50]-->"}, {{12, 1}, {13, 50}}, "L1_1[延时_寄存器时分模式_G10_0:0:0:150]-->"},
        {{"L1_1[帧环_控制_单线程操作_2_暂停]-->"}, {}, "L1_1[帧环_控制_单线程操作_2_暂停]-->"},
        {{"L1_1[帧环_控制_单线程操作_2_运行]-->"}, {}, "L1_1[帧环_控制_单线程操作_2_运行]-->"},
        {{"L1_1[帧环_控制_多线程操作_2_4_停止]-->"}, {}, "L1_1[帧环_控制_多线程操作_2_4_停止]-->"},
        {{"L1_1[帧环_跳转_2_7]-->"}, {}, "L1_1[帧环_跳转_2_7]-->"},
        {{"L1_1[帧环_等待_2_3]-->"}, {}, "L1_1[帧环_等待_2_3]-->"},
        {{"L1_1[触发_标志_B10~B300_取反]-->"}, {}, "L1_1[触发_标志_B10~B300_取反]-->"},
        {{"C1_1[触发_标志_B250~B260_通]-->"}, {}, "C1_1[触发_标志_B250~B260_通]-->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char(' ')).toStdString());
        const bool combinational = c.lines.first().startsWith(QLatin1Char('C'));
        // A second sequential thread for the frame-loop lines to name.
        const QString code = combinational ? rungs(c.lines)
                                           : joined({program(c.lines), program({QStringLiteral("L2_1[停止]-->")}, 2)});
        Project project;
        project.addNode(1, QStringLiteral("节点"), code);
        load(project);
        for (const auto& [index, value] : c.g)
            banks().mb_set_Greg(index, value);
        scans(2);
        EXPECT_TRUE(sim().log().contains(QString::fromUtf8(c.trace))) << c.trace << "\n" << logText();
    }
    EXPECT_EQ(banks().mb_get_Mreg(250), 0) << "the refused range changed nothing";
}

} // namespace
