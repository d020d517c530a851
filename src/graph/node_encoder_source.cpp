/*
 * Answers questions about one node by reading its content and edges afresh at each call, with
 * nothing cached between calls. Every read locks the weak reference for itself, so the node can
 * change or vanish between two answers, and a caller asking several questions gets no joint
 * snapshot. The plain content getters share one helper; the program text, the identity and the
 * neighbours need more than one getter and take the lock themselves.
 */
#include "graph/node_encoder_source.h"

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"
#include "language/state_diagram_program.h"

namespace {

// What one question asks of the content; empty while the node is gone.
template <typename Answer>
Answer ask(const std::weak_ptr<const Node>& node, Answer (NodeContent::*question)() const)
{
    // The shared pointer keeps the node alive until the getter returns; checking expired() first
    // would leave a gap between check and use.
    const std::shared_ptr<const Node> owner = node.lock();
    return owner ? (owner->content().*question)() : Answer();
}

} // namespace

NodeEncoderSource::NodeEncoderSource(std::weak_ptr<const Node> node)
    : m_node(std::move(node))
{
}

bool NodeEncoderSource::isAlive() const { return !m_node.expired(); }

QList<QPair<QString, QString>> NodeEncoderSource::statesInOrder() const
{
    return ask(m_node, &NodeContent::getStatesInOrder);
}

QMap<QString, QString> NodeEncoderSource::states() const { return ask(m_node, &NodeContent::getStates); }

QMap<QString, QStringList> NodeEncoderSource::stateMutex() const { return ask(m_node, &NodeContent::getStateMutex); }

QMap<QString, QString> NodeEncoderSource::actions() const { return ask(m_node, &NodeContent::getActions); }

QMap<QString, bool> NodeEncoderSource::stateTriggered() const { return ask(m_node, &NodeContent::getStateTriggered); }

QMap<QString, bool> NodeEncoderSource::actionTriggered() const
{
    return ask(m_node, &NodeContent::getActionTriggered);
}

QMap<QString, bool> NodeEncoderSource::actionPriorityTriggered() const
{
    return ask(m_node, &NodeContent::getActionPriorityTriggered);
}

QMap<QString, QPair<QString, QString>> NodeEncoderSource::objects() const
{
    return ask(m_node, &NodeContent::getObjects);
}

// A state-diagram node is encoded as the program lines its diagram stands for.
QString NodeEncoderSource::programCode() const
{
    const std::shared_ptr<const Node> node = m_node.lock();
    return node ? programToEncode(node->nodeType, node->content().programCode()) : QString();
}

std::optional<encoding::OwningNode> NodeEncoderSource::owningNode() const
{
    const std::shared_ptr<const Node> node = m_node.lock();
    if (!node)
        return std::nullopt;
    return encoding::OwningNode{int(node->id), node->getTitle()};
}

std::optional<encoding::OwningNode> ShownNodeSource::owningNode() const
{
    // The base call decides whether the node still exists, so a vanished node stays nullopt
    // although the shown title outlives it.
    std::optional<encoding::OwningNode> owner = NodeEncoderSource::owningNode();
    if (owner)
        owner->title = m_shown.objectTitle();
    return owner;
}

QList<encoding::ConnectedNode> NodeEncoderSource::connectedNodes() const
{
    QList<encoding::ConnectedNode> nodes;
    const std::shared_ptr<const Node> owner = m_node.lock();
    if (!owner)
        return nodes;

    // Works per socket: a neighbour joined through two sockets is listed twice, and an edge with
    // no far socket or node adds nothing.
    auto visit = [&nodes](const std::shared_ptr<Socket>& socket, bool inputSide) {
        if (!socket || !socket->hasEdge())
            return;
        const std::shared_ptr<Edge> edge = socket->getEdge().lock();
        if (!edge)
            return;
        // An input socket is the end of its edge, so its neighbour sits at the start; for an
        // output it is the reverse.
        const std::shared_ptr<Socket> far = (inputSide ? edge->getStartSocket() : edge->getEndSocket()).lock();
        if (!far)
            return;
        const std::shared_ptr<Node> node = far->getNode().lock();
        if (!node)
            return;
        // The neighbour's own source is not queried here, so a cycle in the graph causes no
        // endless recursion.
        nodes.append({inputSide, int(node->id), node->getTitle(), std::make_shared<NodeEncoderSource>(node)});
    };
    for (const std::shared_ptr<Socket>& socket : owner->getInputs())
        visit(socket, true);
    for (const std::shared_ptr<Socket>& socket : owner->getOutputs())
        visit(socket, false);
    return nodes;
}
