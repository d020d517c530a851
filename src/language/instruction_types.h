#pragma once

#include <QList>
#include <QString>

// The instruction types shared by the editor pages, the line writer and the
// line reader. The value is the type selector's item data and the index of
// the type's page in the editor's page stack.
enum InstructionType {
    Wait = 0,
    Trigger = 1,
    Delay = 2,
    Condition = 3,
    Count = 4,
    CombCount = 5,
    Jump = 6,
    Stop = 7,
    If = 8,
    Hold = 9,
    Logic = 10,
    CombLogic = 11,
    FrameLoop = 12,
    Pipe = 13,
    Motion = 14,
    Interpolation = 15,
    Encode = 16,
    Control = 17,
    Clock = 18,
    Fpga = 19
};

constexpr int kInstructionTypeCount = 20;

// "等待", "触发", ...; "未知" for a value outside 0..19.
QString instructionTypeName(int type);

// The types each editor offers, in selector order.
QList<InstructionType> sequentialInstructionTypes();
QList<InstructionType> combinationalInstructionTypes();
// The selector's list before any filter is set (18 items, no 5 and no 16).
QList<InstructionType> defaultInstructionTypeOrder();
