/*
 * Joins two sockets by weak references and keeps the line drawn between them in step. A new or
 * loaded edge holds only its own data until initUi() tells the sockets, creates the graphics item,
 * places it on the canvas and registers the edge with the scene. From then on the end setters
 * update the sockets' attached-edge records and updatePosition() recomputes the line. remove()
 * undoes this in turn: sockets, graphics item, scene. Both deserialize() overloads share
 * readObject() and differ in how they look sockets up.
 */
#include "graph/node_edge.h"

#include "graph/FlowChartScene.h"
#include "graph/graph_json.h"
#include "graph/item_retirement.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"

#include <spdlog/spdlog.h>

#include <optional>

quint32 Edge::m_count = 20000;

namespace {
// Passing this limit only logs a critical message in initUi(); the edge is still created and
// registered.
constexpr quint32 kEdgeIdLimit = 29999;

// The document hands out the ids of its edges; an edge outside any
// document counts on.
quint32 newEdgeId(const std::weak_ptr<Scene>& scene)
{
    if (const std::shared_ptr<Scene> document = scene.lock())
        return document->takeEdgeId();
    // Incremented before use, so with the counter at its initial 20000 the first edge without a
    // document gets 20001.
    return ++Edge::m_count;
}

// A socket's position is relative to its node, so the node's position is added. With the node
// gone, the relative position is returned alone.
QPointF socketScenePos(const std::shared_ptr<Socket>& socket)
{
    QPointF pos = socket->getSocketPostion();
    if (std::shared_ptr<Node> node = socket->getNode().lock())
        pos += node->getPos();
    return pos;
}
} // namespace

// Members initialise in declaration order, so m_scene is already set when newEdgeId() reads it.
// Declaring id before m_scene in the class would break that.
Edge::Edge(std::weak_ptr<Scene> scene, EDGEPATHTYPE type)
    : m_scene(std::move(scene)), m_pathType(type), id(newEdgeId(m_scene))
{
}

// Only stores the ends. The sockets hear of the edge later, in initUi(), because weak_from_this()
// is still empty during construction.
Edge::Edge(std::weak_ptr<Scene> scene, std::weak_ptr<Socket> start, std::weak_ptr<Socket> end,
           EDGEPATHTYPE type)
    : m_scene(std::move(scene)), m_startSocket(std::move(start)), m_endSocket(std::move(end)),
      m_pathType(type), id(newEdgeId(m_scene))
{
    spdlog::info("Edge已生成");
}

Edge::~Edge()
{
    spdlog::info("Edge已删除");
}

std::weak_ptr<Socket> Edge::getStartSocket() const
{
    return m_startSocket;
}

std::weak_ptr<Socket> Edge::getEndSocket() const
{
    return m_endSocket;
}

QDMGraphicsEdge* Edge::getGrEdge() const
{
    return m_grEdge;
}

// `end` must be m_startSocket or m_endSocket itself, not a copy, because its address tells which
// end is being changed. The scene is told even if the socket is the same as before.
void Edge::setSocketEnd(std::weak_ptr<Socket>& end, std::weak_ptr<Socket> socket)
{
    // Keep the sockets' bookkeeping of attached edges in step; the sockets'
    // connected-edge reference is the caller's business.
    const std::shared_ptr<Socket> previous = end.lock();
    end = std::move(socket);
    const std::shared_ptr<Socket> other = (&end == &m_startSocket ? m_endSocket : m_startSocket).lock();
    // If both ends sit on socket A and one moves to B, A is still the other end, so it must not be
    // detached.
    if (previous && previous != other)
        previous->detachEdge(this);
    // An edge not owned by a shared_ptr has no weak reference to hand out, so attaching is
    // skipped.
    if (std::shared_ptr<Socket> now = end.lock(); now && !weak_from_this().expired())
        now->attachEdge(weak_from_this());
    if (std::shared_ptr<Scene> scene = m_scene.lock()) {
        if (std::shared_ptr<Edge> self = weak_from_this().lock())
            emit scene->edgeChanged(self);
    }
}

void Edge::setStartSocket(std::weak_ptr<Socket> socket)
{
    setSocketEnd(m_startSocket, std::move(socket));
}

void Edge::setEndSocket(std::weak_ptr<Socket> socket)
{
    setSocketEnd(m_endSocket, std::move(socket));
    if (m_grEdge)
        m_grEdge->setLoose(!hasEndSocket());   // a loose edge is dashed
}

