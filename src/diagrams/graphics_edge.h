#pragma once

#include "diagrams/flowchart_model.h"

#include <QGraphicsItem>
#include <QPointF>

class GraphicsNode;

// A straight line from border to border of two node items, by edge type
// solid, dashed or thick, with a filled head and an optional label plate.
// An end hidden in a collapsed composite attaches to the nearest visible
// enclosing composite.
class GraphicsEdge : public QGraphicsItem {
public:
    GraphicsEdge(const FlowchartEdge* edge, GraphicsNode* source, GraphicsNode* target);
    ~GraphicsEdge() override;

    void calculatePoints();
    void updatePosition();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void drawArrow(QPainter* painter, const QPointF& from, const QPointF& to, bool filled);
    void drawDottedLine(QPainter* painter, const QPointF& from, const QPointF& to);

    GraphicsNode* sourceNode() const { return source; }
    GraphicsNode* targetNode() const { return target; }
    QPointF start() const { return startPoint; }
    QPointF end() const { return endPoint; }
    const FlowchartEdge* modelEdge() const { return edge; }

    // The arrow head's closed path: tip, then the two back corners.
    static QPolygonF arrowHead(const QPointF& from, const QPointF& to);
    // The white plate behind a label of the given single-line size.
    static QRectF labelPlate(const QPointF& from, const QPointF& to, const QSize& labelSize);

private:
    const FlowchartEdge* edge;
    GraphicsNode* source;
    GraphicsNode* target;
    QPointF startPoint;
    QPointF endPoint;
};
