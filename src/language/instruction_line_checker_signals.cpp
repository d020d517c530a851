// Clock, wait and trigger lines.
#include "language/instruction_line_checker_context.h"

#include "language/family_clock.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "node_model/node_content.h"

#include <QMap>

namespace linecheck {

// ---------------------------------------------------------------------------
// Clock lines: six cron-like fields

namespace {

using ClockField = ClockFamily::Field;

// Gives an empty string when the number lies within the field's range, else the message. The text
// is the value as typed and is shown beside the parsed number.
QString clockRangeCheck(const ClockField& field, int n, const QString& text)
{
    if (!field.values.contains(n))
        return fill(QStringLiteral("%1的值%2=%3超出合法范围[%4,%5]"),
                    {QString::fromUtf8(field.name), text, num(n), num(field.values.minimum), num(field.values.maximum)});
    return QString();
}

// Tries the forms in a fixed order: "*", step, list, range, single number. The first form whose
// mark appears decides, with no way back to a later one. So "1-5,8" is taken as a list because of
// its comma, and its element "1-5" then fails as an integer.
QString clockFieldCheck(const QString& fieldText, const ClockField& field)
{
    const QString name = QString::fromUtf8(field.name);
    const QString v = fieldText.trimmed();
    if (v.isEmpty())
        return fill(QStringLiteral("%1为空，必须填写合法值或填写\"*\"表示任意"), {name});
    if (v == QLatin1String("*"))
        return QString();

    if (v.startsWith(QLatin1String("*/"))) {
        const QString step = v.mid(2).trimmed();
        if (step.isEmpty())
            return fill(QStringLiteral("%1的步长表达式\"*/\"缺少步长数值（示例：*/5）"), {name});
        int n = 0;
        if (!readInt(step, &n))
            return fill(QStringLiteral("%1的步长值\"%2\"不是合法整数"), {name, step});
        if (n < 1)
            return fill(QStringLiteral("%1的步长值必须为正整数（当前值=%2）"), {name, num(n)});
        return QString();
    }

    if (v.contains(QLatin1Char(','))) {
        // The split drops pieces of no length, so a lone "," leaves an empty list and is refused
        // below. A piece made of blanks survives, as in "1, ,2", and is caught by the test after
        // trimming.
        const QStringList elements = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (elements.isEmpty())
            return fill(QStringLiteral("%1的列表表达式为空"), {name});
        for (const QString& raw : elements) {
            const QString element = raw.trimmed();
            if (element.isEmpty())
                return fill(QStringLiteral("%1的列表表达式存在空元素"), {name});
            int n = 0;
            if (!readInt(element, &n))
                return fill(QStringLiteral("%1的列表元素\"%2\"不是合法整数"), {name, element});
            const QString range = clockRangeCheck(field, n, element);
            if (!range.isEmpty())
                return range;
        }
        // Counted after the elements are read, so a bad element is reported ahead of a list that
        // is too long. Repeated values count as well.
        if (elements.size() > 32)
            return fill(QStringLiteral("%1的列表元素个数=%2超过上限32"), {name, num(elements.size())});
        return QString();
    }

    if (v.contains(QLatin1Char('-'))) {
        // Each dash splits, so "1-2-3" gives three pieces and is refused. A leading minus is a
        // dash too: "-5" becomes a range with an empty start and does not reach the single-number
        // form at the end.
        const QStringList bounds = v.split(QLatin1Char('-'));
        if (bounds.size() != 2)
            return fill(QStringLiteral("%1的范围表达式\"%2\"格式不正确，正确格式为\"A-B\""), {name, v});
        const QString a = bounds.at(0).trimmed();
        const QString b = bounds.at(1).trimmed();
        int from = 0, to = 0;
        if (!readInt(a, &from))
            return fill(QStringLiteral("%1的范围起始值\"%2\"不是合法整数"), {name, a});
        if (!readInt(b, &to))
            return fill(QStringLiteral("%1的范围结束值\"%2\"不是合法整数"), {name, b});
        // Both ends must lie in the field's range before they are compared, and the start is
        // reported first when both are out.
        QString range = clockRangeCheck(field, from, a);
        if (range.isEmpty())
            range = clockRangeCheck(field, to, b);
        if (!range.isEmpty())
            return range;
        // Equal ends pass, so "5-5" is a range of one value. A range cannot wrap around: "22-6" is
        // refused even where the field allows both numbers.
        if (to < from)
            return fill(QStringLiteral("%1的范围起始值%2大于结束值%3，必须满足起始≤结束"), {name, num(from), num(to)});
        return QString();
    }

    int n = 0;
    if (readInt(v, &n))
        return clockRangeCheck(field, n, v);
    return fill(QStringLiteral("%1的表达式\"%2\"格式不正确（支持: * | N | A-B | A,B,C | */N）"), {name, v});
}

// The words come from the wait family, the same list that the tail check prints in its message, so
// a word added there is accepted and shown together.
bool isLogicRelationWord(const QString& text)
{
    return waitFamily().relations.contains(text);
}

// Passes (empty) or the message.
QString warningFlagCheck(const Context& ctx, const QString& value)
{
    static const QRegularExpression flagRegex(QStringLiteral("^[B]\\d+$"));
    const QString label = QStringLiteral("警告标志");
    if (flagRegex.match(value).hasMatch() || ctx.isFlagAlias(value))
        return QString();
    if (value == QLatin1String("B"))
        return fill(QStringLiteral("%1格式错误：缺少数字"), {label});
    return fill(QStringLiteral("%1\"%2\"格式错误，应为B+数字（如B0）或有效的标志别名"), {label, value});
}

// The optional tail of a wait line: at `first` a relation word or a warning
// flag, or a warning flag then a relation word.
QString waitTailCheck(const Context& ctx, const QStringList& parts, int first)
{
    // A single tail part may be either kind. The relation word is tried first, so a text that is
    // neither gets the message for a warning flag.
    if (parts.size() == first + 1) {
        if (isLogicRelationWord(parts.at(first)))
            return QString();
        return warningFlagCheck(ctx, parts.at(first));
    }
    // With two parts the order is fixed: flag, then relation word. The flag's message wins when
    // both are wrong.
    if (parts.size() == first + 2) {
        const QString flag = warningFlagCheck(ctx, parts.at(first));
        if (!flag.isEmpty())
            return flag;
        if (!isLogicRelationWord(parts.at(first + 1)))
            return fill(QStringLiteral("逻辑关系\"%1\"错误（应为 %2）"), {parts.at(first + 1), waitFamily().relations.listed()});
    }
    // Reached with no tail at all. The callers cap the number of parts before they call, at 5 with
    // `first` 3 and at 6 with `first` 4, so there are at most two tail parts to look at.
    return QString();
}

// The node's own state names come first, followed by those of the far nodes that are not yet in
// the list, so a name shared by several nodes appears once from them.
QStringList connectedStateNames(const Context& ctx)
{
    QStringList names = ctx.stateNames();
    for (const CheckedNodePtr& far : ctx.farNodes())
        for (const QString& name : Context::stateNamesOf(far.get()))
            if (!names.contains(name))
                names.append(name);
    return names;
}

// Tests the form alone, not the ranges or whether DI or DO suits the line. After a failed match
// the steps narrow down the reason: "DI0" lacks the bit, "DI.3" the module, "DIx.3" has a part
// that is no number, and "DI0." falls to the last message.
QString ioSignalCheck(const QString& signal)
{
    static const QRegularExpression ioRegex(QStringLiteral("^(DI|DO)(\\d+)\\.(\\d+)$"));
    if (ioRegex.match(signal).hasMatch())
        return QString();
    if (!signal.startsWith(QLatin1String("DI")) && !signal.startsWith(QLatin1String("DO")))
        return fill(QStringLiteral("信号%1格式错误：输入/输出类型应为DI/DO格式"), {signal});
    const QString rest = signal.mid(2);
    if (!rest.contains(QLatin1Char('.')))
        return fill(QStringLiteral("信号%1格式错误：缺少位号"), {signal});
    const QStringList pieces = rest.split(QLatin1Char('.'));
    if (pieces.at(0).isEmpty())
        return fill(QStringLiteral("信号%1格式错误：缺少模块号"), {signal});
    if (!pieces.at(1).isEmpty())
        return fill(QStringLiteral("信号%1格式错误：模块号或位号应为数字"), {signal});
    return fill(QStringLiteral("信号%1格式错误：缺少位号"), {signal});
}

// A DIx.y or DOx.y text of the right kind for the wait or trigger: an input
// waits on a DI, an output on a DO, and the controller has 32 modules of 8
// bits. Empty when it fits, else the message.
QString ioPointCheck(const QString& signal, bool input)
{
    static const QRegularExpression pointRegex(QStringLiteral("^(DI|DO)(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = pointRegex.match(signal);
    const QLatin1String wanted = input ? QLatin1String("DI") : QLatin1String("DO");
    if (!m.hasMatch() || m.capturedView(1) != wanted)
        return input ? fill(QStringLiteral("信号%1格式错误：输入应为DI格式（如DI0.0）"), {signal})
                     : fill(QStringLiteral("信号%1格式错误：输出应为DO格式（如DO0.0）"), {signal});
    // The pattern takes digits of any length, so the numbers still have to be read and held
    // against the ranges: DI31.7 passes, DI32.0 and DI0.8 do not.
    int module = -1;
    int bit = -1;
    if (!readInt(m.captured(2), &module) || !readInt(m.captured(3), &bit) || !kPointModules.contains(module) ||
        !kPointBits.contains(bit))
        return fill(QStringLiteral("信号%1格式错误：模块号应为0~31，位号应为0~7"), {signal});
    return QString();
}

bool isOnOffState(const QString& state)
{
    return waitFamily().states.contains(state);
}

// The fields of a wait or trigger line under an editor's head ("L" or "C"
// itself): what its body holds after the family's word, when the arrow
// follows the body; none for any other line.
std::optional<QStringList> signalLineFields(const ParsedLine& line, const InstructionFamily& family)
{
    // The extra 1 skips the separator after the word: with a two-character word, "等待_输入_DI0.0"
    // leaves "输入_DI0.0", split into two parts. The size test below demands at least one character
    // after the separator, so the list has at least one part and callers may read the first
    // without a test.
    const QStringView body = line.body();
    const qsizetype word = family.word().size();
    if (line.family() != &family || !(line.prefix() == u"L" || line.prefix() == u"C") || !line.bodyClosed() ||
        !line.after().startsWith(u"-->") || body.size() <= word + 1)
        return std::nullopt;
    return body.mid(word + 1).toString().split(QLatin1Char('_'));
}

} // namespace

// The result has three meanings: none when the line is not a clock line for this check, an empty
// string when it passes, and a message when it is wrong.
FamilyResult checkClockLine(const Context& ctx)
{
    const ClockFamily& c = clockFamily();
    const ParsedLine& line = ctx.parsed;
    // Any head that ends in C or L; each field only of digits and "*,-/".
    if (line.family() != &c || !line.is(c.schedule) || !(line.prefix().endsWith(u'C') || line.prefix().endsWith(u'L')))
        return std::nullopt;
    // This loop finishes before any message is made, because a single field with a foreign
    // character means the whole line is left alone rather than reported as a bad clock line.
    for (const ClockField& field : c.fields)
        if (!ClockFamily::isFieldText(line.field(QString::fromLatin1(field.key))))
            return std::nullopt;
    // The first bad field ends the check. The message quotes the field as it was before trimming,
    // so stray blanks stay visible to the user.
    for (const ClockField& field : c.fields) {
        const QString text = line.fieldText(QString::fromLatin1(field.key));
        const QString message = clockFieldCheck(text, field);
        if (!message.isEmpty())
            return fill(QStringLiteral("时钟指令格式错误：%1 [原始字段值=\"%2\"]"), {message, text});
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Wait lines

FamilyResult checkWaitLine(const Context& ctx)
{
    static const QRegularExpression flagRegex(QStringLiteral("^[B]\\d+$"));
    static const QRegularExpression sensorRegex(QStringLiteral("^S\\d+$"));
    // None is passed on as none, so the line stays open to other checks. Otherwise the first part
    // is the kind, and it decides how the remaining parts are laid out.
    const std::optional<QStringList> fields = signalLineFields(ctx.parsed, waitFamily());
    if (!fields)
        return std::nullopt;
    const QStringList& parts = *fields;
    const QString& kind = parts.at(0);

    if (kind == QStringLiteral("动作"))
        return parts.size() == 1 ? QString() : QStringLiteral("等待动作指令格式错误");

    // This kind has no signal part, so its layout is one shorter: kind, state name, timeout, tail.
    // In "状态_就绪_5_B0" the timeout is part 2 and the tail starts at part 3. It must return here,
    // before the test for four parts that belongs to the longer layout.
    if (kind == QStringLiteral("状态")) {
        if (parts.size() <= 2)
            return QStringLiteral("等待_状态指令参数不完整（至少需要：状态名_超时）");
        if (!readInt(parts.at(2)))
            return fill(QStringLiteral("等待_状态：超时参数\"%1\"应为数字"), {parts.at(2)});
        if (parts.size() > 5)
            return QStringLiteral("等待_状态指令参数过多（最多5个参数：状态名_超时_警告标志_逻辑关系）");
        return waitTailCheck(ctx, parts, 3);
    }

    // From here on the layout is kind, signal, state, timeout, tail. This test must come before
    // the references below, which read parts 1 to 3.
    if (parts.size() < 4)
        return QStringLiteral("等待指令参数不完整（至少需要4个参数：对象类型_信号序号_状态_超时）");
    const QString& signal = parts.at(1);
    const QString& state = parts.at(2);
    const QString& timeout = parts.at(3);

    if (kind == QStringLiteral("输入") || kind == QStringLiteral("输出")) {
        // The checks run from general to particular, and each runs only while the message is
        // empty: form of the signal, then its kind and ranges, then the state word. The user sees
        // the first cause, not one that follows from it.
        QString message = ioSignalCheck(signal);
        if (message.isEmpty())
            message = ioPointCheck(signal, kind == QStringLiteral("输入"));
        if (message.isEmpty() && !isOnOffState(state))
            message = fill(QStringLiteral("信号%1的状态\"%2\"无效（应为 %3）"), {signal, state, waitFamily().states.listed()});
        if (!message.isEmpty())
            return message;
    } else if (kind == QStringLiteral("标志")) {
        // The number form or a known alias passes. The bare letter gets its own message, since
        // there only the digits are absent.
        if (!flagRegex.match(signal).hasMatch() && !ctx.isFlagAlias(signal)) {
            if (signal == QLatin1String("B"))
                return fill(QStringLiteral("标志%1格式错误：缺少数字"), {signal});
            return fill(QStringLiteral("标志%1格式错误：应为B加数字（如B0）或有效的标志别名"), {signal});
        }
    } else if (kind == QStringLiteral("传感器")) {
        if (!sensorRegex.match(signal).hasMatch()) {
            if (signal == QLatin1String("S"))
                return fill(QStringLiteral("传感器%1格式错误：缺少数字"), {signal});
            return fill(QStringLiteral("传感器%1格式错误：应为S加数字（如S1）"), {signal});
        }
    } else if (kind == QStringLiteral("对象")) {
        // The state can be looked up only when there is both a node and a scene. Without either,
        // the name is not tested, and the line goes on to the timeout and tail checks.
        if (ctx.node && ctx.scene && !connectedStateNames(ctx).contains(state))
            return fill(QStringLiteral("等待_对象格式错误：状态\"%1\"未在本节点或任何相连节点的状态表中定义"), {state});
    }

    if (!readInt(timeout))
        return fill(QStringLiteral("超时参数\"%1\"应为数字"), {timeout});
    if (parts.size() > 6)
        return QStringLiteral("等待指令参数过多（最多6个参数：对象类型_信号序号_状态_超时_警告标志_逻辑关系）");
    // The size is capped at 6 just above, which leaves room for a flag and a relation word after
    // the four fixed parts.
    return waitTailCheck(ctx, parts, 4);
}

// ---------------------------------------------------------------------------
// Trigger lines

namespace {

// `single` is true for one flag and false for a range. Outputs ask with false even for a lone
// point, and `combinational` follows from the C head of the line.
QStringList operationWords(bool single, bool combinational)
{
    return triggerFamily().operationWords(single, combinational);
}

// The expression is built on first use and then shared by reference. Group 1 is the module and
// group 2 the bit; the ranges are left to the caller.
const QRegularExpression& doPointRegex()
{
    static const QRegularExpression re(QStringLiteral("^DO(\\d+)\\.(\\d+)$"));
    return re;
}

const QRegularExpression& flagIdRegex()
{
    static const QRegularExpression re(QStringLiteral("^B(\\d+)$"));
    return re;
}

// A flag range B<x>~B<y> must run upwards.
QString flagRangeOrderCheck(const QString& first, const QString& last)
{
    // Compares numbers, not text, so B9~B10 is in order. An alias does not match the pattern and
    // has no number here, so a range with an alias at either end passes without an order test.
    // Equal ends pass too.
    int from = 0;
    int to = 0;
    const QRegularExpressionMatch a = flagIdRegex().match(first);
    const QRegularExpressionMatch b = flagIdRegex().match(last);
    if (a.hasMatch() && b.hasMatch() && readInt(a.captured(1), &from) && readInt(b.captured(1), &to) && from > to)
        return fill(QStringLiteral("触发_标志格式错误：范围起始%1大于范围结束%2"), {first, last});
    return QString();
}

// The controller's number of a DO point (module * 8 + bit), or -1 when the
// text is no DOx.y of its 32 modules of 8 bits.
int doPointIndex(const QString& text)
{
    const QRegularExpressionMatch m = doPointRegex().match(text);
    int module = -1;
    int bit = -1;
    if (!m.hasMatch() || !readInt(m.captured(1), &module) || !readInt(m.captured(2), &bit) ||
        !kPointModules.contains(module) || !kPointBits.contains(bit))
        return -1;
    // Gives one rising number across modules: DO2.3 is 2 * 8 + 3 = 19, and DO31.7 is 255. This
    // lets a range cross a module border, as DO0.7~DO1.0 runs from 7 to 8.
    return module * int(kPointBits.maximum + 1) + bit;
}

// An output target already in DOx.y or DOx.y~DOx.y form, with the operation
// that follows it (`hasOperation` false when the line ends after the
// target): the points must exist, a range must run upwards and the
// operation must be one the controller switches outputs with.
QString outputTargetCheck(const QString& target, const QString* operation, bool combinational, const QString& usage)
{
    // A lone point gives a list of one, so the same loop serves both forms. The loop must come
    // before the order test, because an end that is no point has the index -1 and could not be
    // compared.
    const QStringList ends = target.split(QLatin1Char('~'));
    for (const QString& end : ends)
        if (doPointIndex(end) < 0)
            return fill(QStringLiteral("触发_输出格式错误：输出信号%1超出范围（模块号应为0~31，位号应为0~7）"), {end});
    if (ends.size() == 2 && doPointIndex(ends.at(0)) > doPointIndex(ends.at(1)))
        return fill(QStringLiteral("触发_输出格式错误：范围起始%1大于范围结束%2"), {ends.at(0), ends.at(1)});
    if (!operation)
        return fill(QStringLiteral("触发_输出格式错误：缺少操作（应为%1）"), {usage});
    if (!operationWords(false, combinational).contains(*operation))
        return fill(QStringLiteral("触发_输出格式错误：操作\"%1\"无效"), {*operation});
    return QString();
}

// The operation of a trigger line: the parts from `first` on, joined as the
// controller reads them; null when there are none.
std::optional<QString> operationFrom(const QStringList& parts, int first)
{
    // None and an empty text differ: "输出_DO0.0" has no operation and is reported as lacking one,
    // while "输出_DO0.0_" has an empty operation that goes on to the word test.
    if (parts.size() <= first)
        return std::nullopt;
    return parts.mid(first).join(QLatin1Char('_'));
}

QString triggerOutput(const QStringList& parts, bool combinational)
{
    if (parts.size() < 2)
        return QStringLiteral("触发_输出格式错误：缺少输出信号（如DO0.0）");
    const QString& signal = parts.at(1);
    const std::optional<QString> operation = operationFrom(parts, 2);
    const QString usage = QStringLiteral("触发_输出_%1_通").arg(signal);
    // The pointer leads into the local optional, which outlives the call; null stands for an
    // absent operation. Texts that are not a single point go on below, where a range may still
    // pass and the rest only get a fitting message.
    if (doPointRegex().match(signal).hasMatch())
        return outputTargetCheck(signal, operation ? &*operation : nullptr, combinational, usage);
    if (signal == QLatin1String("DO"))
        return QStringLiteral("触发_输出格式错误：DO后面缺少数字（如DO0.0）");
    if (signal.startsWith(QLatin1String("DO.")))
        return QStringLiteral("触发_输出格式错误：DO后直接跟小数点，缺少通道号（如DO0.0）");
    // Each end is matched on its own so that the message can name the wrong one. Afterwards the
    // target has exactly two well-formed ends, as the target check expects.
    if (signal.contains(QLatin1String("DO")) && signal.contains(QLatin1Char('~'))) {
        const QStringList range = signal.split(QLatin1Char('~'));
        if (range.size() != 2)
            return QStringLiteral("触发_输出格式错误：范围格式不正确（应为DO0.0~DO0.7）");
        if (!doPointRegex().match(range.at(0)).hasMatch())
            return fill(QStringLiteral("触发_输出格式错误：范围起始%1格式不正确"), {range.at(0)});
        if (!doPointRegex().match(range.at(1)).hasMatch())
            return fill(QStringLiteral("触发_输出格式错误：范围结束%1格式不正确"), {range.at(1)});
        return outputTargetCheck(signal, operation ? &*operation : nullptr, combinational, usage);
    }
    return fill(QStringLiteral("触发_输出格式错误：输出信号%1格式不正确"), {signal});
}

// The node name is a single part, while the action takes everything after it. The parts are joined
// again with "_", so an action name that contains underscores is found whole.
QString triggerObject(const Context& ctx, const QStringList& parts)
{
    if (parts.size() <= 2)
        return QStringLiteral("触发_对象格式错误：参数不完整（应为触发_对象_节点名_动作）");
    const QString& nodeName = parts.at(1);
    const QString action = parts.mid(2).join(QLatin1Char('_'));
    if (!ctx.node)
        return fill(QStringLiteral("触发_对象格式错误：未找到本身节点或任何连接节点，无法触发\"%1\""), {nodeName});

    // The map sorts by title, which also orders the choices shown in the message. Inserting under
    // a title that is already there replaces the entry, so among nodes of one title the last far
    // node counts.
    QMap<QString, CheckedNodePtr> byTitle;
    byTitle.insert(ctx.node->checkedTitle(), ctx.node);
    for (const CheckedNodePtr& far : ctx.farNodes())
        byTitle.insert(far->checkedTitle(), far);

    const auto it = byTitle.constFind(nodeName);
    if (it == byTitle.cend())
        return fill(QStringLiteral("触发_对象格式错误：节点\"%1\"不是本身节点也不是连接节点（可选节点：%2）"),
                    {nodeName, byTitle.keys().join(QStringLiteral("、"))});
    // The action is looked up in the table of the node that was found, which may be a far one, not
    // in that of the node holding the line.
    const QStringList actions = it.value()->checkedContent().getActions().keys();
    if (actions.isEmpty())
        return fill(QStringLiteral("触发_对象格式错误：节点\"%1\"未配置动作表，无法触发\"%2\""), {nodeName, action});
    if (!actions.contains(action))
        return fill(QStringLiteral("触发_对象格式错误：动作\"%1\"未在节点\"%2\"的动作表中定义（可选动作：%3）"),
                    {action, nodeName, actions.join(QStringLiteral("、"))});
    return QString();
}

QString triggerFlag(const Context& ctx, const QStringList& parts, bool combinational)
{
    if (parts.size() <= 2)
        return QStringLiteral("触发_标志格式错误：参数不完整（应为触发_标志_Bx_操作）");
    const QString& flag = parts.at(1);
    const QString operation = parts.mid(2).join(QLatin1Char('_'));
    const auto isFlag = [&](const QString& text) {
        return flagIdRegex().match(text).hasMatch() || ctx.isFlagAlias(text);
    };
    // One flag and a range take different operation lists, so the "~" has to be looked for before
    // the operation is judged.
    if (!flag.contains(QLatin1Char('~'))) {
        if (!isFlag(flag)) {
            if (flag == QLatin1String("B"))
                return QStringLiteral("触发_标志格式错误：B后面缺少数字（如B0）");
            return fill(QStringLiteral("触发_标志格式错误：标志%1格式不正确（应为Bx，如B0）或有效的标志别名"), {flag});
        }
        if (!operationWords(true, combinational).contains(operation))
            return fill(QStringLiteral("触发_标志格式错误：操作%1无效"), {operation});
        return QString();
    }
    const QStringList range = flag.split(QLatin1Char('~'));
    if (range.size() < 2 || !isFlag(range.at(0)) || !isFlag(range.at(1)))
        return fill(QStringLiteral("触发_标志格式错误：标志范围%1格式不正确（应为Bx~By、别名~Bx、Bx~别名或别名~别名）"),
                    {flag});
    // The order is tested before the operation, so a reversed range such as B4~B0 is reported
    // first even if its operation is wrong too.
    const QString order = flagRangeOrderCheck(range.at(0), range.at(1));
    if (!order.isEmpty())
        return order;
    if (!operationWords(false, combinational).contains(operation))
        return fill(QStringLiteral("触发_标志格式错误：操作%1无效"), {operation});
    return QString();
}

// Forms that begin directly with the signal.
QString triggerBare(const Context& ctx, const QString& body, const QStringList& parts, bool combinational)
{
    // Not anchored, unlike the two below: it finds two points run together anywhere in the text,
    // as in "DO0.0DO2.7", so that the message can point to the missing separator.
    static const QRegularExpression joinedDoRegex(QStringLiteral("DO(\\d+)\\.(\\d+)DO"));
    static const QRegularExpression doRangeRegex(QStringLiteral("^DO(\\d+)\\.(\\d+)~DO(\\d+)\\.(\\d+)$"));
    static const QRegularExpression flagRangeRegex(QStringLiteral("^B(\\d+)~B(\\d+)$"));
    const QString& type = parts.at(0);
    const QStringList rangeWords = operationWords(false, combinational);
    const std::optional<QString> operation = operationFrom(parts, 1);

    if (type.contains(QLatin1String("DO"))) {
        if (joinedDoRegex.match(type).hasMatch())
            return fill(QStringLiteral("触发指令格式错误：输出信号%1格式不正确，多个DO信号之间缺少分隔符（应为DO0.0~DO2.7）"),
                        {type});
        // What passes here is either one point or a range with exactly two ends, the two forms the
        // target check takes.
        if (!doPointRegex().match(type).hasMatch() && !doRangeRegex.match(type).hasMatch())
            return fill(QStringLiteral("触发指令格式错误：输出信号%1格式不正确，应为触发_输出_DO0.0或触发_输出_DO0.0~DO2.7"),
                        {type});
        return outputTargetCheck(type, operation ? &*operation : nullptr, combinational,
                                 QStringLiteral("触发_%1_通").arg(type));
    }
    // Both ends must be numbered flags in this short form; aliases as ends are taken by the form
    // that begins with 标志.
    if (type.contains(QLatin1Char('B')) && type.contains(QLatin1Char('~'))) {
        if (!flagRangeRegex.match(type).hasMatch())
            return fill(QStringLiteral("触发指令格式错误：标志范围%1格式不正确，应为Bx~By（如B0~B4）"), {type});
        const QStringList ends = type.split(QLatin1Char('~'));
        const QString order = flagRangeOrderCheck(ends.at(0), ends.at(1));
        if (!order.isEmpty())
            return order;
        if (!operation)
            return fill(QStringLiteral("触发_标志格式错误：缺少操作（应为触发_%1_通）"), {type});
        if (!rangeWords.contains(*operation))
            return fill(QStringLiteral("触发_标志格式错误：操作\"%1\"无效"), {*operation});
        return QString();
    }
    if (type.contains(QLatin1Char('B')) && type.size() >= 3 && type.at(1).isDigit())
        return fill(QStringLiteral("触发指令格式错误：格式%1不正确，应为触发_输出_XXX或触发_对象_XXX或触发_标志_XXX"),
                    {ctx.line});
    const bool hasUnderscore = body.contains(QLatin1Char('_'));
    if (body.contains(QLatin1Char('B')) && !hasUnderscore)
        return QStringLiteral("触发指令格式错误：缺少下划线分隔（应为触发_标志_Bx_操作）");
    // The body is the parts joined by "_", so past this return there are at least two parts and
    // `operation` holds a value. The code below reads it without a test and relies on this.
    if (!hasUnderscore)
        return fill(QStringLiteral("触发指令格式错误：格式%1不正确，缺少下划线分隔"), {ctx.line});
    if (flagIdRegex().match(type).hasMatch())
        return rangeWords.contains(*operation) ? QString()
                                               : fill(QStringLiteral("触发_标志格式错误：操作\"%1\"无效"), {*operation});

    // Any other word names what is switched, after an optional 执行器: a
    // flag alias, an output or a node whose action is started.
    const bool actuatorWord = type == QStringLiteral("执行器") && parts.size() >= 3;
    // With 执行器 in front everything moves by one part: "执行器_上料_开始" has the target 上料 and the rest
    // 开始. The demand for three parts ensures there is an operation to read; with fewer, the word
    // itself is the target.
    const QString target = actuatorWord ? parts.at(1) : type;
    const QString rest = actuatorWord ? *operationFrom(parts, 2) : *operation;
    // The order settles names with two meanings: a flag alias wins over a node title of the same
    // name.
    if (ctx.isFlagAlias(target))
        return operationWords(true, combinational).contains(rest)
                   ? QString()
                   : fill(QStringLiteral("触发_标志格式错误：操作%1无效"), {rest});
    if (doPointRegex().match(target).hasMatch())
        return outputTargetCheck(target, &rest, combinational, QStringLiteral("触发_输出_%1_通").arg(target));
    // Builds the list in the layout the object form uses, with the node at 1 and the action at 2.
    // Underscores within the rest stay as they are, since it is passed as one part.
    return triggerObject(ctx, {QStringLiteral("对象"), target, rest});
}

} // namespace

// Picks the form by the first part; a word other than the three known ones is handed on as a line
// that begins directly with its signal. As with the other checks, none means the line is not one
// for this check, and an empty string means it passes.
FamilyResult checkTriggerLine(const Context& ctx)
{
    const std::optional<QStringList> fields = signalLineFields(ctx.parsed, triggerFamily());
    if (!fields)
        return std::nullopt;
    const bool combinational = ctx.parsed.prefix() == u"C";
    const QStringList& parts = *fields;
    const QString body = parts.join(QLatin1Char('_'));
    if (parts.isEmpty())
        return QStringLiteral("触发指令格式错误：缺少触发类型");
    const QString& type = parts.at(0);
    if (type == QStringLiteral("输出"))
        return triggerOutput(parts, combinational);
    if (type == QStringLiteral("对象"))
        return triggerObject(ctx, parts);
    if (type == QStringLiteral("标志"))
        return triggerFlag(ctx, parts, combinational);
    return triggerBare(ctx, body, parts, combinational);
}

} // namespace linecheck
