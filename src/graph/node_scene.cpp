#include "graph/node_scene.h"

#include "graph/FlowChartScene.h"
#include "graph/free_ids.h"
#include "graph/graph_json.h"
#include "graph/item_retirement.h"
#include "graph/json_parse_reason.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_ids.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"
#include "graph/scene_resources_key.h"
#include "project/parameter_library.h"
#include "variables/coordinate_table.h"
#include "variables/project_variable_keys.h"
#include "variables/typed_variable_manager.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QFile>
#include <QGraphicsItem>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSaveFile>
#include <QTimer>
#include <QUtf8StringView>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// A rapidjson output stream that hands the text to a file in fixed chunks.
// A large project is tens of megabytes of text; building it in one growing
// buffer first costs repeated copies and fresh memory for every save.
class ChunkedFileStream {
public:
    using Ch = char;
    explicit ChunkedFileStream(QIODevice& device) : m_device(device) { m_buffer.reserve(kChunk); }
    void Put(char c)
    {
        m_buffer.push_back(c);
        if (m_buffer.size() >= kChunk)
            Flush();
    }
    void Flush()
    {
        if (m_buffer.empty())
            return;
        const qint64 size = qint64(m_buffer.size());
        if (!m_failed && m_device.write(m_buffer.data(), size) != size)
            m_failed = true;
        m_buffer.clear();
    }
    bool failed() const { return m_failed; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;
    QIODevice& m_device;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace

namespace {

// Nesting beyond this is refused before anything walks the document
// recursively (copies, writers, Qt's parser).
constexpr int kMaxNesting = 512;

const char* const kResourceArrays[] = {"actuators", "sensors", "components"};

// Qt JSON object -> RapidJSON value in `allocator`, through compact text;
// false when the text does not parse.
bool toRapid(const QJsonObject& object, rapidjson::Document::AllocatorType& allocator, rapidjson::Value& out)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    rapidjson::Document parsed;
    parsed.Parse(text.constData(), size_t(text.size()));
    if (parsed.HasParseError())
        return false;
    out.CopyFrom(parsed, allocator);
    return true;
}

// RapidJSON object -> Qt JSON document; nothing for any other value.
std::optional<QJsonDocument> toQt(const rapidjson::Value& value)
{
    std::optional<QJsonDocument> document = graphjson::toQtDocument(value);
    if (document && !document->isObject())
        return std::nullopt;
    return document;
}

// Depth of the deepest array or object, walked without recursion.
int nestingDepth(const rapidjson::Value& root)
{
    struct Frame { const rapidjson::Value* value; int depth; };
    std::vector<Frame> stack{{&root, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.value->IsObject()) {
            deepest = std::max(deepest, frame.depth);
            if (deepest > kMaxNesting)
                return deepest;
            for (const auto& m : frame.value->GetObject())
                stack.push_back({&m.value, frame.depth + 1});
        } else if (frame.value->IsArray()) {
            deepest = std::max(deepest, frame.depth);
            if (deepest > kMaxNesting)
                return deepest;
            for (const auto& element : frame.value->GetArray())
                stack.push_back({&element, frame.depth + 1});
        }
    }
    return deepest;
}

void clearAllNodeVariables()
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    if (!store)
        return;
    QStringList nodeIds;
    for (const VariableEntry* entry : store->getAllLocalVariables()) {
        if (!nodeIds.contains(entry->nodeId))
            nodeIds.append(entry->nodeId);
    }
    for (const QString& nodeId : nodeIds)
        store->clearNodeVariables(nodeId);
}

// One id that had to change on load; `keptBy` is the position of the item
// that kept the id, -1 when the id was out of range.
struct IdChange { int position; quint32 oldId; quint32 newId; int keptBy; };

// One item's id as a load repairs it: where it is, whether the item may keep
// it (the file gives it, within range) and, for an id the reader derived
// from the one the file stores, that stored id, which the item keeps where
// another item holds the derived one and none holds the stored one.
struct IdClaim {
    quint32* id;
    bool keeps;
    std::optional<quint32> stored;
};

// Gives every item that may not keep its id, or whose id another item
// holds, a new one: the next after all kept ids while that stays within
// `largest`, then the lowest that no item holds, so that the ids are unique
// and stay within `largest` while there is room; 0 is never given. A load
// keeps every item its file holds: with every id up to `largest` taken (a
// file of more nodes than ids), the ids count on beyond it. Ids as the file
// stores them are claimed first, in item order, then the derived ones.
std::vector<IdChange> repairIds(const std::vector<IdClaim>& items, quint32 largest)
{
    QHash<quint32, int> holder;
    quint32 next = 0;
    const auto hold = [&](quint32 id, int position) {
        holder.insert(id, position);
        next = std::max(next, id);
    };
    for (int i = 0; i < int(items.size()); ++i) {
        const IdClaim& item = items[size_t(i)];
        if (item.keeps && !item.stored && !holder.contains(*item.id))
            hold(*item.id, i);
    }
    for (int i = 0; i < int(items.size()); ++i) {
        const IdClaim& item = items[size_t(i)];
        if (!item.keeps || !item.stored)
            continue;
        if (!holder.contains(*item.id)) {
            hold(*item.id, i);
        } else if (!holder.contains(*item.stored)) {
            *item.id = *item.stored;
            hold(*item.id, i);
        }
    }
    freeids::Cursor lowest(1, 1, largest, [&holder](quint32 id) { return holder.contains(id); });
    const auto freeId = [&](int position) {
        const std::optional<quint32> free = freeids::take(next, largest, [&lowest] { return lowest.take(); });
        const quint32 id = free ? *free : ++next;
        holder.insert(id, position);
        return id;
    };
    std::vector<IdChange> changes;
    for (int i = 0; i < int(items.size()); ++i) {
        const IdClaim& item = items[size_t(i)];
        quint32& id = *item.id;
        if (item.keeps && holder.value(id) == i)
            continue;
        const int keptBy = item.keeps ? holder.value(id) : -1;
        const quint32 newId = freeId(i);
        changes.push_back({i, id, newId, keptBy});
        id = newId;
    }
    return changes;
}

// Socket ids that `used` does not hold, each once: on from `from` while
// within Socket::kLargestId, then on from the lowest, 1, so that no id it
// gives lies beyond the limit.
freeids::Cursor socketIdsFrom(quint32 from, std::function<bool(quint32)> used)
{
    return freeids::Cursor(from, 1, Socket::kLargestId, std::move(used));
}

// The next of them. A document holds far fewer sockets than there are ids,
// so one is always free (the fallback is never reached).
quint32 nextSocketId(freeids::Cursor& ids)
{
    const std::optional<quint32> id = ids.take();
    Q_ASSERT(id);
    return id.value_or(Socket::kLargestId);
}

// Every socket id the file's edges name as their start or end.
QSet<quint32> socketIdsNamedByEdges(const rapidjson::Value& root)
{
    QSet<quint32> ids;
    const rapidjson::Value* edges = graphjson::arrayMember(root, "edges");
    if (!edges)
        return ids;
    for (const rapidjson::Value& edge : edges->GetArray()) {
        for (const char* end : {"strat", "end"}) {
            if (quint32 id = 0; graphjson::readUint(edge, end, id))
                ids.insert(id);
        }
    }
    return ids;
}

QString qtPath(const std::string& path)
{
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

// What reading `bytes` as UTF-8 gave `text`: how many replacement
// characters stand for bytes that are no UTF-8, and at which offset of
// `bytes` the first of those is. The file's own U+FFFD are no replacements.
struct Replacements {
    qsizetype count = 0;
    qsizetype firstOffset = -1;
};

Replacements replacementsIn(const QByteArray& bytes, const QString& text)
{
    static const QByteArray kEncoded = QByteArrayLiteral("\xEF\xBF\xBD");
    Replacements found;
    found.count = text.count(QChar::ReplacementCharacter) - bytes.count(kEncoded);
    // Up to the first replacement the text is the bytes decoded one to one.
    qsizetype offset = 0;
    qsizetype decoded = 0;
    for (qsizetype at = text.indexOf(QChar::ReplacementCharacter); at >= 0;
         at = text.indexOf(QChar::ReplacementCharacter, at + 1)) {
        offset += QStringView(text).sliced(decoded, at - decoded).toUtf8().size();
        if (!QByteArrayView(bytes).sliced(offset).startsWith(kEncoded)) {
            found.firstOffset = offset;
            break;
        }
        offset += kEncoded.size();
        decoded = at + 1;
    }
    return found;
}

// Replaces the bytes that are no UTF-8 in every string of `doc`, member
// names included, by replacement characters, as reading the whole text
// through QString does: QString replaces each byte of a broken sequence
// alone, wherever the sequence ends. Walked without recursion, for any
// depth the parser took.
void replaceInvalidUtf8(rapidjson::Document& doc)
{
    rapidjson::Document::AllocatorType& allocator = doc.GetAllocator();
    const auto mend = [&allocator](rapidjson::Value& string) {
        const QByteArrayView bytes(string.GetString(), qsizetype(string.GetStringLength()));
        if (QUtf8StringView(bytes).isValidUtf8())
            return;
        const QByteArray valid = QString::fromUtf8(bytes).toUtf8();
        string.SetString(valid.constData(), rapidjson::SizeType(valid.size()), allocator);
    };
    std::vector<rapidjson::Value*> stack{&doc};
    while (!stack.empty()) {
        rapidjson::Value* value = stack.back();
        stack.pop_back();
        if (value->IsString()) {
            mend(*value);
        } else if (value->IsObject()) {
            for (auto& m : value->GetObject()) {
                mend(m.name);
                stack.push_back(&m.value);
            }
        } else if (value->IsArray()) {
            for (auto& element : value->GetArray())
                stack.push_back(&element);
        }
    }
}

} // namespace

Scene::Scene(QObject* parent, double width, double height) : QObject(parent), m_width(width), m_height(height)
{
    // Every change of a node or an edge, the content's edits included (they
    // reach the scene as nodeChanged), is a change of the document.
    connect(this, &Scene::nodeChanged, this, &Scene::announceChange);
    connect(this, &Scene::nodeTitleChanged, this, &Scene::announceChange);
    connect(this, &Scene::edgeChanged, this, &Scene::announceChange);
    connect(this, &Scene::sceneChanged, this, &Scene::announceChange);
    // The project file holds the variable store too: its edits are edits of
    // the document (its load is not, like the rest of a load).
    connect(TypedVariableManager::getInstance(), &TypedVariableManager::contentEdited, this, &Scene::announceChange);
}

void Scene::announceChange()
{
    if (!m_loading)
        emit documentChanged();
}

Scene::~Scene()
{
    spdlog::info("场景删除成功");
    if (!m_hasCanvas) {
        for (const std::shared_ptr<Edge>& edge : m_edges.items())
            itemretirement::retire(edge->getGrEdge());
        for (const std::shared_ptr<Node>& node : m_nodes.items())
            itemretirement::retire(node->getGrNode());
    }
    m_nodes.clear();
    m_edges.clear();
    itemretirement::freeRetired();
}

void Scene::initUI(QObject* parent)
{
    std::shared_ptr<Scene> self = shared_from_this();
    m_fcScene = new FlowChartScene(self, parent);
    m_hasCanvas = true;
    m_fcScene->setSceneRange(m_width, m_height);
}

QPointer<FlowChartScene> Scene::getFcScene() const
{
    return m_fcScene;
}

QList<std::shared_ptr<Node>> Scene::getNodes() const
{
    return m_nodes.items();
}

QList<std::shared_ptr<Edge>> Scene::getEdges() const
{
    return m_edges.items();
}

void Scene::addNode(std::shared_ptr<Node> node)
{
    if (!m_nodes.append(node))
        return;
    ++m_nodeIdUse[node->id];
    m_countedNodeId.insert(node.get(), node->id);
    emit nodeAdded(node);
    emit sceneChanged();
    spdlog::info("节点已添加到场景，当前节点数量: {}", m_nodes.size());
}

void Scene::removeNode(std::shared_ptr<Node> node)
{
    if (!node || !m_nodes.remove(node.get()))
        return;
    forgetNodeId(*node);
    emit nodeRemoved(node);
    emit sceneChanged();
    spdlog::info("节点已从场景移除，当前节点数量: {}", m_nodes.size());
    if (m_bulkRemoval)
        return;   // the whole graph goes; the counter is set once at the end
    Node::m_count = m_nodeIdUse.isEmpty() ? 0 : m_nodeIdUse.lastKey();
}

void Scene::forgetNodeId(const Node& node)
{
    const quint32 counted = m_countedNodeId.take(&node);
    if (counted != node.id) {
        // The id changed outside a renumbering or a load: count again.
        countNodeIds();
        return;
    }
    const auto use = m_nodeIdUse.find(counted);
    if (use != m_nodeIdUse.end() && --use.value() <= 0)
        m_nodeIdUse.erase(use);
}

quint32 Scene::takeNodeId()
{
    // A load gives its nodes the file's ids; what it cannot take is
    // repaired once all are read (repairNodeIds).
    if (m_loading)
        return ++Node::m_count;
    const std::optional<quint32> free = freeids::take(Node::m_count, nodeids::kLargestKept, [this] {
        return freeids::Cursor(nodeids::kSmallest, nodeids::kSmallest, nodeids::kLargestKept,
                               [this](quint32 id) { return m_nodeIdUse.contains(id); })
            .take();
    });
    if (free)
        return *free;
    // Every way of adding a node asks nodeAddRefusal first, which refuses
    // it while no id is free. A node made without asking counts on beyond
    // the limit, as a load numbers a file of more nodes than ids.
    spdlog::critical("节点ID {} 到 {} 已全部占用，新节点的ID超出上限", nodeids::kSmallest, nodeids::kLargestKept);
    return ++Node::m_count;
}

quint32 Scene::freeNodeIdCount() const
{
    quint32 held = 0;
    for (auto it = m_nodeIdUse.lowerBound(nodeids::kSmallest); it != m_nodeIdUse.cend() && it.key() <= nodeids::kLargestKept;
         ++it)
        ++held;
    return nodeids::kLargestKept + 1 - nodeids::kSmallest - held;
}

// A run of the socket or the edge ids over this document: both kinds are
// numbered alike, each with its own counter, limit and held ids.
freeids::Run Scene::itemIdRun(ItemKind kind) const
{
    if (kind == ItemKind::Socket)
        return freeids::Run(Socket::m_count, Socket::kLargestId, [this] { return heldSocketIds(); });
    return freeids::Run(Edge::m_count, Edge::kLargestId, [this] { return heldEdgeIds(); });
}

// The runs of socket and edge ids of a batch.
struct Scene::IdRuns {
    explicit IdRuns(const Scene& scene)
        : sockets(scene.itemIdRun(ItemKind::Socket)), edges(scene.itemIdRun(ItemKind::Edge))
    {
    }
    freeids::Run& of(ItemKind kind) { return kind == ItemKind::Socket ? sockets : edges; }
    freeids::Run sockets;
    freeids::Run edges;
};

Scene::IdBatch::IdBatch(Scene& scene) : m_scene(scene), m_opened(!scene.m_idRuns)
{
    if (m_opened)
        m_scene.m_idRuns = std::make_unique<IdRuns>(m_scene);
}

Scene::IdBatch::~IdBatch()
{
    if (m_opened)
        m_scene.m_idRuns.reset();
}

QSet<quint32> Scene::heldSocketIds() const
{
    QSet<quint32> held;
    Node::forEachSocketOf(m_nodes.items(), [&held](const std::shared_ptr<Socket>& socket) { held.insert(socket->id); });
    return held;
}

QSet<quint32> Scene::heldEdgeIds() const
{
    QSet<quint32> held;
    held.reserve(m_edges.size());
    for (const std::shared_ptr<Edge>& edge : m_edges.items())
        held.insert(edge->id);
    return held;
}

quint32 Scene::takeSocketId()
{
    return takeItemId(ItemKind::Socket);
}

quint32 Scene::takeEdgeId()
{
    return takeItemId(ItemKind::Edge);
}

quint32 Scene::takeItemId(ItemKind kind)
{
    quint32& counter = kind == ItemKind::Socket ? Socket::m_count : Edge::m_count;
    // A load takes the counter's next and repairs the ids once all its
    // items are read.
    if (m_loading)
        return ++counter;
    // Outside a batch a new socket or edge is a run of its own, which below
    // the limit takes the counter's next and gathers nothing.
    const std::optional<quint32> free = m_idRuns ? m_idRuns->of(kind).take() : itemIdRun(kind).take();
    if (free)
        return *free;
    // Every id up to the limit held would take more sockets or edges than
    // a document's memory holds. No id is refused: the counter's next, as
    // a file's id beyond the limit is used until the next load renumbers it.
    const char* const items = kind == ItemKind::Socket ? "连接点" : "连线";
    spdlog::critical("{}ID 已全部占用，新{}的ID超出上限", items, items);
    return ++counter;
}

QString Scene::nodeAddRefusal(int count) const
{
    if (count <= 0)
        return QString();
    const quint32 wanted = quint32(count);
    // The ids after the counter are free while it has not passed the
    // largest one a file keeps.
    if (Node::m_count <= nodeids::kLargestKept && nodeids::kLargestKept - Node::m_count >= wanted)
        return QString();
    const quint32 free = freeNodeIdCount();
    if (free >= wanted)
        return QString();
    if (free == 0)
        return QStringLiteral("节点ID %1 到 %2 已全部占用，无法再添加节点。").arg(nodeids::kSmallest).arg(nodeids::kLargestKept);
    return QStringLiteral("节点ID %1 到 %2 中只剩 %3 个未占用，无法添加 %4 个节点。")
        .arg(nodeids::kSmallest)
        .arg(nodeids::kLargestKept)
        .arg(free)
        .arg(count);
}

void Scene::countNodeIds()
{
    m_nodeIdUse.clear();
    m_countedNodeId.clear();
    for (const std::shared_ptr<Node>& node : m_nodes.items()) {
        ++m_nodeIdUse[node->id];
        m_countedNodeId.insert(node.get(), node->id);
    }
}

void Scene::addEdge(std::shared_ptr<Edge> edge)
{
    if (!m_edges.append(edge))
        return;
    emit edgeAdded(edge);
    emit sceneChanged();
    spdlog::info("连接已添加到场景，当前连接数量: {}", m_edges.size());
}

void Scene::removeEdge(std::shared_ptr<Edge> edge)
{
    if (!edge || !m_edges.remove(edge.get()))
        return;
    emit edgeRemoved(edge);
    emit sceneChanged();
    spdlog::info("连接已从场景移除，当前连接数量: {}", m_edges.size());
}

void Scene::takeItemsOffCanvas()
{
    // When the whole graph goes, its items leave the canvas in one sweep.
    if (!m_fcScene)
        return;
    // One repaint of everything, asked for first, spares the canvas from
    // collecting a dirty rectangle per item.
    m_fcScene->update();
    std::vector<QGraphicsItem*> items;
    items.reserve(size_t(m_edges.size() + m_nodes.size()));
    for (const std::shared_ptr<Edge>& edge : m_edges.items()) {
        if (QGraphicsItem* item = edge->getGrEdge(); item && item->scene() == m_fcScene)
            items.push_back(item);
    }
    for (const std::shared_ptr<Node>& node : m_nodes.items()) {
        if (QGraphicsItem* item = node->getGrNode(); item && item->scene() == m_fcScene)
            items.push_back(item);
    }
    itemretirement::takeOffCanvas(items);
    m_fcScene->update();
}

void Scene::removeAllNodes()
{
    takeItemsOffCanvas();
    // Everything goes from the back: edges first, then the nodes, which
    // find no edge left, so that every list shrinks at its end.
    m_bulkRemoval = true;   // the node counter is set once at the end
    while (!m_edges.isEmpty()) {
        std::shared_ptr<Edge> last = m_edges.last();
        last->remove();
        removeEdge(last);   // still held: an edge of another document's sockets
    }
    while (!m_nodes.isEmpty()) {
        std::shared_ptr<Node> last = m_nodes.last();
        last->remove();
        removeNode(last);   // still held: its link to this document is gone
    }
    m_bulkRemoval = false;
    Node::m_count = 0;
}

void Scene::clear()
{
    removeAllNodes();
    // Node ids start again at 1, so variables of the removed nodes would
    // otherwise attach themselves to the next nodes.
    clearAllNodeVariables();
}

void Scene::renumberNodes()
{
    QList<std::shared_ptr<Node>> sorted = m_nodes.items();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) { return a->id < b->id; });
    QMap<QString, QString> changes;
    quint32 next = 1;
    for (const std::shared_ptr<Node>& node : sorted) {
        if (node->id != next) {
            changes.insert(QString::number(node->id), QString::number(next));
            node->id = next;
        }
        ++next;
    }
    Node::m_count = quint32(m_nodes.size());
    countNodeIds();
    if (!changes.isEmpty()) {
        if (TypedVariableManager* store = TypedVariableManager::getInstance())
            store->remapNodeIds(changes);
        spdlog::info("节点ID已重新排序，共 {} 个节点，{} 个ID发生变化", m_nodes.size(), changes.size());
    }
    emit nodesRenumbered();
    emit sceneChanged();
}

