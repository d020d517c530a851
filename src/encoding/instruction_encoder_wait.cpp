// Wait lines: L<n>_<m>[等待_...]--> in eleven written forms, encoded in the
// object, state or action wait layout.
#include "encoding/instruction_encoder.h"

#include "encoding/numeric_text.h"

#include <QRegularExpression>

#include <spdlog/spdlog.h>

using namespace encoding;

namespace {

enum class WaitLayout { Object, State, Action };

// How the state number of an object wait (kind 对象) is found.
enum class StateLookup {
    ObjectMap,           // the content's object map, then the own node's states
    ObjectMapOrNumber,   // the same, then "状态<n>" in the state text
    EdgeWalk,            // the connected node's own state list
};

// One written form: its pattern and which capture group holds which field
// (0 = the form has no such field).
struct WaitForm {
    const char* pattern;
    WaitLayout layout;
    int kind, signal, stateWord, timeout, warning, relation;
    StateLookup lookup;
    bool fullForm;   // kind 状态 gives the own state index; DI/DO prefixes in any case
};

const WaitForm kWaitForms[] = {
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_([^_]+)_([^_]+)_([^_]+)_(\\d+)_([^_]+)_([^\\]]+)\\]-->",
     WaitLayout::Object, 4, 5, 6, 7, 8, 9, StateLookup::ObjectMapOrNumber, true},                 // regexFull
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_([^_]+)_([^_]+)_([^_]+)_(\\d+)_(与|或|非)\\]-->",
     WaitLayout::Object, 4, 5, 6, 7, 0, 8, StateLookup::ObjectMap, false},                        // regexWait5Logic
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_([^_]+)_([^_]+)_([^_]+)_(\\d+)_([^_]+)\\]-->",
     WaitLayout::Object, 4, 5, 6, 7, 8, 0, StateLookup::EdgeWalk, true},                          // regexSimple
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_状态_([^_]+)_(\\d+)\\]-->",
     WaitLayout::State, 0, 4, 0, 5, 0, 0, StateLookup::ObjectMap, false},                         // regexWaitStateMinimal
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_状态_([^_]+)_(\\d+)_(与|或|非)\\]-->",
     WaitLayout::State, 0, 4, 0, 5, 0, 6, StateLookup::ObjectMap, false},                         // regexWaitStateLogic4
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_状态_([^_]+)_(\\d+)_([^_]+)\\]-->",
     WaitLayout::State, 0, 4, 0, 5, 6, 0, StateLookup::ObjectMap, false},                         // regexWaitStateWarn4
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_状态_([^_]+)_(\\d+)_([^_]+)_([^\\]]+)\\]-->",
     WaitLayout::State, 0, 4, 0, 5, 6, 7, StateLookup::ObjectMap, false},                         // regexWaitState5
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_([^_]+)_([^_]+)_([^_]+)_(\\d+)\\]-->",
     WaitLayout::Object, 4, 5, 6, 7, 0, 0, StateLookup::ObjectMap, false},                        // regexWait4
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_动作_(\\d+)_([^_]+)_([^\\]]+)\\]-->",
     WaitLayout::Action, 0, 0, 0, 0, 0, 6, StateLookup::ObjectMap, false},                        // reActionFull
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_动作_(\\d+)_([^_]+)\\]-->",
     WaitLayout::Action, 0, 0, 0, 0, 0, 5, StateLookup::ObjectMap, false},                        // reActionSimple
    {"^([^[]+?)(\\d+)_(\\d+)\\[等待_动作\\]-->",
     WaitLayout::Action, 0, 0, 0, 0, 0, 0, StateLookup::ObjectMap, false},                        // reActionMinimal
};
constexpr int kWaitFormCount = int(sizeof(kWaitForms) / sizeof(kWaitForms[0]));
constexpr int kStateWarn4 = 5;   // index of regexWaitStateWarn4

const QList<QRegularExpression>& waitPatterns()
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        for (const WaitForm& form : kWaitForms)
            list.append(QRegularExpression(QString::fromUtf8(form.pattern)));
        return list;
    }();
    return patterns;
}

bool isRelationWord(const QString& word)
{
    return word == QStringLiteral("与") || word == QStringLiteral("或") || word == QStringLiteral("非");
}

QString withoutChars(QString text, const char* chars)
{
    for (const char* c = chars; *c; ++c)
        text.remove(QLatin1Char(*c));
    return text;
}

int positionIn(const QStringList& candidates, const QString& name)
{
    return int(candidates.indexOf(name)) + 1;
}

} // namespace

