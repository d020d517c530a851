// The candidate evidence of a program-code export.
#include "contracts/machine_contract_generator.h"
#include "contracts/signal_contract_generator.h"
#include "contract_test_text.h"
#include "node_content/program_code_export.h"

#include <gtest/gtest.h>

namespace {

// Follows a program export through the contract generator: lines of flowchart text become
// candidate evidence, the evidence is used to complete and validate a state machine, and the same
// project also yields the signal segment. The three-node project and its expected evidence are
// shared. kThreeNodeEvidence is the expected result of the first test and the input of later ones,
// so a change in the evidence format has to be made there before the later results mean anything.
// Most results are compared as compact JSON text, which makes the order of arrays part of the
// check.
QJsonObject evidenceOf(const char* exportText)
{
    return machine_contract_generator().buildCandidateEvidence(S(exportText).split(QLatin1Char('\n')));
}

}  // namespace

// A project of three nodes as the export writes it: a feeder that hands a
// flag to an unloader, both testing one mode register, and an emergency
// thread.
namespace {
const QList<ProgramCodeNode>& threeNodeProject()
{
    // The position in this list gives the node number in the evidence: 上料 is N1, 卸料 N2 and 急停 N3,
    // so L1 of 卸料 becomes N2L1. Reordering the nodes changes almost every id expected below.
    static const QList<ProgramCodeNode> nodes{
        {S("上料"), S("L1_T1([时序逻辑_段头])-->\n"
                    "L1_1[等待_输入_DI0.1_通_0]-->\n"
                    "L1_2[触发_标志_B5_通]-->\n"
                    "L1_3[条件_B4]-->|通|F5-->\n"
                    "L1_4[跳转]-->自动模式\n"
                    "L1_5[逻辑_逻辑比较__B2_==_1]-->\n"
                    "上料[1_2_动作]-->\n"
                    "E1_T1([时序逻辑_段尾])")},
        {S("卸料"), S("L1_T1([时序逻辑_段头])-->\n"
                    "L1_1[等待_标志_B5_通_0]-->\n"
                    "L1_2[逻辑_逻辑比较__B2_==_2]-->\n"
                    "L1_3[触发_标志_B5_断]-->\n"
                    "E1_T1([时序逻辑_段尾])\n"
                    "C1_T1((组合逻辑_段头))-->\n"
                    "C1_1[逻辑_逻辑比较__B2_==_1]-->\n"
                    "F1_T1((组合逻辑_段尾))")},
        {S("急停"), S("L1_T1([时序逻辑_段头])-->\n"
                    "L1_1[等待_输入_DI0.0_通_0]-->\n"
                    "L1_2[延时_数值模式_10]-->\n"
                    "L1_3[运动_单轴操作_1_紧急停止]-->\n"
                    "L1_4[控制_上料_停止]-->\n"
                    "L1_5[控制_卸料_停止]-->\n"
                    "L1_6[帧环_控制_单线程操作_1_停止]-->\n"
                    "E1_T1([时序逻辑_段尾])")},
    };
    return nodes;
}
}  // namespace

