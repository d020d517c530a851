#pragma once

#include "contracts/machine_graph_builder.h"
#include "machine_graph_test_text.h"

// Four nodes whose actions and threads give one flowchart each: segments that
// lead into each other, an action declared twice, a thread that opens by
// waiting for an action and a thread of its own.
inline const QList<MgSourceNode>& flowProject()
{
    static const QList<MgSourceNode> nodes{
        // 夹紧 runs two segments that lead into each other.
        {S("甲"), S("夹紧[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_一]-->\nL1_2[跳转]-->L1_3\n"
                   "L1_3[等待_对象_乙_到位]-->|通|L1_1\nL1_4[停止_二]-->\nE1_T1([时序逻辑_段尾])")},
        // Two nodes declare 复位; the second entry is the first's segment too.
        {S("乙"), S("复位[1_0_动作]-->\n到位[1_0_状态]-->\n再复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[停止_三]-->")},
        // A thread that opens by waiting for an action starts a flow of its own.
        {S("丙"), S("复位[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[条件_B1]-->|通|L1_1\nL1_2[跳转]-->L2_1\n"
                   "E1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nL2_1[等待_动作]-->\nL2_2[停止_六]-->")},
        // A thread of its own, named by its id.
        {S("丁"), S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_四]-->")},
    };
    return nodes;
}
