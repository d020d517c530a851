// The emergency state that the protective threads of the evidence form in
// a merged flow segment.
#include "contracts/machine_contract_generator.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

namespace {

// Thread P is protective: it waits on DI1.2, writes outputs and waits on B5.
const char* const kEvidence = R"j({"protective_threads":["P",""],"segments":[
  {"seg":"P#s1","th":"P","on":"DI1.2==1","do":[]},
  {"seg":"A#s1","th":"A","on":"B1==1","do":["写 B2=1"]},
  {"seg":"P#s2","th":"P","on":"B9==1","do":["写 DO1.0=1","写 B5=1, B6=0","写 B7=1, B7=0","延时 10ms"]},
  {"seg":"P#s3","th":"P","on":"B5==1","do":[]}]})j";

// Input with differently staffed states. s_idle has no protective thread and passes through whole,
// down to the field "extra". s_mix shares P with the ordinary thread A2 and keeps A2 alone. s_em
// and s_none are left without a thread once P is taken out, and the expected states do not list
// them. The existing transition, action flow and behaviour are there to show that new entries are
// appended after them.
const char* const kFlow = R"j({"schema_version":"2.0","initial_state_id":"s_idle","states":[
  {"id":"s_idle","name":"空闲","role":"idle","evidence_segments":["A#s1"],"evidence_threads":["A"],"extra":1},
  {"id":"s_mix","name":"混合","evidence_threads":["P","A2"]},
  {"id":"s_em","name":"急停","role":"emergency","evidence_threads":["P"]},
  {"id":"s_none","name":"空"}],
 "transitions":[{"id":"t1","from":"s_idle","to":"s_mix"}],
 "action_flows":[{"id":"f_idle","state_id":"s_idle"}],
 "behaviors":[{"id":"b1"}]})j";

// Builds the text of one expected behaviour. A null signal gives an empty effects list, and value
// is then ignored; otherwise there is a single signal_write effect with a literal value. The
// arguments are pasted in without JSON escaping, so they must not contain quotes or backslashes.
std::string written(const char* id, const char* type, const char* signal, int value)
{
    std::string effects = "[]";
    if (signal)
        effects = std::string(R"([{"effect_type":"signal_write","signal_id":")") + signal
                  + R"(","value":{"source_type":"literal","value":)" + std::to_string(value) + "}}]";
    // The key order here is free, because the whole expected text goes through normal() before it
    // is compared.
    return std::string(R"({"id":")") + id + R"(","behavior_type":")" + type + R"(","parameters":{},"effects":)" + effects
           + R"(,"completion":"immediate"})";
}

// Parsing and writing again removes the layout of the raw literals and sorts the object keys, as
// QJsonObject does. Array order survives, so the order of states, transitions, nodes and edges is
// still part of the comparison.
std::string normal(const std::string& json) { return compact(J(json.c_str())); }

}  // namespace

