#pragma once

#include "fuzz_support.h"

#include "diagrams/flowchart_model.h"

#include <QSet>

#include <cmath>

// What every laid-out diagram model must hold, whatever text it came from.
namespace fuzzsupport {

// No node lies inside itself: each chain of parents ends at the top level
// or at a parent that is not in the model.
inline void checkParents(const FlowchartModel& model)
{
    for (const FlowchartNode& node : model.nodes) {
        QSet<QString> seen{node.id};
        for (QString up = node.parentId; !up.isEmpty();) {
            if (seen.contains(up))
                fail(QStringLiteral("node %1 lies inside itself through %2").arg(node.id, up));
            seen.insert(up);
            const FlowchartNode* parent = model.getFlowchartNode(up);
            if (!parent)
                break;
            up = parent->parentId;
        }
    }
}

inline void checkPlaced(const FlowchartModel& model)
{
    for (const FlowchartNode& node : model.nodes) {
        if (!std::isfinite(node.pos.x()) || !std::isfinite(node.pos.y()) || !std::isfinite(node.size.width())
            || !std::isfinite(node.size.height()))
            fail(QStringLiteral("node %1 was placed outside the plane").arg(node.id));
    }
}

} // namespace fuzzsupport
