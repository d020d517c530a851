#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QMap>

struct ThreadStateEdge {
    QString from;
    QString to;
    QString label;
};

// The state machine of one sequential section.
struct ThreadStateMachine {
    int sectionNo = 0;
    QString kind;
    QStringList states;
    QList<ThreadStateEdge> edges;
};

// Reads one node's program into per-section instruction lists with frames,
// categories, successors and targets. Filling the machines is not done
// (buildThreadMachine, walk and addEdge change nothing), so
// extractNodeProgram returns no machine; the machine graph parses on its own.
class state_machine_extractor {
public:
    struct Instr {
        int frameId = -1;
        QString text;
        QString type;
        int nextFrame = -1;
        QList<int> targets;
    };

    QList<ThreadStateMachine> extractNodeProgram(const QString& code);

    QList<Instr> buildInstructions(const QStringList& lines, int& sectionNo, QString& kind) const;
    int extractFrameId(const QString& line) const;
    QString extractType(const QString& line) const;
    int lastIntParam(const QString& text) const;

    void buildThreadMachine(const QList<Instr>& instrs, int sectionNo, ThreadStateMachine& machine) const;
    void walk(int frame, const QString& state, QStringList& path, QSet<int>& visited, const QMap<int, Instr>& byFrame,
              int depth, QSet<int>& onPath, ThreadStateMachine& machine) const;
    void addEdge(ThreadStateMachine& machine, const QString& from, const QString& to, const QStringList& labels) const;
    bool isWaitInstr(const Instr& instr) const;
    QString makeStateName(const Instr& instr) const;
    QString simplifyLabel(const QString& label) const;
};
