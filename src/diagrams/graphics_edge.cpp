#include "diagrams/graphics_edge.h"

#include "diagrams/graphics_node.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cmath>

namespace {

QFont labelFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

// The first visible item up the parent chain; the item itself when none is.
GraphicsNode* shownNode(GraphicsNode* node)
{
    QSet<GraphicsNode*> seen;
    for (GraphicsNode* current = node; current && !seen.contains(current); current = current->parentNode) {
        if (current->isVisible())
            return current;
        seen.insert(current);
    }
    return node;
}

} // namespace

GraphicsEdge::GraphicsEdge(const FlowchartEdge* edge, GraphicsNode* source, GraphicsNode* target)
    : edge(edge), source(source), target(target)
{
    setZValue(-1);
    source->addEdge(this);
    target->addEdge(this);
    calculatePoints();
}

GraphicsEdge::~GraphicsEdge()
{
    source->removeEdge(this);
    target->removeEdge(this);
}

void GraphicsEdge::calculatePoints()
{
    GraphicsNode* shownSource = shownNode(source);
    GraphicsNode* shownTarget = shownNode(target);
    startPoint = shownSource->getConnectionPoint(shownTarget->pos());
    endPoint = shownTarget->getConnectionPoint(shownSource->pos());
}

void GraphicsEdge::updatePosition()
{
    prepareGeometryChange();
    calculatePoints();
    update();
}

QRectF GraphicsEdge::boundingRect() const
{
    return QRectF(startPoint, endPoint).normalized().adjusted(-40, -40, 40, 40);
}

QPolygonF GraphicsEdge::arrowHead(const QPointF& from, const QPointF& to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length < 0.001)
        return QPolygonF();
    const double ux = d.x() / length;
    const double uy = d.y() / length;
    const double c = std::cos(M_PI / 6);
    const double s = std::sin(M_PI / 6);
    const QPointF a(to.x() - 12 * c * ux + 12 * s * uy, to.y() - 12 * c * uy - 12 * s * ux);
    const QPointF b(to.x() - 12 * c * ux - 12 * s * uy, to.y() - 12 * c * uy + 12 * s * ux);
    return QPolygonF({to, a, b});
}

QRectF GraphicsEdge::labelPlate(const QPointF& from, const QPointF& to, const QSize& labelSize)
{
    const QPointF middle = (from + to) / 2;
    const QPointF topLeft = middle - QPointF(labelSize.width() / 2, labelSize.height() / 2) - QPointF(5, 5);
    return QRectF(topLeft, QSizeF(labelSize.width() + 10, labelSize.height() + 10));
}

void GraphicsEdge::drawArrow(QPainter* painter, const QPointF& from, const QPointF& to, bool filled)
{
    const QPolygonF head = arrowHead(from, to);
    if (head.isEmpty())
        return;
    if (filled)
        painter->setBrush(QBrush(painter->pen().color()));
    QPainterPath path;
    path.addPolygon(head);
    path.closeSubpath();
    painter->drawPath(path);
}

void GraphicsEdge::drawDottedLine(QPainter* painter, const QPointF& from, const QPointF& to)
{
    QPen pen = painter->pen();
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->drawLine(from, to);
}

void GraphicsEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPointF d = endPoint - startPoint;
    if (d.x() * d.x() + d.y() * d.y() < 0.5)
        return;   // overlapping nodes, or both ends hidden in one box

    const QColor colour(51, 51, 51);
    const bool thick = edge->type == FlowchartEdgeType::Thick;
    const QPen pen(QBrush(colour), thick ? 4 : 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    if (edge->type == FlowchartEdgeType::Dotted) {
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        painter->setPen(dashed);
    }
    painter->drawLine(startPoint, endPoint);
    if (edge->type != FlowchartEdgeType::Open)
        drawArrow(painter, startPoint, endPoint, true);

    if (edge->label.isEmpty())
        return;
    const QFont font = labelFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QSize labelSize(metrics.horizontalAdvance(edge->label), metrics.height());
    const QRectF plate = labelPlate(startPoint, endPoint, labelSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::white));
    painter->drawRect(plate);
    painter->setPen(colour);
    painter->drawText(plate, Qt::AlignCenter, edge->label);
}
