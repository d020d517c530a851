/*
 * Draws the collected points as one open polyline in the order they were added, with a pen
 * prepared once in the constructor.
 */
#include "graph/node_graphics_cutLine.h"

#include <QPainter>

QDMGraphicsCutLine::QDMGraphicsCutLine(QGraphicsItem* parent) : QGraphicsItem(parent), m_pen(Qt::white)
{
    m_pen.setWidthF(2.0);
    // Dash lengths count in pen widths: 3 at width 2.0 gives dashes and gaps of 6 units.
    m_pen.setDashPattern({3, 3});
    setZValue(2);
}

QDMGraphicsCutLine::~QDMGraphicsCutLine() = default;

QRectF QDMGraphicsCutLine::boundingRect() const
{
    return QRectF(0, 0, 1, 1);
}

void QDMGraphicsCutLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(m_pen);
    painter->drawPolyline(m_linePoints.constData(), int(m_linePoints.size()));
}

void QDMGraphicsCutLine::addLinePoint(QPointF& point)
{
    m_linePoints.append(point);
}

void QDMGraphicsCutLine::clearLinePoint()
{
    m_linePoints.clear();
}