void Scene::deduplicateSocketIds()
{
    deduplicateSocketIds([](quint32) { return false; });
}

void Scene::deduplicateSocketIds(const ReservedSocketId& reserved)
{
    // Sockets in collection order (nodes in order, inputs then outputs),
    // then sorted by id with that order kept inside each id: sockets that
    // share an id lie side by side.
    struct Entry { quint32 id; int order; Socket* socket; };
    std::vector<Entry> entries;
    Node::forEachSocketOf(m_nodes.items(), [&entries](const std::shared_ptr<Socket>& socket) {
        if (socket)
            entries.push_back({socket->id, int(entries.size()), socket.get()});
    });
    const int socketCount = int(entries.size());
    if (socketCount == 0)
        return;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.id != b.id ? a.id < b.id : a.order < b.order; });

    // Duplicate groups in the order their id was first met, so that runs
    // repeat exactly.
    struct Group { quint32 id; int firstOrder; size_t begin; size_t end; };
    std::vector<Group> groups;
    std::vector<quint32> inUse;   // sorted, unique
    inUse.reserve(entries.size());
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && entries[j].id == entries[i].id)
            ++j;
        inUse.push_back(entries[i].id);
        if (j - i > 1)
            groups.push_back({entries[i].id, entries[i].order, i, j});
        i = j;
    }
    if (groups.empty()) {
        spdlog::info("[deduplicateSocketIds] 检查完成: 共{}个Socket，全部ID全局唯一，无需修复", socketCount);
        return;
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.firstOrder < b.firstOrder; });
    size_t toRenumber = 0;
    for (const Group& group : groups)
        toRenumber += group.end - group.begin - 1;
    spdlog::warn("[deduplicateSocketIds] 检测到 {} 组重复Socket ID，共 {} 个Socket需要重新分配新ID！", groups.size(),
                 toRenumber);
    for (const Group& group : groups) {
        spdlog::warn("  - ID={} 出现了{}次，保留第1个，其余重分配", group.id, group.end - group.begin);
        noteRepair(QStringLiteral("连接点ID %1 出现了 %2 次，其余连接点已改用新ID").arg(group.id).arg(group.end - group.begin));
    }

    QSet<quint32> handedOut;
    // The new ids go on from the counter itself; the counter stays one above
    // the largest handed out, and within the limit.
    freeids::Cursor freeIds = socketIdsFrom(Socket::m_count, [&](quint32 id) {
        return std::binary_search(inUse.begin(), inUse.end(), id) || handedOut.contains(id) || reserved(id);
    });
    int repaired = 0;
    for (const Group& group : groups) {
        for (size_t k = group.begin + 1; k < group.end; ++k) {
            Socket* socket = entries[k].socket;
            const quint32 newId = nextSocketId(freeIds);
            const quint32 oldId = socket->id;
            socket->id = newId;
            if (newId >= Socket::m_count)
                Socket::m_count = std::min(newId + 1, Socket::kLargestId);
            handedOut.insert(newId);
            spdlog::warn("  - Socket重排ID: 旧ID={} → 新ID={}", oldId, newId);
            ++repaired;
        }
    }
    spdlog::info("[deduplicateSocketIds] 重复ID修复完成: 共修复{}个Socket，当前Socket计数器已更新为{}", repaired,
                 Socket::m_count);
}

