/*
 * Draws a flowchart node as a scene item and keeps its neighbours, contents and edges in step when
 * it moves or folds. The body is a rectangle centred on the item's origin, so pos() is the node's
 * centre, and painting, edge attachment and the fold button all derive from it. A move arrives in
 * itemChange, which refreshes the attached edges, carries a composite's contents along and hands
 * the new position to the renderer. A press on a composite's button resizes the body, then hides
 * or shows the contents, then pushes connected outside nodes by the change in size. That order
 * matters, because the push distance comes from the old and new bodies.
 */
#include "diagrams/graphics_node.h"

#include "diagrams/diagram_log.h"
#include "diagrams/flowchart_renderer.h"
#include "diagrams/graphics_edge.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQueue>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Both the static size calculation and the item's own font come from here, so text is measured
// with the font it is drawn in.
QFont nodeFont()
{
    return QFont(QStringLiteral("Arial"), 12);
}

QPen outlinePen(const QColor& colour, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

const QColor kOutline(51, 51, 51);

} // namespace

// Needs a non-null node, which is read at once and kept by pointer, so it must outlive the item.
// lastPos starts at the placed position, so the first move yields a true offset. Composites get
// the lower z value and so lie behind the nodes they contain.
GraphicsNode::GraphicsNode(const FlowchartNode* node, FlowchartRenderer* renderer)
    : node(node), font(nodeFont()), renderer(renderer)
{
    calculateBounds();
    setPos(node->pos);
    lastPos = node->pos;
    // Flags after the placement, so construction reports no position change.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setZValue(node->shape == FlowchartNodeShape::Composite ? -2 : 1);
}

// The edge and children lists hold plain pointers, and nothing in them is deleted here.
GraphicsNode::~GraphicsNode() = default;

// Works without an item, so sizes can be known before a scene exists. Text 50 wide and 18 high
// gives 90 by 40 in the default case, where the minimum height applies, and 130 by 58 for a
// rhombus, whose slanted sides need more room. The filled circle and the end state ignore the
// text.
QSizeF GraphicsNode::calculateNodeSize(const QString& text, FlowchartNodeShape shape)
{
    const QFontMetrics metrics(nodeFont());
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    switch (shape) {
    case FlowchartNodeShape::Stadium:
        return QSizeF(std::max(80, tw + 40), std::max(40, th + 30));
    case FlowchartNodeShape::Circle: {
        // The larger padded side serves for both, so the ellipse is a true circle: text of 50 by
        // 18 gives max(90, 38) + 20 = 110.
        const int side = std::max(tw + 40, th + 20) + 20;
        return QSizeF(side, side);
    }
    case FlowchartNodeShape::Rhombus:
    case FlowchartNodeShape::Hexagon:
        return QSizeF(std::max(80, tw + 80), std::max(40, th + 40));
    case FlowchartNodeShape::FilledCircle:
        return QSizeF(24, 24);
    case FlowchartNodeShape::EndState:
        return QSizeF(30, 30);
    default:
        return QSizeF(std::max(80, tw + 40), std::max(40, th + 20));
    }
}

bool GraphicsNode::isComposite() const
{
    return node->shape == FlowchartNodeShape::Composite;
}

// Reads the collapsed flag, so the flag must be set first. For an item already in a scene,
// prepareGeometryChange() has to precede the call, as toggleCollapsed() does.
void GraphicsNode::calculateBounds()
{
    if (!isComposite()) {
        const QSizeF size = calculateNodeSize(node->text, node->shape);
        rect = QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        return;
    }
    if (collapsed) {
        // A folded composite ignores the layout's size: text 60 wide gives 180, the minimum, and
        // text 150 wide gives 230. The fixed height of 44 holds the 36 high title strip and the
        // button.
        const double w = std::max(180, QFontMetrics(font).horizontalAdvance(node->text) + 80);
        rect = QRectF(-w / 2, -22, w, 44);
        return;
    }
    // An expanded composite takes the size stored in the model; if either dimension is zero or
    // negative, the text decides instead.
    QSizeF size = node->size;
    if (size.width() <= 0 || size.height() <= 0)
        size = calculateNodeSize(node->text, node->shape);
    rect = QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
}

