#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The instruction records of the program image. A record is the fields of
// one numeric code line written back to back with no separator: the width
// of each field follows from its position, the type code (field 2), the
// sub-kind (field 3), the number of fields and for some types the values of
// other fields. Every reader of the image (controller, simulator) applies
// the same rules.
namespace encoding::image {

enum class FieldWidth { U16, U8, U32, Compact, SmallOrU16 };

// A field whose value does not fit the width it is written in, or a field
// without value where a number is expected.
struct FieldProblem {
    int field = 0;          // 0-based position in the line
    QString text;           // the trimmed field
    FieldWidth width = FieldWidth::Compact;
    bool hasValue = true;   // false: empty or not a decimal integer
    QString describe() const;
};

// How a width is named in messages: "1 字节范围 (0-255)".
QString widthName(FieldWidth width);

// The record of one numeric code line; empty for a blank or "//" line.
// Values that do not fit are cut to their low bytes (compact fields pin);
// `problems`, when given, receives every field that was cut or pinned or
// had no value.
QByteArray encodeCSVLineToBinary(const QString& line, QList<FieldProblem>* problems = nullptr);

// Compact value: 0..255 one byte, 256..65535 two bytes, above FF FF,
// negative 00.
void encodeValue(QByteArray& out, int value);

// One row of the global thread table: every field two bytes.
QByteArray encodeThreadTableRowToBinary(const QString& row);

// Number of comma-separated fields of all instruction lines of a code.
int calculateFieldCount(const QString& numericCode);

// Variable type number used by the data pipeline module.
int typeCodeToValue(const QString& typeLetters);

// The instruction lines of a numeric code: split at line feeds, trimmed,
// blank and "//" lines dropped.
QStringList instructionLines(const QString& numericCode);

// --- reading records back --------------------------------------------------
// The field values of one record, read with the same width rules that
// wrote it: the values whose record is exactly `record`, with `fieldCount`
// fields (0: the reading with the fewest values of 256 or more, ties to
// more fields). Empty when no such values exist. `accept`, when given, is
// asked of every complete reading, and `acceptPrefix` of the values read so
// far (their number the second argument) each time a field has been read,
// so that a reading the record's form rules out ends at once; a refused one
// does not count. The walk asks it of a field only after the fields before
// it, with the values they then hold, so a filter may keep what it learnt
// of each field for the fields after it.
//
// The writer puts no bound on a record's length (a free expression writes
// as many fields as it names operands), so neither does the reader: what
// bounds a reading is a budget of steps that grows with the record's size.
// A step is a field tried at a place (the width rules looking at up to
// kLooksPerStep fields to give its width; every kLooksPerStep more are a
// step more), or a field of a reading set up or checked; a reader that tries several readings of one record passes
// one budget to all of them. Once it is spent no reading is found, so bytes
// that fall badly cost time in proportion to their size, never more. The
// records the encoder writes take a small part of it.
class RecordReadBudget {
public:
    static constexpr qint64 kStepsPerByte = 256;
    static constexpr qint64 kBaseSteps = 1024;
    static constexpr qint64 kLooksPerStep = 32;

    explicit RecordReadBudget(qsizetype recordSize) : m_left(kBaseSteps + kStepsPerByte * recordSize) {}
    // Takes `steps`; false, and the budget spent, when fewer are left.
    bool take(qint64 steps = 1)
    {
        if (m_left < steps) {
            m_left = 0;
            return false;
        }
        m_left -= steps;
        return true;
    }
    bool spent() const { return m_left <= 0; }
    qint64 left() const { return m_left; }

private:
    qint64 m_left;
};

using RecordFieldFilter = std::function<bool(const QList<qint32>& values)>;
using RecordPrefixFilter = std::function<bool(const qint32* values, int count)>;
// Without `budget`, the call has one of its own for the record.
QList<qint32> decodeRecordFields(const QByteArray& record, int fieldCount = 0, const RecordFieldFilter& accept = {},
                                 const RecordPrefixFilter& acceptPrefix = {}, RecordReadBudget* budget = nullptr);

// Walks the readings of the first fields of `record`, with the widths the
// rules give them in a record of `fieldCount` fields, and offers each to
// `acceptPrefix` as above; a prefix it refuses is not read further. For a
// reader that learns from a record's first fields what form it has, and so
// how many fields it can have, before it reads it whole.
void walkRecordPrefixes(const QByteArray& record, int fieldCount, const RecordPrefixFilter& acceptPrefix,
                        RecordReadBudget& budget);

} // namespace encoding::image
