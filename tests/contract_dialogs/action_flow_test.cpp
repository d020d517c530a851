// The action-flow answer of one state: the checks with their exact
// messages, what the question shows, and the renumbered document parts.
#include "contract_dialogs/action_flow.h"
#include "contract_fixture.h"

#include <gtest/gtest.h>

using namespace contractfixture;

namespace {

// The segments play different parts: S#1 only waits, S#2 writes B10 and has B11 as output, and S#3
// writes DO1.2. A flow therefore needs nodes for S#2 and S#3 but not for S#1. X7 is absent from
// the signal table below, and the brief and prompt checks depend on that.
const QJsonObject kStateEvidence = J(R"({"segments":[
    {"seg":"S#1","th":"S","on":"DI1==1","do":[]},
    {"seg":"S#2","th":"S","on":"B9==1","do":["写 B10=1"],"out":["B11"]},
    {"seg":"S#3","th":"S","on":"X7==1","do":["写 DO1.2=1"]}]})");

// A segment that is not listed here, such as Q#1 in the node tests, counts as foreign to the
// state.
const QJsonObject kState = J(R"({"id":"state_2","name":"上料","role":"running","description":"送料",
    "evidence_segments":["S#1","S#2","S#3"]})");

// The entries cover the differences the checks look at: DI1 is a read-only input, B11 and W58 have
// no class, and there is no G signal. DO1.2 exists without DO1.1, so a range over both is only
// partly real. Changing an entry can alter the expected messages of several tests.
ActionSignals signalTable()
{
    return ActionSignals::of(S(R"({"signals":[{"id":"B9","signal_class":"internal_writable"},
        {"id":"B10","signal_class":"internal_writable"},{"id":"B11"},{"id":"DI1","signal_class":"input_passive"},
        {"id":"DO1.2","signal_class":"output"},{"id":"W58"},{"id":""}]})"));
}

// Start, one action per action segment, end; `behaviors` and extra parts
// are spliced in.
QString flow(const char* behaviors, const char* extraNodes = "", const char* edges = nullptr)
{
    // The plain chain n1, n2, n3, n9. Edges passed by a caller replace it entirely, so they have
    // to repeat the links they still need.
    const char* defaultEdges =
        R"({"from_node_id":"n1","to_node_id":"n2"},{"from_node_id":"n2","to_node_id":"n3"},{"from_node_id":"n3","to_node_id":"n9"})";
    // The three-argument arg() fills its markers in one pass, so a percent sign inside a spliced
    // part is not taken for another marker. Extra nodes follow n3 directly and must begin with a
    // comma.
    return S(R"({"behaviors":[%1],"nodes":[{"id":"n1","node_type":"FlowStartNode","name":"开始"},
        {"id":"n2","node_type":"DeviceActionNode","name":"置位","behavior_key":"b1","seg":"S#2"},
        {"id":"n3","node_type":"DeviceActionNode","name":"输出","behavior_key":"b1","seg":"S#3"}%2,
        {"id":"n9","node_type":"FlowEndNode","name":"结束"}],"edges":[%3]})")
        .arg(S(behaviors), S(extraNodes), S(edges ? edges : defaultEdges));
}

// Both action nodes of flow() refer to this behaviour by its key b1. It writes only B10, yet n3
// may use it for S#3, whose action is on DO1.2: the check asks for a node per acting segment and
// does not compare the written signals.
const char* const kWrite =
    R"({"key":"b1","behavior_type":"write_signals","effects":[{"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"literal","value":1}}],"completion":{"type":"immediate"}})";

// Runs the whole check on an answer given as text and keeps only the reasons, so that tests can
// compare the exact messages and their order. No reasons means that the answer is accepted.
QStringList reasonsOf(const QString& answer)
{
    const SegmentTables tables = SegmentTables::of(kStateEvidence);
    return action_flow::checkActionFlowAnswer(J(answer.toUtf8().constData()), kState, signalTable(), tables).reasons;
}

} // namespace

