#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"

#include <optional>

class LineValues;
class ParsedLine;
struct WriteContext;
struct WriteResult;

// The pipe family: shifting a range of flags, spreading a register's bits
// over outputs or flags, and moving a register into or out of a numbered
// pipe, in both section kinds (combinational sections have no data to bits).
class PipeFamily : public InstructionFamily {
public:
    PipeFamily();

    // The forms, in the order a line is tried against them; a mode's form
    // is named by the mode's word.
    const InstructionForm shift{"状态移位", "管道_状态移位_{startBit}_{direction}_{endBit*}]-->", Pipe};
    // The range is "<first>-><last>"; the encoder also takes one port.
    const InstructionForm toBits{"数据转位", "管道_数据转位_{register}_=>_{range*}]-->", Pipe, SequentialSection};
    const InstructionForm into{"数据入管", "管道_数据入管_{register*}=>P{pipe}]-->", Pipe};
    const InstructionForm outOf{"数据出管", "管道_数据出管_P{pipe}=>{register*}]-->", Pipe};
    // A line of another mode, or with parameters no form above takes: its
    // mode is read.
    const InstructionForm modeOnly{"模式", "管道_{mode}]-->", Pipe};
    const InstructionForm modeWithOthers{"模式（其他）", "管道_{mode}_{more*}]-->", Pipe};

    const WordChoice modes{{"状态移位", 0}, {"数据转位", 1}, {"数据入管", 2}, {"数据出管", 3}};
    const WordChoice directions{{"左移", 0}, {"右移", 1}};
    // What the ports of a data-to-bits range are (the record's state type).
    const WordChoice stateTypes{{"输出", 1}, {"标志", 2}};
    // Shifted bits and flag ports are flags "B<n>"; the page lists the first ten.
    const QString flagLetter = QStringLiteral("B");
    const int listedBits = 10;
    const NumberRange bitNumbers{0, 65535};
    const NumberRange pipeIds{1, 2147483647};
    // The register of a data-to-bits line and the destination of data out of
    // a pipe; the encoder still reads the device registers older lines carry.
    const RegisterChoice dataRegisters = RegisterChoice{{"G", 2}, {"W", 3}, {"V", 4}, {"Pa", 9}, {"F", 5}, {"Ai", 10},
                                                        {"Ao", 11}}
                                             .withOlder({{"D", 1}, {"Pe", 12}, {"Se", 13}});
    // The source of data into a pipe.
    const RegisterChoice inRegisters =
        RegisterChoice{{"V", 4}, {"G", 2}, {"W", 3}, {"Pa", 9}}.withOlder({{"Pe", 12}, {"Se", 13}});
};

const PipeFamily& pipeFamily();

// A port of a data-to-bits range: an output "DO<m>.<b>" (numbered m*8+b+1)
// or a flag "B<n>"; nothing for any other text.
struct PipePort {
    bool output = false;
    int number = 0;
};
std::optional<PipePort> readPipePort(QStringView text);
// What is wrong with a range of two readable ports.
enum class PortRangeProblem { None, MixedKinds, FirstIsZero, Reversed };
PortRangeProblem portRangeProblem(const PipePort& first, const PipePort& last);

// The pipe page's fields, their items from the family.
QList<FieldDef> pipePageFields();
// A pipe line into the pipe page's record.
ReadResult::Outcome readPipeRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The pipe page's record as a line (values holds its label), or the
// refusal of its warning box.
WriteResult writePipeLine(const InstructionRecord& record, LineValues& values);
