#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The evidence segments as the merge dialogue looks them up, built once per
// run from the evidence's "segments" in array order.
struct SegmentTables {
    QSet<QString> segmentIds;
    QHash<QString, QString> segmentThread;        // seg -> th; a later segment replaces an earlier one
    QHash<QString, QJsonObject> segmentIndex;   // seg -> the segment object

    static SegmentTables of(const QJsonObject& evidence);
    QJsonObject at(const QString& id) const { return segmentIndex.value(id); }
};

// The first question of the merge: the machine's working states, the
// segments of each and the state it stops in after power-on. The answer is
// checked here against the evidence; a failed answer yields the reason the
// assistant is told in the next round.
namespace state_partition {

QString prompt();

struct Verdict {
    bool accepted = false;
    QString reason;                // why the answer failed, for the assistant
    QJsonArray states;             // the accepted flow-document states
    QString initialStateName;
};

Verdict check(const QString& reply, const QJsonObject& evidence, const SegmentTables& tables);

// The flow document the accepted states start: schema, states with their
// evidence threads, empty lists and validation.
QJsonObject skeleton(const QJsonArray& states, const QJsonObject& evidence);

// "- name（角色：role）：description", one per state.
QStringList stateLines(const QJsonArray& states);

// The "id" of the first state named `name`; empty when there is none.
QString stateIdNamed(const QJsonArray& states, const QString& name);

} // namespace state_partition
