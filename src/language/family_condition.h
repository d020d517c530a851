#pragma once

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

// The condition family: go to a state, an action or a frame of the same
// thread when a signal or an object has a state.
//
//   L1_2[条件_DI0.1]-->|通|F3-->
class ConditionFamily : public InstructionFamily {
public:
    ConditionFamily();

    // The signal, the state between the bars, the target and a second
    // arrow. A target that holds an arrow itself runs to the last arrow
    // before the next blank (conditionTarget()).
    const InstructionForm branch{"条件", "条件_{signal*}]-->|{state|}|{target~}-->", Condition};

    // What the page tests; the line names no type, its signal tells it.
    const WordChoice objectTypes{{"输入", 1}, {"输出", 2}, {"标志", 3}, {"传感器", 4}, {"对象", 5}};
    // The states of inputs, outputs and flags (an edge cannot be tested
    // here); a sensor has its configured states, an object its node's
    // states, numbered by their position.
    const WordChoice states{{"通", 1}, {"断", 0}};
};

const ConditionFamily& conditionFamily();

// The target of a condition line and what follows its arrow; no value when
// the tail has no arrow with a target before it.
struct ConditionTarget {
    QStringView target;
    QStringView after;   // after the arrow that ends the target
};
std::optional<ConditionTarget> conditionTarget(const ParsedLine& line);
// The target of a condition line that also names its signal and its branch
// word (the lines that jump); no value for any other line.
std::optional<ConditionTarget> completeConditionTarget(const ParsedLine& line);

// The condition page's fields, their items from the family.
QList<FieldDef> conditionPageFields();
// A condition line into the condition page's record.
ReadResult::Outcome readConditionRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The condition page's record as a line (values holds its label), or the
// refusal of its warning box.
WriteResult writeConditionLine(const InstructionRecord& record, LineValues& values);
