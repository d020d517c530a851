// The candidate transitions, the keep answer and the completion of the kept
// set into the document's transitions.
#include "contract_dialogs/transition_selection.h"
#include "contract_fixture.h"
#include "contracts/machine_contract_generator.h"

#include <gtest/gtest.h>

using namespace contractfixture;

namespace {

// Checks how candidate moves between states become the transitions of a contract document.
// Evidence and states are written as inline JSON; statesOf() numbers the states state_1, state_2
// and so on by array position, and the expected transitions refer to them by these ids. complete()
// runs one selection from start to end: it reads the pool, feeds in the keep answer, completes the
// set and returns pool, log and transitions, which summary() shortens to one line each. Tests of
// the pool alone, of the keep answers and of condition parsing call the class or its helpers
// directly.
QJsonArray statesOf(const char* json)
{
    QJsonArray states;
    int k = 0;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(json)).array()) {
        // toObject() returns a copy, so the numbered state has to go into a new array. An id
        // already in the JSON would be replaced.
        QJsonObject state = v.toObject();
        state.insert(QStringLiteral("id"), QStringLiteral("state_%1").arg(++k));
        states.append(state);
    }
    return states;
}

// "trans_1 state_1→state_2 B5==1" per transition; the text of the condition.
QStringList summary(const QJsonArray& transitions)
{
    QStringList lines;
    for (const QJsonValue& v : transitions) {
        const QJsonObject t = v.toObject();
        // A transition without a condition has no condition_text, and trimmed() then removes the
        // blank left before %4: the expected line is "trans_2 state_2→state_1" with nothing after
        // it. The four texts go in through one arg() call, so a percent sign in a condition is not
        // taken for a placeholder.
        lines << QStringLiteral("%1 %2→%3 %4")
                     .arg(t.value("id").toString(), t.value("from").toString(), t.value("to").toString(),
                          t.value("condition_text").toString())
                     .trimmed();
    }
    return lines;
}

// What one run leaves behind. The pool is read before the keep answer; transitions is the short
// form of raw, which stays available for tests that look at the JSON itself.
struct Completion {
    QStringList pool;
    QStringList transitions;
    QStringList log;
    QJsonArray raw;
};

// Runs the steps in the order the selection needs: the keep answer refers to pool numbers, and
// complete() works on the answer read before it. The tables are declared ahead of the selection
// and so outlive it.
Completion complete(const QJsonObject& ev, const QJsonArray& states, const QString& initial, const char* keep)
{
    const SegmentTables tables = SegmentTables::of(ev);
    TransitionSelection selection(states, initial, ev, tables);
    Completion result;
    result.pool = selection.poolLines();
    // An empty string means the answer was accepted; otherwise the reason comes back. This is
    // EXPECT because ASSERT needs a function that returns void, so after a refused answer the run
    // still goes on to complete().
    EXPECT_EQ(selection.readKeepAnswer(S(keep)), QString()) << keep;
    result.raw = selection.complete(&result.log);
    result.transitions = summary(result.raw);
    return result;
}

} // namespace

TEST(TransitionSelection, FixtureProjectFromPoolToTransitions)
{
    const QJsonArray states = statesOf(R"([{"name":"待机","role":"idle","evidence_segments":["N1L1#s1","N2C1#s1"]},
        {"name":"卸料","role":"running","evidence_segments":["N2L1#s1"]},
        {"name":"急停","role":"emergency","evidence_segments":["N3L1#s1","N3L1#s2"]}])");
    // Nothing is named in keep, yet c1 becomes trans_1: a candidate marked ★ is taken without
    // being asked for.
    const Completion r = complete(evidence(), states, S("待机"), R"({"keep":[]})");
    EXPECT_EQ(r.pool, QStringList{S("c1 | 待机 → 卸料 | B5==1 | 待机 的 N1L1#s1 写 B5==1；卸料 的 N2L1#s1 在等它  ★")});
    // The numbering shows the order of the steps: first the kept candidate, then the unconditional
    // return of 卸料 to the initial state, then one entry into 急停 from each of the other two states.
    EXPECT_EQ(r.transitions, (QStringList{S("trans_1 state_1→state_2 B5==1"), S("trans_2 state_2→state_1"),
                                          S("trans_3 state_1→state_3 DI0.0==1"), S("trans_4 state_2→state_3 DI0.0==1")}));
    EXPECT_TRUE(r.log.isEmpty());
    // the document's form: conditions as flag objects, link evidence by thread
    EXPECT_EQ(compact(r.raw.at(0).toObject()),
              S(R"({"condition":[{"flag":"B5","temporal":"level","value":1}],"condition_text":"B5==1",)"
                R"("evidence":[{"flag":"B5","trigger_thread":"N1L1","wait_thread":"N2L1"}],"from":"state_1","id":"trans_1","to":"state_2"})"));
    // A move without a condition leaves the key out altogether; it does not carry an empty array.
    EXPECT_FALSE(r.raw.at(1).toObject().contains(QStringLiteral("condition")));
}

