#pragma once

#include "diagrams/flowchart_model.h"

#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>
#include <QRectF>

class FlowchartRenderer;
class GraphicsEdge;

// Draws one FlowchartNode. Sizes itself from text and shape (the same rule
// the layout uses), gives edges their attachment points, reports every
// position it takes to the view, and for composites draws a container whose
// button collapses or expands the contents and shifts the neighbours.
class GraphicsNode : public QGraphicsItem {
public:
    static constexpr int Type = QGraphicsItem::UserType + 1;

    GraphicsNode(const FlowchartNode* node, FlowchartRenderer* renderer);
    ~GraphicsNode() override;

    static QSizeF calculateNodeSize(const QString& text, FlowchartNodeShape shape);
    void calculateBounds();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return Type; }

    QPointF getConnectionPoint(const QPointF& target) const;
    QRectF toggleButtonRect() const;
    void toggleCollapsed();
    void addEdge(GraphicsEdge* edge);
    void removeEdge(GraphicsEdge* edge);

    const FlowchartNode* modelNode() const { return node; }
    QRectF bodyRect() const { return rect; }
    bool isCollapsed() const { return collapsed; }
    const QList<GraphicsEdge*>& attachedEdges() const { return edges; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void drawRectangle(QPainter* painter);
    void drawRoundedRect(QPainter* painter);
    void drawStadium(QPainter* painter);
    void drawSubroutine(QPainter* painter);
    void drawCylinder(QPainter* painter);
    void drawCircle(QPainter* painter);
    void drawAsymmetric(QPainter* painter);
    void drawRhombus(QPainter* painter);
    void drawHexagon(QPainter* painter);
    void drawParallelogram(QPainter* painter);
    void drawTrapezoid(QPainter* painter);
    void drawFilledCircle(QPainter* painter);
    void drawEndState(QPainter* painter);
    void drawComposite(QPainter* painter);
    void drawCentredText(QPainter* painter, const QRectF& area);

    bool isComposite() const;
    bool hasCollapsedAncestor() const;    // on the parentNode chain, itself excluded
    bool ancestorMovesChildren() const;
    bool isDescendant(const GraphicsNode* other) const;
    void shiftRegion(GraphicsNode* start, double dx, double dy, QList<GraphicsNode*>& shifted);

    const FlowchartNode* node;
    QRectF rect;
    QFont font;
    QList<GraphicsEdge*> edges;
    FlowchartRenderer* renderer;

public:
    // Filled by the view from the model's parent ids.
    QList<GraphicsNode*> children;        // every descendant
    GraphicsNode* parentNode = nullptr;   // nearest enclosing composite with an item

private:
    bool movingChildren = false;
    QPointF lastPos;
    bool collapsed = false;
};
