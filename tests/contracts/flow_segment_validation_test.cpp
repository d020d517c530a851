// The check of a flow segment against the candidate evidence.
#include "contracts/machine_contract_generator.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

namespace {

// N1L1 sets B2 that N2L1 waits on; N1L1 sets and waits on B1 itself; the
// segment of B9 is unknown; N3L1 protects, N8L8 is protective but unknown.
const char* const kEvidence = R"j({"segments":[
  {"seg":"A#s1","th":"N1L1","on":"B1==1","do":["写 B2=1"]},
  {"seg":"A#s2","th":"N1L1","do":["算 V5 = Ao1 + 1"]},
  {"seg":"B#s1","th":"N2L1","on":"B2==1","do":[],"out":["调用 泵"]},
  {"seg":"P#s1","th":"N3L1","on":"DI0.0==1","do":[]}],
 "links":{"B2":{"set":["A#s1"],"wait":["B#s1"]},"B1":{"set":["A#s2"],"wait":["A#s1"]},"B9":{"set":["ZZ#s1"]}},
 "protective_threads":["N3L1","N8L8"]})j";

// A well-formed flow for state %1 with one device action per behaviour id.
std::string flowFor(const std::string& state, const std::vector<std::string>& behaviours = {})
{
    // The start node "a" and the end node "z" are present in every flow, so R6 stays quiet; the
    // action nodes are named n0, n1 and so on and cannot clash with them.
    std::string nodes = R"({"id":"a","node_type":"FlowStartNode"},{"id":"z","node_type":"FlowEndNode"})";
    std::string edges;
    // Tail of the chain built so far. With the one behaviour b1 the edges are a→n0 and n0→z; with
    // none, the single edge is a→z.
    std::string previous = "a";
    for (size_t i = 0; i < behaviours.size(); ++i) {
        const std::string id = "n" + std::to_string(i);
        nodes += R"(,{"id":")" + id + R"(","node_type":"DeviceActionNode","behavior_id":")" + behaviours[i] + R"("})";
        edges += R"({"from_node_id":")" + previous + R"(","to_node_id":")" + id + R"("},)";
        previous = id;
    }
    // Closes the chain at the end node. Each edge added in the loop ends in a comma, so this last
    // edge must always follow or the array would not parse.
    edges += R"({"from_node_id":")" + previous + R"(","to_node_id":"z"})";
    // The ids are pasted in without escaping, so they must not contain quotes or backslashes.
    return R"({"id":"f_)" + state + R"(","state_id":")" + state + R"(","nodes":[)" + nodes + R"(],"edges":[)" + edges + "]}";
}

// A case lists the complete outcome, so its flow has to satisfy the rules it is not about. That is
// why several cases add flowFor() graphs: a state without an action flow would raise an R5 error.
struct Case {
    const char* name;
    // A std::string and not a literal, because some cases join raw text with flowFor() results at
    // run time.
    std::string flow;
    // Full messages in report order. In the R5 to R7 case, flow f1 first reports its node counts,
    // then the edge from the unknown node x, then its start nodes with incoming edges. The edge
    // x→a still counts as incoming for "a", although its source does not exist.
    QStringList errors;
    // In these cases only a transition without a candidate (R1) and a state without a dwelling
    // segment (R2) are warnings; a reference to an unknown segment is also R2, but an error.
    QStringList warnings;
};

// A missing or non-array value gives an empty list, the same as no messages.
QStringList strings(const QJsonValue& v)
{
    QStringList list;
    for (const QJsonValue& s : v.toArray())
        list.append(s.toString());
    return list;
}

}  // namespace