// Follows thread P from its segments to a state, a flow and transitions. The wait DI1.2==1 of P#s1
// becomes the way in (value 1, rising) and, turned round, the way out (value 0, level) to the idle
// state s_idle. Segment A#s1 adds nothing to the flow, as A is not protective.
TEST(ProtectiveStates, EmergencyStateFlowBehavioursAndTransitions)
{
    // The nodes follow the segments of P in order: the wait of P#s1, the four texts in the do list
    // of P#s2, then the wait of P#s3. The guard B9==1 of P#s2 gets no node. Six steps between
    // start and end make seven edges. A text that writes one signal has one effect, and B7=1, B7=0
    // ends with the last value 0; B5=1, B6=0 names two signals and is expected with no effects.
    const std::string expected = normal(
        std::string(R"j({"schema_version":"2.0","initial_state_id":"s_idle","states":[
  {"id":"s_idle","name":"空闲","role":"idle","evidence_segments":["A#s1"],"evidence_threads":["A"],"extra":1},
  {"id":"s_mix","name":"混合","evidence_threads":["A2"]},
  {"id":"state_emergency","name":"紧急停止保护","role":"emergency","evidence_threads":["P"]}],
 "transitions":[{"id":"t1","from":"s_idle","to":"s_mix"},
  {"id":"tin_em_1","from":"s_idle","to":"state_emergency","condition":[{"flag":"DI1.2","value":1,"temporal":"rising"}],"evidence":[]},
  {"id":"tin_em_2","from":"s_mix","to":"state_emergency","condition":[{"flag":"DI1.2","value":1,"temporal":"rising"}],"evidence":[]},
  {"id":"tin_em_3","from":"s_em","to":"state_emergency","condition":[{"flag":"DI1.2","value":1,"temporal":"rising"}],"evidence":[]},
  {"id":"tin_em_4","from":"s_none","to":"state_emergency","condition":[{"flag":"DI1.2","value":1,"temporal":"rising"}],"evidence":[]},
  {"id":"tout_em_1","from":"state_emergency","to":"s_idle","condition":[{"flag":"DI1.2","value":0,"temporal":"level"}],"evidence":[]}],
 "action_flows":[{"id":"f_idle","state_id":"s_idle"},
  {"id":"flow_state_emergency","name":"紧急停止保护","state_id":"state_emergency","nodes":[
    {"id":"node_em_start","node_type":"FlowStartNode","name":"开始"},
    {"id":"node_em_1","node_type":"DeviceActionNode","name":"等待_输入_DI1.2==1","behavior_id":"behavior_em_1"},
    {"id":"node_em_2","node_type":"DeviceActionNode","name":"写 DO1.0=1","behavior_id":"behavior_em_2"},
    {"id":"node_em_3","node_type":"DeviceActionNode","name":"写 B5=1, B6=0","behavior_id":"behavior_em_3"},
    {"id":"node_em_4","node_type":"DeviceActionNode","name":"写 B7=1, B7=0","behavior_id":"behavior_em_4"},
    {"id":"node_em_5","node_type":"DeviceActionNode","name":"延时 10ms","behavior_id":"behavior_em_5"},
    {"id":"node_em_6","node_type":"DeviceActionNode","name":"等待_标志_B5==1","behavior_id":"behavior_em_6"},
    {"id":"node_em_end","node_type":"FlowEndNode","name":"结束"}],
   "edges":[{"id":"edge_em_1","from_node_id":"node_em_start","to_node_id":"node_em_1"},
    {"id":"edge_em_2","from_node_id":"node_em_1","to_node_id":"node_em_2"},
    {"id":"edge_em_3","from_node_id":"node_em_2","to_node_id":"node_em_3"},
    {"id":"edge_em_4","from_node_id":"node_em_3","to_node_id":"node_em_4"},
    {"id":"edge_em_5","from_node_id":"node_em_4","to_node_id":"node_em_5"},
    {"id":"edge_em_6","from_node_id":"node_em_5","to_node_id":"node_em_6"},
    {"id":"edge_em_7","from_node_id":"node_em_6","to_node_id":"node_em_end"}]}],
 "behaviors":[{"id":"b1"},)j")
        + written("behavior_em_1", "wait_until", "DI1.2", 0) + "," + written("behavior_em_2", "write_signals", "DO1.0", 1) + ","
        + written("behavior_em_3", "write_signals", nullptr, 0) + "," + written("behavior_em_4", "write_signals", "B7", 0)
        + "," + written("behavior_em_5", "write_signals", nullptr, 0) + ","
        + written("behavior_em_6", "wait_until", "B5", 0) + "]}");

    const QJsonObject flow = J(kFlow);
    const QJsonObject evidence = J(kEvidence);
    // The first result is kept because it is also the input of the second pass.
    const QJsonObject once = machine_contract_generator::buildProtectiveStates(flow, evidence);
    EXPECT_EQ(compact(once), expected);
    // Applied to its own result nothing changes; the inputs stay as they were.
    EXPECT_EQ(compact(machine_contract_generator::buildProtectiveStates(once, evidence)), expected);
    // The reference is parsed afresh from kFlow; comparing with a copy of flow taken after the
    // calls would prove nothing.
    EXPECT_EQ(compact(flow), compact(J(kFlow)));
}