QRectF GraphicsNode::boundingRect() const
{
    // The pen is centred on the body's border, so half its width falls outside; the margin of 5
    // covers that, and drawing beyond it could leave traces when the item moves.
    return rect.adjusted(-5, -5, 5, 5);
}

void GraphicsNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The counter is shared by all nodes, so the log gets at most 20 of these lines in total, not
    // 20 for each node.
    static int paintCount = 0;
    if (paintCount < 20) {
        ++paintCount;
        qCDebug(lcDiagrams) << "GraphicsNode::paint called for node" << node->id << "at pos" << pos();
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(font);
    painter->setPen(outlinePen(kOutline, 2));
    painter->setBrush(QBrush(Qt::white));

    using Painter = void (GraphicsNode::*)(QPainter*);
    // Indexed by the numeric value of the shape, so the entries must stay in the order of the
    // FlowchartNodeShape values; a new shape needs its entry at the matching place. A value
    // outside the table draws nothing.
    static const Painter kPainters[] = {
        &GraphicsNode::drawRectangle, &GraphicsNode::drawRoundedRect, &GraphicsNode::drawStadium,
        &GraphicsNode::drawSubroutine, &GraphicsNode::drawCylinder, &GraphicsNode::drawCircle,
        &GraphicsNode::drawAsymmetric, &GraphicsNode::drawRhombus, &GraphicsNode::drawHexagon,
        &GraphicsNode::drawParallelogram, &GraphicsNode::drawTrapezoid, &GraphicsNode::drawFilledCircle,
        &GraphicsNode::drawEndState, &GraphicsNode::drawComposite,
    };
    const int shape = static_cast<int>(node->shape);
    if (shape >= 0 && shape < int(std::size(kPainters)))
        (this->*kPainters[shape])(painter);
}

void GraphicsNode::drawCentredText(QPainter* painter, const QRectF& area)
{
    painter->drawText(area, Qt::AlignCenter, node->text);
}

void GraphicsNode::drawRectangle(QPainter* painter)
{
    painter->drawRect(rect);
    drawCentredText(painter, rect);
}

void GraphicsNode::drawRoundedRect(QPainter* painter)
{
    painter->drawRoundedRect(rect, 10, 10);
    drawCentredText(painter, rect);
}

void GraphicsNode::drawStadium(QPainter* painter)
{
    // A corner radius of half the height turns the short sides into half circles.
    painter->drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    drawCentredText(painter, rect);
}

void GraphicsNode::drawSubroutine(QPainter* painter)
{
    painter->drawRect(rect);
    const int top = int(rect.y());
    const int bottom = int(rect.y() + rect.height());
    painter->drawLine(int(rect.x() + 8), top, int(rect.x() + 8), bottom);
    painter->drawLine(int(rect.x() + rect.width() - 8), top, int(rect.x() + rect.width() - 8), bottom);
    drawCentredText(painter, rect);
}

// The outline runs down the left side, along the lower half of the bottom ellipse, up the right
// side and back along the front rim of the lid; the full lid ellipse is then drawn over it. With h
// = 40 the ellipses are 8 high and the straight sides run from y + 4 to y + 36. The text is
// centred below the lid.
void GraphicsNode::drawCylinder(QPainter* painter)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double e = 0.2 * h;
    QPainterPath path;
    path.moveTo(x, y + e / 2);
    path.lineTo(x, y + h - e / 2);
    path.arcTo(QRectF(x, y + h - e, w, e), 180, 180);
    path.lineTo(x + w, y + e / 2);
    path.arcTo(QRectF(x, y, w, e), 0, -180);
    painter->drawPath(path);
    painter->drawEllipse(QRect(int(x), int(y), int(w), int(e)));
    drawCentredText(painter, QRectF(x, y + e, w, h - e));
}

void GraphicsNode::drawCircle(QPainter* painter)
{
    painter->drawEllipse(rect);
    drawCentredText(painter, rect);
}

// The top edge is shifted right by a fifth of the width: at w = 100 it spans 20 to 100 while the
// bottom spans 0 to 80.
void GraphicsNode::drawAsymmetric(QPainter* painter)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double d = 0.2 * w;
    painter->drawPolygon(QPolygonF({QPointF(x + d, y), QPointF(x + w, y), QPointF(x + w - d, y + h),
                                    QPointF(x, y + h)}));
    drawCentredText(painter, rect);
}