// B5 shows the hand-over: N1L1#s1 sets it, and N2L1#s1 waits for it and clears it. B2 forms a
// mutex group because N1L1 and N2C1 test it for 1 and N2L1 for 2. The jump to F5 in the first node
// appears as N1L1_5. The emergency thread splits in two: frame 1 only waits for DI0.0, and frames
// 2 to 6 act. Its "out" lists the stops of 上料 and 卸料 but not that of thread 1.
const char* const kThreeNodeEvidence =
    R"j({"labels":[{"frame":2,"kind":"动作","node":"N1_上料","text":"上料"}],)j"
    R"j("links":{"B5":{"clr":["N2L1#s1"],"set":["N1L1#s1"],"wait":["N2L1#s1"]},"DI0.0":{"wait":["N3L1#s1"]},)j"
    R"j("DI0.1":{"wait":["N1L1#s1"]}},)j"
    R"j("mutex_groups":[{"signal_id":"B2","values":[{"threads":["N1L1","N2C1"],"value":1},{"threads":["N2L1"],"value":2}]}],)j"
    R"j("named_targets":{"自动模式":{"from":["N1L1#s1"]}},)j"
    R"j("object_threads":{"上料":["N1L1"],"卸料":["N2L1","N2C1"],"急停":["N3L1"]},"protective_threads":["N3L1"],)j"
    R"j("segments":[{"br":[{"if":"B4==1","kind":"跳转","to":"N1L1_5"},{"kind":"跳转","to":"自动模式"}],)j"
    R"j("do":["写 B5=1"],"f":[1,5],"on":"DI0.1==1","seg":"N1L1#s1","th":"N1L1","when":"B2 == 1"},)j"
    R"j({"do":["写 B5=0"],"f":[1,3],"on":"B5==1","seg":"N2L1#s1","th":"N2L1","when":"B2 == 2"},)j"
    R"j({"do":[],"f":[1,1],"seg":"N2C1#s1","th":"N2C1","when":"B2 == 1"},)j"
    R"j({"do":[],"f":[1,1],"kind":"仅等待","on":"DI0.0==1","seg":"N3L1#s1","th":"N3L1"},)j"
    R"j({"do":["延时 10ms","轴1 操作 紧急停止","控 上料 停止","控 卸料 停止","控 线程1 停止"],"f":[2,6],)j"
    R"j("out":["控 上料 停止","控 卸料 停止"],"seg":"N3L1#s2","th":"N3L1"}]})j";

TEST(CandidateEvidence, OfAProgramCodeExport)
{
    const QStringList lines = ProgramCodeExport::flowchart(threeNodeProject()).split(QLatin1Char('\n'));
    const machine_contract_generator generator;
    const std::string first = compact(generator.buildCandidateEvidence(lines));
    EXPECT_EQ(first, kThreeNodeEvidence);
    // A second generator has to produce the same bytes as the first, so the result may not depend
    // on the instance or on an unstable order of keys.
    EXPECT_EQ(compact(machine_contract_generator().buildCandidateEvidence(lines)), first);
}

