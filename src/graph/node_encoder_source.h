#pragma once

#include "encoding/node_source.h"
#include "node_model/node_content.h"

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

// The node as its open editor shows it: the editor's copy of the content
// (states, actions, their flags, objects, title), stored nowhere yet, with
// the program text being shown. The graph around the node, the nodes
// connected to it included, is read as it is stored.
class ShownNodeSource : public EditedProgramSource {
public:
    ShownNodeSource(std::weak_ptr<const Node> node, NodeContent shown, QString program)
        : EditedProgramSource(std::move(node), std::move(program)), m_shown(std::move(shown))
    {
    }
    QList<QPair<QString, QString>> statesInOrder() const override { return m_shown.getStatesInOrder(); }
    QMap<QString, QString> states() const override { return m_shown.getStates(); }
    QMap<QString, QStringList> stateMutex() const override { return m_shown.getStateMutex(); }
    QMap<QString, QString> actions() const override { return m_shown.getActions(); }
    QMap<QString, bool> stateTriggered() const override { return m_shown.getStateTriggered(); }
    QMap<QString, bool> actionTriggered() const override { return m_shown.getActionTriggered(); }
    QMap<QString, bool> actionPriorityTriggered() const override { return m_shown.getActionPriorityTriggered(); }
    QMap<QString, QPair<QString, QString>> objects() const override { return m_shown.getObjects(); }
    // The node's id with the title shown.
    std::optional<encoding::OwningNode> owningNode() const override;

private:
    NodeContent m_shown;
};
