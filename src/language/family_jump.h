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

// The jump family: a thread goes on at another frame of its own, named
// "F<n>" or by a state or action line of the thread, after the arrow.
class JumpFamily : public InstructionFamily {
public:
    JumpFamily();

    // The target is the first run of non-blanks right after the arrow.
    const InstructionForm withTarget{"跳转", "跳转]-->{target~}", Jump, AnySection};
    // Whatever follows the arrow, blanks first included (the encoder's
    // target is all of it).
    const InstructionForm bare{"跳转（目标不紧随箭头）", "跳转]-->", Jump, AnySection};

    // The frames "选其他帧号:" offers for a jump or count target "F<n>";
    // another frame is kept as the target's text.
    const NumberRange targetFrames{1, 999};
};

const JumpFamily& jumpFamily();

// The jump page's fields.
QList<FieldDef> jumpPageFields();
ReadResult::Outcome readJumpRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeJumpLine(const InstructionRecord& record, LineValues& values, const WriteContext& context);
