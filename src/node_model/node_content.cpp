#include "node_model/node_content.h"

#include "node_model/json_integers.h"

#include <spdlog/spdlog.h>

#include <limits>
#include <optional>
#include <type_traits>

const std::array<QColor, 8> kAnnotationPalette = {
    QColor(66, 133, 244), QColor(244, 160, 66), QColor(124, 179, 66), QColor(171, 71, 188),
    QColor(244, 67, 54),  QColor(0, 188, 212),  QColor(255, 193, 7),  QColor(121, 85, 72),
};

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

std::string u8(const QString& s) { return s.toStdString(); }

Value str(const QString& s, Allocator& a)
{
    const QByteArray bytes = s.toUtf8();
    return Value(bytes.constData(), static_cast<rapidjson::SizeType>(bytes.size()), a);
}

QString textOf(const Value& value)
{
    return QString::fromUtf8(value.GetString(), static_cast<int>(value.GetStringLength()));
}

// The JSON types the content reads, as the user is told about them.
enum class Kind { Text, Integer, Boolean, List };

bool isKind(const Value& value, Kind kind)
{
    switch (kind) {
    case Kind::Text: return value.IsString();
    case Kind::Integer: return value.IsInt();
    case Kind::Boolean: return value.IsBool();
    case Kind::List: return value.IsArray();
    }
    return false;
}

QString kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Text: return QStringLiteral("字符串");
    case Kind::Integer: return QStringLiteral("整数");
    case Kind::Boolean: return QStringLiteral("布尔值");
    case Kind::List: return QStringLiteral("数组");
    }
    return {};
}

// Properties and objects: a map from a name to two texts, saved as an array
// of {"name", first, second} objects.
using NamedPairs = QMap<QString, QPair<QString, QString>>;

Value namedPairsJson(const NamedPairs& map, const char* first, const char* second, Allocator& a)
{
    Value list(rapidjson::kArrayType);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        Value e(rapidjson::kObjectType);
        e.AddMember("name", str(it.key(), a), a);
        e.AddMember(rapidjson::StringRef(first), str(it.value().first, a), a);
        e.AddMember(rapidjson::StringRef(second), str(it.value().second, a), a);
        list.PushBack(e, a);
    }
    return list;
}

// Stores `value` under `key`. A key above every key held goes in at the end
// without a search: the lists saved in a map's own order (properties,
// actions, objects) read back at one comparison an entry.
template <typename Map, typename V>
void insertInOrder(Map& map, const QString& key, const V& value)
{
    if (map.isEmpty() || map.lastKey() < key)
        map.insert(map.cend(), key, value);
    else
        map.insert(key, value);
}

// A part of the content as the user is told about it. Lines are made only
// when something is told, so a long list that reads cleanly costs no text.
template <typename What>
QString described(const What& what)
{
    if constexpr (std::is_invocable_v<What>)
        return what();
    else
        return QString(what);
}

// Reads the members of the "Content" object: a member of another type than
// expected counts as missing. A missing member is no fault; one of another
// type, or an entry that cannot be taken, is told in the user's words to
// `repairs` (when given), for the content then differs from its file.
class MemberReader {
public:
    explicit MemberReader(QStringList* repairs) : m_repairs(repairs) {}

    template <typename Text>
    void tell(const Text& text) const
    {
        if (m_repairs)
            m_repairs->append(described(text));
    }

    // The member when it has the kind. `what` names it ("程序代码
    // “program_code”"), `outcome` says what the content does without it.
    template <typename What, typename Outcome = const char*>
    const Value* member(const Value& obj, const char* key, Kind kind, const What& what,
                        const Outcome& outcome = "未读取") const
    {
        const auto it = obj.FindMember(key);
        if (it == obj.MemberEnd())
            return nullptr;
        if (isKind(it->value, kind))
            return &it->value;
        tell([&] {
            return QStringLiteral("%1不是%2，%3").arg(described(what), kindWord(kind), described(outcome));
        });
        return nullptr;
    }