// Rows of a flow, its evidence and the expected flow, for the parts that may already exist: the
// emergency state, its action flow and the transitions to and from it.
TEST(ProtectiveStates, WhatIsKeptAndWhatIsAdded)
{
    struct Case {
        const char* name;
        const char* flow;
        const char* evidence;
        const char* result;   // empty: the flow unchanged
    };
    // The smallest evidence that still gives a trigger: P waits on B5==1 and writes nothing.
    // Transitions built from it enter on B5 rising to 1 and leave on B5 at level 0.
    const char* const waitOnly = R"j({"protective_threads":["P"],"segments":[{"seg":"P#s1","th":"P","on":"B5==1","do":[]}]})j";
    // What exists is looked up by role and by link, not by id. State "e" is found through its
    // role, so P joins X there and no state_emergency is added; t and u already link e and i both
    // ways, and f already belongs to e. In the next row only the flow exists, so a and b each get
    // a way in and a, the first, gets the way out. Without a wait, transitions is still written,
    // as an empty array.
    const Case cases[] = {
        {"no protective thread", kFlow, R"j({"segments":[]})j", ""},
        {"only empty names", kFlow, R"j({"protective_threads":["",7]})j", ""},
        {"an emergency state with ordinary threads keeps its place and fields; an existing flow and "
         "transitions are kept, no behaviours are added",
         R"j({"states":[{"id":"e","role":"emergency","name":"急","evidence_threads":["X"],"k":1},{"id":"i","evidence_threads":["Y"]}],
              "transitions":[{"id":"t","from":"e","to":"i"},{"id":"u","from":"i","to":"e"}],
              "action_flows":[{"id":"f","state_id":"e"}]})j",
         waitOnly,
         R"j({"states":[{"id":"e","role":"emergency","name":"急","evidence_threads":["X","P"],"k":1},{"id":"i","evidence_threads":["Y"]}],
              "transitions":[{"id":"t","from":"e","to":"i"},{"id":"u","from":"i","to":"e"}],
              "action_flows":[{"id":"f","state_id":"e"}]})j"},
        {"an existing flow: transitions are still completed, to the first other state without an idle one",
         R"j({"states":[{"id":"a","evidence_threads":["Y"]},{"id":"b","evidence_threads":["Z"]}],
              "action_flows":[{"id":"f","state_id":"state_emergency"}]})j",
         waitOnly,
         R"j({"states":[{"id":"a","evidence_threads":["Y"]},{"id":"b","evidence_threads":["Z"]},
                        {"id":"state_emergency","name":"紧急停止保护","role":"emergency","evidence_threads":["P"]}],
              "action_flows":[{"id":"f","state_id":"state_emergency"}],
              "transitions":[
               {"id":"tin_em_1","from":"a","to":"state_emergency","condition":[{"flag":"B5","value":1,"temporal":"rising"}],"evidence":[]},
               {"id":"tin_em_2","from":"b","to":"state_emergency","condition":[{"flag":"B5","value":1,"temporal":"rising"}],"evidence":[]},
               {"id":"tout_em_1","from":"state_emergency","to":"a","condition":[{"flag":"B5","value":0,"temporal":"level"}],"evidence":[]}]})j"},
        {"no wait text: no trigger, no transitions; no guard text at all: start and end only",
         R"j({})j", R"j({"protective_threads":["P"]})j",
         R"j({"states":[{"id":"state_emergency","name":"紧急停止保护","role":"emergency","evidence_threads":["P"]}],
              "transitions":[],
              "action_flows":[{"id":"flow_state_emergency","name":"紧急停止保护","state_id":"state_emergency","nodes":[
                {"id":"node_em_start","node_type":"FlowStartNode","name":"开始"},
                {"id":"node_em_end","node_type":"FlowEndNode","name":"结束"}],
               "edges":[{"id":"edge_em_1","from_node_id":"node_em_start","to_node_id":"node_em_end"}]}]})j"},
    };
    for (const Case& c : cases) {
        const QJsonObject result = machine_contract_generator::buildProtectiveStates(J(c.flow), J(c.evidence));
        // The result is dereferenced to choose between it and the input flow, so a row needs a
        // string there, never nullptr. Both sides are parsed and compacted, which leaves the line
        // breaks of the raw literals out of the comparison.
        EXPECT_EQ(compact(result), compact(J(*c.result ? c.result : c.flow))) << c.name;
    }
}
