// Scene parsing of the machine graph: threads, instructions and their
// targets, declarations, links and parse messages.
#include "contracts/machine_graph_builder.h"
#include "machine_graph_test_text.h"

#include <gtest/gtest.h>

namespace {

// One scene and all that parsing must yield from it. An empty list is a check too: nothing of that
// kind may appear.
struct Case {
    const char* name;
    QList<MgSourceNode> nodes;
    // Lines as describeThreads writes them. A second head with the same thread number gives a
    // second entry with the same id.
    QStringList threads;
    QStringList decls;
    QStringList links;
    // Complete and in order, so an extra message fails the case just as a missing one does.
    QStringList errors;
};

MgSourceNode node(const char* title, const char* code) { return {S(title), S(code)}; }

}  // namespace

TEST(MachineSceneParsing, ThreadsInstructionsDeclarationsLinksAndMessages)
{
    // A condition names one outcome and the other falls through: L1_4 sends 通 to frame 9 and 断 to
    // L1_5, past the blank line, while L1_6 has no instruction after it and keeps one target. A
    // frame-loop jump takes its target from its own text, so 3_4 in an L thread means L3_4,
    // whatever its tail says. In the sections case even a comment line naming 段尾 ends the section,
    // so L1_5 after it is reported; L2_3 inside the section of L1 is dropped silently.
    const Case cases[] = {
        {"nothing", {}, {}, {}, {}, {}},
        {"condition targets: the frame reference and the fall-through to the next instruction line",
         {node("甲", "L1_T1([时序逻辑_段头])-->\nL1_4[条件_DI1.2]-->|通|F9-->\n\nL1_5[条件_B1]-->|真|L1_2\n"
                     "L1_6[条件_B2]-->|断|L1_8-->\n\nE1_T1([时序逻辑_段尾])")},
         {S("N1L1 甲"), S("  N1L1_4 条件/DI1.2 |断|N1L1_5 |通|N1L1_9"), S("  N1L1_5 条件/B1 |真|N1L1_2 |通|N1L1_6"),
          S("  N1L1_6 条件/B2 |断|N1L1_8")},
         {}, {}, {}},
        {"jump tails drop repeated arrows and resolve frame references; frame-loop jumps name their thread",
         {node("甲", "L1_T1([时序逻辑_段头])-->\nL1_1[跳转]-->L1_7-->\nL1_2[跳转]-->F7\nL1_3[帧环_跳转_3_4]-->L1_1\n"
                     "C2_T1((组合逻辑_段头))-->\nC2_1[帧环_跳转_5_6]-->")},
         {S("N1L1 甲"), S("  N1L1_1 跳转/ ->N1L1_7"), S("  N1L1_2 跳转/ ->N1L1_7"), S("  N1L1_3 帧环/跳转 ->N1L3_4"),
          S("N1C2 甲 C"), S("  N1C2_1 帧环/跳转 ->N1C5_6")},
         {}, {}, {}},
        {"sections: a head without its thread part, lines of another thread, a second head, comments",
         {node("甲", "L1([初始化_段头])-->\nL1_1[停止_一]-->\nL1_T1([时序逻辑_段头])-->\nL2_3[停止_二]-->\nL1_2[停止_三]-->\n"
                     "L1_T2([时序逻辑_段头])-->\nL1_4[停止_四]-->\n// 注释 段尾\nL1_5[停止_五]-->\n// 段头 L1_6[停止_六]-->")},
         {S("N1L1 甲"), S("  N1L1_2 停止/三"), S("N1L1 甲"), S("  N1L1_4 停止/四")},
         {},
         {},
         {S("指令行不在任何线程内：L1_1[停止_一]-->"), S("线程号重复：N1L1（同一节点中有多个段使用该线程号）"),
          S("指令行不在任何线程内：L1_5[停止_五]-->")}},
        {"only a line naming the header mark is a head, and such a line is never an instruction",
         {node("甲", "L1_T1([时序逻辑_段头])-->\nL1_1[停止_一]-->\nL1_2[停止_二]-->-----回到段头\nL1_T2([时序逻辑])-->\n"
                     "L1_3[停止_三]-->")},
         {S("N1L1 甲"), S("  N1L1_1 停止/一"), S("  N1L1_3 停止/三")},
         {},
         {},
         {}},
        {"user comments and spacing around the tail belong to no target; a frame loop jump keeps its tail",
         {node("甲", "  L1_T1([时序逻辑_段头])-->  -----开始\nL1_1[条件_B1]-->|通|F3 -----满了\n"
                     "L1_2[跳转]--> F1 -----回头\n  L1_3[等待_标志_B2_通_0]-->-----等\n待[1_3_状态]----- 状态行\n"
                     "E1_T1([时序逻辑_段尾])")},
         {S("N1L1 甲"), S("  N1L1_1 条件/B1 |断|N1L1_2 |通|N1L1_3"), S("  N1L1_2 跳转/ ->N1L1_1"),
          S("  N1L1_3 等待/标志")},
         {S("N1_待 状态 1_3")},
         {},
         {}},
        {"declarations inside and outside sections; object and flag links; a title shared by two nodes",
         {node("泵", "启动[1_2_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[等待_动作]-->\n运行[1_3_状态]-->\nE1_T1([段尾])"),
          node("阀", "L1_T1([时序逻辑_段头])-->\nL1_1[触发_对象_泵_启动]-->\nL1_2[等待_对象_泵_运行_100]-->\n"
                     "L1_3[触发_标志_B5_通]-->\nL1_4[触发_标志_B5~B5_通]-->\nL1_5[触发_对象_缸_伸出]-->"),
          node("泵", "L1_T1([时序逻辑_段头])-->\nL1_1[等待_标志_B5_通_0]-->\nL1_2[等待_标志_B5_通_9]-->")},
         {S("N1L1 泵"), S("  N1L1_1 等待/动作"), S("N2L1 阀"), S("  N2L1_1 触发/对象"), S("  N2L1_2 等待/对象"),
          S("  N2L1_3 触发/标志"), S("  N2L1_4 触发/标志"), S("  N2L1_5 触发/对象"), S("N3L1 泵"), S("  N3L1_1 等待/标志"),
          S("  N3L1_2 等待/标志")},
         {S("N1_启动 动作 1_2"), S("N1_运行 状态 1_3")},
         {S("N2L1_1 -触发-> N3_启动"), S("N3_运行 -信号-> N2L1_2"), S("N2L1_3 -B5通-> N3L1_1 flag"),
          S("N2L1_3 -B5通-> N3L1_2 flag")},
         {S("节点标题重复：泵（N1 与 N3），按标题的引用指向 N3"), S("对象引用在连线表里找不到：触发_对象_缸_伸出（帧 N2L1_5）")}},
    };
    // One const builder serves all the cases. Node numbers start again at N1 for each scene, so
    // nothing may carry over from one parse to the next.
    const machine_graph_builder builder;
    for (const Case& c : cases) {
        const MgProgram p = builder.parseScene(c.nodes);
        EXPECT_EQ(describeThreads(p), c.threads) << c.name;
        EXPECT_EQ(describeDecls(p), c.decls) << c.name;
        // With a title shared by N1 and N3 the later node wins, so a reference to 启动 links to
        // N3_启动 although N1 declares it. A flag links its writer to each matching wait, here in
        // frames 1 and 2 of N3; the range form B5~B5 makes no link.
        EXPECT_EQ(describeLinks(p), c.links) << c.name;
        EXPECT_EQ(p.errors, c.errors) << c.name;
    }
}