    template <typename What, typename Outcome = const char*>
    std::optional<QString> text(const Value& obj, const char* key, const What& what,
                                const Outcome& outcome = "未读取") const
    {
        const Value* value = member(obj, key, Kind::Text, what, outcome);
        return value ? std::optional<QString>(textOf(*value)) : std::nullopt;
    }
    template <typename What>
    std::optional<bool> boolean(const Value& obj, const char* key, const What& what) const
    {
        const Value* value = member(obj, key, Kind::Boolean, what);
        return value ? std::optional<bool>(value->GetBool()) : std::nullopt;
    }
    template <typename What, typename Outcome = const char*>
    std::optional<int> integer(const Value& obj, const char* key, const What& what,
                               const Outcome& outcome = "未读取") const
    {
        const Value* value = member(obj, key, Kind::Integer, what, outcome);
        return value ? std::optional<int>(value->GetInt()) : std::nullopt;
    }

    // The texts of an entry's required members, or nothing (told: the entry
    // is dropped) when one is missing or no text. `entry` names the entry.
    template <std::size_t N, typename Entry>
    std::optional<std::array<QString, N>> requiredTexts(const Value& e, const std::array<const char*, N>& keys,
                                                        const Entry& entry) const
    {
        std::array<QString, N> texts;
        for (std::size_t i = 0; i < N; ++i) {
            const auto it = e.FindMember(keys[i]);
            if (it == e.MemberEnd() || !it->value.IsString()) {
                tell([&] {
                    // Once the first (the name) is read, it names the entry too.
                    const QString named = i > 0 ? QStringLiteral("%1“%2”").arg(described(entry), texts[0])
                                                : described(entry);
                    return QStringLiteral("%1缺少文本“%2”，已丢弃").arg(named, QString::fromUtf8(keys[i]));
                });
                return std::nullopt;
            }
            texts[i] = textOf(it->value);
        }
        return texts;
    }

    // The elements of a list member that are objects, each with a namer of
    // its place ("第 2 个状态"); the others are told as dropped. `noun`
    // names one element, `what` the list.
    template <typename Each>
    void objects(const Value& content, const char* key, const char* what, const char* noun, Each each) const
    {
        const Value* list = member(content, key, Kind::List, [what] { return QString::fromUtf8(what); }, [noun] {
            return QStringLiteral("其中的%1未读取").arg(QString::fromUtf8(noun));
        });
        if (!list)
            return;
        int position = 0;
        for (const Value& e : list->GetArray()) {
            ++position;
            const auto entry = [position, noun] { return QStringLiteral("第 %1 个%2").arg(position).arg(QString::fromUtf8(noun)); };
            if (e.IsObject())
                each(e, entry);
            else
                tell([&] { return entry() + QStringLiteral("不是JSON对象，已丢弃"); });
        }
    }

private:
    QStringList* m_repairs;
};

// Names that came more than once in one list, with their counts, in the
// order of their second appearance. Only the repeats are kept, so a list
// without any costs nothing here.
class Repeats {
public:
    void add(const QString& name)
    {
        int& count = m_counts[name];
        if (count == 0) {
            m_order.append(name);
            count = 1;
        }
        ++count;
    }
    template <typename Tell>
    void tellEach(Tell tell) const
    {
        for (const QString& name : m_order)
            tell(name, m_counts.value(name));
    }

private:
    QHash<QString, int> m_counts;
    QStringList m_order;
};

// Whether a map that started empty for this list already holds the name: a
// name above every one held (the usual case for a list saved in the map's
// own order) is new without a search.
template <typename Map>
bool holds(const Map& map, const QString& name)
{
    return !map.isEmpty() && !(map.lastKey() < name) && map.contains(name);
}

} // namespace

// ---------------------------------------------------------------------------

void NodeContent::changed() const
{
    if (!m_silent && m_changeHook.call)
        m_changeHook.call();
}

namespace {

// Stores `value` under `key`; false when the map already held exactly that,
// so callers report a change only when there was one.
template <typename Map, typename Value>
bool storeIfDifferent(Map& map, const QString& key, const Value& value)
{
    const auto it = map.constFind(key);
    if (it != map.constEnd() && *it == value)
        return false;
    map.insert(key, value);
    return true;
}

} // namespace

void NodeContent::addProperty(const QString& name, const QString& value, const QString& type)
{
    if (storeIfDifferent(m_properties, name, qMakePair(value, type)))
        changed();
}

void NodeContent::removeProperty(const QString& name)
{
    if (m_properties.remove(name))
        changed();
}

NodeContent::StateList NodeContent::getStatesInOrder() const
{
    StateList out;
    out.reserve(m_stateOrder.size());
    for (const QString& name : m_stateOrder)
        out.append(qMakePair(name, m_states.value(name)));
    return out;
}

