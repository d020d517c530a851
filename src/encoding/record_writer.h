#pragma once

#include <QByteArray>
#include <QString>

// Turns one numeric code line into the binary record the controller reads:
// field 1 in two bytes, every other field in one, two or four bytes by the
// line's instruction type code and sub-codes, big-endian.
//
// A record is only written when every field is a decimal integer that fits
// its width: a short or cut record would shift everything the controller
// reads after it, so such a line is refused with an error that names the
// line and the field.
namespace encoding {

struct RecordResult {
    QByteArray bytes;   // empty for a blank or comment line and on refusal
    QString error;      // empty when the line was written (or was blank)

    bool ok() const { return error.isEmpty(); }
};

RecordResult writeRecord(const QString& numericLine);

// The record of a node trigger header line. It passes the same width rules
// (its field 3, the first state mask byte, reads as a type code), but it is
// no state line: a "declared mask width" outside 1..4 there is an action
// count and keeps its one byte instead of refusing the header.
RecordResult writeTriggerHeaderRecord(const QString& headerLine);

} // namespace encoding