TEST(TransitionSelection, NamedTargetKeysNeedATargetName)
{
    // All three named targets have the same condition on B7, which A#1 writes, and B7 has no wait
    // list, so a candidate can only come from a named jump. 自动模式 has no node prefix, N1_ has
    // nothing after its prefix, and only N2_乙 leaves a name that matches a state.
    const QJsonObject ev = J(R"({"segments":[{"seg":"I#1","th":"I","on":"DI1==1"},{"seg":"A#1","th":"A","on":"B1==1","do":["x"]},
        {"seg":"B#1","th":"B","on":"B2==1","do":["y"]}],
        "links":{"B7":{"set":["A#1"]}},
        "named_targets":{"自动模式":{"cond":["B7==1"]},"N1_":{"cond":["B7==1"]},"N2_乙":{"cond":["B7 == 1 "]}}})");
    const QJsonArray states = statesOf(R"([{"name":"待机","role":"idle","evidence_segments":["I#1"]},
        {"name":"甲","role":"running","evidence_segments":["A#1"]},{"name":"乙","role":"running","evidence_segments":["B#1"]}])");
    const SegmentTables tables = SegmentTables::of(ev);
    const TransitionSelection selection(states, S("待机"), ev, tables);
    // The condition is shown as the named target spells it, less the outer blanks: "B7 == 1 "
    // becomes "B7 == 1". It still matches the write of B7 although the spacing differs from B7==1.
    EXPECT_EQ(selection.poolLines(), QStringList{S("c1 | 甲 → 乙 | B7 == 1 | 甲 的 A#1 写 B7 == 1；命名跳转 N2_乙  ★")});
}

TEST(TransitionSelection, KeepAnswers)
{
    const QJsonArray states = statesOf(R"([{"name":"待机","role":"idle","evidence_segments":["N1L1#s1","N2C1#s1"]},
        {"name":"卸料","role":"running","evidence_segments":["N2L1#s1"]}])");
    const QJsonObject ev = evidence();
    const SegmentTables tables = SegmentTables::of(ev);
    // The pool holds c1 alone. Accepted are a repeated or padded id, a fenced block, a bare string
    // instead of a list, and an empty list. Ids are case-sensitive, so C1 is unknown. In
    // [1,"c0","c2",""] the number 1 and the empty string both appear as empty names, which gives
    // "、c0、c2、" in the message. The id with eleven digits is too large for a 32-bit int and must
    // be reported as unknown, not wrap round to a valid one. A missing keep key and plain prose
    // get the same format message.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"keep":["c1"," c1 "]})", ""},
        {"```json\n{\"keep\":[\"c1\"]}\n```", ""},
        {R"({"keep":"c1"})", ""},
        {R"({"keep":[]})", ""},
        {R"({"keep":["C1"]})", "保留了候选池里不存在的编号：C1（只有 c1~c1）"},
        {R"({"keep":[1,"c0","c2",""]})", "保留了候选池里不存在的编号：、c0、c2、（只有 c1~c1）"},
        {R"({"keep":["c99999999999"]})", "保留了候选池里不存在的编号：c99999999999（只有 c1~c1）"},
        {R"({"kept":["c1"]})", "上一版没有按格式输出 {\"keep\":[...]}"},
        {"保留 c1", "上一版没有按格式输出 {\"keep\":[...]}"},
    };
    for (const auto& [reply, reason] : cases) {
        // A new selection for each reply, so that nothing an earlier answer left behind can affect
        // the next case.
        TransitionSelection selection(states, S("待机"), ev, tables);
        EXPECT_EQ(selection.readKeepAnswer(S(reply)), S(reason)) << reply;
    }
}

