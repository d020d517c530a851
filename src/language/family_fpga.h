#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"
#include "language/variable_lookup.h"

class LineValues;
class ParsedLine;
struct WriteContext;
struct WriteResult;

// One parameter of an FPGA mode, in line order (record keys p1..pN): a
// spin box (Number, with its range) or a selector (Choice, with its items).
struct FpgaParameter {
    QString name;
    FieldKind kind = FieldKind::Number;
    qint64 minimum = 0;
    qint64 maximum = 0;
    QStringList items;
    // The number the page starts with: register ids start where the
    // line's earlier W block ends, so that the defaults never overlap.
    qint64 initial = 0;
};

// One W value of a block: its register after the block's start id, the
// trimmed parameter text that holds the value, and the value's name.
struct FpgaWParam {
    int offset = 0;
    QString valueText;
    QString label;
};

// The W registers one parameter block of a line fills: from the start id a
// parameter names on, one W register per value.
struct FpgaBlock {
    QString idLabel;      // names the start id in the encoder's messages
    QString rangeLabel;   // names the block in the encoder's range messages
    QString name;         // the block's name in the variables' description
    int startParameter;   // 0-based
    QList<std::pair<int, QString>> values;   // 0-based parameter, label

    // The block's values as a line of these parameters gives them.
    QList<FpgaWParam> wParams(const QStringList& parameters) const;
};

// One FPGA function: its word and record code, its parameters, the option
// bits of its selectors and its W blocks.
struct FpgaMode {
    QString word;
    int code = 0;
    // Homing and motion control code a motor mode (parameter 2); the
    // interpolations a flag for 参数自动设置.
    bool motorMode = false;
    QList<FpgaParameter> parameters;
    QList<std::pair<int, QString>> optionBits;   // bit i set when parameter .first is .second
    QList<FpgaBlock> blocks;
};

// FPGA lines set up the motion functions of the controller's FPGA axes.
// Their values travel in W registers W0..W239, which the encoder writes.
class FpgaFamily : public InstructionFamily {
public:
    FpgaFamily();

    const InstructionForm parameters{"FPGA", "FPGA_{mode}_{parameters*}]-->", Fpga};

    // The motor mode of homing and motion control (before the modes, which
    // are built from it).
    const WordChoice motorModes{{"参数单个设置", 0}, {"统一设置", 1}, {"单个自动", 2}, {"统一自动", 3}};
    const QList<FpgaMode> modes;
    static constexpr int kWRegisterCount = 240;

    // The mode of that word, or null.
    const FpgaMode* mode(QStringView word) const;
    QStringList modeWords() const;
};

const FpgaFamily& fpgaFamily();

// The parameters of an FPGA mode; any text that is none of the first three
// modes reads and writes as circular interpolation.
const QList<FpgaParameter>& fpgaParameters(const QString& mode);
// Sets p1.. of an FPGA record to the starting values of its mode's
// parameters and empties the ones the mode does not have.
void applyFpgaModeDefaults(InstructionRecord& r);

// One W register value an FPGA line writes.
struct FpgaWrite {
    int index;
    quint32 value;
    QString description;   // "FPGA <block> · <value>"
};
// The start id of a block from a line's parameters as written (trimmed
// before it is read, named as written when refused); empty with *error set
// when it is no whole number of at least 0.
std::optional<int> fpgaStartId(const FpgaBlock& block, const QStringList& parameters, QString* error);
// Why `count` W registers from `start` do not fit W0..W239 (`label` names
// the block, `mode` the line's mode word); empty when they fit.
QString fpgaRangeRefusal(int start, int count, const QString& mode, const QString& label);
// The register and value one W value of a block writes; empty with *error
// set when its text is no 32-bit whole number.
std::optional<FpgaWrite> fpgaWrite(int start, const FpgaWParam& param, const QString& blockName, QString* error);
// The W registers a line of this mode writes, from its trimmed parameters
// (at least the mode's count): every start id and value checked, as the
// encoder refuses them; empty with *error set on the first refusal.
std::optional<QList<FpgaWrite>> fpgaWrites(const FpgaMode& mode, const QStringList& parameters, QString* error);
// Why a line cannot write a W register that this variable holds (a local
// variable, another FPGA block's value, a variable of the user's); empty
// when it can.
QString fpgaRegisterRefusal(const FpgaWrite& write, const VariableLookup::Holder& holder);

QList<FieldDef> fpgaPageFields();
ReadResult::Outcome readFpgaRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The FPGA page's record as a line, or the refusal of its warning box: also
// when the W registers it would write are another variable's, as the
// encoder would refuse the line.
WriteResult writeFpgaLine(const InstructionRecord& record, LineValues& values, const WriteContext& context);
