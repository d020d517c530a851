// Dwell segments of the candidate evidence: cutting, rendering, branches,
// write merging, flag links and the protective-thread test.
#include "contracts/evidence_segments.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

namespace {

// One instruction as a test writes it down; thread() splits a list of these into the parallel
// arrays of a thread document.
struct Line {
    int frame;
    const char* body;
    // Arrow text behind the instruction, which may hold a label, a target, both or neither:
    // "-->|断|N4L1_5" has both, "-->|通|" only a label and yields no branch, and a bare "-->" names
    // no destination.
    const char* tail;
};

// The three arrays are filled in one pass, so index i means the same instruction in each of them.
// An empty line list still yields a thread, with three empty arrays.
QJsonObject thread(const char* id, const std::vector<Line>& lines)
{
    QJsonArray bodies;
    QJsonArray frames;
    QJsonArray tails;
    for (const Line& l : lines) {
        bodies.append(S(l.body));
        frames.append(l.frame);
        tails.append(S(l.tail));
    }
    return QJsonObject{{S("thread_id"), S(id)}, {S("instructions"), bodies}, {S("frames"), frames}, {S("tails"), tails}};
}

struct Case {
    const char* name;
    // The line's own thread decides how a target reads. Within N4L1, a frame loop to N4L1_3 is a
    // loop of this thread, while N4L10_1 is a transfer, so thread ids are compared whole and not
    // by prefix. Within N2L1, the tail F7 becomes N2L1_7, but Fault stays a name because no digits
    // follow the F.
    const char* threadId;
    // The number closing a wait is its time-out: 等待_标志_B4_通_0 renders as plain B4==1, while 500_B9
    // adds 超时500→B9=1.
    std::vector<Line> lines;
    // Compared as text, so the expected JSON needs sorted keys and no spaces. A wait without
    // actions gets the kind 仅等待; a segment that has only branches does not. Device calls and
    // controls are repeated under "out", with the call's argument dropped: 调用 泵(启动) becomes 调用 泵,
    // while thread controls stay out.
    const char* segments;
    // Maps a signal to the segments that wait on it, set it or clear it. A signal written both
    // ways is listed under both roles, as B2 is in the merging case. Ranges such as DO1.0~DO1.3,
    // guards and branch conditions add no entry.
    const char* links;
};

}  // namespace

