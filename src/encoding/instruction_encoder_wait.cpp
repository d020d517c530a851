// Wait lines: L<n>_<m>[等待_...]--> in the wait family's forms, encoded in
// the object, state or action wait layout.
#include "encoding/instruction_encoder.h"

#include "encoding/numeric_text.h"
#include "language/family_wait.h"
#include "language/parsed_line.h"

#include <QRegularExpression>

#include <spdlog/spdlog.h>

using namespace encoding;

namespace {

// Object and State share a ten-field record; Action ends after six fields, with no timeout, signal
// or warning flag.
enum class WaitLayout { Object, State, Action };

// How the state number of an object wait (kind 对象) is found.
enum class StateLookup {
    ObjectMap,           // the content's object map, then the own node's states
    ObjectMapOrNumber,   // the same, then "状态<n>" in the state text
    EdgeWalk,            // the connected node's own state list
};

// What a form of the wait family holds: its layout, which of its fields
// are the warning flag and the relation, how an object's state is found.
struct WaitShape {
    WaitLayout layout;
    QString warning, relation;   // slot names, empty = the form has none
    StateLookup lookup;
    // Widens what an object wait accepts; the State and Action layouts never read it.
    bool fullForm;   // kind 状态 gives the own state index; DI/DO prefixes in any case
};

// Maps the matched form to its shape, or to nothing when no form matches. The single extra slot is
// ambiguous: a relation word there makes it the relation, anything else is taken as the warning
// flag. That choice also switches an object wait between StateLookup::ObjectMap and
// StateLookup::EdgeWalk.
std::optional<WaitShape> shapeOf(const ParsedLine& line)
{
    const WaitFamily& f = waitFamily();
    const QString flag = QStringLiteral("flag");
    const QString relation = QStringLiteral("relation");
    const QString extra = QStringLiteral("extra");
    const bool extraIsRelation = f.isRelation(line.field(extra));
    if (line.is(f.objectFull))
        return WaitShape{WaitLayout::Object, flag, relation, StateLookup::ObjectMapOrNumber, true};
    if (line.is(f.objectExtra))
        return extraIsRelation ? WaitShape{WaitLayout::Object, QString(), extra, StateLookup::ObjectMap, false}
                               : WaitShape{WaitLayout::Object, extra, QString(), StateLookup::EdgeWalk, true};
    if (line.is(f.state))
        return WaitShape{WaitLayout::State, QString(), QString(), StateLookup::ObjectMap, false};
    if (line.is(f.stateExtra))
        return extraIsRelation ? WaitShape{WaitLayout::State, QString(), extra, StateLookup::ObjectMap, false}
                               : WaitShape{WaitLayout::State, extra, QString(), StateLookup::ObjectMap, false};
    if (line.is(f.stateFull))
        return WaitShape{WaitLayout::State, flag, relation, StateLookup::ObjectMap, false};
    if (line.is(f.object))
        return WaitShape{WaitLayout::Object, QString(), QString(), StateLookup::ObjectMap, false};
    if (line.is(f.actionFull) || line.is(f.actionRelation))
        return WaitShape{WaitLayout::Action, QString(), relation, StateLookup::ObjectMap, false};
    if (line.is(f.action))
        return WaitShape{WaitLayout::Action, QString(), QString(), StateLookup::ObjectMap, false};
    return std::nullopt;
}

// Removes every occurrence of each listed character, not just a surrounding pair: "[A]" becomes
// "A". The text is taken by value, so the caller's string stays as it was.
QString withoutChars(QString text, const char* chars)
{
    for (const char* c = chars; *c; ++c)
        text.remove(QLatin1Char(*c));
    return text;
}

// Gives a 1-based position by exact, case-sensitive match. indexOf() returns -1 for a missing
// name, which becomes 0, the not-found value that callers test with "< 1". Of duplicates, the
// first counts.
int positionIn(const QStringList& candidates, const QString& name)
{
    return int(candidates.indexOf(name)) + 1;
}

} // namespace

QString InstructionEncoder::encodeWaitInstruction(const QString& line)
{
    return encodeWaitLine(ParsedLine(line));
}