TEST(TransitionSelection, PairingCompletesTheOtherDirection)
{
    // A#1 writes X both ways, while B#1 waits for 0 and C#1 for 1. C#1 also sets the value it
    // waits for itself, but a move from 丙 to 丙 is no candidate, so the pool has two lines.
    const QJsonObject ev = J(R"({"segments":[{"seg":"A#1","th":"A","on":"B1==1","do":["x"]},
        {"seg":"B#1","th":"B","on":"X==0","do":["x"]},{"seg":"C#1","th":"C","on":"X==1","do":["x"]},
        {"seg":"I#1","th":"I","on":"DI1==1"}],
        "links":{"X":{"set":["A#1","C#1"],"clr":["A#1"],"wait":["B#1","C#1"]}}})");
    const QJsonArray states = statesOf(R"([{"name":"甲","role":"running","evidence_segments":["A#1"]},
        {"name":"乙","role":"running","evidence_segments":["B#1"]},{"name":"丙","role":"running","evidence_segments":["C#1"]},
        {"name":"待机","role":"idle","evidence_segments":["I#1"]}])");
    const Completion r = complete(ev, states, S("待机"), R"({"keep":[]})");
    EXPECT_EQ(r.pool.size(), 2);
    // With 甲 → 乙 on X==0 in the set, the move out of 甲 on the opposite value is added too;
    // otherwise 甲 would have no way on when X is 1.
    EXPECT_EQ(r.log, QStringList{S("\n【配对补齐】甲 → 丙 | X==1（X 的反方向，甲 → 乙 | X==0 已保留）")});
    // The unconditional returns go to 乙 and 丙, which have no other way out; 甲 already has two and
    // gets none. No candidate enters 甲, so the reachability step has nothing to restore and logs
    // nothing.
    EXPECT_EQ(r.transitions, (QStringList{S("trans_1 state_1→state_2 X==0"), S("trans_2 state_1→state_3 X==1"),
                                          S("trans_3 state_2→state_4"), S("trans_4 state_3→state_4")}));
}

TEST(TransitionSelection, ReturnTripsAndForks)
{
    // 甲 writes F=1 that 乙 and 丙 wait for (a fork, only 丙 acts); 乙
    // writes F=0 that 甲 waits for (the return trip of 甲 → 乙).
    const QJsonObject ev = J(R"({"segments":[{"seg":"A#1","th":"A","on":"F==0","do":["x"]},
        {"seg":"B#1","th":"B","on":"F==1"},{"seg":"C#1","th":"C","on":"F==1","do":["y"]},
        {"seg":"D#1","th":"D","on":"F==1"},{"seg":"I#1","th":"I","on":"DI1==1"}],
        "links":{"F":{"set":["A#1","I#1"],"clr":["B#1","D#1"],"wait":["A#1","B#1","C#1"]}}})");
    const QJsonArray states = statesOf(R"([{"name":"甲","role":"running","evidence_segments":["A#1"]},
        {"name":"乙","role":"running","evidence_segments":["B#1"]},{"name":"丙","role":"running","evidence_segments":["C#1"]},
        {"name":"待机","role":"idle","evidence_segments":["I#1","D#1"]}])");
    // c4 and c6 are positions in the pool expected below. If the order of the pool changes, the
    // same answer names other moves, and the ids in the log change with it.
    const Completion r = complete(ev, states, S("待机"), R"({"keep":["c4","c6"]})");
    // Both values of F have two writers here and no line carries a ★, so the kept set starts with
    // just the two moves named in the answer.
    EXPECT_EQ(r.pool, (QStringList{S("c1 | 乙 → 甲 | F==0 | 乙 的 B#1 写 F==0；甲 的 A#1 在等它"),
                                   S("c2 | 待机 → 甲 | F==0 | 待机 的 D#1 写 F==0；甲 的 A#1 在等它"),
                                   S("c3 | 待机 → 乙 | F==1 | 待机 的 I#1 写 F==1；乙 的 B#1 在等它"),
                                   S("c4 | 甲 → 乙 | F==1 | 甲 的 A#1 写 F==1；乙 的 B#1 在等它"),
                                   S("c5 | 待机 → 丙 | F==1 | 待机 的 I#1 写 F==1；丙 的 C#1 在等它"),
                                   S("c6 | 甲 → 丙 | F==1 | 甲 的 A#1 写 F==1；丙 的 C#1 在等它")}));
    // The steps build on each other. Keeping c4 brings in its return trip c1; then c4 and c6
    // compete for F==1 out of 甲, and c4 loses because B#1 does nothing. That leaves no way from 待机
    // to the other states, so c2, c3 and c5 come back. 丙 gets c5 even though c2 followed by c6
    // already leads there: the unreached states are determined before the first one is restored.
    EXPECT_EQ(r.log, (QStringList{S("\n【进出配对】甲 → 乙 | F==1 已保留，补上回程 乙 → 甲 | F==0"),
                                  S("\n【分叉消解】甲 → 丙 | F==1 与 → 乙 撞同一条件；只留带动作的 C#1，删掉干等的 B#1"),
                                  S("\n【可达性兜底】甲 从初始状态走不到，补回候选 c2：待机 → 甲 | F==0"),
                                  S("\n【可达性兜底】乙 从初始状态走不到，补回候选 c3：待机 → 乙 | F==1"),
                                  S("\n【可达性兜底】丙 从初始状态走不到，补回候选 c5：待机 → 丙 | F==1")}));
    // the dropped c4 never becomes a transition
    EXPECT_EQ(r.transitions, (QStringList{S("trans_1 state_2→state_1 F==0"), S("trans_2 state_1→state_3 F==1"),
                                          S("trans_3 state_3→state_4"), S("trans_4 state_4→state_1 F==0"),
                                          S("trans_5 state_4→state_2 F==1"), S("trans_6 state_4→state_3 F==1")}));
}

