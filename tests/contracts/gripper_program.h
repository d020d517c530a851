#pragma once

#include "contracts/machine_graph_builder.h"

#include <QJsonArray>
#include <QString>

#include <gtest/gtest.h>

// A controller calls the gripper's 夹紧 and waits for it; the gripper hands
// the flag B5 back to a second thread.
inline const MgProgram& gripperProgram()
{
    const auto s = [](const char* utf8) { return QString::fromUtf8(utf8); };
    static const MgProgram program = machine_graph_builder().parseScene({
        {s("主控"), s("L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.1_通_0]-->\nL1_2[触发_对象_夹爪_夹紧]-->\n"
                    "L1_3[等待_对象_夹爪_夹紧]-->\nL1_4[触发_标志_B5_通]-->\nL1_5[跳转]-->L1_1\nE1_T1([时序逻辑_段尾])")},
        {s("夹爪"), s("夹紧[1_1_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[等待_动作]-->\nL1_2[触发_输出_DO1.0_通]-->\n"
                    "E1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nL2_1[等待_标志_B5_通_0]-->\nL2_2[触发_标志_B5_断]-->")},
    });
    return program;
}

// The state division of the gripper program as an assistant answers it.
inline const char* const kGripperStatesAnswer = R"j(好的，划分如下：
```json
{"states":[{"name":"待机","desc":"等启动按钮","segments":["N1L1#s1"]},
 {"name":" 夹紧 ","desc":"夹爪夹紧后交回","segments":["N1L1#s2","N2L1#s3"]},
 {"name":"清标志","desc":"收到交回后清除","segments":[" N2L2#s4 "]}],"idle":"待机"}
```
以上。)j";

inline QJsonArray acceptedGripperStates()
{
    QJsonArray accepted;
    EXPECT_TRUE(machine_graph_builder::validateForms(QString::fromUtf8(kGripperStatesAnswer), gripperProgram(), accepted).isEmpty());
    return accepted;
}