void GraphicsNode::drawParallelogram(QPainter* painter)
{
    drawAsymmetric(painter);
}

void GraphicsNode::drawRhombus(QPainter* painter)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    painter->drawPolygon(QPolygonF({QPointF(x + w / 2, y), QPointF(x + w, y + h / 2),
                                    QPointF(x + w / 2, y + h), QPointF(x, y + h / 2)}));
    drawCentredText(painter, rect);
}

void GraphicsNode::drawHexagon(QPainter* painter)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double d = 0.15 * w;
    painter->drawPolygon(QPolygonF({QPointF(x + d, y), QPointF(x + w - d, y), QPointF(x + w, y + h / 2),
                                    QPointF(x + w - d, y + h), QPointF(x + d, y + h), QPointF(x, y + h / 2)}));
    drawCentredText(painter, rect);
}

void GraphicsNode::drawTrapezoid(QPainter* painter)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double d = 0.15 * w;
    painter->drawPolygon(QPolygonF({QPointF(x + d, y), QPointF(x + w - d, y), QPointF(x + w, y + h),
                                    QPointF(x, y + h)}));
    drawCentredText(painter, rect);
}

void GraphicsNode::drawFilledCircle(QPainter* painter)
{
    const double diameter = std::min(rect.width(), rect.height());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(QColor(30, 30, 30)));
    painter->drawEllipse(QRectF(-diameter / 2, -diameter / 2, diameter, diameter));
}

void GraphicsNode::drawEndState(QPainter* painter)
{
    drawFilledCircle(painter);
    const double diameter = std::min(rect.width(), rect.height());
    drawCentredText(painter, QRectF(-diameter / 2, -diameter / 2, diameter, diameter));
}

void GraphicsNode::drawComposite(QPainter* painter)
{
    const double x = rect.x(), y = rect.y(), w = rect.width();
    const QColor frame(120, 120, 120);
    const QColor title(60, 60, 60);

    painter->setPen(outlinePen(frame, 2, Qt::DashLine));
    painter->setBrush(QBrush(QColor(245, 247, 250)));
    painter->drawRoundedRect(rect, 14, 14);

    QFont bold = font;
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    painter->setPen(title);
    painter->drawText(QRectF(x, y, w - 28, 36), Qt::AlignCenter, node->text);

    const QRectF button = toggleButtonRect();
    painter->setPen(outlinePen(frame, 1));
    painter->setBrush(QBrush(QColor(230, 232, 236)));
    painter->drawRoundedRect(button, 4, 4);
    QFont sign = bold;
    sign.setPointSize(14);
    painter->setFont(sign);
    painter->setPen(title);
    painter->drawText(button, Qt::AlignCenter, collapsed ? QStringLiteral("+") : QStringLiteral("-"));

    // The line closes off the title strip from the contents, so it has no place on a folded
    // composite.
    if (!collapsed) {
        painter->setPen(outlinePen(QColor(180, 180, 180), 1, Qt::DashLine));
        painter->drawLine(int(x + 6), int(y + 36), int(x + w - 6), int(y + 36));
    }
    painter->setFont(font);
}

// Follows the ray from the centre towards the target to the border of the body rectangle, also for
// round or slanted shapes. With a 100 by 40 body at the origin and a target at (200, 50), the ray
// leaves through the right side at (50, 12.5). A target equal to the centre gives angle 0 and so
// the middle of the right side. The result is in the same coordinates as pos().
QPointF GraphicsNode::getConnectionPoint(const QPointF& target) const
{
    const QPointF c = pos();
    const double angle = std::atan2(target.y() - c.y(), target.x() - c.x());
    const double hw = rect.width() / 2;
    const double hh = rect.height() / 2;
    double dx = 0;
    double dy = 0;
    // Compares the ray's slope with the body's diagonal to choose between a vertical side and the
    // top or bottom. With a body of positive height a level ray lands in the first branch, so the
    // division by the tangent below never meets zero.
    if (std::abs(std::cos(angle)) * hh > std::abs(std::sin(angle)) * hw) {
        dx = std::cos(angle) > 0 ? hw : -hw;
        dy = std::tan(angle) * dx;
    } else {
        dy = std::sin(angle) > 0 ? hh : -hh;
        dx = dy / std::tan(angle);
    }
    return c + QPointF(dx, dy);
}

