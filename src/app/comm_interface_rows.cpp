#include "app/comm_interface_rows.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace comminterface {

namespace {

struct DirectionRow {
    const char* direction;
    DirectionDefaults defaults;
};

// The eleven serial directions; the local prefix follows from how the text
// begins, the slave data from the Modbus area it names.
const QList<DirectionRow>& directionRows()
{
    static const QList<DirectionRow> rows = {
        {"位:写0x", {"B", "0x0", "0x"}},         {"位:读0x", {"B", "0x0", "0x"}},
        {"位:只读1x", {"B", "1x0", "1x"}},       {"字:只读3x", {"G", "3x0", "3x"}},
        {"字:写4x", {"G", "4x0", "4x"}},         {"字:读4x", {"G", "4x0", "4x"}},
        {"双字:只读3xD", {"W", "3xD0", "3x"}},   {"双字:写4xD", {"W", "4xD0", "4x"}},
        {"双字:读4xD", {"W", "4xD0", "4x"}},     {"浮点:写4xD", {"F", "4xD0", "4x"}},
        {"浮点:读4xD", {"F", "4xD0", "4x"}},
    };
    return rows;
}

// Every character of `text` that Unicode counts as a decimal digit.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

// An integer from a number or a text that is a number.
bool toInteger(const QVariant& value, int* result)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        *result = number;
    return ok;
}

int firstGroup(const QString& text, const QString& pattern, bool* found)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    *found = match.hasMatch();
    if (!*found)
        return 0;
    bool fits = false;
    const int number = match.captured(1).toInt(&fits);
    return fits ? number : 0;
}

} // namespace

DirectionDefaults directionDefaults(const QString& direction)
{
    for (const DirectionRow& row : directionRows()) {
        if (direction == QString::fromUtf8(row.direction))
            return row.defaults;
    }
    return {};
}

SlaveAddressDefault slaveAddressDefault(const QString& direction)
{
    const DirectionDefaults defaults = directionDefaults(direction);
    return {defaults.slaveDefault, defaults.slavePrefix};
}

QString localDataAfterEdit(const QString& typed, const QString& direction)
{
    const QString prefix = directionDefaults(direction).localPrefix;
    if (prefix.isEmpty() || (!typed.isEmpty() && typed.startsWith(prefix)))
        return typed;
    const QString digits = digitsOf(typed);
    return prefix + (digits.isEmpty() ? QStringLiteral("0") : digits);
}

QString slaveDataAfterEdit(const QString& typed, const QString& direction)
{
    const QString prefix = directionDefaults(direction).slavePrefix;
    if (prefix.isEmpty() || (!typed.isEmpty() && typed.startsWith(prefix)))
        return typed;
    QString kept;
    for (const QChar c : typed) {
        if (c.isDigit() || (c.isLetter() && !prefix.contains(c)))
            kept += c;
    }
    return prefix + (kept.isEmpty() ? QStringLiteral("0") : kept);
}

QString flagAfterEdit(const QString& typed)
{
    return QStringLiteral("B") + digitsOf(typed);
}

int cursorAfterRewrite(int oldPosition, int oldLength, int newLength, int minimum)
{
    const int moved = oldPosition + (newLength - oldLength);
    return std::max(std::min(moved, newLength), std::min(minimum, newLength));
}

CanAddressEditor canAddressEditor(const QString& function)
{
    using Kind = CanAddressEditor::Kind;
    struct Row {
        const char* function;
        CanAddressEditor editor;
    };
    static const Row rows[] = {
        {"输入端口扩展", {Kind::PortSpin, "X", 0}},     {"输出端口扩展", {Kind::PortSpin, "Y", 0}},
        {"外部辅助标志扩展", {Kind::FlagSpin, "M", 0}}, {"模拟量输入扩展", {Kind::Text, "AI", 1}},
        {"模拟量输出扩展", {Kind::Text, "AO", 1}},     {"编码器扩展", {Kind::Text, "EN", 1}},
        {"外部16位寄存器扩展", {Kind::Text, "G", 0}},  {"外部32位寄存器扩展", {Kind::Text, "W", 0}},
    };
    for (const Row& row : rows) {
        if (function == QString::fromUtf8(row.function))
            return row.editor;
    }
    return {};
}

QString canAddressPrefix(const CanAddressEditor& editor)
{
    switch (editor.kind) {
    case CanAddressEditor::Kind::PortSpin:
        return editor.letter + QStringLiteral("[");
    case CanAddressEditor::Kind::FlagSpin:
        return editor.letter;
    default:
        return {};
    }
}

