#pragma once

#include "graph/Node_Serializable.h"

#include <QHash>
#include <QtGlobal>

#include <QString>
#include <QStringList>

#include <memory>

class Scene;
class Socket;
class QDMGraphicsEdge;

// How an edge is drawn; stored as a number in the project file. Other values
// read from a file are kept and drawn as a straight line.
enum class EDGEPATHTYPE : int {
    DIRECT = 1,   // straight line
    BEZIER = 3,   // cubic Bezier curve
};

// Socket lookup by id, built once per load so that edges resolve in constant
// time; with duplicate ids the socket met last in the scene's order wins.
using SocketIndex = QHash<quint32, std::weak_ptr<Socket>>;
// Sockets by an id too wide for 32 bits, as the file writes it, by which the
// file's edges name a socket the load gave another id.
using WideSocketIndex = QHash<QString, std::weak_ptr<Socket>>;

class Edge final : public std::enable_shared_from_this<Edge>, public Serializable {
public:
    Edge(std::weak_ptr<Scene> scene, EDGEPATHTYPE type);
    Edge(std::weak_ptr<Scene> scene, std::weak_ptr<Socket> start, std::weak_ptr<Socket> end,
         EDGEPATHTYPE type);
    ~Edge();

    Edge(const Edge&) = delete;
    Edge& operator=(const Edge&) = delete;

    rapidjson::Document serialize() override;
    void deserialize(const rapidjson::Value& value) override;
    // Writes the edge object into a value of another document.
    void writeJson(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const;
    // As deserialize(), resolving the socket ids through a prepared index,
    // and an end named by an id too wide for 32 bits through `wideSockets`,
    // when given. A member it could not take as it stands is appended to
    // `repairs`, when given, as the rest of a sentence that names the edge
    // ("线型“edge_type”不是整数，已按 1（直线）读取"); the id is left to the
    // caller: one it cannot read stays the constructor's.
    void deserialize(const rapidjson::Value& value, const SocketIndex& sockets, QStringList* repairs = nullptr,
                     const WideSocketIndex* wideSockets = nullptr);

    std::weak_ptr<Socket> getStartSocket() const;
    std::weak_ptr<Socket> getEndSocket() const;
    bool hasEndSocket() const { return !m_endSocket.expired(); }
    void setStartSocket(std::weak_ptr<Socket> socket);
    void setEndSocket(std::weak_ptr<Socket> socket);
    QDMGraphicsEdge* getGrEdge() const;
    std::weak_ptr<Scene> getScene() const { return m_scene; }

    void initUi();
    void updatePosition();
    void remove_from_socket();
    void remove();

    // True when both ends exist and still belong to a live node: only such
    // an edge is written to the project file.
    bool hasLiveEnds() const;

    EDGEPATHTYPE getPathType() const { return m_pathType; }

    static quint32 m_count;
    // Ids read from a file above this are replaced on load, and no edge is
    // given a larger one: once the counter has reached it, a new edge takes
    // the lowest id free (Scene::takeEdgeId).
    static constexpr quint32 kLargestId = 0x7FFFFFFF;

private:
    template <typename Resolve>
    void readObject(const rapidjson::Value& value, Resolve resolve, QStringList* repairs = nullptr);
    void setSocketEnd(std::weak_ptr<Socket>& end, std::weak_ptr<Socket> socket);

    std::weak_ptr<Scene> m_scene;
    std::weak_ptr<Socket> m_startSocket;
    std::weak_ptr<Socket> m_endSocket;
    QDMGraphicsEdge* m_grEdge = nullptr;
    EDGEPATHTYPE m_pathType;

public:
    quint32 id;
};
