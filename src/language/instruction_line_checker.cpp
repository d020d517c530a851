/*
 * Judges a program line by offering it to a fixed chain of family checks, and provides the
 * register, scene and frame lookups that such checks share. The public check first cuts off a
 * trailing note, then checkCode() fills a Context and asks one family after the other. A family
 * answers with no value to pass the line on, with an empty text to accept it, or with a message to
 * refuse it. The scene and program indexes belong to the checker and are lent to each Context, so
 * that work done for one line serves the next. A caller with its own program text hands it over
 * through useProgramLines() before checking that node's lines.
 */
#include "language/instruction_line_checker.h"

#include "language/instruction_line_checker_context.h"

#include "language/family_declarations.h"
#include "language/instruction_line_frame.h"
#include "node_model/node_content.h"
#include "language/section_lines.h"
#include "language/state_diagram_program.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"
#include "language/program_text_lines.h"

#include <spdlog/spdlog.h>

namespace linecheck {

// Replaces "%1" to "%9" in a single pass over the pattern, so a value that itself contains "%1",
// such as a name typed by the user, is not expanded again.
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
            // One digit is read: "%2" takes values[1], and "%12" is "%1" followed by a plain "2".
            // "%0" and numbers above the argument count stay in the text as they are.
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
    // Text beyond the int range, such as "2147483648", fails like text that is no number. On
    // failure `value` keeps its old content, and a null `value` makes this a pure test.
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (ok && value)
        *value = n;
    return ok;
}

RegisterOperandText splitRegisterOperand(const QString& value, const QStringList& multiCharTypes)
{
    // The longer type names must be tried before the one-letter rule: with "TC" in the list "TC5"
    // splits into "TC" and "5", without it into "T" and "C5". The first prefix that fits wins, so
    // list order counts where one prefix begins another. The rest may be empty or no number; the
    // caller has to check it.
    for (const QString& prefix : multiCharTypes)
        if (value.startsWith(prefix))
            return {prefix, value.mid(prefix.size())};
    if (value.size() >= 2 && value.at(0).isLetter())
        return {value.left(1), value.mid(1)};
    return {};
}

void logError(const QString& text)
{
    // The text is passed as an argument and not as the format, so braces in a program line are
    // logged literally.
    spdlog::error("{}", text.toStdString());
}

// Puts all missing registers into one part and gives each format error its own, then joins the
// parts with "；". The result is logged once as a whole; without findings nothing is logged and the
// empty text means the line passed.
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
    // Stands in when the context was given no cache. It is shared by all such contexts of a thread
    // and refilled on each call, so the returned reference must not be kept across another call.
    static thread_local ProgramIndex uncached;
    ProgramIndex& index = programIndexCache ? *programIndexCache : uncached;
    // The caller has handed over the program of this node, which may be newer than the stored one.
    // This return has to come before programCode(), or the stored text would replace it.
    if (programIndexCache && node && index.givenFor == node.get())
        return index;
    // Without a handed-over program the stored text is fetched on each call, but split again only
    // if it differs from the indexed one. The null test is needed because Qt treats a null and an
    // empty string as equal: an index never filled would otherwise pass for that of an empty
    // program.
    const QString program = programCode();
    // What the index holds follows from the text alone; a program edited
    // between two checks is read again.
    if (!programIndexCache || index.program.isNull() || index.program != program)
        index.reset(program, splitProgramLines(program));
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
    // The alias is trimmed and `text` is not, so callers pass it without surrounding blanks.
    // Without a node only global entries count.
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
        // The first node in scene order keeps a title or an id that occurs more than once.
        if (!index.firstByTitle.contains(n->checkedTitle()))
            index.firstByTitle.insert(n->checkedTitle(), n);
        if (!index.firstById.contains(n->checkedId()))
            index.firstById.insert(n->checkedId(), n);
    }
    for (const CheckedProject::Link& link : scene.checkedLinks()) {
        // A link with a loose end connects nothing and is left out.
        if (!link.start || !link.end)
            continue;
        // Each end lists the other, so the neighbours of a node do not depend on the link's
        // direction. Two links between the same nodes list the neighbour twice.
        index.farNodes[link.start.get()].append(link.end);
        // A link from a node to itself would otherwise be entered twice.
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
    // Built on first demand and then reused, so later changes to the scene do not show until the
    // cache is reset. The returned pointer leads into that cache and is valid only as long.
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
    // The sign is tested before the conversion to quint32, where -1 would turn into 4294967295 and
    // be looked up as a real id.
    if (!ownerNodeId.isEmpty() && readInt(ownerNodeId, &id) && id >= 0) {
        if (const SceneIndex* index = sceneIndex()) {
            const CheckedNodePtr owner = index->firstById.value(quint32(id));
            if (owner && !owner->checkedTitle().isEmpty())
                return owner->checkedTitle();
        }
    }
    // Reached for an id that is no number, that no node has, or whose node has no title; the
    // message then still names the owner, for example "节点ID=7".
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
            // `foreign` may already be set from an earlier entry when a usable one turns up, so
            // callers have to test `usable` first.
            place.usable = true;
            return place;
        }
        // Entries are foreign only if their owner differs. With an empty node id, a local entry
        // that has no owner either is neither usable nor foreign and ends up reported as not
        // configured.
        if (!place.foreign && entry.nodeId != nodeId) {
            place.foreign = true;
            place.ownerNodeId = entry.nodeId;
        }
    }
    return place;
}

