/*
 * Turns a selection of nodes into JSON text and such text back into live nodes and edges. Copying
 * keeps the old socket ids in the text, since pasting joins edges to nodes through them. Pasting
 * first checks the text and asks the scene whether it can take the nodes, then gives the sockets
 * new ids, builds the nodes, and last the edges, whose ends go through the old-to-new map that the
 * node loop filled. No node is built until the checks have passed.
 */
#include "app/node_clipboard.h"

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"

#include <QSet>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>

namespace nodeclipboard {

namespace {

using Allocator = rapidjson::Document::AllocatorType;

QSet<quint32> socketIdsOf(const QList<std::shared_ptr<Node>>& nodes)
{
    QSet<quint32> ids;
    Node::forEachSocketOf(nodes, [&ids](const std::shared_ptr<Socket>& socket) { ids.insert(socket->id); });
    return ids;
}

// An end whose socket no longer exists locks to null, and such an edge counts as not internal.
bool isInternal(const Edge& edge, const QSet<quint32>& socketIds)
{
    const std::shared_ptr<Socket> start = edge.getStartSocket().lock();
    const std::shared_ptr<Socket> end = edge.getEndSocket().lock();
    return start && end && socketIds.contains(start->id) && socketIds.contains(end->id);
}

// The socket counter raised to the largest socket id of `scene`, within
// the limit, so that the ids counted on from it lie above every socket of
// the document.
void raiseSocketCounter(const Scene& scene)
{
    Node::forEachSocketOf(scene.getNodes(), [](const std::shared_ptr<Socket>& socket) {
        // The inner min keeps an oversized id from lifting the counter past the limit, the outer
        // max keeps the counter from falling: at 12, with socket ids 5 and 20 below the limit, it
        // ends at 20.
        Socket::m_count = std::max(Socket::m_count, std::min(socket->id, Socket::kLargestId));
    });
}

// Gives every socket of one "inputs" or "outputs" array a new id of the
// document and records old id to new id (a later socket with the same old
// id wins).
void renumberSockets(rapidjson::Value& sockets, Scene& scene, std::map<quint32, quint32>& socketMap, Allocator& allocator)
{
    for (rapidjson::Value& socket : sockets.GetArray()) {
        if (!socket.IsObject() || socket.ObjectEmpty())
            continue;
        const quint32 newId = scene.takeSocketId();
        auto old = socket.FindMember("id");
        if (old == socket.MemberEnd()) {
            socket.AddMember("id", rapidjson::Value(newId), allocator);
            continue;
        }
        // An old id that is no unsigned integer is replaced too but gets no map entry, so no edge
        // can reach that socket through it.
        if (old->value.IsUint())
            socketMap[old->value.GetUint()] = newId;
        old->value.SetUint(newId);
    }
}

void shift(rapidjson::Value& entry, const char* key, double offset)
{
    auto member = entry.FindMember(key);
    if (member != entry.MemberEnd() && member->value.IsNumber())
        member->value.SetDouble(member->value.GetDouble() + offset);
}

// Replaces an edge end by its new socket id; false when it is not mapped.
bool remapEnd(rapidjson::Value& entry, const char* key, const std::map<quint32, quint32>& socketMap)
{
    auto member = entry.FindMember(key);
    if (member == entry.MemberEnd() || !member->value.IsUint())
        return false;
    const auto mapped = socketMap.find(member->value.GetUint());
    if (mapped == socketMap.end())
        return false;
    member->value.SetUint(mapped->second);
    return true;
}

} // namespace

Copied copy(const QList<std::shared_ptr<Node>>& nodes, const QList<std::shared_ptr<Edge>>& edges)
{
    Copied copied;
    if (nodes.isEmpty())
        return copied;
    const QSet<quint32> socketIds = socketIdsOf(nodes);

    rapidjson::Document document(rapidjson::kObjectType);
    Allocator& allocator = document.GetAllocator();
    rapidjson::Value nodeArray(rapidjson::kArrayType);
    for (const std::shared_ptr<Node>& node : nodes) {
        rapidjson::Value entry;
        node->writeJson(entry, allocator);
        entry.RemoveMember("id");
        nodeArray.PushBack(entry, allocator);
    }
    rapidjson::Value edgeArray(rapidjson::kArrayType);
    for (const std::shared_ptr<Edge>& edge : edges) {
        if (!edge || !isInternal(*edge, socketIds))
            continue;
        rapidjson::Value entry;
        edge->writeJson(entry, allocator);
        entry.RemoveMember("id");
        edgeArray.PushBack(entry, allocator);
    }
    // AddMember moves the arrays into the document and leaves null values behind, so the sizes
    // have to be read first.
    copied.nodes = int(nodeArray.Size());
    copied.edges = int(edgeArray.Size());
    document.AddMember("nodes", nodeArray, allocator);
    document.AddMember("edges", edgeArray, allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    copied.text = QString::fromUtf8(buffer.GetString(), qsizetype(buffer.GetSize()));
    return copied;
}

Pasted paste(const QString& text, const std::shared_ptr<Scene>& scene, double offset,
             const std::function<void()>& beforeBuild)
{
    Pasted pasted;
    if (text.isEmpty()) {
        pasted.outcome = PasteOutcome::Empty;
        return pasted;
    }
    const QByteArray utf8 = text.toUtf8();
    rapidjson::Document document;
    document.Parse(utf8.constData(), size_t(utf8.size()));
    // The tests run left to right: "nodes" is looked up only in an object that has it, as
    // RapidJSON's operator[] asserts on a missing member.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("nodes")
        || !document["nodes"].IsArray() || !scene) {
        pasted.outcome = PasteOutcome::Invalid;
        return pasted;
    }
    pasted.refusal = scene->nodeAddRefusal(int(document["nodes"].Size()));
    if (!pasted.refusal.isEmpty()) {
        pasted.outcome = PasteOutcome::Refused;
        return pasted;
    }
    pasted.outcome = PasteOutcome::Pasted;
    // Empty, invalid and refused pastes have returned by now without running the callback.
    if (beforeBuild)
        beforeBuild();
    Allocator& allocator = document.GetAllocator();

    // Every socket and edge of the paste, those its nodes make themselves
    // included, takes its id from the document in one batch.
    raiseSocketCounter(*scene);
    // Being a named local, the batch lasts until the function returns and so spans the edge loop
    // too.
    const Scene::IdBatch ids(*scene);
    std::map<quint32, quint32> socketMap;
    SocketIndex newSockets;
    for (rapidjson::Value& entry : document["nodes"].GetArray()) {
        ++pasted.nodeEntries;
        // An entry that is no object is emptied rather than skipped, so the nodes built match the
        // number the scene was asked about: [5, {}] gives two.
        if (!entry.IsObject())
            entry.SetObject();
        // Renumbering comes before deserializePre, so the node is built from the new ids. If old
        // socket 4 becomes 31 and 7 becomes 32, an edge from 4 to 7 later runs from 31 to 32.
        for (const char* key : {"inputs", "outputs"}) {
            auto sockets = entry.FindMember(key);
            if (sockets != entry.MemberEnd() && sockets->value.IsArray())
                renumberSockets(sockets->value, *scene, socketMap, allocator);
        }
        shift(entry, "pos_x", offset);
        shift(entry, "pos_y", offset);

        auto node = std::make_shared<Node>(scene, QStringLiteral("undefined title"));
        node->deserializePre(entry);
        node->initUi({}, {});
        node->deserializePost(entry);
        node->forEachSocket([&newSockets](const std::shared_ptr<Socket>& socket) { newSockets.insert(socket->id, socket); });
        pasted.nodes.append(node);
    }

    auto edges = document.FindMember("edges");
    // Text without an edge array still counts as pasted, with its nodes alone.
    if (edges == document.MemberEnd() || !edges->value.IsArray())
        return pasted;
    for (rapidjson::Value& entry : edges->value.GetArray()) {
        // An edge with an unmapped end is dropped and not counted. Its first end may already be
        // rewritten by then, which has no effect as the entry is not used again.
        if (!entry.IsObject() || !remapEnd(entry, "strat", socketMap) || !remapEnd(entry, "end", socketMap))
            continue;
        auto edge = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
        edge->deserialize(entry, newSockets);
        edge->initUi();
        ++pasted.edges;
    }
    return pasted;
}

} // namespace nodeclipboard