// The edge must already be owned by a shared_ptr, or shared_from_this() throws at the end. Without
// a start socket nothing is set up; a missing end socket is allowed and gives a loose edge. A
// second call reuses the graphics item.
void Edge::initUi()
{
    if (id > kEdgeIdLimit)
        spdlog::critical("警告！边ID超出上限");
    const std::shared_ptr<Socket> start = m_startSocket.lock();
    if (!start)
        return;
    start->setConnectedEdge(weak_from_this());
    if (const std::shared_ptr<Socket> end = m_endSocket.lock())
        end->setConnectedEdge(weak_from_this());

    if (!m_grEdge) {
        if (m_pathType == EDGEPATHTYPE::BEZIER)
            m_grEdge = new QDMGraphicsEdgeBezier(weak_from_this());
        else
            m_grEdge = new QDMGraphicsEdgeDirect(weak_from_this());
    }
    // The path is computed before the item is placed, so the canvas receives it with its real
    // geometry.
    updatePosition();

    std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene)
        return;
    if (FlowChartScene* canvas = scene->getFcScene())
        canvas->placeItem(m_grEdge);
    scene->addEdge(shared_from_this());
}

// Must be called again whenever a node or socket moves, as the item stores scene coordinates.
// Without an end socket a short stub is drawn: a source at (100, 50) gives a destination at (110,
// 60).
void Edge::updatePosition()
{
    const std::shared_ptr<Socket> start = m_startSocket.lock();
    if (!start || !m_grEdge)
        return;
    const QPointF source = socketScenePos(start);
    m_grEdge->setPosSource(source);
    const std::shared_ptr<Socket> end = m_endSocket.lock();
    if (end)
        m_grEdge->setPosDestination(socketScenePos(end));
    else
        m_grEdge->setPosDestination(QPointF(source.x() + 10, source.y() + 10));
    m_grEdge->setLoose(!end);
    m_grEdge->updatePath();
    m_grEdge->update();
}

void Edge::remove_from_socket()
{
    // A socket refers to one edge; another edge may have taken that place
    // since, and must keep it.
    for (std::weak_ptr<Socket>* end : {&m_startSocket, &m_endSocket}) {
        if (const std::shared_ptr<Socket> socket = end->lock()) {
            if (socket->getEdge().lock().get() == this)
                socket->cancelConnectedEdge();
            socket->detachEdge(this);
        }
    }
    // With both ends cleared, a second call finds no sockets and does nothing.
    m_startSocket.reset();
    m_endSocket.reset();
}

void Edge::remove()
{
    remove_from_socket();
    std::shared_ptr<Scene> scene = m_scene.lock();
    if (m_grEdge) {
        // Hidden now (not drawn, not hit, not selected); it leaves the
        // canvas with the other retired items on the next event loop pass.
        m_grEdge->hide();
        // Done while the item still knows its scene; an item on no canvas, or on another kind of
        // scene, skips this.
        if (auto* canvas = qobject_cast<FlowChartScene*>(m_grEdge->scene()))
            canvas->untrackItem(m_grEdge);
        itemretirement::retire(m_grEdge);
        // The retired item is freed later, so the pointer is dropped here; updatePosition() then
        // returns early.
        m_grEdge = nullptr;
    }
    if (scene) {
        // `self` keeps the edge alive through removeEdge(), even if the scene held the last other
        // reference. The edge may be destroyed as this block ends, so no member may be used after
        // it.
        if (std::shared_ptr<Edge> self = weak_from_this().lock())
            scene->removeEdge(self);
    }
}

bool Edge::hasLiveEnds() const
{
    const std::shared_ptr<Socket> start = m_startSocket.lock();
    const std::shared_ptr<Socket> end = m_endSocket.lock();
    return start && end && !start->getNode().expired() && !end->getNode().expired();
}

rapidjson::Document Edge::serialize()
{
    rapidjson::Document doc;
    writeJson(doc, doc.GetAllocator());
    return doc;
}

