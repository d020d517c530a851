#include "language/family_trigger.h"

#include "language/parsed_line.h"
#include "language/record_io.h"
#include "language/variable_lookup.h"

TriggerFamily::TriggerFamily() : InstructionFamily("触发", 4)
{
    for (const InstructionForm* form : {&older, &stateOfObject, &output, &flag, &actuator, &object, &bare, &targetOnly})
        addForm(*form);
}

const TriggerFamily& triggerFamily()
{
    static const TriggerFamily family;
    return family;
}

QStringList TriggerFamily::operationWords(bool singleFlag, bool combinational) const
{
    QStringList words;
    for (const QString& word : operations.texts()) {
        if (singleFlag && rangeOnlyOperations.contains(word))
            continue;
        if (!combinational && word == combinationalOperation)
            continue;
        words << word;
    }
    return words;
}

TriggerFamily::Parts TriggerFamily::partsOf(const ParsedLine& line) const
{
    Parts parts;
    const QString target = line.fieldText(QStringLiteral("target"));
    const QString operation = line.fieldText(QStringLiteral("operation"));
    if (line.is(stateOfObject))
        return {QString(), QStringLiteral("状态"), operation};
    if (line.is(targetOnly))
        return {QString(), target, std::nullopt};
    for (const InstructionForm* named : {&output, &flag, &actuator, &object})
        if (line.is(*named))
            return {named->pattern.leadingLiteral().mid(3).chopped(1), target, operation};
    return {QString(), target, operation};
}

QList<FieldDef> triggerPageFields()
{
    using namespace pagefield;
    const TriggerFamily& f = triggerFamily();
    // A range takes every operation of the page (线网 in combinational sections).
    return {choice("objectType", "对象类型:", f.objectTypes.texts()),
            choice("portMode", "端口模式:", {QStringLiteral("单端口模式"), QStringLiteral("多端口模式")}),
            text("object", "对象:"),
            text("signal", "信号:"),
            text("rangeStart", "起始对象:"),
            text("rangeEnd", "结束对象:"),
            choice("rangeSignal", "信号:", f.operations.texts()),
            // Whether the line read named its type word: it is written back so.
            text("typeWord", "类型词:")};
}

namespace {

bool startsWithOutputPort(const QString& s)
{
    return s.startsWith(QLatin1Char('Y')) || s.startsWith(QLatin1String("DO"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1Char('Q'));
}

// The type a target without a type word is coded as: an output point, a
// flag (by its letter or its alias) or a node whose action is started.
QString typeOfTarget(const QString& target, const ReadContext& ctx)
{
    if (target.startsWith(QLatin1String("DO"), Qt::CaseInsensitive) || target.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive) ||
        target.startsWith(QLatin1Char('Q'), Qt::CaseInsensitive))
        return QStringLiteral("输出");
    if (target.startsWith(QLatin1Char('B'), Qt::CaseInsensitive) || target.startsWith(QLatin1Char('M'), Qt::CaseInsensitive))
        return QStringLiteral("标志");
    if (ctx.variables && ctx.variables->hasTable(QStringLiteral("B")) &&
        ctx.variables->isFlagAlias(target, ctx.hasNode ? ctx.nodeId : QString()))
        return QStringLiteral("标志");
    return QStringLiteral("对象");
}

// How a read line wrote its type word (empty for the page's usual form).
QString typeWordOf(const QString& word)
{
    return word.isEmpty() ? QStringLiteral("省略") : QStringLiteral("写明");
}

ReadResult::Outcome readRange(RecordFiller& f, const QString& word, const QString& target, const QString& operation)
{
    const QStringList range = target.split(QLatin1Char('~'));
    f.text(QStringLiteral("typeWord"), typeWordOf(word));
    if (range.size() != 2)
        return f.done(1);
    const QString start = range.at(0);
    const QString end = range.at(1);
    QString objectType;
    if (word == QStringLiteral("标志") || word == QStringLiteral("输出"))
        objectType = word;
    else if (startsWithOutputPort(start))
        objectType = QStringLiteral("输出");
    else if (start.startsWith(QLatin1Char('B')))
        objectType = QStringLiteral("标志");
    if (!objectType.isEmpty())
        f.item(QStringLiteral("objectType"), objectType);
    f.item(QStringLiteral("portMode"), QStringLiteral("多端口模式"));
    const bool trim = objectType == QStringLiteral("输出");
    f.text(QStringLiteral("rangeStart"), trim ? start.trimmed() : start);
    f.text(QStringLiteral("rangeEnd"), trim ? end.trimmed() : end);
    f.item(QStringLiteral("rangeSignal"), operation);
    return f.done(1);
}

}  // namespace

