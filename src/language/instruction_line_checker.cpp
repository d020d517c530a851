#include "language/instruction_line_checker.h"

#include "language/instruction_line_checker_context.h"
#include "node_model/node_content.h"
#include "language/section_lines.h"
#include "language/state_diagram_program.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"

#include <spdlog/spdlog.h>

namespace linecheck {

QString fill(const QString& pattern, std::initializer_list<QString> args)
{
    const QString* values = args.begin();
    const int count = int(args.size());
    QString out;
    out.reserve(pattern.size() + 16 * count);
    const int n = int(pattern.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < n) {
            const int digit = pattern.at(i + 1).unicode() - '0';
            if (digit >= 1 && digit <= count) {
                out += values[digit - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool readInt(const QString& text, int* value)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (ok && value)
        *value = n;
    return ok;
}

RegisterOperandText splitRegisterOperand(const QString& value, const QStringList& multiCharTypes)
{
    for (const QString& prefix : multiCharTypes)
        if (value.startsWith(prefix))
            return {prefix, value.mid(prefix.size())};
    if (value.size() >= 2 && value.at(0).isLetter())
        return {value.left(1), value.mid(1)};
    return {};
}

void logError(const QString& text)
{
    spdlog::error("{}", text.toStdString());
}

QString collectedReport(const RegisterFindings& findings, const QString& prefix, const QString& registerWord)
{
    QStringList parts;
    if (!findings.missing.isEmpty()) {
        QStringList quoted;
        quoted.reserve(findings.missing.size());
        for (const QString& name : findings.missing)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        parts.append(prefix + QStringLiteral("错误：") + registerWord + quoted.join(QStringLiteral("、")) +
                     QStringLiteral("未在全局变量或局部变量中配置"));
    }
    for (const QString& error : findings.errors)
        parts.append(prefix + QStringLiteral("格式错误：") + error);
    if (parts.isEmpty())
        return QString();
    const QString result = parts.join(QStringLiteral("；"));
    logError(result);
    return result;
}

// ---------------------------------------------------------------------------
// Lookups shared by the families

QString Context::nodeTitle() const
{
    return node ? node->checkedTitle() : QString();
}

QStringList Context::stateNamesOf(const CheckedNode* n)
{
    if (!n)
        return {};
    return n->checkedContent().getStates().keys();
}

QStringList Context::actionNamesOf(const CheckedNode* n)
{
    if (!n)
        return {};
    return n->checkedContent().getActions().keys();
}

QString Context::programCode() const
{
    if (!node)
        return QString();
    return programToEncode(node->checkedNodeType(), node->checkedContent().programCode());
}

ProgramIndex& Context::programIndex() const
{
    static thread_local ProgramIndex uncached;
    ProgramIndex& index = programIndexCache ? *programIndexCache : uncached;
    const QString program = programCode();
    // What the index holds follows from the text alone; a program edited
    // between two checks is read again.
    if (!programIndexCache || index.program.isNull() || index.program != program) {
        index.program = program;
        index.lines = program.split(QLatin1Char('\n'));
        index.threadFrames.reset();
        index.frames.reset();
    }
    return index;
}

bool Context::isFlagAlias(const QString& text) const
{
    if (!store)
        return false;
    TypedVariableTable* table = store->getTable(QStringLiteral("B"));
    if (!table)
        return false;
    // This node's locals and the globals; which of them matched does not
    // matter, only whether one did.
    const bool withLocals = node && !nodeId.isEmpty();
    for (const VariableEntry& entry : std::as_const(table->variables)) {
        if ((entry.isGlobal || (withLocals && entry.nodeId == nodeId)) && entry.alias.trimmed() == text)
            return true;
    }
    return false;
}

SceneIndex SceneIndex::build(const CheckedProject& scene)
{
    SceneIndex index;
    for (const CheckedNodePtr& n : scene.checkedNodes()) {
        if (!index.firstByTitle.contains(n->checkedTitle()))
            index.firstByTitle.insert(n->checkedTitle(), n);
        if (!index.firstById.contains(n->checkedId()))
            index.firstById.insert(n->checkedId(), n);
    }
    for (const CheckedProject::Link& link : scene.checkedLinks()) {
        if (!link.start || !link.end)
            continue;
        index.farNodes[link.start.get()].append(link.end);
        if (link.end != link.start)
            index.farNodes[link.end.get()].append(link.start);
    }
    return index;
}

const SceneIndex* Context::sceneIndex() const
{
    if (!scene)
        return nullptr;
    if (!sceneIndexCache)
        return nullptr;
    if (!sceneIndexCache->has_value())
        *sceneIndexCache = SceneIndex::build(*scene);
    return &sceneIndexCache->value();
}

CheckedNodePtr Context::nodeTitled(const QString& title) const
{
    const SceneIndex* index = sceneIndex();
    return index ? index->firstByTitle.value(title) : nullptr;
}

QList<CheckedNodePtr> Context::farNodes() const
{
    if (!node)
        return {};
    const SceneIndex* index = sceneIndex();
    return index ? index->farNodes.value(node.get()) : QList<CheckedNodePtr>();
}

QString Context::ownerName(const QString& ownerNodeId) const
{
    int id = 0;
    if (!ownerNodeId.isEmpty() && readInt(ownerNodeId, &id) && id >= 0) {
        if (const SceneIndex* index = sceneIndex()) {
            const CheckedNodePtr owner = index->firstById.value(quint32(id));
            if (owner && !owner->checkedTitle().isEmpty())
                return owner->checkedTitle();
        }
    }
    return fill(QStringLiteral("节点ID=%1"), {ownerNodeId});
}

Context::RegisterPlace Context::findRegister(TypedVariableTable* table, qint64 index) const
{
    // One pass over the table in its own order: a global or a local of this
    // node wins; otherwise the first local of another node is named.
    RegisterPlace place;
    for (const VariableEntry& entry : std::as_const(table->variables)) {
        if (entry.index != index)
            continue;
        if (entry.isGlobal || (!nodeId.isEmpty() && entry.nodeId == nodeId)) {
            place.usable = true;
            return place;
        }
        if (!place.foreign && entry.nodeId != nodeId) {
            place.foreign = true;
            place.ownerNodeId = entry.nodeId;
        }
    }
    return place;
}

QString Context::existenceCheck(const QString& typeCode, qint64 index, const QString& label) const
{
    if (!store)
        return QString();
    TypedVariableTable* table = store->getTable(typeCode);
    if (!table)
        return fill(QStringLiteral("%1的类型表\"%2\"不存在"), {label, typeCode});
    const RegisterPlace place = findRegister(table, index);
    if (place.usable)
        return QString();
    if (place.foreign)
        return fill(QStringLiteral("%1\"%2%3\"已在其他节点\"%4\"的局部变量中配置，本节点不可引用"),
                    {label, typeCode, num(index), ownerName(place.ownerNodeId)});
    return fill(QStringLiteral("%1\"%2%3\"未在全局变量或当前节点的局部变量中配置"), {label, typeCode, num(index)});
}

void Context::lookupRegister(const QString& typeCode, int index, const QString& label,
                             RegisterFindings& findings) const
{
    if (!store)
        return;
    TypedVariableTable* table = store->getTable(typeCode);
    if (!table) {
        findings.addError(fill(QStringLiteral("%1的类型表\"%2\"不存在"), {label, typeCode}));
        return;
    }
    const RegisterPlace place = findRegister(table, index);
    if (place.usable)
        return;
    if (place.foreign) {
        const QString message =
            fill(QStringLiteral("%1\"%2%3\"已在其他节点\"%4\"的局部变量中配置，本节点不可引用"),
                 {label, typeCode, num(index), ownerName(place.ownerNodeId)});
        if (!findings.errors.contains(message))
            findings.addError(message);
        return;
    }
    const QString name = typeCode + num(index);
    if (!findings.missing.contains(name))
        findings.missing.append(name);
}

// ---------------------------------------------------------------------------
// Frame search over a program's lines

namespace {

bool isPatternSpace(QChar c)
{
    // What \s matches without Unicode properties.
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// Start of a line after its leading blanks.
int skipBlanks(const QString& line)
{
    int i = 0;
    while (i < line.size() && isPatternSpace(line.at(i)))
        ++i;
    return i;
}

// "<head><thread>_<frame>[" at the start of a line (head C or L): the
// head, thread and frame texts, or false.
bool instructionHead(const QString& line, QString* head, QString* thread, QString* frame)
{
    static const QRegularExpression headRegex(QStringLiteral("\\G([CL])(\\d+)_(\\d+)\\["));
    const int start = skipBlanks(line);
    if (start == line.size() || (line.at(start) != u'C' && line.at(start) != u'L'))
        return false;
    const QRegularExpressionMatch m = headRegex.match(line, start);
    if (!m.hasMatch())
        return false;
    *head = m.captured(1);
    *thread = m.captured(2);
    *frame = m.captured(3);
    return true;
}

bool instructionHead(const QString& line, const QString& head, QString* thread, QString* frame)
{
    QString found;
    return instructionHead(line, &found, thread, frame) && found == head;
}

// A state or action line "<non-blank text>[<thread>_<frame>_状态|动作]": as
// the greedy pattern does, the last "[" of the leading non-blank run that
// gives a match wins. Every match as thread and frame texts, the last "["
// first.
QList<std::pair<QString, QString>> stateActionFrames(const QString& line)
{
    static const QRegularExpression bodyRegex(QStringLiteral("\\G\\[(\\d+)_(\\d+)_(?:状态|动作)\\]"));
    QList<std::pair<QString, QString>> frames;
    if (!line.contains(QStringLiteral("_状态]")) && !line.contains(QStringLiteral("_动作]")))
        return frames;
    const int start = skipBlanks(line);
    int runEnd = start;
    while (runEnd < line.size() && !isPatternSpace(line.at(runEnd)))
        ++runEnd;
    // At least one character of the run stands before the "[".
    for (int p = runEnd - 1; p > start; --p) {
        if (line.at(p) != QLatin1Char('['))
            continue;
        const QRegularExpressionMatch m = bodyRegex.match(line, p);
        if (m.hasMatch())
            frames.append({m.captured(1), m.captured(2)});
    }
    return frames;
}

// The frame text of the state or action line of `thread` (the last "[" that
// matches), or a null string.
QString stateActionFrame(const QString& line, const QString& thread)
{
    for (const auto& [t, f] : stateActionFrames(line))
        if (t == thread)
            return f;
    return QString();
}

QString frameKey(const QString& head, const QString& thread, const QString& frame)
{
    return head + thread + u'_' + frame;
}

} // namespace

bool programHasFrame(ProgramIndex& program, const QString& head, const QString& thread, const QString& frame)
{
    if (!program.frames) {
        // Read once per program: every line's head, and the frames of its
        // state or action declarations (without head).
        QSet<QString> frames;
        for (const QString& line : std::as_const(program.lines)) {
            QString h, t, f;
            if (instructionHead(line, &h, &t, &f))
                frames.insert(frameKey(h, t, f));
            for (const auto& [declaredThread, declaredFrame] : stateActionFrames(line))
                frames.insert(frameKey(QString(), declaredThread, declaredFrame));
        }
        program.frames = std::move(frames);
    }
    return program.frames->contains(frameKey(head, thread, frame)) ||
           program.frames->contains(frameKey(QString(), thread, frame));
}

QStringList framesOfThread(const QStringList& programLines, const QString& head, const QString& thread)
{
    QStringList frames;
    for (const QString& line : programLines) {
        QString t, f;
        if (instructionHead(line, head, &t, &f) && t == thread && !frames.contains(f))
            frames.append(f);
        const QString g = stateActionFrame(line, thread);
        if (!g.isNull() && !frames.contains(g))
            frames.append(g);
    }
    return frames;
}

// ---------------------------------------------------------------------------
// Section lines: valid as they are (the compile command follows the sections)

FamilyResult checkSectionLine(const Context& ctx)
{
    // A header or footer with its thread part, anywhere in the line.
    if (containsThreadSectionLine(ctx.line))
        return QString();
    return std::nullopt;
}

} // namespace linecheck

// ---------------------------------------------------------------------------
// Entry and chain

using namespace linecheck;

InstructionLineChecker::InstructionLineChecker(std::shared_ptr<const CheckedProject> scene)
    : m_scene(std::move(scene)), m_store(TypedVariableManager::getInstance()),
      m_registry(ResourceManager::getInstance())
{
}

QString InstructionLineChecker::validateInstructionFormat(const QString& line,
                                                          const CheckedNodePtr& node) const
{
    return check(ParsedLine(line), node);
}

QString InstructionLineChecker::check(const ParsedLine& line, const CheckedNodePtr& node) const
{
    // The first family whose form the line has decides.
    using Family = FamilyResult (*)(const Context&);
    static const Family kChain[] = {
        checkSectionLine,     checkClockLine,        checkWaitLine,       checkTriggerLine,
        checkDelayLine,       checkStateLine,        checkActionLine,     checkConditionLine,
        checkStopLine,        checkCountLine,        checkJumpLine,       checkLogicAssignLine,
        checkLogicCompareLine, checkControlLine,     checkFrameLoopLine,  checkMotionLine,
        checkInterpolationLine, checkEncodeLine,     checkPipeLine,       checkIfLine,
        checkHoldLine,        checkOperationLine,    checkSlowPressLine,  checkModuleLine,
        checkFpgaLine,
    };

    if (line.kind() == ParsedLine::Kind::Blank)
        return QString();
    Context ctx(line);
    ctx.node = node;
    if (node)
        ctx.nodeId = QString::number(node->checkedId());
    ctx.scene = m_scene;
    ctx.store = m_store;
    ctx.registry = m_registry;
    ctx.sceneIndexCache = &m_sceneIndex;
    ctx.programIndexCache = &m_programIndex;

    for (Family family : kChain) {
        if (FamilyResult result = family(ctx))
            return *result;
    }

    if (ctx.line.startsWith(QLatin1String("//")) || ctx.line.startsWith(QLatin1Char('#')))
        return QString();
    if (ctx.line.toUpper() == QLatin1String("END"))
        return QString();
    return QStringLiteral("指令格式不正确");
}
