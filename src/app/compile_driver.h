#pragma once

#include "graph/held_edit.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class InstructionLineChecker;
class Node;
class ParsedLine;
class QWidget;
class Scene;

// What the compile command shows and marks. The main window implements it
// over its log panel, output panel, log dock, level filter and the nodes'
// program editors; tests fill it with recorders.
class CompileSink {
public:
    enum class MessageKind { Information, Warning };

    virtual ~CompileSink() = default;

    // Sets the log panel's level filter to "全部".
    virtual void showAllLogLevels() = 0;
    // Appends one text to the log panel.
    virtual void appendLog(const QString& text) = 0;
    // Appends the texts in order, as appendLog does one by one; a panel
    // that can take many lines at once overrides it.
    virtual void appendLogLines(const QStringList& texts)
    {
        for (const QString& text : texts)
            appendLog(text);
    }
    // Appends one line to the output panel; does nothing without one.
    virtual void appendOutput(const QString& text) = 0;
    // The error lines of a node's program editor (0-based line indices),
    // through the node's content widget.
    virtual void clearErrorLines(const std::shared_ptr<Node>& node) = 0;
    virtual void setErrorLines(const std::shared_ptr<Node>& node, const QList<int>& lines) = 0;
    // A message box with an OK button over `parent` (the main window when
    // null); returns once it is closed.
    virtual void showMessage(QWidget* parent, MessageKind kind, const QString& title, const QString& text) = 0;
    // Shows the log dock if it is hidden and raises it.
    virtual void raiseLogDock() = 0;
    // Puts the log panel's cursor at the start of its text and scrolls to
    // its first line.
    virtual void scrollLogToTop() = 0;
};

// The compile command: checks the program lines of one node or of every
// node as the user sees them (an open edit dialog's text, written back or
// not), follows the sequential and combinational sections, runs the encoder
// over every node's program so that each line it cannot encode is reported
// as well, marks the lines in error and reports the result. A node whose
// open dialog shows what it could not write back (Scene::heldEdits) fails
// with the dialog's reason and its lines marked: a clean compile means that
// what is shown is stored. When every line
// of every node passes, an installed image check reports what only the whole
// image shows (a field of the image that the project outgrows). It leaves
// the variable store as it is.
class CompileDriver {
public:
    using Validator = std::function<QString(const QString& line, const std::shared_ptr<Node>& node)>;
    using Clock = std::function<QDateTime()>;
    // Why the whole program image cannot be built; empty when it can.
    using ImageCheck = std::function<QStringList()>;

    // Checks the lines with one InstructionLineChecker per run over the
    // run's scene.
    explicit CompileDriver(CompileSink& sink);
    // Checks the lines with `validator` (empty text: valid).
    CompileDriver(CompileSink& sink, Validator validator);

    // The time stamp of the output panel's summary line (local time by
    // default).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Run after a compile of every node whose lines all pass.
    void setImageCheck(ImageCheck check) { m_imageCheck = std::move(check); }

    // One node when `node` is set, else every node of the scene. Does
    // nothing without a scene.
    void compileProgram(QWidget* parent, const std::shared_ptr<Scene>& scene, const std::shared_ptr<Node>& node);

private:
    struct NodeRun;
    using LineCheck = std::function<QString(const ParsedLine& line, const std::shared_ptr<Node>& node)>;

    // `checker` (null with a validator of the caller's) is handed the
    // node's program as checked, with its lines as they were split.
    bool checkNode(const std::shared_ptr<Node>& node, int nodeNumber, bool allNodes, const LineCheck& validator,
                   const InstructionLineChecker* checker);
    const HeldEdit* heldEditOf(const std::shared_ptr<Node>& node) const;
    void reportErrors(QWidget* parent, bool allNodes);
    void reportSuccess(QWidget* parent, bool allNodes);
    QString timeStamp() const;
    // The log lines of a run go to the sink in one batch.
    void log(const QString& text) { m_pendingLog.append(text); }
    void flushLog();

    CompileSink& m_sink;
    Validator m_validator;
    Clock m_clock;
    ImageCheck m_imageCheck;
    QStringList m_pendingLog;
    QList<HeldEdit> m_heldEdits;   // of the run's scene
};