ReadResult::Outcome readTriggerRecord(const ParsedLine& line, const ReadContext& ctx, ReadResult& r)
{
    const TriggerFamily& family = triggerFamily();
    RecordFiller f(r, Trigger);
    f.basics(line, false);
    if (line.is(family.stateOfObject)) {
        f.item(QStringLiteral("objectType"), QStringLiteral("对象"));
        f.item(QStringLiteral("portMode"), QStringLiteral("单端口模式"));
        f.text(QStringLiteral("signal"), line.fieldText(QStringLiteral("operation")));
        f.text(QStringLiteral("typeWord"), QString());
        return f.done(1);
    }
    if (line.is(family.older)) {
        // Shown as an output named by the whole body.
        f.item(QStringLiteral("portMode"), QStringLiteral("单端口模式"));
        f.item(QStringLiteral("objectType"), QStringLiteral("输出"));
        f.text(QStringLiteral("object"), line.body().mid(3).trimmed().toString());
        f.text(QStringLiteral("signal"), QString());
        f.text(QStringLiteral("typeWord"), QString());
        return f.done(1);
    }
    TriggerFamily::Parts parts = family.partsOf(line);
    // A type word with a target and no operation: what the page writes for
    // an empty signal.
    if (parts.typeWord.isEmpty() && parts.operation && family.objectTypes.contains(parts.target) &&
        !parts.operation->contains(QLatin1Char('_'))) {
        parts = {parts.target, *parts.operation, std::nullopt};
    }
    const QString& word = parts.typeWord;
    if (parts.target.contains(QLatin1Char('~')))
        return readRange(f, word, parts.target, parts.operation.value_or(QStringLiteral("通")));
    f.item(QStringLiteral("portMode"), QStringLiteral("单端口模式"));
    QString type = word;
    if (type.isEmpty())
        type = parts.operation ? typeOfTarget(parts.target, ctx) : QStringLiteral("输出");
    f.item(QStringLiteral("objectType"), type);
    f.text(QStringLiteral("object"), type == QStringLiteral("输出") ? parts.target.trimmed() : parts.target);
    f.text(QStringLiteral("signal"), parts.operation.value_or(QString()));
    f.text(QStringLiteral("typeWord"), parts.operation ? typeWordOf(word) : QString());
    return f.done(1);
}

WriteResult writeTriggerLine(const InstructionRecord& r, LineValues& v)
{
    const TriggerFamily& family = triggerFamily();
    const QString t = r.value(QStringLiteral("objectType"));
    for (const char* key : {"object", "signal", "rangeStart", "rangeEnd"})
        v.fieldNoBrackets(QString::fromLatin1(key));
    v.field(QStringLiteral("objectType"));
    v.field(QStringLiteral("rangeSignal"));
    if (v.value(QStringLiteral("rangeSignal")).isEmpty())
        v.put(QStringLiteral("rangeSignal"), family.operations.texts().constFirst());
    const QString o = v.value(QStringLiteral("object"));
    const QString a = v.value(QStringLiteral("signal"));
    const bool multi = r.value(QStringLiteral("portMode")) == QStringLiteral("多端口模式");
    // A line read without its type word is written without it, for the
    // types a target alone tells; one read with it keeps it.
    const QString typeWord = r.value(QStringLiteral("typeWord"));
    const bool bare = typeWord == QStringLiteral("省略") &&
                      (t == QStringLiteral("输出") || t == QStringLiteral("标志") || t == QStringLiteral("对象"));
    const bool named = typeWord == QStringLiteral("写明");

    if (t == QStringLiteral("动作") && o == QStringLiteral("运算"))
        return lineFrom(v, QStringLiteral("{label}[运算{signal}]-->"));
    if (t == QStringLiteral("动作") && o == QStringLiteral("多轴"))
        return lineFrom(v, QStringLiteral("{label}[触发-{signal}]-->"));
    if (t == QStringLiteral("对象") && o.startsWith(QLatin1Char('S'))) {
        v.put(QStringLiteral("operation"), a, QStringLiteral("信号"));
        return lineOfForm(v, family.stateOfObject, true);
    }
    if (multi && (t == QStringLiteral("标志") || t == QStringLiteral("输出"))) {
        // Each end is checked on its own, then the range is one target.
        if (const WriteResult ends = lineFrom(v, QStringLiteral("{rangeStart}~{rangeEnd}")); ends.line.isEmpty())
            return ends;
        v.put(QStringLiteral("target"), v.value(QStringLiteral("rangeStart")) + QLatin1Char('~') + v.value(QStringLiteral("rangeEnd")));
        v.put(QStringLiteral("operation"), v.value(QStringLiteral("rangeSignal")), QStringLiteral("信号"));
        // The page writes output ranges without the type word, flag ranges with it.
        const bool withWord = t == QStringLiteral("标志") ? !bare : named;
        return lineOfForm(v, !withWord ? family.bare : t == QStringLiteral("标志") ? family.flag : family.output, true);
    }
    // An action started on its own is the action's word alone; the program
    // check is what tells the user that no controller line carries it.
    if (t == QStringLiteral("动作"))
        return lineFrom(v, QStringLiteral("{label}[动作]-->"));
    if (o.isEmpty())
        return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_触发对象]-->"));
    if (a.isEmpty())
        return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_{object}]-->"));
    if (a == QStringLiteral("该对象暂无动作"))
        return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_没有检测到对象_该对象暂无动作]-->"));
    v.put(QStringLiteral("target"), o, QStringLiteral("对象"));
    v.put(QStringLiteral("operation"), a, QStringLiteral("信号"));
    const InstructionForm* form = &family.bare;
    if (!bare)
        for (const InstructionForm* named : {&family.output, &family.flag, &family.actuator, &family.object})
            if (named->pattern.leadingLiteral() == QStringLiteral("触发_") + t + QLatin1Char('_'))
                form = named;
    return lineOfForm(v, *form, true);
}
