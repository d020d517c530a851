#pragma once

#include "contracts/machine_program.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Builds the machine program of a list of nodes and the texts drawn from
// it. Holds no data: every call works on the records it is given.
class machine_graph_builder {
public:
    // A transition between two accepted states.
    struct MgEdge {
        QString from;
        QString to;
        QString kind;   // "跳转", "调用", "条件", "信号"; merged kinds joined with " / "
        QStringList viaSignals;
        QString detail;
        QStringList evidence;
    };

    // Threads, instructions, declarations and links of the nodes, then the
    // relations and the dwell segments. Problems go into `errors`.
    MgProgram parseScene(const QList<MgSourceNode>& nodes) const;

    // The title index, the signal accesses and the object references, with
    // the messages of links that disagree with their instructions.
    void buildRelations(MgProgram& program) const;

    // The dwell segments of every thread and the instruction-key index.
    void buildSegments(MgProgram& program) const;

    // One Mermaid flowchart per action and per thread that starts on its own,
    // by name.
    static QMap<QString, QString> buildActionFlows(const MgProgram& program);

    // "帧3-7 等待_标志 动作4条".
    static QString cleanSegLabel(const MgSeg& seg);

    // The state-division prompt: what a state is, every thread with its
    // segments, the method and the output form.
    static QString buildStatePrompt(const MgProgram& program);
    // The prompt that is sent: the second method text, the count limit
    // (only when actions are called) and the task.
    static QString buildFormsPrompt(const MgProgram& program);

    // The next request after a rejected answer: the problems and the answer
    // itself (inserted as they are, "%" included).
    static QString buildFormsCorrectionPrompt(const QStringList& problems, const QString& reply);
    static QString buildLabelsCorrectionPrompt(const QStringList& problems, const QString& reply);

    // Actions that a trigger calls and some instruction waits for.
    static int countCalledActions(const MgProgram& program);

    // The check of a state division answered by the assistant: rule-coded
    // messages (empty: it passes) and the states it accepted.
    static QStringList validateForms(const QString& answer, const MgProgram& program, QJsonArray& acceptedStates);

    // Emergency-stop threads: they wait on an input, stop in an emergency,
    // send three stop controls and never move or home an axis.
    static QSet<QString> protectiveThreads(const MgProgram& program);

    // Jump, call, condition and signal transitions between the accepted
    // states, one per ordered pair, in the order first found.
    static QList<MgEdge> buildEdges(const MgProgram& program, const QJsonArray& states);
    static QString dumpEdges(const QList<MgEdge>& edges, const QJsonArray& states);

    // The label prompt, the check of its answer (accepted labels by
    // "from>to") and the stateDiagram-v2 text with its numbered signals.
    static QString buildEdgeLabelPrompt(const QJsonArray& states, const QList<MgEdge>& edges);
    static QStringList validateEdgeLabels(const QString& reply, const QJsonArray& states, const QList<MgEdge>& edges,
                                          QMap<QString, QString>& labels);
    static QString edgesToMermaid(const QList<MgEdge>& edges, const QJsonArray& states, QStringList& signalLegend,
                                  const QMap<QString, QString>& labels);
};
