#include "graph/item_retirement.h"
#include "graph/node_graphics_edge.h"

#include "graph/node_edge.h"
#include "graph/node_socket.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

QDMGraphicsEdge::QDMGraphicsEdge(std::weak_ptr<Edge> edge, QGraphicsItem* parent)
    : QGraphicsPathItem(parent), m_color(QColor::fromString("#001000")), m_colorSelected(QColor::fromString("#00ff00")),
      m_pen(m_color, 2.0, Qt::SolidLine), m_penSelected(m_colorSelected, 2.0, Qt::SolidLine),
      m_penDragging(m_color, 2.0, Qt::DashLine), m_edge(std::move(edge)), m_posSource(0, 0),
      m_posDestination(500, 500)
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    setZValue(-1);
}

QDMGraphicsEdge::~QDMGraphicsEdge()
{
    itemretirement::forget(this);
}

QRectF QDMGraphicsEdge::boundingRect() const
{
    return path().controlPointRect().adjusted(-8, -8, 8, 8);
}

QPainterPath QDMGraphicsEdge::shape() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(8);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path());
}

void QDMGraphicsEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    updatePath();
    const std::shared_ptr<Edge> edge = m_edge.lock();
    const bool hasEnd = edge && !edge->getEndSocket().expired();
    if (hasEnd)
        painter->setPen(isSelected() ? m_penSelected : m_pen);
    else
        painter->setPen(m_penDragging);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
}

void QDMGraphicsEdge::setPosSource(QPointF point)
{
    if (point == m_posSource)
        return;
    prepareGeometryChange();
    m_posSource = point;
    updatePath();
}

void QDMGraphicsEdge::setPosDestination(QPointF point)
{
    if (point == m_posDestination)
        return;
    prepareGeometryChange();
    m_posDestination = point;
    updatePath();
}

bool QDMGraphicsEdge::intersectsWith(QPointF p1, QPointF p2)
{
    QPainterPath segment(p1);
    segment.lineTo(p2);
    return segment.intersects(path());
}

void QDMGraphicsEdge::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!isSelected() && !(event->modifiers() & Qt::ControlModifier) && scene())
        scene()->clearSelection();
    setSelected(true);
}

void QDMGraphicsEdge::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
}

QDMGraphicsEdgeDirect::~QDMGraphicsEdgeDirect() = default;

void QDMGraphicsEdgeDirect::updatePath()
{
    QPainterPath newPath(m_posSource);
    newPath.lineTo(m_posDestination);
    m_path = newPath;
    setPath(m_path);
}

QDMGraphicsEdgeBezier::~QDMGraphicsEdgeBezier() = default;

void QDMGraphicsEdgeBezier::updatePath()
{
    const QPointF s = m_posSource;
    const QPointF d = m_posDestination;
    const double dist = (d.x() - s.x()) * 0.5;
    double cpx1 = dist;
    double cpx2 = -dist;
    double cpy1 = 0;
    double cpy2 = 0;

    const std::shared_ptr<Edge> edge = m_edge.lock();
    const std::shared_ptr<Socket> start = edge ? edge->getStartSocket().lock() : nullptr;
    if (start) {
        const SOCKETPOS pos = start->getPosition();
        const bool rightSide = pos == SOCKETPOS::RIGHT_TOP || pos == SOCKETPOS::RIGHT_BOTTOM;
        const bool leftSide = pos == SOCKETPOS::LEFT_TOP || pos == SOCKETPOS::LEFT_BOTTOM;
        if ((s.x() > d.x() && rightSide) || (s.x() < d.x() && leftSide)) {
            cpx1 = -dist;
            cpx2 = dist;
            const double dy = s.y() - d.y();
            if (dy != 0) {
                const double sign = dy > 0 ? 1.0 : -1.0;
                cpy1 = -sign * 20;
                cpy2 = sign * 20;
            } else {
                cpy1 = 20;
                cpy2 = 20;
            }
        }
    }
    QPainterPath newPath(s);
    newPath.cubicTo(QPointF(s.x() + cpx1, s.y() + cpy1), QPointF(d.x() + cpx2, d.y() + cpy2), d);
    m_path = newPath;
    setPath(m_path);
}