// An end without a socket is written as id 0. The key "strat" is the spelling readObject() looks
// for, so the two must change together.
void Edge::writeJson(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const
{
    const std::shared_ptr<Socket> start = m_startSocket.lock();
    const std::shared_ptr<Socket> end = m_endSocket.lock();
    out.SetObject();
    out.AddMember("id", id, allocator);
    out.AddMember("edge_type", static_cast<int>(m_pathType), allocator);
    out.AddMember("strat", start ? start->id : 0u, allocator);
    out.AddMember("end", end ? end->id : 0u, allocator);
}

namespace {

// An end of an edge object as the file names its socket: by a socket id,
// or by an integer too wide for one, as the file writes it (a load gives a
// socket of such an id another); neither where the member is missing or
// holds something else.
struct EndName {
    std::optional<quint32> id;
    std::optional<QString> wide;
    bool named() const { return id || wide; }
    QString text() const { return id ? QString::number(*id) : wide.value_or(QString()); }
};

// Tries a normal id first: 4294967295 still fits quint32, while 4294967296 is kept as text in
// `wide`.
EndName readEnd(const rapidjson::Value& value, const char* key)
{
    if (quint32 id = 0; graphjson::readUint(value, key, id))
        return {id, std::nullopt};
    if (const std::optional<graphjson::BeyondRange> beyond = graphjson::beyondRange<quint32>(value, key))
        return {std::nullopt, beyond->number};
    return {};
}

} // namespace

// Reads id and type, then lets `resolve` set the two ends, and judges success by whether those
// references are alive. Failures are logged, not returned, so a caller has to check the ends
// itself.
template <typename Resolve>
void Edge::readObject(const rapidjson::Value& value, Resolve resolve, QStringList* repairs)
{
    const auto tell = [repairs](const QString& text) {
        if (repairs)
            repairs->append(text);
    };
    // An id the file gives that the edge cannot take as it stands (none, no
    // integer, too large) is the load's to repair and tell, once it knows
    // the ids of every edge; the edge keeps the constructor's until then.
    if (quint32 readId = 0; graphjson::readUint(value, "id", readId))
        id = readId;
    int type = 0;
    const bool typeRead = graphjson::readInt(value, "edge_type", type);
    // Any integer is accepted, even one without an enumerator, and writeJson() writes it back
    // unchanged.
    if (typeRead)
        m_pathType = static_cast<EDGEPATHTYPE>(type);
    else if (graphjson::heldOtherwise(value, "edge_type", typeRead))
        tell(QStringLiteral("线型“edge_type”不是整数，已按 %1（%2）读取")
                 .arg(int(m_pathType))
                 .arg(m_pathType == EDGEPATHTYPE::BEZIER ? QStringLiteral("曲线") : QStringLiteral("直线")));

    const EndName start = readEnd(value, "strat");
    const EndName end = readEnd(value, "end");
    // One unnamed end is enough to skip resolving, leaving both ends as they were. An id of 0
    // counts as named and goes through the lookup.
    if (!start.named() || !end.named()) {
        spdlog::warn("[Edge::deserialize] 连线ID={} JSON中缺少strat或end字段!", id);
        return;
    }
    resolve(start, end);
    const bool foundStart = !m_startSocket.expired();
    const bool foundEnd = !m_endSocket.expired();
    if (foundStart && foundEnd)
        return;
    spdlog::error("[Edge::deserialize] 连线ID={} 端点Socket匹配失败! startSocketId={} found={}, endSocketId={} found={}",
                  id, start.text().toStdString(), foundStart, end.text().toStdString(), foundEnd);
    if (!foundStart)
        spdlog::error("  -> 起点Socket ID {} 在当前所有节点的Socket列表中未找到!", start.text().toStdString());
    if (!foundEnd)
        spdlog::error("  -> 终点Socket ID {} 在当前所有节点的Socket列表中未找到!", end.text().toStdString());
}

// Walks the sockets of all nodes for this one edge, so loading many edges is cheaper through the
// index overload. The walk doesn't stop at a match, so the last socket with a duplicate id wins.
// An end without a match keeps its former socket.
void Edge::deserialize(const rapidjson::Value& value)
{
    readObject(value, [this](const EndName& start, const EndName& end) {
        const std::shared_ptr<Scene> scene = m_scene.lock();
        if (!scene)
            return;
        Node::forEachSocketOf(scene->getNodes(), [&](const std::shared_ptr<Socket>& socket) {
            // An empty optional equals no id, so an end named by a too-wide number finds nothing
            // here.
            if (start.id == socket->id)
                m_startSocket = socket;
            if (end.id == socket->id)
                m_endSocket = socket;
        });
    });
    if (m_grEdge)
        m_grEdge->setLoose(!hasEndSocket());
}

void Edge::deserialize(const rapidjson::Value& value, const SocketIndex& sockets, QStringList* repairs,
                       const WideSocketIndex* wideSockets)
{
    // readObject() resolves only named ends, so `wide` holds a value whenever `id` doesn't. A
    // failed lookup gives an empty reference, which replaces the former end.
    const auto find = [&](const EndName& name) {
        if (name.id)
            return sockets.value(*name.id);
        return wideSockets ? wideSockets->value(*name.wide) : std::weak_ptr<Socket>();
    };
    readObject(
        value,
        [&](const EndName& start, const EndName& end) {
            m_startSocket = find(start);
            m_endSocket = find(end);
        },
        repairs);
    if (m_grEdge)
        m_grEdge->setLoose(!hasEndSocket());
}
