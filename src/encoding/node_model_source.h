#pragma once

#include "encoding/node_source.h"

#include <memory>

class Node;

// The encoder's view of a node: its content model (Node::content()) and the
// graph around it. The node is held weakly, so a node that has gone away
// reads as absent instead of being used.
namespace encoding {

class NodeModelSource : public EncoderNodeSource {
public:
    explicit NodeModelSource(std::weak_ptr<Node> node);

    bool isAlive() const override;
    QList<QPair<QString, QString>> statesInOrder() const override;
    QMap<QString, QString> states() const override;
    QMap<QString, QStringList> stateMutex() const override;
    QMap<QString, QString> actions() const override;
    QMap<QString, bool> stateTriggered() const override;
    QMap<QString, bool> actionTriggered() const override;
    QMap<QString, bool> actionPriorityTriggered() const override;
    QMap<QString, QPair<QString, QString>> objects() const override;
    QString programCode() const override;
    std::optional<OwningNode> owningNode() const override;
    QList<ConnectedNode> connectedNodes() const override;

private:
    std::weak_ptr<Node> m_node;
};

// The source of a node's content; null for no node.
std::shared_ptr<const EncoderNodeSource> sourceForNode(const std::shared_ptr<Node>& node);

} // namespace encoding
