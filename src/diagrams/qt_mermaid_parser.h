#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

// A second, self-contained Mermaid flowchart reader with its own records
// and a left-to-right grid layout, drawn by QtMermaidRenderer.
enum class MermaidNodeShape : int {
    Rectangle = 0,
    RoundRect = 1,
    Stadium = 2,
    Rhombus = 3,
    Circle = 4,
    Hexagon = 5,
};

struct MermaidNode {
    QString id;
    QString text;
    MermaidNodeShape shape = MermaidNodeShape::Rectangle;
    QPointF position{0.0, 0.0};   // centre, set by the grid layout
};

struct MermaidEdge {
    QString from;
    QString to;
    QString label;
    int style = 0;   // 0 arrow, 1 plain line, 2 dotted arrow, 3 thick arrow
};

class QtMermaidParser {
public:
    QtMermaidParser() = default;

    // True when at least one node was read; unreadable lines are skipped.
    bool parse(const QString& text);
    void clear();

    const QList<MermaidNode>& nodes() const { return m_nodes; }
    const QList<MermaidEdge>& edges() const { return m_edges; }
    QString errorString() const { return m_errorString; }

    bool parseLine(const QString& line);
    bool parseNodeDefinition(const QString& line);
    bool parseEdgeDefinition(const QString& line);
    bool extractNodeInfo(const QString& part, QString& id, QString& text, MermaidNodeShape& shape);
    void calculateLayout();

private:
    void appendNodeIfNew(const QString& id, const QString& text, MermaidNodeShape shape);

    QList<MermaidNode> m_nodes;
    QList<MermaidEdge> m_edges;
    QMap<QString, int> m_nodeIndex;
    QString m_errorString;
};