// A transition's evidence must match a candidate of setting thread, flag and waiting thread, found
// by way of the linked segments. B2 is set in A#s1 and waited on in B#s1, which gives N1L1|B2|N2L1
// and no warning. B1 joins N1L1 to itself, which is no candidate. A key in links alone does not
// make a flag exist: B9 has one and is still reported.
TEST(FlowSegmentValidation, RulesAndTheirMessages)
{
    // In the R2 case, s1 lists X#s9, which is unknown and an error, then A#s2, which is known but
    // has no "on", then A#s1, which dwells and ends the search, so the unknown Y#s1 is not
    // reported. State s2 has only A#s2 and s3 has nothing, so both get the warning.
    const Case cases[] = {
        {"R3 before R1; an empty flag is reported; a flag set and waited on by one thread has no link",
         R"j({"transitions":[{"id":"t1","condition":[{"flag":"B2"},{},{"flag":"B9"}],
              "evidence":[{"flag":"B1","trigger_thread":"N1L1","wait_thread":"N1L1"},
                          {"flag":"B2","trigger_thread":"N1L1","wait_thread":"N2L1"},{"flag":"B7"}]}]})j",
         {S("R3 条件标志不存在：（迁移 t1）"), S("R3 条件标志不存在：B9（迁移 t1）"), S("R3 证据标志不存在：B7（迁移 t1）")},
         {S("R1 迁移无候选对应：N1L1|B1|N1L1（迁移 t1）"), S("R1 迁移无候选对应：|B7|（迁移 t1）")}},
        {"a wait kept as text is checked by the signal it names; one that names none has no flag to check",
         R"j({"transitions":[{"id":"t2","condition":[{"text":"被调用"},{"flag":"B2","text":"B2==1，超时5→B8=1"},
              {"flag":"B9","text":"B9>=3"},{"text":""}]}]})j",
         {S("R3 条件标志不存在：B9（迁移 t2）"), S("R3 条件标志不存在：（迁移 t2）")},
         {}},
        {"R2: unknown segments until the first one that dwells; states without a dwelling segment",
         R"j({"states":[{"id":"s1","name":"一","evidence_segments":["X#s9","A#s2","A#s1","Y#s1"]},
                        {"id":"s2","name":"二","evidence_segments":["A#s2"]},{"id":"s3","name":"三"}],
              "action_flows":[)j" + flowFor("s1") + "," + flowFor("s2") + "," + flowFor("s3") + "]}",
         {S("R2 状态引用的段不存在：X#s9")},
         {S("R2 疑似动作组被当状态：二（没有任何带驻留条件 on 的段）"), S("R2 疑似动作组被当状态：三（没有任何带驻留条件 on 的段）")}},
        {"R5, R6 and R7 in flow and node order",
         R"j({"states":[{"id":"s1","evidence_segments":["A#s1"]},{"id":"s1","evidence_segments":["A#s1"]},
                        {"id":"s2","evidence_segments":["A#s1"]}],
              "action_flows":[{"id":"f0","state_id":"zz"},
               {"id":"f1","state_id":"s1","nodes":[{"id":"a","node_type":"FlowStartNode"},{"id":"b","node_type":"FlowStartNode"},
                 {"id":"d","node_type":"DeviceActionNode"},{"id":"e","node_type":"DeviceActionNode","behavior_id":"nope"}],
                "edges":[{"from_node_id":"x","to_node_id":"a"},{"from_node_id":"a","to_node_id":"b"}]},
               {"id":"f2","state_id":"s1","nodes":[{"id":"s","node_type":"FlowStartNode"},{"id":"z","node_type":"FlowEndNode"}],
                "edges":[{"from_node_id":"z","to_node_id":"s"}]}]})j",
         {S("R5 动作图引用了不存在的状态：zz"), S("R5 状态有多个动作图：s1"), S("R5 状态缺少动作图：s2"),
          S("R6 动作图 f0 开始节点数=0（应恰好1）"), S("R6 动作图 f0 缺少结束节点"),
          S("R6 动作图 f1 开始节点数=2（应恰好1）"), S("R6 动作图 f1 缺少结束节点"), S("R6 动作图 f1 边引用了不存在节点：x→a"),
          S("R6 动作图 f1 开始节点有入边：a"), S("R6 动作图 f1 开始节点有入边：b"), S("R6 动作图 f2 开始节点有入边：s"),
          S("R6 动作图 f2 结束节点有出边：z"), S("R7 设备动作节点缺行为引用：d"), S("R7 节点引用了不存在行为：nope")},
         {}},
        {"R8 and R9: addresses as a whole, behaviour types, empty signals skipped",
         R"j({"states":[{"id":"s","evidence_segments":["A#s1"]}],
              "action_flows":[{"id":"f","state_id":"s","nodes":[{"id":"a","node_type":"FlowStartNode"},{"id":"z","node_type":"FlowEndNode"}],
                "edges":[{"from_node_id":"a","to_node_id":"z","condition":{"predicate_groups":[{"predicates":[
                  {"signal_id":"B1"},{"signal_id":""},{"signal_id":"1B"},{"signal_id":"DI1.2.3"}]}]}}]}],
              "behaviors":[{"id":"behavior_x","behavior_type":"move","effects":[{"signal_id":"9X"},{"signal_id":""}]},
                           {"id":"behavior_y","behavior_type":"sample_signals","effects":[{"signal_id":"DI1.2"}]}]})j",
         {S("R8 边条件信号非 PLC 地址格式：1B"), S("R8 边条件信号非 PLC 地址格式：DI1.2.3"), S("R9 非法行为类型：move"),
          S("R9 行为信号非 PLC 地址格式：9X")},
         {}},
        {"R10: the first state owns a thread; a repeat by the same id is accepted",
         R"j({"states":[{"id":"a","evidence_segments":["A#s1"],"evidence_threads":["N1L1","N1L1"]},
                        {"id":"b","evidence_segments":["A#s1"],"evidence_threads":["N1L1"]},
                        {"id":"c","evidence_segments":["A#s1"],"evidence_threads":["N1L1"]},
                        {"id":"a","evidence_segments":["A#s1"],"evidence_threads":["N1L1"]}],
              "action_flows":[)j" + flowFor("a") + "," + flowFor("b") + "," + flowFor("c") + "]}",
         {S("R10 线程 N1L1 被归入多个状态：a 与 b"), S("R10 线程 N1L1 被归入多个状态：a 与 c")},
         {}},
        {"R11: effects must be signals of the state's threads (V and Ao included); unreferenced behaviours are not checked",
         R"j({"states":[{"id":"s","evidence_segments":["A#s1"],"evidence_threads":["N1L1"]},
                        {"id":"q","evidence_segments":["A#s1"]}],
              "action_flows":[)j" + flowFor("s", {"b1"}) + "," + flowFor("q", {"b2"}) + R"j(],
              "behaviors":[{"id":"b1","behavior_type":"write_signals","effects":[{"signal_id":"B2"},{"signal_id":"V5"},
                             {"signal_id":"Ao1"},{"signal_id":"B1"},{"signal_id":"DO1.0"}]},
                           {"id":"b2","behavior_type":"write_signals","effects":[{"signal_id":"B2"}]},
                           {"id":"b3","behavior_type":"delay","effects":[{"signal_id":"B8"}]}]})j",
         {S("R11 行为信号不属于该状态证据线程指令：DO1.0（行为 b1）"), S("R11 行为信号不属于该状态证据线程指令：B2（行为 b2）")},
         {}},
        {"R12: protective threads mixed with ordinary ones; unknown protective threads do not count",
         R"j({"states":[{"id":"m","evidence_segments":["A#s1"],"evidence_threads":["N3L1","N1L1","N3L1"]},
                        {"id":"state_emergency","evidence_segments":["P#s1"],"evidence_threads":["N3L1"]},
                        {"id":"u","evidence_segments":["A#s1"],"evidence_threads":["N8L8","N2L1"]}],
              "action_flows":[)j" + flowFor("m") + "," + flowFor("state_emergency") + "," + flowFor("u") + "]}",
         {S("R10 线程 N3L1 被归入多个状态：m 与 state_emergency"),
          S("R12 急停保护线程被并入普通状态：N3L1,N3L1（状态 m），必须独立成状态")},
         {}},
    };
    // Shared by all cases. For R11, the texts of N1L1's segments supply B1, B2, V5 and Ao1, so
    // behaviour b1 fails only on DO1.0. State q names no evidence threads, so even B2 is foreign
    // to it. Behaviour b3 is used by no node, and its B8 passes unreported.
    const QJsonObject evidence = J(kEvidence);
    // In the R10 case, state a owns N1L1, and b and c are each reported against a, not against
    // each other. In the R12 case, N3L1 is listed twice in state m and the message repeats it,
    // while N8L8 is named as protective but has no segment, so state u passes.
    for (const Case& c : cases) {
        const QJsonObject flow = J(c.flow.c_str());
        // J() turns malformed text into an empty object, so a typo in a case would otherwise be
        // validated as an empty flow. The assertion ends the whole test, and the cases after it do
        // not run.
        ASSERT_FALSE(flow.isEmpty()) << c.name;
        const QJsonObject report = machine_contract_generator::validateStateMachine(flow, evidence);
        // Whole lists are compared, so a changed order or a repeated message fails as well as a
        // missing one.
        EXPECT_EQ(strings(report.value(S("errors"))), c.errors) << c.name;
        EXPECT_EQ(strings(report.value(S("warnings"))), c.warnings) << c.name;
        // The counts are separate fields of the report, so they are held against the expected
        // lists and not against the report's own arrays.
        EXPECT_EQ(report.value(S("error_count")).toInt(), c.errors.size()) << c.name;
        EXPECT_EQ(report.value(S("warning_count")).toInt(), c.warnings.size()) << c.name;
    }
}

