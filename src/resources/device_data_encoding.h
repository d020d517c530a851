#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Writer of one device record for the program image: device index, signal
// code, length of the rest, then the body; multi-byte numbers big-endian.
// Every field is checked against its width: a value that does not fit is
// never cut down, the writer remembers the first such field instead and the
// caller refuses the whole record.
class DeviceRecordWriter {
public:
    enum Width { U8, U16, U32, S32 };

    // Starts the frame; the length byte is filled in by finish().
    DeviceRecordWriter(int deviceIndex, int signalCode);

    void putNumber(Width width, const QString& field, qint64 value);
    // A field read from a device setting: numbers (fractions rounded),
    // booleans and integer text become integers, other values count as 0.
    void putValue(Width width, const QString& field, const QVariant& value);

    // A field that the caller found unfit: written as 0, and the record is
    // refused with this field and value text.
    void reject(Width width, const QString& field, const QString& valueText);

    // Patches the length byte and returns the record. When a field did not
    // fit, logs an error naming the device ("执行器"/"传感器" and its id)
    // and the field, and returns an empty array.
    QByteArray finish(const QString& deviceWord, const QString& deviceId);

    bool ok() const { return m_badField.isEmpty(); }
    QString badField() const { return m_badField; }
    QString badValue() const { return m_badValue; }

    // The integer that a setting stands for, as wide as it is; false when a
    // number is too large to be represented at all.
    static bool wideInteger(const QVariant& value, qint64* result);

private:
    void fail(const QString& field, const QString& value);

    QByteArray m_bytes;
    QString m_badField;
    QString m_badValue;
};

// "01 0A FF": two upper-case hexadecimal digits per byte, single blanks.
QString deviceRecordHex(const QByteArray& record);
