#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The values are fixed: parsers, layout and painters switch on them.
enum class FlowchartNodeShape : int {
    Rectangle = 0,
    RoundedRect = 1,
    Stadium = 2,
    Subroutine = 3,
    Cylinder = 4,
    Circle = 5,
    Asymmetric = 6,
    Rhombus = 7,
    Hexagon = 8,
    Parallelogram = 9,
    Trapezoid = 10,
    FilledCircle = 11,   // start marker of a state diagram
    EndState = 12,       // end marker of a state diagram
    Composite = 13,      // container laid out as a scope of its own
};

enum class FlowchartEdgeType : int {
    Arrow = 0,
    Open = 1,
    Dotted = 2,
    Thick = 3,
};

struct FlowchartNode {
    FlowchartNode() = default;
    FlowchartNode(const QString& id, const QString& text, FlowchartNodeShape shape)
        : id(id), text(text), shape(shape)
    {
    }

    QString id;
    QString text;                    // exactly as written between the brackets
    FlowchartNodeShape shape = FlowchartNodeShape::Rectangle;
    QPointF pos{0.0, 0.0};           // centre, set by the layout engine
    QString parentId;                // enclosing Composite, empty at top level
    QSizeF size{-1.0, -1.0};         // unset; the layout sets it for composites with content
};

struct FlowchartEdge {
    FlowchartEdge() = default;
    FlowchartEdge(const QString& fromId, const QString& toId, const QString& label,
                  FlowchartEdgeType type)
        : fromId(fromId), toId(toId), label(label), type(type)
    {
    }

    QString fromId;
    QString toId;
    QString label;
    FlowchartEdgeType type = FlowchartEdgeType::Arrow;
};

// The graph every step of the preview shares. Graphics items keep pointers
// into it, so whoever refills it clears the view first and never copies it
// while items refer to it.
class FlowchartModel {
public:
    FlowchartModel() = default;

    void clear();
    const FlowchartNode* getFlowchartNode(const QString& id) const;
    FlowchartNode* getFlowchartNode(const QString& id);
    // Replaces every field of a node already stored under the same id.
    void addFlowchartNode(const FlowchartNode& node);
    // Appends without checking endpoints or duplicates.
    void addFlowchartEdge(const FlowchartEdge& edge);

    QMap<QString, FlowchartNode> nodes;   // ascending id, code unit by code unit
    QList<FlowchartEdge> edges;           // insertion order
};
