// Pipe, if and hold lines.
#include "language/instruction_line_checker_context.h"

#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_pipe.h"
#include "language/parsed_line.h"
#include "node_model/node_content.h"

namespace linecheck {

namespace {

// Accepts B flags only. The reader also understands DO ports, so a successful read is not enough
// and an output port is turned away: "B3" passes, "DO1.2" does not.
void bitCheck(const QString& label, const QString& value, RegisterFindings& f)
{
    const std::optional<PipePort> bit = readPipePort(value);
    if (value.isEmpty())
        f.addError(fill(QStringLiteral("%1为空"), {label}));
    else if (!bit || bit->output)
        f.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 B<序号>）"), {label, value}));
}

// Accepts either kind of port. Whether two ports fit together as a range is left to
// portRangeCheck.
void portCheck(const QString& label, const QString& value, RegisterFindings& f)
{
    if (value.isEmpty())
        f.addError(fill(QStringLiteral("%1为空"), {label}));
    else if (!readPipePort(value))
        f.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 DO<组>.<位> 或 B<序号>）"), {label, value}));
}

// The controller numbers a data-to-bits range DO<m>.<b> as m*8+b+1 and B<n>
// as n: both ends of one kind, neither 0, the first not above the last.
void portRangeCheck(const QString& first, const QString& last, RegisterFindings& f)
{
    const std::optional<PipePort> from = readPipePort(first);
    const std::optional<PipePort> to = readPipePort(last);
    if (!from || !to)
        return;   // the port checks have reported it
    // By the numbering above, DO0.7 is 0*8+7+1 = 8 and DO1.0 is 1*8+0+1 = 9, so DO1.0 to DO0.7 is
    // reversed. DO0.0 is already 1, which leaves B0 as the only port numbered 0.
    switch (portRangeProblem(*from, *to)) {
    case PortRangeProblem::MixedKinds:
        f.addError(fill(QStringLiteral("端口起始位\"%1\"与端口结束位\"%2\"必须同为 DO 端口或同为 B 标志"), {first, last}));
        break;
    case PortRangeProblem::FirstIsZero:
        f.addError(fill(QStringLiteral("端口起始位\"%1\"无效（B0 不能用作转位目标）"), {first}));
        break;
    case PortRangeProblem::Reversed:
        f.addError(fill(QStringLiteral("端口起始位\"%1\"不能在端口结束位\"%2\"之后"), {first, last}));
        break;
    case PortRangeProblem::None:
        break;
    }
}

// Reports an empty ID apart from a wrong one. The ID is compared with the family's range only
// after it has been read as an integer.
void pipeIdCheck(const QString& value, RegisterFindings& f)
{
    int id = 0;
    if (value.isEmpty())
        f.addError(QStringLiteral("管道ID为空"));
    else if (!readInt(value, &id) || !pipeFamily().pipeIds.contains(id))
        f.addError(fill(QStringLiteral("管道ID\"%1\"无效（应为正整数）"), {value}));
}

// Checks a register operand in the order empty, format, type, lookup, and stops at the first
// problem, so the lookup sees only a plausible index and an offered type. Constants are not
// accepted here.
void pipeRegisterCheck(const Context& ctx, const QString& label, const QString& value, const RegisterChoice& allowed,
                       RegisterFindings& f)
{
    // The two-letter type codes the split recognises before one-letter ones.
    static const QStringList multiCharTypes{"Pa", "Ai", "Ao", "Pe", "Se"};
    if (value.isEmpty()) {
        f.addError(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    // "Pa10" splits into "Pa" and "10"; an empty type means that no type code was found.
    const auto [type, indexText] = splitRegisterOperand(value, multiCharTypes);
    int index = -1;
    // The index may run from 0 to 9999 inclusive. "G10000" is therefore reported as a format
    // problem and is not looked up.
    if (type.isEmpty() || !readInt(indexText, &index) || index < 0 || index > 9999) {
        f.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 <类型><序号>）"), {label, value}));
        return;
    }
    if (!allowed.offers(type)) {
        f.addError(fill(QStringLiteral("%1\"%2\"的类型\"%3\"不被允许"), {label, value, type}));
        return;
    }
    ctx.lookupRegister(type, index, label, f);
}

// Puts the family name before the mode, so that reports of all four forms are titled alike.
QString pipeResult(const RegisterFindings& f, const QString& mode)
{
    return collectedReport(f, QStringLiteral("管道_") + mode);
}

} // namespace

// Tries the four pipe forms in turn, each branch collecting its findings and returning its own
// report. A line that fits none is an error if it carries the pipe marker under L or C; otherwise
// nullopt hands it back.
FamilyResult checkPipeLine(const Context& ctx)
{
    const PipeFamily& p = pipeFamily();
    const ParsedLine& line = ctx.parsed;
    // The strict forms stand under head "L" or "C" with nothing but blanks
    // after their arrow; a field is one place (no "_").
    const bool head = line.family() == &p && (line.prefix() == u"L" || line.prefix() == u"C");
    // The caller names the fields that must not contain "_". An extra "_" makes the form fail, so
    // the line ends at the general format message and is not checked with a wrongly joined field.
    auto strict = [&](const InstructionForm& form, std::initializer_list<const char*> places) {
        if (!head || !line.is(form) || !line.rest().trimmed().isEmpty())
            return false;
        for (const char* place : places)
            if (line.field(QString::fromLatin1(place)).contains(u'_'))
                return false;
        return true;
    };
    // Returns trimmed text, so blanks around a field do not count as part of its value.
    auto field = [&line](const char* name) { return line.trimmedField(QString::fromLatin1(name)); };

    RegisterFindings f;
    if (strict(p.shift, {"endBit"})) {
        const QString direction = field("direction");
        if (direction.isEmpty())
            f.addError(QStringLiteral("移位方向为空"));
        else if (!p.directions.offers(direction))
            f.addError(fill(QStringLiteral("移位方向\"%1\"无效（应为 %2）"), {direction, p.directions.listed()}));
        // Both ends of a shift must be B flags, hence bitCheck and not portCheck.
        bitCheck(QStringLiteral("辅助起始位"), field("startBit"), f);
        bitCheck(QStringLiteral("结束起始位"), field("endBit"), f);
        // The numbers passed to textOf are positions in the family's list of modes: 0 shift, 1
        // data to bits, 2 into a pipe, 3 out of a pipe. Reordering that list would put the wrong
        // mode name in the reports.
        return pipeResult(f, p.modes.textOf(0));
    }
    // Read before the form is known, but used only once strict() has confirmed the data-to-bits
    // form.
    const QStringView range = line.field(QStringLiteral("range"));
    const qsizetype arrow = range.indexOf(u"->");
    // A range without "->" gives an arrow of -1 and does not count as this form; the line then
    // falls to the format message below.
    if (strict(p.toBits, {"range"}) && arrow >= 0) {
        // Combinational sections have no data-to-bits record.
        if (line.prefix() == u"C")
            return logged(QStringLiteral("管道_数据转位只能用在时序逻辑段中，组合逻辑段不能使用数据转位"));
        // In "DO0.1->DO0.4" the arrow is at 5, so the first port is the 5 characters before it and
        // the last port starts at 7, past the two characters of the arrow.
        const QString first = range.left(arrow).trimmed().toString();
        const QString last = range.mid(arrow + 2).trimmed().toString();
        pipeRegisterCheck(ctx, QStringLiteral("数据寄存器"), field("register"), p.dataRegisters, f);
        portCheck(QStringLiteral("端口起始位"), first, f);
        portCheck(QStringLiteral("端口结束位"), last, f);
        // Runs after both port checks because it stays silent on an end it cannot read and relies
        // on them to have reported it.
        portRangeCheck(first, last, f);
        return pipeResult(f, p.modes.textOf(1));
    }
    // An "=" inside the register text rules this form out, and the line goes on to the branches
    // below.
    if (strict(p.into, {"register"}) && !line.field(QStringLiteral("register")).contains(u'=')) {
        // Registers that feed a pipe come from their own list; the outgoing form below shares its
        // list with data to bits.
        pipeRegisterCheck(ctx, QStringLiteral("入管寄存器"), field("register"), p.inRegisters, f);
        pipeIdCheck(field("pipe"), f);
        return pipeResult(f, p.modes.textOf(2));
    }
    // Here the pipe stands before "=>", so the "=" test moves to the pipe field.
    if (strict(p.outOf, {"register"}) && !line.field(QStringLiteral("pipe")).contains(u'=')) {
        pipeIdCheck(field("pipe"), f);
        pipeRegisterCheck(ctx, QStringLiteral("出管寄存器"), field("register"), p.dataRegisters, f);
        return pipeResult(f, p.modes.textOf(3));
    }
    // Reached only when all four forms have failed. The line must begin with L or C at its very
    // first character as well as contain the marker; if not, it is left to other checkers.
    if ((ctx.line.startsWith(QLatin1Char('L')) || ctx.line.startsWith(QLatin1Char('C'))) &&
        ctx.line.contains(QStringLiteral("[管道_"))) {
        const QString message = QStringLiteral(
            "管道指令格式错误，应为以下之一："
            "[CL]<x>_<y>[管道_状态移位_<辅助起始位>_<左移/右移>_<结束起始位>]--> / "
            "[CL]<x>_<y>[管道_数据转位_<数据寄存器>_=>_<端口起始>-><端口结束>]--> / "
            "[CL]<x>_<y>[管道_数据入管_<入管寄存器>=>P<管道ID>]--> / "
            "[CL]<x>_<y>[管道_数据出管_P<管道ID>=><出管寄存器>]-->");
        logError(message);
        return message;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// If lines

namespace {

// The node named by an if line of type 对象: this node, or the far end of
// one of its edges, whose title is the signal.
CheckedNodePtr connectedNodeTitled(const Context& ctx, const QString& title)
{
    // This node is tried first, so its own title wins over a neighbour with the same one. The node
    // is dereferenced without a test; the caller has to make sure it is set.
    if (ctx.node->checkedTitle() == title)
        return ctx.node;
    // If several connected nodes share the title, the first one in the list is taken, and its
    // state table decides which states are valid.
    for (const CheckedNodePtr& far : ctx.farNodes())
        if (far->checkedTitle() == title)
            return far;
    return nullptr;
}

} // namespace

// Checks the four fields of an if line and gathers every problem instead of stopping at the first.
// The object type is the key: it decides how the signal is read and which states are allowed.
FamilyResult checkIfLine(const Context& ctx)
{
    const IfFamily& f = ifFamily();
    const ParsedLine& line = ctx.parsed;
    // Head "C" itself, the four fields and nothing but blanks after the arrow.
    if (!line.is(f.full) || line.prefix() != u"C" || !line.rest().trimmed().isEmpty()) {
        // Without the marker the line is not an if line and goes back to the caller; with it, the
        // line is a malformed one.
        if (!ctx.line.contains(QStringLiteral("[如果_")))
            return std::nullopt;
        const QString message =
            fill(QStringLiteral("如果指令格式错误，应为：[CL]<x>_<y>[如果_<对象类型>_<信号序号>_<信号状态>_<逻辑关系>]-->，"
                                "对象类型 ∈ %1，逻辑关系 ∈ %2"),
                 {f.objectTypes.listed(), f.relations.listed()});
        logError(message);
        return message;
    }
    // The group may be any run of digits, but a bit is a single digit from 0 to 7: "DI2.7" matches
    // and "DI2.8" does not. The anchors keep extra text on either side from passing.
    static const QRegularExpression diRegex(QStringLiteral("^DI(\\d+)\\.([0-7])$"));
    static const QRegularExpression doRegex(QStringLiteral("^DO(\\d+)\\.([0-7])$"));
    static const QRegularExpression bRegex(QStringLiteral("^B(\\d+)$"));

    const QString type = line.trimmedField(QStringLiteral("objectType"));
    const QString signal = line.trimmedField(QStringLiteral("signal"));
    const QString state = line.trimmedField(QStringLiteral("state"));
    const QString relation = line.trimmedField(QStringLiteral("relation"));
    const bool known = f.objectTypes.offers(type);
    QStringList errors;

    if (type.isEmpty())
        errors.append(QStringLiteral("对象类型为空"));
    else if (!known)
        errors.append(fill(QStringLiteral("对象类型\"%1\"无效（应为 %2）"), {type, f.objectTypes.listed()}));

    // Stays null unless the named object is found; the state check below depends on that.
    CheckedNodePtr objectNode;
    // An unknown type matches none of these branches, so its signal is only tested for being empty
    // and the type error is not followed by misleading format errors.
    if (signal.isEmpty()) {
        errors.append(QStringLiteral("信号序号为空"));
    } else if (type == QStringLiteral("输入")) {
        if (!diRegex.match(signal).hasMatch())
            errors.append(fill(QStringLiteral("信号序号\"%1\"格式无效（应为 DI<组>.<位>，位 0~7）"), {signal}));
    } else if (type == QStringLiteral("输出")) {
        if (!doRegex.match(signal).hasMatch())
            errors.append(fill(QStringLiteral("信号序号\"%1\"格式无效（应为 DO<组>.<位>，位 0~7）"), {signal}));
    } else if (type == QStringLiteral("标志")) {
        // A flag may be written as B plus a number or by an alias; the alias lookup runs only when
        // the pattern fails.
        if (!bRegex.match(signal).hasMatch() && !ctx.isFlagAlias(signal))
            errors.append(fill(QStringLiteral("信号序号\"%1\"格式无效（应为 B<序号> 或有效的标志别名）"), {signal}));
    } else if (type == QStringLiteral("传感器")) {
        // This text stands for an empty choice, so it is reported as not configured. Any other
        // non-empty sensor name passes this step.
        if (signal == QStringLiteral("没有传感器"))
            errors.append(QStringLiteral("传感器名称未配置（请在资源管理器中添加传感器后再选择）"));
    } else if (type == QStringLiteral("对象")) {
        if (signal == QStringLiteral("没有对象")) {
            errors.append(QStringLiteral("对象名称未配置（请先连接节点或选择本身节点）"));
        } else if (ctx.node && ctx.scene) {
            // The lookup needs both a node and a scene. Without them the object's existence is not
            // checked, and neither is its state.
            objectNode = connectedNodeTitled(ctx, signal);
            if (!objectNode)
                errors.append(fill(QStringLiteral("对象\"%1\"不存在或未与本节点相连"), {signal}));
        }
    }

    // Inputs, outputs and flags share one list of states, sensors have another, and an object
    // takes its states from the node it names.
    if (state.isEmpty()) {
        errors.append(QStringLiteral("信号状态为空"));
    } else if (type == QStringLiteral("输入") || type == QStringLiteral("输出") || type == QStringLiteral("标志")) {
        if (!f.states.offers(state))
            errors.append(fill(QStringLiteral("信号状态\"%1\"无效（应为 %2）"), {state, f.states.listed()}));
    } else if (type == QStringLiteral("传感器")) {
        if (!f.sensorStates.offers(state))
            errors.append(fill(QStringLiteral("信号状态\"%1\"无效（传感器应为 %2）"), {state, f.sensorStates.listed()}));
    } else if (type == QStringLiteral("对象") && objectNode) {
        // Entered only if the object was found, so a missing object is reported once and not a
        // second time through its state.
        QStringList allowed;
        // The name is taken by value because the brackets are removed from it: a table entry "[A]"
        // is offered as "A". Entries with nothing left after that are dropped.
        for (QString name : Context::stateNamesOf(objectNode.get())) {
            name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            if (!name.isEmpty())
                allowed.append(name);
        }
        // The state from the line keeps its brackets, if it has any, so only the bare name
        // matches. The message lists the valid choices, or says that the table is empty.
        if (!allowed.contains(state)) {
            const QString choices = allowed.isEmpty()
                                        ? QStringLiteral("（目标节点状态表为空）")
                                        : fill(QStringLiteral("（可选状态：%1）"), {allowed.join(QStringLiteral("、"))});
            errors.append(fill(QStringLiteral("信号状态\"%1\"未在对象\"%2\"的状态表中定义%3"), {state, signal, choices}));
        }
    }

    if (relation.isEmpty())
        errors.append(QStringLiteral("逻辑关系为空"));
    else if (!f.relations.offers(relation))
        errors.append(fill(QStringLiteral("逻辑关系\"%1\"无效（应为 %2）"), {relation, f.relations.listed()}));

    // An empty string means the line was recognised and is correct, which differs from the nullopt
    // returned for a foreign line.
    if (errors.isEmpty())
        return QString();
    // Each problem gets its own prefix, and all are joined into one text that is logged once and
    // returned.
    QStringList parts;
    for (const QString& error : errors)
        parts.append(QStringLiteral("如果格式错误：") + error);
    const QString result = parts.join(QStringLiteral("；"));
    logError(result);
    return result;
}

// ---------------------------------------------------------------------------
// Hold lines

FamilyResult checkHoldLine(const Context& ctx)
{
    const HoldFamily& h = holdFamily();
    const ParsedLine& line = ctx.parsed;
    // Taken before the form is confirmed because the "_" test is part of recognising the form; its
    // value is used only after that.
    const QStringView reg = line.field(QStringLiteral("register"));
    // Combinational, one register field, nothing but blanks after the arrow.
    if (line.family() != &h || !line.is(h.holdTime) || line.prefix() != u"C" || reg.contains(u'_') ||
        !onlyGrammarBlanks(line.rest())) {
        // Only a line with the hold marker counts as malformed; any other goes back unreported.
        if (!ctx.line.contains(QStringLiteral("[保持_")))
            return std::nullopt;
        const QString message = QStringLiteral(
            "保持指令格式错误，应为：[CL]<x>_<y>[保持_保持时间_<时间寄存器>]-->，其中时间寄存器格式为 T<序号>（如 T0）");
        logError(message);
        return message;
    }
    const QString value = reg.trimmed().toString();
    RegisterFindings f;
    const auto text = readRegisterText(value);
    // The order of this chain matters: the parsed text is used only once it is known to exist, and
    // the index is dereferenced only in the last branch, after a missing one has been ruled out.
    // Each value therefore gets one message at most before the lookup.
    if (value.isEmpty())
        f.addError(QStringLiteral("时间寄存器为空（应为 T<序号>）"));
    else if (!text || !h.registers.offers(text->letters))
        f.addError(fill(QStringLiteral("时间寄存器\"%1\"格式无效（应为 T<序号>，例如 T0）"), {value}));
    else if (!text->index)
        f.addError(fill(QStringLiteral("时间寄存器\"%1\"序号无效"), {value}));
    else
        ctx.lookupRegister(text->letters, *text->index, QStringLiteral("时间寄存器"), f);
    return collectedReport(f, QStringLiteral("保持"), QStringLiteral("时间寄存器"));
}

} // namespace linecheck
