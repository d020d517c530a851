/*
 * Checks axis lists, composes the parameters of multi-axis lines and finds the W registers taken
 * by FPGA lines. The axis limit comes from the motion actuators of the device registry, and the
 * list functions take it as a plain number, so they work without the registry. Lists are split at
 * full-width commas with empty parts dropped. Refreshing corrects a list silently, whereas
 * composing refuses a bad one with an error text for the user.
 */
#include "language/motion_rules.h"

#include <QSet>

#include "language/family_fpga.h"
#include "language/family_motion.h"
#include "language/parsed_line.h"
#include "resources/base_actuator.h"
#include "resources/resource_manager.h"

namespace {

const QString kFullComma = QStringLiteral("，");

// The ok flag covers text that is no number as well as one too large for int, so both count as out
// of range.
bool axisInRange(const QString& part, int limit)
{
    bool ok = false;
    const int n = part.toInt(&ok, 10);
    return ok && n >= 1 && n <= limit;
}

}  // namespace

ActuatorAxis actuatorAxisOf(const BaseActuator& actuator)
{
    return ActuatorAxis{actuator.getParameter(QStringLiteral("plcSignalType"), QString()).toString(),
                        actuator.getTypeString(), actuator.getConfigValue(QStringLiteral("axisNumber"), 0)};
}

bool isMotionActuator(const ActuatorAxis& actuator)
{
    static const QStringList kMotionKinds{QStringLiteral("STEPPER"), QStringLiteral("SERVO"), QStringLiteral("ETHERCAT")};
    // A signal type that is not blank decides alone and is compared as written; the type string is
    // consulted only when it is blank, and only that one is put in upper case.
    QString kind = actuator.plcSignalType.trimmed();
    if (kind.isEmpty())
        kind = actuator.typeString.trimmed().toUpper();
    return kMotionKinds.contains(kind);
}

int motionAxisLimit(const QList<ActuatorAxis>& actuators)
{
    int count = 0;
    int largest = 0;
    for (const ActuatorAxis& a : actuators) {
        if (!isMotionActuator(a))
            continue;
        ++count;
        int number = 0;
        if (a.axisNumber.isValid() && !a.axisNumber.isNull()) {
            bool ok = false;
            const int n = a.axisNumber.toInt(&ok);
            // An axis without a usable number still counts but adds 0 to the maximum. Numbers 2, 0
            // and 5 give a limit of 5, and three axes without numbers give 3.
            number = ok ? n : 0;
        }
        largest = qMax(largest, number);
    }
    if (largest > 0)
        return largest;
    return count > 0 ? count : 1;
}

int registryMotionAxisLimit()
{
    // Collected afresh on each call, so the limit follows changes in the registry. Null entries
    // are skipped.
    QList<ActuatorAxis> axes;
    for (const std::shared_ptr<BaseActuator>& actuator : ResourceManager::getInstance()->getAllActuators()) {
        if (actuator)
            axes << actuatorAxisOf(*actuator);
    }
    return motionAxisLimit(axes);
}

