// The program code export: the flowchart text of the nodes' programs and
// the export command with its questions and file.
#include "node_content/program_code_export.h"
#include "app_fixture.h"
#include "graph/node_scene.h"
#include "support/scripted_user_dialogs.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One row of the table. The expected text covers the whole chart, so a change in any line, blank
// line or section heading shows up as a failure of the row.
struct FlowCase {
    const char* name;
    // Order matters: a node's place in the list gives its number, counted from 1. In the first row
    // Press comes second, after a node of comments alone, so its label L1_2 is written as N2L1_2.
    QList<ProgramCodeNode> nodes;
    const char* text;
};

// The title comes first, then the program. The title matters only where another node's wait or
// trigger names it, or where a header label takes it in, as in PressL1.
ProgramCodeNode node(const char* title, const char* program) { return {S(title), S(program)}; }

} // namespace

// A condition gives up to two edges. For C2_1 with 通 to F3, the target keeps the head and thread
// of its own label and takes the frame number, giving N1C2_3; the opposite word 断 leads to the
// following line. L1_6 is the last line, so it gets its named branch alone.
TEST(ProgramCodeExport, Flowcharts)
{
    // Links between nodes follow the chart under their own headings, which appear only when there
    // is a link to list. 泵 is the title of nodes 1 and 3, so a wait for its state 开 starts at
    // N3_开; no node is titled 缸, so that trigger's target stays L1_2 without a node number. One
    // trigger of B5 通 and two waits for it make two edges, while the wait for 断 gets none.
    const FlowCase cases[] = {
        {"labels, headers, declarations and plain lines (a node of comments takes an id)",
         {node("空", "  \n// 只有注释"),
          node("Press", "L1_T1([时序逻辑_段头])-->\n  L1_2[停止]-->\n运行[1_3_状态]-->\n% 注释\n# 标题\n// 跳过\nE1_T1([段尾])")},
         "flowchart TD\n\nN2L1_T1([PressL1])-->\nN2  L1_2[停止]-->\nN2_运行[1_3_状态：运行]-->\n% 注释\n# 标题\nN2E1_T1([段尾])\n"},
        {"conditions: both branches, the next label, frame targets, the last line",
         {node("甲", "C2_1[条件_DI0.1]-->|通|F3-->\n// 注释[x]\nL1_4[条件_B2]-->|断|运行-->\nL1_5[停止]-->\nL1_6[条件_B3]-->|通|L1_5-->")},
         "flowchart TD\n\nN1C2_1[条件_DI0.1]-->|通|N1C2_3\nN1C2_1-->|断|N1_// 注释\n"
         "N1L1_4[条件_B2]-->|断|N1_运行\nN1L1_4-->|通|N1L1_5\nN1L1_5[停止]-->\nN1L1_6[条件_B3]-->|通|N1L1_5\n"},
        {"frame-loop jumps",
         {node("甲", "L1_2[帧环_跳转_3_4]-->\nC2_1[帧环_跳转_5_6]-->")},
         "flowchart TD\n\nN1L1_2[帧环_跳转]-->N1L3_4\nN1C2_1[帧环_跳转]-->N1C5_6\n"},
        {"waits for and triggers of objects lead to the later node of a title",
         {node("泵", "L1_1[停止]-->"), node("阀", "L1_2[等待_对象_泵_开_100]-->\nL1_3[触发_对象_泵_启动]-->\n"
                                            "L1_4[触发_对象_缸_L1_2]-->"),
          node("泵", "L2_1[停止]-->")},
         "flowchart TD\n\nN1L1_1[停止]-->\nN2L1_2[等待_对象_泵_开_100]-->\nN2L1_3[触发_对象_泵_启动]-->\n"
         "N2L1_4[触发_对象_缸_L1_2]-->\nN3L2_1[停止]-->\n\n%% 节点间连线\nN3_开 -->|信号| N2L1_2\n"
         "N2L1_3 -->|触发| N3_启动\nN2L1_4 -->|触发| L1_2\n"},
        {"flag triggers meet every wait on the same flag and value",
         {node("甲", "L1_1[触发_标志_B5_通]-->\nL1_2[触发_标志_B6_通]-->"),
          node("乙", "L1_1[等待_标志_B5_通_0]-->\nL1_2[等待_标志_B5_断_0]-->\nL1_3[等待_标志_B5_通_9]-->")},
         "flowchart TD\n\nN1L1_1[触发_标志_B5_通]-->\nN1L1_2[触发_标志_B6_通]-->\nN2L1_1[等待_标志_B5_通_0]-->\n"
         "N2L1_2[等待_标志_B5_断_0]-->\nN2L1_3[等待_标志_B5_通_9]-->\n\n%% 标志连线\nN1L1_1 -->|B5通| N2L1_1\n"
         "N1L1_1 -->|B5通| N2L1_3\n"},
        {"a comment after ----- hides neither the edges of a line nor a declaration",
         {node("甲", "L1_1[条件_B2]-->|断|F3--> -----到第三帧\nL1_2[帧环_跳转_3_4]--> -----回到线程3\n"
                     "运行[1_3_状态]--> -----运行中\nL1_4[触发_对象_泵_启动]--> -----开泵")},
         "flowchart TD\n\nN1L1_1[条件_B2]-->|断|N1L1_3\nN1L1_1-->|通|N1L1_2\nN1L1_2[帧环_跳转]-->N1L3_4\n"
         "N1_运行[1_3_状态：运行]-->\nN1L1_4[触发_对象_泵_启动]--> -----开泵\n\n%% 节点间连线\nN1L1_4 -->|触发| 启动\n"},
        {"blanks around a branch, before a declaration's bracket and before its arrow",
         {node("甲", "运行 [1_1_状态]-->\nL1_2[条件_B2]-->| 通 |F3-->\n停止[1_3_动作] -->")},
         "flowchart TD\n\nN1_运行[1_1_状态：运行]-->\nN1L1_2[条件_B2]-->|通|N1L1_3\nN1L1_2-->|断|N1_停止\n"
         "N1_停止[1_3_动作：停止]-->\n"},
        {"the state of a wait ends with its field, with or without a time-out after it",
         {node("甲", "L1_1[等待_对象_泵_开]-->\nL1_2[等待_标志_B5_通]-->\nL1_3[等待_对象_泵_到位_与下一帧状态]-->"),
          node("泵", "L1_1[触发_标志_B5_通]-->")},
         "flowchart TD\n\nN1L1_1[等待_对象_泵_开]-->\nN1L1_2[等待_标志_B5_通]-->\nN1L1_3[等待_对象_泵_到位_与下一帧状态]-->\n"
         "N2L1_1[触发_标志_B5_通]-->\n\n%% 节点间连线\nN2_开 -->|信号| N1L1_1\nN2_到位 -->|信号| N1L1_3\n"
         "\n%% 标志连线\nN2L1_1 -->|B5通| N1L1_2\n"},
        {"a condition without a branch word or with more than one target stays a statement",
         {node("甲", "L1_1[条件_DI0.0]-->| |A1-->\nL1_2[条件_B3]-->|通|F7-->尾巴")},
         "flowchart TD\n\nN1L1_1[条件_DI0.0]-->| |A1-->\nN1L1_2[条件_B3]-->|通|F7-->尾巴\n"},
        {"a name with a blank and a head other than L or C stay as written",
         {node("甲", "自动 运行[1_2_状态]-->\nL模块1_2[帧环_跳转_3_4]-->")},
         "flowchart TD\n\n自动 运行[1_2_状态]-->\nL模块1_2[帧环_跳转_3_4]-->\n"},
        {"frame-loop jumps keep their numbers as written; more fields or a tail leave a statement",
         {node("甲", "L1_3[帧环_跳转_100_1]-->\nL1_4[帧环_跳转_3_4_5]-->\nL1_5[帧环_跳转_3_4]-->L1_1")},
         "flowchart TD\n\nN1L1_3[帧环_跳转]-->N1L100_1\nN1L1_4[帧环_跳转_3_4_5]-->\nN1L1_5[帧环_跳转_3_4]-->L1_1\n"},
        {"no node with program code", {node("甲", ""), node("乙", " \n ")}, ""},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    for (const FlowCase& c : cases)
        EXPECT_EQ(ProgramCodeExport::flowchart(c.nodes).toStdString(), c.text) << c.name;
}

// Only a written file returns true; nothing to export, a cancelled question and a failed write all
// return false, and the recorded dialogs tell them apart.
TEST_F(AppStateTest, ProgramCodeExportAsksWritesAndReports)
{
    testsupport::LogCapture quiet;
    auto scene = std::make_shared<Scene>();
    ScriptedUserDialogs dialogs;
    QTemporaryDir dir;

    // Without program code there is nothing to ask for.
    EXPECT_FALSE(ProgramCodeExport::exportScene(nullptr, scene, dialogs));
    // A null scene is answered like one without program code, which is why the same warning is
    // expected twice.
    EXPECT_FALSE(ProgramCodeExport::exportScene(nullptr, nullptr, dialogs));
    EXPECT_EQ(dialogs.asked, QStringList(2, S("warning|提示|项目中没有节点代码，无法导出。")));

    auto press = std::make_shared<Node>(scene, S("压机"));
    press->content().setProgramCodeVerbatim(S("L1_1[停止]-->"));
    scene->addNode(press);
    const QString path = dir.filePath(S("程序代码.txt"));
    // The folder "missing" is never created, so opening this path for writing fails.
    const QString blocked = dir.filePath(S("missing/程序代码.txt"));
    // Drops the two warnings, so the later comparison holds just the three exports below.
    dialogs.asked.clear();
    // One answer for each export, in call order: cancel, a writable path, a path that cannot be
    // written.
    dialogs.saveAnswers = {QString(), path, blocked};
    EXPECT_FALSE(ProgramCodeExport::exportScene(nullptr, scene, dialogs));   // cancelled
    EXPECT_TRUE(ProgramCodeExport::exportScene(nullptr, scene, dialogs));
    EXPECT_FALSE(ProgramCodeExport::exportScene(nullptr, scene, dialogs));
    // Five entries: the cancelled export leaves its question alone, while the other two each add a
    // question and a report naming the chosen path.
    EXPECT_EQ(dialogs.asked, QStringList({S("save|导出程序代码|程序代码.txt"), S("save|导出程序代码|程序代码.txt"),
                                          S("information|成功|程序代码已导出到:\n") + path,
                                          S("save|导出程序代码|程序代码.txt"), S("critical|错误|无法写入文件:\n") + blocked}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Opened without QIODevice::Text, the file is compared byte by byte: UTF-8 with plain \n line
    // ends and no byte order mark.
    EXPECT_EQ(file.readAll(), QByteArray("flowchart TD\n\nN1L1_1[停止]-->\n"));
}