TEST(CandidateEvidence, LinesThreadsLabelsGroupsAndTargets)
{
    // The name appears only in a failure message; evidence is the exact compact text expected for
    // the export lines in text.
    struct Case {
        const char* name;
        const char* text;
        const char* evidence;
    };
    // In the mutex case, B4 gives a group with 10 before 2, because the constants are ordered as
    // text. G1 gives none: N1L3 tests it for both 2 and 3, so its values do not tell the threads
    // apart. "when" shows the last comparison of a segment, so N1L2 has G1 == 1 and not B4 == 2.
    // In the named target case, 断 turns the condition on B2 into B2==0, B1==1 is listed once
    // although two lines test it, and the jump to N1L1_7 stays a branch without becoming a target.
    const Case cases[] = {
        {"empty input", "", R"j({"labels":[],"links":{},"mutex_groups":[],"named_targets":{},"segments":[]})j"},
        {"a head followed by its tail: no segment; a head of only its prefix names no object",
         "N4L1_T1([L1])-->\nN4E1_T1([时序逻辑_段尾])\nN4E1_T1([时序逻辑_段尾])",
         R"j({"labels":[],"links":{},"mutex_groups":[],"named_targets":{},"segments":[]})j"},
        {"lines of another thread are dropped, not kept for later; labels inside a thread do not end it",
         "N4L1_T1([上料机构L1])-->\nN4L2_1[停止_全部]-->\nN4_上料[1_2_动作：上料]-->\nN4L1_1[停止_一]-->\n"
         "N4L2_T1([上料机构L2])-->\nN4L2_2[停止_二]-->\n无编号[说明]-->\nN4E2_T1([时序逻辑_段尾])",
         R"j({"labels":[{"frame":2,"kind":"动作","node":"N4_上料","text":"上料"}],"links":{},"mutex_groups":[],)j"
         R"j("named_targets":{},"object_threads":{"上料机构":["N4L1","N4L2"]},)j"
         R"j("segments":[{"do":["停止_一"],"f":[1,1],"seg":"N4L1#s1","th":"N4L1"},)j"
         R"j({"do":["停止_二"],"f":[2,2],"seg":"N4L2#s1","th":"N4L2"}]})j"},
        {"a head names its object without whatever thread prefix ends it",
         "N4L1_T1([上料机构C2])-->\nN4L2_T1([卸料L01])-->\nN4L3_T1([L3])-->",
         R"j({"labels":[],"links":{},"mutex_groups":[],"named_targets":{},)j"
         R"j("object_threads":{"上料机构":["N4L1"],"卸料":["N4L2"]},"segments":[]})j"},
        {"state labels; a second head closes the first thread",
         "N1L1_T1([甲L1])-->\nN1L1_3[等待_标志_B1_通_0]-->\nN1_运行[1_x_状态： 运行 ]-->\nN1C2_T1((甲C2))-->\n"
         "N1C2_1[等待_标志_B1_断_0]-->",
         R"j({"labels":[{"frame":0,"kind":"状态","node":"N1_运行","text":"运行"}],)j"
         R"j("links":{"B1":{"wait":["N1L1#s1","N1C2#s1"]}},"mutex_groups":[],"named_targets":{},)j"
         R"j("object_threads":{"甲":["N1L1","N1C2"]},)j"
         R"j("segments":[{"do":[],"f":[3,3],"kind":"仅等待","on":"B1==1","seg":"N1L1#s1","th":"N1L1"},)j"
         R"j({"do":[],"f":[1,1],"kind":"仅等待","on":"B1==0","seg":"N1C2#s1","th":"N1C2"}]})j"},
        {"mutex groups: constants in text order; none when one thread tests two constants",
         "N1L1_T1([L1])-->\nN1L1_1[逻辑_逻辑比较__B4_==_10]-->\nN1L2_T1([L2])-->\nN1L2_1[逻辑_逻辑比较__B4_==_2]-->\n"
         "N1L2_2[逻辑_逻辑比较__G1_==_1]-->\nN1L3_T1([L3])-->\nN1L3_1[逻辑_逻辑比较__G1_==_2]-->\n"
         "N1L3_2[逻辑_逻辑比较__G1_==_3]-->\nN1E3_T1([时序逻辑_段尾])",
         R"j({"labels":[],"links":{},"mutex_groups":[{"signal_id":"B4","values":[{"threads":["N1L1"],"value":10},)j"
         R"j({"threads":["N1L2"],"value":2}]}],"named_targets":{},)j"
         R"j("segments":[{"do":[],"f":[1,1],"seg":"N1L1#s1","th":"N1L1","when":"B4 == 10"},)j"
         R"j({"do":[],"f":[1,2],"seg":"N1L2#s1","th":"N1L2","when":"G1 == 1"},)j"
         R"j({"do":[],"f":[1,2],"seg":"N1L3#s1","th":"N1L3","when":"G1 == 3"}]})j"},
        {"named targets collect their segments and distinct conditions; frames never become targets",
         "N1L1_T1([L1])-->\nN1L1_1[条件_B1]-->|通|自动模式\nN1L1_2[条件_B2]-->|断|自动模式\nN1L1_3[跳转]-->N1L1_7\n"
         "N1L1_4[等待_标志_B3_通_0]-->\nN1L1_5[跳转]-->自动模式\nN1L1_6[跳转]-->手动\nN1L1_7[条件_B1]-->|通|自动模式",
         R"j({"labels":[],"links":{"B3":{"wait":["N1L1#s2"]}},"mutex_groups":[],)j"
         R"j("named_targets":{"手动":{"from":["N1L1#s2"]},"自动模式":{"cond":["B1==1","B2==0"],"from":["N1L1#s1","N1L1#s2"]}},)j"
         R"j("segments":[{"br":[{"if":"B1==1","kind":"跳转","to":"自动模式"},{"if":"B2==0","kind":"跳转","to":"自动模式"},)j"
         R"j({"kind":"跳转","to":"N1L1_7"}],"do":[],"f":[1,3],"seg":"N1L1#s1","th":"N1L1"},)j"
         R"j({"br":[{"kind":"跳转","to":"自动模式"},{"kind":"跳转","to":"手动"},{"if":"B1==1","kind":"跳转","to":"自动模式"}],)j"
         R"j("do":[],"f":[4,7],"on":"B3==1","seg":"N1L1#s2","th":"N1L1"}]})j"},
        {"user comments and spacing are no part of a line: the branch target and the tested constant stay clean",
         "  N1L1_T1([L1])-->  -----开始\nN1L1_1[逻辑_逻辑比较__B4_==_1]--> -----自动\n"
         "N1L1_2[条件_B1]-->|通|自动模式 -----去自动\nN1L2_T1([L2])-->\nN1L2_1[逻辑_逻辑比较__B4_==_2]-->-----手动",
         R"j({"labels":[],"links":{},"mutex_groups":[{"signal_id":"B4","values":[{"threads":["N1L1"],"value":1},)j"
         R"j({"threads":["N1L2"],"value":2}]}],"named_targets":{"自动模式":{"cond":["B1==1"],"from":["N1L1#s1"]}},)j"
         R"j("segments":[{"br":[{"if":"B1==1","kind":"跳转","to":"自动模式"}],"do":[],"f":[1,2],"seg":"N1L1#s1","th":"N1L1","when":"B4 == 1"},)j"
         R"j({"do":[],"f":[1,1],"seg":"N1L2#s1","th":"N1L2","when":"B4 == 2"}]})j"},
    };
    // In the case with a line of another thread, N4L2_1 stands before the head of N4L2 and is
    // lost, so that thread's segment covers [2,2] alone. Several cases have no tail line: the next
    // head or the end of the text closes the thread, and its segment still counts. In the state
    // label case, 1_x holds no readable frame number and gives frame 0.
    for (const Case& c : cases)
        EXPECT_EQ(compact(evidenceOf(c.text)), c.evidence) << c.name;
}

TEST(CandidateEvidence, ThreadsOfSegmentsFollowTheSegmentOrder)
{
    // The result follows the order of the segments passed in, not that of the evidence. N3L1 comes
    // from #s2, and its later #s1 adds nothing. The unknown segment N9L9#s1 and the number 7 are
    // passed over without an error.
    const QJsonObject evidence = J(kThreeNodeEvidence);
    EXPECT_EQ(compact(machine_contract_generator::threadsOfSegments(
                  JA(R"(["N2C1#s1","N3L1#s2","N2L1#s1","N3L1#s1","N9L9#s1",7])"), evidence)),
              R"(["N2C1","N3L1","N2L1"])");
    EXPECT_EQ(compact(machine_contract_generator::threadsOfSegments(JA("[]"), evidence)), "[]");
}

namespace {

// The merged flow segment the assistant might answer for the three-node
// project: the emergency thread still sits in the unloading state.
QJsonObject mergedFlow(const QJsonObject& evidence)
{
    // N3L1#s1 is deliberately listed under state_unload. The rest is complete enough to validate:
    // both states have a flow from start through one action to end, and each action refers to a
    // behavior that exists. The test below relies on this when it expects R12 as the only error.
    QJsonObject flow = J(R"j({"schema_version":"2.0","initial_state_id":"state_idle",
      "states":[{"id":"state_idle","name":"空闲","role":"idle","evidence_segments":["N1L1#s1"]},
                {"id":"state_unload","name":"卸料","evidence_segments":["N2L1#s1","N2C1#s1","N3L1#s1"]}],
      "transitions":[{"id":"t1","from":"state_idle","to":"state_unload",
                      "condition":[{"flag":"B5","value":1,"temporal":"rising"}],
                      "evidence":[{"flag":"B5","trigger_thread":"N1L1","wait_thread":"N2L1"}]}],
      "action_flows":[
       {"id":"f_idle","name":"空闲","state_id":"state_idle","nodes":[{"id":"s","node_type":"FlowStartNode","name":"开始"},
         {"id":"n1","node_type":"DeviceActionNode","name":"写 B5=1","behavior_id":"behavior_b5"},
         {"id":"e","node_type":"FlowEndNode","name":"结束"}],
        "edges":[{"id":"e1","from_node_id":"s","to_node_id":"n1"},{"id":"e2","from_node_id":"n1","to_node_id":"e"}]},
       {"id":"f_unload","name":"卸料","state_id":"state_unload","nodes":[{"id":"s","node_type":"FlowStartNode","name":"开始"},
         {"id":"n2","node_type":"DeviceActionNode","name":"写 B5=0","behavior_id":"behavior_b5_off"},
         {"id":"e","node_type":"FlowEndNode","name":"结束"}],
        "edges":[{"id":"e1","from_node_id":"s","to_node_id":"n2"},{"id":"e2","from_node_id":"n2","to_node_id":"e"}]}],
      "behaviors":[
       {"id":"behavior_b5","behavior_type":"write_signals","parameters":{},"completion":"immediate",
        "effects":[{"effect_type":"signal_write","signal_id":"B5","value":{"source_type":"literal","value":1}}]},
       {"id":"behavior_b5_off","behavior_type":"write_signals","parameters":{},"completion":"immediate",
        "effects":[{"effect_type":"signal_write","signal_id":"B5","value":{"source_type":"literal","value":0}}]}]})j");
    // Every state carries its threads beside its segments.
    QJsonArray states = flow.value(S("states")).toArray();
    // The threads are derived from the segments so that the two lists cannot disagree:
    // state_unload gets N2L1, N2C1 and N3L1. The state is edited as a copy and has to be written
    // back into the array.
    for (int i = 0; i < states.size(); ++i) {
        QJsonObject state = states[i].toObject();
        state.insert(S("evidence_threads"),
                     machine_contract_generator::threadsOfSegments(state.value(S("evidence_segments")).toArray(), evidence));
        states.replace(i, state);
    }
    // states is a copy as well; without this insert the flow would keep its states without
    // threads.
    flow.insert(S("states"), states);
    return flow;
}

// Export, evidence, merge, emergency completion, validation, stored verdict.
std::string savedFlowSegment()
{
    // Everything is rebuilt from the export on each call, so comparing two calls covers the whole
    // chain and not just the last step.
    const QStringList lines = ProgramCodeExport::flowchart(threeNodeProject()).split(QLatin1Char('\n'));
    const QJsonObject evidence = machine_contract_generator().buildCandidateEvidence(lines);
    // The emergency states are completed before validation. In the other order the stored verdict
    // would describe the flow that still fails R12.
    QJsonObject flow = machine_contract_generator::buildProtectiveStates(mergedFlow(evidence), evidence);
    const QJsonObject report = machine_contract_generator::validateStateMachine(flow, evidence);
    // Only the validation object is stored with the flow; the counts and the result text of the
    // report are left out.
    flow.insert(S("validation"), report.value(S("validation")));
    return compact(flow);
}

}  // namespace

TEST(CandidateEvidence, FromExportToAValidatedFlowSegment)
{
    // Starts from the stored evidence text instead of the export, so a failure here points to
    // completion or validation and not to reading the program.
    const QJsonObject evidence = J(kThreeNodeEvidence);
    const QJsonObject merged = mergedFlow(evidence);
    // The state before completion is checked first. It proves that the misplaced emergency thread
    // is found, and that the clean result further down comes from buildProtectiveStates().
    const QJsonObject before = machine_contract_generator::validateStateMachine(merged, evidence);
    EXPECT_EQ(compact(before.value(S("errors")).toArray()),
              R"j(["R12 急停保护线程被并入普通状态：N3L1（状态 state_unload），必须独立成状态"])j");

    const QJsonObject completed = machine_contract_generator::buildProtectiveStates(merged, evidence);
    const QJsonObject after = machine_contract_generator::validateStateMachine(completed, evidence);
    // Completion adds one state, one action flow, six behaviors and three transitions to the
    // merged flow. The warning R2 does not block anything: there are no errors and executable is
    // true, but status is "partial".
    EXPECT_EQ(compact(after),
              R"j({"action_flow_count":3,"behavior_count":8,"error_count":0,"errors":[],"result":"通过","state_count":3,)j"
              R"j("transition_count":4,"validation":{"errors":[],"executable":true,"status":"partial","warnings":[)j"
              R"j({"code":"r2","message":"R2 疑似动作组被当状态：紧急停止保护（没有任何带驻留条件 on 的段）","where":"contract"}]},)j"
              R"j("warning_count":1,"warnings":["R2 疑似动作组被当状态：紧急停止保护（没有任何带驻留条件 on 的段）"]})j");
    // t1 stays first and unchanged. Both ordinary states get an entry on DI0.0 rising to 1, the
    // signal N3L1#s1 waits for, and the single way out leads to the idle state while DI0.0 is at
    // level 0.
    EXPECT_EQ(compact(completed.value(S("transitions")).toArray()),
              R"j([{"condition":[{"flag":"B5","temporal":"rising","value":1}],)j"
              R"j("evidence":[{"flag":"B5","trigger_thread":"N1L1","wait_thread":"N2L1"}],"from":"state_idle","id":"t1","to":"state_unload"},)j"
              R"j({"condition":[{"flag":"DI0.0","temporal":"rising","value":1}],"evidence":[],"from":"state_idle","id":"tin_em_1","to":"state_emergency"},)j"
              R"j({"condition":[{"flag":"DI0.0","temporal":"rising","value":1}],"evidence":[],"from":"state_unload","id":"tin_em_2","to":"state_emergency"},)j"
              R"j({"condition":[{"flag":"DI0.0","temporal":"level","value":0}],"evidence":[],"from":"state_emergency","id":"tout_em_1","to":"state_idle"}])j");

    // The saved document is the same bytes on every run.
    EXPECT_EQ(savedFlowSegment(), savedFlowSegment());
}

TEST(CandidateEvidence, TheSameProjectsSignalSegmentDocument)
{
    // The program text as the contract dialog joins it: each node's code and a line feed.
    QString text;
    // This is the code of the nodes as written, without the node numbers that flowchart() adds, so
    // the threads of different nodes share names such as L1_T1. The line feed keeps the last line
    // of one node apart from the first line of the next.
    for (const ProgramCodeNode& node : threeNodeProject())
        text += node.programCode + QLatin1Char('\n');
    const std::string first = compact(signal_contract_generator().generate({}, text));
    // Generates again from the same text with a new generator; the document has to match byte for
    // byte.
    EXPECT_EQ(compact(signal_contract_generator().generate({}, text)), first);
    QStringList ids;
    for (const QJsonValue& v : J(first.c_str()).value(S("signals")).toArray())
        ids.append(v.toObject().value(S("id")).toString());
    // The first five ids are signals the program text names itself. The others are derived from
    // commands: stopping 上料 and 卸料 gives a MODE signal for each, stopping thread 1 gives
    // SYS_帧环1_MODE, and the emergency stop of axis 1 gives its CMD, DIR and STATE. The list is
    // compared in order, so the order of the signals is fixed too.
    EXPECT_EQ(ids, QStringList({S("B2"), S("B4"), S("B5"), S("DI0.0"), S("DI0.1"), S("SYS_上料_MODE"), S("SYS_卸料_MODE"),
                                S("SYS_帧环1_MODE"), S("SYS_AXIS1_CMD"), S("SYS_AXIS1_DIR"), S("SYS_AXIS1_STATE")}));
}
