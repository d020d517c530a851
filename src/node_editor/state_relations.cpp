/*
 * Translates between the row numbers a relations cell shows and the state names the mutex map
 * stores, and keeps that map symmetric when one state's choice is edited. Both translations look
 * rows up in the list passed in, so it has to match the numbering the cell was written with.
 */
#include "node_editor/state_relations.h"

namespace staterelations {

namespace {

const StateRow* rowNumbered(const QList<StateRow>& rows, const QString& number)
{
    for (const StateRow& row : rows)
        if (row.number == number)
            return &row;
    return nullptr;
}

const StateRow* rowNamed(const QList<StateRow>& rows, const QString& name)
{
    for (const StateRow& row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

} // namespace

QStringList namesOfCell(const QString& cell, const QList<StateRow>& rows)
{
    QStringList names;
    for (const QString& part : cell.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString number = part.trimmed();
        if (number.isEmpty())
            continue;
        const StateRow* row = rowNumbered(rows, number);
        // With rows 1 and 3 named, the cell "1, 3,,9" gives the names of rows 1 and 3.
        if (row && !row->name.isEmpty())
            names << row->name;
    }
    return names;
}

QString cellOfNames(const QStringList& names, const QList<StateRow>& rows)
{
    QStringList numbers;
    for (const QString& name : names)
        if (const StateRow* row = rowNamed(rows, name))
            numbers << row->number;
    return numbers.join(QLatin1Char(','));
}

QStringList applyChoice(QMap<QString, QStringList>& mutex, const QString& edited, const QStringList& chosen)
{
    // The former list has to be copied before the insert replaces it, as both loops compare
    // against it.
    const QStringList old = mutex.value(edited);
    mutex.insert(edited, chosen);
    QStringList changed;
    for (const QString& partner : chosen) {
        if (old.contains(partner))
            continue;
        // The subscript creates an empty list for a partner that has no entry yet.
        QStringList& list = mutex[partner];
        if (!list.contains(edited)) {
            list << edited;
            changed << partner;
        }
    }
    // If A changes from B, C to C, D, then D gains A, B loses A, C is left alone, and the result
    // is D, B.
    for (const QString& partner : old) {
        if (chosen.contains(partner))
            continue;
        QStringList& list = mutex[partner];
        if (list.removeAll(edited) > 0)
            changed << partner;
    }
    return changed;
}

} // namespace staterelations