// The verdict follows from the two lists. With neither errors nor warnings the status is
// "complete"; warnings alone make it "partial" but still executable and 通过; an error makes it
// "invalid", not executable and 有错误.
TEST(FlowSegmentValidation, ReportsAndCodedVerdicts)
{
    // Hides the Case of the enclosing namespace inside this test; here the evidence varies too,
    // and the whole report is expected as one text.
    struct Case {
        const char* name;
        const char* flow;
        const char* evidence;
        // Covers every field of the report, so adding, renaming or dropping one changes all three
        // expected texts.
        const char* report;
    };
    // Each coded entry takes its code from the rule number in lower case and its place from the
    // first token that looks like an id. N1L1|B1|N2L1（迁移 t12） is placed at N1L1, because that
    // comes before t12, while the R3 messages name only the flag B1 before t12 and are placed at
    // t12. Where no token fits, as with 1A, the place is "contract".
    const Case cases[] = {
        {"both empty", "{}", "{}",
         R"j({"action_flow_count":0,"behavior_count":0,"error_count":0,"errors":[],"result":"通过","state_count":0,)j"
         R"j("transition_count":0,"validation":{"errors":[],"executable":true,"status":"complete","warnings":[]},)j"
         R"j("warning_count":0,"warnings":[]})j"},
        {"warnings only", R"j({"states":[{"id":"state_idle","name":"空闲"}],"action_flows":[{"id":"f","state_id":"state_idle",
           "nodes":[{"id":"a","node_type":"FlowStartNode"},{"id":"z","node_type":"FlowEndNode"}]}]})j",
         "{}",
         R"j({"action_flow_count":1,"behavior_count":0,"error_count":0,"errors":[],"result":"通过","state_count":1,)j"
         R"j("transition_count":0,"validation":{"errors":[],"executable":true,"status":"partial","warnings":[)j"
         R"j({"code":"r2","message":"R2 疑似动作组被当状态：空闲（没有任何带驻留条件 on 的段）","where":"contract"}]},)j"
         R"j("warning_count":1,"warnings":["R2 疑似动作组被当状态：空闲（没有任何带驻留条件 on 的段）"]})j"},
        {"errors coded by rule and first id-like token", R"j({"transitions":[{"id":"t12","condition":[{"flag":"B1"}],
           "evidence":[{"flag":"B1","trigger_thread":"N1L1","wait_thread":"N2L1"}]}],
           "behaviors":[{"id":"behavior_em_1","behavior_type":"x","effects":[{"signal_id":"1A"}]}]})j",
         "{}",
         R"j({"action_flow_count":0,"behavior_count":1,"error_count":4,)j"
         R"j("errors":["R3 条件标志不存在：B1（迁移 t12）","R3 证据标志不存在：B1（迁移 t12）","R9 非法行为类型：x",)j"
         R"j("R9 行为信号非 PLC 地址格式：1A"],"result":"有错误","state_count":0,"transition_count":1,)j"
         R"j("validation":{"errors":[{"code":"r3","message":"R3 条件标志不存在：B1（迁移 t12）","where":"t12"},)j"
         R"j({"code":"r3","message":"R3 证据标志不存在：B1（迁移 t12）","where":"t12"},)j"
         R"j({"code":"r9","message":"R9 非法行为类型：x","where":"contract"},)j"
         R"j({"code":"r9","message":"R9 行为信号非 PLC 地址格式：1A","where":"contract"}],"executable":false,"status":"invalid",)j"
         R"j("warnings":[{"code":"r1","message":"R1 迁移无候选对应：N1L1|B1|N2L1（迁移 t12）","where":"N1L1"}]},)j"
         R"j("warning_count":1,"warnings":["R1 迁移无候选对应：N1L1|B1|N2L1（迁移 t12）"]})j"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compact(machine_contract_generator::validateStateMachine(J(c.flow), J(c.evidence))), c.report) << c.name;
}

