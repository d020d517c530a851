#pragma once

#include <QList>

#include <cstdint>
#include <vector>

namespace encoding::image {
class RecordReadBudget;
}

namespace Tessary {

// Whether a reading of a record has as many fields as the encoder writes
// for its form (type code, object type, mode and the counts the record
// carries). Forms without a fixed count accept any. A fixed count lets a
// field that holds 256 or more (and so takes two bytes) be read back as the
// one field it is.
bool fitsRecordShape(const QList<qint32>& fields);
// Whether the first four fields can open a record: a type code the encoder
// writes and a one-byte object type (a jump repeats its line number there).
bool fitsRecordHeader(const QList<qint32>& fields);
// Whether the first `count` fields of a reading can begin a record: the
// header as above once it is complete, and no value of 256 or more in a
// field that holds a byte in every record of its form.
bool fitsRecordPrefix(const qint32* values, int count);

// The fields of one instruction record as the writer laid them out; empty
// when no reading of the bytes follows the writer's width rules. The line
// number (field 1) takes two bytes from 256 on, so the type code is not at a
// fixed byte: a reading whose line number is `expectedLine` (the record's
// place in its thread, -1 when unknown) is preferred; then the one with the
// fewest values of 256 or more, then the one with more fields.
// Every reading tried draws on `budget` (one of its own for the record when
// none is given); a record whose search spends it has no reading, and so
// has one longer than encoding::image::kLongestReadableRecord.
std::vector<int32_t> recordFields(const uint8_t* record, uint32_t size, int expectedLine = -1,
                                  encoding::image::RecordReadBudget* budget = nullptr);

} // namespace Tessary
