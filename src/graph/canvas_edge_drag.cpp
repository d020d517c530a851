/*
 * Carries one edge drag from the socket where it begins to a connection or a return to the former
 * state. A drag begins with start(), which remembers the socket's present edge and makes a new
 * edge with a loose end; moveLooseEnd() then moves that end. end() either connects the new edge,
 * removing the edges it replaces, or calls cancel(), which removes it and gives the former edge
 * back to its sockets.
 */
#include "graph/canvas_edge_drag.h"

#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"

namespace {
// A socket whose type has this number is refused at either end.
constexpr int kUnconnectableSocketType = 3;
}

bool EdgeDrag::isSocketPairConnectable(std::weak_ptr<Socket> first, std::weak_ptr<Socket> second)
{
    const std::shared_ptr<Socket> a = first.lock();
    const std::shared_ptr<Socket> b = second.lock();
    if (!a || !b)
        return false;
    if (int(a->socketType) == kUnconnectableSocketType || int(b->socketType) == kUnconnectableSocketType)
        return false;
    // Two inputs, for instance, cannot be joined.
    if (a->socketType == b->socketType)
        return false;
    // Both sockets must belong to different nodes, so a node cannot be linked to itself.
    return a->getNode().lock() != b->getNode().lock();
}

bool EdgeDrag::start(const std::shared_ptr<Scene>& scene, const std::shared_ptr<Socket>& socket)
{
    if (!socket)
        return false;
    // Read before the drag edge is made, so that it is surely the socket's former edge.
    m_previousEdge = socket->getEdge();
    m_startSocket = socket;
    m_dragEdge = std::make_shared<Edge>(scene, socket, std::weak_ptr<Socket>(), EDGEPATHTYPE::BEZIER);
    m_dragEdge->initUi();
    m_dragEdge->updatePosition();
    return true;
}

bool EdgeDrag::end(const std::shared_ptr<Socket>& target)
{
    const std::shared_ptr<Socket> start = m_startSocket.lock();
    if (m_dragEdge && start && target && target != start && isSocketPairConnectable(start, target)) {
        connect(start, target);
        return true;
    }
    cancel();
    return false;
}

void EdgeDrag::connect(const std::shared_ptr<Socket>& start, const std::shared_ptr<Socket>& target)
{
    // The former edge goes only now that the target is accepted; until then cancel() can still
    // restore it.
    if (const std::shared_ptr<Edge> previous = m_previousEdge.lock())
        previous->remove();
    // The target's own edge is replaced too; left alive it would outlive the
    // reference to it and later the node it leads to.
    if (const std::shared_ptr<Edge> replaced = target->getEdge().lock(); replaced && replaced != m_dragEdge)
        replaced->remove();

    std::shared_ptr<Socket> from = start;
    std::shared_ptr<Socket> to = target;
    // An edge never starts at an input: a drag from an input to an output is stored as output to
    // input.
    if (from->socketType == SOCKETTYPE::INPUT)
        std::swap(from, to);
    m_dragEdge->setStartSocket(from);
    m_dragEdge->setEndSocket(to);
    from->setConnectedEdge(m_dragEdge);
    to->setConnectedEdge(m_dragEdge);
    m_dragEdge->updatePosition();
}

void EdgeDrag::cancel()
{
    // The drag edge is removed first, so that the references set below are the last ones written.
    if (m_dragEdge)
        m_dragEdge->remove();
    if (const std::shared_ptr<Edge> previous = m_previousEdge.lock()) {
        if (const std::shared_ptr<Socket> ownStart = previous->getStartSocket().lock())
            ownStart->setConnectedEdge(previous);
        // The drag began at one of the previous edge's ends, possibly its
        // end socket: that socket gets its reference back as well.
        if (const std::shared_ptr<Socket> dragged = m_startSocket.lock();
            dragged && previous->getEndSocket().lock() == dragged)
            dragged->setConnectedEdge(previous);
    }
}

void EdgeDrag::moveLooseEnd(QPointF scenePos)
{
    if (!m_dragEdge)
        return;
    if (QDMGraphicsEdge* item = m_dragEdge->getGrEdge()) {
        item->setPosDestination(scenePos);
        item->update();
    }
}