TEST(ActionFlowSignals, ReadsIdsAndClassesOfTheSignalSegment)
{
    const ActionSignals table = signalTable();
    EXPECT_EQ(table.signalIdList, (QStringList{S("B9"), S("B10"), S("B11"), S("DI1"), S("DO1.2"), S("W58")}));
    EXPECT_TRUE(table.readOnly(S("DI1")));
    // A signal without a class is not treated as read-only.
    EXPECT_FALSE(table.readOnly(S("B11")));
    // Text that is not JSON, or JSON of another shape, gives a table without signals instead of an
    // error.
    for (const char* text : {"", "不是 JSON", "[1]", R"({"signals":[{"id":""}]})"})
        EXPECT_FALSE(ActionSignals::of(S(text)).hasAny()) << text;
}

TEST(ActionFlowCheck, AcceptsAWellFormedFlow)
{
    // The later cases rest on this one: since the plain flow gives no reasons, a reason there
    // comes from the part that the case changes.
    EXPECT_EQ(reasonsOf(flow(kWrite)), QStringList());
}

TEST(ActionFlowCheck, BehaviourRules)
{
    struct Case {
        const char* name;
        // Spliced between the brackets of the behaviors array, so entries need commas between
        // them; %W stands for the text of kWrite.
        const char* behaviors;
        QStringList reasons;
    };
    // In the range case, 5 to 3 is reversed, G1~3 matches no signal, and DO1.1~2 gets past the
    // existence test through DO1.2 and then fails for its missing value. The huge range spans
    // 2000000001 signals against a limit of 65536 and has to be refused by its size, before a loop
    // over it starts. A bare number such as duration_ms 100 is not a value object, so its
    // source_type is reported as blank.
    const Case cases[] = {
        {"missing key", R"({"behavior_type":"delay"},)" "%W",
         {S("有 behavior 缺 key（这条的字段名必须叫 key，不是 behavior_key）")}},
        {"repeated key and a business action type",
         "%W," R"({"key":"b1","behavior_type":"move_axis"})",
         {S("behavior key b1 重复"), S("behavior b1：behavior_type“move_axis”不合法（只能是 write_signals/sample_signals/wait_until/delay）")}},
        {"writes: read-only, unknown, missing value, wrong completion",
         R"({"key":"b1","behavior_type":"write_signals","effects":[{"effect_type":"signal_write","signal_id":"DI1","value":{"source_type":"literal","value":1}},{"effect_type":"signal_write","signal_id":"B77"},{"effect_type":"signal_write","signal_id":"B10"}],"completion":{"type":"elapsed"}})",
         {S("behavior b1：DI1 是只读输入，不能写"), S("behavior b1：写了不存在的信号 B77"), S("behavior b1：写 B10 缺 value"),
          S("behavior b1：write_signals 的 completion 必须是 {\"type\":\"immediate\"}")}},
        {"empty writes",
         R"({"key":"b1","behavior_type":"write_signals","effects":[],"completion":{"type":"immediate"}})",
         {S("behavior b1：write_signals 的 effects 为空，V4 无法判断这一步做了什么")}},
        {"range writes",
         R"({"key":"b1","behavior_type":"write_signals","effects":[{"effect_type":"signal_write_range","signal_prefix":"B","from":5,"to":3},{"effect_type":"signal_write_range","signal_prefix":"G","from":1,"to":3,"value":{"source_type":"literal","value":0}},{"effect_type":"signal_write_range","signal_prefix":"DO1.","from":1,"to":2},{"effect_type":"signal_write_range","signal_prefix":"DI","from":1,"to":1,"value":{"source_type":"literal","value":0}}],"completion":{"type":"immediate"}})",
         {S("behavior b1：signal_write_range 的 signal_prefix/from/to 不合法"), S("behavior b1：范围 G1~3 里没有任何存在的信号"),
          S("behavior b1：范围写 DO1.1~2 缺 value"), S("behavior b1：DI1 是只读输入，不能写")}},
        {"a huge range is refused, not walked",
         R"({"key":"b1","behavior_type":"write_signals","effects":[{"effect_type":"signal_write_range","signal_prefix":"B","from":0,"to":2000000000,"value":{"source_type":"literal","value":0}}],"completion":{"type":"immediate"}})",
         {S("behavior b1：范围 B0~2000000000 超过 65536 个信号，不可能都是真实信号，请按程序里的范围写")}},
        {"wait, delay and sample completions",
         R"({"key":"b1","behavior_type":"wait_until","completion":{"type":"condition_satisfied"}},{"key":"b2","behavior_type":"wait_until","completion":{"type":"immediate"}},{"key":"b3","behavior_type":"delay","completion":{"type":"elapsed","duration_ms":100}},{"key":"b4","behavior_type":"delay","completion":{"type":"elapsed"}},{"key":"b5","behavior_type":"sample_signals","parameters":{"signal_ids":["W58","W99"]},"completion":{}},{"key":"b6","behavior_type":"sample_signals","parameters":{"sample_id":"s1"},"completion":{"type":"immediate"}})",
         {S("behavior b1：condition 缺 predicate_groups"), S("behavior b2：wait_until 的 completion.type 必须是 condition_satisfied"),
          S("behavior b3 的 duration_ms：value.source_type“”不合法，只能是 literal/reference/recipe_field/sampled_signal/operation"),
          S("behavior b4：delay 的 completion 必须是 {type:elapsed, duration_ms:{...}}"),
          S("behavior b5：sample_signals 缺 parameters.sample_id"), S("behavior b5：采样了不存在的信号 W99"),
          S("behavior b5：sample_signals 的 completion 必须是 immediate"), S("behavior b6：sample_signals 的 signal_ids 为空")}},
        {"value forms",
         R"({"key":"b1","behavior_type":"write_signals","effects":[
            {"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"reference","reference_type":"signal","reference_id":"B99"}},
            {"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"recipe_field","recipe_id":"r"}},
            {"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"sampled_signal","sample_id":"s1","signal_id":"W58"}},
            {"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"operation","operator":"pow","operands":[1]}},
            {"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"indirect_signal","base_signal_id":"G0","offset":"1"}},
            {"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"expression"}}],"completion":{"type":"immediate"}})",
         {S("behavior b1 写 B10：reference 必须是 {source_type:reference,reference_type:signal,reference_id:存在的信号}"),
          S("behavior b1 写 B10：recipe_field 缺 recipe_id/segment_index/field_id"),
          S("behavior b1 写 B10：operation 的 operator“pow”不合法"), S("behavior b1 写 B10：operation 至少要 2 个 operands"),
          S("behavior b1 写 B10：indirect_signal 的 base_signal_id“G0”不存在"), S("behavior b1 写 B10：indirect_signal 缺整数 offset"),
          S("behavior b1 写 B10：value.source_type“expression”不合法，只能是 literal/reference/recipe_field/sampled_signal/operation")}},
    };
    for (const Case& c : cases) {
        QString behaviors = S(c.behaviors);
        behaviors.replace(S("%W"), S(kWrite));
        // Nodes n2 and n3 refer to b1. Without a definition of it they would add reasons of their
        // own to those under test, so kWrite is appended when a case lacks the key. The
        // placeholder is filled in first, so that a b1 from there counts.
        if (!behaviors.contains(S("\"b1\"")))
            behaviors += QLatin1Char(',') + S(kWrite);
        EXPECT_EQ(reasonsOf(flow(behaviors.toUtf8().constData())), c.reasons) << c.name;
    }
}

TEST(ActionFlowCheck, NodeEdgeAndReachabilityRules)
{
    struct Case {
        const char* name;
        QString answer;
        QStringList reasons;
    };
    // At a fork, each outgoing edge without a condition gives its own reason: n1 with two bare
    // edges is reported twice, while n2 and n3 in the fourth case have one bare edge each and are
    // reported once. The edge written with from/to is reported as unknown and does not count as a
    // second edge of n1. Node n6 may name S#1, which belongs to the state although it has no
    // action. In the last case n3 has no way out and n4 no way in.
    const Case cases[] = {
        {"an empty answer", S("{}"),
         {S("必须有且只有一个 FlowStartNode，现在是 0 个"), S("至少要有一个 FlowEndNode"),
          S("段 S#2 的动作没有出现在流程里，请补上对应节点"), S("段 S#3 的动作没有出现在流程里，请补上对应节点")}},
        {"node defects",
         flow(kWrite,
              R"(,{"id":"","node_type":"FlowEndNode","name":"x"},{"id":"n2","node_type":"FlowEndNode","name":"x"},)"
              R"({"id":"n4","node_type":"DeviceActionNode","name":" ","behavior_key":"b7"},)"
              R"({"id":"n5","node_type":"DeviceActionNode","name":"a","behavior_key":"b1","seg":"Q#1"},)"
              R"({"id":"n6","node_type":"DeviceActionNode","name":"a","behavior_key":"b1","seg":"S#1"},)"
              R"({"id":"n7","node_type":"Decision","name":"a"})",
              R"({"from_node_id":"n1","to_node_id":"n2"},{"from_node_id":"n2","to_node_id":"n3"},{"from_node_id":"n3","to_node_id":"n9"},)"
              R"({"from_node_id":"n1","to_node_id":"n4"},{"from_node_id":"n4","to_node_id":"n5"},{"from_node_id":"n5","to_node_id":"n6"},)"
              R"({"from_node_id":"n6","to_node_id":"n7"},{"from_node_id":"n7","to_node_id":"n9"})"),
         {S("节点 id 缺失或重复："), S("节点 id 缺失或重复：n2"), S("节点 n4 缺 name"), S("节点 n4 引用了没定义的 behavior b7"),
          S("节点 n4 缺 seg（必须写它来自哪个段）"), S("节点 n5 的 seg“Q#1”不属于本状态"),
          S("节点 n7 的 node_type“Decision”不合法，只能是 FlowStartNode / DeviceActionNode / FlowEndNode"),
          S("节点 n1 有 2 条出边，每条都必须带 condition"), S("节点 n1 有 2 条出边，每条都必须带 condition")}},
        {"two start nodes; no reachability then",
         flow(kWrite, R"(,{"id":"n0","node_type":"FlowStartNode","name":"再开始"})"),
         {S("必须有且只有一个 FlowStartNode，现在是 2 个")}},
        {"edges to unknown nodes, conditions and a fork with one condition",
         flow(kWrite, R"(,{"id":"n8","node_type":"FlowEndNode","name":"另一结束"})",
              R"({"from":"n1","to":"n2"},{"from_node_id":"n1","to_node_id":"n2"},{"from_node_id":"n2","to_node_id":"n3"},)"
              R"({"from_node_id":"n3","to_node_id":"n9","condition":{"predicate_groups":[{"predicates":[{"signal_id":"B9"}]}]}},)"
              R"({"from_node_id":"n3","to_node_id":"n8"},)"
              R"({"from_node_id":"n2","to_node_id":"n9","condition":{"predicate_groups":[{"predicates":[]},{"predicates":[{"signal_id":"Z1"}]}]}})"),
         {S("边引用了不存在的节点： → 。字段名必须是 from_node_id 和 to_node_id，不是 from/to"),
          S("边 n2→n9：predicate_groups 里有空组"), S("边 n2→n9：条件引用了不存在的信号 Z1"),
          S("节点 n2 有 2 条出边，每条都必须带 condition"), S("节点 n3 有 2 条出边，每条都必须带 condition")}},
        {"unreachable and dead-end nodes",
         flow(kWrite, R"(,{"id":"n4","node_type":"DeviceActionNode","name":"孤","behavior_key":"b1","seg":"S#2"})",
              R"({"from_node_id":"n1","to_node_id":"n2"},{"from_node_id":"n2","to_node_id":"n3","condition":{"predicate_groups":[{"predicates":[{"signal_id":"B9"}]}]}},)"
              R"({"from_node_id":"n2","to_node_id":"n9","condition":{"predicate_groups":[{"predicates":[{"signal_id":"B9"}]}]}},)"
              R"({"from_node_id":"n4","to_node_id":"n9"})"),
         {S("节点 n3 走不到结束节点"), S("节点 n4 从开始节点走不到")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reasonsOf(c.answer), c.reasons) << c.name;
}

TEST(ActionFlowCheck, ReachabilityWritesItsDebugLineOnlyWhenItRuns)
{
    const SegmentTables tables = SegmentTables::of(kStateEvidence);
    const action_flow::Checked ok = action_flow::checkActionFlowAnswer(J(flow(kWrite).toUtf8().constData()), kState, signalTable(), tables);
    // The flow is the plain chain of four nodes, none of them cut off, and both counts come out as
    // 4.
    EXPECT_EQ(ok.debugLine, S("【调试】start=n1 end=n9 nodes=4 bwd=4"));
    // Reachability needs a single start node to begin from; this answer has none, so the pass is
    // skipped and writes no line.
    EXPECT_TRUE(action_flow::checkActionFlowAnswer(QJsonObject(), kState, signalTable(), tables).debugLine.isEmpty());
}

TEST(ActionFlowQuestion, BriefListsEveryKindOfSignalTheActionsWrite)
{
    // B9 is found in the wait, V5 and Ao1 in the actions and M2 in the outputs, and the expected
    // list keeps that order. XB9 is there to be ignored: it contains B9 but is one longer word.
    const SegmentTables tables = SegmentTables::of(J(R"({"segments":[
        {"seg":"S#1","th":"S","on":"B9==1","do":["写 V5=1","写 Ao1=3","写 XB9=1"],"out":["M2"]}]})"));
    const QJsonObject state = J(R"({"id":"state_3","name":"调速","role":"running","evidence_segments":["S#1"]})");
    const ActionSignals table = ActionSignals::of(S(R"({"signals":[{"id":"B9"},{"id":"V5"},{"id":"Ao1"},{"id":"M2"}]})"));
    // Outputs and registers of every type count; a name inside a longer word does not.
    EXPECT_EQ(action_flow::briefOf(state, tables, table).stateSignals, (QStringList{S("B9"), S("V5"), S("Ao1"), S("M2")}));
}

TEST(ActionFlowQuestion, BriefDropsEntryWaitsAndListsTheStateSignals)
{
    const SegmentTables tables = SegmentTables::of(kStateEvidence);
    const action_flow::StateBrief brief = action_flow::briefOf(kState, tables, signalTable());
    EXPECT_TRUE(brief.hasActions);
    // Stops the test on a wrong size, because the at() calls below need three entries.
    ASSERT_EQ(brief.stateSegmentRecords.size(), 3);
    // S#1 and S#2 lead up to the first action, so their waits are dropped as part of entering the
    // state. S#3 comes after the write of S#2 and keeps its wait for X7.
    EXPECT_FALSE(brief.stateSegmentRecords.at(0).toObject().contains(QStringLiteral("on")));
    EXPECT_FALSE(brief.stateSegmentRecords.at(1).toObject().contains(QStringLiteral("on")));
    EXPECT_EQ(brief.stateSegmentRecords.at(2).toObject().value(QStringLiteral("on")).toString(), S("X7==1"));
    // waited objects are listed whether or not they are signals; names in
    // actions only when they are
    EXPECT_EQ(brief.stateSignals, (QStringList{S("DI1"), S("B9"), S("B10"), S("B11"), S("X7"), S("DO1.2")}));
    // DI1 and B9 still reach the prompt, since the brief lists them even though their waits were
    // dropped from the records.
    const QString prompt = action_flow::prompt(kState, brief, signalTable());
    EXPECT_TRUE(prompt.startsWith(S("只分析状态“上料”的内部动作流程，不要涉及其他状态。角色 running，说明：送料。\n")));
    EXPECT_TRUE(prompt.contains(S("  DI1  class=input_passive\n  B9  class=internal_writable")));
    // X7 is waited for but is not in the signal table, so it is listed with a blank class.
    EXPECT_TRUE(prompt.contains(S("  X7  class=\n")));
    // This list comes from the signal table and not from the brief: W58 is in it although the
    // state does not use it, and X7 is not.
    EXPECT_TRUE(prompt.contains(S("全部合法 signal_id（空格分隔，只能从这里引用，不许编）：\nB9 B10 B11 DI1 DO1.2 W58\n")));
    EXPECT_TRUE(prompt.endsWith(S("只输出这个 JSON 对象，不要任何解释文字。")));

    // S#1 has no action and Q#9 is not in the evidence, so the state counts as having nothing to
    // do; the unknown segment does not make the brief fail.
    const QJsonObject idle = J(R"({"id":"state_1","name":"待机","evidence_segments":["S#1","Q#9"]})");
    EXPECT_FALSE(action_flow::briefOf(idle, tables, signalTable()).hasActions);
}

TEST(ActionFlowAssembly, RenumbersAndSharesEqualBehaviours)
{
    action_flow::Assembly assembly;
    const QJsonObject s1 = J(R"({"id":"state_1","name":"待机"})");
    const QJsonObject s3 = J(R"({"id":"state_3","name":"卸料"})");
    // A state without actions needs no answer: it gets a start node, an end node and one edge
    // between them.
    assembly.addTrivial(0, s1);
    // The middle edge carries a condition without groups, which the assembled flow must hand on
    // unchanged.
    const QJsonObject answer = J(flow(kWrite, "", R"({"from_node_id":"n1","to_node_id":"n2"},{"from_node_id":"n2","to_node_id":"n3","condition":{"predicate_groups":[]}},{"from_node_id":"n3","to_node_id":"n9"})")
                                     .toUtf8()
                                     .constData());
    // Index 1 is passed over. The expected ids carry s3 and not s2, so they do not come from a
    // count of the flows added so far.
    assembly.addAnswer(2, s3, answer);
    // The same answer for another state: its b1 equals the one already stored, so it must reuse
    // behavior_1 and add no second behaviour.
    assembly.addAnswer(3, J(R"({"id":"state_4","name":"四"})"), answer);
    ASSERT_EQ(assembly.behaviors().size(), 1);
    // QJsonObject keeps its keys sorted, so the compact text is stable enough to compare as a
    // string. The answer's own key b1 is gone, and the new id takes its place.
    EXPECT_EQ(compact(assembly.behaviors().at(0).toObject()),
              S(R"({"behavior_type":"write_signals","completion":{"type":"immediate"},"effects":[{"effect_type":"signal_write","signal_id":"B10","value":{"source_type":"literal","value":1}}],"id":"behavior_1"})"));
    ASSERT_EQ(assembly.flows().size(), 3);
    EXPECT_EQ(compact(assembly.flows().at(0).toObject()),
              S(R"({"edges":[{"from_node_id":"node_s1_start","id":"edge_s1_1","to_node_id":"node_s1_end"}],"id":"flow_state_1","name":"待机",)"
                R"("nodes":[{"id":"node_s1_start","name":"开始","node_type":"FlowStartNode"},{"id":"node_s1_end","name":"结束","node_type":"FlowEndNode"}],"state_id":"state_1"})"));
    // Node ids keep their old name behind the prefix node_s3_, so n9 stays n9, while the edges are
    // numbered 1 to 3 in order. behavior_key becomes behavior_id, and seg, which the check reads,
    // is left out.
    EXPECT_EQ(compact(assembly.flows().at(1).toObject()),
              S(R"({"edges":[{"from_node_id":"node_s3_n1","id":"edge_s3_1","to_node_id":"node_s3_n2"},)"
                R"({"condition":{"predicate_groups":[]},"from_node_id":"node_s3_n2","id":"edge_s3_2","to_node_id":"node_s3_n3"},)"
                R"({"from_node_id":"node_s3_n3","id":"edge_s3_3","to_node_id":"node_s3_n9"}],"id":"flow_state_3","name":"卸料",)"
                R"("nodes":[{"id":"node_s3_n1","name":"开始","node_type":"FlowStartNode"},)"
                R"({"behavior_id":"behavior_1","id":"node_s3_n2","name":"置位","node_type":"DeviceActionNode"},)"
                R"({"behavior_id":"behavior_1","id":"node_s3_n3","name":"输出","node_type":"DeviceActionNode"},)"
                R"({"id":"node_s3_n9","name":"结束","node_type":"FlowEndNode"}],"state_id":"state_3"})"));
    // The node at position 1 is n2 of the repeated answer; its reference has to lead to the shared
    // behaviour, the only one in the document.
    EXPECT_EQ(assembly.flows().at(2).toObject().value(QStringLiteral("nodes")).toArray().at(1).toObject().value(
                  QStringLiteral("behavior_id")),
              QJsonValue(S("behavior_1")));
}
