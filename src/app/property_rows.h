#pragma once

#include <QList>
#include <QString>

#include <memory>

class Edge;
class Node;

// The rows of the properties panel as plain data: a label and a value; a
// row without value is a section header (drawn bold).
struct PropertyRow {
    QString label;
    QString value;
    bool operator==(const PropertyRow& other) const { return label == other.label && value == other.value; }
};

struct SceneFacts {
    QString projectName;
    bool hasScene = false;
    int nodes = 0;
    int edges = 0;
    bool modified = false;
    // The project tree's own counts of node and connection items.
    bool hasProjectTree = false;
    int treeNodes = 0;
    int treeConnections = 0;
    bool hasView = false;
    double horizontalScale = 1.0;
    bool gridVisible = true;
};

namespace propertyrows {

QList<PropertyRow> forNode(const Node& node);
QList<PropertyRow> forEdge(const Edge& edge);
QList<PropertyRow> forScene(const SceneFacts& facts);
// The project name the window title shows: the file name without its
// last suffix (unless the dot is its first character).
QString projectNameOf(const QString& projectPath);

} // namespace propertyrows
