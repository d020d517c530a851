#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The slow press: a pressing move of one axis whose target lies in an
// index register. The module wizard writes it in sequential sections with
// the head "L" and its values alone; module lines (head "模块") carry the
// values labelled, possibly with further labelled values after them. The
// motion page holds it as its mode "慢压指令".
class SlowPressFamily : public InstructionFamily {
public:
    SlowPressFamily();

    const InstructionForm positional{"慢压指令", "慢压指令_{axis#}_{direction}_{register}]-->", Motion, SequentialSection};
    const InstructionForm labelled{"慢压指令（模块）", "慢压指令_轴号={axis#}_方向={direction}_索引寄存器选择={register}]-->",
                                   Motion, SequentialSection};
    // Labelled values after the index register ride along unread.
    const InstructionForm labelledWithMore{
        "慢压指令（模块，附加参数）", "慢压指令_轴号={axis#}_方向={direction}_索引寄存器选择={register}_{more*}]-->", Motion,
        SequentialSection};

    // The head of module lines, which carry the labelled form.
    const QString moduleHead = QStringLiteral("模块");
    // Any axis number a 32-bit word holds; the record keeps one byte of it.
    const NumberRange axes{0, 2147483647};
    // The record's direction flag: 1 for 正向, 0 for every other word.
    const WordChoice directions{{"正向", 1}, {"负向", 0}};
    const RegisterChoice registers{{{"D", 1}, {"G", 2}, {"W", 3}, {"V", 4}, {"F", 5}}, {0, 2147483647}};
};

const SlowPressFamily& slowPressFamily();

// The motion page's fields of its slow-press mode.
QList<FieldDef> slowPressPageFields();
// A slow-press line into the motion page's record.
ReadResult::Outcome readSlowPressRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The motion page's slow-press mode as a line: labelled under the head
// "模块", with its values alone under any other head.
WriteResult writeSlowPressLine(const InstructionRecord& record, LineValues& values);