void NodeContent::addState(const QString& name, const QString& description)
{
    const bool isNew = !m_states.contains(name);
    if (!storeIfDifferent(m_states, name, description))
        return;
    if (isNew)
        m_stateOrder.append(name);
    changed();
}

void NodeContent::removeState(const QString& name)
{
    const bool removed = m_states.remove(name) > 0;
    m_stateOrder.removeAll(name);
    if (removed)
        changed();
}

bool NodeContent::setStateMutex(const QString& state, const QStringList& mutex)
{
    if (!m_states.contains(state))
        return false;
    if (storeIfDifferent(m_stateMutex, state, mutex))
        changed();
    return true;
}

void NodeContent::clearStateMutex()
{
    if (m_stateMutex.isEmpty())
        return;
    m_stateMutex.clear();
    changed();
}

namespace {

// Moves a flag to another name; no entry stays under the old one.
void moveFlag(QMap<QString, bool>& flags, const QString& from, const QString& to)
{
    if (flags.contains(from))
        flags.insert(to, flags.take(from));
}

void renameIn(QStringList& names, const QString& from, const QString& to)
{
    for (QString& name : names)
        if (name == from)
            name = to;
}

}  // namespace

bool NodeContent::renameState(const QString& from, const QString& to, const QString& description)
{
    if (!m_states.contains(from) || (to != from && m_states.contains(to)) || to.isEmpty())
        return false;
    m_states.remove(from);
    m_states.insert(to, description);
    renameIn(m_stateOrder, from, to);
    if (m_stateMutex.contains(from))
        m_stateMutex.insert(to, m_stateMutex.take(from));
    for (QStringList& exclusive : m_stateMutex)
        renameIn(exclusive, from, to);
    moveFlag(m_stateTriggered, from, to);
    changed();
    return true;
}

namespace {

QString withoutBrackets(const QString& description)
{
    if (!description.contains(u'[') && !description.contains(u']'))
        return description;
    QString cleaned = description;
    cleaned.remove(u'[').remove(u']');
    spdlog::warn("动作描述中包含中括号已被移除: '{}' -> '{}'", u8(description), u8(cleaned));
    return cleaned;
}

} // namespace

void NodeContent::addAction(const QString& name, const QString& description)
{
    if (storeIfDifferent(m_actions, name, withoutBrackets(description)))
        changed();
}

void NodeContent::removeAction(const QString& name)
{
    if (m_actions.remove(name))
        changed();
}

bool NodeContent::renameAction(const QString& from, const QString& to, const QString& description)
{
    if (!m_actions.contains(from) || (to != from && m_actions.contains(to)) || to.isEmpty())
        return false;
    {
        const Silence quiet(*this);
        m_actions.remove(from);
        addAction(to, description);
        moveFlag(m_actionTriggered, from, to);
        moveFlag(m_actionPriorityTriggered, from, to);
    }
    changed();
    return true;
}

void NodeContent::addObject(const QString& name, const QString& type, const QString& description)
{
    if (storeIfDifferent(m_objects, name, qMakePair(type, description)))
        changed();
}

void NodeContent::removeObject(const QString& name)
{
    if (m_objects.remove(name))
        changed();
}

void NodeContent::rebuildObjects(const QList<ConnectedNode>& inputs, const QList<ConnectedNode>& outputs)
{
    ObjectMap objects;
    const auto add = [&objects](const ConnectedNode& node, const QString& type, const QString& description) {
        if (node.title.isEmpty())
            return;
        objects.insert(nodeObjectName(node.title), qMakePair(type, description));
        for (auto it = node.states.cbegin(); it != node.states.cend(); ++it)
            objects.insert(stateObjectName(node.title, it.key()), qMakePair(QStringLiteral("状态"), it.value()));
    };
    for (const ConnectedNode& node : inputs)
        add(node, QStringLiteral("输入节点"), QStringLiteral("通过输入端口%1连接").arg(node.socketId));
    for (const ConnectedNode& node : outputs)
        add(node, QStringLiteral("输出节点"), QStringLiteral("通过输出端口%1连接").arg(node.socketId));
    assign(m_objects, objects);
}

QString NodeContent::nodeObjectName(const QString& title) { return QStringLiteral("节点::") + title; }

QString NodeContent::stateObjectName(const QString& title, const QString& state)
{
    return title + QStringLiteral("::状态::") + state;
}

QString NodeContent::titleOfNodeObject(const QString& name)
{
    const QString prefix = nodeObjectName(QString());
    return name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
}

