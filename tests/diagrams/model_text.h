#pragma once

#include "diagrams/flowchart_model.h"

#include <QStringList>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace diagramtest {

// A model written out compactly, so a case table can state it whole:
// nodes "id|shape|text" (plus "|^parent" when nested) in model order,
// edges "from>to|type|label" in list order.
inline QStringList nodeLines(const FlowchartModel& model)
{
    QStringList lines;
    for (const FlowchartNode& node : model.nodes) {
        QString line = QStringLiteral("%1|%2|%3").arg(node.id).arg(int(node.shape)).arg(node.text);
        if (!node.parentId.isEmpty())
            line += QStringLiteral("|^") + node.parentId;
        lines << line;
    }
    return lines;
}

inline QStringList edgeLines(const FlowchartModel& model)
{
    QStringList lines;
    for (const FlowchartEdge& edge : model.edges)
        lines << QStringLiteral("%1>%2|%3|%4").arg(edge.fromId, edge.toId).arg(int(edge.type)).arg(edge.label);
    return lines;
}

} // namespace diagramtest