void Scene::repairNodeIds()
{
    // The id each node has in its file, which the user's lines name and the
    // file's node-local variables refer to; none for a node whose file
    // gives it no id, which takes a free one after the others.
    const QHash<const Node*, StoredNodeId> stored = std::exchange(m_storedNodeIds, {});
    // Where taking the older numbering's offset off a stored id gives one
    // that another node holds, the stored id is one the program gave: the
    // node keeps it unless another holds it too.
    const QList<std::shared_ptr<Node>> nodes = m_nodes.items();
    std::vector<std::optional<quint32>> fileIds;
    std::vector<IdClaim> claims;
    fileIds.reserve(size_t(nodes.size()));
    claims.reserve(size_t(nodes.size()));
    for (const std::shared_ptr<Node>& node : nodes) {
        const auto it = stored.constFind(node.get());
        const std::optional<quint32> fileId = it == stored.cend() ? std::optional<quint32>(node->id) : it->id;
        fileIds.push_back(fileId);
        if (!fileId)
            node->id = 0;
        const bool keeps = node->id >= nodeids::kSmallest && node->id <= nodeids::kLargestKept;
        claims.push_back({&node->id, keeps, keeps && fileId != node->id ? fileId : std::nullopt});
    }
    const std::vector<IdChange> changes = repairIds(claims, nodeids::kLargestKept);
    if (changes.empty() && stored.isEmpty()) {
        countNodeIds();
        return;
    }
    QHash<int, const IdChange*> changeAt;
    for (const IdChange& change : changes)
        changeAt.insert(change.position, &change);

    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node& node = *nodes.at(i);
        const std::optional<quint32> fileId = fileIds[size_t(i)];
        // An id the node has as its file has it is no repair, also where
        // the reader first took the older numbering's offset off.
        if (fileId == node.id)
            continue;
        if (!fileId) {
            const StoredNodeId held = stored.value(&node);
            if (held.tooLarge) {
                spdlog::warn("[Scene] 节点 #{}「{}」的ID={} 超出上限 {}，改用新ID={}", i, node.getTitle().toStdString(),
                             held.tooLarge->toStdString(), nodeids::kLargestStored, node.id);
                noteRepair(QStringLiteral("节点「%1」的ID %2 超出上限 %3，已改为 %4")
                               .arg(node.getTitle(), *held.tooLarge, QString::number(nodeids::kLargestStored),
                                    QString::number(node.id)));
            } else if (held.heldOtherwise) {
                spdlog::warn("[Scene] 节点 #{}「{}」的ID不是非负整数，改用新ID={}", i, node.getTitle().toStdString(), node.id);
                noteRepair(QStringLiteral("节点「%1」的ID“id”不是非负整数，已改为 %2")
                               .arg(node.getTitle(), QString::number(node.id)));
            }
            continue;
        }
        const IdChange* change = changeAt.value(i);
        if (!change) {
            spdlog::warn("[Scene] 节点 #{}「{}」的ID={} 按旧编号减去 {}，读作 {}", i, node.getTitle().toStdString(), *fileId,
                         nodeids::kLegacyOffset, node.id);
            noteRepair(QStringLiteral("节点「%1」的ID %2 大于 %3，已按旧编号减去 %3，改为 %4")
                           .arg(node.getTitle(), QString::number(*fileId), QString::number(nodeids::kLegacyOffset),
                                QString::number(node.id)));
            continue;
        }
        if (change->keptBy >= 0) {
            const Node& keeper = *nodes.at(change->keptBy);
            spdlog::warn("[Scene] 节点ID={} 重复: 节点 #{}「{}」保留该ID，节点 #{}「{}」改用新ID={}", change->oldId,
                         change->keptBy, keeper.getTitle().toStdString(), i, node.getTitle().toStdString(), node.id);
            if (*fileId == change->oldId)
                noteRepair(QStringLiteral("节点「%1」的ID %2 与节点「%3」重复，已改为 %4")
                               .arg(node.getTitle(), QString::number(*fileId), keeper.getTitle(), QString::number(node.id)));
            else
                noteRepair(QStringLiteral("节点「%1」的ID %2 减去 %3 后为 %4，与节点「%5」重复，已改为 %6")
                               .arg(node.getTitle(), QString::number(*fileId), QString::number(nodeids::kLegacyOffset),
                                    QString::number(change->oldId), keeper.getTitle(), QString::number(node.id)));
        } else if (*fileId < nodeids::kSmallest) {
            spdlog::warn("[Scene] 节点 #{}「{}」的ID={} 小于下限 {}，改用新ID={}", i, node.getTitle().toStdString(), *fileId,
                         nodeids::kSmallest, node.id);
            noteRepair(QStringLiteral("节点「%1」的ID %2 小于下限 %3，已改为 %4")
                           .arg(node.getTitle(), QString::number(*fileId), QString::number(nodeids::kSmallest),
                                QString::number(node.id)));
        } else {
            spdlog::warn("[Scene] 节点 #{}「{}」的ID={} 超出上限 {}，改用新ID={}", i, node.getTitle().toStdString(), *fileId,
                         nodeids::kLargestStored, node.id);
            noteRepair(QStringLiteral("节点「%1」的ID %2 超出上限 %3，已改为 %4")
                           .arg(node.getTitle(), QString::number(*fileId), QString::number(nodeids::kLargestStored),
                                QString::number(node.id)));
        }
    }

    // A node's local variables name it by its file id and follow it to the
    // id it has now; of nodes that share a file id, the first keeps them.
    QMap<QString, QString> moved;
    QSet<quint32> claimed;
    for (int i = 0; i < int(nodes.size()); ++i) {
        const std::optional<quint32> fileId = fileIds[size_t(i)];
        if (!fileId || claimed.contains(*fileId))
            continue;
        claimed.insert(*fileId);
        if (nodes.at(i)->id != *fileId)
            moved.insert(QString::number(*fileId), QString::number(nodes.at(i)->id));
    }
    if (!moved.isEmpty()) {
        if (TypedVariableManager* store = TypedVariableManager::getInstance())
            store->remapNodeIds(moved);
    }
    countNodeIds();
    // The nodes were announced with the ids they had before the repair:
    // what lists them by id (the project tree's node group) follows.
    emit nodesRenumbered();
}

