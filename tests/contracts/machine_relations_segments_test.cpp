// Signal relations, object references and dwell segments of the machine
// program.
#include "contracts/machine_graph_builder.h"
#include "contracts/machine_graph_summary.h"
#include "machine_graph_test_text.h"

#include <gtest/gtest.h>

// Checks three results of one scene together, because they explain each other: which instructions
// read or write a signal, which declared actions and states are used, and what the parser says
// about the rest.
TEST(MachineRelations, SignalAccessesObjectReferencesAndTheirMessages)
{
    // 泵 has a declaration but no section head, 阀 carries one instruction for each form of access,
    // and 缸 uses the action of 泵 a second time, from another node.
    const QList<MgSourceNode> nodes{
        {S("泵"), S("送料[1_1_动作]-->")},
        {S("阀"), S("L1_T1([时序逻辑_段头])-->\n"
                   "L1_1[触发_对象_泵_送料_1]-->\n"
                   "L1_2[触发_DO1.0~DO1.3_通]-->\n"
                   "L1_3[触发_标志_B5~B5_通]-->\n"
                   "L1_4[等待_标志_B5_断_0]-->\n"
                   "L1_5[条件]-->|通|L1_1\n"
                   "L1_6[逻辑_赋值运算_1_W10_=_W11+B2]-->\n"
                   "L1_7[逻辑_赋值运算_1_W10+1_=_W12]-->\n"
                   "L1_8[触发_标志_X]-->\n"
                   "L1_9[等待_输入_无]-->\n"
                   "L1_10[管道_数据转位_G1_B2]-->\n"
                   "L1_11[逻辑_逻辑比较__G1_>=_5_标志映射_B7]-->\n"
                   "L1_12[运算_逻辑比较__G1_>_G2]-->\n"
                   "L1_13[如果_标志_B3_通]-->\n"
                   "L1_14[触发_标志_DO2.1_取反]-->\n"
                   "L1_15[等待_对象_缸_伸出]-->")},
        {S("缸"), S("L1_T1([时序逻辑_段头])-->\nL1_1[触发_对象_泵_送料]-->\n伸出[1_2_状态]-->")},
    };
    const MgProgram p = machine_graph_builder().parseScene(nodes);
    // The form of the instruction decides the access. B5~B5 in frame 3 counts as a write of B5,
    // while the DO range in frame 2 leaves no entry. Frame 6 writes W10 and reads W11 and B2;
    // frame 7 has an expression, W10+1, on its left side, so it records only the read of W12.
    // Frame 10 reads G1 and writes B2.
    EXPECT_EQ(describeSignals(p),
              QStringList({S(" W[] R[N2L1_5 分支]"), S("B2 W[N2L1_10 位写] R[N2L1_6 取值]"), S("B3 W[] R[N2L1_13 门通]"),
                           S("B5 W[N2L1_3 置1] R[N2L1_4 等待断]"), S("B7 W[N2L1_11 映射] R[]"),
                           S("DO2.1 W[N2L1_14 取反] R[]"), S("G1 W[] R[N2L1_10 取位, N2L1_12 比较]"),
                           S("G2 W[] R[N2L1_12 比较]"), S("W10 W[N2L1_6 赋值] R[]"), S("W11 W[] R[N2L1_6 取值]"),
                           S("W12 W[] R[N2L1_7 取值]")}));
    // The two triggers are N2L1_1 and N3L1_1. The first one names 送料_1 and still counts for the
    // declared 送料; the difference is reported among the errors below.
    EXPECT_EQ(describeObjRefs(p), QStringList({S("N1|送料 动作 triggers 2 waits 0"), S("N3|伸出 状态 triggers 0 waits 1")}));
    // A title is entered only for a node with a section head, so N1 is absent, and both references
    // to 泵 are reported below although its declaration was found.
    EXPECT_EQ(p.nodeIdByTitle, (QMap<QString, QString>{{S("阀"), S("N2")}, {S("缸"), S("N3")}}));
    EXPECT_EQ(p.errors, QStringList({S("触发指令找不到信号：触发_标志_X"), S("等待指令找不到信号：等待_输入_无"),
                                     S("动作名与连线表不一致：N2L1_1（指令=送料_1，连线=送料）"),
                                     S("对象名在段头标题里找不到：泵（帧 N2L1_1）"),
                                     S("对象名在段头标题里找不到：泵（帧 N3L1_1）")}));
}

