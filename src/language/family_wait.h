#pragma once

#include <QStringView>

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteResult;

// The wait family: a thread waits until an input, an output, a flag, a
// sensor or an object has a state, until a state of its node is reached or
// until an action is done; after a timeout (10 ms steps, 0 = none) it may
// raise a warning flag, and the wait joins the next by a relation.
//
//   L1_3[等待_输入_DI0.1_通_500_B2_与]-->
class WaitFamily : public InstructionFamily {
public:
    WaitFamily();

    // The forms, in the order a line is tried against them. An object wait
    // names its type, signal, state and timeout; a state wait the state and
    // the timeout. One field after the timeout is a relation word or a
    // warning flag (extra, see isRelation); two are the flag and the relation.
    const InstructionForm objectFull{"等待（警告标志与逻辑关系）",
                                     "等待_{objectType}_{signal}_{state}_{timeout#}_{flag}_{relation*}]-->", Wait};
    const InstructionForm objectExtra{"等待（警告标志或逻辑关系）", "等待_{objectType}_{signal}_{state}_{timeout#}_{extra}]-->",
                                      Wait};
    const InstructionForm state{"等待状态", "等待_状态_{signal}_{timeout#}]-->", Wait};
    const InstructionForm stateExtra{"等待状态（警告标志或逻辑关系）", "等待_状态_{signal}_{timeout#}_{extra}]-->", Wait};
    const InstructionForm stateFull{"等待状态（警告标志与逻辑关系）", "等待_状态_{signal}_{timeout#}_{flag}_{relation*}]-->",
                                    Wait};
    const InstructionForm object{"等待", "等待_{objectType}_{signal}_{state}_{timeout#}]-->", Wait};
    // An action wait; only the bare form is written, the longer ones are
    // older lines the encoder still codes.
    const InstructionForm actionFull{"等待动作（警告标志与逻辑关系）", "等待_动作_{timeout#}_{flag}_{relation*}]-->", Wait};
    const InstructionForm actionRelation{"等待动作（逻辑关系）", "等待_动作_{timeout#}_{relation}]-->", Wait};
    const InstructionForm action{"等待动作", "等待_动作]-->", Wait};

    // What is waited for, with the number the record carries. 状态 (a state
    // of the node) is read and coded, not offered.
    const WordChoice objectTypes = WordChoice{{"输入", 1}, {"输出", 2}, {"标志", 3}, {"传感器", 4}, {"对象", 5}, {"动作", 7}}
                                       .withOlder({{"状态", 6}});
    // The states of inputs, outputs and flags; a sensor has its configured
    // states, an object its node's states.
    const WordChoice states{{"通", 1}, {"断", 0}};
    const WordChoice relations{{"与", 1}, {"或", 2}, {"非", 3}};
    // The timeout in 10 ms steps, as the record's two bytes hold it: the
    // page offers these, so it writes no timeout compile refuses. The
    // checker and the encoder read any count; compile refuses a larger one
    // when it writes the record.
    const NumberRange timeouts{0, 65535};
    // Warning flags are flag registers or their aliases.
    const RegisterChoice flags{{"B", 3}};
    const QString defaultFlag = QStringLiteral("B0");

    // Whether the one field after a timeout is the relation, not a flag.
    bool isRelation(QStringView extra) const { return relations.contains(extra); }
    // Every slot of the line's form holds text (the fields are never empty).
    static bool filled(const ParsedLine& line);
};

const WaitFamily& waitFamily();

// The wait page's fields, their items and ranges from the family.
QList<FieldDef> waitPageFields();
// A wait line into the wait page's record.
ReadResult::Outcome readWaitRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The wait page's record as a line (values holds its label).
WriteResult writeWaitLine(const InstructionRecord& record, LineValues& values);
