/*
 * Answers the encoder's questions about a node by asking its content widget at the moment of each
 * call, with nothing cached between calls. Neighbouring nodes are reached from the widget through
 * its node, that node's sockets and their edges, and each neighbour is wrapped in a source of the
 * same kind. The last two methods connect the instruction encoder to this source when it is given
 * a widget.
 */
#include "encoding/content_widget_source.h"

#include "encoding/instruction_encoder.h"


#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"

namespace encoding {

ContentWidgetSource::ContentWidgetSource(QDMNodeContentWidget* widget)
    : m_widget(widget)
{
}

// The getters below return empty values once the widget is gone, which looks the same as a node
// without content; only this call tells the two apart.
bool ContentWidgetSource::isAlive() const { return !m_widget.isNull(); }

QList<QPair<QString, QString>> ContentWidgetSource::statesInOrder() const
{
    return m_widget ? m_widget->getStatesInOrder() : QList<QPair<QString, QString>>();
}

QMap<QString, QString> ContentWidgetSource::states() const
{
    return m_widget ? m_widget->getStates() : QMap<QString, QString>();
}

QMap<QString, QStringList> ContentWidgetSource::stateMutex() const
{
    return m_widget ? m_widget->getStateMutex() : QMap<QString, QStringList>();
}

QMap<QString, QString> ContentWidgetSource::actions() const
{
    return m_widget ? m_widget->getActions() : QMap<QString, QString>();
}

QMap<QString, bool> ContentWidgetSource::stateTriggered() const
{
    return m_widget ? m_widget->getStateTriggered() : QMap<QString, bool>();
}

QMap<QString, bool> ContentWidgetSource::actionTriggered() const
{
    return m_widget ? m_widget->getActionTriggered() : QMap<QString, bool>();
}

QMap<QString, QPair<QString, QString>> ContentWidgetSource::objects() const
{
    return m_widget ? m_widget->getObjects() : QMap<QString, QPair<QString, QString>>();
}

QString ContentWidgetSource::programCode() const
{
    return m_widget ? m_widget->getProgramCode() : QString();
}

std::optional<OwningNode> ContentWidgetSource::owningNode() const
{
    if (!m_widget)
        return std::nullopt;
    // The lock keeps the node alive while its id and title are read.
    const std::shared_ptr<Node> node = m_widget->getNode().lock();
    if (!node)
        return std::nullopt;
    return OwningNode{int(node->id), node->getTitle()};
}

QList<ConnectedNode> ContentWidgetSource::connectedNodes() const
{
    QList<ConnectedNode> nodes;
    if (!m_widget)
        return nodes;
    const std::shared_ptr<Node> owner = m_widget->getNode().lock();
    if (!owner)
        return nodes;

    // Follows one socket to the node at the other end of its edge. An input socket is where an
    // edge ends, so its neighbour sits at the start socket; for an output it is the reverse. A
    // link missing anywhere on the way adds no entry.
    auto visit = [&nodes](const std::shared_ptr<Socket>& socket, bool inputSide) {
        if (!socket || !socket->hasEdge())
            return;
        const std::shared_ptr<Edge> edge = socket->getEdge().lock();
        if (!edge)
            return;
        const std::shared_ptr<Socket> far = (inputSide ? edge->getStartSocket() : edge->getEndSocket()).lock();
        if (!far)
            return;
        const std::shared_ptr<Node> node = far->getNode().lock();
        if (!node)
            return;
        // A neighbour without a content widget is still listed, with a null source that callers
        // must check.
        QDMNodeContentWidget* content = node->getContentWidget();
        nodes.append({inputSide, int(node->id), node->getTitle(),
                      content ? std::make_shared<ContentWidgetSource>(content) : nullptr});
    };
    // Inputs come before outputs, and a node joined through two sockets is listed twice.
    for (const std::shared_ptr<Socket>& socket : owner->getInputs())
        visit(socket, true);
    for (const std::shared_ptr<Socket>& socket : owner->getOutputs())
        visit(socket, false);
    return nodes;
}

} // namespace encoding

void InstructionEncoder::setNodeContentWidget(QDMNodeContentWidget* widget)
{
    m_nodeContentWidget = widget;
    // The widget and the source are set together so that they describe the same node; a null
    // widget resets both.
    setNodeSource(widget ? std::make_shared<encoding::ContentWidgetSource>(widget) : nullptr);
}

QDMNodeContentWidget* InstructionEncoder::nodeContentWidget() const
{
    return m_nodeContentWidget.data();
}

