#pragma once

#include "encoding/node_source.h"

#include <memory>

class Node;

// The encoder's view of a node: its content model (Node::content()) and the
// graph around it. The node is held weakly, so a node that has gone away
// reads as absent instead of being used.
class NodeEncoderSource : public encoding::EncoderNodeSource {
public:
    explicit NodeEncoderSource(std::weak_ptr<const Node> node);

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
    std::optional<encoding::OwningNode> owningNode() const override;
    QList<encoding::ConnectedNode> connectedNodes() const override;

private:
    std::weak_ptr<const Node> m_node;
};

// The same node with a program text other than the one it stores: the text
// being edited or shown, against which heads and targets are resolved.
class EditedProgramSource : public NodeEncoderSource {
public:
    EditedProgramSource(std::weak_ptr<const Node> node, QString program)
        : NodeEncoderSource(std::move(node)), m_program(std::move(program))
    {
    }
    QString programCode() const override { return m_program; }

private:
    QString m_program;
};
