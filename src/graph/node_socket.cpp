/*
 * Keeps one socket's id, its place on the node's card and its links to edges. Node and edges are
 * held as weak pointers, so a socket keeps neither alive and each use has to lock them first. A
 * change of index or position passes through moveGraphics, which asks the node for the new point.
 * Attached edges live in a slot list with a map from edge to slot, and both must change together;
 * compactAttached rebuilds the pair when the list has grown or emptied enough.
 */
#include "graph/node_socket.h"

#include "graph/graph_json.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <spdlog/spdlog.h>

#include <algorithm>

quint32 Socket::m_count = 300000;

namespace {

constexpr quint32 kSocketIdLimit = 399999;

// The document of the socket's node hands out the ids of its sockets; a
// socket outside any document counts on.
quint32 newSocketId(const std::weak_ptr<Node>& node)
{
    if (const std::shared_ptr<Node> owner = node.lock()) {
        if (const std::shared_ptr<Scene> document = owner->getScene().lock())
            return document->takeSocketId();
    }
    return ++Socket::m_count;
}

} // namespace

// The id is drawn from m_node, not from the parameter, which has already been moved from. This
// works because m_node is declared before id and is therefore initialized first.
Socket::Socket(std::weak_ptr<Node> node, int index, SOCKETPOS position, SOCKETTYPE type)
    : m_node(std::move(node)), index(index), position(position), socketType(type), id(newSocketId(m_node))
{
}

QString Socket::outOfRangeRepair(const QString& fileId, quint32 newId)
{
    return QStringLiteral("连接点ID %1 超出上限，已改为 %2").arg(fileId).arg(newId);
}

Socket::~Socket()
{
    if (id > kSocketIdLimit)
        spdlog::critical("警告！边线 ID 数量超出上限");
    m_grSocket = nullptr;
}

// Without a node that has its graphics item nothing is created, and m_grSocket stays null until a
// later call.
void Socket::initUi()
{
    std::shared_ptr<Node> node = m_node.lock();
    if (!node || !node->getGrNode())
        return;
    m_grSocket = new QDMGraphicsSocket(weak_from_this(), socketType, node->getGrNode());
    m_grSocket->setPos(node->getSocketPos(index, position));
}

std::weak_ptr<Node> Socket::getNode() const
{
    return m_node;
}

std::weak_ptr<Edge> Socket::getEdge() const
{
    return m_edge;
}

bool Socket::hasEdge()
{
    return !m_edge.expired();
}

void Socket::setConnectedEdge(std::weak_ptr<Edge> edge)
{
    // Attach comes first because the move below empties `edge`. An edge connected earlier stays in
    // the attached list; only the single connected edge is replaced.
    attachEdge(edge);
    m_edge = std::move(edge);
}

// The edge remains among the attached ones until detachEdge is called for it.
void Socket::cancelConnectedEdge()
{
    m_edge.reset();
}

SOCKETPOS Socket::getPosition() const
{
    return position;
}

void Socket::updateIndex(int newIndex)
{
    if (newIndex == index)
        return;
    index = newIndex;
    moveGraphics();
}

void Socket::setPosition(SOCKETPOS newPosition)
{
    if (newPosition == position)
        return;
    position = newPosition;
    moveGraphics();
}

void Socket::moveGraphics()
{
    std::shared_ptr<Node> node = m_node.lock();
    if (!m_grSocket || !node)
        return;
    m_grSocket->setPos(node->getSocketPos(index, position));
    m_grSocket->update();
}

QPointF Socket::getSocketPostion() const
{
    std::shared_ptr<Node> node = m_node.lock();
    return node ? node->getSocketPos(index, position) : QPointF();
}

QList<std::shared_ptr<Edge>> Socket::getAttachedEdges() const
{
    QList<std::shared_ptr<Edge>> edges;
    for (const std::weak_ptr<Edge>& weak : m_attached) {
        if (std::shared_ptr<Edge> edge = weak.lock())
            edges.append(edge);
    }
    return edges;
}