TEST(TransitionSelection, EmergencyEntryReleaseAndReachability)
{
    // P is the protective thread. P#1 to P#3 lead up to its first action, with P#2 marked as an
    // alternative to P#1. P#5 waits for DI1==0, the opposite of an entry wait, and then acts. X
    // has two writers, 甲 and 乙, so 丙 has no entry that is taken by itself.
    const QJsonObject ev = J(R"({"protective_threads":["P"],"segments":[
        {"seg":"I#1","th":"I","on":"DI9==1"},
        {"seg":"A#1","th":"A","on":"F1==1","do":["a"]},{"seg":"B#1","th":"B","on":"F2==1","do":["b"]},
        {"seg":"C#1","th":"C","on":"X==1","do":["c"]},
        {"seg":"P#1","th":"P","on":"DI1==1"},{"seg":"P#2","th":"P","on":"DI2==1","on_logic":"or"},
        {"seg":"P#3","th":"P","on":"DI3==1","do":["停"]},{"seg":"P#4","th":"P","on":"等对象 泵"},
        {"seg":"P#5","th":"P","on":"DI1==0","do":["复位"]},{"seg":"P#6","th":"P","on":"DI7==0"}],
        "links":{"F1":{"set":["I#1"],"wait":["A#1"]},"F2":{"set":["A#1"],"wait":["B#1"]},
                 "X":{"set":["A#1","B#1"],"wait":["C#1"]}}})");
    const QJsonArray states = statesOf(R"([{"name":"待机","role":"idle","evidence_segments":["I#1"]},
        {"name":"甲","role":"running","evidence_segments":["A#1"]},{"name":"乙","role":"running","evidence_segments":["B#1"]},
        {"name":"丙","role":"running","evidence_segments":["C#1"]},
        {"name":"急停","role":"emergency","evidence_segments":["P#1","P#2","P#3","P#4","P#5","P#6"]}])");
    const Completion r = complete(ev, states, S("待机"), R"({"keep":[]})");
    // The alternatives are bracketed because 且 joins them to DI3==1; without the brackets, DI1==1
    // alone would read as enough. The waits of P#4 to P#6 are no part of the entry.
    const QString entry = S("(DI1==1 或 DI2==1) 且 DI3==1");
    // The restored move is trans_10 because reachability is checked last. 丙 already has its
    // return, trans_4, and its emergency entry, trans_8, before any move leads into it.
    EXPECT_EQ(r.transitions, (QStringList{S("trans_1 state_1→state_2 F1==1"), S("trans_2 state_2→state_3 F2==1"),
                                          S("trans_3 state_3→state_1"), S("trans_4 state_4→state_1"),
                                          S("trans_5 state_1→state_5 ") + entry, S("trans_6 state_2→state_5 ") + entry,
                                          S("trans_7 state_3→state_5 ") + entry, S("trans_8 state_4→state_5 ") + entry,
                                          S("trans_9 state_5→state_1 DI1==0"), S("trans_10 state_3→state_4 X==1")}));
    EXPECT_EQ(r.log, (QStringList{S("\n【急停解除】急停 → 待机 | DI1==0（保护线程恢复段的等待条件）"),
                                  S("\n【可达性兜底】丙 从初始状态走不到，补回候选 c3：乙 → 丙 | X==1")}));
    // the alternatives stay a group of their own beside the wait both need
    EXPECT_EQ(compact(QJsonObject{{QStringLiteral("c"), r.raw.at(4).toObject().value("condition")}}),
              S(R"({"c":[{"flag":"DI1","or_group":1,"temporal":"level","value":1},)"
                R"({"flag":"DI2","or_group":1,"temporal":"level","value":1},{"flag":"DI3","temporal":"level","value":1}]})"));
}