void Scene::replaceUnusableSocketIds(const ReservedSocketId& reserved)
{
    m_replacedSocketIds.clear();
    m_wideSocketIds.clear();
    // The sockets the nodes made while reading took their ids from the
    // counter, which had not yet met the ids of the nodes read after them:
    // such an id may be one the file gives another socket, which keeps it.
    // So did the sockets whose file gives them no id the reader takes.
    QHash<const Socket*, SocketToNumber> toNumber;
    for (SocketToNumber& entry : std::exchange(m_socketsToNumber, {})) {
        const Socket* socket = entry.socket.get();
        toNumber.insert(socket, std::move(entry));
    }
    const QList<std::shared_ptr<Node>> nodes = m_nodes.items();
    bool anyOutOfRange = false;
    Node::forEachSocketOf(nodes, [&anyOutOfRange](const std::shared_ptr<Socket>& socket) {
        anyOutOfRange = anyOutOfRange || socket->id > Socket::kLargestId;
    });
    if (toNumber.isEmpty() && !anyOutOfRange)
        return;
    QSet<quint32> inUse;
    Node::forEachSocketOf(nodes, [&](const std::shared_ptr<Socket>& socket) {
        if (socket->id <= Socket::kLargestId && !toNumber.contains(socket.get()))
            inUse.insert(socket->id);
    });
    freeids::Cursor freeIds = socketIdsFrom(Socket::m_count, [&](quint32 id) { return inUse.contains(id) || reserved(id); });
    const auto freeId = [&] {
        const quint32 id = nextSocketId(freeIds);
        inUse.insert(id);
        Socket::m_count = std::max(Socket::m_count, id);
        return id;
    };
    // In the file's order; the ids of the file's sockets are all known.
    // Edges of the file still name a socket's old id; of the sockets that
    // had one, the first answers for it.
    Node::forEachSocketOf(nodes, [&](const std::shared_ptr<Socket>& socket) {
        const auto listed = toNumber.constFind(socket.get());
        if (listed == toNumber.cend()) {
            if (socket->id <= Socket::kLargestId)
                return;
            const quint32 newId = freeId();
            spdlog::warn("[Scene] Socket ID={} 超出上限，改用新ID={}", socket->id, newId);
            noteRepair(Socket::outOfRangeRepair(QString::number(socket->id), newId));
            if (!m_replacedSocketIds.contains(socket->id))
                m_replacedSocketIds.insert(socket->id, socket->weak_from_this());
            socket->id = newId;
            return;
        }
        if (socket->id > Socket::kLargestId || inUse.contains(socket->id) || reserved(socket->id))
            socket->id = freeId();
        else
            inUse.insert(socket->id);
        if (const QString& wide = listed->wideFileId; !wide.isEmpty() && !m_wideSocketIds.contains(wide))
            m_wideSocketIds.insert(wide, socket->weak_from_this());
        if (const std::function<QString(quint32)>& told = listed->told) {
            spdlog::warn("[Scene] Socket 在文件中没有可用的ID，改用新ID={}", socket->id);
            noteRepair(told(socket->id));
        }
    });
}

