#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// One communication interface of the controller as the interface dialog
// writes it: a map from key to value ("name", "mode", "com", "baud", ...,
// "configRows" or "canConfigRows"). A missing key takes its default; a
// present value is always used, even when it is empty.
using CommInterfaceConfig = QMap<QString, QVariant>;

// The binary record of one interface (module 1 of the image's resource
// part). Multi-byte fields are big-endian; bytes 0-1 hold the number of
// bytes that follow them. The layouts are tables of fields run by one
// routine.
class CommInterfaceEncoding {
public:
    CommInterfaceEncoding() = delete;

    // The row-count byte and the 16-bit length field bound a record.
    static constexpr int kMaxRows = 255;
    static constexpr int kMaxRecordBody = 0xFFFF;

    struct Result {
        QByteArray bytes;   // empty when refused
        QString error;      // why the record was refused; empty on success
        bool ok() const { return error.isEmpty(); }
    };

    // Encodes one record; refuses (with a Chinese reason) a record whose
    // rows do not fit the count byte or whose length does not fit bytes 0-1,
    // which would otherwise corrupt the image silently.
    static Result encode(const CommInterfaceConfig& config);

    // The texts whose index the records carry.
    static const QStringList& directionTable();   // serial row "direction"
    static const QStringList& canFunctionTable(); // CAN row "extFunction"
    static const QStringList& slavePrefixes();    // "slaveData" area prefixes
    static const QStringList& parityTable();      // serial "parity": None, Odd, Even

    // Where the fields of a record sit, in byte order: what a reader of the
    // bytes (the encoding viewer) walks, so it reads each field where encode
    // wrote it. The header's "length", "mode" and "rows" are the record
    // length, the mode byte and the row count; the others are record or row
    // keys.
    enum class Section { SerialHeader, SerialRow, CanHeader, CanRow };
    struct FieldPlace {
        QString key;
        int width;   // bytes
    };
    static QList<FieldPlace> fieldPlaces(Section section);
    static int sectionSize(Section section);

    // Field rules, exposed for the encoding viewer and tests.
    static quint16 registerNumber(const QVariant& value);   // B79 -> 79
    static quint32 slaveAddress(const QVariant& value);     // 4x100 -> 100
    static quint16 extensionAddress(const QVariant& value); // X[3*10]=X30 -> 3
    static quint8 parityCode(const QString& text);           // None 0, Odd 1, Even 2, else 0xFF
};
