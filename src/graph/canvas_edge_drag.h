#pragma once

#include <QPointF>

#include <memory>

class Edge;
class Scene;
class Socket;

// The rules of drawing an edge by mouse, without the widget: a drag starts
// at a socket with a loose edge and ends on a socket (connect) or anywhere
// else (cancel). A socket keeps one edge: a connection replaces the edge
// that either of its two sockets had.
class EdgeDrag {
public:
    // True when both sockets exist, neither has the socket type 3, one is
    // an input and the other an output, and they belong to different nodes.
    static bool isSocketPairConnectable(std::weak_ptr<Socket> first, std::weak_ptr<Socket> second);

    // Starts a drag at the socket: remembers the socket and its edge and
    // puts a loose Bezier edge on the canvas. False when the socket is gone.
    bool start(const std::shared_ptr<Scene>& scene, const std::shared_ptr<Socket>& socket);

    // Ends the drag on `target` (null: on nothing). Returns whether an edge
    // was connected; otherwise the loose edge is gone and the start socket
    // refers to its previous edge again.
    bool end(const std::shared_ptr<Socket>& target);

    // Moves the loose end of the dragged edge to a scene position.
    void moveLooseEnd(QPointF scenePos);

    std::weak_ptr<Socket> startSocket() const { return m_startSocket; }
    std::weak_ptr<Edge> previousEdge() const { return m_previousEdge; }
    // The edge of the current (or last) drag.
    std::shared_ptr<Edge> dragEdge() const { return m_dragEdge; }

private:
    void connect(const std::shared_ptr<Socket>& start, const std::shared_ptr<Socket>& target);
    void cancel();

    std::weak_ptr<Socket> m_startSocket;
    std::weak_ptr<Edge> m_previousEdge;
    std::shared_ptr<Edge> m_dragEdge;
};
