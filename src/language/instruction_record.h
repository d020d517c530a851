#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "language/instruction_types.h"

// One instruction as a set of named fields: what a parameter page holds and
// what one instruction line carries. The writer reads a full record; the
// reader sets only the fields that the line names, so a page filled from a
// read record keeps every other field as it was.
struct InstructionRecord {
    int type = -1;
    QString head;   // node head ("L", "C", "L模块")
    int thread = 1;
    int frame = 1;
    QHash<QString, QString> fields;

    bool has(const QString& key) const { return fields.contains(key); }
    QString value(const QString& key) const { return fields.value(key); }
    int number(const QString& key, int fallback = 0) const;
    bool flag(const QString& key) const { return fields.value(key) == QLatin1String("1"); }
    void set(const QString& key, const QString& text) { fields.insert(key, text); }
    void setNumber(const QString& key, qint64 n) { fields.insert(key, QString::number(n)); }
    void setFlag(const QString& key, bool on) { fields.insert(key, on ? QStringLiteral("1") : QStringLiteral("0")); }
};

// The field list of one page: what the stand-in pages are built from and
// what the reader consults for item lists and ranges.
enum class FieldKind {
    Text,    // free text (line edit)
    Choice,  // fixed items; a text that is not an item is ignored by the reader
    Editable,// items, other texts accepted (editable combo box)
    Number,  // integer in [minimum, maximum]
    Switch   // on/off ("1"/"0")
};

struct FieldDef {
    QString key;
    QString label;   // the page's label, e.g. "信号序号:"
    FieldKind kind = FieldKind::Text;
    QStringList items;
    QString defaultValue;
    qint64 minimum = 0;
    qint64 maximum = 0;
};

struct PageSchema {
    int type = -1;
    QString defaultHead;     // "L" or "C"
    bool hasSequence = true; // the "序号:" spin box (not on the control page)
    QList<FieldDef> fields;

    const FieldDef* field(const QString& key) const;
};

// The field definitions the family descriptions build their pages from.
namespace pagefield {
FieldDef text(const char* key, const char* label, const char* defaultValue = "");
FieldDef choice(const char* key, const char* label, const QStringList& items, FieldKind kind = FieldKind::Choice);
FieldDef number(const char* key, const char* label, qint64 lo, qint64 hi, qint64 defaultValue);
FieldDef onOff(const char* key, const char* label, bool defaultValue);
}  // namespace pagefield

// The schema of every type's page, index = type value.
const PageSchema& pageSchema(int type);

// A record with the page defaults of a type.
InstructionRecord defaultRecord(int type);
