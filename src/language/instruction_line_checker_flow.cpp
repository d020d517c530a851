// Delay, state and action, condition, stop, count and jump lines.
#include "language/instruction_line_checker_context.h"

#include "language/family_condition.h"
#include "language/family_count.h"
#include "language/family_declarations.h"
#include "language/family_delay.h"
#include "language/family_jump.h"
#include "language/family_stop.h"

#include "node_model/node_content.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

#include <spdlog/spdlog.h>

namespace linecheck {

namespace {

// The messages of one family's jump target check.
struct JumpTargetMessages {
    // The texts are UTF-8 and are decoded with QString::fromUtf8 when a message is built. The
    // placeholder numbers must keep their meaning, because jumpTargetCheck passes the arguments by
    // position.
    const char* illegalCharacters;   // %1 target
    const char* notFound;            // %1 target, %2 node title
    const char* noLine;              // %1 target, %2 node title, %3 thread
};

// Shared by jumpTargetCheck and checkJumpLine, so that both refuse the same characters: "[", "]"
// and "|".
const QRegularExpression& invalidJumpChars()
{
    static const QRegularExpression re(QStringLiteral("[\\[\\]|]"));
    return re;
}

// The thread number of the line's head ("L3_..." gives 3), or -1.
int headThread(const QString& line)
{
    // Anchored at the first character, which works because the context's line is trimmed. A thread
    // number beyond 32 bits also ends as -1.
    static const QRegularExpression headRegex(QStringLiteral("^[CL](\\d+)_"));
    const QRegularExpressionMatch m = headRegex.match(line);
    int thread = -1;
    return m.hasMatch() && readInt(m.captured(1), &thread) ? thread : -1;
}

// A named target leads to the frame of its state or action line
// "<name>[<thread>_<frame>_状态|动作]" in the same thread: without such a
// line (or on frame 0) the controller has nowhere to go.
// The program's state and action lines, read once per program.
const QList<ProgramIndex::Declared>& declaredTargets(ProgramIndex& program)
{
    // An empty list still counts as read, so a program without state or action lines is not
    // scanned again until ProgramIndex::reset().
    if (program.declared)
        return *program.declared;
    const DeclarationLines& declarations = declarationLines();
    QList<ProgramIndex::Declared> declared;
    for (const QString& raw : std::as_const(program.lines)) {
        // Comment lines and lines without either word are dropped before the costlier parse. The
        // words may still stand elsewhere in the line, so the parse below has the final say.
        const QStringView line = QStringView(raw).trimmed();
        // One character is looked for before each word.
        if (line.startsWith(u"//") ||
            (!(line.contains(u'态') && line.contains(u"状态")) && !(line.contains(u'作') && line.contains(u"动作"))))
            continue;
        // The word stands alone in its bracket or before another field.
        const ParsedLine parsed(line.toString());
        // The word is a view into the parsed body, which lets the next test compare end positions:
        // a line whose bracket is left open directly after the word, as in "name[1_2_状态", is not
        // taken as a declaration.
        const QStringView word = parsed.word();
        if (parsed.kind() != ParsedLine::Kind::Declaration || (word != declarations.stateWord && word != declarations.actionWord) ||
            (!parsed.bodyClosed() && word.data() + word.size() == parsed.body().data() + parsed.body().size()))
            continue;
        // Copied into strings because the parse, and the text its views point into, ends with this
        // turn of the loop. Thread and frame stay as text and are turned into numbers when a
        // target is looked up.
        declared.append({parsed.name().trimmed().toString(), parsed.threadText().toString(), parsed.frameText().toString()});
    }
    program.declared = std::move(declared);
    return *program.declared;
}

// Goes on past a name that matches with the wrong thread or frame, since one name may be declared
// several times. For name A declared at 1/0 and again at 1/4, thread 1 is proved by the second
// entry. The numbers are compared as integers, so "01" equals 1.
bool threadDeclaresTarget(ProgramIndex& program, int thread, const QString& name)
{
    for (const ProgramIndex::Declared& d : declaredTargets(program)) {
        if (d.name != name)
            continue;
        int lineThread = -1;
        int frame = 0;
        if (readInt(d.thread, &lineThread) && lineThread == thread && readInt(d.frame, &frame) && frame > 0)
            return true;
    }
    return false;
}

// Condition and count lines: a frame reference is valid as it is.
QString jumpTargetCheck(const Context& ctx, const QString& target, const JumpTargetMessages& messages)
{
    static const QRegularExpression customFrameRegex(QStringLiteral("^F\\d+$"));
    // Needs no node, so it comes first and applies to a line checked on its own as well.
    if (invalidJumpChars().match(target).hasMatch())
        return fill(QString::fromUtf8(messages.illegalCharacters), {target});
    // The state and action tables and the program belong to the node; without one the target
    // cannot be proved wrong and is accepted.
    if (!ctx.node)
        return QString();
    if (customFrameRegex.match(target).hasMatch())
        return QString();
    QString message;
    // Two steps with separate messages: the name must stand in one of the node's tables, and then
    // the program must hold its line in the thread of this line's head. The program is read just
    // for a name the tables know. For a line starting "L3_", a declaration in thread 2 does not
    // help.
    if (!ctx.stateNames().contains(target) && !ctx.actionNames().contains(target))
        message = fill(QString::fromUtf8(messages.notFound), {target, ctx.nodeTitle()});
    else if (const int thread = headThread(ctx.line); !threadDeclaresTarget(ctx.programIndex(), thread, target))
        message = fill(QString::fromUtf8(messages.noLine), {target, ctx.nodeTitle(), num(thread)});
    else
        return QString();
    logError(message);
    return message;
}

} // namespace

// ---------------------------------------------------------------------------
// Delay lines

FamilyResult checkDelayLine(const Context& ctx)
{
    // Lines of another family, with another head or without a recognised form are left to the
    // other checks. Direct values and times are accepted at once; the rest is about registers,
    // where the type is checked first and then whether the variable exists.
    const DelayFamily& d = delayFamily();
    const ParsedLine& line = ctx.parsed;
    // Delay lines stand in sequential sections (head "L"); what follows the
    // arrow is not looked at.
    if (line.family() != &d || line.prefix() != u"L" || !line.form())
        return std::nullopt;
    // Neither the steps nor the time parts are bounded here.
    if (line.is(d.value) || line.is(d.time))
        return QString();
    // A field that cannot be read as a register leaves the line unclaimed instead of giving an
    // error.
    const auto reg = readRegisterText(line.field(QStringLiteral("register")));
    if (!reg)
        return std::nullopt;
    const QString& type = reg->letters;
    // A register text without an index value is looked up as index 0.
    const int index = reg->index.value_or(0);

    if (line.is(d.singleRegister)) {
        if (!d.registers.offers(type))
            return fill(QStringLiteral("延时_单寄存器模式格式错误：寄存器类型\"%1\"无效"), {type});
        // An empty message means that the register is a global or a local of this node. Otherwise
        // the plain message goes to the log and the caller gets it wrapped in the delay family's
        // words.
        const QString message = ctx.existenceCheck(type, index, QStringLiteral("延时_单寄存器模式"));
        if (!message.isEmpty()) {
            spdlog::error("[validate] {}", message.toStdString());
            return fill(QStringLiteral("延时_单寄存器模式校验失败：%1"), {message});
        }
        spdlog::info("[validate] 延时_单寄存器模式: {}{} 命中全局或当前节点局部", type.toStdString(), index);
        return QString();
    }

    // The order is the register order: the label at position k belongs to the register at index +
    // k, so the list needs at least kTimeRegisters entries.
    static const QStringList fieldLabels{QStringLiteral("时"), QStringLiteral("分"), QStringLiteral("秒"),
                                         QStringLiteral("毫秒")};
    if (!d.registers.offers(type))
        return fill(QStringLiteral("延时_寄存器时分模式格式错误：寄存器类型\"%1\"无效"), {type});
    // Hours, minutes, seconds and milliseconds in four consecutive registers.
    QStringList messages;
    // For a start index of 10 the hour is looked up at 10, the minute at 11, the second at 12 and
    // the millisecond at 13. The loop does not stop at a missing register, so the message names
    // each one that is missing.
    for (int k = 0; k < DelayFamily::kTimeRegisters; ++k) {
        const QString label = QStringLiteral("延时_寄存器时分模式_") + fieldLabels.at(k);
        // Widened before adding, because an index near the top of int would overflow with the
        // offset.
        const QString message = ctx.existenceCheck(type, qint64(index) + k, label);
        if (!message.isEmpty())
            messages.append(message);
    }
    if (!messages.isEmpty())
        return fill(QStringLiteral("延时_寄存器时分模式校验失败：%1"), {messages.join(QStringLiteral("；"))});
    return QString();
}

// ---------------------------------------------------------------------------
// State and action lines

namespace {

// A state or action line whose name holds no blank and whose bracket holds
// nothing after its word.
FamilyResult declarationLine(const Context& ctx, bool state)
{
    // Serves both kinds of line; `state` selects the word, the table and the message. A line with
    // the other word, with further text in the bracket or with a blank in its name returns
    // nothing. The thread and frame numbers are not checked here.
    const DeclarationLines& lines = declarationLines();
    const auto d = lines.read(ctx.parsed);
    if (!d || d->word != (state ? lines.stateWord : lines.actionWord) || !d->more.isNull() || hasGrammarBlank(d->name))
        return std::nullopt;
    const QString name = d->name.trimmed().toString();
    // Without a node there is no table to look in, so the form alone makes the line valid.
    if (!ctx.node)
        return QString();
    if ((state ? ctx.stateNames() : ctx.actionNames()).contains(name))
        return QString();
    const QString message =
        fill(state ? QStringLiteral("状态指令错误：状态\"%1\"未在节点\"%2\"的状态表中定义")
                   : QStringLiteral("动作指令错误：动作\"%1\"未在节点\"%2\"的动作表中定义"),
             {name, ctx.nodeTitle()});
    logError(message);
    return message;
}

} // namespace

FamilyResult checkStateLine(const Context& ctx)
{
    return declarationLine(ctx, true);
}

FamilyResult checkActionLine(const Context& ctx)
{
    return declarationLine(ctx, false);
}

// ---------------------------------------------------------------------------
// Condition lines

namespace {

// Kinds of IO-like condition signals, tried in order.
struct PointSignal {
    // The fields go from the general to the particular fault of one prefix; conditionSignalCheck
    // picks the one that fits how far the signal text got.
    const char* prefix;          // "DI" / "DO"
    const char* badState;        // %1 state
    const char* bare;            // the prefix alone
    const char* noBit;           // %1 signal
    const char* malformed;       // %1 signal
};

// The order is tied to pointRegexes in conditionSignalCheck, which uses the same position for the
// expression and its messages. Reordering one without the other would report a bad DI state in the
// words for DO.
const PointSignal kPointSignals[] = {
    {"DI", "条件_输入格式错误：信号状态\"%1\"无效", "条件_输入格式错误：DI 后缺少模块号与位号（应为 DIx.y，如 DI0.0）",
     "条件_输入格式错误：信号\"%1\"缺少位号，应为 DIx.y（如 DI0.0）", "条件_输入格式错误：信号\"%1\"应为 DIx.y（如 DI0.0）"},
    {"DO", "条件_输出格式错误：信号状态\"%1\"无效", "条件_输出格式错误：DO 后缺少模块号与位号（应为 DOx.y，如 DO0.0）",
     "条件_输出格式错误：信号\"%1\"缺少位号，应为 DOx.y（如 DO0.0）", "条件_输出格式错误：信号\"%1\"应为 DOx.y（如 DO0.0）"},
};

// Empty when the signal and state are fine, else the message.
QString conditionSignalCheck(const Context& ctx, const QString& signal, const QString& state)
{
    // Complete signals such as "DI0.0" or "B3" are settled by these expressions first. What is
    // left is either a broken form of them or a name, and the steps below try them in that order.
    static const QRegularExpression diRegex(QStringLiteral("^DI(\\d+)\\.(\\d+)$"));
    static const QRegularExpression doRegex(QStringLiteral("^DO(\\d+)\\.(\\d+)$"));
    static const QRegularExpression flagRegex(QStringLiteral("^B(\\d+)$"));
    const QStringList onOffStates = conditionFamily().states.texts();
    const QRegularExpression* pointRegexes[] = {&diRegex, &doRegex};

    for (int i = 0; i < 2; ++i) {
        if (pointRegexes[i]->match(signal).hasMatch())
            return onOffStates.contains(state) ? QString() : fill(QString::fromUtf8(kPointSignals[i].badState), {state});
    }
    if (flagRegex.match(signal).hasMatch())
        return onOffStates.contains(state) ? QString()
                                           : fill(QStringLiteral("条件_标志格式错误：信号状态\"%1\"无效"), {state});
    // Reached when the text is no complete point. "DI" alone gets the bare message, "DI0" the
    // missing bit message and "DI0.x" the malformed one. A sensor, node or alias whose name begins
    // with DI or DO is therefore not looked up by name.
    for (const PointSignal& kind : kPointSignals) {
        const QString prefix = QString::fromLatin1(kind.prefix);
        if (!signal.startsWith(prefix))
            continue;
        if (signal == prefix)
            return QString::fromUtf8(kind.bare);
        if (!signal.contains(QLatin1Char('.')))
            return fill(QString::fromUtf8(kind.noBit), {signal});
        return fill(QString::fromUtf8(kind.malformed), {signal});
    }
    // "B1x" is taken for a mistyped flag, while a name such as "Base" has no digit after the B and
    // goes on to the name lookups.
    if (signal.size() >= 2 && signal.at(0) == QLatin1Char('B') && signal.at(1).isDigit())
        return fill(QStringLiteral("条件_标志格式错误：标志\"%1\"应为 B+数字（如 B0）"), {signal});

    // A name: flag alias, sensor, node.
    bool matched = false;
    // A flag alias takes the on/off states. A match does not end the search: a sensor of the same
    // name is still examined below and must accept the state too.
    if (ctx.isFlagAlias(signal)) {
        if (!onOffStates.contains(state))
            return fill(QStringLiteral("条件_标志格式错误：信号状态\"%1\"无效"), {state});
        matched = true;
    }
    if (ctx.registry) {
        // The first sensor with this name decides; null entries are skipped.
        for (const std::shared_ptr<BaseSensor>& sensor : ctx.registry->getAllSensors()) {
            if (!sensor || sensor->getName() != signal)
                continue;
            QStringList allowed;
            if (sensor->hasStateConfig())
                allowed = sensor->getStateConfig().getStateNames();
            // A sensor with no state configuration, or with one that lists no states, falls back
            // to the on/off states.
            if (allowed.isEmpty())
                allowed = onOffStates;
            if (!allowed.contains(state))
                return fill(QStringLiteral("条件_传感器格式错误：传感器\"%1\"无状态\"%2\""), {signal, state});
            matched = true;
            break;
        }
    }
    if (!matched) {
        // Nodes come last and are tried just when neither an alias nor a sensor matched. The state
        // must be in that node's state table; its actions do not count.
        if (const CheckedNodePtr named = ctx.nodeTitled(signal)) {
            if (!Context::stateNamesOf(named.get()).contains(state))
                return fill(QStringLiteral("条件_对象格式错误：节点\"%1\"无状态\"%2\""), {signal, state});
            matched = true;
        }
    }
    if (!matched)
        return fill(QStringLiteral("条件指令格式错误：信号ID\"%1\"不是 DIx.y/DOx.y/Bn，也未找到同名传感器或节点"),
                    {signal});
    return QString();
}

} // namespace

FamilyResult checkConditionLine(const Context& ctx)
{
    static const JumpTargetMessages messages{
        "条件指令格式错误：跳转目标\"%1\"含有非法字符（[、]、|）",
        "条件指令错误：跳转目标\"%1\"在节点\"%2\"的状态表与动作表中均不存在，",
        "条件指令错误：跳转目标\"%1\"在节点\"%2\"的线程%3中没有对应的状态行或动作行"};
    const ParsedLine& line = ctx.parsed;
    // Head "C" or "L", the line ends at the target's arrow; a target holds
    // no bar.
    const std::optional<ConditionTarget> tail = conditionTarget(line);
    // The signal and state are tested untrimmed here. A field with no characters leaves the line
    // unclaimed, while one made of blanks keeps it claimed and is reported as empty below.
    if (!tail || (line.prefix() != u"L" && line.prefix() != u"C") || !tail->after.isEmpty() ||
        tail->target.contains(u'|') || line.field(QStringLiteral("signal")).isEmpty() ||
        line.field(QStringLiteral("state")).isEmpty())
        return std::nullopt;
    const QString signal = line.trimmedField(QStringLiteral("signal"));
    const QString state = line.trimmedField(QStringLiteral("state"));
    const QString target = tail->target.trimmed().toString();
    if (signal.isEmpty())
        return QStringLiteral("条件指令格式错误：信号ID为空");
    if (state.isEmpty())
        return QStringLiteral("条件指令格式错误：信号状态为空");
    if (target.isEmpty())
        return QStringLiteral("条件指令格式错误：跳转目标为空");
    // The signal comes before the target and the first fault ends the check, so a line with both
    // wrong shows the target's fault after the signal is corrected.
    const QString message = conditionSignalCheck(ctx, signal, state);
    if (!message.isEmpty())
        return message;
    return jumpTargetCheck(ctx, target, messages);
}

// ---------------------------------------------------------------------------
// Stop lines

FamilyResult checkStopLine(const Context& ctx)
{
    const ParsedLine& line = ctx.parsed;
    // The one accepted form is the sequential stop with head L and nothing but blanks after the
    // arrow. Another line with the stop bracket text gets the message; the rest is passed on.
    if (line.family() == &stopFamily() && line.is(stopFamily().sequentialStop) && line.prefix() == u"L" &&
        onlyGrammarBlanks(line.rest()))
        return QString();
    if (ctx.line.contains(QStringLiteral("[停止_")))
        return QStringLiteral("停止指令格式错误：合法形式为 L<x>_<y>[停止_时序停止]-->");
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Count lines

FamilyResult checkCountLine(const Context& ctx)
{
    static const JumpTargetMessages valueMessages{
        "计数_数值模式格式错误：跳转目标\"%1\"含有非法字符（[、]、|）",
        "计数_数值模式错误：跳转目标\"%1\"在节点\"%2\"的状态表与动作表中均不存在，",
        "计数_数值模式错误：跳转目标\"%1\"在节点\"%2\"的线程%3中没有对应的状态行或动作行"};
    static const JumpTargetMessages registerMessages{
        "计数_寄存器模式格式错误：跳转目标\"%1\"含有非法字符（[、]、|）",
        "计数_寄存器模式错误：跳转目标\"%1\"在节点\"%2\"的状态表与动作表中均不存在，",
        "计数_寄存器模式错误：跳转目标\"%1\"在节点\"%2\"的线程%3中没有对应的状态行或动作行"};
    const CountFamily& c = countFamily();
    const ParsedLine& line = ctx.parsed;
    if (line.family() != &c || !line.form())
        return std::nullopt;
    // Only blanks may follow a count line's tail.
    const bool whole = onlyGrammarBlanks(line.rest());

    // Value mode: sequential, always with its target block.
    if (line.is(c.valueWithTarget) && line.prefix() == u"L" && whole && !line.field(QStringLiteral("value")).isEmpty()) {
        const QString valueText = line.trimmedField(QStringLiteral("value"));
        const QString target = line.trimmedField(QStringLiteral("target"));
        int value = 0;
        // Text such as "abc" or a number beyond 32 bits fails here, while 70000 reads well and is
        // refused by the range test that follows.
        if (!readInt(valueText, &value))
            return fill(QStringLiteral("计数_数值模式格式错误：计数值\"%1\"应为整数"), {valueText});
        if (!c.presets.contains(value))
            return fill(QStringLiteral("计数_数值模式格式错误：计数值%1超出范围（应为 1~65535）"), {num(value)});
        if (target.isEmpty())
            return QStringLiteral("计数_数值模式格式错误：跳转目标为空（应为 |跳转目标|）");
        return jumpTargetCheck(ctx, target, valueMessages);
    }

    // Register mode: a sequential count with its target block, a
    // combinational one without.
    const bool hasBlock = line.is(c.registerWithTarget);
    // Value lines that failed the test above also leave here unclaimed, since they have neither
    // register form.
    if (!(hasBlock || line.is(c.registerOnly)) || !whole || (line.prefix() != u"L" && line.prefix() != u"C") ||
        line.field(QStringLiteral("regType")).isEmpty() || line.field(QStringLiteral("regIndex")).isEmpty())
        return std::nullopt;
    const bool sequential = line.prefix() == u"L";
    const QString type = line.trimmedField(QStringLiteral("regType"));
    const QString indexText = line.trimmedField(QStringLiteral("regIndex"));
    const QString target = line.trimmedField(QStringLiteral("target"));
    // Head and target block must agree before the register is looked at: a sequential count jumps
    // when done and needs its target, a combinational one must end at the arrow.
    if (sequential && !hasBlock)
        return QStringLiteral("计数_寄存器模式格式错误：时序计数缺少跳转目标块（应为 -->|跳转目标|）");
    if (!sequential && hasBlock)
        return QStringLiteral("计数_寄存器模式格式错误：组合计数不应有跳转目标块（应以 --> 结尾）");
    // The two heads offer different register choices, and both the type and the index range are
    // taken from the one selected here.
    const RegisterChoice& registers = sequential ? c.sequentialRegisters : c.combinationalRegisters;
    if (!registers.offers(type))
        return fill(QStringLiteral("计数_寄存器模式格式错误：寄存器类型\"%1\"无效"), {type});
    int index = 0;
    if (!readInt(indexText, &index))
        return fill(QStringLiteral("计数_寄存器模式格式错误：寄存器序号\"%1\"应为整数"), {indexText});
    if (!registers.indexes().contains(index))
        return fill(QStringLiteral("计数_寄存器模式格式错误：寄存器序号%1超出范围（应为 0~9999）"), {num(index)});
    // Runs after the type and range tests, so the lookup gets a type the family offers and an
    // index within its limits.
    const QString message = ctx.existenceCheck(type, index, QStringLiteral("计数_寄存器模式_寄存器"));
    if (!message.isEmpty()) {
        const QString result = fill(QStringLiteral("计数_寄存器模式错误：%1"), {message});
        logError(result);
        return result;
    }
    // A combinational count has no target block, as tested above, so there is nothing further to
    // check.
    if (!sequential)
        return QString();
    if (target.isEmpty())
        return QStringLiteral("计数_寄存器模式格式错误：跳转目标为空（应为 |跳转目标|）");
    return jumpTargetCheck(ctx, target, registerMessages);
}

// ---------------------------------------------------------------------------
// Jump lines

FamilyResult checkJumpLine(const Context& ctx)
{
    // A target is either a frame reference such as "F12", searched for in the program text, or the
    // name of a state or action, left to jumpTargetCheck. A frame reference is settled here
    // because jumpTargetCheck would accept it without a search.
    const ParsedLine& line = ctx.parsed;
    // A jump of either head, its target the one run of non-blanks after the arrow.
    if (line.family() != &jumpFamily() || !line.is(jumpFamily().withTarget) ||
        (line.prefix() != u"C" && line.prefix() != u"L") || !onlyGrammarBlanks(line.rest()))
        return std::nullopt;
    // Head and thread are kept as text for the frame search: a jump starting "L3_" looks for
    // frames headed L in thread 3, not for those headed C.
    const QString kind = line.prefix().toString();
    const QString thread = line.threadText().toString();
    const QString target = line.trimmedField(QStringLiteral("target"));
    if (target.isEmpty())
        return QStringLiteral("跳转指令格式错误：跳转目标为空（应为 -->跳转目标）");
    if (invalidJumpChars().match(target).hasMatch())
        return fill(QStringLiteral("跳转指令格式错误：跳转目标\"%1\"含有非法字符（[、]、|）"), {target});

    static const QRegularExpression customFrameRegex(QStringLiteral("^F(\\d+)$"));
    const QRegularExpressionMatch frame = customFrameRegex.match(target);
    if (frame.hasMatch()) {
        if (!ctx.node)
            return QString();
        const QString n = frame.captured(1);
        // For "F12" in a line starting "L3_", the search wants a line starting "L3_12[" or a state
        // or action line of thread 3, frame 12. The numbers are compared as written, so "F012"
        // does not find frame 12.
        const QStringList& lines = ctx.programIndex().lines;
        if (programHasFrame(lines, kind, thread, n))
            return QString();
        // Collected just for the failure message, so that the user sees which frames the thread
        // does have.
        const QStringList frames = framesOfThread(lines, kind, thread);
        const QString joined = frames.join(QStringLiteral(", "));
        // Built for the log alone; the search has already been done by programHasFrame. For "F12"
        // in thread 3 of head L it reads "^\s*L3_12\[".
        const QString pattern = QStringLiteral("^\\s*") + kind + thread + QLatin1Char('_') + n + QStringLiteral("\\[");
        spdlog::warn("[validate-jump] 目标帧未找到: 行='{}' 模式='{}'; 本线程({}{})内已识别到的帧号: [{}]; programCode 共 {} 行",
                     ctx.line.toStdString(), pattern.toStdString(), kind.toStdString(), thread.toStdString(),
                     joined.toStdString(), lines.size());
        const QString message =
            fill(QStringLiteral("跳转指令错误：跳转目标帧\"%1\"在节点\"%2\"的程序代码中不存在，本线程已识别到的帧号有 [%3]"),
                 {target, ctx.nodeTitle(), frames.isEmpty() ? QStringLiteral("无") : joined});
        logError(message);
        return message;
    }

    static const JumpTargetMessages jumpMessages{
        "跳转指令格式错误：跳转目标\"%1\"含有非法字符（[、]、|）",
        "跳转指令错误：跳转目标\"%1\"在节点\"%2\"的状态表与动作表中均不存在，",
        "跳转指令错误：跳转目标\"%1\"在节点\"%2\"的线程%3中没有对应的状态行或动作行"};
    // What remains is a name, which needs an entry in the node's tables and a declaration with a
    // frame above 0 in this line's thread.
    return jumpTargetCheck(ctx, target, jumpMessages);
}

} // namespace linecheck