// In item coordinates, like the mouse event's pos(). It is measured from the right edge, so it
// follows the body when that is resized: at a width of 240 it spans x from 90 to 112.
QRectF GraphicsNode::toggleButtonRect() const
{
    if (!isComposite())
        return QRectF(0, 0, 0, 0);
    return QRectF(rect.x() + rect.width() - 30, rect.y() + 7, 22, 22);
}

void GraphicsNode::addEdge(GraphicsEdge* edge)
{
    edges.append(edge);
}

void GraphicsNode::removeEdge(GraphicsEdge* edge)
{
    edges.removeAll(edge);
}

bool GraphicsNode::hasCollapsedAncestor() const
{
    // The visited set keeps a cyclic parent chain from looping.
    QSet<const GraphicsNode*> seen;
    for (const GraphicsNode* up = parentNode; up && !seen.contains(up); up = up->parentNode) {
        if (up->collapsed)
            return true;
        seen.insert(up);
    }
    return false;
}

// True while an enclosing composite is in the middle of moving its contents; itemChange() uses it
// to tell being carried from being moved directly.
bool GraphicsNode::ancestorMovesChildren() const
{
    QSet<const GraphicsNode*> seen;
    for (const GraphicsNode* up = parentNode; up && !seen.contains(up); up = up->parentNode) {
        if (up->movingChildren)
            return true;
        seen.insert(up);
    }
    return false;
}

// One lookup is enough because children holds nested descendants too, not just direct ones. Null
// counts as outside.
bool GraphicsNode::isDescendant(const GraphicsNode* other) const
{
    return other && children.contains(const_cast<GraphicsNode*>(other));
}

// A press on the button is consumed here and does not reach the base handler, so it neither
// selects the composite nor starts a drag.
void GraphicsNode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (isComposite() && event->button() == Qt::LeftButton && toggleButtonRect().contains(event->pos())) {
        toggleCollapsed();
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

QVariant GraphicsNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change != ItemPositionHasChanged)
        return QGraphicsItem::itemChange(change, value);

    // The item already stands at the new position when this notice comes, so edges can be
    // recomputed from pos(); the old position survives in lastPos alone.
    const QPointF newPos = value.toPointF();
    for (GraphicsEdge* edge : std::as_const(edges))
        edge->updatePosition();

    // A nested composite carried by an outer one is in the outer one's list
    // already, so it must not move its own contents a second time.
    if (isComposite() && !children.isEmpty() && !ancestorMovesChildren()) {
        const QPointF offset = newPos - lastPos;
        if (!offset.isNull()) {
            // Each setPos() below re-enters itemChange() on the child, which looks up its parent
            // chain for this flag, so it must be set before the loop and cleared after it.
            movingChildren = true;
            for (GraphicsNode* child : std::as_const(children)) {
                if (child)
                    child->setPos(child->pos() + offset);
            }
            movingChildren = false;
        }
    }
    // Recorded even when an outer composite did the carrying. Otherwise the next direct drag would
    // count that distance again and throw the contents off.
    lastPos = newPos;

    if (renderer)
        renderer->saveNodePosition(node->id, newPos);
    return QGraphicsItem::itemChange(change, value);
}