QString InstructionEncoder::encodeWaitLine(const ParsedLine& line)
{
    const WaitFamily& family = waitFamily();
    // The short-circuit order matters: the slots are only checked and the form only chosen once
    // the line is known to belong to the wait family.
    const std::optional<WaitShape> shape =
        line.family() == &family && WaitFamily::filled(line) ? shapeOf(line) : std::nullopt;
    if (!shape) {
        spdlog::warn("encodeWaitInstruction: 等待指令格式无法识别，已跳过编码, instruction={}",
                     line.text().left(120).toStdString());
        return refuse(QStringLiteral("等待指令格式无法识别"));
    }
    const WaitShape& form = *shape;
    auto group = [&line](const QString& slot) { return slot.isEmpty() ? QString() : line.fieldText(slot); };

    const auto thread = readDecimalInt(line.threadText());
    const auto frame = readDecimalInt(line.frameText());
    if (!thread || !frame)
        return refuse(QStringLiteral("线程号或帧号超出范围"));

    // Stays 0 when the form has no relation slot. A slot that is present must hold a known word;
    // it does not fall back to 0.
    int relation = 0;
    if (!form.relation.isEmpty()) {
        const QString word = group(form.relation);
        const auto code = family.relations.codeOf(word);
        if (!code)
            return refuse(QStringLiteral("未知的逻辑关系「%1」").arg(word));
        relation = *code;
    }

    QStringList fields{QString::number(*thread), QString::number(*frame), QString::number(family.recordType())};

    // Must return before the timeout is read, since an action wait has none in its record and
    // would otherwise depend on a field it does not use.
    if (form.layout == WaitLayout::Action) {
        fields << QString::number(family.objectTypes.codeOf(QStringLiteral("动作")).value_or(0))
               << QString::number(relation) << QString::number(m_waitGroupSize);
        return fields.join(QLatin1Char(','));
    }

    const QString nodeId = nodeIdText();
    const QString timeoutText = line.fieldText(QStringLiteral("timeout"));
    const auto timeout = readDecimalInt(timeoutText);
    if (!timeout)
        return refuse(QStringLiteral("超时时间「%1」超出范围").arg(timeoutText));

    // A negative index is the only failure here, because flag numbering starts at 0. Forms without
    // a warning slot also write 0.
    int warningFlag = 0;
    if (!form.warning.isEmpty()) {
        const QString flagText = group(form.warning);
        warningFlag = parseFlagIndex(flagText, nodeId, m_flagResolver);
        if (warningFlag < 0)
            return refuse(QStringLiteral("无法解析的报警标志「%1」").arg(flagText));
    }

    int objectType = 0;
    int objectNumber = 0;
    int stateField = 0;
    // This layout names a state of the encoded node itself, so the number comes from
    // getStateIndex() and the state field is fixed at 1.
    if (form.layout == WaitLayout::State) {
        const QString stateName = line.fieldText(QStringLiteral("signal"));
        objectType = family.objectTypes.codeOf(QStringLiteral("状态")).value_or(0);
        objectNumber = getStateIndex(stateName);
        if (objectNumber < 1)
            return refuse(QStringLiteral("节点没有状态「%1」").arg(stateName));
        stateField = 1;
    } else {
        const QString kind = line.fieldText(QStringLiteral("objectType"));
        const QString signal = line.fieldText(QStringLiteral("signal"));
        const QString stateWord = line.fieldText(QStringLiteral("state"));
        const auto type = family.objectTypes.codeOf(kind);
        if (!type)
            return refuse(QStringLiteral("未知的对象类型「%1」").arg(kind));
        objectType = *type;

        auto signalState = [&]() { return family.states.codeOf(stateWord); };

        if (kind == QStringLiteral("对象")) {
            // The name may be written in brackets; "[A]" and "A" look up the same object.
            const QString objectName = withoutChars(signal, "[]").trimmed();
            objectNumber = getObjectId(objectName);
            if (objectNumber < 1)
                return refuse(QStringLiteral("找不到对象「%1」").arg(objectName));
            // The lookup kind travels as int because StateLookup is local to this file's unnamed
            // namespace; objectStateNumber() casts it back, so both ends must keep using the same
            // enum.
            stateField = objectStateNumber(objectName, stateWord, int(form.lookup));
            if (stateField < 1)
                return refuse(QStringLiteral("对象「%1」没有状态「%2」").arg(objectName, stateWord));
        } else {
            // Runs for each kind except 对象. Even a 状态 wait, whose state field is later overwritten
            // with 1, is refused when its state word is unknown.
            const auto state = signalState();
            if (!state)
                return refuse(QStringLiteral("未知的信号状态「%1」").arg(stateWord));
            stateField = *state;
            // The not-found value differs by kind: 0 for inputs and outputs, negative for flags,
            // where 0 is a valid number.
            if (kind == QStringLiteral("输入")) {
                objectNumber = parseDiIndex(signal);
                if (objectNumber == 0)
                    return refuse(QStringLiteral("无法识别的输入「%1」").arg(signal));
            } else if (kind == QStringLiteral("输出")) {
                objectNumber = parseDoIndex(signal);
                if (objectNumber == 0)
                    return refuse(QStringLiteral("无法识别的输出「%1」").arg(signal));
            } else if (kind == QStringLiteral("标志")) {
                objectNumber = parseFlagIndex(signal, nodeId, m_flagResolver);
                if (objectNumber < 0)
                    return refuse(QStringLiteral("无法解析的标志「%1」").arg(signal));
            } else if (kind == QStringLiteral("状态") && form.fullForm) {
                const QString stateName = withoutChars(signal, "[]");
                objectNumber = getStateIndex(stateName);
                if (objectNumber < 1)
                    return refuse(QStringLiteral("节点没有状态「%1」").arg(stateName));
                stateField = 1;
            } else {
                // Remaining kinds are read from the signal's own prefix. Without DI or DO, the
                // first character is skipped and the rest must be a number: "X12" gives 12, "X"
                // gives -1. When case matters, "di3" leaves "i3", which is no number, and is
                // refused.
                const Qt::CaseSensitivity cs = form.fullForm ? Qt::CaseInsensitive : Qt::CaseSensitive;
                if (signal.startsWith(QLatin1String("DI"), cs))
                    objectNumber = parseDiIndex(signal);
                else if (signal.startsWith(QLatin1String("DO"), cs))
                    objectNumber = parseDoIndex(signal);
                else
                    objectNumber = readDecimalInt(QStringView(signal).mid(1)).value_or(-1);
                // Zero is accepted for signals such as "X0", but not for those starting with D,
                // where the DI and DO parsers use 0 for unrecognized text.
                if (objectNumber < 0
                    || (objectNumber == 0 && signal.startsWith(QLatin1String("D"), Qt::CaseInsensitive)))
                    return refuse(QStringLiteral("无法识别的信号「%1」").arg(signal));
            }
        }
    }

    // The order is fixed by position, so fields that a form lacks are still written, as 0, to keep
    // the later ones in place.
    fields << QString::number(objectType) << QString::number(objectNumber) << QString::number(stateField)
           << QString::number(*timeout) << QString::number(warningFlag) << QString::number(relation)
           << QString::number(m_waitGroupSize);
    return fields.join(QLatin1Char(','));
}