void NodeContent::setTrigger(QMap<QString, bool>& flags, const QString& name, bool triggered)
{
    // A name without a flag reads as false and is saved so.
    const bool was = flags.value(name, false);
    flags.insert(name, triggered);
    if (was != triggered)
        changed();
}

void NodeContent::setStateTriggered(const QString& name, bool triggered)
{
    setTrigger(m_stateTriggered, name, triggered);
    spdlog::debug("状态触发标志设置: {} = {}", u8(name), triggered);
}

void NodeContent::setActionTriggered(const QString& name, bool triggered)
{
    setTrigger(m_actionTriggered, name, triggered);
    spdlog::debug("动作触发标志设置: {} = {}", u8(name), triggered);
}

void NodeContent::setActionPriorityTriggered(const QString& name, bool triggered)
{
    setTrigger(m_actionPriorityTriggered, name, triggered);
    spdlog::debug("动作优先触发标志设置: {} = {}", u8(name), triggered);
}

void NodeContent::clearAllTriggers()
{
    const auto anySet = [](const QMap<QString, bool>& flags) { return flags.values().contains(true); };
    const bool hadFlags = anySet(m_stateTriggered) || anySet(m_actionTriggered) || anySet(m_actionPriorityTriggered);
    m_stateTriggered.clear();
    m_actionTriggered.clear();
    m_actionPriorityTriggered.clear();
    spdlog::info("已清除所有触发标志");
    if (hadFlags)
        changed();
}

void NodeContent::setNodeId(int id)
{
    m_nodeId = id;
    spdlog::debug("节点ID设置为: {}", id);
}

namespace {

NodeContent::ProgramMigration& programMigration()
{
    static NodeContent::ProgramMigration migration;
    return migration;
}

} // namespace

void NodeContent::setProgramMigration(ProgramMigration migration)
{
    programMigration() = std::move(migration);
}

void NodeContent::setProgramCode(const QString& text)
{
    assign(m_programCode, programMigration() ? programMigration()(text) : text);
}

void NodeContent::setAnnotations(const QList<ProgramAnnotation>& annotations)
{
    assign(m_annotations, annotations);
}

// ---------------------------------------------------------------------------
// JSON

rapidjson::Document NodeContent::toJson() const
{
    rapidjson::Document doc;
    doc.SetObject();
    Allocator& a = doc.GetAllocator();

    doc.AddMember("object_title", str(m_objectTitle, a), a);
    doc.AddMember("description", str(m_description, a), a);

    doc.AddMember("properties", namedPairsJson(m_properties, "value", "type", a), a);

    // Each state carries its trigger flag, so it survives a save and load.
    Value states(rapidjson::kArrayType);
    for (const auto& [name, description] : getStatesInOrder()) {
        Value e(rapidjson::kObjectType);
        e.AddMember("name", str(name, a), a);
        e.AddMember("description", str(description, a), a);
        Value mutex(rapidjson::kArrayType);
        for (const QString& other : m_stateMutex.value(name))
            mutex.PushBack(str(other, a), a);
        e.AddMember("mutex", mutex, a);
        e.AddMember("triggered", isStateTriggered(name), a);
        states.PushBack(e, a);
    }
    doc.AddMember("states", states, a);

    Value actions(rapidjson::kArrayType);
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        Value e(rapidjson::kObjectType);
        e.AddMember("name", str(it.key(), a), a);
        e.AddMember("description", str(it.value(), a), a);
        e.AddMember("triggered", isActionTriggered(it.key()), a);
        e.AddMember("priorityTriggered", isActionPriorityTriggered(it.key()), a);
        actions.PushBack(e, a);
    }
    doc.AddMember("actions", actions, a);

    doc.AddMember("objects", namedPairsJson(m_objects, "type", "description", a), a);

    doc.AddMember("input_socket_count", m_inputSocketCount, a);
    doc.AddMember("output_socket_count", m_outputSocketCount, a);
    doc.AddMember("editing_flag", m_editingFlag, a);
    doc.AddMember("program_code", str(m_programCode, a), a);

    Value annotations(rapidjson::kArrayType);
    for (const ProgramAnnotation& note : m_annotations) {
        const bool valid = note.color.isValid();
        Value e(rapidjson::kObjectType);
        e.AddMember("id", str(note.id, a), a);
        e.AddMember("content", str(note.content, a), a);
        e.AddMember("start_line", note.startLine, a);
        e.AddMember("end_line", note.endLine, a);
        e.AddMember("color_r", valid ? note.color.red() : 0, a);
        e.AddMember("color_g", valid ? note.color.green() : 0, a);
        e.AddMember("color_b", valid ? note.color.blue() : 0, a);
        annotations.PushBack(e, a);
    }
    doc.AddMember("program_annotations", annotations, a);
    return doc;
}

