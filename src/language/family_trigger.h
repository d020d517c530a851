#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The trigger family: switch an output or a flag, a range of them, or start
// an action of a node. The type word may be left out: the target tells it.
//
//   L1_2[触发_输出_DO0.1_通]-->   L2_5[触发_DO0.1_断]-->   C1_1[触发_B0~B3_线网]-->
class TriggerFamily : public InstructionFamily {
public:
    TriggerFamily();

    // The forms, in the order a line is tried against them. A target is a
    // point, a flag, "first~last" or a node; the operation is the rest.
    // Older programs carry "<type>:<value>" bodies, coded as written.
    const InstructionForm older{"触发（旧格式）", "触发_{kind*}:{value*}]-->", Trigger};
    // The state trigger of an object, as the page writes it for an S object.
    const InstructionForm stateOfObject{"触发状态", "触发_状态_{operation*}]-->", Trigger};
    const InstructionForm output{"触发输出", "触发_输出_{target}_{operation*}]-->", Trigger};
    const InstructionForm flag{"触发标志", "触发_标志_{target}_{operation*}]-->", Trigger};
    const InstructionForm actuator{"触发执行器", "触发_执行器_{target}_{operation*}]-->", Trigger};
    const InstructionForm object{"触发对象", "触发_对象_{target}_{operation*}]-->", Trigger};
    const InstructionForm bare{"触发（无类型）", "触发_{target}_{operation*}]-->", Trigger};
    // A target without an operation: not a line compile takes, read so
    // that the page shows what it names.
    const InstructionForm targetOnly{"触发（无操作）", "触发_{target}]-->", Trigger};

    // The words that name the type, with the object type the record carries
    // (an actuator's word only tells the page; its target is coded).
    const WordChoice objectTypes{{"输出", 2}, {"标志", 3}, {"执行器", 0}, {"对象", 5}, {"动作", 7}};
    // The operations, with their record codes, in the order the page lists
    // them. A single flag takes only the switching ones; 线网 (the thread's
    // logic result) only combinational sections have.
    const WordChoice operations{{"通", 1}, {"断", 0}, {"取反", 2}, {"存入", 3}, {"取出", 4}, {"线网", 5}};
    const QStringList rangeOnlyOperations{QStringLiteral("存入"), QStringLiteral("取出")};
    const QString combinationalOperation = QStringLiteral("线网");
    // The operation words a target takes: a single flag no store or fetch.
    QStringList operationWords(bool singleFlag, bool combinational) const;
    // The record type in a combinational section.
    static constexpr int kCombinationalRecordType = 18;

    // The type word, target and operation of a line of any form but the
    // older one (no operation for a target alone).
    struct Parts {
        QString typeWord;   // empty where the line names none
        QString target;
        std::optional<QString> operation;
    };
    Parts partsOf(const ParsedLine& line) const;
};

const TriggerFamily& triggerFamily();

// The trigger page's fields, their items from the family.
QList<FieldDef> triggerPageFields();
// A trigger line into the trigger page's record.
ReadResult::Outcome readTriggerRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The trigger page's record as a line (values holds its label), or the
// refusal of its warning box.
WriteResult writeTriggerLine(const InstructionRecord& record, LineValues& values);
