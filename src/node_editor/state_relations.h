#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The mutual exclusions of a node's states as the state table of the edit
// dialog shows them: the "互斥" cell of a state lists the row numbers (the
// "序号" texts) of the states that exclude it, joined by ",".
namespace staterelations {

// One row of the state table: its "序号" text and its trimmed name.
struct StateRow {
    QString number;
    QString name;
};

// The names a relations cell stands for, in cell order: parts are trimmed,
// empty parts and numbers that name no row (or a row without a name) are
// dropped; the first row with the number wins.
QStringList namesOfCell(const QString& cell, const QList<StateRow>& rows);

// The cell text of a mutex list: the number of the first row of each name,
// in list order; names without a row give nothing.
QString cellOfNames(const QStringList& names, const QList<StateRow>& rows);

// Makes `chosen` the exclusions of `edited` and keeps the relation
// symmetric: a newly chosen partner gets `edited` appended, a dropped one
// loses every occurrence. Returns the partners whose lists changed.
QStringList applyChoice(QMap<QString, QStringList>& mutex, const QString& edited, const QStringList& chosen);

} // namespace staterelations
