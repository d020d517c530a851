#pragma once

#include "contract_dialogs/state_partition.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The second question of the merge: the program enumerates every move
// between the accepted states that the evidence can justify, the assistant
// keeps the real ones, and the program completes the kept set (pairing,
// return trips, forks, returns to idle, the emergency entry and release,
// reachability) into the document's transitions. Every change the program
// makes to the assistant's choice is logged with a bracketed tag.
class TransitionSelection {
public:
    struct Cand {
        QString from;
        QString to;
        QString condition;
        QString evidence;
        QString waitSegment;   // links only: the waiting segment in the target state
        bool soleWriter = false;
        // links with the value 1 only: the threads that write and wait
        QString flag;
        QString triggerThread;
        QString waitThread;
    };

    TransitionSelection(const QJsonArray& states, const QString& initialStateName, const QJsonObject& evidence,
                        const SegmentTables& tables);

    const QList<Cand>& candidates() const { return m_candidates; }
    QStringList poolLines() const;
    QString prompt(const QStringList& stateLines) const;

    // Reads a keep answer: empty when accepted (the kept indexes are
    // stored), else the reason for the assistant.
    QString readKeepAnswer(const QString& reply);

    // Completes the accepted keep set into transitions; the tagged lines
    // for the dialogue go to `log`.
    QJsonArray complete(QStringList* log);

    // The first "==" splits a condition into its signal and value.
    static bool splitCondition(const QString& text, QString* left, QString* right);

private:
    void enumerate();
    void fromLinks();
    void fromNamedTargets();
    void fromNeighbours();
    void fromOutsideFlags();
    void addCandidate(const Cand& cand);
    // Tells in `log` which waits of the condition are kept as text.
    void addTransition(const QString& from, const QString& to, const QString& condition, QStringList* log,
                       const Cand* source = nullptr);
    bool isKept(int i) const { return m_keptIndexes.contains(i) || m_candidates.at(i).soleWriter; }
    void completePairs(QStringList* log);
    void completeReturnTrips(QStringList* log);
    void resolveForks(QStringList* log);
    void addReturnsToIdle(QStringList* log);
    void addEmergencyMoves(QStringList* log);
    void addReachabilityFallback(QStringList* log);
    QMap<QString, QStringList> byState(const QJsonArray& segments) const;

    QJsonArray m_states;
    QString m_initialStateName;
    QJsonObject m_evidence;
    const SegmentTables& m_tables;
    QHash<QString, QString> m_stateIdByName;
    QHash<QString, QString> m_stateBySegment;
    QString m_idleStateName;
    QString m_emergencyStateName;

    QList<Cand> m_candidates;
    QSet<QString> m_candidateKeys;
    QSet<int> m_keptIndexes;
    QSet<int> m_droppedIndexes;

    QJsonArray m_transitions;
    QSet<QString> m_transitionKeys;
    QStringList m_statesWithExits;
};

// A move's condition in the document's form (machine_contract_generator.h
// describes it): one entry per wait of the text, the alternatives of a
// group joined by " 或 " sharing an "or_group", and a wait that is no plain
// comparison of a signal with an integer kept as its text.
struct TransitionCondition {
    QJsonArray entries;
    QStringList keptAsText;   // the waits written as text, in order
};
TransitionCondition transitionConditionOf(const QString& text);
