/*
 * Reads and writes condition lines: a signal, its state and a jump target closed by an arrow.
 * conditionTarget() finds where the target ends, and completeConditionTarget() and
 * readConditionRecord() both build on it. The line holds no object type, so reading derives one
 * from the signal, while writing puts down signal, state and target only.
 */
#include "language/family_condition.h"

#include "language/page_rules.h"
#include "language/parsed_line.h"
#include "language/record_io.h"
#include "language/variable_lookup.h"

ConditionFamily::ConditionFamily() : InstructionFamily("条件", 6)
{
    addForm(branch);
}

const ConditionFamily& conditionFamily()
{
    static const ConditionFamily family;
    return family;
}

namespace {

// ASCII blanks only: QChar::isSpace() would also end a target at a full-width space.
bool isBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

bool startsWithOutputPort(const QString& s)
{
    return s.startsWith(QLatin1Char('Y')) || s.startsWith(QLatin1String("DO"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1Char('Q'));
}

}  // namespace

// The views in the result point into the text of the line, so the ParsedLine has to outlive them.
std::optional<ConditionTarget> conditionTarget(const ParsedLine& line)
{
    if (!line.is(conditionFamily().branch))
        return std::nullopt;
    // The form reads the target to its first arrow; the line's target runs
    // to the last arrow before the next blank or the note ("-----"), whose
    // text may hold arrows of its own.
    const QString& text = line.text();
    const QStringView first = line.field(QStringLiteral("target"));
    // The pointer difference is an offset only because the field is a view into the same buffer as
    // text().
    const qsizetype start = first.data() - text.constData();
    const qsizetype note = text.indexOf(QLatin1String("-----"), start);
    const qsizetype limit = note < 0 ? text.size() : note;
    qsizetype end = start;
    // With "F20-->-----a-->b" the run stops at the note, is "F20-->" and gives the target "F20".
    // With "A-->B-->" the last arrow closes the target, which is "A-->B". A blank before the
    // arrow, as in "F20 -->", leaves a run without an arrow and so no target.
    while (end < limit && !isBlank(text.at(end)))
        ++end;
    const QStringView run = QStringView(text).mid(start, end - start);
    const qsizetype arrow = run.lastIndexOf(u"-->");
    // The form's arrow stood in the note: the code has no complete tail.
    if (arrow < 0)
        return std::nullopt;
    return ConditionTarget{run.left(arrow), QStringView(text).mid(start + arrow + 3)};
}

// Asks for the same parts as readConditionRecord(), for a caller that needs the target but no
// record.
std::optional<ConditionTarget> completeConditionTarget(const ParsedLine& line)
{
    std::optional<ConditionTarget> tail = conditionTarget(line);
    if (!tail || line.field(QStringLiteral("signal")).isEmpty() || line.field(QStringLiteral("state")).isEmpty())
        return std::nullopt;
    return tail;
}

QList<FieldDef> conditionPageFields()
{
    using namespace pagefield;
    const ConditionFamily& f = conditionFamily();
    // The state is editable: an object's or a sensor's states are its own.
    return {choice("objectType", "对象类型:", f.objectTypes.texts()),
            text("signal", "信号序号:"),
            choice("state", "信号状态:", f.states.texts(), FieldKind::Editable),
            text("target", "跳转目标:"),
            onOff("otherFrame", "选其他帧号:", false),
            number("otherFrameNumber", "帧号:", 1, 999, 1)};
}

ReadResult::Outcome readConditionRecord(const ParsedLine& line, const ReadContext& ctx, ReadResult& r)
{
    const std::optional<ConditionTarget> tail = conditionTarget(line);
    const QString signal = line.fieldText(QStringLiteral("signal"));
    const QString state = line.fieldText(QStringLiteral("state"));
    // Leaves before the RecordFiller is made, so a line that does not match puts nothing into r.
    if (!tail || signal.isEmpty() || state.isEmpty())
        return ReadResult::NoMatch;
    RecordFiller f(r, Condition);
    f.basics(line, true);
    bool alias = false;
    // Without variables or a table B the alias question is not asked, and the signal's first
    // letters alone decide the type.
    if (ctx.variables && ctx.variables->hasTable(QStringLiteral("B")))
        alias = ctx.variables->isFlagAlias(signal, ctx.hasNode ? ctx.nodeId : QString());
    // The line names no type: its signal tells it.
    QString objectType = QStringLiteral("对象");
    // The port prefixes are tested before the alias, so they win over it. "DO" and "DI" count in
    // either case, the single letters only as capitals: "do3" is 输出, while "x3" is 对象 unless it is
    // an alias.
    if (startsWithOutputPort(signal))
        objectType = QStringLiteral("输出");
    else if (signal.startsWith(QLatin1Char('X')) || signal.startsWith(QLatin1String("DI"), Qt::CaseInsensitive))
        objectType = QStringLiteral("输入");
    else if (signal.startsWith(QLatin1Char('B')) || alias)
        objectType = QStringLiteral("标志");
    else if (signal.startsWith(QLatin1Char('S')))
        objectType = QStringLiteral("传感器");
    f.item(QStringLiteral("objectType"), objectType);
    // A flag or alias keeps its text as the line has it, blanks included; other signals are
    // trimmed.
    f.text(QStringLiteral("signal"), signal.startsWith(QLatin1Char('B')) || alias ? signal : signal.trimmed());
    f.text(QStringLiteral("state"), state);
    const QString target = tail->target.toString();
    readFrameTarget(f, target);
    if (ctx.hasNode && !target.isEmpty())
        r.navigateTarget = target;
    return f.done();
}

WriteResult writeConditionLine(const InstructionRecord& r, LineValues& v)
{
    // The record holds 通 or 断 for a signal; an edge would be encoded as 通.
    const QString state = r.value(QStringLiteral("state"));
    // Stands before the first value is put, so a refused record leaves v as it was.
    if (state == QStringLiteral("上升沿") || state == QStringLiteral("下降沿"))
        return refuse(kInputError, fillTemplate(QStringLiteral("条件指令的“信号状态”只能为通或断：%1"), {state}));
    v.field(QStringLiteral("signal"));
    v.field(QStringLiteral("state"));
    v.put(QStringLiteral("target"), frameTargetOf(r), QStringLiteral("跳转目标"));
    return lineOfForm(v, conditionFamily().branch);
}
