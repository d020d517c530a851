// The state partition answer: every check with its exact message, and the
// document the accepted answer starts.
#include "contract_dialogs/state_partition.h"
#include "contract_fixture.h"

#include <gtest/gtest.h>

using namespace contractfixture;

namespace {

// The segments are given as JSON text and inserted without quotes, so a row can pass "[]" or any
// array. Role and name go in unchecked, which lets rows send invalid ones.
QString entry(const char* name, const char* role, const char* segments)
{
    return S(R"({"name":"%1","role":"%2","description":"","segments":%3})").arg(S(name), S(role), S(segments));
}

// An empty list of entries gives "states":[], which is still valid JSON and reaches the check for
// missing states.
QString answer(const QStringList& entries, const char* initial)
{
    return S(R"({"states":[%1],"initial_state":"%2"})").arg(entries.join(QLatin1Char(',')), S(initial));
}

// These three entries together cover each of the five segments of the evidence exactly once, so a
// row that replaces one of them breaks just the rules it is about.
const QString kIdle = entry("待机", "idle", R"(["N1L1#s1","N2C1#s1"])");
const QString kRun = entry("卸料", "running", R"(["N2L1#s1"])");
const QString kStop = entry("急停", "emergency", R"(["N3L1#s1","N3L1#s2"])");

// The tables are built from the same evidence object that is passed along, so the two cannot
// describe different segments.
state_partition::Verdict check(const QString& reply, const QJsonObject& ev = evidence())
{
    return state_partition::check(reply, ev, SegmentTables::of(ev));
}

} // namespace

TEST(StatePartition, AcceptsAPartitionThatPassesEveryRule)
{
    const state_partition::Verdict verdict = check(S(kGoodStates));
    ASSERT_TRUE(verdict.accepted) << verdict.reason.toStdString();
    EXPECT_EQ(verdict.initialStateName, S("待机"));
    ASSERT_EQ(verdict.states.size(), 3);
    // The accepted entry is rewritten: the id comes from its position in the answer, and segments
    // becomes evidence_segments. The keys appear in sorted order.
    EXPECT_EQ(compact(verdict.states.at(1).toObject()),
              S(R"({"description":"卸下","evidence_segments":["N2L1#s1"],"id":"state_2","name":"卸料","role":"running"})"));
}

TEST(StatePartition, FirstPassStopsAtTheFirstBrokenEntry)
{
    // Here the first fault ends the check, and entries are counted from 1. In the row with role
    // "Idle" the third entry has no name, but only the second is reported. In the next row the
    // nameless entry also has no segments, and the name is what gets reported. An object in place
    // of the states array is treated like a reply without JSON.
    const std::pair<QString, const char*> cases[] = {
        {S("我认为有三个状态"), "上一次回答不是要求的 JSON 对象（需含 states 数组与 initial_state），请按输出格式重新回答。"},
        {S("[1,2]"), "上一次回答不是要求的 JSON 对象（需含 states 数组与 initial_state），请按输出格式重新回答。"},
        {S(R"({"states":{}})"), "上一次回答不是要求的 JSON 对象（需含 states 数组与 initial_state），请按输出格式重新回答。"},
        {answer({}, "待机"), "上一次回答没有给出任何状态，请重新分析。"},
        {answer({kIdle, entry("X", "Idle", "[]"), entry("", "running", "[]")}, "待机"),
         "第 2 个状态的角色必须是 待机/运行/急停，收到：Idle"},
        {answer({kIdle, entry("", "running", "[]")}, "待机"), "第 2 个状态缺名字"},
        {answer({entry("卸料", "running", R"(["N9L9#s1"])")}, "待机"), "状态 卸料 引用了不存在的段：N9L9#s1"},
        {answer({entry("卸料", "running", "[]")}, "待机"), "状态 卸料 没有列出任何段，请给出承载它的段 id"},
    };
    for (const auto& [reply, reason] : cases) {
        const state_partition::Verdict verdict = check(reply);
        EXPECT_FALSE(verdict.accepted) << reply.toStdString();
        EXPECT_EQ(verdict.reason, S(reason)) << reply.toStdString();
    }
}

TEST(StatePartition, ChineseRolesAndRepeatedSegmentsAreRead)
{
    // The role is trimmed before it is matched, and the Chinese words are stored as idle, running
    // and emergency. N1L1#s1 is listed twice but kept once, at its first place.
    const state_partition::Verdict verdict =
        check(answer({entry("待机", " 待机 ", R"(["N1L1#s1","N2C1#s1","N1L1#s1"])"), entry("卸料", "运行", R"(["N2L1#s1"])"),
                      entry("急停", "急停", R"(["N3L1#s1","N3L1#s2"])")},
                     "待机"));
    ASSERT_TRUE(verdict.accepted) << verdict.reason.toStdString();
    EXPECT_EQ(compact(verdict.states.at(0).toObject()),
              S(R"({"description":"","evidence_segments":["N1L1#s1","N2C1#s1"],"id":"state_1","name":"待机","role":"idle"})"));
    EXPECT_EQ(verdict.states.at(1).toObject().value(QStringLiteral("role")).toString(), S("running"));
}

TEST(StatePartition, SecondPassListsEveryBrokenRuleInOrder)
{
    struct Case {
        const char* name;
        QString reply;
        QStringList reasons;
    };
    // In this pass several faults are reported together. Moving N3L1#s1 into the idle state leaves
    // the emergency state with N3L1#s2, which has no "on": that gives the dwell message first and
    // then the 1/2 message. N1L1 runs under B2 == 1 and N2L1 under B2 == 2, so one state holding
    // both is refused. The idle comparison is made only with a known initial state and a single
    // idle state, so a missing name or two idle states give one message each.
    const Case cases[] = {
        {"missing initial state suppresses the idle comparison",
         answer({kIdle, kRun, kStop}, ""),
         {S("缺少 initial_state（上电停在哪个状态），请按输出格式补上。")}},
        {"unknown initial state",
         answer({kIdle, kRun, kStop}, "开机"),
         {S("initial_state“开机”不是 states 里的任何状态名。")}},
        {"initial state not the idle one",
         answer({kIdle, kRun, kStop}, "卸料"),
         {S("initial_state 指向“卸料”，但 role=idle 的状态是“待机”，上电状态必须是 idle。")}},
        {"uncovered segments",
         answer({entry("待机", "idle", R"(["N1L1#s1"])"), kRun, kStop}, "待机"),
         {S("以下段没有归入任何状态，请把它们分到对应状态：N2C1#s1")}},
        {"mutually exclusive values in one state",
         answer({entry("待机", "idle", R"(["N1L1#s1","N2C1#s1","N2L1#s1"])"), kStop}, "待机"),
         {S("状态“待机”同时包含了 B2 的互斥取值 1/2 —— 这些形态不会同时工作，必须拆成不同状态")}},
        {"no idle state",
         answer({entry("上料", "running", R"(["N1L1#s1","N2C1#s1"])"), kRun, kStop}, "上料"),
         {S("没有 role=idle 的状态。设备上电后必然停在某个\"只等外部条件、不做动作\"的状态（证据里 on=DI…==1 且 do 为空的段就是它），请补上这个状态并把 initial_state 指向它。")}},
        {"two idle states, and no comparison with the initial state",
         answer({kIdle, entry("空闲", "idle", R"(["N2L1#s1"])"), kStop}, "急停"),
         {S("有 2 个 role=idle 的状态（待机、空闲）。上电只能停在其中一个，请合并成一个，并把 initial_state 指向它。")}},
        {"protective segments outside the emergency state",
         answer({entry("待机", "idle", R"(["N1L1#s1","N2C1#s1","N3L1#s1"])"), kRun,
                 entry("急停", "emergency", R"(["N3L1#s2"])")},
                "待机"),
         {S("以下状态里没有任何段带 on（驻留条件），只有一串动作，不构成状态：急停。请把它们并入实际发生的那个状态。"),
          S("急停保护线程的段必须整体放在 emergency 状态里。不该出现在其他状态的段：N3L1#s1；emergency 里现有 1/2 段。")}},
        {"a state without any dwell",
         answer({kIdle, entry("卸料", "running", R"(["N2L1#s1"])"), entry("空转", "running", R"(["N2C1#s1"])"), kStop},
                "待机"),
         {S("以下状态里没有任何段带 on（驻留条件），只有一串动作，不构成状态：空转。请把它们并入实际发生的那个状态。"),
          S("状态“空转”的段全部包含在“待机”里，“空转”是重复的，请删掉它并把它的 description 并进“待机”。")}},
        {"equal sets report each other",
         answer({kIdle, kRun, entry("卸料二", "running", R"(["N2L1#s1"])"), kStop}, "待机"),
         {S("状态“卸料”的段全部包含在“卸料二”里，“卸料”是重复的，请删掉它并把它的 description 并进“卸料二”。"),
          S("状态“卸料二”的段全部包含在“卸料”里，“卸料二”是重复的，请删掉它并把它的 description 并进“卸料”。")}},
    };
    for (const Case& c : cases) {
        const state_partition::Verdict verdict = check(c.reply);
        EXPECT_FALSE(verdict.accepted) << c.name;
        // The reasons are joined by line breaks and compared whole, so an extra message or a
        // changed order fails the row.
        EXPECT_EQ(verdict.reason, c.reasons.join(QLatin1Char('\n'))) << c.name;
    }
}

// Checks that need segments of their own: wait-only segments in running
// states, identical segments and nested names.
TEST(StatePartition, SegmentShapedChecks)
{
    // This evidence has neither mutex groups nor protective threads, which keeps those rules out
    // of the way. B#1 and C#1 are identical, and so are D#1 and E#1, but the latter pair does
    // nothing except wait 10 ms.
    const QJsonObject ev = J(R"({"segments":[
        {"seg":"A#1","th":"A","on":"DI5==1","do":[]},
        {"seg":"A#2","th":"A","on":"DI5==0","do":[]},
        {"seg":"B#1","th":"B","on":"B1==1","do":["写 B2=1"]},
        {"seg":"C#1","th":"C","on":"B1==1","do":["写 B2=1"]},
        {"seg":"D#1","th":"D","on":"B3==1","do":["延时 10ms"]},
        {"seg":"E#1","th":"E","on":"B3==1","do":["延时 10ms"]},
        {"seg":"F#1","th":"F","on":"B4==1","do":["写 B6=1"]}]})");
    struct Case {
        const char* name;
        QString reply;
        const char* reason;
    };
    // In the second row D#1 and E#1 are also split between states, yet only C#1 and B#1 are named.
    // In the third, 自动位置模式 contains 位置模式 with two characters to spare and shares B#1 and F#1 with
    // it. The last row has the same segments, but its longer name has just one extra character, so
    // it is accepted.
    const Case cases[] = {
        {"a running state waiting for DI5==1 belongs to idle",
         answer({entry("待机", "idle", R"(["A#2","D#1","E#1","F#1"])"), entry("运行", "running", R"(["A#1","B#1","C#1"])")},
                "待机"),
         "以下段没有动作、只在等外部输入（DI…==1）：A#1。它们属于同一个待机状态，请全部放进 role=idle 的状态“待机”里，不要另建新的 idle 状态。"},
        {"same condition and actions in two states; delays never compared",
         answer({entry("待机", "idle", R"(["A#1","A#2","D#1","F#1"])"), entry("甲", "running", R"(["B#1","E#1"])"),
                 entry("乙", "running", R"(["C#1"])")},
                "待机"),
         "段 C#1 与段 B#1 的条件和动作完全相同，却被分在了“乙”和“甲”两个状态里。程序里没有任何东西区分它们，必须放进同一个状态。注意：不要按线程名把整条线程归成一类——同一条线程的不同段可以属于不同状态。"},
        {"nested names that share two segments",
         answer({entry("待机", "idle", R"(["A#1","A#2"])"), entry("自动位置模式", "running", R"(["B#1","C#1","F#1","D#1"])"),
                 entry("位置模式", "running", R"(["B#1","F#1","E#1"])")},
                "待机"),
         "“自动位置模式”和“位置模式”是同一个形态的两种粒度（名字嵌套，共用 2 个段）。程序里只有一个形态：外壳只是在这段时间里等内核，请合并成一个状态，不要拆成两个。"},
        {"one character longer is not nested",
         answer({entry("待机", "idle", R"(["A#1","A#2"])"), entry("主位置模式", "running", R"(["B#1","C#1","F#1","D#1"])"),
                 entry("位置模式", "running", R"(["B#1","F#1","E#1"])")},
                "待机"),
         ""},
    };
    for (const Case& c : cases) {
        const state_partition::Verdict verdict = state_partition::check(c.reply, ev, SegmentTables::of(ev));
        EXPECT_EQ(verdict.reason, S(c.reason)) << c.name;
        // An empty expected reason stands for acceptance.
        EXPECT_EQ(verdict.accepted, *c.reason == '\0') << c.name;
    }
}

TEST(StatePartition, TwentyOfManyUncoveredSegmentsAreNamed)
{
    // The one segment the answer covers; it waits for an external input and does nothing, so it
    // fits the idle state.
    QJsonArray segments{QJsonObject{{"seg", "I#0"}, {"th", "I"}, {"on", "DI1==1"}, {"do", QJsonArray()}}};
    // These 25 segments stay uncovered, more than the 20 the message names.
    for (int i = 1; i <= 25; ++i)
        segments.append(QJsonObject{{"seg", QStringLiteral("X#%1").arg(i)}, {"th", "X"}, {"on", "B1==1"}});
    const QJsonObject ev{{"segments", segments}};
    const state_partition::Verdict verdict =
        state_partition::check(answer({entry("待机", "idle", R"(["I#0"])")}, "待机"), ev, SegmentTables::of(ev));
    ASSERT_TRUE(verdict.reason.startsWith(S("以下段没有归入任何状态，请把它们分到对应状态："))) << verdict.reason.toStdString();
    EXPECT_EQ(verdict.reason.count(S("X#")), 20);
    // Without a line break there is a single reason, so leaving out the other five adds no further
    // message.
    EXPECT_FALSE(verdict.reason.contains(QLatin1Char('\n')));
}

TEST(StatePartition, SkeletonCarriesStatesWithTheirThreadsAndEmptyLists)
{
    const state_partition::Verdict verdict = check(S(kGoodStates));
    ASSERT_TRUE(verdict.accepted);
    const QJsonObject document = state_partition::skeleton(verdict.states, evidence());
    // keys() returns sorted names, so this comparison also shows that there are no extra keys.
    EXPECT_EQ(document.keys(), (QStringList{S("action_flows"), S("behaviors"), S("schema_version"), S("states"),
                                            S("transitions"), S("validation")}));
    EXPECT_EQ(document.value(QStringLiteral("schema_version")).toString(), S("2.0"));
    EXPECT_TRUE(document.value(QStringLiteral("validation")).toObject().isEmpty());
    const QJsonArray states = document.value(QStringLiteral("states")).toArray();
    // Threads follow from the segments through the evidence: N1L1#s1 gives N1L1 and N2C1#s1 gives
    // N2C1, in segment order. The emergency state has two segments of N3L1, but the thread is
    // listed once.
    EXPECT_EQ(states.at(0).toObject().value(QStringLiteral("evidence_threads")).toArray(),
              (QJsonArray{S("N1L1"), S("N2C1")}));
    EXPECT_EQ(states.at(2).toObject().value(QStringLiteral("evidence_threads")).toArray(), QJsonArray{S("N3L1")});
    EXPECT_EQ(state_partition::stateLines(states),
              (QStringList{S("- 待机（角色：idle）：等上料"), S("- 卸料（角色：running）：卸下"), S("- 急停（角色：emergency）：保护")}));
    EXPECT_EQ(state_partition::stateIdNamed(states, S("急停")), S("state_3"));
    // An unknown name gives an empty id, so callers must test for that before using it.
    EXPECT_TRUE(state_partition::stateIdNamed(states, S("无")).isEmpty());
}