TEST(TransitionSelection, SplitConditionAndConditionObjects)
{
    struct Case {
        const char* text;
        bool ok;
        const char* left;
        const char* right;
    };
    // The text is split at the first ==, so "A==B==C" gives A and "B==C", and both sides are
    // trimmed. A left side that is empty after trimming fails, as does a text without ==. The
    // outputs are compared only when the split succeeds.
    const Case cases[] = {{" DI3 == 1 ", true, "DI3", "1"}, {"A==B==C", true, "A", "B==C"}, {"==1", false, "", ""},
                          {"等对象 泵", false, "", ""}, {" ==1", false, "", ""}};
    for (const Case& c : cases) {
        QString left;
        QString right;
        EXPECT_EQ(TransitionSelection::splitCondition(S(c.text), &left, &right), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(left, S(c.left));
            EXPECT_EQ(right, S(c.right));
        }
    }
    // A wait that is no comparison keeps its place in the list as bare text without a flag, and
    // the comparison after it is still parsed, with 0 stored as a number.
    EXPECT_EQ(transitionConditionOf(S("等对象 泵 且 B2==0")).entries,
              (QJsonArray{QJsonObject{{"text", S("等对象 泵")}},
                          QJsonObject{{"flag", "B2"}, {"value", 0}, {"temporal", "level"}}}));
    // x is not an integer, so no value is stored. The flag is still named, so that it can be
    // looked up, and the whole text is kept and listed in keptAsText.
    const TransitionCondition notAnInteger = transitionConditionOf(S("B2==x"));
    EXPECT_EQ(notAnInteger.entries, (QJsonArray{QJsonObject{{"text", "B2==x"}, {"flag", "B2"}}}));
    EXPECT_EQ(notAnInteger.keptAsText, QStringList{S("B2==x")});
}

