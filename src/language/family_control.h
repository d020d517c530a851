#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The control family: a sequential thread pauses, resumes, stops or runs
// another node, named by its title.
class ControlFamily : public InstructionFamily {
public:
    ControlFamily();

    // The control word runs to the closing bracket; the checker and the
    // page take it only without "_".
    const InstructionForm objectControl{"控制", "控制_{object}_{control*}]-->", Control, SequentialSection};

    const WordChoice controls{{"暂停", 0}, {"恢复", 1}, {"停止", 2}, {"运行", 3}};
    // What the page's object list shows when no node can be controlled.
    const QString noObject = QStringLiteral("没有检测到对象");
};

const ControlFamily& controlFamily();

QList<FieldDef> controlPageFields();
ReadResult::Outcome readControlRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeControlLine(const InstructionRecord& record, LineValues& values);