void NodeContent::fromJson(const rapidjson::Value& content, QStringList* repairs)
{
    if (!content.IsObject())
        return;
    // Reading a file is no edit.
    const Silence reading(*this);
    const MemberReader read(repairs);

    if (const auto title = read.text(content, "object_title", QStringLiteral("对象标题“object_title”")))
        m_objectTitle = *title;
    if (const auto description = read.text(content, "description", QStringLiteral("描述“description”")))
        m_description = *description;

    // The mutex lists and flags are kept: a state or action read again
    // under the same name gets them back.
    m_properties.clear();
    m_states.clear();
    m_stateOrder.clear();
    m_actions.clear();
    m_objects.clear();

    // Properties and objects: a later entry of a name replaces an earlier one.
    struct PairList { const char* key; const char* what; const char* noun; const char* first; const char* second;
                      NamedPairs* map; };
    const auto readPairs = [&read, &content](const PairList& list) {
        Repeats repeats;
        read.objects(content, list.key, list.what, list.noun, [&](const Value& e, const auto& entry) {
            const auto texts = read.requiredTexts<3>(e, {"name", list.first, list.second}, entry);
            if (!texts)
                return;
            if (holds(*list.map, (*texts)[0]))
                repeats.add((*texts)[0]);
            insertInOrder(*list.map, (*texts)[0], qMakePair((*texts)[1], (*texts)[2]));
        });
        repeats.tellEach([&](const QString& name, int count) {
            read.tell(QStringLiteral("%1“%2”出现了 %3 次，只保留了最后一个").arg(QString::fromUtf8(list.noun), name, QString::number(count)));
        });
    };
    readPairs({"properties", "属性列表“properties”", "属性", "value", "type", &m_properties});

    // "actuators" and "sensors" of older files carry nothing the content keeps.

    // A state named twice keeps its first place and its last description.
    Repeats stateRepeats;
    read.objects(content, "states", "状态列表“states”", "状态", [&](const Value& e, const auto& entry) {
        const auto texts = read.requiredTexts<2>(e, {"name", "description"}, entry);
        if (!texts)
            return;
        const QString& name = (*texts)[0];
        const auto known = m_states.find(name);
        if (known != m_states.end()) {
            stateRepeats.add(name);
            *known = (*texts)[1];
        } else {
            m_states.insert(name, (*texts)[1]);
            m_stateOrder.append(name);
        }
        const auto state = [&name] { return QStringLiteral("状态“%1”").arg(name); };
        if (const Value* mutex = read.member(e, "mutex", Kind::List, [&] { return state() + QStringLiteral("的互斥列表“mutex”"); })) {
            QStringList names;
            names.reserve(qsizetype(mutex->Size()));
            for (const Value& m : mutex->GetArray())
                if (m.IsString())
                    names << textOf(m);
            if (names.size() != qsizetype(mutex->Size()))
                read.tell([&] {
                    return QStringLiteral("%1的互斥列表“mutex”中有 %2 项不是字符串，已丢弃")
                        .arg(state(), QString::number(qsizetype(mutex->Size()) - names.size()));
                });
            m_stateMutex.insert(name, names);
        }
        if (const auto triggered =
                read.boolean(e, "triggered", [&] { return state() + QStringLiteral("的触发标志“triggered”"); }))
            m_stateTriggered.insert(name, *triggered);
    });
    stateRepeats.tellEach([&](const QString& name, int count) {
        read.tell(QStringLiteral("状态“%1”出现了 %2 次，已合并为一个（保留第一次的位置、最后一次的描述）")
                      .arg(name, QString::number(count)));
    });

    Repeats actionRepeats;
    read.objects(content, "actions", "动作列表“actions”", "动作", [&](const Value& e, const auto& entry) {
        const auto texts = read.requiredTexts<2>(e, {"name", "description"}, entry);
        if (!texts)
            return;
        const QString& name = (*texts)[0];
        const auto action = [&name] { return QStringLiteral("动作“%1”").arg(name); };
        if (holds(m_actions, name))
            actionRepeats.add(name);
        if (const auto triggered =
                read.boolean(e, "triggered", [&] { return action() + QStringLiteral("的触发标志“triggered”"); }))
            insertInOrder(m_actionTriggered, name, *triggered);
        if (const auto priority = read.boolean(e, "priorityTriggered", [&] {
                return action() + QStringLiteral("的优先触发标志“priorityTriggered”");
            }))
            insertInOrder(m_actionPriorityTriggered, name, *priority);
        // Square brackets go, as in every action description; like the
        // program's migration this is the format's rule, not a repair.
        insertInOrder(m_actions, name, withoutBrackets((*texts)[1]));
    });
    actionRepeats.tellEach([&](const QString& name, int count) {
        read.tell(QStringLiteral("动作“%1”出现了 %2 次，只保留了最后一个").arg(name, QString::number(count)));
    });

    readPairs({"objects", "对象列表“objects”", "对象", "type", "description", &m_objects});

    // A negative count would ask the node for a negative number of sockets;
    // it is kept as 0. An integer beyond an int is no count of another kind
    // but one out of range: the node, which knows how many sockets it may
    // have, bounds it and tells it.
    struct Count { const char* key; const char* what; void (NodeContent::*set)(int); };
    for (const Count& count : {Count{"input_socket_count", "输入连接点数“input_socket_count”", &NodeContent::setInputSocketCount},
                               Count{"output_socket_count", "输出连接点数“output_socket_count”", &NodeContent::setOutputSocketCount}}) {
        if (const auto held = content.FindMember(count.key);
            held != content.MemberEnd() && !held->value.IsInt() && jsonintegers::isInteger(held->value))
            continue;
        const auto what = [&count] { return QString::fromUtf8(count.what); };
        const auto value = read.integer(content, count.key, what);
        if (!value)
            continue;
        if (*value < 0)
            read.tell(QStringLiteral("%1为负数 %2，已改为 0").arg(what()).arg(*value));
        (this->*count.set)(*value);
    }
    if (const auto editing = read.boolean(content, "editing_flag", QStringLiteral("编辑标志“editing_flag”")))
        m_editingFlag = *editing;
    if (const auto program = read.text(content, "program_code", QStringLiteral("程序代码“program_code”")))
        setProgramCode(*program);

    m_annotations.clear();
    read.objects(content, "program_annotations", "程序注释列表“program_annotations”", "程序注释",
                 [&](const Value& e, const auto& entry) {
                     ProgramAnnotation note;
                     const auto named = [&entry](const char* key) {
                         return [&entry, key] { return QStringLiteral("%1的“%2”").arg(entry(), QString::fromUtf8(key)); };
                     };
                     note.id = read.text(e, "id", named("id"), "已按空文本读取").value_or(QString());
                     note.content = read.text(e, "content", named("content"), "已按空文本读取").value_or(QString());
                     struct Number { const char* key; int fallback; int* target; };
                     int r = 66;
                     int g = 133;
                     int b = 244;
                     for (const Number& n : {Number{"start_line", 0, &note.startLine}, Number{"end_line", 0, &note.endLine},
                                             Number{"color_r", 66, &r}, Number{"color_g", 133, &g},
                                             Number{"color_b", 244, &b}}) {
                         const int fallback = n.fallback;
                         *n.target = read.integer(e, n.key, named(n.key), [fallback] {
                                             return QStringLiteral("已按 %1 读取").arg(fallback);
                                         }).value_or(fallback);
                     }
                     const auto inByte = [](int v) { return v >= 0 && v <= 255; };
                     note.color = (inByte(r) && inByte(g) && inByte(b)) ? QColor(r, g, b) : QColor();
                     if (!note.color.isValid())
                         read.tell([&] {
                             return QStringLiteral("%1的颜色（%2, %3, %4）超出 0 到 255，已改为无效颜色（保存为 0, 0, 0）")
                                 .arg(entry())
                                 .arg(r)
                                 .arg(g)
                                 .arg(b);
                         });
                     m_annotations.append(note);
                 });

    int next = 0;
    for (const ProgramAnnotation& note : m_annotations) {
        for (int i = 0; i < static_cast<int>(kAnnotationPalette.size()); ++i)
            if (note.color.isValid() && note.color == kAnnotationPalette[static_cast<size_t>(i)])
                next = std::max(next, i + 1);
    }
    m_annotationColorIndex = next;
}