QString canAddressSuffix(const CanAddressEditor& editor, int value)
{
    switch (editor.kind) {
    case CanAddressEditor::Kind::PortSpin:
        return QStringLiteral("*10]=%1%2").arg(editor.letter).arg(qint64(value) * 10);
    case CanAddressEditor::Kind::FlagSpin:
        return QStringLiteral("*8=M%1").arg(qint64(value) * 8);
    default:
        return {};
    }
}

int canAddressSpinValue(const CanAddressEditor& editor, const QVariant& stored)
{
    int number = 0;
    if (toInteger(stored, &number))
        return number;
    if (editor.kind != CanAddressEditor::Kind::PortSpin)
        return 0;
    // A port address saved in its shown form (X[5*10]=X50) or as the port
    // name (X50) gives back the group number.
    const QString text = stored.toString();
    const QString letter = QRegularExpression::escape(editor.letter);
    bool found = false;
    const int group = firstGroup(text, letter + QStringLiteral("\\[(\\d+)\\*10\\]=") + letter + QStringLiteral("\\d+"),
                                 &found);
    if (found)
        return group;
    const int port = firstGroup(text, letter + QStringLiteral("(\\d+)"), &found);
    if (found)
        return port / 10;
    return 1;
}

QString canAddressText(const CanAddressEditor& editor, const QVariant& stored)
{
    const QString text = stored.toString();
    const QRegularExpression form(QStringLiteral("^%1\\d+$").arg(QRegularExpression::escape(editor.letter)));
    if (form.match(text).hasMatch())
        return text;
    return editor.letter + QString::number(editor.defaultNumber);
}

QString canAddressTextAfterEdit(const CanAddressEditor& editor, const QString& typed)
{
    return editor.letter + digitsOf(typed);
}

CanLengthEditor canLengthEditor(const QString& function)
{
    using Kind = CanLengthEditor::Kind;
    static const QStringList timesTen = {QStringLiteral("输入端口扩展"), QStringLiteral("输出端口扩展")};
    static const QStringList half = {QStringLiteral("模拟量输入扩展"), QStringLiteral("模拟量输出扩展"),
                                     QStringLiteral("外部16位寄存器扩展"), QStringLiteral("外部32位寄存器扩展"),
                                     QStringLiteral("编码器扩展")};
    if (timesTen.contains(function))
        return {Kind::TimesTen, 65535};
    if (half.contains(function))
        return {Kind::Half, 65535};
    if (function == QStringLiteral("外部辅助标志扩展"))
        return {Kind::TimesEight, 65535};
    return {Kind::Bytes, 8};
}

QString canLengthSuffix(const CanLengthEditor& editor, int value)
{
    switch (editor.kind) {
    case CanLengthEditor::Kind::TimesTen:
        return QStringLiteral("*10=%1").arg(qint64(value) * 10);
    case CanLengthEditor::Kind::Half:
        return QStringLiteral("/2=%1").arg(value / 2);
    case CanLengthEditor::Kind::TimesEight:
        return QStringLiteral("*8=%1").arg(qint64(value) * 8);
    case CanLengthEditor::Kind::Bytes:
        break;
    }
    return {};
}

int canLengthValue(const QString& function, const QVariant& stored)
{
    int number = 0;
    const bool converts = toInteger(stored, &number);
    switch (canLengthEditor(function).kind) {
    case CanLengthEditor::Kind::TimesTen: {
        if (converts && number > 0)
            return number;
        bool found = false;
        const int group = firstGroup(stored.toString(), QStringLiteral("(\\d+)\\*10=\\d+"), &found);
        return found && group > 1 ? group : 1;
    }
    case CanLengthEditor::Kind::Half:
        if (converts && number > 0)
            return number;
        return function == QStringLiteral("编码器扩展") ? 2 : 1;
    case CanLengthEditor::Kind::TimesEight:
        return converts ? std::max(number, 1) : 1;
    case CanLengthEditor::Kind::Bytes:
        if (converts && number <= 8)
            return std::max(number, 1);
        return 8;
    }
    return 1;
}

QString serialSummary(int com, int baud, int dataBits, int stopBits, const QString& parity, const QString& devmode,
                      int station)
{
    // One multi-argument call, so a text that holds "%n" is not replaced again.
    return QStringLiteral("COM%1 %2bps %3%4%5  %6  从站=%7")
        .arg(QString::number(com), QString::number(baud), QString::number(dataBits), QString::number(stopBits),
             parity, devmode, QString::number(station));
}

QString canSummary(const QString& canBaud)
{
    return QStringLiteral("CAN %1").arg(canBaud);
}

} // namespace comminterface