void Scene::repairEdgeIds()
{
    // An edge whose file gives no id the reader takes holds the counter's id
    // until here, which may be one a later edge of the file has: it takes
    // one no edge of the file holds, and is told with what its file has.
    const QHash<const Edge*, UnreadEdgeId> unread = std::exchange(m_unreadEdgeIds, {});
    const std::vector<int> places = std::exchange(m_keptEdgePlaces, {});
    const QList<std::shared_ptr<Edge>> edges = m_edges.items();
    std::vector<IdClaim> claims;
    claims.reserve(size_t(edges.size()));
    for (const std::shared_ptr<Edge>& edge : edges)
        claims.push_back({&edge->id, edge->id <= Edge::kLargestId && !unread.contains(edge.get()), std::nullopt});
    for (const IdChange& change : repairIds(claims, Edge::kLargestId)) {
        const int place = places[size_t(change.position)];   // each edge kept has its place
        const auto found = unread.constFind(edges.at(change.position).get());
        const bool missing = found != unread.cend() && found->kind == UnreadEdgeId::Kind::Missing;
        const bool notAnId = found != unread.cend() && found->kind == UnreadEdgeId::Kind::NotAnId;
        if (missing) {
            spdlog::warn("[Scene] 连线 #{} 没有ID，改用新ID={}", place, change.newId);
            noteRepair(QStringLiteral("第 %1 条连线缺少“id”，已设为 %2").arg(place).arg(change.newId));
        } else if (notAnId) {
            spdlog::warn("[Scene] 连线 #{} 的ID不是非负整数，改用新ID={}", place, change.newId);
            noteRepair(QStringLiteral("第 %1 条连线的“id”不是非负整数，已改为 %2").arg(place).arg(change.newId));
        } else {
            // Held by an earlier edge, beyond the limit, or wider than 32 bits.
            const QString oldId = found != unread.cend() ? found->number : QString::number(change.oldId);
            spdlog::warn("[Scene] 连线 #{} 的ID={} 重复或超出上限，改用新ID={}", place, oldId.toStdString(), change.newId);
            noteRepair(QStringLiteral("第 %1 条连线的ID %2 重复或超出上限，已改为 %3").arg(place).arg(oldId).arg(change.newId));
        }
    }
}

namespace {

Scene::PendingEditsHook& pendingEditsHook()
{
    static Scene::PendingEditsHook hook;
    return hook;
}

Scene::HeldEditsHook& heldEditsHook()
{
    static Scene::HeldEditsHook hook;
    return hook;
}

} // namespace

void Scene::setPendingEditsHook(PendingEditsHook hook) { pendingEditsHook() = std::move(hook); }

void Scene::commitPendingEdits()
{
    if (const PendingEditsHook& hook = pendingEditsHook())
        hook(*this);
}

void Scene::setHeldEditsHook(HeldEditsHook hook) { heldEditsHook() = std::move(hook); }

QList<HeldEdit> Scene::heldEdits() const
{
    const HeldEditsHook& hook = heldEditsHook();
    return hook ? hook(*this) : QList<HeldEdit>();
}

rapidjson::Document Scene::serialize()
{
    // The file holds what the user sees, edits still waiting to be written
    // back included.
    commitPendingEdits();
    deduplicateSocketIds();

    rapidjson::Document doc;
    doc.SetObject();
    auto& allocator = doc.GetAllocator();
    doc.AddMember("id", id, allocator);
    doc.AddMember("sceneWidth", m_width, allocator);
    doc.AddMember("sceneHight", m_height, allocator);

    rapidjson::Value nodes(rapidjson::kArrayType);
    nodes.Reserve(rapidjson::SizeType(m_nodes.size()), allocator);
    for (const std::shared_ptr<Node>& node : m_nodes.items()) {
        rapidjson::Value element;
        node->writeJson(element, allocator);
        nodes.PushBack(element, allocator);
    }
    doc.AddMember("nodes", nodes, allocator);

    rapidjson::Value edges(rapidjson::kArrayType);
    edges.Reserve(rapidjson::SizeType(m_edges.size()), allocator);
    for (const std::shared_ptr<Edge>& edge : m_edges.items()) {
        // An edge whose socket is gone would name a socket the file does
        // not hold; it is left out rather than written half.
        if (!edge->hasLiveEnds()) {
            spdlog::warn("[Scene::serialize] 连线ID={} 的端点Socket已不存在，未写入文件", edge->id);
            continue;
        }
        rapidjson::Value element;
        edge->writeJson(element, allocator);
        edges.PushBack(element, allocator);
    }
    doc.AddMember("edges", edges, allocator);

    if (const std::optional<QJsonObject> registry = sceneresources::registryObject()) {
        rapidjson::Value resources(rapidjson::kObjectType);
        for (const char* key : kResourceArrays) {
            const QJsonValue list = registry->value(QLatin1String(key));
            if (!list.isArray())
                continue;
            rapidjson::Value array(rapidjson::kArrayType);
            for (const QJsonValue& element : list.toArray()) {
                rapidjson::Value converted;
                if (toRapid(element.toObject(), allocator, converted))
                    array.PushBack(converted, allocator);
            }
            resources.AddMember(rapidjson::StringRef(key), array, allocator);
        }
        doc.AddMember("resources", resources, allocator);
        spdlog::info("全局资源已序列化到场景");
    }

    QJsonObject stores;
    ProjectVariableKeys::writeVariables(stores);
    ProjectVariableKeys::writeCoordinates(stores);
    struct StoreKey { const char* key; QJsonObject object; const char* logLine; };
    const StoreKey storeKeys[] = {
        {"variables", stores.value(QLatin1String(ProjectVariableKeys::kVariablesKey)).toObject(), "变量管理器已序列化到场景"},
        {"parameter_modules", ParameterLibrary::getInstance()->serialize(), "参数指令库已序列化到场景"},
        {"coordinates", stores.value(QLatin1String(ProjectVariableKeys::kCoordinatesKey)).toObject(),
         "坐标数据已序列化到场景"},
    };
    for (const StoreKey& store : storeKeys) {
        rapidjson::Value converted;
        if (!toRapid(store.object, allocator, converted))
            continue;
        doc.AddMember(rapidjson::StringRef(store.key), converted, allocator);
        spdlog::info("{}", store.logLine);
    }

    rapidjson::Value params(rapidjson::kObjectType);
    params.AddMember("powerOnRestoreM", powerOnRestoreM, allocator);
    params.AddMember("delayUnitMs", delayUnitMs, allocator);
    doc.AddMember("systemParams", params, allocator);
    return doc;
}

