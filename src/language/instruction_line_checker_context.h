#pragma once

// Shared pieces of the instruction line checker: the context of one check,
// the lookups that several families use, the collecting register lookup and
// the message formatter. Private to the checker's own source files.

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "language/checked_project.h"
#include "language/parsed_line.h"

class ResourceManager;
class TypedVariableManager;
class TypedVariableTable;

namespace linecheck {

// Fills %1..%9 of a message in one pass: a filled-in text is never scanned
// again, so a user's text that itself holds "%1" stays as it is.
QString fill(const QString& pattern, std::initializer_list<QString> args);

inline QString num(qint64 n) { return QString::number(n); }

// True when QString::toInt reads the text (base 10, 32 bits).
bool readInt(const QString& text, int* value = nullptr);

// A register operand "<type><index>" split into its type letters and index
// text: a type of `multiCharTypes` is recognised before a one-letter type.
// Both parts are empty when the text has no such type prefix.
struct RegisterOperandText {
    QString type;
    QString indexText;
};
RegisterOperandText splitRegisterOperand(const QString& value, const QStringList& multiCharTypes);

// Writes the text to the default logger at error level.
void logError(const QString& text);

// What the collecting families gather for one line.
struct RegisterFindings {
    QStringList missing;   // "G12", "Pa3": registers found nowhere, no repeats
    QStringList errors;    // format errors and lookup errors, in check order

    void addError(const QString& text) { errors.append(text); }
    bool empty() const { return missing.isEmpty() && errors.isEmpty(); }
};

// The result of a collecting family: the missing-register message first
// ("<prefix>错误：<word>"G1"、"G2"未在全局变量或局部变量中配置"), then one
// "<prefix>格式错误：<error>" per error, joined with "；". Logged when not
// empty.
QString collectedReport(const RegisterFindings& findings, const QString& prefix,
                        const QString& registerWord = QStringLiteral("寄存器"));

// The scene's nodes and edges as the lookups need them, read once per
// checker: the far ends of each node's edges in edge order, and the first
// node (in scene order) of each title and of each id.
struct SceneIndex {
    QHash<const CheckedNode*, QList<CheckedNodePtr>> farNodes;
    QHash<QString, CheckedNodePtr> firstByTitle;
    QHash<quint32, CheckedNodePtr> firstById;

    static SceneIndex build(const CheckedProject& scene);
};

// What the checks read from one node's program, made once per program
// text: its lines, and the frames found for each thread number (thread ->
// frame numbers of its sequential lines and of state and action lines).
struct ProgramIndex {
    QString program;
    QStringList lines;
    std::optional<std::map<int, std::set<int>>> threadFrames;
    // The state and action lines "<name>[<thread>_<frame>_状态|动作...]" a
    // jump target may name: trimmed name, thread and frame texts.
    struct Declared {
        QString name;
        QString thread;
        QString frame;
    };
    std::optional<QList<Declared>> declared;
    // The node whose program a caller handed over with its lines
    // (InstructionLineChecker::useProgramLines): the checks of that node
    // read this text, whatever the node stores.
    const CheckedNode* givenFor = nullptr;

    // Forgets what was read from the previous program.
    void reset(const QString& text, const QStringList& textLines)
    {
        program = text;
        lines = textLines;
        threadFrames.reset();
        declared.reset();
        givenFor = nullptr;
    }
};

// The line under check and what the checker reads.
struct Context {
    explicit Context(const ParsedLine& parsedLine) : line(parsedLine.text()), parsed(parsedLine) {}

    const QString& line;                // trimmed
    const ParsedLine& parsed;           // the line read once
    CheckedNodePtr node;         // may be null
    QString nodeId;                     // decimal id text; empty without node
    std::shared_ptr<const CheckedProject> scene;       // may be null
    TypedVariableManager* store = nullptr;
    ResourceManager* registry = nullptr;
    // The checker's index of the scene, built on first use.
    std::optional<SceneIndex>* sceneIndexCache = nullptr;
    // The checker's index of the last program read; null reads afresh.
    ProgramIndex* programIndexCache = nullptr;

    // Null without a scene.
    const SceneIndex* sceneIndex() const;
    // The first node of the scene with that title, or null.
    CheckedNodePtr nodeTitled(const QString& title) const;

    QString nodeTitle() const;
    QStringList stateNames() const { return stateNamesOf(node.get()); }
    QStringList actionNames() const { return actionNamesOf(node.get()); }
    // The node's program code; empty without node or content.
    QString programCode() const;
    // The node's program as it stands, from the checker's index; a check
    // of every line of a node reads and splits the program once.
    ProgramIndex& programIndex() const;

