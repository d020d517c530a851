#pragma once

#include "diagrams/flowchart_model.h"

#include <QString>
#include <QStringList>

// Reads the connection statements of the flowchart text the tool generates
// (node programs, action flows) into a FlowchartModel. Statements without a
// connector (sub-graphs, styles, classes, directions) are skipped; the first
// malformed connection ends the reading with errorMessage set.
class MermaidParser {
public:
    MermaidParser() = default;

    bool parse(const QString& text, FlowchartModel& model);
    bool parseFlowchart(const QStringList& lines, FlowchartModel& model);
    bool parseLine(const QString& line, FlowchartModel& model);
    bool parseChainedConnections(const QString& line, FlowchartModel& model);
    // Single connection, split at the first connector of the table.
    bool parseConnection(const QString& line, FlowchartModel& model);
    bool parseNodeDefinition(const QString& part, QString& id, QString& text,
                             FlowchartNodeShape& shape);
    QString extractNodeId(const QString& part, int& pos);
    QString extractNodeText(const QString& part, int start, FlowchartNodeShape& shape);
    FlowchartEdgeType getEdgeType(const QString& connector);
    QString trim(const QString& text);

    QString errorMessage;

private:
    // Adds the node a connection side names when its id is new: the bracketed
    // definition when there is one, the bare id as a Rectangle otherwise.
    void addSideNode(const QString& part, const QString& id, int idEnd, FlowchartModel& model);
};
