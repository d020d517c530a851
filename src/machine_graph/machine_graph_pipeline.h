#pragma once

#include "contracts/machine_graph_builder.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Where the pipeline reports while it works: log lines and the status line
// as they happen, every file it could not write, and new texts to show.
class MachineGraphOutput {
public:
    virtual ~MachineGraphOutput() = default;
    virtual void log(const QString& line) = 0;
    virtual void status(const QString& text) = 0;
    virtual void writeFailed(const QString& message) = 0;
    virtual void stateDiagramChanged(const QString& text) = 0;
    virtual void actionFlowsChanged(const QMap<QString, QString>& flows) = 0;
};

// The machine graph's work in stages, without widgets: the analysis with its
// state-division prompt, the check of a loaded answer (states, then the
// transitions, the diagram and the flowcharts at once, then the optional
// edge labels), and the one-click run that asks the chat service instead.
// The program is parsed again from the nodes given to every step, so an
// answer is always checked against the program as it is now.
class MachineGraphPipeline {
public:
    // No manual run under way, waiting for the states, states accepted,
    // waiting for the optional labels, finished.
    enum Stage { Idle = 0, AwaitingStates = 1, StatesAccepted = 2, AwaitingLabels = 4, Finished = 5 };
    enum class AnswerOutcome { Accepted, Rejected, AlreadyFinished };

    // (prompt, tag) -> the trimmed reply, empty when there is none.
    using Asker = std::function<QString(const QString& prompt, const QString& tag)>;

    static constexpr const char* kStateTextFile = "状态机图-stateDiagram-v2.txt";

    MachineGraphPipeline();

    // The latest results go here (by default the per-user data folder).
    void setOutputFolder(const QString& folder) { outputFolder = folder; }
    QString outputDirectory() const { return outputFolder; }

    // Phase one: the summary, the state-division prompt and the protective
    // threads. Returns the number of segments.
    int analyze(const QList<MgSourceNode>& nodes, MachineGraphOutput& out);

    // A loaded answer file, checked by the stage it arrives in.
    AnswerOutcome loadAnswer(const QString& answer, const QList<MgSourceNode>& nodes, MachineGraphOutput& out);

    // The whole pipeline with `ask` in place of the user; true when it
    // reached the end (with or without labels).
    bool autoRun(const QList<MgSourceNode>& nodes, const Asker& ask, MachineGraphOutput& out);

    int stage() const { return currentStage; }
    QString prompt() const { return currentPrompt; }
    QString stateDiagram() const { return stateDiagramText; }
    QMap<QString, QString> actionFlows() const { return flows; }
    QMap<QString, QString> labels() const { return edgeLabels; }
    QJsonArray states() const { return edgeStates; }
    // Every flowchart file of this pipeline still in the output folder.
    QStringList writtenActionFiles() const { return actionFiles; }

private:
    void checkStates(const QString& answer, const MgProgram& program, MachineGraphOutput& out, bool& accepted);
    void buildTransitions(const MgProgram& program, MachineGraphOutput& out);
    bool checkLabels(const QString& answer, MachineGraphOutput& out);
    void setEdges(const MgProgram& program, const QJsonArray& states, QStringList& legend);
    int writeResults(bool replaceOwnFiles, const QString& stateLinePrefix, MachineGraphOutput& out);
    bool rewriteStateText(MachineGraphOutput& out);
    QString statePath() const;

    QString outputFolder;
    int currentStage = Idle;
    QString currentPrompt;
    QJsonArray acceptedStates;
    QJsonArray edgeStates;
    QString stateDiagramText;
    QList<machine_graph_builder::MgEdge> edges;
    QMap<QString, QString> edgeLabels;
    QMap<QString, QString> flows;
    QStringList actionFiles;
};
