#pragma once

#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The stop family: a sequential thread ends. The record carries a fixed
// operand; older programs write the stop into a declaration's bracket
// ("急停[3_4_停止]-->"), and any body beginning with the word encodes.
class StopFamily : public InstructionFamily {
public:
    StopFamily();

    const InstructionForm sequentialStop{"时序停止", "停止_时序停止]-->", Stop, SequentialSection};

    static constexpr int kOperand = 234;

    // A body the encoder takes for a stop: the word first, and an arrow
    // after a closing bracket somewhere after it.
    bool encodesAsStop(const ParsedLine& line) const;
};

const StopFamily& stopFamily();

ReadResult::Outcome readStopRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeStopLine(LineValues& values);
