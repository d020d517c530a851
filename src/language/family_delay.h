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

// The delay family: a thread waits a number of 10 ms steps, a time of
// hours, minutes, seconds and 10 ms steps, or what one register or four
// registers from one on hold. Sequential sections.
class DelayFamily : public InstructionFamily {
public:
    DelayFamily();

    // The forms, in the order a line is tried against them; each is one mode.
    const InstructionForm value{"数值模式", "延时_数值模式_{value#}]-->", Delay, SequentialSection};
    const InstructionForm time{"数值时分模式", "延时_数值时分模式_{hours#}:{minutes#}:{seconds#}:{subsecond#}]-->", Delay,
                               SequentialSection};
    const InstructionForm singleRegister{"单寄存器模式", "延时_单寄存器模式_{register}]-->", Delay, SequentialSection};
    // The four times after the register are what the registers held when
    // the line was written; the record carries only the register.
    const InstructionForm registerTime{"寄存器时分模式",
                                       "延时_寄存器时分模式_{register}_{hours#}:{minutes#}:{seconds#}:{subsecond#}]-->",
                                       Delay, SequentialSection};

    // The mode of each form, with the number the record carries.
    const WordChoice modes{{"数值模式", 1}, {"数值时分模式", 2}, {"单寄存器模式", 3}, {"寄存器时分模式", 4}};
    // A line counts in 10 ms steps; a page with a 1 ms unit shows
    // milliseconds and writes the steps rounded down.
    static constexpr int kStepMs = 10;
    // The steps of a value: larger counts are written as the largest.
    const NumberRange steps{0, 65535};
    // Hours, minutes, seconds and steps of a time: each part is a duration
    // of its own (0:75:0:0 waits 75 minutes), as wide as its record field.
    const NumberRange timeParts{0, 65535};
    // The controller reads a delay register as a G register; the encoder
    // still codes the letters older lines carry.
    const RegisterChoice registers = RegisterChoice{{"G", 2}}.withOlder(
        {{"B", 1}, {"W", 3}, {"V", 4}, {"F", 5}, {"T", 6}, {"C", 7}, {"Pa", 9}, {"Ai", 10}, {"Pe", 12}, {"Se", 13}});
    // The register-time mode reads its register and the three after it.
    static constexpr int kTimeRegisters = 4;
};

const DelayFamily& delayFamily();

// The delay page's fields, their items and ranges from the family.
QList<FieldDef> delayPageFields();
// A delay line into the delay page's record.
ReadResult::Outcome readDelayRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The delay page's record as a line (values holds its label), or the
// refusal of its warning box.
WriteResult writeDelayLine(const InstructionRecord& record, LineValues& values, const WriteContext& context);
