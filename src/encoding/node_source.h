#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What the encoder reads of the node it encodes and of the nodes connected
// to it. The encoder never walks widgets or sockets itself: an adapter over
// the node content widget and the graph answers these questions, and a test
// can answer them with plain data.
namespace encoding {

class EncoderNodeSource;

struct OwningNode {
    int id = 0;
    QString title;
};

// One node reached from the owning node through an edge.
struct ConnectedNode {
    bool inputSide = true;   // reached through one of the owning node's input sockets
    int id = 0;
    QString title;
    // The content of that node, or null when the node has no content widget.
    std::shared_ptr<const EncoderNodeSource> content;
};

class EncoderNodeSource {
public:
    virtual ~EncoderNodeSource() = default;

    // False once the content (the widget) no longer exists; every other
    // answer is then empty.
    virtual bool isAlive() const = 0;

    // The node's states as (name, description) in the order they were added.
    virtual QList<QPair<QString, QString>> statesInOrder() const = 0;
    // State name -> description, ascending keys.
    virtual QMap<QString, QString> states() const = 0;
    // State name -> names of the states that exclude it.
    virtual QMap<QString, QStringList> stateMutex() const = 0;
    // Action name -> description, ascending keys.
    virtual QMap<QString, QString> actions() const = 0;
    virtual QMap<QString, bool> stateTriggered() const = 0;
    virtual QMap<QString, bool> actionTriggered() const = 0;
    // "节点::<title>" and "<title>::状态::<state>" entries of the connected nodes.
    virtual QMap<QString, QPair<QString, QString>> objects() const = 0;
    virtual QString programCode() const = 0;

    // The node that owns this content; empty when it is gone.
    virtual std::optional<OwningNode> owningNode() const = 0;
    // The connected nodes in search order: every input socket (fixed inputs
    // first) through its edge's start socket, then every output socket
    // through its edge's end socket. A node linked several times appears
    // several times.
    virtual QList<ConnectedNode> connectedNodes() const = 0;
};

} // namespace encoding
