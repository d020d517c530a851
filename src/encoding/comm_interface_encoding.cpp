#include "encoding/comm_interface_encoding.h"

#include <QRegularExpression>
#include <QList>
#include <QVariantList>

#include <vector>

namespace {

// How one field turns its value into bytes.
enum class Rule {
    U8,            // low 8 bits of the integer value
    U16,           // low 16 bits
    U32,           // low 32 bits
    Register,      // digits of a register text, 2 bytes
    Parity,        // "None" 0, "Odd" 1, "Even" 2, else 0xFF
    SlaveFlag,     // 1 when exactly "从机"
    Direction,     // index in the direction table, 0xFF when absent
    SlaveAddress,  // area prefix dropped, digits, 4 bytes
    CanDirection,  // 1 when exactly "发送"
    CanFunction,   // index in the CAN function table, 0 when absent
    ExtAddress,    // extension address, low 16 bits
};

struct Field {
    QString key;
    Rule rule;
    QVariant defaultValue;   // invalid: "none", which encodes as 0
};

const std::vector<Field>& serialHeader()
{
    static const std::vector<Field> fields = {
        {QStringLiteral("com"), Rule::U8, 1},
        {QStringLiteral("baud"), Rule::U32, 19200},
        {QStringLiteral("databits"), Rule::U8, 8},
        {QStringLiteral("stopbits"), Rule::U8, 1},
        {QStringLiteral("parity"), Rule::Parity, QStringLiteral("None")},
        {QStringLiteral("devmode"), Rule::SlaveFlag, QStringLiteral("从机")},
        {QStringLiteral("station"), Rule::U8, 1},
    };
    return fields;
}

const std::vector<Field>& serialRow()
{
    static const std::vector<Field> fields = {
        {QStringLiteral("enable"), Rule::Register, QStringLiteral("B0")},
        {QStringLiteral("localData"), Rule::Register, QString()},
        {QStringLiteral("direction"), Rule::Direction, QStringLiteral("位:写0x")},
        {QStringLiteral("slaveData"), Rule::SlaveAddress, QString()},
        {QStringLiteral("length"), Rule::U8, 1},
        {QStringLiteral("slaveStation"), Rule::U8, 1},
        {QStringLiteral("errorFlag"), Rule::Register, QStringLiteral("B0")},
    };
    return fields;
}

const std::vector<Field>& canHeader()
{
    static const std::vector<Field> fields = {
        {QStringLiteral("canBaud"), Rule::Register, QStringLiteral("100Kbps")},
    };
    return fields;
}

const std::vector<Field>& canRow()
{
    static const std::vector<Field> fields = {
        {QStringLiteral("enable"), Rule::Register, QStringLiteral("B0")},
        {QStringLiteral("direction"), Rule::CanDirection, QStringLiteral("接收")},
        {QStringLiteral("extFunction"), Rule::CanFunction, QVariant()},
        {QStringLiteral("extAddress"), Rule::ExtAddress, QVariant()},
        {QStringLiteral("stdId"), Rule::U16, 1},
        {QStringLiteral("length"), Rule::U8, 1},
        {QStringLiteral("errorFlag"), Rule::Register, QStringLiteral("B0")},
    };
    return fields;
}

void appendBigEndian(QByteArray& out, quint64 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// The decimal digits of a text in ASCII, Unicode decimal digits included.
QString decimalDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.category() == QChar::Number_DecimalDigit)
            digits.append(QChar(u'0' + c.digitValue()));
    }
    return digits;
}

// A digit string as an unsigned number no larger than 32 bits; 0 otherwise.
quint32 digitsToU32(const QString& digits)
{
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok || value > 0xFFFFFFFFull)
        return 0;
    return quint32(value);
}