// Each case shows one rule for where a thread is cut into segments, by the frames that end up
// together, the dwell, the number of actions and the exits.
TEST(MachineSegments, CutsMergesNumbersAndExits)
{
    struct Case {
        const char* name;
        QList<MgSourceNode> nodes;
        QStringList segments;
    };
    // In the first case B5 is written in frame 3, so the waits on it in frames 6 and 8 cut, while
    // B9 is never written and its wait in frame 4 does not. Frames 6 and 7 are only a wait and a
    // jump, so they join the segment before them. In the combinational case frames 1 and 2 test B1
    // both ways without an action and go in front of frames 3 and 4; the condition after that
    // action starts the second segment.
    const Case cases[] = {
        {"waits on written flags cut, consecutive waits and unwritten flags do not, a flag-wait tail of jumps is absorbed",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_标志_B5_通_0]-->\nL1_2[等待_对象_乙_开]-->\n"
                     "L1_3[触发_标志_B5_断]-->\nL1_4[等待_标志_B9_通_0]-->\nL1_5[停止_一]-->\nL1_6[等待_标志_B5_通_0]-->\n"
                     "L1_7[跳转]-->L1_1\nL1_8[等待_标志_B5_断_0]-->\nL1_9[停止_二]-->")}},
         {S("N1L1#s1 [1,2,3,4,5,6,7] dwell:等待_标志 actions:4 7|直接|N1L1_1(N1L1#s1)"),
          S("N1L1#s2 [8,9] dwell:等待_标志 actions:1")}},
        {"combinational: one signal on and off stays together; a run of conditions goes in front",
         {{S("甲"), S("C1_T1((组合逻辑_段头))-->\nC1_1[如果_标志_B1_通]-->\nC1_2[如果_标志_B1_断]-->\n"
                     "C1_3[如果_标志_B2_通]-->\nC1_4[触发_标志_B3_通]-->\nC1_5[如果_标志_B2_通]-->\nC1_6[如果_标志_B2_通]-->")}},
         {S("N1C1#s1 [1,2,3,4] dwell: actions:4"), S("N1C1#s2 [5,6] dwell: actions:2")}},
        {"axis stops with only jumps between them become one",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[运动_单轴等待_1_常数值_0]-->\nL1_2[跳转]-->L1_1\n"
                     "L1_3[运动_速度控制_1_10]-->\nL1_4[运动_单轴等待_1_常数值_0]-->\nL1_5[停止_一]-->")}},
         {S("N1L1#s1 [1,2,3,4] dwell:运动_单轴等待 actions:3 2|直接|N1L1_1(N1L1#s1)"), S("N1L1#s2 [5] dwell: actions:1")}},
        {"exits: other instructions by label then their jump, the dwell's branches last; ids run on across threads",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_对象_乙_开]-->|通|L1_3\nL1_2[条件_B4]-->|断|L1_9\n"
                     "L1_3[跳转]-->L1_1\nE1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nL2_1[停止_一]-->")}},
         {S("N1L1#s1 [1,2,3] dwell:等待_对象 actions:2 2|断|N1L1_9() ?B4 2|通|N1L1_3(N1L1#s1) ?B4 "
            "3|直接|N1L1_1(N1L1#s1) 1|断|N1L1_2(N1L1#s1) 1|通|N1L1_3(N1L1#s1)"),
          S("N1L2#s2 [1] dwell: actions:1")}},
        {"instruction keys are exact texts: frame 05 names no frame 5",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_对象_乙_开]-->\nL1_2[条件_B4]-->|通|L1_05\nL1_5[停止_一]-->")}},
         {S("N1L1#s1 [1,2,5] dwell:等待_对象 actions:2 2|断|N1L1_5(N1L1#s1) ?B4 2|通|N1L1_05() ?B4")}},
        {"the wait after a second declared action opens a segment",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\n甲一[1_1_动作]-->\nL1_1[停止_一]-->\n甲二[1_2_动作]-->\n"
                     "L1_2[等待_标志_B9_通_0]-->\nL1_3[停止_二]-->")}},
         {S("N1L1#s1 [1] dwell: actions:1"), S("N1L1#s2 [2,3] dwell:等待_标志 actions:1")}},
    };
    for (const Case& c : cases) {
        const MgProgram p = machine_graph_builder().parseScene(c.nodes);
        EXPECT_EQ(describeSegments(p), c.segments) << c.name;
        // The lookup from instruction key to segment must agree with the segments' own frame
        // lists. A key missing from the map gives an empty id, which fails here as well.
        for (const MgSeg& seg : p.segs)
            for (int f : seg.frames)
                EXPECT_EQ(p.segIdByInstrKey.value(seg.threadId + QStringLiteral("_%1").arg(f)), seg.id) << c.name;
    }
}

