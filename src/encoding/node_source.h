#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the encoder and the image builder read of the node they encode, of
// the nodes connected to it and of the project. They never walk widgets,
// sockets or edges themselves: the graph, a layer above, implements these
// interfaces, and a test can answer them with plain data.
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
    // The content of that node, or null when it has none.
    std::shared_ptr<const EncoderNodeSource> content;
};

class EncoderNodeSource {
public:
    virtual ~EncoderNodeSource() = default;

    // False once the node no longer exists; every other answer is then empty.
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
    // Action name -> priority-trigger flag (actions without one are not set).
    virtual QMap<QString, bool> actionPriorityTriggered() const = 0;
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

// One node of the project as the image builder reads it: its id, its title
// and the source of its content.
class EncodableNode {
public:
    virtual ~EncodableNode() = default;
    virtual int encoderNodeId() const = 0;
    virtual QString encoderNodeTitle() const = 0;
    // The node's content and the graph around it, holding the node weakly;
    // null when the node has no content.
    virtual std::shared_ptr<const EncoderNodeSource> encoderSource() const = 0;
};

using EncodableNodePtr = std::shared_ptr<const EncodableNode>;

// A view of a node's content that a higher layer shows (the content
// widget): an encoder linked to the view reads the node it shows.
class EncodableNodeView {
public:
    virtual ~EncodableNodeView() = default;
    // Null once the node is gone.
    virtual EncodableNodePtr viewedNode() const = 0;
};

// The project as the image builder reads it.
class EncodableProject {
public:
    virtual ~EncodableProject() = default;
    // Every node in the document's order.
    virtual QList<EncodableNodePtr> encodableNodes() const = 0;
    // The power-on restore register: -1 when off, 0..999 for M0..M999.
    virtual int powerOnRestoreRegister() const = 0;
};

// Where the image builder finds a node's source; null for a node without
// content. By default the node's own (EncodableNode::encoderSource).
using NodeSourceLocator = std::function<std::shared_ptr<const EncoderNodeSource>(const EncodableNodePtr&)>;

} // namespace encoding