// Moves start and what is connected to it along one axis, the one on which start lies farther from
// this centre; a tie goes to the horizontal. If a 400 by 300 composite folds to 180 by 44, dx is
// 110 and dy is 128, so a neighbour at (300, 50) from the centre moves 110 to the left. Unfolding
// gives negative values and pushes it back out.
void GraphicsNode::shiftRegion(GraphicsNode* start, double dx, double dy, QList<GraphicsNode*>& shifted)
{
    // The shifted list is shared by all calls of one toggle, so a node reached through several
    // edges still moves once.
    const auto excluded = [&](GraphicsNode* n) {
        return !n || n == this || isDescendant(n) || shifted.contains(n);
    };
    if (excluded(start) || (std::abs(dx) <= 1e-12 && std::abs(dy) <= 1e-12))
        return;

    const QPointF c = pos();
    const QPointF e = start->pos();
    QPointF shift;
    if (std::abs(e.x() - c.x()) >= std::abs(e.y() - c.y()))
        shift = QPointF(e.x() - c.x() >= 0 ? -dx : dx, 0);
    else
        shift = QPointF(0, e.y() - c.y() >= 0 ? -dy : dy);

    // The whole region reachable from start without passing through this
    // composite moves by the one vector. It is collected first and then
    // moved, so a composite in it carries its contents exactly once.
    QList<GraphicsNode*> region;
    QQueue<GraphicsNode*> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        GraphicsNode* n = queue.dequeue();
        // A node may be queued twice before its first visit, for instance through two parallel
        // edges; the second copy is dropped here.
        if (excluded(n))
            continue;
        shifted.append(n);
        region.append(n);
        for (GraphicsEdge* edge : std::as_const(n->edges)) {
            GraphicsNode* other = edge->sourceNode() == n ? edge->targetNode() : edge->sourceNode();
            if (!excluded(other))
                queue.enqueue(other);
        }
    }
    const QSet<GraphicsNode*> inRegion(region.cbegin(), region.cend());
    for (GraphicsNode* n : std::as_const(region)) {
        // A node with an enclosing composite in the region is moved by that composite's
        // itemChange(), so moving it here too would double its shift.
        bool carried = false;
        QSet<const GraphicsNode*> seen;
        for (const GraphicsNode* up = n->parentNode; up && !seen.contains(up); up = up->parentNode) {
            if (inRegion.contains(const_cast<GraphicsNode*>(up))) {
                carried = true;
                break;
            }
            seen.insert(up);
        }
        if (!carried)
            n->setPos(n->pos() + shift);
    }
}

// Flips the state, then adjusts visibility, neighbours and edges in that order. The neighbours
// move through setPos(), so their new positions are reported to the renderer like those of a drag.
void GraphicsNode::toggleCollapsed()
{
    if (!isComposite())
        return;

    const double w0 = rect.width();
    const double h0 = rect.height();
    // Qt needs this notice before the bounding rectangle changes, or the scene's index goes stale.
    prepareGeometryChange();
    collapsed = !collapsed;
    calculateBounds();
    // The body stays centred, so each border moves by half the difference: positive when folding
    // to a smaller body, negative when growing.
    const double dx = (w0 - rect.width()) / 2;
    const double dy = (h0 - rect.height()) / 2;

    QList<GraphicsNode*> contents;
    for (GraphicsNode* child : std::as_const(children)) {
        if (child)
            contents.append(child);
    }
    // Asks the whole parent chain rather than this flag alone, so unfolding an outer composite
    // leaves the contents of a still folded inner one hidden.
    for (GraphicsNode* child : std::as_const(contents))
        child->setVisible(!child->hasCollapsedAncestor());

    QList<GraphicsNode*> shifted;
    // An edge between two contained nodes can appear in the lists of both, and is handled once.
    QSet<GraphicsEdge*> handled;
    for (GraphicsNode* child : std::as_const(contents)) {
        for (GraphicsEdge* edge : std::as_const(child->edges)) {
            if (handled.contains(edge))
                continue;
            handled.insert(edge);
            GraphicsNode* from = edge->sourceNode();
            GraphicsNode* to = edge->targetNode();
            const bool fromInside = isDescendant(from);
            const bool toInside = isDescendant(to);
            if (fromInside && toInside) {
                // An inner edge shows when neither end is hidden by a folded composite, whereas an
                // edge that crosses the border stays visible in both states.
                edge->setVisible(!from->hasCollapsedAncestor() && !to->hasCollapsedAncestor());
            } else {
                edge->setVisible(true);
                if (!fromInside)
                    shiftRegion(from, dx, dy, shifted);
                if (!toInside)
                    shiftRegion(to, dx, dy, shifted);
            }
            edge->updatePosition();
        }
    }
    // Edges attached to the composite itself: the end that is this item is skipped by
    // shiftRegion(), so the far end moves. The update is needed even if nothing moved, because the
    // border they attach to has changed.
    for (GraphicsEdge* edge : std::as_const(edges)) {
        shiftRegion(edge->sourceNode(), dx, dy, shifted);
        shiftRegion(edge->targetNode(), dx, dy, shifted);
        edge->updatePosition();
    }
    update();
}
