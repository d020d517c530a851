#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The if family: one test of a signal or an object's state in a
// combinational section, joined to the next test by a relation.
//
//   C1_2[如果_输入_DI0.0_上升沿_或]-->
class IfFamily : public InstructionFamily {
public:
    IfFamily();

    // The forms, in the order a line is tried against them: the line the
    // page writes, the same without its relation (read with 与), and any
    // other list of fields (only the first three are read).
    const InstructionForm full{"如果", "如果_{objectType}_{signal}_{state}_{relation}]-->", If, CombinationalSection};
    const InstructionForm withoutRelation{"如果（无逻辑关系）", "如果_{objectType}_{signal}_{state}]-->", If,
                                          CombinationalSection};
    const InstructionForm other{"如果（其他）", "如果_{fields*}]-->", If, CombinationalSection};

    // What is tested; a state test (状态) is encoded but no longer offered.
    const WordChoice objectTypes = WordChoice{{"输入", 1}, {"输出", 2}, {"标志", 3}, {"传感器", 4}, {"对象", 5}}.withOlder(
        {{"状态", 6}});
    // The states of inputs, outputs and flags; a sensor knows 通 and 断 only,
    // an object its node's states (numbered by their position).
    const WordChoice states{{"通", 1}, {"断", 0}, {"上升沿", 2}, {"下降沿", 3}};
    const WordChoice sensorStates{{"通", 1}, {"断", 0}};
    // 非 is encoded where older lines carry it; an empty relation is 0.
    const WordChoice relations = WordChoice{{"与", 1}, {"或", 2}}.withOlder({{"非", 3}});
};

const IfFamily& ifFamily();

// The if page's fields, their items from the family.
QList<FieldDef> ifPageFields();
// An if line into the if page's record.
ReadResult::Outcome readIfRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The if page's record as a line (values holds its label).
WriteResult writeIfLine(const InstructionRecord& record, LineValues& values);
