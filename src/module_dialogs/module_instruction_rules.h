#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "language/composed_line.h"
#include "project/parameter_module.h"
#include "variables/register_value_conversion.h"

struct VariableEntry;

// The rules of the module instruction wizard as plain code: the line it
// writes, which rows it shows, and the register rows of its parameter form.
namespace moduleinstruction {

// Reserved parameter names.
extern const char* const kIndexRegisterRow;     // 索引寄存器选择
extern const char* const kPositionSelectRow;    // 位置寄存器选择
extern const char* const kSpeedSelectRow;       // 速度寄存器选择
extern const char* const kTargetPositionRow;    // 目标位置
extern const char* const kTargetSpeedRow;       // 目标速度

// The module line for the included rows: "L<t>_1[慢压指令_v1_v2…]-->" for the
// built-in module, "模块<t>_1[<name>_<param>=<value>_…]-->" for any other.
// rowValues has one trimmed value per parameter; included marks the rows
// that go into the line. sectionThread <= 0 means thread 1. Refused when a
// name or value holds a piece that would change how the line splits.
ComposedLine composeModuleLine(const ParameterModule& module, const QStringList& rowValues,
                               const QList<bool>& included, int sectionThread);

// Whether row is shown, given the current value of any row (by index).
bool isRowShown(const ParameterModule& module, int row, const std::function<QString(int)>& currentValue);

// The register types the "…" button of this row offers; empty when the row
// has no button.
QStringList pickerTypesFor(const ParameterDef& def);
// "请选择寄存器名称：(只可以选择G类型、W类型)"
QString pickerLabel(const QStringList& typeCodes);
// "[W]3 - 速度": type code, index, the alias or else the name.
QString pickerRowText(const VariableEntry& entry);

// True for "^([A-Za-z]+)(\d+)$", the text that binds the rows after an
// index register row.
bool isIndexRegisterText(const QString& text);

// The position and speed selections, which switch their target row between
// a constant and a register.
enum class TargetSelection { Position, Speed };

struct SelectionState {
    bool constantMode = false;
    QString targetText;     // the target field's text after the switch
    QString description;    // tooltip and "说明" of the target row
};
SelectionState applySelection(TargetSelection which, const QString& modeText, const QString& targetText);

// The tooltip of a bound value row for its register name (may be empty).
QString boundValueTooltip(const QString& registerName);
// The text a bound value row shows for a register value.
QString boundValueText(const QVariant& value);

// A typed text converted for a register of typeCode, or the refusal.
// Written-back values are converted by the register's type.
using ::RegisterValue;
using ::convertForRegister;

} // namespace moduleinstruction
