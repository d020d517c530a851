// Control lines and frame-loop lines.
#include "language/instruction_line_checker_context.h"

#include "language/family_control.h"
#include "language/family_frame_loop.h"
#include "node_model/node_content.h"

#include <map>
#include <set>

namespace linecheck {

namespace {

// The controller addresses a control line's object by its number: this
// node, a node wired to it, or a sensor S<n>.
bool isControllableObject(const Context& ctx, const QString& object)
{
    static const QRegularExpression sensorRegex(QStringLiteral("S(\\d+)"));
    // Without a scene farNodes() is empty, so just the node's own title and sensor numbers can
    // pass. Titles are trimmed here, while the caller hands over an object that is already
    // trimmed.
    if (ctx.nodeTitle().trimmed() == object)
        return true;
    for (const CheckedNodePtr& far : ctx.farNodes())
        if (far->checkedTitle().trimmed() == object)
            return true;
    // A sensor number must fit 32 bits and be above zero: "S3" passes, while "S0" matches the
    // expression but fails the last test.
    const QRegularExpressionMatch m = sensorRegex.match(object);
    int sensor = 0;
    return m.hasMatch() && readInt(m.captured(1), &sensor) && sensor > 0;
}

} // namespace

// There are three outcomes. A line of the wrong shape that still holds the family's opening
// bracket text is claimed with the format message, another line of the wrong shape returns nothing
// so that a different family may take it, and a line of the right shape has its object and mode
// checked.
FamilyResult checkControlLine(const Context& ctx)
{
    const ControlFamily& c = controlFamily();
    const ParsedLine& line = ctx.parsed;
    const QStringView objectField = line.field(QStringLiteral("object"));
    const QStringView modeField = line.field(QStringLiteral("control"));
    // Sequential, both fields present, no "_" in the control word, nothing
    // but blanks after the arrow.
    const bool whole = line.family() == &c && line.is(c.objectControl) && line.prefix() == u"L" &&
                       !objectField.isEmpty() && !modeField.isEmpty() && !modeField.contains(u'_') &&
                       onlyGrammarBlanks(line.rest());
    if (!whole) {
        if (!ctx.line.contains(QStringLiteral("[控制_")) && !ctx.line.contains(QStringLiteral("[控制]")))
            return std::nullopt;
        const QString message = QStringLiteral(
            "控制指令格式错误：应为 L<x>_<y>[控制_<对象>_<控制模式>]-->（各字段不可为空，控制模式 ∈ 暂停/恢复/停止/运行）");
        logError(message);
        return message;
    }
    // The shape test looks at the untrimmed fields, so a field made of blanks gets past it and
    // becomes empty here. The checks below then name the empty field instead of giving the general
    // format message.
    const QString object = objectField.trimmed().toString();
    const QString mode = modeField.trimmed().toString();
    QStringList errors;
    // The order decides the message: the noObject placeholder is caught before the wiring test,
    // which would otherwise report it as an unconnected node. Without a node there is nothing to
    // compare the object with, so the wiring test is skipped.
    if (object.isEmpty())
        errors.append(QStringLiteral("对象为空"));
    else if (object == c.noObject)
        errors.append(QStringLiteral("对象未指定（当前节点输出未连接到其他节点的暂停输入端口）"));
    else if (ctx.node && !isControllableObject(ctx, object))
        errors.append(fill(QStringLiteral("对象\"%1\"不是本节点，也未与本节点连接"), {object}));
    // Checked apart from the object, so one message can report a bad object and a bad mode
    // together.
    if (mode.isEmpty())
        errors.append(QStringLiteral("控制模式为空"));
    else if (!c.controls.offers(mode))
        errors.append(fill(QStringLiteral("控制模式\"%1\"无效（应为 %2）"), {mode, c.controls.listed()}));
    if (errors.isEmpty())
        return QString();
    const QString message = fill(QStringLiteral("控制指令格式错误：%1"), {errors.join(QStringLiteral("；"))});
    logError(message);
    return message;
}

// ---------------------------------------------------------------------------
// Frame loops

namespace {

// Thread number -> frames found for it in the node's sequential sections
// and state and action lines.
using ThreadFrameIndex = std::map<int, std::set<int>>;

// One pass with a running thread: a section head sets it, and the sequential lines that follow are
// filed under it. After a head for thread 1, a line beginning "L1_5[" adds frame 5 to index[1].
// State and action lines carry their own thread number and are filed by that instead.
ThreadFrameIndex buildThreadFrameIndex(const QStringList& programLines)
{
    static const QRegularExpression seqHeadRegex(QStringLiteral("^\\s*L(\\d+)_T\\d+\\(\\[.*段头\\]\\)-->"));
    // Text each expression cannot match without, looked for first (one
    // character before the words).
    static const QString seqHeadEnd = QStringLiteral("段头])-->");
    static const QString sequentialHead = QStringLiteral("L");
    // A number too large for int becomes 0. The lookups below ask for threads and frames above 0,
    // so such an entry cannot prove that a target exists.
    const auto toIntOrZero = [](QStringView digits) {
        bool ok = false;
        const int n = digits.toInt(&ok, 10);
        return ok ? n : 0;
    };

    ThreadFrameIndex index;
    int currentThread = 0;
    for (const QString& line : programLines) {
        if (line.contains(u'段') && line.contains(seqHeadEnd)) {
            const QRegularExpressionMatch m = seqHeadRegex.match(line);
            if (m.hasMatch()) {
                currentThread = toIntOrZero(m.capturedView(1));
                // The bare subscript creates the thread's entry with an empty set. A section
                // without frames thus counts as an existing thread, and a target in it is reported
                // as a missing frame, not a missing thread.
                index[currentThread];
                continue;
            }
        }
        QStringView thread, frame;
        // Sequential lines before the first section head have no running thread and are not filed
        // here.
        if (currentThread > 0 && instructionHead(line, sequentialHead, &thread, &frame)) {
            index[currentThread].insert(toIntOrZero(frame));
            continue;
        }
        if (const auto declared = declaredFrame(line))
            index[toIntOrZero(declared->thread)].insert(toIntOrZero(declared->frame));
    }
    return index;
}

// Built once per program text: every frame-loop line of a node reads the
// same index.
const ThreadFrameIndex& threadFrameIndexOf(const Context& ctx)
{
    // Static because the function returns a reference, which must outlive the call.
    static const ThreadFrameIndex none;
    if (!ctx.node)
        return none;
    ProgramIndex& program = ctx.programIndex();
    // The optional tells "not yet built" from "built but empty", so a program without threads is
    // not scanned again through the same index. ProgramIndex::reset() clears it when the program
    // changes.
    if (!program.threadFrames)
        program.threadFrames = buildThreadFrameIndex(program.lines);
    return *program.threadFrames;
}

// A thread the family names (1..99), else an error and -1.
int threadNumberCheck(const QString& label, const QString& text, QStringList& errors)
{
    const NumberRange& threads = frameLoopFamily().threads;
    int n = 0;
    // Text that is no integer and a number outside the range get the same message. The caller sees
    // -1, which fails its "> 0" tests and so skips the existence check.
    if (readInt(text, &n) && threads.contains(n))
        return n;
    errors.append(fill(QStringLiteral("%1\"%2\"应为 %3~%4 的整数"), {label, text, num(threads.minimum), num(threads.maximum)}));
    return -1;
}

// An empty field gets its own message; either way one error is added and -1 comes back, so the
// caller can go on and collect the errors of the other fields.
int threadField(const QString& emptyMessage, const QString& label, const QString& text, QStringList& errors)
{
    if (text.isEmpty()) {
        errors.append(emptyMessage);
        return -1;
    }
    return threadNumberCheck(label, text, errors);
}

void actionCheck(const QString& action, QStringList& errors)
{
    const WordChoice& actions = frameLoopFamily().actions;
    if (action.isEmpty())
        errors.append(QStringLiteral("动作为空"));
    else if (!actions.offers(action))
        errors.append(fill(QStringLiteral("动作\"%1\"无效（应为 %2）"), {action, actions.listed()}));
}

// Each error wrapped by the form's words, joined, logged.
QString frameLoopResult(const QStringList& errors, const QString& words)
{
    // The wrapping is done per error, so two errors A and B under the words "X错误：%1" give
    // "X错误：A；X错误：B".
    if (errors.isEmpty())
        return QString();
    QStringList parts;
    for (const QString& error : errors)
        parts.append(fill(words, {error}));
    const QString result = parts.join(QStringLiteral("；"));
    logError(result);
    return result;
}

} // namespace

FamilyResult checkFrameLoopLine(const Context& ctx)
{
    const FrameLoopFamily& l = frameLoopFamily();
    const ParsedLine& line = ctx.parsed;
    // The forms are whole with head L or C and nothing but blanks after the
    // arrow; any other frame-loop text gets the family's format message.
    const bool whole = line.family() == &l && (line.prefix() == u"L" || line.prefix() == u"C") &&
                       onlyGrammarBlanks(line.rest());
    // A detect line of a combinational section may carry its relation (与/或);
    // the encoder writes it into the record.
    const bool targetForm = line.is(l.wait) || line.is(l.detect) || line.is(l.jump) ||
                            (line.is(l.detectWithRelation) && l.relations.offers(line.field(QStringLiteral("relation"))));

    // Existence is proved only for sequential lines of a node; the index is
    // built only for a line that needs it.
    const bool combinational = line.prefix() == u"C";
    const bool proveExistence = ctx.node && !combinational;
    QStringList errors;

    if (whole && targetForm) {
        // A detect line with a relation is reported under the plain detect name, so both detect
        // forms give the same message prefix.
        const QString kind = line.is(l.detectWithRelation) ? l.detect.name : line.form()->name;
        const QString threadText = line.trimmedField(QStringLiteral("thread"));
        const QString frameText = line.trimmedField(QStringLiteral("frame"));
        const int thread = threadField(QStringLiteral("目标线程号为空"), QStringLiteral("目标线程号"), threadText, errors);
        int frame = -1;
        if (frameText.isEmpty()) {
            errors.append(QStringLiteral("目标帧号为空"));
        } else if (!readInt(frameText, &frame) || !l.frames.contains(frame)) {
            errors.append(fill(QStringLiteral("%1\"%2\"应为 %3~%4 的整数"),
                               {QStringLiteral("目标帧号"), frameText, num(l.frames.minimum), num(l.frames.maximum)}));
            // Reset so that a number that was read but is out of range does not reach the
            // existence check and cause a second error.
            frame = -1;
        }
        if (proveExistence && thread > 0) {
            const ThreadFrameIndex& index = threadFrameIndexOf(ctx);
            // A missing thread hides the frame check, since its frames would be missing too. With
            // frames {1, 5} known for thread 1, target 1/7 reports "L1_7", while a target in an
            // unknown thread 2 reports just "T2". Frame 0 is not looked up.
            const auto it = index.find(thread);
            if (it == index.end())
                errors.append(fill(QStringLiteral("目标线程\"T%1\"在节点\"%2\"的程序代码中不存在"),
                                   {num(thread), ctx.nodeTitle()}));
            else if (frame > 0 && !it->second.count(frame))
                errors.append(fill(QStringLiteral("目标帧\"L%1_%2\"在节点\"%3\"的程序代码中不存在"),
                                   {num(thread), num(frame), ctx.nodeTitle()}));
        }
        return frameLoopResult(errors, QStringLiteral("帧环_") + kind + QStringLiteral("错误：%1"));
    }

    if (whole && line.is(l.singleThread)) {
        const int thread = threadField(QStringLiteral("目标线程号为空"), QStringLiteral("目标线程号"),
                                       line.trimmedField(QStringLiteral("thread")), errors);
        actionCheck(line.trimmedField(QStringLiteral("control")), errors);
        if (proveExistence && thread > 0) {
            const ThreadFrameIndex& index = threadFrameIndexOf(ctx);
            // The action addresses the whole thread, so its presence in the index is enough and
            // its frames do not matter.
            if (!index.count(thread))
                errors.append(fill(QStringLiteral("目标线程\"T%1\"在节点\"%2\"的程序代码中不存在"),
                                   {num(thread), ctx.nodeTitle()}));
        }
        return frameLoopResult(errors, QStringLiteral("帧环_控制_单线程操作错误：%1"));
    }

    if (whole && line.is(l.multiThread)) {
        const int start = threadField(QStringLiteral("起始线程号为空"), QStringLiteral("起始线程号"),
                                      line.trimmedField(QStringLiteral("start")), errors);
        const int end = threadField(QStringLiteral("结束线程号为空"), QStringLiteral("结束线程号"),
                                    line.trimmedField(QStringLiteral("end")), errors);
        // Compared just when both numbers are valid, as -1 marks a field already reported. Equal
        // numbers are a range of one thread.
        if (start > 0 && end > 0 && end < start)
            errors.append(fill(QStringLiteral("起始线程号(%1)不能大于结束线程号(%2)"), {num(start), num(end)}));
        actionCheck(line.trimmedField(QStringLiteral("control")), errors);
        if (proveExistence && start > 0 && end > 0 && end >= start) {
            const ThreadFrameIndex& index = threadFrameIndexOf(ctx);
            QStringList absent;
            // Both ends passed the family's thread range, which bounds the loop. For 2 to 4 with
            // threads 2 and 4 in the index, the single message lists T3.
            for (int t = start; t <= end; ++t)
                if (!index.count(t))
                    absent.append(QLatin1Char('T') + num(t));
            if (!absent.isEmpty())
                errors.append(fill(QStringLiteral("以下目标线程在节点\"%1\"的程序代码中不存在：%2"),
                                   {ctx.nodeTitle(), absent.join(QStringLiteral("、"))}));
        }
        return frameLoopResult(errors, QStringLiteral("帧环_控制_多线程操作错误：%1"));
    }

    // Reached by lines that fit none of the forms above, including a detect line whose relation
    // the family does not offer. The bracket text decides between the format message and leaving
    // the line to another family.
    if (!ctx.line.contains(QStringLiteral("[帧环_")))
        return std::nullopt;
    const QString message = QStringLiteral(
        "帧环指令格式错误：合法形式为 L<x>_<y>[帧环_等待_<线程>_<帧号>]--> / C<x>_<y>[帧环_检测_<线程>_<帧号>]--> / "
        "[LC]<x>_<y>[帧环_跳转_<线程>_<帧号>]--> / [LC]<x>_<y>[帧环_控制_单线程操作_<线程>_<动作>]--> / "
        "[LC]<x>_<y>[帧环_控制_多线程操作_<起始线程>_<结束线程>_<动作>]-->");
    logError(message);
    return message;
}

} // namespace linecheck
