#include "diagrams/layout_engine.h"

#include "diagrams/diagram_log.h"
#include "diagrams/graphics_node.h"

#include <QHash>
#include <QMap>
#include <QQueue>
#include <QSet>
#include <QStringList>

#include <algorithm>

QSizeF LayoutEngine::nodeExtent(const FlowchartNode& node)
{
    if (node.shape == FlowchartNodeShape::Composite && node.size.width() > 0 && node.size.height() > 0)
        return node.size;
    return GraphicsNode::calculateNodeSize(node.text, node.shape);
}

void LayoutEngine::layout(FlowchartModel& model)
{
    qCDebug(lcDiagrams) << "=== LayoutEngine::layout called ===";
    if (model.nodes.isEmpty())
        return;
    layoutScope(model, QString());
    finalizeAbsolute(model, QString(), QPointF(0, 0));
    qCDebug(lcDiagrams) << "Layout complete!";
}

void LayoutEngine::layoutScope(FlowchartModel& model, const QString& scopeId)
{
    QStringList members;
    for (const FlowchartNode& node : std::as_const(model.nodes)) {
        if (node.parentId == scopeId)
            members.append(node.id);
    }
    if (members.isEmpty())
        return;

    for (const QString& id : std::as_const(members)) {
        if (model.nodes.value(id).shape == FlowchartNodeShape::Composite)
            layoutScope(model, id);
    }

    const QSet<QString> memberSet(members.cbegin(), members.cend());
    QHash<QString, QStringList> children;
    QHash<QString, int> parentCount;
    for (const FlowchartEdge& edge : std::as_const(model.edges)) {
        if (!memberSet.contains(edge.fromId) || !memberSet.contains(edge.toId))
            continue;
        children[edge.fromId].append(edge.toId);
        ++parentCount[edge.toId];
    }

    QHash<QString, int> layer;
    for (const QString& id : std::as_const(members))
        layer.insert(id, -1);

    QStringList roots;
    for (const QString& id : std::as_const(members)) {
        if (parentCount.value(id) == 0)
            roots.append(id);
    }
    if (roots.isEmpty())
        roots.append(members.first());   // everything lies on a cycle

    // A child reached again later still has its layer raised but is not
    // queued again, so the raise does not travel on to its own children.
    QSet<QString> visited;
    QQueue<QString> queue;
    for (const QString& root : std::as_const(roots)) {
        layer[root] = 0;
        visited.insert(root);
        queue.enqueue(root);
    }
    while (!queue.isEmpty()) {
        const QString id = queue.dequeue();
        const int next = layer.value(id) + 1;
        for (const QString& child : children.value(id)) {
            layer[child] = std::max(layer.value(child), next);
            if (!visited.contains(child)) {
                visited.insert(child);
                queue.enqueue(child);
            }
        }
    }

    QMap<int, QStringList> layers;
    QHash<QString, QSizeF> extent;
    for (const QString& id : std::as_const(members)) {
        layers[std::max(0, layer.value(id))].append(id);
        extent.insert(id, nodeExtent(model.nodes.value(id)));
    }

    struct LayerBox {
        double width = 0;
        double height = 0;
    };
    QList<LayerBox> boxes;
    double contentWidth = 0;
    for (const QStringList& ids : std::as_const(layers)) {
        LayerBox box;
        for (const QString& id : ids) {
            box.width += extent.value(id).width();
            box.height = std::max(box.height, extent.value(id).height());
        }
        box.width += kNodeGap * (ids.size() - 1);
        contentWidth = std::max(contentWidth, box.width);
        boxes.append(box);
    }

    double y = 0;
    double contentHeight = 0;
    int index = 0;
    for (const QStringList& ids : std::as_const(layers)) {
        const LayerBox& box = boxes.at(index++);
        double x = contentWidth / 2 - box.width / 2;
        for (const QString& id : ids) {
            const QSizeF size = extent.value(id);
            model.getFlowchartNode(id)->pos = QPointF(x + size.width() / 2, y + box.height / 2);
            x += size.width() + kNodeGap;
        }
        contentHeight = y + box.height;
        y += box.height + kLayerGap;
    }

    if (scopeId.isEmpty())
        return;
    if (FlowchartNode* scope = model.getFlowchartNode(scopeId)) {
        const double width = contentWidth < kCompositeMinContentWidth ? kCompositeFixedWidth
                                                                      : contentWidth + kCompositeSideMargins;
        scope->size = QSizeF(width, contentHeight + kCompositeTopMargin + kCompositeBottomMargin);
    }
}

void LayoutEngine::finalizeAbsolute(FlowchartModel& model, const QString& scopeId, const QPointF& offset)
{
    for (auto it = model.nodes.begin(); it != model.nodes.end(); ++it) {
        FlowchartNode& node = it.value();
        if (node.parentId != scopeId)
            continue;
        node.pos += offset;
        if (node.shape == FlowchartNodeShape::Composite) {
            const QPointF contentOrigin = node.pos - QPointF(node.size.width() / 2, node.size.height() / 2)
                                          + QPointF(kCompositeLeftMargin, kCompositeTopMargin);
            finalizeAbsolute(model, node.id, contentOrigin);
        }
    }
}
