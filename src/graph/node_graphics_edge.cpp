#include "graph/item_retirement.h"
#include "graph/node_graphics_edge.h"

#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_socket.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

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
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        canvas->untrackItem(this);
}

QVariant QDMGraphicsEdge::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneChange) {
        if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
            canvas->untrackItem(this);
    } else if (change == ItemSceneHasChanged) {
        if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
            canvas->trackItem(this);
    }
    return QGraphicsPathItem::itemChange(change, value);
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

void QDMGraphicsEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    updatePath();   // cheap when nothing moved: the path is only replaced when it differs
    const std::shared_ptr<Edge> edge = m_edge.lock();
    const bool hasEnd = edge && !edge->getEndSocket().expired();
    QPen pen = hasEnd ? (isSelected() ? m_penSelected : m_pen) : m_penDragging;
    if (QDMGraphicsNode::isTinyOnScreen(painter, option)) {
        // Far out a 2-unit line is a fraction of a pixel wide: a one-pixel
        // hairline looks the same and is drawn many times faster.
        painter->setRenderHint(QPainter::Antialiasing, false);
        pen.setWidth(1);
        pen.setCosmetic(true);
    }
    painter->setBrush(Qt::NoBrush);
    if (pen.style() == Qt::SolidLine && widget && drawVisiblePart(painter, pen, widget->rect()))
        return;
    painter->setPen(pen);
    painter->drawPath(path());
}

// Close up, an edge across the canvas is tens of thousands of pixels long,
// and stroking it costs in proportion to all of that length although the
// viewport shows a sliver of it. Such an edge is flattened on the device
// (half-pixel tolerance, as the stroker does) and only the runs of segments
// that cross the viewport are drawn. False when the edge is short enough
// to be drawn as it is.
bool QDMGraphicsEdge::drawVisiblePart(QPainter* painter, const QPen& pen, const QRect& viewport) const
{
    const QTransform transform = painter->worldTransform();
    const QRectF onDevice = transform.mapRect(path().controlPointRect());
    if (onDevice.width() <= 4.0 * viewport.width() && onDevice.height() <= 4.0 * viewport.height())
        return false;
    if (!transform.isAffine())
        return false;
    QPen devicePen = pen;
    if (!pen.isCosmetic())
        devicePen.setWidthF(pen.widthF() * std::sqrt(std::abs(transform.determinant())));
    const double reach = devicePen.widthF() + 2.0;
    const QRectF keep = QRectF(viewport).adjusted(-reach, -reach, reach, reach);

    painter->save();
    painter->resetTransform();
    painter->setPen(devicePen);
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() > 1)
            painter->drawPolyline(run);
        run.clear();
    };
    for (const QPolygonF& polyline : transform.map(path()).toSubpathPolygons()) {
        for (qsizetype i = 1; i < polyline.size(); ++i) {
            const QPointF a = polyline.at(i - 1);
            const QPointF b = polyline.at(i);
            if (!keep.intersects(QRectF(a, b).normalized().adjusted(-0.5, -0.5, 0.5, 0.5))) {
                flush();
                continue;
            }
            if (run.isEmpty())
                run.append(a);
            run.append(b);
        }
        flush();
    }
    painter->restore();
    return true;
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

namespace {

// Proper or touching intersection of the segments a1-a2 and b1-b2.
bool segmentsIntersect(QPointF a1, QPointF a2, QPointF b1, QPointF b2)
{
    const auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    const auto within = [](QPointF o, QPointF a, QPointF p) {
        return std::min(o.x(), a.x()) <= p.x() && p.x() <= std::max(o.x(), a.x()) && std::min(o.y(), a.y()) <= p.y()
               && p.y() <= std::max(o.y(), a.y());
    };
    const double d1 = cross(b1, b2, a1);
    const double d2 = cross(b1, b2, a2);
    const double d3 = cross(a1, a2, b1);
    const double d4 = cross(a1, a2, b2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && within(b1, b2, a1)) || (d2 == 0 && within(b1, b2, a2)) || (d3 == 0 && within(a1, a2, b1))
           || (d4 == 0 && within(a1, a2, b2));
}

} // namespace

// QPainterPath::intersects treats an open curve as the area closed by its
// chord, so a cut passing inside the bend of a curve would count as a hit.
// The cut only removes edges whose drawn line it actually crosses: the curve
// is flattened to line segments and each is tested against the cut segment.
bool QDMGraphicsEdge::intersectsWith(QPointF p1, QPointF p2)
{
    const QPainterPath& curve = path();
    const QRectF cutBox = QRectF(p1, p2).normalized();
    const QRectF box = curve.controlPointRect();
    if (cutBox.right() < box.left() || cutBox.left() > box.right() || cutBox.bottom() < box.top()
        || cutBox.top() > box.bottom())
        return false;
    for (const QPolygonF& polyline : curve.toSubpathPolygons()) {
        for (qsizetype i = 1; i < polyline.size(); ++i) {
            if (segmentsIntersect(p1, p2, polyline.at(i - 1), polyline.at(i)))
                return true;
        }
    }
    return false;
}

// Replacing the path announces a geometry change and schedules a repaint of
// the item; paint rebuilds the path every time, so an unchanged path must not
// be handed on or every repaint would schedule the next one.
void QDMGraphicsEdge::applyPath(const QPainterPath& newPath)
{
    if (newPath == path())
        return;
    m_path = newPath;
    setPath(m_path);
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        canvas->trackedItemMoved(this);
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
    applyPath(newPath);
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
    applyPath(newPath);
}
