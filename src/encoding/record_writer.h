#pragma once

#include <QByteArray>
#include <QString>

// The record of one numeric code line as the encoder hands it on: the bytes
// of the image's record writer (image_record_writer.h, the one width table),
// or a refusal. A record is only handed on when every field has a value that
// fits its width: a cut, pinned or zero-byte field would make a record the
// controller reads differently from the line, and a shorter record shifts
// everything after it, so such a line is refused with an error that names
// the line and the field.
namespace encoding {

struct RecordResult {
    QByteArray bytes;   // empty for a blank or comment line and on refusal
    QString error;      // empty when the line was written (or was blank)

    bool ok() const { return error.isEmpty(); }
};

RecordResult writeRecord(const QString& numericLine);

// The record of a node trigger header line. It passes the same width rules
// as any other line (its field 2, the first state mask byte, reads as a type
// code), exactly as module 4 of the image holds it.
RecordResult writeTriggerHeaderRecord(const QString& headerLine);

} // namespace encoding
