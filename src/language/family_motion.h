#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"

class LineValues;
class ParsedLine;
struct WriteContext;
struct WriteResult;

// The motion family: speed control, single-axis moves, waits and operations
// (homing), multi-axis moves and EtherCAT profile-position moves, all in
// sequential sections.
class MotionFamily : public InstructionFamily {
public:
    MotionFamily();

    // The forms, in the order a line is tried against them.
    const InstructionForm speedControl{"速度控制", "运动_速度控制_{axes}_{speedType}_{speed}]-->", Motion,
                                       SequentialSection};
    const InstructionForm singleAxisMove{"单轴运动", "运动_单轴运动_{axis}_{manner}_{direction}_{dispMode}_{disp}]-->",
                                         Motion, SequentialSection};
    const InstructionForm singleAxisWait{"单轴等待", "运动_单轴等待_{axes}_{axisState}]-->", Motion, SequentialSection};
    // Homing with its mode and side, homing that takes the current position
    // as the origin, and every other axis operation.
    const InstructionForm homing{"回零", "运动_单轴操作_{axes}_回零_{homingMode}_{side}]-->", Motion, SequentialSection};
    const InstructionForm homingHere{"回零（当前位置）", "运动_单轴操作_{axes}_回零_以当前位置为原点]-->", Motion,
                                     SequentialSection};
    const InstructionForm operation{"单轴操作", "运动_单轴操作_{axes}_{operation}]-->", Motion, SequentialSection};
    // The multi-axis dialog's line: axes, manner, direction, displacement
    // mode, then "<axis>:<value>" per axis, separated by "_".
    const InstructionForm multiAxis{"多轴运动", "运动_多轴运动_{axes}_{manner}_{direction}_{dispMode}_{values*}]-->",
                                    Motion, SequentialSection};
    // Any other multi-axis parameter list (the checker names what is missing).
    const InstructionForm multiAxisOther{"多轴运动（其他）", "运动_多轴运动_{parameters*}]-->", Motion, SequentialSection};
    const InstructionForm ethercatSpeed{"EtherCAT速度控制",
                                        "运动_EtherCAT运动_PP模式_{ecAxis}_速度控制_{ecSource}_{ecValue}]-->", Motion,
                                        SequentialSection};
    const InstructionForm ethercatPosition{
        "EtherCAT位置控制",
        "运动_EtherCAT运动_PP模式_{ecAxis}_位置控制_{ecUpdateMode}_{ecPosCommand}_{ecDirection}_{ecSource}_{ecValue}]-->",
        Motion, SequentialSection};
    // A line of some mode with fields no form above takes: its mode is read.
    const InstructionForm modeOnly{"模式", "运动_{mode}]-->", Motion, SequentialSection};
    const InstructionForm modeWithOthers{"模式（其他）", "运动_{mode}_{more*}]-->", Motion, SequentialSection};

    // The fields. The axis numbers are what the controller's axis lists
    // hold; the page's actuator-based axis count limits what is typed, not
    // what a line may say.
    const NumberRange axes{1, 6};             // axis numbers of the axis lists
    const NumberRange ethercatAxes{1, 64};
    const NumberRange speedConstants{0, 10000};
    const NumberRange displacementConstants{0, 2100000000};
    // EtherCAT targets are signed 32-bit words.
    const NumberRange ethercatConstants{-2147483647LL - 1, 2147483647};
    const WordChoice modes{{"速度控制", 0}, {"单轴运动", 1}, {"单轴等待", 2}, {"单轴操作", 3},
                           {"多轴运动", 4}, {"EtherCAT运动", 5}};
    // 单轴速度 is the older word for 轴速度.
    const WordChoice speedTypes = WordChoice{{"轴速度", 0}, {"插补速度", 1}, {"DMA速度", 2}}.withOlder({{"单轴速度", 0}});
    const WordChoice manners{{"普通增量", 0}, {"普通绝对", 1}, {"DMA增量", 2}, {"DMA绝对", 3}};
    const WordChoice directions{{"正向", 0}, {"反向", 1}};
    // How a displacement is given. A single-axis move reads its value from a
    // register after "寄存器", a multi-axis move after "寄存器值"; the other
    // words are accepted by the checker as they stand in older programs.
    const WordChoice displacementModes{{"常数值", 0}, {"寄存器", 1}, {"寄存器模式", 1}, {"寄存器值", 1}};
    const QString singleAxisRegisterWord = QStringLiteral("寄存器");
    const QString multiAxisRegisterWord = QStringLiteral("寄存器值");
    const WordChoice axisStates{{"运行状态", 0}, {"停止状态", 1}, {"正转状态", 2}, {"反转状态", 3}};
    const WordChoice operations{{"减速停止", 0}, {"紧急停止", 1}, {"回零", 2}, {"恢复运行", 3}, {"暂停运行", 4}};
    const WordChoice homingModes{{"机械回零", 0}, {"以当前位置为原点", 1}};
    // The homing side is written as a direction; older pages wrote the side.
    const WordChoice homingSides = directions.withOlder({{"正侧", 0}, {"负侧", 1}});
    // How the page gives a speed ratio and a single-axis displacement.
    const WordChoice ratioSources{{"常数值", 0}, {"寄存器模式", 1}};
    const WordChoice displacementSources{{"常数值", 0}, {"寄存器", 1}};
    const WordChoice ethercatControlModes{{"速度控制", 0}, {"位置控制", 1}};
    const WordChoice ethercatSources{{"常数值", 0}, {"寄存器", 1}};
    const WordChoice ethercatUpdateModes{{"非立即", 0}, {"立即", 1}};
    const WordChoice ethercatPositionCommands{{"绝对位置", 0}, {"相对位置", 1}};
    // Registers of a speed or a displacement, with the type codes of the
    // record; the encoder still reads the device registers of older lines.
    const RegisterChoice registers = RegisterChoice{{"G", 2}, {"D", 1}, {"F", 5}, {"V", 4}, {"W", 3}}.withOlder(
        {{"Pa", 9}, {"Ai", 10}, {"Ao", 11}, {"Pe", 12}, {"Se", 13}});
    // The register rows of the page offer these letters for new lines and
    // hold every other letter a line may carry.
    const RegisterChoice ratioRegisters = RegisterChoice{{"G", 2}, {"V", 4}}.withOlder({{"D", 1}, {"F", 5}, {"W", 3}});
    const RegisterChoice displacementRegisters =
        RegisterChoice{{"V", 4}, {"W", 3}}.withOlder({{"G", 2}, {"D", 1}, {"F", 5}});
    // A multi-axis value names its register by one letter, with codes of its own.
    const RegisterChoice multiAxisRegisters{{"W", 3}, {"V", 4}, {"D", 2}};
    const RegisterChoice ethercatRegisters{{"G", 2}, {"W", 3}};
    const RegisterChoice ethercatSpeedRegisters = ethercatRegisters;
    const RegisterChoice ethercatPositionRegisters = RegisterChoice{{"W", 3}}.withOlder({{"G", 2}});
};

const MotionFamily& motionFamily();

// The motion page's fields, their items and ranges from the family.
QList<FieldDef> motionPageFields();
// A motion line into the motion page's record.
ReadResult::Outcome readMotionRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The motion page's record as a line (values holds its label), or the
// refusal of its warning box.
WriteResult writeMotionLine(const InstructionRecord& record, LineValues& values, const WriteContext& context);