// Expects a limit of at least 1, which motionAxisLimit guarantees. With limit 4, "1，9，x，4" becomes
// "1，4，4": the 9 is clamped, the x dropped, and the repeat stays.
AxisListRefresh refreshAxisList(const QString& text, int limit)
{
    AxisListRefresh out;
    out.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return out;
    bool changed = false;
    for (const QString& part : trimmed.split(kFullComma, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (!ok || n <= 0) {
            changed = true;
            continue;
        }
        if (n > limit)
            changed = true;
        // The parts are written in normal form, but that alone does not set changed. "01，2" keeps
        // its text while parts holds "1" and "2".
        out.parts << QString::number(qMin(n, limit));
    }
    // Text was entered but no part of it survived, so the list falls back to axis 1 rather than
    // becoming empty.
    if (out.parts.isEmpty()) {
        out.parts << QStringLiteral("1");
        out.text = QStringLiteral("1");
        out.rewrite = true;
    } else if (changed) {
        out.text = out.parts.join(kFullComma);
        out.rewrite = true;
    }
    return out;
}

bool axisListInRange(const QString& text, int limit)
{
    for (const QString& part : text.trimmed().split(kFullComma, Qt::SkipEmptyParts))
        if (!axisInRange(part, limit))
            return false;
    return true;
}

QString ratioLabelText(const QString& axisText)
{
    if (axisText.isEmpty())
        return QStringLiteral("常数值:");
    return QStringLiteral("轴%1常数值:").arg(axisText.trimmed());
}

// The error pointer must not be null: it is written on refusal and cleared on success. Checking
// stops at the first problem, so one message is reported at a time.
QStringList multiAxisParts(const QString& axes, int limit, QString* error)
{
    const QString trimmed = axes.trimmed();
    if (trimmed.isEmpty()) {
        *error = QStringLiteral("轴号不能为空，请输入轴号，如 1，2，3");
        return {};
    }
    // Tested before splitting, because "1,2" would otherwise be a single part and be reported as
    // out of range instead of as a wrong separator.
    if (trimmed.contains(QLatin1Char(','))) {
        *error = QStringLiteral("请使用中文逗号分隔轴号！");
        return {};
    }
    QStringList parts;
    QSet<int> seen;
    for (const QString& part : trimmed.split(kFullComma, Qt::SkipEmptyParts)) {
        if (!axisInRange(part, limit)) {
            *error = QStringLiteral("轴号必须在1-%1之间，请检查后重试").arg(limit);
            return {};
        }
        // Repeats are compared as numbers, so "1" and "01" are the same axis, and the returned
        // parts carry the plain number.
        const int n = part.toInt();
        if (seen.contains(n)) {
            *error = QStringLiteral("轴号 %1 重复，每个轴只能设置一次").arg(n);
            return {};
        }
        seen.insert(n);
        parts << QString::number(n);
    }
    error->clear();
    return parts;
}

QString composeMultiAxisParameters(const MultiAxisMove& move, int limit, QString* error)
{
    const QStringList parts = multiAxisParts(move.axes, limit, error);
    if (parts.isEmpty())
        return QString();
    const MotionFamily& m = motionFamily();
    const bool registers = move.dispMode == m.multiAxisRegisterWord;
    QStringList pieces;
    for (int i = 0; i < parts.size(); ++i) {
        // Values pair with the parts left after empty ones were dropped, so "3，，5" uses values 0
        // and 1. A missing value reads as empty text and is refused below.
        const QString value = move.values.value(i).trimmed();
        bool valid = false;
        if (registers) {
            // The dialog offers the registers of a single-axis displacement.
            const auto reg = readRegisterText(value);
            valid = reg && reg->index && m.displacementRegisters.offers(reg->letters);
        } else {
            // A displacement is a distance: its direction is the line's own field.
            bool fits = false;
            const int constant = value.toInt(&fits, 10);
            // A failed conversion returns 0, which the message below names as a legal value, so
            // fits has to be checked as well as the range.
            valid = fits && m.displacementConstants.contains(constant);
        }
        if (!valid) {
            *error = registers ? QStringLiteral("轴%1的变量无效：%2\n请选择V或W寄存器").arg(parts.at(i), value)
                               : QStringLiteral("轴%1的常数值无效：%2\n请输入0-2100000000的整数").arg(parts.at(i), value);
            return QString();
        }
        pieces << parts.at(i) + QLatin1Char(':') + value;
    }
    return QStringList{parts.join(kFullComma), move.kind, move.direction, move.dispMode}.join(QLatin1Char('_')) +
           QLatin1Char('_') + pieces.join(QLatin1Char('_'));
}

QList<int> fpgaOccupiedW(const QString& line)
{
    // A commented-out FPGA line occupies nothing.
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1Char('%')))
        return {};
    const ParsedLine parsed(trimmed);
    const FpgaFamily& fpga = fpgaFamily();
    if (!parsed.is(fpga.parameters) || parsed.field(QStringLiteral("mode")).isEmpty() ||
        parsed.field(QStringLiteral("parameters")).isEmpty())
        return {};
    const FpgaMode* mode = fpga.mode(parsed.trimmedField(QStringLiteral("mode")));
    const QStringList params = parsed.fieldText(QStringLiteral("parameters")).split(QLatin1Char('_'));
    QList<int> occupied;
    // The parameter count is checked before the blocks index into params by position. A line with
    // too few parameters, or with an unknown mode, occupies nothing.
    if (!mode || params.size() < mode->parameters.size())
        return occupied;
    // Every block counts as three registers from its start id on, whatever
    // the number of values it writes: the question the insert command asks
    // errs on the side of a clash.
    constexpr int kBlockRegisters = 3;
    for (const FpgaBlock& block : mode->blocks) {
        bool ok = false;
        const int start = params.at(block.startParameter).trimmed().toInt(&ok);
        if (!ok || start < 0)
            continue;
        // A start id of 10 adds 10, 11 and 12. Blocks that overlap put the same number in the list
        // more than once.
        for (int i = 0; i < kBlockRegisters; ++i)
            occupied << start + i;
    }
    return occupied;
}
