#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class WordChoice;

// Pieces shared by the decoders of numeric code: the fields of one record
// and the register letter tables that name a register type code.
namespace encoding::decoding {

// The fields of one record, numbered from 1 (thread, frame, type code, ...).
class RecordFields {
public:
    explicit RecordFields(const QString& line);

    int size() const { return int(m_fields.size()); }
    // The field as a decimal 32-bit number; 0 when it is missing or no number.
    int number(int field) const;
    bool isNumber(int field) const;
    QString text(int field) const;

private:
    QStringList m_fields;
};

// One register type code and its letters.
struct RegisterLetters {
    int code;
    const char* letters;
};

using LetterTable = std::initializer_list<RegisterLetters>;

// Registers of pipe, motion and slow-press records (any other code: G).
extern const LetterTable kPipeLetters;
// Operands of assignments, comparisons and custom operations; code 0 is a
// constant written as its value alone.
extern const LetterTable kOperandLetters;
// Registers of delay and count records.
extern const LetterTable kDelayLetters;
// Registers of hold records.
extern const LetterTable kHoldLetters;

QString lettersOf(LetterTable table, int code);
// Letters followed by the index; a constant of kOperandLetters as its value.
QString registerText(LetterTable table, int code, int index);

// The word a family's table gives a record's code; `other` for a code the
// family does not know.
QString wordOf(const WordChoice& words, int code, const char* other);

// The word of a relation code (与, 或, 非); 与 for any other code.
QString relationWord(int code);

// The families the line decoder hands records to; each returns the text of
// the record or an empty text when the record is too short for its form.
QString decodeFrameLoopRecord(const RecordFields& f);
QString decodePipeRecord(const RecordFields& f);
QString decodeMotionRecord(const RecordFields& f);
QString decodeSlowPressRecord(const RecordFields& f);
QString decodeInterpolationRecord(const RecordFields& f);
QString decodeEncodeRecord(const RecordFields& f);
QString decodeClockRecord(const RecordFields& f);
QString decodeLogicRecord(const RecordFields& f);

} // namespace encoding::decoding