bool holdsInteger(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

void writeField(QByteArray& out, const Field& field, const CommInterfaceConfig& map)
{
    const QVariant value = map.contains(field.key) ? map.value(field.key) : field.defaultValue;
    switch (field.rule) {
    case Rule::U8:
        appendBigEndian(out, quint64(value.toLongLong()), 1);
        break;
    case Rule::U16:
        appendBigEndian(out, quint64(value.toLongLong()), 2);
        break;
    case Rule::U32:
        appendBigEndian(out, quint64(value.toLongLong()), 4);
        break;
    case Rule::Register:
        appendBigEndian(out, CommInterfaceEncoding::registerNumber(value), 2);
        break;
    case Rule::Parity:
        out.append(char(CommInterfaceEncoding::parityCode(value.toString())));
        break;
    case Rule::SlaveFlag:
        out.append(char(value.toString() == QStringLiteral("从机") ? 1 : 0));
        break;
    case Rule::Direction: {
        const int index = CommInterfaceEncoding::directionTable().indexOf(value.toString());
        out.append(char(index < 0 ? 0xFF : index));
        break;
    }
    case Rule::SlaveAddress:
        appendBigEndian(out, CommInterfaceEncoding::slaveAddress(value), 4);
        break;
    case Rule::CanDirection:
        out.append(char(value.toString() == QStringLiteral("发送") ? 1 : 0));
        break;
    case Rule::CanFunction: {
        const int index = CommInterfaceEncoding::canFunctionTable().indexOf(value.toString());
        out.append(char(index < 0 ? 0 : index));
        break;
    }
    case Rule::ExtAddress:
        appendBigEndian(out, CommInterfaceEncoding::extensionAddress(value), 2);
        break;
    }
}

void writeFields(QByteArray& out, const std::vector<Field>& fields, const CommInterfaceConfig& map)
{
    for (const Field& field : fields)
        writeField(out, field, map);
}

int widthOf(Rule rule)
{
    switch (rule) {
    case Rule::U16:
    case Rule::Register:
    case Rule::ExtAddress:
        return 2;
    case Rule::U32:
    case Rule::SlaveAddress:
        return 4;
    default:
        return 1;
    }
}

} // namespace

QList<CommInterfaceEncoding::FieldPlace> CommInterfaceEncoding::fieldPlaces(Section section)
{
    const bool header = section == Section::SerialHeader || section == Section::CanHeader;
    const std::vector<Field>* fields = nullptr;
    switch (section) {
    case Section::SerialHeader: fields = &serialHeader(); break;
    case Section::SerialRow: fields = &serialRow(); break;
    case Section::CanHeader: fields = &canHeader(); break;
    case Section::CanRow: fields = &canRow(); break;
    }
    QList<FieldPlace> places;
    if (header)
        places << FieldPlace {QStringLiteral("length"), 2} << FieldPlace {QStringLiteral("mode"), 1};
    for (const Field& field : *fields)
        places << FieldPlace {field.key, widthOf(field.rule)};
    if (header)
        places << FieldPlace {QStringLiteral("rows"), 1};
    return places;
}

int CommInterfaceEncoding::sectionSize(Section section)
{
    int size = 0;
    for (const FieldPlace& place : fieldPlaces(section))
        size += place.width;
    return size;
}

const QStringList& CommInterfaceEncoding::directionTable()
{
    static const QStringList table = {
        QStringLiteral("位:写0x"),     QStringLiteral("位:读0x"),     QStringLiteral("位:只读1x"),
        QStringLiteral("字:只读3x"),   QStringLiteral("字:写4x"),     QStringLiteral("字:读4x"),
        QStringLiteral("双字:只读3xD"), QStringLiteral("双字:写4xD"), QStringLiteral("双字:读4xD"),
        QStringLiteral("浮点:写4xD"),  QStringLiteral("浮点:读4xD"),
    };
    return table;
}

const QStringList& CommInterfaceEncoding::canFunctionTable()
{
    static const QStringList funcTable = {
        QStringLiteral("输入端口扩展"),       QStringLiteral("模拟量输入扩展"),
        QStringLiteral("编码器扩展"),         QStringLiteral("输出端口扩展"),
        QStringLiteral("模拟量输出扩展"),     QStringLiteral("外部辅助标志扩展"),
        QStringLiteral("外部16位寄存器扩展"), QStringLiteral("外部32位寄存器扩展"),
    };
    return funcTable;
}

