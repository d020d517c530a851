#pragma once

#include <QList>

#include <cstdint>
#include <optional>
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
// header as above once it is complete, and no value a field cannot hold in
// any record of its form. Asked field by field as a reading grows (of a
// field only after the fields before it, as the record reader does), it
// keeps what each field says for the fields after it.
class RecordPrefixCheck {
public:
    bool operator()(const qint32* values, int count);

private:
    // Per field of a free expression's tokens: how many operands the
    // tokens up to it name.
    std::vector<qint32> m_operandsNamed;
};
// The field counts the form of a record allows, once its first `count`
// fields decide them (empty for a form without a fixed count); nullopt
// while the form depends on fields not yet read.
std::optional<QList<int>> prefixShapeCounts(const qint32* values, int count);

// The fields of one instruction record as the writer laid them out; empty
// when no reading of the bytes follows the writer's width rules. The line
// number (field 1) takes two bytes from 256 on, so the type code is not at a
// fixed byte: a reading whose line number is `expectedLine` (the record's
// place in its thread, -1 when unknown) is preferred; then the one with the
// fewest values of 256 or more, then the one with more fields.
// The counts tried are those the form of the record's first fields allows
// (all counts when that does not decide). Every reading tried draws on
// `budget` (one of its own for the record when none is given); a record
// whose search spends it has no reading.
std::vector<int32_t> recordFields(const uint8_t* record, uint32_t size, int expectedLine = -1,
                                  encoding::image::RecordReadBudget* budget = nullptr);

} // namespace Tessary
