#include "node_model/node_content.h"

#include <spdlog/spdlog.h>

#include <limits>
#include <optional>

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

// Readers: a member of another type than expected counts as missing.
std::optional<QString> stringOf(const Value& obj, const char* key)
{
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString())
        return std::nullopt;
    return QString::fromUtf8(it->value.GetString(), static_cast<int>(it->value.GetStringLength()));
}

std::optional<bool> boolOf(const Value& obj, const char* key)
{
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsBool())
        return std::nullopt;
    return it->value.GetBool();
}

std::optional<int> intOf(const Value& obj, const char* key)
{
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsInt())
        return std::nullopt;
    return it->value.GetInt();
}

const Value* arrayOf(const Value& obj, const char* key)
{
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsArray())
        return nullptr;
    return &it->value;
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

// Hands on each entry that has all three texts.
template <typename Add>
void readNamedPairs(const Value& content, const char* key, const char* first, const char* second, Add add)
{
    const Value* list = arrayOf(content, key);
    if (!list)
        return;
    for (const Value& e : list->GetArray()) {
        if (!e.IsObject())
            continue;
        const auto name = stringOf(e, "name");
        const auto one = stringOf(e, first);
        const auto two = stringOf(e, second);
        if (name && one && two)
            add(*name, *one, *two);
    }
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
    QStringList seen;
    for (const QString& name : m_stateOrder) {
        if (!m_states.contains(name) || seen.contains(name))
            continue;
        seen << name;
        out.append(qMakePair(name, m_states.value(name)));
    }
    return out;
}

void NodeContent::addState(const QString& name, const QString& description)
{
    const bool isNew = !m_states.contains(name);
    if (!storeIfDifferent(m_states, name, description))
        return;
    if (isNew && !m_stateOrder.contains(name))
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

void NodeContent::addAction(const QString& name, const QString& description)
{
    QString cleaned = description;
    cleaned.remove(u'[').remove(u']');
    if (cleaned != description)
        spdlog::warn("动作描述中包含中括号已被移除: '{}' -> '{}'", u8(description), u8(cleaned));
    if (storeIfDifferent(m_actions, name, cleaned))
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
        objects.insert(QStringLiteral("节点::") + node.title, qMakePair(type, description));
        for (auto it = node.states.cbegin(); it != node.states.cend(); ++it)
            objects.insert(node.title + QStringLiteral("::状态::") + it.key(),
                           qMakePair(QStringLiteral("状态"), it.value()));
    };
    for (const ConnectedNode& node : inputs)
        add(node, QStringLiteral("输入节点"), QStringLiteral("通过输入端口%1连接").arg(node.socketId));
    for (const ConnectedNode& node : outputs)
        add(node, QStringLiteral("输出节点"), QStringLiteral("通过输出端口%1连接").arg(node.socketId));
    assign(m_objects, objects);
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

void NodeContent::fromJson(const rapidjson::Value& content)
{
    if (!content.IsObject())
        return;
    // Reading a file is no edit.
    const Silence reading(*this);

    if (const auto title = stringOf(content, "object_title"))
        m_objectTitle = *title;
    if (const auto description = stringOf(content, "description"))
        m_description = *description;

    // The mutex lists and flags are kept: a state or action read again
    // under the same name gets them back.
    m_properties.clear();
    m_states.clear();
    m_stateOrder.clear();
    m_actions.clear();
    m_objects.clear();

    readNamedPairs(content, "properties", "value", "type",
                   [this](const QString& name, const QString& value, const QString& type) {
                       addProperty(name, value, type);
                   });

    // "actuators" and "sensors" of older files carry nothing the content keeps.

    if (const Value* states = arrayOf(content, "states")) {
        for (const Value& e : states->GetArray()) {
            if (!e.IsObject())
                continue;
            const auto name = stringOf(e, "name");
            const auto description = stringOf(e, "description");
            if (!name || !description)
                continue;
            m_states.insert(*name, *description);
            if (!m_stateOrder.contains(*name))
                m_stateOrder.append(*name);
            if (const Value* mutex = arrayOf(e, "mutex")) {
                QStringList names;
                for (const Value& m : mutex->GetArray())
                    if (m.IsString())
                        names << QString::fromUtf8(m.GetString(), static_cast<int>(m.GetStringLength()));
                m_stateMutex.insert(*name, names);
            }
            if (const auto triggered = boolOf(e, "triggered"))
                m_stateTriggered.insert(*name, *triggered);
        }
    }

    if (const Value* actions = arrayOf(content, "actions")) {
        for (const Value& e : actions->GetArray()) {
            if (!e.IsObject())
                continue;
            const auto name = stringOf(e, "name");
            const auto description = stringOf(e, "description");
            if (!name || !description)
                continue;
            if (const auto triggered = boolOf(e, "triggered"))
                m_actionTriggered.insert(*name, *triggered);
            if (const auto priority = boolOf(e, "priorityTriggered"))
                m_actionPriorityTriggered.insert(*name, *priority);
            addAction(*name, *description);
        }
    }

    readNamedPairs(content, "objects", "type", "description",
                   [this](const QString& name, const QString& type, const QString& description) {
                       addObject(name, type, description);
                   });

    // A negative count would ask the node for a negative number of sockets.
    if (const auto inputs = intOf(content, "input_socket_count"))
        setInputSocketCount(*inputs);
    if (const auto outputs = intOf(content, "output_socket_count"))
        setOutputSocketCount(*outputs);
    if (const auto editing = boolOf(content, "editing_flag"))
        m_editingFlag = *editing;
    if (const auto program = stringOf(content, "program_code"))
        setProgramCode(*program);

    m_annotations.clear();
    if (const Value* annotations = arrayOf(content, "program_annotations")) {
        for (const Value& e : annotations->GetArray()) {
            if (!e.IsObject())
                continue;
            ProgramAnnotation note;
            note.id = stringOf(e, "id").value_or(QString());
            note.content = stringOf(e, "content").value_or(QString());
            note.startLine = intOf(e, "start_line").value_or(0);
            note.endLine = intOf(e, "end_line").value_or(0);
            const int r = intOf(e, "color_r").value_or(66);
            const int g = intOf(e, "color_g").value_or(133);
            const int b = intOf(e, "color_b").value_or(244);
            const auto inByte = [](int v) { return v >= 0 && v <= 255; };
            note.color = (inByte(r) && inByte(g) && inByte(b)) ? QColor(r, g, b) : QColor();
            m_annotations.append(note);
        }
    }

    int next = 0;
    for (const ProgramAnnotation& note : m_annotations) {
        for (int i = 0; i < static_cast<int>(kAnnotationPalette.size()); ++i)
            if (note.color.isValid() && note.color == kAnnotationPalette[static_cast<size_t>(i)])
                next = std::max(next, i + 1);
    }
    m_annotationColorIndex = next;
}