// R10 and R12 messages are placed at the thread they name, also when a
// state id follows in the text.
TEST(FlowSegmentValidation, ThreadMessagesArePlacedAtTheirThread)
{
    // N1L1 belongs to both states, which raises R10; state_a also mixes the protective N3L1 with
    // N1L1, which raises R12.
    const QJsonObject flow = J(R"j({"states":[
        {"id":"state_a","evidence_segments":["A#s1"],"evidence_threads":["N3L1","N1L1"]},
        {"id":"state_b","evidence_segments":["A#s1"],"evidence_threads":["N1L1"]}]})j");
    const QJsonObject report = machine_contract_generator::validateStateMachine(flow, J(kEvidence));
    QStringList placed;
    for (const QJsonValue& v : report.value(S("validation")).toObject().value(S("errors")).toArray()) {
        const QJsonObject e = v.toObject();
        const QString code = e.value(S("code")).toString();
        // Neither state has an action flow, so the report also holds R5 errors; only the two
        // thread rules are kept.
        if (code == S("r10") || code == S("r12"))
            placed << code + S("@") + e.value(S("where")).toString() + S(" ") + e.value(S("message")).toString();
    }
    // The messages are grouped by rule and not by state, so R10 comes first even though state_a
    // alone is enough to raise R12.
    EXPECT_EQ(placed, QStringList({S("r10@N1L1 R10 线程 N1L1 被归入多个状态：state_a 与 state_b"),
                                   S("r12@N3L1 R12 急停保护线程被并入普通状态：N3L1（状态 state_a），必须独立成状态")}));
}
