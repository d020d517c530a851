// Condition lines (branch to a frame on a signal or object state) and if
// lines (a test of a signal or object state combined by a relation).
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"
#include "encoding/signal_operands.h"
#include "language/family_condition.h"
#include "language/family_if.h"
#include "language/program_text_lines.h"

#include <QRegularExpression>

using namespace encoding;
using namespace encoding::family;

namespace {



// Every bracket goes, not just an outer pair, so "[开]" and "开" compare equal wherever both sides
// pass through here.
QString withoutBrackets(QString text)
{
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    return text;
}

// 1 + the position of `stateWord` among the states of `content`, brackets
// removed and trimmed on both sides; 0 when absent.
int objectStatePosition(const EncoderNodeSource& content, const QString& stateWord)
{
    const QString wanted = withoutBrackets(stateWord).trimmed();
    int position = 0;
    for (const auto& state : content.statesInOrder()) {
        const QString name = withoutBrackets(state.first).trimmed();
        // A nameless state takes no number, so positions count named states only: for "", "[开]",
        // "[关]" the word 关 gives 2, not 3. Both line kinds below write this position as the state
        // code.
        if (name.isEmpty())
            continue;
        ++position;
        if (name == wanted)
            return position;
    }
    return 0;
}

} // namespace

QString InstructionEncoder::encodeConditionInstruction(const QString& line)
{
    return encodeConditionLine(ParsedLine(line));
}

