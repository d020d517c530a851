#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "language/line_pattern.h"

// The sections an instruction may stand in.
enum InstructionSections : int {
    SequentialSection = 1,
    CombinationalSection = 2,
    AnySection = SequentialSection | CombinationalSection,
};

// One form of a family's lines: its name, its text from the body's first
// character on (the type word, the fields, "]" and the tail), the editor page
// it is read into and the sections it may stand in.
struct InstructionForm {
    QString name;
    LinePattern pattern;
    int pageType = -1;
    int sections = AnySection;

    InstructionForm(const char* formName, const char* text, int page, int where = AnySection)
        : name(QString::fromUtf8(formName)), pattern(QString::fromUtf8(text)), pageType(page), sections(where)
    {
    }
};

// One instruction family: the word its lines' bodies begin with, the record
// type the encoder writes, and its forms in the order they are tried. Each
// family is described once (the family_*.h files); the reader, the writer,
// the pages, the checker and the encoder take its forms and field rules from
// there.
class InstructionFamily {
public:
    InstructionFamily(const char* word, int recordType) : m_word(QString::fromUtf8(word)), m_recordType(recordType) {}
    virtual ~InstructionFamily() = default;
    InstructionFamily(const InstructionFamily&) = delete;
    InstructionFamily& operator=(const InstructionFamily&) = delete;

    const QString& word() const { return m_word; }
    int recordType() const { return m_recordType; }
    const QList<const InstructionForm*>& forms() const { return m_forms; }

protected:
    // Forms are tried in the order they are added.
    void addForm(const InstructionForm& form) { m_forms.append(&form); }

private:
    QString m_word;
    int m_recordType;
    QList<const InstructionForm*> m_forms;
};

// The family whose lines' bodies begin with this word; null for any other word.
const InstructionFamily* familyOfWord(QStringView word);
// Every family, in no particular order.
QList<const InstructionFamily*> instructionFamilies();