    // A flag (B) variable whose trimmed alias equals the text: this node's
    // locals first, then the globals.
    bool isFlagAlias(const QString& text) const;

    // The far ends of the scene's edges at this node, in edge order (an
    // edge from the node to itself yields the node). Empty without node or
    // scene.
    QList<CheckedNodePtr> farNodes() const;

    // One-message existence check of a register operand: empty when the
    // variable is global or a local of this node.
    QString existenceCheck(const QString& typeCode, qint64 index, const QString& label) const;

    // Collecting register lookup: records a register that exists nowhere in
    // `missing` and a missing table or another node's local in `errors`.
    void lookupRegister(const QString& typeCode, int index, const QString& label,
                        RegisterFindings& findings) const;

    static QStringList stateNamesOf(const CheckedNode* node);
    static QStringList actionNamesOf(const CheckedNode* node);

private:
    struct RegisterPlace {
        bool usable = false;    // a global, or a local of this node
        bool foreign = false;   // only a local of another node
        QString ownerNodeId;
    };
    RegisterPlace findRegister(TypedVariableTable* table, qint64 index) const;
    QString ownerName(const QString& ownerNodeId) const;
};

// A family claims a line (returns its result: empty = valid) or lets it pass
// (returns nothing).
using FamilyResult = std::optional<QString>;

FamilyResult checkSectionLine(const Context& ctx);
FamilyResult checkClockLine(const Context& ctx);
FamilyResult checkWaitLine(const Context& ctx);
FamilyResult checkTriggerLine(const Context& ctx);
FamilyResult checkDelayLine(const Context& ctx);
// The logic and operation checks: the message, logged at error level.
QString logged(const QString& message);
// The line as one strict form of the family: head `head`, nothing but
// blanks after the form's arrow; *line is the parse with that form.
bool strictForm(const ParsedLine& parsed, const InstructionFamily& family, QStringView head, const InstructionForm& form,
                ParsedLine* line);
// The function and multiplier of a function assignment of a logic or an
// operation line ("逻辑" or "运算" for word): empty when both are right,
// else the message (not logged).
QString functionAssignmentProblem(const ParsedLine& line, const QString& word);

FamilyResult checkStateLine(const Context& ctx);
FamilyResult checkActionLine(const Context& ctx);
FamilyResult checkConditionLine(const Context& ctx);
FamilyResult checkStopLine(const Context& ctx);
FamilyResult checkCountLine(const Context& ctx);
FamilyResult checkJumpLine(const Context& ctx);
FamilyResult checkLogicAssignLine(const Context& ctx);
FamilyResult checkLogicCompareLine(const Context& ctx);
FamilyResult checkControlLine(const Context& ctx);
FamilyResult checkFrameLoopLine(const Context& ctx);
FamilyResult checkMotionLine(const Context& ctx);
FamilyResult checkInterpolationLine(const Context& ctx);
FamilyResult checkEncodeLine(const Context& ctx);
FamilyResult checkPipeLine(const Context& ctx);
FamilyResult checkIfLine(const Context& ctx);
FamilyResult checkHoldLine(const Context& ctx);
FamilyResult checkOperationLine(const Context& ctx);
FamilyResult checkSlowPressLine(const Context& ctx);
FamilyResult checkModuleLine(const Context& ctx);
FamilyResult checkFpgaLine(const Context& ctx);

// "<head><thread>_<frame>[" at the start of a line after its blanks (head
// C or L): the thread and frame texts, or false.
bool instructionHead(const QString& line, const QString& head, QStringView* thread, QStringView* frame);

// The thread and frame texts of a state or action line
// "<name>[<thread>_<frame>_状态|动作]" read from its parse.
struct DeclaredFrame {
    QString thread;
    QString frame;
};
std::optional<DeclaredFrame> declaredFrame(const QString& line);

// Frame search in a program: does a line start (after blanks) with
// "<head><thread>_<frame>[" or is it a state or action line
// "<name>[<thread>_<frame>_状态|动作]" (numbers compared as written)?
bool programHasFrame(const QStringList& programLines, const QString& head, const QString& thread,
                     const QString& frame);
// The frame numbers of one head and thread, each once, in order of first
// appearance.
QStringList framesOfThread(const QStringList& programLines, const QString& head, const QString& thread);

} // namespace linecheck