// Accepts three spellings: a line of the condition family, an eight-field numeric line, and the
// older two-line form, which is rewritten and sent through here again. A family line becomes seven
// fields: thread, frame, record type, object type, index, state and target frame. The first check
// that fails decides the refusal text.
QString InstructionEncoder::encodeConditionLine(const ParsedLine& line)
{
    // The older two-line form stored on one line: name[thread_frame_条件_...].
    static const QRegularExpression oldMultiLineRegex(QStringLiteral(
        "^([^[]+)\\[(\\d+)_(\\d+)_条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s]+)\\s*\\\\n\\s*([^[]+)-->"));

    if (line.family() != &conditionFamily()) {
        const QString& text = line.text();
        // An eight-field numeric line whose last field is a registered head code.
        const QStringList numeric = text.split(QLatin1Char(','));
        // The first seven numbers are written back, with 0 for an unreadable one, and the head
        // code in the eighth place is replaced by the frame that head has in the thread named by
        // field 0. With 9 registered, "1,2,3,4,5,6,7,9" keeps 1 to 7 and ends in that frame. A
        // code that is not registered falls through to the older form.
        if (numeric.size() == 8) {
            const auto code = readDecimalInt(numeric[7]);
            if (code && *code > 0 && m_nodeHeadNames.contains(*code)) {
                QStringList fields;
                for (int i = 0; i < 7; ++i)
                    fields << number(readDecimalInt(numeric[i]).value_or(0));
                fields << number(findTargetFrameNumber(fields[0].toInt(), getNodeHeadFromCode(*code)));
                return fields.join(QLatin1Char(','));
            }
        }
        // The pattern looks for a backslash followed by the letter n, two characters inside one
        // stored line, not a real line break.
        const QRegularExpressionMatch old = oldMultiLineRegex.match(text);
        if (!old.hasMatch())
            return refuse(QStringLiteral("条件指令格式无法识别"));
        const QString head = old.captured(1);
        // The rewrite puts the name directly before the thread number: 动作1 with thread 2 and frame
        // 3 would read 动作12_3, which is thread 12.
        if (std::any_of(head.cbegin(), head.cend(), [](QChar c) { return c.isDigit(); }))
            return refuse(QStringLiteral("条件指令的名称「%1」含有数字，会与线程号连在一起").arg(head.trimmed()));
        const auto thread = readDecimalInt(old.capturedView(2));
        const auto frame = readDecimalInt(old.capturedView(3));
        if (!thread || !frame)
            return refuse(QStringLiteral("线程号或帧号超出范围"));
        // For example, 动作[1_2_条件_X1]-->|ON|F5\n动作--> becomes 动作1_2[条件_X1]-->|ON|F5-->, and the
        // name of the second line is dropped. The rewritten text has 条件 right after its first
        // bracket, so it cannot match the older pattern again and the recursion is at most one
        // deep.
        return encodeConditionLine(ParsedLine(QStringLiteral("%1%2_%3[条件_%4]-->|%5|%6-->")
                                                  .arg(head)
                                                  .arg(*thread)
                                                  .arg(*frame)
                                                  .arg(old.captured(4), old.captured(5), old.captured(6))));
    }

    const std::optional<ConditionTarget> tail = conditionTarget(line);
    const QString signal = line.fieldText(QStringLiteral("signal"));
    const QString stateWord = line.fieldText(QStringLiteral("state"));
    if (!tail || signal.isEmpty() || stateWord.isEmpty())
        return refuse(QStringLiteral("条件指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    const QString target = tail->target.toString();
    const QString nodeId = nodeIdText();

    QString kind;
    int index = 0;
    int stateCode = -1;
    // The leading letters decide the kind before any name is looked up, so an object whose name
    // starts with one of them is read as a signal. DI, DO, B and M match in either case, but X, Y,
    // Q and S only as capitals: "x1" goes on to the flag lookup and then to the objects.
    if (signal.startsWith(QLatin1String("DI"), Qt::CaseInsensitive) || signal.startsWith(QLatin1Char('X'))) {
        kind = QStringLiteral("输入");
        index = parseDiIndex(signal);
    } else if (signal.startsWith(QLatin1String("DO"), Qt::CaseInsensitive) || signal.startsWith(QLatin1Char('Y'))
               || signal.startsWith(QLatin1Char('Q'))) {
        kind = QStringLiteral("输出");
        index = parseDoIndex(signal);
    } else if (signal.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)
               || signal.startsWith(QLatin1Char('M'), Qt::CaseInsensitive)) {
        kind = QStringLiteral("标志");
        index = parseFlagIndex(signal, nodeId, m_flagResolver);
    } else if (signal.startsWith(QLatin1Char('S'))) {
        kind = QStringLiteral("传感器");
        index = readDecimalInt(QStringView(signal).mid(1)).value_or(-1);
    } else if (const int flag = parseFlagIndex(signal, nodeId, m_flagResolver); flag >= 0) {
        // The flag lookup runs before the object lookup, so a name known to both is taken as a
        // flag.
        kind = QStringLiteral("标志");
        index = flag;
    } else {
        kind = QStringLiteral("对象");
        const QString name = withoutBrackets(signal);
        index = getObjectId(name);
        if (index < 1)
            return refuse(QStringLiteral("找不到对象「%1」").arg(name));
        // The object's own states decide the state number when it has the state.
        const EncoderNodeSource* content = source();
        const auto owner = content ? content->owningNode() : std::nullopt;
        // This holds the connected node's content alive after the loop, because the raw pointer
        // found still points into it when the states are read.
        std::shared_ptr<const EncoderNodeSource> objectContent;
        const EncoderNodeSource* found = nullptr;
        if (owner && owner->title.trimmed() == name.trimmed()) {
            found = content;
        } else if (owner) {
            // Input-side nodes are searched first. The output side is searched only when no
            // content came from the input side.
            for (bool inputSide : {true, false}) {
                for (const ConnectedNode& node : content->connectedNodes()) {
                    if (node.inputSide == inputSide && node.title == name) {
                        objectContent = node.content;
                        break;
                    }
                }
                if (objectContent)
                    break;
            }
            found = objectContent.get();
        }
        if (found) {
            // A state the object does not list leaves the code at -1, and the family's common
            // state words get their turn below. An if line is stricter and refuses in that case.
            const int position = objectStatePosition(*found, stateWord);
            if (position > 0)
                stateCode = position;
        }
    }
    if (kind == QStringLiteral("输入") || kind == QStringLiteral("输出")) {
        // The lowest index depends on the kind: inputs and outputs start at 1, flags and sensors
        // at 0. The value is written as parsed, while an if record stores inputs and outputs one
        // lower.
        if (index < 1)
            return refuse(QStringLiteral("信号「%1」无法识别").arg(signal));
    } else if (kind == QStringLiteral("标志")) {
        if (index < 0)
            return refuse(QStringLiteral("找不到标志「%1」").arg(signal));
    } else if (kind == QStringLiteral("传感器") && index < 0) {
        return refuse(QStringLiteral("传感器「%1」的编号无法识别").arg(signal));
    }
    const ConditionFamily& family = conditionFamily();
    // Codes of -1 mean that no object state was found. Signals other than objects always arrive
    // here that way and take their code from the table.
    if (stateCode < 0) {
        const auto code = family.states.codeOf(stateWord);
        if (!code)
            return refuse(kind == QStringLiteral("对象")
                              ? QStringLiteral("对象「%1」没有状态「%2」").arg(withoutBrackets(signal), stateWord)
                              : QStringLiteral("未知的信号状态「%1」").arg(stateWord));
        stateCode = *code;
    }
    // The target is searched in the line's own thread, so a name declared only in another thread
    // is refused.
    const auto frame = resolveFrameTarget(head->thread, target, &error);
    if (!frame)
        return refuseTarget(error);
    return QStringList{number(head->thread), number(head->frame), number(family.recordType()),
                       number(family.objectTypes.codeOf(kind).value_or(0)), number(index), number(stateCode), number(*frame)}
        .join(QLatin1Char(','));
}

QString InstructionEncoder::updateConditionTargetFrameNumbers(const QString& text)
{
    static const QRegularExpression conditionRegex(QStringLiteral(
        "^([^\\[\\d]+)(\\d+)_(\\d+)\\[条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s]+)\\s*\\\\n\\s*([^[]+)-->"));
    if (text.isEmpty())
        return text;
    bool resolved = false;
    for (const QString& raw : splitProgramLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        const QRegularExpressionMatch m = conditionRegex.match(line);
        if (!m.hasMatch())
            continue;
        const int thread = readDecimalInt(m.capturedView(2)).value_or(0);
        const QString code = encodeConditionInstruction(line);
        if (code.isEmpty())
            continue;
        const QStringList fields = code.split(QLatin1Char(','));
        if (fields.size() >= 8 && readDecimalInt(fields[7]).value_or(0) == 0
            && findTargetFrameNumber(thread, m.captured(6)) > 0)
            resolved = true;
    }
    if (resolved)
        m_frameNumberCache.clear();
    return text;
}

QString InstructionEncoder::encodeIfInstruction(const QString& line)
{
    return encodeIfLine(ParsedLine(line));
}

// Builds seven fields: thread, frame, record type, object type, index, state and relation. Unlike
// a condition record it ends in the relation and names no target frame.
QString InstructionEncoder::encodeIfLine(const ParsedLine& line)
{
    const IfFamily& f = ifFamily();
    if (line.family() != &f || !line.form() || (line.is(f.other) && line.field(QStringLiteral("fields")).isEmpty()))
        return refuse(QStringLiteral("如果指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // Other forms of the family get this far so that a bad head is reported first, but only the
    // full form has the places a record needs.
    if (!line.is(f.full))
        return refuse(QStringLiteral("如果指令需要对象类型、信号、状态和关系四项"));
    const QString objectType = line.fieldText(QStringLiteral("objectType"));
    const QString signal = line.fieldText(QStringLiteral("signal"));
    const QString stateWord = line.fieldText(QStringLiteral("state"));
    const QString relationWord = line.fieldText(QStringLiteral("relation"));

    const auto type = f.objectTypes.codeOf(objectType);
    if (!type)
        return refuse(QStringLiteral("未知的对象类型「%1」").arg(objectType));
    int relation = 0;
    // An empty relation is allowed and stays 0 without a table lookup. Only a word that is present
    // but unknown is refused.
    if (!relationWord.isEmpty()) {
        const auto code = f.relations.codeOf(relationWord);
        if (!code)
            return refuse(QStringLiteral("未知的逻辑关系「%1」").arg(relationWord));
        relation = *code;
    }
    // A missing code is not refused yet, because an object may have its own state name that the
    // table does not know. The check waits until the object branch has had the chance to replace
    // it.
    std::optional<int> state = f.states.codeOf(stateWord);
    // Inputs and outputs count from 0 here; sensors and states carry no index.
    int index = 0;
    if (objectType == u"输入" || objectType == u"输出") {
        const int i = objectType == u"输入" ? parseDiIndex(signal) : parseDoIndex(signal);
        if (i < 1)
            return refuse(QStringLiteral("信号「%1」无法识别").arg(signal));
        // A parsed index of 3 is stored as 2. The test above refuses anything below 1, so the
        // result cannot become negative.
        index = i - 1;
    } else if (objectType == u"标志") {
        index = parseFlagIndex(signal, nodeIdText(), m_flagResolver);
        if (index < 0)
            return refuse(QStringLiteral("找不到标志「%1」").arg(signal));
    } else if (objectType == u"对象") {
        const QString name = withoutBrackets(signal).trimmed();
        const EncoderNodeSource* content = source();
        const auto owner = content ? content->owningNode() : std::nullopt;
        // Objects are found through the owning node and its connections, so without node content
        // there is nothing to search. Condition lines ask getObjectId instead.
        if (!owner)
            return refuse(QStringLiteral("没有节点内容，无法解析对象「%1」").arg(name));
        int targetId = -1;
        const EncoderNodeSource* targetContent = nullptr;
        // Keeps the matched node's content alive while targetContent points at it after the loops.
        std::shared_ptr<const EncoderNodeSource> keep;
        if (owner->title.trimmed() == name) {
            targetId = owner->id;
            targetContent = content;
        } else {
            // Suppose the input side has a match with id 4 and no content, and the output side one
            // with id 7: the result is 7. If the output side has no match, 4 stays and
            // targetContent is null.
            for (bool inputSide : {true, false}) {
                for (const ConnectedNode& node : content->connectedNodes()) {
                    if (node.inputSide != inputSide || node.title.trimmed() != name)
                        continue;
                    // An output-side match replaces an input-side node without content.
                    targetId = node.id;
                    keep = node.content;
                    break;
                }
                if (keep)
                    break;
            }
            targetContent = keep.get();
        }
        if (targetId < 0)
            return refuse(QStringLiteral("找不到对象「%1」").arg(name));
        index = std::max(targetId, 0);
        // With content at hand the object's own list is binding, and the position replaces any
        // code the table gave. Without content the table's code is kept.
        if (targetContent) {
            const int position = objectStatePosition(*targetContent, stateWord);
            if (position < 1)
                return refuse(QStringLiteral("对象「%1」没有状态「%2」").arg(name, stateWord));
            state = position;
        }
    }
    if (!state)
        return refuse(QStringLiteral("未知的信号状态「%1」").arg(stateWord));
    return QStringList{number(head->thread), number(head->frame), number(f.recordType()), number(*type), number(index),
                       number(*state), number(relation)}
        .join(QLatin1Char(','));
}