TEST(MachineSegments, Labels)
{
    // Filled by hand, because the label needs only the two frame numbers, the dwell kind and the
    // number of actions.
    MgSeg seg;
    seg.firstFrame = 3;
    seg.lastFrame = 7;
    seg.dwellKind = S("等待_标志");
    seg.actions = QStringList(4, S("x"));
    EXPECT_EQ(machine_graph_builder::cleanSegLabel(seg), S("帧3-7 等待_标志 动作4条"));
    // Without a dwell kind the label says 无停驻 instead of leaving a gap.
    seg.dwellKind.clear();
    seg.actions.clear();
    EXPECT_EQ(machine_graph_builder::cleanSegLabel(seg), S("帧3-7 无停驻 动作0条"));
}

TEST(MachineSummary, PhaseOneCounts)
{
    // L9_1 stands in the section of L1, so it is dropped without a message: five instructions of
    // L1 and two of C1 make 7. The condition in frame 4 has two targets, the written L1_1 and the
    // next line L1_5.
    const MgProgram p = machine_graph_builder().parseScene({
        {S("主控"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.1_通_0]-->\nL1_2[触发_对象_夹爪_夹紧]-->\n"
                    "L1_3[等待_对象_夹爪_夹紧]-->\nL1_4[条件_B6]-->|通|L1_1\nL1_5[触发_标志_B5_通]-->\nL9_1[停止_九]-->")},
        {S("夹爪"), S("夹紧[1_1_动作]-->\nC1_T1((组合逻辑_段头))-->\nC1_1[如果_标志_B5_通]-->\nC1_2[触发_输出_DO1.0_通]-->")},
    });
    // The four signals are DI0.1 and B6, only read, DO1.0, only written, and B5, written in one
    // node and read in the other. The longest segment is frames 3 to 5 of the first thread.
    EXPECT_EQ(MachineGraphSummary::phaseOne(p),
              QStringList({S("── 指令表（阶段一①）──"), S("线程          : 2（其中组合逻辑 1）"),
                           S("指令          : 7（含条件 1，分支去向 2）"), S("状态/动作声明 : 1"),
                           S("连线          : 2（标志 0 / 节点间 2）"), S("解析异常      : 无"),
                           S("── 关系表（阶段一②）──"), S("信号          : 4（有写 2 / 有读 3）"), S("读写点        : 写 2 / 读 3"),
                           S("只写不读/只读不写: 1 / 2（其中 DI 外部输入 1）"), S("对象引用      : 1 组（触发 1 / 等待 1）"),
                           S("累计解析异常  : 0"), S("── 驻留段（阶段一③）──"), S("段            : 3（有阻塞点 2 / 纯动作 1）"),
                           S("停驻类型      : 等待_对象 1 / 等待_输入 1"), S("段间去向      : 2 处"), S("最长段        : 3 帧")}));

    // An instruction before any section head belongs to no thread, so the program has one message
    // and no segments. The summary must still print all its lines, with a longest segment of 0 and
    // an empty tally.
    const MgProgram broken = machine_graph_builder().parseScene({{S("甲"), S("L1_1[停止]-->")}});
    const QStringList lines = MachineGraphSummary::phaseOne(broken);
    EXPECT_EQ(lines.mid(5, 2), QStringList({S("解析异常      : 1 条"), S("　　指令行不在任何线程内：L1_1[停止]-->")}));
    EXPECT_EQ(lines.last(), S("最长段        : 0 帧"));
    EXPECT_TRUE(lines.contains(S("停驻类型      : ")));
}

// Delay kinds count as one; kinds follow string order, ASCII before CJK.
TEST(MachineSummary, DwellKindTally)
{
    MgProgram p;
    const auto seg = [](const char* kind, const char* dwell) {
        MgSeg s;
        s.dwellKind = S(kind);
        s.dwellText = S(dwell);
        return s;
    };
    // Six segments, the last without a dwell, give 5 and 1. 延时 and 延时_毫秒 are counted together as
    // 延时 2.
    p.segs = {seg("延时", "x"), seg("等待_标志", "x"), seg("延时_毫秒", "x"), seg("Wait", "x"), seg("等待_标志", "x"), seg("", "")};
    const QStringList lines = MachineGraphSummary::phaseOne(p);
    EXPECT_TRUE(lines.contains(S("段            : 6（有阻塞点 5 / 纯动作 1）")));
    EXPECT_TRUE(lines.contains(S("停驻类型      : Wait 1 / 延时 2 / 等待_标志 2")));
}
