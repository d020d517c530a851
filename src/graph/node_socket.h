#pragma once

#include "graph/Node_Serializable.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Node;
class Edge;
class QDMGraphicsSocket;

// Place of a socket on its node's card; stored as a number in the project file.
enum class SOCKETPOS : int {
    LEFT_TOP = 1,      // left side, counted from the top (fixed inputs)
    LEFT_BOTTOM = 2,   // left side, counted from the bottom (user inputs)
    RIGHT_TOP = 3,     // right side, counted from the top (outputs)
    RIGHT_BOTTOM = 4,  // right side, counted from the bottom (only from files)
};

// Kind of socket; stored as a number. Files may carry other values (3 is a
// socket the canvas never connects).
enum class SOCKETTYPE : int {
    INPUT = 1,
    OUTPUT = 2,
};

class Socket final : public std::enable_shared_from_this<Socket>, public Serializable {
public:
    Socket(std::weak_ptr<Node> node, int index, SOCKETPOS position, SOCKETTYPE type);
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    rapidjson::Document serialize() override;
    void deserialize(const rapidjson::Value& value) override;
    // Writes the socket object into a value of another document.
    void writeJson(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const;

    void initUi();

    std::weak_ptr<Node> getNode() const;
    std::weak_ptr<Edge> getEdge() const;
    bool hasEdge();
    void setConnectedEdge(std::weak_ptr<Edge> edge);
    void cancelConnectedEdge();

    SOCKETPOS getPosition() const;
    void updateIndex(int index);
    void setPosition(SOCKETPOS position);
    QPointF getSocketPostion() const;

    QDMGraphicsSocket* getGrSocket() const { return m_grSocket; }
    // Forgets the graphics item (it is deleted with its node's item).
    void detachGraphics() { m_grSocket = nullptr; }

    // Every live edge whose start or end is this socket, in the order they
    // were attached. The single "connected edge" above is what the rest of
    // the system follows; this list is the bookkeeping that lets a node or
    // a disappearing socket take all of its edges with it.
    // Attaching and detaching take constant time (amortised), so a socket
    // that carries many edges loads as fast as many sockets with one each.
    QList<std::shared_ptr<Edge>> getAttachedEdges() const;
    void attachEdge(const std::weak_ptr<Edge>& edge);
    void detachEdge(const Edge* edge);

    static quint32 m_count;
    // Ids read from a file above this are replaced on load, and no socket is
    // given a larger one: once the counter has reached it, a new socket
    // takes the lowest id free (Scene::takeSocketId).
    static constexpr quint32 kLargestId = 0x7FFFFFFF;
    // What a load tells of a socket whose file id (as the file writes it)
    // lies beyond kLargestId and which has `newId` now.
    static QString outOfRangeRepair(const QString& fileId, quint32 newId);

private:
    void moveGraphics();

    QDMGraphicsSocket* m_grSocket = nullptr;
    std::weak_ptr<Node> m_node;
    std::weak_ptr<Edge> m_edge;
    void forgetSlot(const Edge* edge, qsizetype slot);
    void compactAttached();

    // The attached edges in attach order. A detached edge leaves an empty
    // slot behind. Empty slots and edges that expired unattached are swept
    // out when the list has doubled since the last sweep or is half empty,
    // so a sweep costs no more than the attaches or detaches before it.
    static constexpr qsizetype kFirstSweep = 8;
    std::vector<std::weak_ptr<Edge>> m_attached;
    QHash<const Edge*, qsizetype> m_slotOf;   // edge -> its slot in m_attached
    qsizetype m_emptySlots = 0;
    qsizetype m_sweepAt = kFirstSweep;        // list size that calls for the next sweep

public:
    int index;
    SOCKETPOS position;
    SOCKETTYPE socketType;
    quint32 id;
};

// A socket whose id a load gives once every node is read: one its node made
// (fixed inputs the file lacks, sockets that follow the content's counts),
// whose id came from the counter, which the file's later nodes may hold; or
// one whose file gives no id it may have, of which `told` makes the line
// that tells the user the id it got. Nothing is told of a made socket: it is
// new to the document. `wideFileId` is the file's id where it is an integer
// too wide for 32 bits, as the file writes it, by which the file's edges
// still name the socket; empty otherwise.
struct SocketToNumber {
    std::shared_ptr<Socket> socket;
    std::function<QString(quint32 id)> told;
    QString wideFileId;
};