rapidjson::Document Scene::serializeProject()
{
    rapidjson::Document doc = serialize();
    auto& allocator = doc.GetAllocator();
    rapidjson::Value interfaces(rapidjson::kArrayType);
    for (const QJsonValue& record : m_commInterfaces.serialize()) {
        rapidjson::Value converted;
        if (toRapid(record.toObject(), allocator, converted))
            interfaces.PushBack(converted, allocator);
    }
    doc.AddMember("commInterfaces", interfaces, allocator);
    return doc;
}

QString Scene::problemOf(const rapidjson::Value& root)
{
    if (!root.IsObject())
        return QStringLiteral("项目文件格式错误：根不是JSON对象");
    if (nestingDepth(root) > kMaxNesting)
        return QStringLiteral("项目文件格式错误：嵌套层级超过 %1 层").arg(kMaxNesting);
    // Any JSON object would otherwise pass for an empty project, a settings
    // file included, and the next save would overwrite it.
    const rapidjson::Value* nodes = graphjson::arrayMember(root, "nodes");
    if (!nodes)
        return QStringLiteral("该文件不是项目文件：缺少节点列表 \"nodes\"");
    // Elements that are no objects are damage, not something to skip
    // silently: loading would lose what they once held.
    struct List { const char* key; const char* what; };
    for (const List& list : {List{"nodes", "节点"}, List{"edges", "连线"}}) {
        const rapidjson::Value* array = graphjson::arrayMember(root, list.key);
        if (!array)
            continue;
        rapidjson::SizeType i = 0;
        for (const rapidjson::Value& element : array->GetArray()) {
            if (!element.IsObject())
                return QStringLiteral("项目文件格式错误：第 %1 个%2不是JSON对象").arg(i + 1).arg(QString::fromUtf8(list.what));
            ++i;
        }
    }
    return QString();
}

CommInterfaceList Scene::readCommInterfaces(const rapidjson::Value& root, QStringList* repairs)
{
    CommInterfaceList list;
    const rapidjson::Value* array = graphjson::arrayMember(root, "commInterfaces");
    const std::optional<QJsonDocument> document = array ? graphjson::toQtDocument(*array) : std::nullopt;
    if (!document || !document->isArray()) {
        list.createDefaults();
        return list;
    }
    list.deserialize(document->array(), repairs);
    return list;
}

void Scene::setCommInterfaces(const CommInterfaceList& interfaces)
{
    if (interfaces.items() == m_commInterfaces.items())
        return;
    m_commInterfaces = interfaces;
    emit commInterfacesChanged();
    announceChange();
}

bool Scene::loadDocument(const rapidjson::Value& root)
{
    return load(root, false, {});
}

bool Scene::loadProject(const rapidjson::Value& root, const QStringList& textRepairs)
{
    return load(root, true, textRepairs);
}

bool Scene::load(const rapidjson::Value& root, bool withInterfaces, const QStringList& textRepairs)
{
    // Everything that can refuse the document is checked before anything is
    // replaced; what follows only tolerates and repairs.
    const QString problem = problemOf(root);
    if (!problem.isEmpty()) {
        spdlog::error("[Scene::deserialize] {}", problem.toStdString());
        spdlog::info("反序列化失败 ");
        m_lastError = problem;
        return false;
    }
    std::shared_ptr<Scene> self = shared_from_this();
    if (m_fcScene)
        m_fcScene->update();   // one repaint for the whole load
    // A load is no edit: the document it leaves is the file's.
    m_loading = true;
    m_loadRepairs = textRepairs;
    m_loadDone = 0;
    m_loadTotal = 0;
    for (const char* list : {"nodes", "edges"}) {
        if (const rapidjson::Value* array = graphjson::arrayMember(root, list))
            m_loadTotal += int(array->Size());
    }
    clear();
    // The replaced project's cards are off the canvas now; freeing them
    // before the new ones are built keeps the two projects from standing in
    // memory together. A load starts from a menu, a key or a dialog, never
    // from a handler of one of those cards.
    itemretirement::freeRetired();
    for (const QString& text : graphjson::repeatedKeyTexts(root, QStringLiteral("项目文件")))
        noteRepair(text);
    noteMistypedSections(root);
    readStores(root);
    readNodes(root);
    repairNodeIds();
    // A socket that takes a new id must not take one that an edge of the
    // file names: the edge, whose socket the file no longer has, would be
    // attached to it. The set is built only when some socket needs an id.
    std::optional<QSet<quint32>> namedByEdges;
    const ReservedSocketId namedByAnEdge = [&](quint32 id) {
        if (!namedByEdges)
            namedByEdges = socketIdsNamedByEdges(root);
        return namedByEdges->contains(id);
    };
    replaceUnusableSocketIds(namedByAnEdge);
    deduplicateSocketIds(namedByAnEdge);
    readSystemParams(root);
    readEdges(root);
    repairEdgeIds();
    resetIdCounters();
    if (withInterfaces) {
        if (graphjson::member(root, "commInterfaces") && !graphjson::arrayMember(root, "commInterfaces"))
            noteRepair(QStringLiteral("通信接口“commInterfaces”不是数组，已改用默认通信接口"));
        setCommInterfaces(readCommInterfaces(root, &m_loadRepairs));
    }
    m_lastError.clear();
    // The last report may turn the event loop (the progress dialog closes);
    // work waiting for the load to end must still wait through it, while
    // the file's parsed document is alive.
    if (m_loadProgress)
        m_loadProgress(m_loadTotal, m_loadTotal);
    m_loading = false;
    return true;
}

// Called before each node and edge of the file is built: the ones before
// it are done.
void Scene::startLoadingItem()
{
    if (m_loadProgress && m_loadDone > 0 && m_loadDone % kLoadProgressStep == 0)
        m_loadProgress(m_loadDone, m_loadTotal);
    ++m_loadDone;
}

void Scene::deserialize(const rapidjson::Value& root)
{
    loadDocument(root);
}

void Scene::noteRepair(const QString& text)
{
    if (m_loading)
        m_loadRepairs.append(text);
}

// A section the load reads only in its own JSON type counts as missing in
// any other; the user is told, for its content is lost on the next save.
void Scene::noteMistypedSections(const rapidjson::Value& root)
{
    const QStringList mistyped = graphjson::mistypedSections(
        root, {{"edges", rapidjson::kArrayType, "连线列表“edges”不是数组，其中的连线未读取"},
               {"resources", rapidjson::kObjectType, "设备资源“resources”不是JSON对象，未读取"},
               {"variables", rapidjson::kObjectType, "变量数据“variables”不是JSON对象，未读取，变量表已清空"},
               {"parameter_modules", rapidjson::kObjectType, "参数指令库“parameter_modules”不是JSON对象，已改用内置模块"},
               {"coordinates", rapidjson::kObjectType, "坐标数据“coordinates”不是JSON对象，坐标已清空"},
               {"systemParams", rapidjson::kObjectType, "系统参数“systemParams”不是JSON对象，已使用默认值"}});
    for (const QString& text : mistyped)
        noteRepair(text);
}

