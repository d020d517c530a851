/*
 * Supplies a two-node program, scripted state and label answers for it, and the diagram text
 * expected from them. The segment ids, the from/to pairs and the diagram's edges all follow from
 * the program's text and the state names, so a change to one usually means changing the others.
 */
#pragma once

#include "contracts/machine_program.h"

#include <QList>
#include <QString>

// Reads the literal as UTF-8, which the Chinese text needs.
inline QString S(const char* text) { return QString::fromUtf8(text); }

// A controller calls the gripper's 夹紧 and waits for it; the gripper hands
// the flag B5 back to a second thread.
inline QList<MgSourceNode> gripperNodes()
{
    return {
        {S("主控"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.1_通_0]-->\nL1_2[触发_对象_夹爪_夹紧]-->\n"
                    "L1_3[等待_对象_夹爪_夹紧]-->\nL1_4[触发_标志_B5_通]-->\nL1_5[跳转]-->L1_1\nE1_T1([时序逻辑_段尾])")},
        {S("夹爪"), S("夹紧[1_1_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[等待_动作]-->\nL1_2[触发_输出_DO1.0_通]-->\n"
                    "E1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nL2_1[等待_标志_B5_通_0]-->\nL2_2[触发_标志_B5_断]-->")},
    };
}

inline const char* const kStatesAnswer = R"j({"states":[{"name":"待机","desc":"等启动按钮","segments":["N1L1#s1"]},
 {"name":"夹紧","desc":"夹爪夹紧后交回","segments":["N1L1#s2","N2L1#s3"]},
 {"name":"清标志","desc":"收到交回后清除","segments":["N2L2#s4"]}],"idle":"待机"})j";

inline const char* const kLabelsAnswer = R"j({"labels":[{"from":"夹紧","to":"待机","label":"做完回原位"},
 {"from":"待机","to":"夹紧","label":"按下启动"},{"from":"待机","to":"清标志","label":"调起夹爪"},
 {"from":"夹紧","to":"清标志","label":"交回标志"}]})j";

// Four edges, matching the four from/to pairs of kLabelsAnswer.
inline const char* const kUnlabelledDiagram = "stateDiagram-v2\n[*] --> 待机\n夹紧 --> 待机 : 跳转\n待机 --> 夹紧 : 调用「夹紧」\n"
                                              "待机 --> 清标志 : 调用「夹紧」\n夹紧 --> 清标志 : 等信号1\n";
