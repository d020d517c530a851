/*
 * Maps type values to display names and supplies the selector lists. The name table is indexed by
 * the enum value, so the two must keep the same order.
 */
#include "language/instruction_types.h"

QString instructionTypeName(int type)
{
    // Values 4 and 5 share the name "计数", so a name alone does not identify a type.
    static const char* const kNames[kInstructionTypeCount] = {
        "等待", "触发", "延时", "条件", "计数", "计数", "跳转", "停止", "如果", "保持",
        "逻辑", "运算", "帧环", "管道", "运动", "插补", "编码", "控制", "时钟", "FPGA"};
    if (type < 0 || type >= kInstructionTypeCount)
        return QStringLiteral("未知");
    return QString::fromUtf8(kNames[type]);
}

QList<InstructionType> sequentialInstructionTypes()
{
    return {Wait, Trigger, Delay, Condition, Count, Jump, Stop, Logic, FrameLoop,
            Motion, Interpolation, Fpga, Encode, Pipe, Control};
}

QList<InstructionType> combinationalInstructionTypes()
{
    return {If, Trigger, Hold, CombCount, CombLogic, FrameLoop, Pipe, Clock};
}

QList<InstructionType> defaultInstructionTypeOrder()
{
    return {Wait, Trigger, Delay, Condition, Count, Jump, Stop, If, Hold,
            Logic, Control, CombLogic, Clock, FrameLoop, Pipe, Motion, Interpolation, Fpga};
}