void Scene::readStores(const rapidjson::Value& root)
{
    if (const rapidjson::Value* resources = graphjson::objectMember(root, "resources")) {
        if (const std::optional<QJsonDocument> document = toQt(*resources)) {
            if (sceneresources::replaceRegistry(*document, m_loading ? &m_loadRepairs : nullptr))
                spdlog::info("全局资源已从场景反序列化");
        }
    }

    const rapidjson::Value* variables = graphjson::objectMember(root, "variables");
    std::optional<QJsonDocument> variablesDoc = variables ? toQt(*variables) : std::nullopt;
    if (!variables || variablesDoc) {
        QJsonObject project;
        if (variablesDoc)
            project.insert(QLatin1String(ProjectVariableKeys::kVariablesKey), variablesDoc->object());
        ProjectVariableKeys::readVariables(project, &m_loadRepairs);
        if (variablesDoc)
            spdlog::info("变量管理器已从场景反序列化");
    }
    // The devices' own variables are part of every project, also of one
    // whose file holds none of them.
    sceneresources::ensureDeviceVariables();

    if (const rapidjson::Value* modules = graphjson::objectMember(root, "parameter_modules")) {
        if (const std::optional<QJsonDocument> document = toQt(*modules)) {
            ParameterLibrary::getInstance()->deserialize(document->object());
            spdlog::info("参数指令库已从场景反序列化");
        }
    } else {
        ParameterLibrary::getInstance()->load();
        spdlog::info("未找到参数指令库，已重置为内置默认");
    }

    if (const rapidjson::Value* coordinates = graphjson::objectMember(root, "coordinates")) {
        if (const std::optional<QJsonDocument> document = toQt(*coordinates)) {
            QJsonObject project;
            project.insert(QLatin1String(ProjectVariableKeys::kCoordinatesKey), document->object());
            ProjectVariableKeys::readCoordinates(project, &m_loadRepairs);
            spdlog::info("坐标数据已从场景反序列化");
        }
    } else {
        CoordinateTable::clearAllCoordinates();
        spdlog::info("未找到坐标数据，已清空现有坐标数据");
    }
}

void Scene::readNodes(const rapidjson::Value& root)
{
    const rapidjson::Value* nodes = graphjson::arrayMember(root, "nodes");
    if (!nodes)
        return;
    spdlog::info("[deserialize] nodes 数组大小 = {}", nodes->Size());
    std::weak_ptr<Scene> self = weak_from_this();
    rapidjson::SizeType i = 0;
    // A node's card joins the canvas once the node is complete, so that the
    // sockets it replaces never enter the canvas's item lists.
    m_deferCanvasInsertion = true;
    std::vector<QGraphicsItem*> cards;
    cards.reserve(nodes->Size());
    for (const rapidjson::Value& element : nodes->GetArray()) {
        startLoadingItem();
        if (!element.IsObject()) {
            spdlog::warn("[deserialize] 节点 #{} 不是JSON对象，已跳过", i);
            ++i;
            continue;
        }
        spdlog::info("[deserialize] --- 节点 #{} 开始 ---", i);
        auto node = std::make_shared<Node>(self, QStringLiteral("undefined title"));
        spdlog::info("[deserialize] #{}: Node ctor 完成，准备 deserializePre", i);
        node->deserializePre(element, &m_loadRepairs);
        if (quint32 storedId = 0; !graphjson::readUint(element, "id", storedId)) {
            const std::optional<graphjson::BeyondRange> tooLarge = graphjson::beyondRange<quint32>(element, "id");
            m_storedNodeIds.insert(node.get(), {std::nullopt, tooLarge ? std::optional(tooLarge->number) : std::nullopt,
                                                graphjson::member(element, "id") && !tooLarge});
        } else if (storedId != node->id) {
            m_storedNodeIds.insert(node.get(), {storedId, std::nullopt, false});
        }
        spdlog::info("[deserialize] #{}: deserializePre 完成，准备 initUi", i);
        node->initUi({}, {});
        spdlog::info("[deserialize] #{}: initUi 完成，准备 deserializePost", i);
        node->deserializePost(element, &m_loadRepairs, &m_socketsToNumber);
        if (node->getGrNode())
            cards.push_back(node->getGrNode());
        spdlog::info("[deserialize] #{}: deserializePost 完成", i);
        ++i;
    }
    // The cards join the canvas together, in node order, once all are
    // built: the window repaints while a long load reports its progress,
    // and a canvas that grows under it would be indexed and drawn anew on
    // every pass.
    if (m_fcScene) {
        for (QGraphicsItem* card : cards)
            m_fcScene->placeItem(card);
    }
    m_deferCanvasInsertion = false;
    spdlog::info("[deserialize] 所有节点处理完毕");
}

void Scene::readSystemParams(const rapidjson::Value& root)
{
    powerOnRestoreM = -1;
    delayUnitMs = 10;
    const rapidjson::Value* params = graphjson::objectMember(root, "systemParams");
    if (!params)
        return;
    for (const QString& text : graphjson::repeatedKeyTexts(*params, QStringLiteral("系统参数“systemParams”")))
        noteRepair(text);
    // Each parameter takes the values the controller knows; any other value
    // would be kept in the project while the image says something else, so
    // it becomes the default, and the user is told.
    struct Param {
        const char* key;
        int* target;
        int fallback;
        const char* fallbackText;   // how the default reads for the user
        const char* range;          // the values taken
        bool (*takes)(int);
    };
    const Param table[] = {
        {"powerOnRestoreM", &powerOnRestoreM, -1, "-1（不启用）", "-1（不启用）或 0 到 999",
         [](int value) { return value >= -1 && value <= 999; }},
        {"delayUnitMs", &delayUnitMs, 10, "10", "1 或 10", [](int value) { return value == 1 || value == 10; }},
    };
    for (const Param& param : table) {
        const QString name = QStringLiteral("系统参数“%1”").arg(QString::fromUtf8(param.key));
        int value = 0;
        const bool read = graphjson::readInt(*params, param.key, value);
        if (!read) {
            if (graphjson::heldOtherwise(*params, param.key, read))
                noteRepair(QStringLiteral("%1不是整数，已改为 %2").arg(name, QString::fromUtf8(param.fallbackText)));
            continue;
        }
        if (param.takes(value)) {
            *param.target = value;
            continue;
        }
        *param.target = param.fallback;
        noteRepair(QStringLiteral("%1的值 %2 超出范围（%3），已改为 %4")
                       .arg(name)
                       .arg(value)
                       .arg(QString::fromUtf8(param.range), QString::fromUtf8(param.fallbackText)));
    }
}