const QStringList& CommInterfaceEncoding::slavePrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("3xD"), QStringLiteral("4xD"), QStringLiteral("0x"),
        QStringLiteral("1x"),  QStringLiteral("3x"),  QStringLiteral("4x"),
    };
    return prefixes;
}

quint16 CommInterfaceEncoding::registerNumber(const QVariant& value)
{
    const QString digits = decimalDigits(value.toString());
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok || number > 0x7FFFFFFFll)
        return 0;
    return quint16(number & 0xFFFF);
}

quint32 CommInterfaceEncoding::slaveAddress(const QVariant& value)
{
    QString text = value.toString().trimmed();
    for (const QString& prefix : slavePrefixes()) {
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            text.remove(0, prefix.size());
            break;
        }
    }
    return digitsToU32(decimalDigits(text));
}

quint16 CommInterfaceEncoding::extensionAddress(const QVariant& value)
{
    if (holdsInteger(value))
        return quint16(quint32(value.toLongLong()) & 0xFFFF);

    static const QRegularExpression portPattern(QStringLiteral("^([XY])\\[(\\d+)\\*10\\]=\\1\\d+$"));
    static const QRegularExpression flagPattern(QStringLiteral("^M(\\d+)\\*8=M\\d+$"));
    static const QRegularExpression namedPattern(QStringLiteral("^[A-Za-z]+(\\d+)$"));

    const QString text = value.toString();
    QString digits;
    if (const QRegularExpressionMatch m = portPattern.match(text); m.hasMatch())
        digits = m.captured(2);
    else if (const QRegularExpressionMatch m2 = flagPattern.match(text); m2.hasMatch())
        digits = m2.captured(1);
    else if (const QRegularExpressionMatch m3 = namedPattern.match(text); m3.hasMatch())
        digits = m3.captured(1);
    else
        digits = text;
    return quint16(digitsToU32(decimalDigits(digits)) & 0xFFFF);
}

const QStringList& CommInterfaceEncoding::parityTable()
{
    static const QStringList parities = {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")};
    return parities;
}

quint8 CommInterfaceEncoding::parityCode(const QString& text)
{
    const int index = parityTable().indexOf(text);
    return quint8(index < 0 ? 0xFF : index);
}

CommInterfaceEncoding::Result CommInterfaceEncoding::encode(const CommInterfaceConfig& config)
{
    const QString name = config.value(QStringLiteral("name")).toString();
    const bool can = config.value(QStringLiteral("mode"), QStringLiteral("serial")).toString() == QStringLiteral("can");

    QVariantList rows;
    if (can) {
        rows = config.value(QStringLiteral("canConfigRows")).toList();
    } else if (config.value(QStringLiteral("devmode"), QStringLiteral("从机")).toString() == QStringLiteral("主机")) {
        rows = config.value(QStringLiteral("configRows")).toList();
    }
    if (rows.size() > kMaxRows) {
        return {QByteArray(),
                QStringLiteral("通信接口“%1”有 %2 个配置行，超过每个接口最多 %3 行，无法编码")
                    .arg(name, QString::number(rows.size()), QString::number(kMaxRows))};
    }

    QByteArray out;
    out.append(2, '\0');   // length, filled in at the end
    out.append(char(can ? 2 : 1));
    writeFields(out, can ? canHeader() : serialHeader(), config);
    out.append(char(rows.size()));
    const std::vector<Field>& rowFields = can ? canRow() : serialRow();
    for (const QVariant& row : std::as_const(rows))
        writeFields(out, rowFields, row.toMap());   // a non-map element reads as an empty map

    const int body = int(out.size()) - 2;
    if (body > kMaxRecordBody) {
        return {QByteArray(),
                QStringLiteral("通信接口“%1”的编码长度为 %2 字节，超过 %3 字节，无法编码")
                    .arg(name, QString::number(body), QString::number(kMaxRecordBody))};
    }
    out[0] = char((body >> 8) & 0xFF);
    out[1] = char(body & 0xFF);
    return {out, QString()};
}
