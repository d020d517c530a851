/*
 * Declares a scene item that gathers points one by one; points added without clearing first
 * continue the old line, and readers get a copy of the list, not access to it.
 */
#pragma once

#include <QGraphicsItem>
#include <QList>
#include <QPen>
#include <QPointF>

// The dashed freehand line with which the user cuts edges.
class QDMGraphicsCutLine : public QGraphicsItem {
public:
    explicit QDMGraphicsCutLine(QGraphicsItem* parent = nullptr);
    ~QDMGraphicsCutLine() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void addLinePoint(QPointF& point);
    void clearLinePoint();
    QList<QPointF> getLinePoints() const { return m_linePoints; }

private:
    QList<QPointF> m_linePoints;
    QPen m_pen;
};