// A wait or a delay opens a new segment and the actions after it join that segment. In the
// renderings case, frames 1 to 13 form s1 and the delays at 14, 15 and 16 open s2, s3 and s4. Each
// "f" holds the first and last frame.
TEST(EvidenceSegments, CutRenderedAndLinked)
{
    // In the merging case, B1=1 and B2=0 share one write. The second B2 starts a new one, because
    // a merged line names a signal once, and the range then stands alone. From DO2.0 on, six
    // signals fill a line up to B7, so B8 and B9 go to the next. In the branches case, the
    // repeated B4 condition gives one branch, and the comparison without a frame jump becomes
    // "when".
    const Case cases[] = {
        {"no instructions, no segment", "N1L1", {}, "[]", "{}"},
        {"a first segment without a wait, then a pure wait",
         "N4L1",
         {{1, "触发_标志_B5_通", "-->"}, {2, "等待_标志_B4_通_0", "-->"}},
         R"j([{"do":["写 B5=1"],"f":[1,1],"seg":"N4L1#s1","th":"N4L1"},)j"
         R"j({"do":[],"f":[2,2],"kind":"仅等待","on":"B4==1","seg":"N4L1#s2","th":"N4L1"}])j",
         R"j({"B4":{"wait":["N4L1#s2"]},"B5":{"set":["N4L1#s1"]}})j"},
        {"waits with time-outs, warning flags and an OR relation",
         "N1L1",
         {{1, "等待_输入_DI1.2_断_500_B9", ""}, {2, "等待_状态_运行_100_或", ""}, {3, "等待_动作", ""},
          {4, "等待_对象_泵_泵", ""}, {5, "等待_对象_泵_开", ""}},
         R"j([{"do":[],"f":[1,1],"kind":"仅等待","on":"DI1.2==0，超时500→B9=1","seg":"N1L1#s1","th":"N1L1"},)j"
         R"j({"do":[],"f":[2,2],"kind":"仅等待","on":"运行，超时100→=1","on_logic":"or","seg":"N1L1#s2","th":"N1L1"},)j"
         R"j({"do":[],"f":[3,3],"kind":"仅等待","on":"被调用","seg":"N1L1#s3","th":"N1L1"},)j"
         R"j({"do":[],"f":[4,4],"kind":"仅等待","on":"等对象: 泵","seg":"N1L1#s4","th":"N1L1"},)j"
         R"j({"do":[],"f":[5,5],"kind":"仅等待","on":"等对象: 泵 开","seg":"N1L1#s5","th":"N1L1"}])j",
         R"j({"DI1.2":{"wait":["N1L1#s1"]},"运行":{"wait":["N1L1#s2"]}})j"},
        {"writes merge in runs of six distinct single signals; ranges and repeats stay apart",
         "N1L1",
         {{1, "延时_数值模式_10", ""}, {2, "触发_标志_B1_通", ""}, {3, "触发_标志_B2_断", ""}, {4, "触发_标志_B2_通", ""},
          {5, "触发_输出_DO1.0~DO1.3_断", ""}, {6, "触发_DO2.0_通", ""}, {7, "触发_标志_B3_通", ""},
          {8, "触发_标志_B4_通", ""}, {9, "触发_标志_B5_通", ""}, {10, "触发_标志_B6_通", ""},
          {11, "触发_标志_B7_通", ""}, {12, "触发_标志_B8_通", ""}, {13, "触发_标志_B9_通", ""}},
         R"j([{"do":["延时 10ms","写 B1=1, B2=0","写 B2=1","写 DO1.0~DO1.3=0",)j"
         R"j("写 DO2.0=1, B3=1, B4=1, B5=1, B6=1, B7=1","写 B8=1, B9=1"],"f":[1,13],"seg":"N1L1#s1","th":"N1L1"}])j",
         R"j({"B1":{"set":["N1L1#s1"]},"B2":{"clr":["N1L1#s1"],"set":["N1L1#s1"]},"B3":{"set":["N1L1#s1"]},)j"
         R"j("B4":{"set":["N1L1#s1"]},"B5":{"set":["N1L1#s1"]},"B6":{"set":["N1L1#s1"]},"B7":{"set":["N1L1#s1"]},)j"
         R"j("B8":{"set":["N1L1#s1"]},"B9":{"set":["N1L1#s1"]},"DO2.0":{"set":["N1L1#s1"]}})j"},
        {"a guard prefixes every later action, which then never merges",
         "N1L1",
         {{1, "如果_标志_B3_通_与", ""}, {2, "触发_标志_B4_通", ""}, {3, "触发_标志_B5_断", ""}},
         R"j([{"do":["若 B3==1 写 B4=1","若 B3==1 写 B5=0"],"f":[1,3],"seg":"N1L1#s1","th":"N1L1"}])j",
         R"j({"B4":{"set":["N1L1#s1"]},"B5":{"clr":["N1L1#s1"]}})j"},
        {"branches: conditions once, jumps, frame loops, frame jumps of comparisons",
         "N4L1",
         {{1, "条件_B4", "-->|断|N4L1_5"}, {1, "条件_B4", "-->|断|N4L1_5"}, {2, "条件_B6", "-->|通|"},
          {3, "跳转", "-->自动模式---"}, {4, "帧环_跳转", "-->N4L1_3"}, {5, "帧环_跳转", "-->N4L10_1"},
          {6, "逻辑_逻辑比较__B2_==_1_帧号跳转_4", ""}, {7, "逻辑_逻辑比较__G5_>=_10", ""}, {8, "跳转", "-->"}},
         R"j([{"br":[{"if":"B4==0","kind":"跳转","to":"N4L1_5"},{"kind":"跳转","to":"自动模式"},)j"
         R"j({"kind":"本线程循环","to":"N4L1_3"},{"kind":"跨线程转移","to":"N4L10_1"},)j"
         R"j({"if":"B2 == 1","kind":"同线程跳转","to":"N4L1_4"}],"do":[],"f":[1,8],"seg":"N4L1#s1","th":"N4L1",)j"
         R"j("when":"G5 >= 10"}])j",
         "{}"},
        {"frame references in tails name frames of the line's own thread",
         "N2L1",
         {{1, "跳转", "-->F7"}, {2, "条件_B1", "-->|通|F3-->"}, {3, "跳转", "--> Fault"}},
         R"j([{"br":[{"kind":"跳转","to":"N2L1_7"},{"if":"B1==1","kind":"跳转","to":"N2L1_3"},{"kind":"跳转","to":"Fault"}],)j"
         R"j("do":[],"f":[1,3],"seg":"N2L1#s1","th":"N2L1"}])j",
         "{}"},
        {"renderings of calls, controls, delays, motion, arithmetic and the rest",
         "N1L1",
         {{1, "触发_对象_泵_启动", ""}, {2, "触发_对象_阀_阀", ""}, {3, "控制_泵_停止", ""},
          {4, "帧环_控制_多线程操作_1_3_停止", ""}, {5, "帧环_控制_单线程操作_2_运行", ""},
          {6, "运动_速度控制_1_50_加速", ""}, {7, "运动_单轴运动_2_绝对_100_20", ""}, {8, "运动_单轴等待_2_到位", ""},
          {9, "运动_单轴操作_1_紧急停止", ""}, {10, "逻辑_赋值运算_运算_G5_=_G10_+_0", ""},
          {11, "慢压指令_1_10_20_30", ""}, {12, "停止_全部", ""}, {13, "管道_数据入管_G1", ""},
          {14, "延时_单寄存器模式_G3", ""}, {15, "延时_数值时分模式_1_2", ""}, {16, "延时_寄存器时分模式_G4_G5", ""}},
         R"j([{"do":["调用 泵(启动)","调用 阀","控 泵 停止","控 线程1~3 停止","控 线程2 运行","轴1 速度 50 加速",)j"
         R"j("轴2 绝对 100 20","等轴2 到位","轴1 操作 紧急停止","算 G5 = G10 + 0","慢压 轴1 10 20_30","停止_全部",)j"
         R"j("管道_数据入管_G1"],"f":[1,13],"out":["调用 泵","调用 阀","控 泵 停止"],"seg":"N1L1#s1","th":"N1L1"},)j"
         R"j({"do":["延时 G3(毫秒)"],"f":[14,14],"seg":"N1L1#s2","th":"N1L1"},)j"
         R"j({"do":["延时 1_2"],"f":[15,15],"seg":"N1L1#s3","th":"N1L1"},)j"
         R"j({"do":["延时 寄存器时分模式 G4_G5"],"f":[16,16],"seg":"N1L1#s4","th":"N1L1"}])j",
         "{}"},
    };
    for (const Case& c : cases) {
        // The leftover entry must be gone after the call: buildSegments replaces the contents of
        // links and does not add to them, even for a thread without instructions.
        QJsonObject links{{S("stale"), 1}};
        const QJsonArray segments = EvidenceSegments::buildSegments(QJsonArray{thread(c.threadId, c.lines)}, links);
        EXPECT_EQ(compact(segments), c.segments) << c.name;
        EXPECT_EQ(compact(links), c.links) << c.name;
    }
}

TEST(EvidenceSegments, LinksJoinThreadsAndShortFrameListsReadZero)
{
    QJsonObject setter = thread("N1L1", {{1, "触发_标志_B5_通", ""}});
    QJsonObject waiter = thread("N2L1", {{3, "等待_标志_B5_通_0", ""}, {4, "触发_标志_B5_断", ""}});
    // Replaces the frames that thread() wrote, leaving one frame for two instructions.
    waiter.insert(S("frames"), QJsonArray{3});   // the second instruction has no frame
    QJsonObject links;
    const QJsonArray segments = EvidenceSegments::buildSegments(QJsonArray{setter, waiter}, links);
    // N2L1#s1 appears under both "wait" and "clr", because the write after the wait belongs to the
    // segment which that wait opened.
    EXPECT_EQ(compact(links), R"j({"B5":{"clr":["N2L1#s1"],"set":["N1L1#s1"],"wait":["N2L1#s1"]}})j");
    // Segments follow the order of the threads passed in, so index 1 is the waiter. Its last
    // instruction lacks a frame and reads as 0, which gives [3,0].
    EXPECT_EQ(compact(segments[1].toObject().value(S("f")).toArray()), "[3,0]");
}

// All conditions must hold together: an input wait, an emergency stop, at least three stops, and
// no instruction that moves or homes an axis.
TEST(EvidenceSegments, ProtectiveThreads)
{
    // The order matters, since the cases below pick by position: 0 is the input wait, 1 the
    // emergency stop, 2 to 4 the stops. Thus mid(0, 4) leaves two stops and mid(1) drops the wait.
    // The last stop addresses a thread, not a device, and counts as well.
    const QStringList guard{S("等待_输入_DI0.0_通_0"), S("运动_单轴操作_1_紧急停止"), S("控制_上料_停止"),
                            S("控制_卸料_停止"), S("帧环_控制_单线程操作_1_停止")};
    struct Case {
        const char* name;
        QStringList instructions;
        bool protective;
    };
    const Case cases[] = {
        {"input wait, emergency stop, three stops", guard, true},
        {"an axis that moves", guard + QStringList{S("运动_单轴运动_1_绝对_100")}, false},
        {"an axis that homes", guard + QStringList{S("运动_单轴操作_1_回零")}, false},
        {"two stops only", guard.mid(0, 4), false},
        {"a flag wait instead of an input", QStringList{S("等待_标志_B1_通_0")} + guard.mid(1), false},
        {"no emergency stop", QStringList{guard[0], guard[2], guard[3], guard[4]}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvidenceSegments::isProtectiveThread(QJsonArray::fromStringList(c.instructions)), c.protective) << c.name;
}