void Scene::readEdges(const rapidjson::Value& root)
{
    const rapidjson::Value* edges = graphjson::arrayMember(root, "edges");
    if (!edges)
        return;
    spdlog::info("[deserialize] edges 数组大小 = {}", edges->Size());
    // One index for all edges; the walk order makes the last socket with an
    // id win, as a walk per edge would (ids are unique after the repair).
    SocketIndex sockets;
    Node::forEachSocketOf(m_nodes.items(), [&sockets](const std::shared_ptr<Socket>& socket) {
        sockets.insert(socket->id, socket);
    });
    for (auto it = m_replacedSocketIds.cbegin(); it != m_replacedSocketIds.cend(); ++it)
        sockets.insert(it.key(), it.value());
    m_replacedSocketIds.clear();
    const WideSocketIndex wideSockets = std::exchange(m_wideSocketIds, {});
    std::weak_ptr<Scene> self = weak_from_this();
    rapidjson::SizeType i = 0;
    for (const rapidjson::Value& element : edges->GetArray()) {
        startLoadingItem();
        if (!element.IsObject()) {
            spdlog::warn("[deserialize] edge #{} 不是JSON对象，已跳过", i);
            ++i;
            continue;
        }
        auto edge = std::make_shared<Edge>(self, EDGEPATHTYPE::DIRECT);
        QStringList told;
        edge->deserialize(element, sockets, &told, &wideSockets);
        std::optional<UnreadEdgeId> unread;
        if (quint32 fileId = 0; !graphjson::readUint(element, "id", fileId)) {
            if (const std::optional<graphjson::BeyondRange> wide = graphjson::beyondRange<quint32>(element, "id"))
                unread = UnreadEdgeId{UnreadEdgeId::Kind::BeyondRange, wide->number};
            else if (graphjson::member(element, "id"))
                unread = UnreadEdgeId{UnreadEdgeId::Kind::NotAnId, QString()};
            else
                unread = UnreadEdgeId{UnreadEdgeId::Kind::Missing, QString()};
        }
        // The edge is named by the id its file gives it; by its place alone
        // where the file gives none the reader takes as a number.
        const graphjson::LazyText shown([&] {
            if (!unread)
                return QStringLiteral("第 %1 条连线（ID %2）").arg(i + 1).arg(edge->id);
            if (unread->kind == UnreadEdgeId::Kind::BeyondRange)
                return QStringLiteral("第 %1 条连线（ID %2）").arg(i + 1).arg(unread->number);
            return QStringLiteral("第 %1 条连线").arg(i + 1);
        });
        // Both lists are walked as const: walking one that is not detaches
        // it, which allocates even for an empty list, on every edge.
        const QStringList repeated = graphjson::repeatedKeyTexts(element, shown);
        for (const QString& text : repeated)
            noteRepair(text);
        for (const QString& text : std::as_const(told))
            noteRepair(shown() + QStringLiteral("的") + text);
        if (edge->getStartSocket().expired() || edge->getEndSocket().expired()) {
            // Half an edge would hang from one socket and could not be saved.
            spdlog::warn("[deserialize] edge #{} 端点不完整，已丢弃", i);
            noteRepair(shown() + QStringLiteral("的端点连接点不存在，已丢弃"));
        } else {
            m_keptEdgePlaces.push_back(int(i) + 1);
            if (unread)
                m_unreadEdgeIds.insert(edge.get(), *unread);
            edge->initUi();
            spdlog::info("[deserialize] edge #{} 完成", i);
        }
        ++i;
    }
    spdlog::info("[deserialize] 所有 edges 处理完毕");
}

void Scene::resetIdCounters()
{
    quint32 largestSocket = 0;
    quint32 largestNode = 0;
    quint32 largestEdge = 0;
    for (const std::shared_ptr<Node>& node : m_nodes.items()) {
        largestNode = std::max(largestNode, node->id);
        node->forEachSocket([&largestSocket](const std::shared_ptr<Socket>& socket) {
            largestSocket = std::max(largestSocket, socket->id);
        });
    }
    for (const std::shared_ptr<Edge>& edge : m_edges.items())
        largestEdge = std::max(largestEdge, edge->id);
    Socket::m_count = largestSocket;
    Node::m_count = largestNode;
    Edge::m_count = largestEdge;
    countNodeIds();   // ids read from the file after the nodes were added
}

bool Scene::saveToFile(std::string path)
{
    const QString fileName = qtPath(path);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        spdlog::error("打开文件失败 {}:", path);
        m_lastError = QStringLiteral("无法打开文件进行写入: %1").arg(fileName);
        return false;
    }
    rapidjson::Document doc = serialize();
    ChunkedFileStream stream(file);
    rapidjson::PrettyWriter<ChunkedFileStream> writer(stream);
    writer.SetIndent(' ', 2);
    doc.Accept(writer);
    stream.Flush();
    if (stream.failed() || !file.commit()) {
        spdlog::error("写入文件失败 {}: {}", path, file.errorString().toStdString());
        m_lastError = QStringLiteral("写入文件失败: %1（%2）").arg(fileName, file.errorString());
        file.cancelWriting();
        return false;
    }
    m_lastError.clear();
    spdlog::info("写入 {} 成功:", path);
    return true;
}

bool Scene::readProjectFile(const std::string& path, rapidjson::Document& doc, QString& error, QStringList* repairs)
{
    const QString fileName = qtPath(path);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        spdlog::error("打开文件失败 {}:", path);
        error = QStringLiteral("无法打开文件: %1").arg(fileName);
        return false;
    }
    // UTF-8 text; a byte-order mark is dropped.
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Iterative parsing: a hostile nesting depth cannot exhaust the stack.
    // The bytes are parsed as they are, so that an offset told is one of
    // the file's text; bytes that are no UTF-8 pass inside strings.
    doc.Parse<rapidjson::kParseIterativeFlag>(bytes.constData(), size_t(bytes.size()));
    rapidjson::ParseErrorCode code = doc.GetParseError();
    size_t offset = doc.GetErrorOffset();
    QString reason = graphjson::parseErrorReason(code);
    // The parser takes a NUL byte for the end of the text, so the first one
    // is the reason wherever the parser met it: after the root it begins
    // content after the root like any other; before, the parser would call
    // the file empty, a string open or a comma missing.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0 && (!doc.HasParseError() || offset >= size_t(nul))) {
        if (doc.HasParseError()) {
            reason = graphjson::nulByteReason();
        } else {
            code = rapidjson::kParseErrorDocumentRootNotSingular;
            reason = graphjson::parseErrorReason(code);
        }
        offset = size_t(nul);
    }
    if (code != rapidjson::kParseErrorNone) {
        spdlog::info("Json 解析错误:{}", int(code));
        spdlog::info("反序列化失败 ");
        error = QStringLiteral("项目文件不是有效的JSON: %1（位置 %2）").arg(reason).arg(offset);
        return false;
    }

    // Bytes that are no UTF-8 become replacement characters, as a pass
    // through QString makes them, and the next save writes these: the user
    // is told. Outside strings the text is ASCII (it parsed), so only the
    // strings of the document parsed hold such bytes.
    if (!QUtf8StringView(bytes).isValidUtf8()) {
        const QString text = QString::fromUtf8(bytes);
        const Replacements replaced = replacementsIn(bytes, text);
        spdlog::warn("[Scene] 项目文件中有 {} 个字节不是有效的UTF-8编码，已替换，第一个在位置 {}", replaced.count,
                     replaced.firstOffset);
        if (repairs && replaced.count > 0)
            repairs->append(QStringLiteral("项目文件中有 %1 个字节不是有效的UTF-8编码，已替换为“\uFFFD”（U+FFFD），"
                                           "第一个在位置 %2")
                                .arg(replaced.count)
                                .arg(replaced.firstOffset));
        replaceInvalidUtf8(doc);
    }
    return true;
}

bool Scene::loadFromFile(std::string path)
{
    rapidjson::Document doc;
    QString error;
    QStringList textRepairs;
    if (!readProjectFile(path, doc, error, &textRepairs)) {
        m_lastError = error;
        return false;
    }
    if (!load(doc, false, textRepairs))
        return false;
    spdlog::info("传入 {} 成功:", path);
    return true;
}

namespace {

// The nodes as the interface one reader of the project takes them.
template <typename Pointer>
QList<Pointer> nodesAs(const QList<std::shared_ptr<Node>>& all)
{
    QList<Pointer> nodes;
    nodes.reserve(all.size());
    for (const std::shared_ptr<Node>& node : all)
        nodes.append(node);
    return nodes;
}

} // namespace

QList<encoding::EncodableNodePtr> Scene::encodableNodes() const
{
    return nodesAs<encoding::EncodableNodePtr>(getNodes());
}

QList<linecheck::CheckedNodePtr> Scene::checkedNodes() const
{
    return nodesAs<linecheck::CheckedNodePtr>(getNodes());
}

QList<linecheck::CheckedProject::Link> Scene::checkedLinks() const
{
    QList<Link> links;
    for (const std::shared_ptr<Edge>& edge : getEdges()) {
        if (!edge)
            continue;
        const std::shared_ptr<Socket> start = edge->getStartSocket().lock();
        const std::shared_ptr<Socket> end = edge->getEndSocket().lock();
        if (!start || !end)
            continue;
        std::shared_ptr<Node> startNode = start->getNode().lock();
        std::shared_ptr<Node> endNode = end->getNode().lock();
        if (startNode && endNode)
            links.append({std::move(startNode), std::move(endNode)});
    }
    return links;
}