// Returns the 1-based number of a state within an object, or 0 when the source, the object or the
// state is not found. The lookup kind decides which lists are searched and in which order.
int InstructionEncoder::objectStateNumber(const QString& objectName, const QString& stateWord, int lookupKind) const
{
    static const QRegularExpression numberedState(QStringLiteral("状态(\\d+)"));
    const auto lookup = StateLookup(lookupKind);
    const EncoderNodeSource* content = source();
    if (!content)
        return 0;
    const auto owner = content->owningNode();

    // Blank names are dropped before positions are counted: "[A]", "" and "[B]" give A number 1
    // and B number 2. The strip set must match the one applied to the wanted state text, or equal
    // names would not compare equal.
    auto ownStates = [content](const char* strip) {
        QStringList names;
        for (const auto& state : content->statesInOrder()) {
            const QString name = withoutChars(state.first, strip).trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
        return names;
    };

    // Searches by exact title: the owning node first, then input-side nodes, then output-side
    // nodes. Positions follow the order in which statesInOrder() lists the states.
    if (lookup == StateLookup::EdgeWalk) {
        const QString stateText = withoutChars(stateWord, "[]").trimmed();
        if (!owner)
            return 0;
        const QString wanted = objectName.trimmed();
        std::shared_ptr<const EncoderNodeSource> states;
        if (owner->title.trimmed() == wanted)
            return positionIn(ownStates("[]"), stateText);
        const QList<ConnectedNode> nodes = content->connectedNodes();
        bool found = false;
        for (const ConnectedNode& node : nodes) {
            if (node.inputSide && node.title.trimmed() == wanted) {
                if (node.content) {
                    states = node.content;
                    found = true;
                }
                // The first input-side title match ends this loop even without content; found then
                // stays false and the output side still gets its turn.
                break;
            }
        }
        if (!found) {
            for (const ConnectedNode& node : nodes) {
                if (!node.inputSide && node.title.trimmed() == wanted) {
                    states = node.content;
                    break;
                }
            }
        }
        // A connected node's source can outlive the node, so a non-null pointer is not enough to
        // go on.
        if (!states || !states->isAlive())
            return 0;
        QStringList names;
        for (const auto& state : states->statesInOrder()) {
            const QString name = withoutChars(state.first, "[]").trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
        return positionIn(names, stateText);
    }

    const QString stateText = withoutChars(stateWord, "[]()").trimmed();
    QStringList candidates;
    // Keys look like "<object>::状态::<state>"; the part after the prefix becomes a candidate. QMap
    // iterates in ascending key order, so the numbers follow sorted names: with states B and A, A
    // is 1 and B is 2.
    const QString prefix = objectName + QStringLiteral("::状态::");
    const auto objects = content->objects();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        if (it.key().startsWith(prefix))
            candidates.append(it.key().mid(prefix.size()));
    // The node's own states are used only when the map has no entry for the object. The title
    // match is loose: either name may contain the other.
    if (candidates.isEmpty() && owner) {
        const QString title = owner->title.trimmed();
        if (title == objectName || title.contains(objectName) || objectName.contains(title))
            candidates = ownStates("[]()");
    }
    // Reached only with no candidates at all: "状态3" then gives 3. If a list exists but lacks the
    // name, the result is 0 and the digits are not consulted.
    if (candidates.isEmpty() && lookup == StateLookup::ObjectMapOrNumber) {
        const QRegularExpressionMatch m = numberedState.match(stateText);
        return m.hasMatch() ? readDecimalInt(m.capturedView(1)).value_or(0) : 0;
    }
    return positionIn(candidates, stateText);
}
