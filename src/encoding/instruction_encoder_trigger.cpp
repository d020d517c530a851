// Trigger lines: switch outputs or flags (single or a range) or start an
// action of a connected node.
#include "encoding/instruction_encoder.h"

#include "encoding/numeric_text.h"

#include <QRegularExpression>

using namespace encoding;

namespace {

constexpr int kCombinationalTrigger = 18;

struct Operation {
    const char* word;
    int code;
    bool combinationalOnly;
};

const Operation kOperations[] = {
    {"断", 0, false}, {"通", 1, false}, {"取反", 2, false},
    {"存入", 3, false}, {"取出", 4, false},
    // Takes the thread's current logic result, which only combinational sections have.
    {"线网", 5, true},
};

} // namespace

QString InstructionEncoder::encodeTriggerInstruction(const QString& line)
{
    static const QRegularExpression regex(QStringLiteral("^([^[]+?)(\\d+)_(\\d+)\\[触发_([^\\]]+)\\]-->"));
    const QRegularExpressionMatch m = regex.match(line);
    if (!m.hasMatch())
        return refuse(QStringLiteral("触发指令格式无法识别"));
    const auto thread = readDecimalInt(m.capturedView(2));
    const auto frame = readDecimalInt(m.capturedView(3));
    if (!thread || !frame)
        return refuse(QStringLiteral("线程号或帧号超出范围"));
    const bool combinational = m.capturedView(1).startsWith(u'C');
    const int type = combinational ? kCombinationalTrigger
                                   : m_tables.instructionTypes.codes.value(QStringLiteral("触发"));
    const QString body = m.captured(4);
    QStringList fields{QString::number(*thread), QString::number(*frame), QString::number(type)};

    // Older text form: copied as written.
    if (body.contains(QLatin1Char(':'))) {
        const QStringList parts = body.split(QLatin1Char(':'));
        fields << parts.first() << parts.mid(1).join(QLatin1Char(':'));
        return fields.join(QLatin1Char(','));
    }

    const QStringList parts = body.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return refuse(QStringLiteral("触发指令缺少操作"));
    static const QStringList kindWords{QStringLiteral("输出"), QStringLiteral("标志"), QStringLiteral("执行器"),
                                       QStringLiteral("对象")};
    QString kindWord;
    QString target;
    QString operation;
    if (kindWords.contains(parts[0]) && parts.size() >= 3) {
        kindWord = parts[0];
        target = parts[1];
        operation = parts.mid(2).join(QLatin1Char('_'));
    } else {
        target = parts[0];
        operation = parts.mid(1).join(QLatin1Char('_'));
    }

    const QString nodeId = nodeIdText();
    enum class Target { Output, Flag, Object } kind;
    int first = 0;
    int last = 0;
    bool range = false;
    auto readIndexes = [&](auto parse) {
        if (!target.contains(QLatin1Char('~'))) {
            first = parse(target);
            return;
        }
        const QStringList pieces = target.split(QLatin1Char('~'));
        range = true;
        first = parse(pieces[0]);
        last = parse(pieces[1]);
    };
    auto parseFlag = [&](const QString& text) { return parseFlagIndex(text, nodeId, m_flagResolver); };

    if (target.startsWith(QLatin1String("DO"), Qt::CaseInsensitive)
        || target.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive)
        || target.startsWith(QLatin1Char('Q'), Qt::CaseInsensitive)) {
        kind = Target::Output;
        readIndexes([](const QString& text) { return parseDoIndex(text); });
    } else if (kindWord == QStringLiteral("标志") || target.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)
               || target.startsWith(QLatin1Char('M'), Qt::CaseInsensitive)) {
        kind = Target::Flag;
        readIndexes(parseFlag);
    } else {
        first = parseFlag(target);
        kind = first >= 0 ? Target::Flag : Target::Object;
    }

    if (kind == Target::Object) {
        const int objectId = getObjectId(target);
        if (objectId < 1)
            return refuse(QStringLiteral("找不到对象「%1」").arg(target));
        const int actionId = getActionId(target, operation);
        if (actionId < 1)
            return refuse(QStringLiteral("对象「%1」没有动作「%2」").arg(target, operation));
        fields << QString::number(m_tables.objectTypes.codes.value(QStringLiteral("对象"))) << QStringLiteral("0")
               << QString::number(objectId) << QString::number(actionId);
        return fields.join(QLatin1Char(','));
    }

    const Operation* op = nullptr;
    for (const Operation& candidate : kOperations)
        if (operation == QString::fromUtf8(candidate.word))
            op = &candidate;
    if (!op)
        return refuse(QStringLiteral("未知的触发操作「%1」").arg(operation));
    if (op->combinationalOnly && type != kCombinationalTrigger)
        return refuse(QStringLiteral("触发操作「%1」只能用在组合段中").arg(operation));

    const int minimum = kind == Target::Flag ? 0 : 1;
    if (first < minimum || (range && (last < minimum || first > last)))
        return refuse(QStringLiteral("触发目标「%1」无效").arg(target));

    fields << QString::number(m_tables.objectTypes.codes.value(kind == Target::Flag ? QStringLiteral("标志")
                                                                                   : QStringLiteral("输出")))
           << QString::number(range ? 1 : 0) << QString::number(first);
    if (range)
        fields << QString::number(last);
    fields << QString::number(op->code);
    return fields.join(QLatin1Char(','));
}
