/*
 * Turns the state of the parameter form into text and decisions without touching a widget.
 * composeModuleLine() first refuses text that would make the line split differently, then hands
 * the values to the slow-press family or joins name=value pairs itself. The other functions answer
 * the form's questions as its rows change: which rows are shown, which register types a picker
 * offers, what a target or bound field displays. No form state is kept between calls, so the
 * caller passes the current values each time.
 */
#include "module_dialogs/module_instruction_rules.h"

#include <QRegularExpression>

#include "language/family_slow_press.h"
#include "language/field_rules.h"
#include "language/instruction_line_frame.h"
#include "language/instruction_line_writer.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

namespace moduleinstruction {

// These texts are matched against the parameter names of library modules, so changing one detaches
// the existing rows from their picker, selection or binding. They are plain char arrays and need
// QString::fromUtf8 before a comparison.
const char* const kIndexRegisterRow = "索引寄存器选择";
const char* const kPositionSelectRow = "位置寄存器选择";
const char* const kSpeedSelectRow = "速度寄存器选择";
const char* const kTargetPositionRow = "目标位置";
const char* const kTargetSpeedRow = "目标速度";

namespace {

bool isWholeInt32(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// Pieces a module name, parameter name or value must not hold: the line's
// own separators and "=" of the name=value pieces.
QStringList moduleTextPieces()
{
    QStringList pieces = structuralPieces();
    pieces << QStringLiteral("=");
    return pieces;
}

// The built-in slow-press module's line, written by the slow-press family:
// its rows carry the labels of the family's labelled form (轴号, 方向,
// 索引寄存器选择), and the wizard writes the values alone under the head "L".
ComposedLine slowPressLine(const ParameterModule& module, const QStringList& rowValues, const QList<bool>& included,
                           int thread)
{
    InstructionRecord record;
    record.type = Motion;
    record.head = QStringLiteral("L");
    record.thread = thread;
    record.frame = 1;
    record.set(QStringLiteral("mode"), slowPressFamily().word());
    // Gives the trimmed value of the first included row with this name. A row that is absent or
    // left out yields empty text, so it is the writer that decides whether the field may be
    // missing.
    const auto value = [&](const char* row) {
        for (int i = 0; i < module.params.size(); ++i)
            if (module.params.at(i).name == QString::fromUtf8(row) && i < included.size() && included.at(i))
                return i < rowValues.size() ? rowValues.at(i).trimmed() : QString();
        return QString();
    };
    record.set(QStringLiteral("spAxis"), value("轴号"));
    record.set(QStringLiteral("spDirection"), value("方向"));
    // The register as letters and number; any other text stays as typed,
    // for the checker to name.
    const QString reg = value(kIndexRegisterRow);
    const std::optional<RegisterText> text = readRegisterText(reg);
    record.set(QStringLiteral("spRegType"), text ? text->letters : reg);
    record.set(QStringLiteral("spRegIndex"), text ? text->digits : QString());

    const WriteResult written = writeInstructionLine(record, WriteContext());
    ComposedLine result;
    result.line = written.line;
    result.error = written.errorText;
    return result;
}

} // namespace

ComposedLine composeModuleLine(const ParameterModule& module, const QStringList& rowValues,
                               const QList<bool>& included, int sectionThread)
{
    ComposedLine result;
    const QStringList pieces = moduleTextPieces();
    const bool slowPress = module.name == slowPressFamily().word();
    // The checks run in line order and the first refusal ends the call, with the line still empty.
    result.error = structuralTextRefusal(QStringLiteral("模块名称"), module.name, pieces);
    if (!result.error.isEmpty())
        return result;
    QStringList parts;
    for (int row = 0; row < module.params.size(); ++row) {
        // A row past the end of the included list counts as left out.
        if (row >= included.size() || !included.at(row))
            continue;
        const ParameterDef& def = module.params.at(row);
        const QString value = row < rowValues.size() ? rowValues.at(row).trimmed() : QString();
        // The slow-press line carries values alone, so its parameter names cannot disturb the
        // split; its values are still checked below.
        if (!slowPress) {
            result.error = structuralTextRefusal(QStringLiteral("参数名"), def.name, pieces);
            if (!result.error.isEmpty())
                return result;
        }
        result.error = structuralTextRefusal(def.name, value, pieces);
        if (!result.error.isEmpty())
            return result;
        parts << def.name + QLatin1Char('=') + value;
    }
    // composeLine() passes 0 when the editor is gone; 0 and negative numbers both become thread 1.
    const int thread = sectionThread > 0 ? sectionThread : 1;
    if (slowPress)
        return slowPressLine(module, rowValues, included, thread);
    result.line = fillTemplate(QStringLiteral("%1%2_1[%3_%4]-->"),
                               {slowPressFamily().moduleHead, QString::number(thread), module.name, parts.join(QLatin1Char('_'))});
    return result;
}

// The condition is split at its first "=" and both sides are trimmed: "mode = a=b" asks whether
// the row "mode" holds "a=b". The comparison is case-sensitive, and the first parameter with that
// name decides.
bool isRowShown(const ParameterModule& module, int row, const std::function<QString(int)>& currentValue)
{
    if (row < 0 || row >= module.params.size())
        return true;
    const QString condition = module.params.at(row).visibleWhen;
    const int equals = condition.indexOf(QLatin1Char('='));
    // Covers a condition without "=" (-1) and one with nothing before it (0); both leave the row
    // shown.
    if (equals <= 0)
        return true;
    const QString key = condition.left(equals).trimmed();
    const QString expected = condition.mid(equals + 1).trimmed();
    for (int j = 0; j < module.params.size(); ++j) {
        if (module.params.at(j).name == key)
            return currentValue(j).trimmed() == expected;
    }
    // A key that names no parameter of the module leaves the row visible.
    return true;
}

QStringList pickerTypesFor(const ParameterDef& def)
{
    // The reserved names are tested before the type, so a target position row offers W alone even
    // when it is declared as a Register parameter.
    if (def.name == QString::fromUtf8(kTargetPositionRow))
        return {QStringLiteral("W")};
    if (def.name == QString::fromUtf8(kTargetSpeedRow))
        return {QStringLiteral("G"), QStringLiteral("W")};
    if (def.name == QString::fromUtf8(kIndexRegisterRow) || def.type == ParameterType::Register)
        return {QStringLiteral("G"), QStringLiteral("W"), QStringLiteral("V")};
    return {};
}

QString pickerLabel(const QStringList& typeCodes)
{
    QStringList named;
    for (const QString& code : typeCodes)
        named << code + QStringLiteral("类型");
    return QStringLiteral("请选择寄存器名称：(只可以选择%1)").arg(named.join(QStringLiteral("、")));
}

QString pickerRowText(const VariableEntry& entry)
{
    // The texts go in through one arg() call, so a "%1" inside an alias is not taken for a
    // placeholder, as it would be with chained calls.
    return QStringLiteral("[%1]%2 - %3")
        .arg(entry.typeCode, QString::number(entry.index), entry.alias.isEmpty() ? entry.name : entry.alias);
}

bool isIndexRegisterText(const QString& text)
{
    // Lower case and several letters pass: "g12" and "AB3" match, "G" and "12" do not.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z]+)(\\d+)$"));
    return pattern.match(text.trimmed()).hasMatch();
}

// Only the exact mode text "常数值" selects the constant branch; any other text, an empty one
// included, means a register.
SelectionState applySelection(TargetSelection which, const QString& modeText, const QString& targetText)
{
    static const QRegularExpression positionRegister(QStringLiteral("^W\\d+$"));
    static const QRegularExpression speedRegister(QStringLiteral("^[GW]\\d+$"));
    const bool position = which == TargetSelection::Position;
    SelectionState state;
    state.constantMode = modeText.trimmed() == QStringLiteral("常数值");
    state.targetText = targetText;
    if (state.constantMode) {
        // Text left over from register mode is no number, so "W5" becomes "0", as do an empty
        // field and 2147483648, which overflows int.
        if (!isWholeInt32(targetText))
            state.targetText = QStringLiteral("0");
        state.description = position ? QStringLiteral("位置寄存器选择=常数值时输入数值(0-2147483647)")
                                     : QStringLiteral("速度寄存器选择=常数值时输入数值(0-2147483647)");
    } else {
        // "W5" survives for both targets, "G5" for speed only; a constant such as "100" is cleared
        // so that the user picks a register.
        const QRegularExpression& pattern = position ? positionRegister : speedRegister;
        if (!pattern.match(targetText.trimmed()).hasMatch())
            state.targetText.clear();
        state.description = position ? QStringLiteral("位置寄存器选择=寄存器时仅可选W类型全局变量")
                                     : QStringLiteral("速度寄存器选择=寄存器时仅可选G/W类型全局变量");
    }
    return state;
}

QString boundValueTooltip(const QString& registerName)
{
    if (registerName.isEmpty())
        return QStringLiteral("未绑定寄存器（请先选择索引寄存器）");
    return QStringLiteral("绑定寄存器: %1（编辑后写回该寄存器；指令文本使用寄存器名）").arg(registerName);
}

// writeBackBoundValue() compares the field with this text to tell whether it was edited, so
// showing and comparing must both go through this function.
QString boundValueText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    // number() uses six significant digits by default: 3.14159265 shows as "3.14159".
    if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble());
    return value.toString();
}

} // namespace moduleinstruction
