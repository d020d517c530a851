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

namespace {

// The ids of the nodes of each scope (the empty id: the top level), in the
// model's node order.
using ScopeMembers = QHash<QString, QStringList>;

ScopeMembers membersByScope(const FlowchartModel& model)
{
    ScopeMembers members;
    for (const FlowchartNode& node : model.nodes)
        members[node.parentId].append(node.id);
    return members;
}

// The edges inside each scope (both ends members of it), in model order;
// edges across a scope's border and edges to a missing node take no part.
using ScopeEdges = QHash<QString, QList<const FlowchartEdge*>>;

ScopeEdges edgesByScope(const FlowchartModel& model)
{
    ScopeEdges edges;
    for (const FlowchartEdge& edge : model.edges) {
        const FlowchartNode* from = model.getFlowchartNode(edge.fromId);
        const FlowchartNode* to = model.getFlowchartNode(edge.toId);
        if (from && to && from->parentId == to->parentId)
            edges[from->parentId].append(&edge);
    }
    return edges;
}

bool isComposite(const FlowchartModel& model, const QString& id)
{
    const FlowchartNode* node = model.getFlowchartNode(id);
    return node && node->shape == FlowchartNodeShape::Composite;
}

} // namespace

void LayoutEngine::layoutScope(FlowchartModel& model, const QString& scopeId)
{
    // The composites nested in the scope, each after the scope that holds
    // it. A scope is entered once: a chain of parents that comes back to
    // itself (a node inside itself) is not followed round again.
    const ScopeMembers members = membersByScope(model);
    QStringList scopes{scopeId};
    QSet<QString> entered{scopeId};
    for (qsizetype next = 0; next < scopes.size(); ++next) {
        for (const QString& id : members.value(scopes.at(next))) {
            if (isComposite(model, id) && !entered.contains(id)) {
                entered.insert(id);
                scopes.append(id);
            }
        }
    }
    // Inner scopes first, so that every composite has its size before the
    // scope around it places it.
    const ScopeEdges edges = edgesByScope(model);
    for (auto scope = scopes.crbegin(); scope != scopes.crend(); ++scope)
        placeMembers(model, *scope, members.value(*scope), edges.value(*scope));
}

void LayoutEngine::placeMembers(FlowchartModel& model, const QString& scopeId, const QStringList& members,
                                const QList<const FlowchartEdge*>& edges)
{
    if (members.isEmpty())
        return;

    QHash<QString, QStringList> children;
    QHash<QString, int> parentCount;
    for (const FlowchartEdge* edge : edges) {
        children[edge->fromId].append(edge->toId);
        ++parentCount[edge->toId];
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
    // Scope by scope from the outside in; each scope is moved once, as in
    // the layout.
    const ScopeMembers members = membersByScope(model);
    QList<QPair<QString, QPointF>> scopes{{scopeId, offset}};
    QSet<QString> entered{scopeId};
    for (qsizetype next = 0; next < scopes.size(); ++next) {
        const auto [scope, shift] = scopes.at(next);
        for (const QString& id : members.value(scope)) {
            FlowchartNode& node = *model.getFlowchartNode(id);
            node.pos += shift;
            if (node.shape != FlowchartNodeShape::Composite || entered.contains(id))
                continue;
            entered.insert(id);
            const QPointF contentOrigin = node.pos - QPointF(node.size.width() / 2, node.size.height() / 2)
                                          + QPointF(kCompositeLeftMargin, kCompositeTopMargin);
            scopes.append({id, contentOrigin});
        }
    }
}
