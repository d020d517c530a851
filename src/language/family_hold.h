#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The hold family: a combinational output is held for the time a timer
// register holds.
class HoldFamily : public InstructionFamily {
public:
    HoldFamily();

    const InstructionForm holdTime{"保持时间", "保持_保持时间_{register*}]-->", Hold, CombinationalSection};
    // Any other hold body: older lines name the register without the word.
    const InstructionForm other{"保持（其他）", "保持_{body*}]-->", Hold, CombinationalSection};

    // One register letter and its index; the page and the checker take a
    // T register, the encoder still codes the letters older lines carry.
    const RegisterChoice registers = RegisterChoice{{"T", 6}}.withOlder({{"G", 1}, {"D", 3}, {"F", 4}});
    // What an empty register field writes.
    const QString defaultRegister = QStringLiteral("T0");
};

const HoldFamily& holdFamily();

QList<FieldDef> holdPageFields();
ReadResult::Outcome readHoldRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeHoldLine(const InstructionRecord& record, LineValues& values);
