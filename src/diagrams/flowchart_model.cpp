#include "diagrams/flowchart_model.h"

void FlowchartModel::clear()
{
    nodes.clear();
    edges.clear();
}

const FlowchartNode* FlowchartModel::getFlowchartNode(const QString& id) const
{
    const auto it = nodes.constFind(id);
    return it == nodes.constEnd() ? nullptr : &it.value();
}

FlowchartNode* FlowchartModel::getFlowchartNode(const QString& id)
{
    const auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it.value();
}

void FlowchartModel::addFlowchartNode(const FlowchartNode& node)
{
    nodes.insert(node.id, node);
}

void FlowchartModel::addFlowchartEdge(const FlowchartEdge& edge)
{
    edges.append(edge);
}
