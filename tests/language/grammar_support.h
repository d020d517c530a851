#pragma once

#include <QMap>
#include <QString>
#include <initializer_list>
#include <utility>

#include "language/variable_lookup.h"
#include "language/instruction_record.h"

using FieldList = std::initializer_list<std::pair<const char*, const char*>>;

// A page record: the page defaults of the type with the given fields set.
inline InstructionRecord makeRecord(int type, const char* head, int thread, int frame, FieldList fields)
{
    InstructionRecord r = defaultRecord(type);
    r.head = QString::fromUtf8(head);
    r.thread = thread;
    r.frame = frame;
    for (const auto& [key, value] : fields)
        r.set(QString::fromUtf8(key), QString::fromUtf8(value));
    return r;
}

// A small variable store for the reader's look-ups.
class FakeVariables : public VariableLookup {
public:
    QMap<QString, QMap<int, Variable>> tables;
    QStringList flagAliases;
    QMap<int, Coordinate> coordinates;

    bool hasTable(const QString& typeCode) const override { return tables.contains(typeCode); }
    bool variable(const QString& typeCode, int index, Variable* out) const override
    {
        const auto table = tables.value(typeCode);
        if (!table.contains(index))
            return false;
        *out = table.value(index);
        return true;
    }
    bool isFlagAlias(const QString& text, const QString&) const override { return flagAliases.contains(text.trimmed()); }
    Coordinate coordinate(int index) const override { return coordinates.value(index); }
};

#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
