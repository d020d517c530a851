#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteContext;
struct WriteResult;

// The count family: a thread counts its passes up to a preset (a number or
// what a register holds) and goes back to its target until then; a
// combinational count compares with a C register and has no target.
class CountFamily : public InstructionFamily {
public:
    CountFamily();

    // The forms, in the order a line is tried against them. The target
    // stands between bars right after the arrow.
    const InstructionForm valueWithTarget{"数值模式", "计数_数值模式_{value*}]-->|{target|}|", Count, SequentialSection};
    const InstructionForm registerWithTarget{"寄存器模式", "计数_寄存器模式_{regType}_{regIndex*}]-->|{target|}|", Count,
                                             SequentialSection};
    const InstructionForm registerOnly{"寄存器模式（无目标）", "计数_寄存器模式_{regType}_{regIndex*}]-->", CombCount,
                                       CombinationalSection};
    const InstructionForm valueOnly{"数值模式（无目标）", "计数_数值模式_{value*}]-->", Count, SequentialSection};

    // The record type of a count without target or on a combinational head.
    static constexpr int kCombinationalRecordType = 16;
    // The mode each form stands for, with the number the record carries.
    const WordChoice modes{{"数值模式", 1}, {"寄存器模式", 2}};
    const NumberRange presets{1, 65535};
    // A sequential count's register preset is a G register; the encoder
    // still codes the letters older lines carry. A combinational count
    // compares with a C register.
    const RegisterChoice sequentialRegisters =
        RegisterChoice{{"G", 2}}.withOlder({{"B", 1}, {"W", 3}, {"V", 4}, {"F", 5}, {"T", 6}, {"C", 7}, {"Pa", 9}});
    const RegisterChoice combinationalRegisters{{"C", 7}};
    // Each thread has ten counters.
    static constexpr int kCounters = 10;

    // The mode word of a count line's form.
    QString modeOf(const InstructionForm* form) const;
    bool hasTarget(const InstructionForm* form) const { return form == &valueWithTarget || form == &registerWithTarget; }
};

const CountFamily& countFamily();

// The count pages' fields, their items and ranges from the family.
QList<FieldDef> countPageFields();
QList<FieldDef> combinationalCountPageFields();
// A count line into the count page the editor offers.
ReadResult::Outcome readCountRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The count or combinational count page's record as a line (values holds
// its label), or the refusal of its warning box.
WriteResult writeCountLine(const InstructionRecord& record, LineValues& values);