// Returns the finding at once, for checks that stop at the first failure; lookupRegister() makes
// the same decisions but collects them.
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

// Adds to `findings` instead of returning a message, so one line can report several registers
// together through collectedReport().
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
        // A line that uses the same foreign register twice reports it once.
        if (!findings.errors.contains(message))
            findings.addError(message);
        return;
    }
    // Only the bare name is stored, such as "D5", because collectedReport() quotes it and adds the
    // wording for the whole list.
    const QString name = typeCode + num(index);
    if (!findings.missing.contains(name))
        findings.missing.append(name);
}

// ---------------------------------------------------------------------------
// Frame search over a program's lines

namespace {

// Has to agree with \s in the patterns it replaces: an ideographic space (U+3000) is not a blank
// here, although QChar::isSpace() accepts it.
bool isPatternSpace(QChar c)
{
    // What \s matches without Unicode properties.
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// ASCII digits only, like \d without Unicode properties; QChar::isDigit() would also accept
// full-width digits.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Start of a line after its leading blanks.
int skipBlanks(const QString& line)
{
    int i = 0;
    while (i < line.size() && isPatternSpace(line.at(i)))
        ++i;
    return i;
}

// A state or action line "<non-blank text>[<thread>_<frame>_状态|动作]": as
// the greedy pattern does, the last "[" of the leading non-blank run that
// gives a match wins. Returns the frame text of that match, or a null string.
QString stateActionFrame(const QString& line, const QString& thread, const QString& wantedFrame)
{
    // \G ties the match to the offset given to match(), so the bracket at that position has to fit
    // and a later one is not found instead.
    static const QRegularExpression bodyRegex(QStringLiteral("\\G\\[(\\d+)_(\\d+)_(?:状态|动作)\\]"));
    // A cheap filter: lines with neither marker leave before the scan, and the single character is
    // looked for before the longer text.
    if (!(line.contains(u'态') && line.contains(QStringLiteral("_状态]"))) &&
        !(line.contains(u'作') && line.contains(QStringLiteral("_动作]"))))
        return QString();
    const int start = skipBlanks(line);
    int runEnd = start;
    while (runEnd < line.size() && !isPatternSpace(line.at(runEnd)))
        ++runEnd;
    // At least one character of the run stands before the "[".
    for (int p = runEnd - 1; p > start; --p) {
        // The scan runs from right to left. In "a[1_2_动作][1_3_动作]" thread "1" gives frame "3"; if
        // frame "2" is wanted, the last bracket is passed over and the first one matches.
        if (line.at(p) != QLatin1Char('['))
            continue;
        const QRegularExpressionMatch m = bodyRegex.match(line, p);
        if (!m.hasMatch() || m.capturedView(1) != thread)
            continue;
        // A null `wantedFrame` accepts any frame, which is how framesOfThread() asks.
        if (!wantedFrame.isNull() && m.capturedView(2) != wantedFrame)
            continue;
        return m.captured(2);
    }
    return QString();
}

} // namespace

// Reads "<blanks><head><thread>_<frame>[" by hand, without a regular expression. The two views
// point into `line`, so it must outlive them, and they are set only when the result is true.
bool instructionHead(const QString& line, const QString& head, QStringView* thread, QStringView* frame)
{
    if (head != u"C" && head != u"L")
        return false;
    const QStringView text(line);
    int at = skipBlanks(line);
    if (!text.mid(at).startsWith(head))
        return false;
    at += int(head.size());
    const int threadStart = at;
    while (at < text.size() && isDigit(text.at(at)))
        ++at;
    if (at == threadStart || at == text.size() || text.at(at) != u'_')
        return false;
    // Steps over the "_". In "  L2_15[" the thread starts at 3 and the frame at 5, and the "["
    // stands at 7: the thread is the one character "2", the frame the two characters "15".
    const int frameStart = ++at;
    while (at < text.size() && isDigit(text.at(at)))
        ++at;
    if (at == frameStart || at == text.size() || text.at(at) != u'[')
        return false;
    *thread = text.mid(threadStart, frameStart - 1 - threadStart);
    *frame = text.mid(frameStart, at - frameStart);
    return true;
}

std::optional<DeclaredFrame> declaredFrame(const QString& line)
{
    // Most lines hold neither word: they are not read.
    if (!(line.contains(u'态') && line.contains(QStringLiteral("_状态]"))) &&
        !(line.contains(u'作') && line.contains(QStringLiteral("_动作]"))))
        return std::nullopt;
    const ParsedLine parsed(line);
    if (parsed.kind() != ParsedLine::Kind::Declaration)
        return std::nullopt;
    const std::optional<Declaration> d = declarationLines().frameName(parsed);
    if (!d)
        return std::nullopt;
    // toString() copies the numbers, so the result does not depend on `parsed`, which ends with
    // this function.
    return DeclaredFrame{d->thread.toString(), d->frame.toString()};
}

bool programHasFrame(const QStringList& programLines, const QString& head, const QString& thread,
                     const QString& frame)
{
    for (const QString& line : programLines) {
        // Numbers are compared as text, so frame "05" is not frame "5". `head` narrows the
        // instruction lines only; a state or action line counts for either head.
        QStringView t, f;
        if (instructionHead(line, head, &t, &f) && t == thread && f == frame)
            return true;
        if (!stateActionFrame(line, thread, frame).isNull())
            return true;
    }
    return false;
}

QStringList framesOfThread(const QStringList& programLines, const QString& head, const QString& thread)
{
    // Filled in order of first appearance and without duplicates, from instruction heads as well
    // as state and action lines.
    QStringList frames;
    for (const QString& line : programLines) {
        QStringView t, f;
        if (instructionHead(line, head, &t, &f) && t == thread && !frames.contains(f))
            frames.append(f.toString());
        const QString g = stateActionFrame(line, thread, QString());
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
    // No value means "not a section line" and lets the next family try; the empty text above
    // claims the line as valid.
    return std::nullopt;
}

} // namespace linecheck

// ---------------------------------------------------------------------------
// Entry and chain

using namespace linecheck;

// The store and the registry are shared instances that the checker points to but does not own; the
// setters can replace them or set them to null.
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

void InstructionLineChecker::useProgramLines(const CheckedNodePtr& node, const QString& program,
                                             const QStringList& lines) const
{
    // An unchanged text keeps the index and whatever has been gathered in it.
    if (m_programIndex.program.isNull() || m_programIndex.program != program)
        m_programIndex.reset(program, lines);
    // Set on every call, also when the text is unchanged: two nodes may hold the same program, and
    // the mark has to name the current one. Context::programIndex() compares this address, so the
    // lines must then be checked with the same node object.
    m_programIndex.givenFor = node.get();
}

QString InstructionLineChecker::check(const ParsedLine& line, const CheckedNodePtr& node) const
{
    // A note behind the code ("-----" and free text, as the insert and update
    // commands write a page's 用户注解) is a comment to every family: the line
    // is judged as its code alone. A line that is nothing but a note is left
    // to the chain as it stands.
    if (const std::optional<QString> code = codeBeforeNote(line.text()))
        return checkCode(ParsedLine(*code), node);
    return checkCode(line, node);
}

QString InstructionLineChecker::checkCode(const ParsedLine& line, const CheckedNodePtr& node) const
{
    using Check = FamilyResult (*)(const Context&);
    // The families in the order they are tried: the first that claims the
    // line decides, also where a line carries the words of two families.
    static const Check kChain[] = {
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
    // Made anew for each line; what should last beyond it is kept in the checker's members.
    Context ctx(line);
    ctx.node = node;
    if (node) {
        const quint32 id = node->checkedId();
        // Lines of one node usually follow each other, so the id is turned into text only when it
        // changes. The optional starts empty and differs from every id, 0 included. Without a node
        // the id text stays empty and local variables do not count as usable.
        if (m_id != id) {
            m_id = id;
            m_idText = QString::number(id);
        }
        ctx.nodeId = m_idText;
    }
    ctx.scene = m_scene;
    ctx.store = m_store;
    ctx.registry = m_registry;
    // The indexes are lent by address, so what one family builds for this line is there for the
    // following lines.
    ctx.sceneIndexCache = &m_sceneIndex;
    ctx.programIndexCache = &m_programIndex;

    for (Check check : kChain) {
        // The condition asks whether there is an answer, not whether it has text: an empty message
        // ends the chain with "valid".
        if (FamilyResult result = check(ctx))
            return *result;
    }

    // Comment lines are accepted only after the chain, so a family that claims such a line decides
    // first.
    if (ctx.line.startsWith(QLatin1String("//")) || ctx.line.startsWith(QLatin1Char('#')))
        return QString();
    // Accepted in any letter case, but only if nothing else stands in the line.
    if (ctx.line.toUpper() == QLatin1String("END"))
        return QString();
    return QStringLiteral("指令格式不正确");
}
