#include "language/family_pipe.h"

#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

PipeFamily::PipeFamily() : InstructionFamily("管道", 19)
{
    for (const InstructionForm* form : {&shift, &toBits, &into, &outOf, &modeOnly, &modeWithOthers})
        addForm(*form);
}

const PipeFamily& pipeFamily()
{
    static const PipeFamily family;
    return family;
}

namespace {

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// Digits that do not fit count as 0, as the controller's numbering reads them.
int numberOrZero(QStringView digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

std::optional<PipePort> readPipePort(QStringView text)
{
    if (text.startsWith(u"DO")) {
        const QStringView rest = text.mid(2);
        const qsizetype dot = rest.indexOf(u'.');
        if (dot > 0 && dot == rest.size() - 2 && allDigits(rest.left(dot)) && rest.at(dot + 1) >= u'0' &&
            rest.at(dot + 1) <= u'7')
            return PipePort{true, numberOrZero(rest.left(dot)) * 8 + (rest.at(dot + 1).unicode() - u'0') + 1};
        return std::nullopt;
    }
    if (text.startsWith(pipeFamily().flagLetter) && allDigits(text.mid(1)))
        return PipePort{false, numberOrZero(text.mid(1))};
    return std::nullopt;
}

PortRangeProblem portRangeProblem(const PipePort& first, const PipePort& last)
{
    if (first.output != last.output)
        return PortRangeProblem::MixedKinds;
    if (first.number == 0)
        return PortRangeProblem::FirstIsZero;
    if (first.number > last.number)
        return PortRangeProblem::Reversed;
    return PortRangeProblem::None;
}

QList<FieldDef> pipePageFields()
{
    using namespace pagefield;
    const PipeFamily& p = pipeFamily();
    QStringList bits;
    for (int i = 0; i < p.listedBits; ++i)
        bits << p.flagLetter + QString::number(i);
    return {choice("mode", "模式:", p.modes.texts()),
            choice("startBit", "辅助起始位:", bits, FieldKind::Editable),
            choice("direction", "移位方向:", p.directions.texts()),
            choice("endBit", "结束起始位:", bits, FieldKind::Editable),
            text("dataRegister", "数据寄存器:"),
            choice("stateType", "状态类型:", p.stateTypes.texts()),
            text("startPort", "端口起始位:", "DO0.0"),
            text("endPort", "端口结束位:", "DO0.0"),
            text("inRegister", "入管寄存器:"),
            text("inPipeId", "管道ID:", "1"),
            text("outRegister", "出管寄存器:"),
            text("outPipeId", "管道ID(出管):", "1")};
}

namespace {

// A pipe id as the page shows it: the number after "P" when it is a
// positive one, else the page's own default 1.
QString pipeIdForPage(QStringView text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? QString::number(n) : QStringLiteral("1");
}

}  // namespace

ReadResult::Outcome readPipeRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const PipeFamily& p = pipeFamily();
    // "管道_" with nothing after it names no mode.
    if (line.body().size() <= p.word().size() + 1)
        return ReadResult::NoMatch;
    RecordFiller f(r, Pipe);
    f.basics(line, true);
    if (line.is(p.shift)) {
        f.item(QStringLiteral("mode"), p.modes.textOf(0));
        f.text(QStringLiteral("startBit"), line.fieldText(QStringLiteral("startBit")));
        f.item(QStringLiteral("direction"), line.fieldText(QStringLiteral("direction")));
        f.text(QStringLiteral("endBit"), line.fieldText(QStringLiteral("endBit")));
    } else if (line.is(p.toBits)) {
        f.item(QStringLiteral("mode"), p.modes.textOf(1));
        f.text(QStringLiteral("dataRegister"), line.fieldText(QStringLiteral("register")));
        const QStringList ports = line.fieldText(QStringLiteral("range")).split(QStringLiteral("->"), Qt::SkipEmptyParts);
        const QString start = ports.isEmpty() ? QStringLiteral("DO0.0") : ports.at(0).trimmed();
        const QString end = ports.size() > 1 ? ports.at(1).trimmed() : start;
        // The page's port lists follow the state type.
        if (start.startsWith(QLatin1String("DO"), Qt::CaseInsensitive))
            f.item(QStringLiteral("stateType"), QStringLiteral("输出"));
        else if (start.startsWith(p.flagLetter, Qt::CaseInsensitive))
            f.item(QStringLiteral("stateType"), QStringLiteral("标志"));
        f.text(QStringLiteral("startPort"), start);
        f.text(QStringLiteral("endPort"), end);
    } else if (line.is(p.into)) {
        f.item(QStringLiteral("mode"), p.modes.textOf(2));
        const QString reg = line.trimmedField(QStringLiteral("register"));
        f.text(QStringLiteral("inRegister"), reg.isEmpty() ? QStringLiteral("G0") : reg);
        f.text(QStringLiteral("inPipeId"), pipeIdForPage(line.field(QStringLiteral("pipe"))));
    } else if (line.is(p.outOf)) {
        f.item(QStringLiteral("mode"), p.modes.textOf(3));
        f.text(QStringLiteral("outPipeId"), pipeIdForPage(line.field(QStringLiteral("pipe"))));
        f.text(QStringLiteral("outRegister"), line.trimmedField(QStringLiteral("register")));
    } else {
        f.item(QStringLiteral("mode"), line.fieldText(QStringLiteral("mode")));
    }
    return f.done();
}

namespace {

QString pageLabel(const QString& key)
{
    const FieldDef* f = pageSchema(Pipe).field(key);
    QString label = f ? f->label : key;
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

// A shifted bit must be a flag "B<n>".
QString bitProblem(const InstructionRecord& r, const QString& key)
{
    const QString text = r.value(key).trimmed();
    if (text.isEmpty())
        return fillTemplate(QStringLiteral("请填写%1"), {pageLabel(key)});
    const std::optional<PipePort> port = readPipePort(text);
    if (!port || port->output)
        return fillTemplate(QStringLiteral("“%1”只能为 %2<序号>：%3"), {pageLabel(key), pipeFamily().flagLetter, text});
    return QString();
}

// A register the page leaves empty is G0, the controller's first register.
QString registerOrFirst(const InstructionRecord& r, const QString& key)
{
    const QString text = r.value(key).trimmed();
    return text.isEmpty() ? QStringLiteral("G0") : text;
}

// An empty pipe id, and pipe 0, which the controller does not have, are pipe 1.
bool pipeIdOrFirst(const InstructionRecord& r, const QString& key, QString* id)
{
    const QString text = r.value(key).trimmed();
    if (text.isEmpty()) {
        *id = QStringLiteral("1");
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        return false;
    *id = QString::number(qMax(n, int(pipeFamily().pipeIds.minimum)));
    return true;
}

QString portRangeText(const QString& first, const QString& last)
{
    const std::optional<PipePort> from = readPipePort(first);
    const std::optional<PipePort> to = readPipePort(last);
    if (!from)
        return fillTemplate(QStringLiteral("“%1”只能为 DO<组>.<位> 或 B<序号>：%2"), {pageLabel(QStringLiteral("startPort")), first});
    if (!to)
        return fillTemplate(QStringLiteral("“%1”只能为 DO<组>.<位> 或 B<序号>：%2"), {pageLabel(QStringLiteral("endPort")), last});
    switch (portRangeProblem(*from, *to)) {
    case PortRangeProblem::MixedKinds:
        return fillTemplate(QStringLiteral("端口起始位%1与端口结束位%2必须同为 DO 端口或同为 B 标志"), {first, last});
    case PortRangeProblem::FirstIsZero:
        return fillTemplate(QStringLiteral("端口起始位%1无效（B0 不能用作转位目标）"), {first});
    case PortRangeProblem::Reversed:
        return fillTemplate(QStringLiteral("端口起始位%1不能在端口结束位%2之后"), {first, last});
    case PortRangeProblem::None:
        break;
    }
    return QString();
}

}  // namespace

WriteResult writePipeLine(const InstructionRecord& r, LineValues& v)
{
    const PipeFamily& p = pipeFamily();
    const QString mode = r.value(QStringLiteral("mode"));
    QString error;
    if (mode == p.modes.textOf(0)) {
        if (!(error = bitProblem(r, QStringLiteral("startBit"))).isEmpty() ||
            !(error = bitProblem(r, QStringLiteral("endBit"))).isEmpty())
            return refuse(kInputError, error);
        v.put(QStringLiteral("startBit"), r.value(QStringLiteral("startBit")).trimmed());
        v.field(QStringLiteral("direction"));
        v.put(QStringLiteral("endBit"), r.value(QStringLiteral("endBit")).trimmed());
        return lineOfForm(v, p.shift, true);
    }
    if (mode == p.modes.textOf(1)) {
        // Combinational sections have no data-to-bits record.
        if (r.head.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
            return refuse(kInputError, QStringLiteral("组合逻辑管道指令的“模式”不能为数据转位"));
        const QString first = r.value(QStringLiteral("startPort")).trimmed();
        const QString last = r.value(QStringLiteral("endPort")).trimmed();
        if (!(error = portRangeText(first, last)).isEmpty())
            return refuse(kInputError, error);
        v.put(QStringLiteral("register"), registerOrFirst(r, QStringLiteral("dataRegister")), pageLabel(QStringLiteral("dataRegister")));
        v.put(QStringLiteral("range"), first + QStringLiteral("->") + last);
        return lineOfForm(v, p.toBits, true);
    }
    const bool into = mode == p.modes.textOf(2);
    if (into || mode == p.modes.textOf(3)) {
        const QString idKey = into ? QStringLiteral("inPipeId") : QStringLiteral("outPipeId");
        const QString registerKey = into ? QStringLiteral("inRegister") : QStringLiteral("outRegister");
        QString id;
        if (!pipeIdOrFirst(r, idKey, &id))
            return refuse(kInputError, QStringLiteral("管道ID必须为大于0的整数"));
        v.put(QStringLiteral("pipe"), id);
        v.put(QStringLiteral("register"), registerOrFirst(r, registerKey), pageLabel(registerKey));
        return lineOfForm(v, into ? p.into : p.outOf, true);
    }
    v.field(QStringLiteral("mode"));
    return lineOfForm(v, p.modeOnly);
}