// Every wait of a kept move's condition reaches the document: a plain
// comparison as flag and value, alternatives as a group, anything else as
// its text, which the dialogue names. The flow check looks up every flag
// the condition names.
TEST(TransitionSelection, ConditionsOfTheEvidenceAreKept)
{
    struct Case {
        const char* name;
        const char* on;          // the wait of the segment the move enters
        const char* condition;   // the saved "condition"
        const char* told;        // the waits the dialogue names as kept as text
        QStringList r3;          // the flow check's R3 errors
    };
    // What follows == must be an integer and nothing more: the timeout after DI1.2==0 turns that
    // wait into text, although its flag is still recognised. The evidence below knows the DI flags
    // but not G5, so G5>=10 is kept as text and also raises R3. 被调用 names no flag, which leaves R3
    // nothing to look up. In the mix, or_group covers just the two waits in brackets.
    const Case cases[] = {
        {"one comparison", "DI1.2==0", R"([{"flag":"DI1.2","temporal":"level","value":0}])", "", {}},
        {"two that both hold", "DI1.0==1 且 DI1.1==0",
         R"([{"flag":"DI1.0","temporal":"level","value":1},{"flag":"DI1.1","temporal":"level","value":0}])", "", {}},
        {"two alternatives", "DI1.0==1 或 DI1.1==1",
         R"([{"flag":"DI1.0","or_group":1,"temporal":"level","value":1},{"flag":"DI1.1","or_group":1,"temporal":"level","value":1}])",
         "", {}},
        {"a wait with a timeout", "DI1.2==0，超时500→B9=1", R"([{"flag":"DI1.2","text":"DI1.2==0，超时500→B9=1"}])",
         "“DI1.2==0，超时500→B9=1”", {}},
        {"a comparison other than ==", "G5>=10", R"([{"flag":"G5","text":"G5>=10"}])", "“G5>=10”",
         {S("R3 条件标志不存在：G5（迁移 trans_1）")}},
        {"a call names no signal", "被调用", R"([{"text":"被调用"}])", "“被调用”", {}},
        {"a mix", "(DI1.0==1 或 DI1.1==1) 且 DI1.2==0，超时500→B9=1 且 G5>=10",
         R"([{"flag":"DI1.0","or_group":1,"temporal":"level","value":1},{"flag":"DI1.1","or_group":1,"temporal":"level","value":1},)"
         R"({"flag":"DI1.2","text":"DI1.2==0，超时500→B9=1"},{"flag":"G5","text":"G5>=10"}])",
         "“DI1.2==0，超时500→B9=1”、“G5>=10”", {S("R3 条件标志不存在：G5（迁移 trans_1）")}},
    };
    for (const Case& c : cases) {
        // T#1 (idle) and T#2 (running) follow each other in one thread; the
        // inputs are waited on elsewhere, so the flow check knows them.
        QJsonObject ev = J(R"({"segments":[{"seg":"T#1","th":"T"},{"seg":"T#2","th":"T","do":["写 B7=1"]},
            {"seg":"W#1","th":"W","on":"DI1.0==1"}],
            "links":{"DI1.0":{"wait":["W#1"]},"DI1.1":{"wait":["W#1"]},"DI1.2":{"wait":["W#1"]}}})");
        // Qt's JSON getters return copies. The changed segment has to be put back into the array
        // and the array back into ev, or every case would run with a T#2 that has no wait.
        QJsonArray segments = ev.value("segments").toArray();
        QJsonObject entered = segments.at(1).toObject();
        entered.insert(QStringLiteral("on"), S(c.on));
        segments.replace(1, entered);
        ev.insert(QStringLiteral("segments"), segments);
        const QJsonArray states = statesOf(R"([{"name":"待机","role":"idle","evidence_segments":["T#1"]},
            {"name":"运行","role":"running","evidence_segments":["T#2"]}])");
        const Completion r = complete(ev, states, S("待机"), R"({"keep":["c1"]})");
        // Stops the test if the pool is not exactly one line, since the checks below take the
        // first transition to be the kept c1.
        ASSERT_EQ(r.pool.size(), 1) << c.name;
        const QJsonObject move = r.raw.at(0).toObject();
        EXPECT_EQ(QJsonDocument(move.value("condition").toArray()).toJson(QJsonDocument::Compact), QByteArray(c.condition))
            << c.name;
        // condition_text repeats the wait word for word, whatever form its parts take in
        // condition.
        EXPECT_EQ(move.value("condition_text").toString(), S(c.on)) << c.name;
        // An empty told means that nothing was kept as text, and then the log must be empty too.
        const QStringList told = *c.told ? QStringList{S("\n【条件按原文保留】trans_1 待机 → 运行 | %1：其中%2不是“信号==整数”的比较，按原文记入 condition 的 text")
                                                           .arg(S(c.on), S(c.told))}
                                         : QStringList();
        EXPECT_EQ(r.log, told) << c.name;

        // The validator gets nothing but the transitions, so other rules may complain about what
        // is absent. Only messages beginning with R3 are compared.
        const QJsonObject report = machine_contract_generator::validateStateMachine(
            QJsonObject{{QStringLiteral("transitions"), r.raw}}, ev);
        QStringList r3;
        for (const QJsonValue& e : report.value("errors").toArray())
            if (e.toString().startsWith(S("R3")))
                r3 << e.toString();
        EXPECT_EQ(r3, c.r3) << c.name;
    }
}
