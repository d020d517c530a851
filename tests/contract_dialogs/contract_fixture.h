/*
 * Supplies shared data for the contract dialog tests: a three-node program, the evidence JSON that
 * belongs to it, a state partition drawn from that evidence, and parts for flow answers. The
 * pieces are tied together by ids: a segment such as N2L1#s1 in the evidence reappears in the
 * partition and can be passed on as the seg of a flow answer. A change to the program text or to
 * an id therefore has to be carried through the other constants by hand.
 */
#pragma once

#include "node_content/program_code_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <ostream>

// Stays in the global namespace because GoogleTest finds it by argument-dependent lookup on
// QString; inside contractfixture it would not be found.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace contractfixture {

inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// Text that does not parse, or whose root is an array, gives an empty object without any message,
// so a typo in a fixture shows up as missing keys.
inline QJsonObject J(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }
// QJsonObject keeps its keys sorted, so expected strings must list keys alphabetically whatever
// the input order.
inline QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// A feeder that hands the flag B5 to an unloader, both under the mode
// register B2, and an emergency thread on DI0.0.
inline const QList<ProgramCodeNode>& threeNodeProject()
{
    // Node position and thread name form the ids in the evidence: thread C1 of the second node is
    // N2C1. The third node's wait on DI0.0 becomes N3L1#s1 and its frames 2 to 6 become N3L1#s2,
    // which has no "on".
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

// The candidate evidence of that project's program-code export.
inline const char* const kEvidence =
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

inline QJsonObject evidence() { return J(kEvidence); }

// A partition of that evidence that passes every check.
inline const char* const kGoodStates =
    R"j({"states":[)j"
    R"j({"name":"待机","role":"idle","description":"等上料","segments":["N1L1#s1","N2C1#s1"]},)j"
    R"j({"name":"卸料","role":"running","description":"卸下","segments":["N2L1#s1"]},)j"
    R"j({"name":"急停","role":"emergency","description":"保护","segments":["N3L1#s1","N3L1#s2"]}],)j"
    R"j("initial_state":"待机"})j";

// Action flows of the three states: one action node each.
inline QString flowAnswer(const char* behavior, const char* seg)
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside the behavior
    // is not replaced again. The behavior must have the key b1, since node n2 refers to it.
    return S(R"j({"behaviors":[%1],"nodes":[{"id":"n1","node_type":"FlowStartNode","name":"开始"},)j"
             R"j({"id":"n2","node_type":"DeviceActionNode","name":"动作","behavior_key":"b1","seg":"%2"},)j"
             R"j({"id":"n3","node_type":"FlowEndNode","name":"结束"}],)j"
             R"j("edges":[{"id":"e1","from_node_id":"n1","to_node_id":"n2"},{"id":"e2","from_node_id":"n2","to_node_id":"n3"}]})j")
        .arg(S(behavior), S(seg));
}

// Matches the action 写 B5=1 of N1L1#s1.
inline const char* const kWriteB5On =
    R"j({"key":"b1","behavior_type":"write_signals","parameters":{},"effects":[{"effect_type":"signal_write","signal_id":"B5","value":{"source_type":"literal","value":1}}],"completion":{"type":"immediate"}})j";
// Matches 写 B5=0 of N2L1#s1.
inline const char* const kWriteB5Off =
    R"j({"key":"b1","behavior_type":"write_signals","parameters":{},"effects":[{"effect_type":"signal_write","signal_id":"B5","value":{"source_type":"literal","value":0}}],"completion":{"type":"immediate"}})j";
// Matches 延时 10ms of N3L1#s2; the time sits in the completion, so the effects stay empty.
inline const char* const kDelay10 =
    R"j({"key":"b1","behavior_type":"delay","parameters":{},"effects":[],"completion":{"type":"elapsed","duration_ms":{"source_type":"literal","value":10}}})j";

} // namespace contractfixture
