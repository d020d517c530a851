#include "resources/device_data_encoding.h"

#include <QMetaType>

#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>

namespace {

struct WidthRange {
    qint64 low;
    qint64 high;
    int bytes;
};

WidthRange rangeOf(DeviceRecordWriter::Width width)
{
    switch (width) {
    case DeviceRecordWriter::U8: return {0, 0xFF, 1};
    case DeviceRecordWriter::U16: return {0, 0xFFFF, 2};
    case DeviceRecordWriter::U32: return {0, 0xFFFFFFFFLL, 4};
    case DeviceRecordWriter::S32: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 4};
    }
    return {0, 0, 0};
}

} // namespace

DeviceRecordWriter::DeviceRecordWriter(int deviceIndex, int signalCode)
{
    putNumber(U8, QStringLiteral("设备索引"), deviceIndex);
    putNumber(U8, QStringLiteral("信号代码"), signalCode);
    m_bytes.append('\0');   // length, patched by finish()
}

void DeviceRecordWriter::putNumber(Width width, const QString& field, qint64 value)
{
    const WidthRange range = rangeOf(width);
    if (value < range.low || value > range.high) {
        fail(field, QString::number(value));
        value = 0;   // keeps the layout; the record is refused anyway
    }
    const quint64 bits = static_cast<quint64>(value);
    for (int shift = (range.bytes - 1) * 8; shift >= 0; shift -= 8)
        m_bytes.append(static_cast<char>((bits >> shift) & 0xFF));
}

void DeviceRecordWriter::putValue(Width width, const QString& field, const QVariant& value)
{
    qint64 number = 0;
    if (!wideInteger(value, &number)) {
        fail(field, value.toString());
        putNumber(width, field, 0);
        return;
    }
    putNumber(width, field, number);
}

void DeviceRecordWriter::reject(Width width, const QString& field, const QString& valueText)
{
    fail(field, valueText);
    putNumber(width, field, 0);
}

QByteArray DeviceRecordWriter::finish(const QString& deviceWord, const QString& deviceId)
{
    const qint64 length = m_bytes.size() - 3;
    if (length > 0xFF)
        fail(QStringLiteral("长度"), QString::number(length));
    if (!ok()) {
        spdlog::error("{} {} 的数据编码字段 {} 超出范围: {}", deviceWord.toStdString(), deviceId.toStdString(),
                      m_badField.toStdString(), m_badValue.toStdString());
        return QByteArray();
    }
    m_bytes[2] = static_cast<char>(length);
    return m_bytes;
}

bool DeviceRecordWriter::wideInteger(const QVariant& value, qint64* result)
{
    *result = 0;
    if (!value.isValid())
        return true;
    const int id = value.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double number = value.toDouble();
        if (std::isnan(number))
            return true;
        // Beyond what any record field holds; also keeps the rounding defined.
        if (std::fabs(number) > 9.0e15)
            return false;
        *result = static_cast<qint64>(std::llround(number));
        return true;
    }
    if (id == QMetaType::Bool) {
        *result = value.toBool() ? 1 : 0;
        return true;
    }
    if (id == QMetaType::ULongLong) {
        const qulonglong wide = value.toULongLong();
        if (wide > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return false;
        *result = static_cast<qint64>(wide);
        return true;
    }
    bool converted = false;
    const qint64 wide = value.toLongLong(&converted);
    *result = converted ? wide : 0;
    return true;
}

void DeviceRecordWriter::fail(const QString& field, const QString& value)
{
    if (!m_badField.isEmpty())
        return;
    m_badField = field;
    m_badValue = value;
}

QString deviceRecordHex(const QByteArray& record)
{
    QString text;
    for (const char byte : record) {
        text += QStringLiteral("%1 ").arg(static_cast<quint8>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return text.trimmed();
}
