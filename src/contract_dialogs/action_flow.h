#pragma once

#include "contract_dialogs/state_partition.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The signals of the signal segment that actions may name: id -> class
// ("input_passive" marks a read-only input), in document order.
struct ActionSignals {
    QStringList signalIdList;
    QHash<QString, QString> signalClasses;

    // From the signal tab's JSON text; anything else gives no signals.
    static ActionSignals of(const QString& signalSegmentText);
    bool hasAny() const { return !signalIdList.isEmpty(); }
    bool known(const QString& id) const { return signalClasses.contains(id); }
    bool readOnly(const QString& id) const { return signalClasses.value(id) == QStringLiteral("input_passive"); }
};

// The third question of the merge, one state at a time: the state's action
// flow as behaviours, nodes and edges, checked here rule by rule and, once
// accepted, renumbered into the document's behaviours and action flows.
namespace action_flow {

// What the question shows the assistant of one state.
struct StateBrief {
    QJsonArray stateSegmentRecords;   // the state's segments; "on" removed up to the first one that acts
    QStringList stateSignals;     // the signals its segments wait for or name
    bool hasActions = false;
};

StateBrief briefOf(const QJsonObject& state, const SegmentTables& tables, const ActionSignals& signalTable);
QString prompt(const QJsonObject& state, const StateBrief& brief, const ActionSignals& signalTable);

struct Checked {
    QStringList reasons;   // empty: accepted
    QString debugLine;     // the reachability line for the dialogue pane; may be empty
};

// The reasons against one parsed answer, in the order the rules run.
Checked checkActionFlowAnswer(const QJsonObject& answer, const QJsonObject& state, const ActionSignals& signalTable,
              const SegmentTables& tables);

// The document's behaviours and action flows, built state by state.
class Assembly {
public:
    // An accepted answer of the state with 0-based position `index`.
    void addAnswer(int index, const QJsonObject& state, const QJsonObject& answer);
    // A state whose segments do nothing: start → end.
    void addTrivial(int index, const QJsonObject& state);

    const QJsonArray& behaviors() const { return m_behaviors; }
    const QJsonArray& flows() const { return m_flows; }

private:
    QJsonArray m_behaviors;
    QJsonArray m_flows;
    QHash<QString, QString> m_behaviorIdBySignature;
};

} // namespace action_flow
