// Trigger lines: switch outputs or flags (single or a range) or start an
// action of a connected node.
#include "encoding/instruction_encoder.h"

#include "encoding/numeric_text.h"
#include "language/family_trigger.h"
#include "language/parsed_line.h"

using namespace encoding;

// Parses the text and delegates, so plain text and an already parsed line go through the same
// checks and give the same record.
QString InstructionEncoder::encodeTriggerInstruction(const QString& line)
{
    return encodeTriggerLine(ParsedLine(line));
}

// Builds one comma-separated record: thread, frame and record type first, then fields that depend
// on the target. Each failed check leaves through refuse(), so a half-filled list is never joined.
QString InstructionEncoder::encodeTriggerLine(const ParsedLine& line)
{
    const TriggerFamily& family = triggerFamily();
    if (line.family() != &family || !line.form())
        return refuse(QStringLiteral("触发指令格式无法识别"));
    const auto thread = readDecimalInt(line.threadText());
    const auto frame = readDecimalInt(line.frameText());
    if (!thread || !frame)
        return refuse(QStringLiteral("线程号或帧号超出范围"));
    const bool combinational = line.prefix().startsWith(u'C');
    const int type = combinational ? TriggerFamily::kCombinationalRecordType : family.recordType();
    QStringList fields{QString::number(*thread), QString::number(*frame), QString::number(type)};

    // Older text form: copied as written.
    if (line.is(family.older)) {
        fields << line.fieldText(QStringLiteral("kind")) << line.fieldText(QStringLiteral("value"));
        return fields.join(QLatin1Char(','));
    }

    const TriggerFamily::Parts parts = family.partsOf(line);
    if (!parts.operation)
        return refuse(QStringLiteral("触发指令缺少操作"));
    const QString& kindWord = parts.typeWord;
    const QString& target = parts.target;
    const QString& operation = *parts.operation;

    const QString nodeId = nodeIdText();
    enum class Target { Output, Flag, Object } kind;
    int first = 0;
    int last = 0;
    bool range = false;
    // Fills first, and for a range also last. "Y1~Y4" splits into "Y1" and "Y4", each run through
    // the same parser; the contains() test ensures that pieces[1] exists.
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

    // Output prefixes are tested before the kind word, so a target starting with DO, Y or Q is an
    // output even where the kind word says 标志.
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
        // A name without a known prefix is tried as a flag first; only a negative result makes it
        // an object. Ranges are not split here.
        first = parseFlag(target);
        kind = first >= 0 ? Target::Flag : Target::Object;
    }

    // For an object the operation is an action name, so this branch must return before the word is
    // looked up among the family's operations. Ids below 1 mean not found.
    if (kind == Target::Object) {
        const int objectId = getObjectId(target);
        if (objectId < 1)
            return refuse(QStringLiteral("找不到对象「%1」").arg(target));
        const int actionId = getActionId(target, operation);
        if (actionId < 1)
            return refuse(QStringLiteral("对象「%1」没有动作「%2」").arg(target, operation));
        fields << QString::number(family.objectTypes.codeOf(QStringLiteral("对象")).value_or(0)) << QStringLiteral("0")
               << QString::number(objectId) << QString::number(actionId);
        return fields.join(QLatin1Char(','));
    }

    const std::optional<int> op = family.operations.codeOf(operation);
    if (!op)
        return refuse(QStringLiteral("未知的触发操作「%1」").arg(operation));
    // Takes the thread's current logic result, which only combinational sections have.
    if (operation == family.combinationalOperation && !combinational)
        return refuse(QStringLiteral("触发操作「%1」只能用在组合段中").arg(operation));

    // Flags count from 0 and outputs from 1. A parsed pair of 5 and 3 is refused because a range
    // must not run backwards, while 3 and 3 passes.
    const int minimum = kind == Target::Flag ? 0 : 1;
    if (first < minimum || (range && (last < minimum || first > last)))
        return refuse(QStringLiteral("触发目标「%1」无效").arg(target));

    // The range marker tells how many numbers follow: outputs 1 to 4 end in "1,1,4,<operation>",
    // output 1 alone in "0,1,<operation>".
    fields << QString::number(family.objectTypes.codeOf(kind == Target::Flag ? QStringLiteral("标志") : QStringLiteral("输出"))
                                  .value_or(0))
           << QString::number(range ? 1 : 0) << QString::number(first);
    if (range)
        fields << QString::number(last);
    fields << QString::number(*op);
    return fields.join(QLatin1Char(','));
}