QString InstructionEncoder::encodeWaitInstruction(const QString& line)
{
    const QList<QRegularExpression>& patterns = waitPatterns();
    int formIndex = -1;
    QRegularExpressionMatch m;
    const bool mayBeState = line.contains(QStringLiteral("等待_状态_"));
    const bool mayBeAction = line.contains(QStringLiteral("等待_动作"));
    for (int i = 0; i < kWaitFormCount; ++i) {
        if ((kWaitForms[i].layout == WaitLayout::State && !mayBeState)
            || (kWaitForms[i].layout == WaitLayout::Action && !mayBeAction))
            continue;
        m = patterns[i].match(line);
        if (!m.hasMatch())
            continue;
        // A last field 与/或/非 belongs to the relation form before it.
        if (i == kStateWarn4 && isRelationWord(m.captured(kWaitForms[i].warning)))
            continue;
        formIndex = i;
        break;
    }
    if (formIndex < 0) {
        spdlog::warn("encodeWaitInstruction: 等待指令格式无法识别，已跳过编码, instruction={}",
                     line.left(120).toStdString());
        return refuse(QStringLiteral("等待指令格式无法识别"));
    }
    const WaitForm& form = kWaitForms[formIndex];
    auto group = [&m](int g) { return g > 0 ? m.captured(g) : QString(); };

    const auto thread = readDecimalInt(m.capturedView(2));
    const auto frame = readDecimalInt(m.capturedView(3));
    if (!thread || !frame)
        return refuse(QStringLiteral("线程号或帧号超出范围"));

    const QMap<QString, int>& relations = m_tables.logicRelations.codes;
    int relation = 0;
    if (form.relation) {
        const QString word = group(form.relation);
        if (!relations.contains(word))
            return refuse(QStringLiteral("未知的逻辑关系「%1」").arg(word));
        relation = relations.value(word);
    }

    const int waitType = m_tables.instructionTypes.codes.value(QStringLiteral("等待"));
    QStringList fields{QString::number(*thread), QString::number(*frame), QString::number(waitType)};

    if (form.layout == WaitLayout::Action) {
        fields << QString::number(m_tables.objectTypes.codes.value(QStringLiteral("动作")))
               << QString::number(relation) << QString::number(m_waitGroupSize);
        return fields.join(QLatin1Char(','));
    }

    const QString nodeId = nodeIdText();
    const auto timeout = readDecimalInt(m.capturedView(form.timeout));
    if (!timeout)
        return refuse(QStringLiteral("超时时间「%1」超出范围").arg(group(form.timeout)));

    int warningFlag = 0;
    if (form.warning) {
        const QString flagText = group(form.warning);
        warningFlag = parseFlagIndex(flagText, nodeId, m_flagResolver);
        if (warningFlag < 0)
            return refuse(QStringLiteral("无法解析的报警标志「%1」").arg(flagText));
    }

    int objectType = 0;
    int objectNumber = 0;
    int stateField = 0;
    if (form.layout == WaitLayout::State) {
        const QString stateName = group(form.signal);
        objectType = m_tables.objectTypes.codes.value(QStringLiteral("状态"));
        objectNumber = getStateIndex(stateName);
        if (objectNumber < 1)
            return refuse(QStringLiteral("节点没有状态「%1」").arg(stateName));
        stateField = 1;
    } else {
        const QString kind = group(form.kind);
        const QString signal = group(form.signal);
        const QString stateWord = group(form.stateWord);
        const auto typeIt = m_tables.objectTypes.codes.constFind(kind);
        if (typeIt == m_tables.objectTypes.codes.cend())
            return refuse(QStringLiteral("未知的对象类型「%1」").arg(kind));
        objectType = typeIt.value();

        auto signalState = [&]() -> std::optional<int> {
            const auto it = m_tables.signalStates.codes.constFind(stateWord);
            if (it == m_tables.signalStates.codes.cend())
                return std::nullopt;
            return it.value();
        };

        if (kind == QStringLiteral("对象")) {
            const QString objectName = withoutChars(signal, "[]").trimmed();
            objectNumber = getObjectId(objectName);
            if (objectNumber < 1)
                return refuse(QStringLiteral("找不到对象「%1」").arg(objectName));
            stateField = objectStateNumber(objectName, stateWord, int(form.lookup));
            if (stateField < 1)
                return refuse(QStringLiteral("对象「%1」没有状态「%2」").arg(objectName, stateWord));
        } else {
            const auto state = signalState();
            if (!state)
                return refuse(QStringLiteral("未知的信号状态「%1」").arg(stateWord));
            stateField = *state;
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
                const Qt::CaseSensitivity cs = form.fullForm ? Qt::CaseInsensitive : Qt::CaseSensitive;
                if (signal.startsWith(QLatin1String("DI"), cs))
                    objectNumber = parseDiIndex(signal);
                else if (signal.startsWith(QLatin1String("DO"), cs))
                    objectNumber = parseDoIndex(signal);
                else
                    objectNumber = readDecimalInt(QStringView(signal).mid(1)).value_or(-1);
                if (objectNumber < 0
                    || (objectNumber == 0 && signal.startsWith(QLatin1String("D"), Qt::CaseInsensitive)))
                    return refuse(QStringLiteral("无法识别的信号「%1」").arg(signal));
            }
        }
    }

    fields << QString::number(objectType) << QString::number(objectNumber) << QString::number(stateField)
           << QString::number(*timeout) << QString::number(warningFlag) << QString::number(relation)
           << QString::number(m_waitGroupSize);
    return fields.join(QLatin1Char(','));
}

int InstructionEncoder::objectStateNumber(const QString& objectName, const QString& stateWord, int lookupKind) const
{
    static const QRegularExpression numberedState(QStringLiteral("状态(\\d+)"));
    const auto lookup = StateLookup(lookupKind);
    const EncoderNodeSource* content = source();
    if (!content)
        return 0;
    const auto owner = content->owningNode();

    auto ownStates = [content](const char* strip) {
        QStringList names;
        for (const auto& state : content->statesInOrder()) {
            const QString name = withoutChars(state.first, strip).trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
        return names;
    };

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
    const QString prefix = objectName + QStringLiteral("::状态::");
    const auto objects = content->objects();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        if (it.key().startsWith(prefix))
            candidates.append(it.key().mid(prefix.size()));
    if (candidates.isEmpty() && owner) {
        const QString title = owner->title.trimmed();
        if (title == objectName || title.contains(objectName) || objectName.contains(title))
            candidates = ownStates("[]()");
    }
    if (candidates.isEmpty() && lookup == StateLookup::ObjectMapOrNumber) {
        const QRegularExpressionMatch m = numberedState.match(stateText);
        return m.hasMatch() ? readDecimalInt(m.capturedView(1)).value_or(0) : 0;
    }
    return positionIn(candidates, stateText);
}