void Socket::attachEdge(const std::weak_ptr<Edge>& edge)
{
    const std::shared_ptr<Edge> wanted = edge.lock();
    if (!wanted)
        return;
    const auto known = m_slotOf.constFind(wanted.get());
    if (known != m_slotOf.constEnd()) {
        if (m_attached[size_t(known.value())].lock() == wanted)
            return;
        // An edge that died without being detached left its address behind,
        // and the new edge lives there now: the old slot goes.
        forgetSlot(wanted.get(), known.value());
    }
    // The size before push_back is the index the new edge gets, so the insert must precede it.
    m_slotOf.insert(wanted.get(), qsizetype(m_attached.size()));
    m_attached.push_back(edge);
    if (qsizetype(m_attached.size()) >= m_sweepAt)
        compactAttached();
}

// The pointer serves only as a map key and is not dereferenced, so an unknown edge is simply
// ignored.
void Socket::detachEdge(const Edge* edge)
{
    const auto known = m_slotOf.constFind(edge);
    if (known == m_slotOf.constEnd())
        return;
    forgetSlot(edge, known.value());
    // With 8 slots the fourth detach gives 4 * 2 >= 8 and sweeps; shorter lists keep their empty
    // slots.
    if (m_emptySlots * 2 >= qsizetype(m_attached.size()) && qsizetype(m_attached.size()) >= kFirstSweep)
        compactAttached();
}

void Socket::forgetSlot(const Edge* edge, qsizetype slot)
{
    m_slotOf.remove(edge);
    // The slot is emptied rather than erased, since erasing would shift later edges away from the
    // indexes stored in m_slotOf.
    m_attached[size_t(slot)].reset();
    ++m_emptySlots;
}

void Socket::compactAttached()
{
    // Edges that expired without being detached are swept out with the
    // empty slots; the map is rebuilt from the edges that live.
    std::vector<std::weak_ptr<Edge>> kept;
    kept.reserve(m_attached.size() - size_t(m_emptySlots));
    m_slotOf.clear();
    for (std::weak_ptr<Edge>& weak : m_attached) {
        if (const std::shared_ptr<Edge> edge = weak.lock()) {
            m_slotOf.insert(edge.get(), qsizetype(kept.size()));
            kept.push_back(std::move(weak));
        }
    }
    m_attached = std::move(kept);
    m_emptySlots = 0;
    // With 8 live edges the next sweep comes at 16 slots; with 3 it stays at 8.
    m_sweepAt = std::max(kFirstSweep, 2 * qsizetype(m_attached.size()));
}

rapidjson::Document Socket::serialize()
{
    rapidjson::Document doc;
    writeJson(doc, doc.GetAllocator());
    return doc;
}

void Socket::writeJson(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const
{
    out.SetObject();
    out.AddMember("id", id, allocator);
    out.AddMember("index", index, allocator);
    out.AddMember("position", static_cast<int>(position), allocator);
    out.AddMember("socket_Type", static_cast<int>(socketType), allocator);
}

void Socket::deserialize(const rapidjson::Value& value)
{
    quint32 readId = 0;
    if (graphjson::readUint(value, "id", readId)) {
        id = readId;
        // Raising the counter keeps ids counted on from it clear of this one: a read id of 300005
        // moves a counter of 300000 to 300005. Ids beyond kLargestId leave it alone.
        if (m_count < id && id <= kLargestId)
            m_count = id;
    }
    graphjson::readInt(value, "index", index);
    int number = 0;
    // A number without an enumerator is kept as it is, so writeJson writes the same number back.
    if (graphjson::readInt(value, "position", number))
        position = static_cast<SOCKETPOS>(number);
    if (graphjson::readInt(value, "socket_Type", number))
        socketType = static_cast<SOCKETTYPE>(number);
}
