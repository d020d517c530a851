#pragma once

#include "diagrams/qt_mermaid_parser.h"

#include <QColor>
#include <QGraphicsItem>
#include <QMap>
#include <QRectF>

class QGraphicsScene;

// A static picture of one standalone-parser node at its position.
class MermaidNodeItem : public QGraphicsItem {
public:
    explicit MermaidNodeItem(const MermaidNode& node, QGraphicsItem* parent = nullptr);
    ~MermaidNodeItem() override;

    void calculateSize();
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QPointF getCenter() const;

    QRectF outline() const { return m_rect; }
    // Outline size of a node whose text measures textSize in the node font.
    static QSizeF sizeFor(MermaidNodeShape shape, const QSize& textSize);

private:
    void drawRectangle(QPainter* painter);
    void drawRoundRect(QPainter* painter);
    void drawStadium(QPainter* painter);
    void drawRhombus(QPainter* painter);
    void drawCircle(QPainter* painter);
    void drawHexagon(QPainter* painter);
    void drawText(QPainter* painter);

    MermaidNode m_node;
    QRectF m_rect;
};

// A static line between two node centres, by style solid, dashed or thick.
class MermaidEdgeItem : public QGraphicsItem {
public:
    MermaidEdgeItem(const MermaidEdge& edge, const QPointF& startPoint, const QPointF& endPoint,
                    QGraphicsItem* parent = nullptr);
    ~MermaidEdgeItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The filled head: end point, then the two back corners.
    static QPolygonF arrowHead(const QPointF& start, const QPointF& end, double size);

private:
    void drawArrow(QPainter* painter);
    void drawLine(QPainter* painter);
    void drawDotArrow(QPainter* painter);
    void drawThickArrow(QPainter* painter);
    void drawStyled(QPainter* painter, const QColor& colour, int width, Qt::PenStyle style, double headSize);
    void drawLabel(QPainter* painter);

    MermaidEdge m_edge;
    QPointF m_startPoint;
    QPointF m_endPoint;
};

// Draws the standalone parser's lists into a scene its user supplies.
class QtMermaidRenderer {
public:
    explicit QtMermaidRenderer(QGraphicsScene* scene);

    void render(const QList<MermaidNode>& nodes, const QList<MermaidEdge>& edges);
    void clear();
    void setTheme(const QString& name);
    void applyLightTheme();
    void applyDarkTheme();

    QColor backgroundColor() const { return m_backgroundColor; }
    const QMap<QString, MermaidNodeItem*>& nodeItems() const { return m_nodeItems; }

private:
    QGraphicsScene* m_scene;
    QMap<QString, MermaidNodeItem*> m_nodeItems;
    QColor m_backgroundColor;
};
