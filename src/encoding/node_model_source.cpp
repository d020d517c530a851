/*
 * Answers the encoder's questions about a node by forwarding them to its live content model, and
 * connects the encoder to such a source. The node is held weakly and locked anew for each
 * question, so answers reflect its current state and turn empty once it is gone. Neighbours are
 * found through sockets and edges and wrapped in sources of the same kind. Linking a widget ends
 * in the same path as linking a node: both replace the encoder's source.
 */
#include "encoding/node_model_source.h"

#include "encoding/instruction_encoder.h"
#include "graph/node_content_interface.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"
#include "language/state_diagram_program.h"

#include <QWidget>

namespace encoding {

namespace {

// What one question asks of the content; empty while the node is gone.
template <typename Answer>
Answer ask(const std::weak_ptr<Node>& node, Answer (NodeContent::*question)() const)
{
    // The local shared pointer keeps the node alive until the question is answered. Once the node
    // is gone, a default-constructed answer is returned, such as an empty map.
    const std::shared_ptr<Node> owner = node.lock();
    return owner ? (owner->content().*question)() : Answer();
}

} // namespace

NodeModelSource::NodeModelSource(std::weak_ptr<Node> node)
    : m_node(std::move(node))
{
}

bool NodeModelSource::isAlive() const { return !m_node.expired(); }

QList<QPair<QString, QString>> NodeModelSource::statesInOrder() const
{
    return ask(m_node, &NodeContent::getStatesInOrder);
}

QMap<QString, QString> NodeModelSource::states() const { return ask(m_node, &NodeContent::getStates); }

QMap<QString, QStringList> NodeModelSource::stateMutex() const { return ask(m_node, &NodeContent::getStateMutex); }

QMap<QString, QString> NodeModelSource::actions() const { return ask(m_node, &NodeContent::getActions); }

QMap<QString, bool> NodeModelSource::stateTriggered() const { return ask(m_node, &NodeContent::getStateTriggered); }

QMap<QString, bool> NodeModelSource::actionTriggered() const
{
    return ask(m_node, &NodeContent::getActionTriggered);
}

QMap<QString, bool> NodeModelSource::actionPriorityTriggered() const
{
    return ask(m_node, &NodeContent::getActionPriorityTriggered);
}

QMap<QString, QPair<QString, QString>> NodeModelSource::objects() const
{
    return ask(m_node, &NodeContent::getObjects);
}

// A state-diagram node is encoded as the program lines its diagram stands for.
QString NodeModelSource::programCode() const
{
    // Needs the node's type as well as its code, so it locks the node itself instead of going
    // through ask().
    const std::shared_ptr<Node> node = m_node.lock();
    return node ? programToEncode(node->nodeType, node->content().programCode()) : QString();
}

std::optional<OwningNode> NodeModelSource::owningNode() const
{
    const std::shared_ptr<Node> node = m_node.lock();
    if (!node)
        return std::nullopt;
    return OwningNode{int(node->id), node->getTitle()};
}

QList<ConnectedNode> NodeModelSource::connectedNodes() const
{
    QList<ConnectedNode> nodes;
    const std::shared_ptr<Node> owner = m_node.lock();
    if (!owner)
        return nodes;

    // Adds the node at the far end of a socket's edge. Any link may be missing, such as an edge
    // already released, and that socket is then skipped without ending the walk.
    auto visit = [&nodes](const std::shared_ptr<Socket>& socket, bool inputSide) {
        if (!socket || !socket->hasEdge())
            return;
        const std::shared_ptr<Edge> edge = socket->getEdge().lock();
        if (!edge)
            return;
        // Edges run from start to end: seen from an input the neighbour is at the start socket,
        // from an output at the end socket.
        const std::shared_ptr<Socket> far = (inputSide ? edge->getStartSocket() : edge->getEndSocket()).lock();
        if (!far)
            return;
        const std::shared_ptr<Node> node = far->getNode().lock();
        if (!node)
            return;
        // The new source holds its node weakly too, so keeping the returned list does not keep
        // neighbours alive.
        nodes.append({inputSide, int(node->id), node->getTitle(), std::make_shared<NodeModelSource>(node)});
    };
    // Inputs must come before outputs, as the interface promises this search order.
    for (const std::shared_ptr<Socket>& socket : owner->getInputs())
        visit(socket, true);
    for (const std::shared_ptr<Socket>& socket : owner->getOutputs())
        visit(socket, false);
    return nodes;
}

std::shared_ptr<const EncoderNodeSource> sourceForNode(const std::shared_ptr<Node>& node)
{
    return node ? std::make_shared<NodeModelSource>(node) : nullptr;
}

} // namespace encoding

void InstructionEncoder::setNode(const std::shared_ptr<Node>& node)
{
    setNodeSource(encoding::sourceForNode(node));
}

void InstructionEncoder::setNodeContentWidget(QWidget* widget)
{
    // The widget is a view of a node's content; the encoder reads the node.
    m_nodeContentWidget = widget;
    // The cast gives null for a null widget or one that is no INodeContent; the encoder's source
    // is then set to null, so it does not keep reading the previous node.
    const INodeContent* view = dynamic_cast<const INodeContent*>(widget);
    setNode(view ? view->contentNode().lock() : nullptr);
}

QWidget* InstructionEncoder::nodeContentWidget() const
{
    return m_nodeContentWidget.data();
}
