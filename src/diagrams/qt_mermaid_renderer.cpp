/*
 * Draws parsed nodes and edges as items of a graphics scene. Rendering empties the scene, adds one
 * item per node at its layout position, and then adds edges between the positions of the node
 * items they name. Node items work in coordinates centred on their own origin, while edge items
 * stay at the scene origin and draw with scene coordinates. Both choose their drawing method by
 * the number stored in the record, the node's shape or the edge's style. The theme only sets the
 * background colour used by the next rendering.
 */
#include "diagrams/qt_mermaid_renderer.h"

#include "diagrams/diagram_log.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont arial(int points)
{
    return QFont(QStringLiteral("Arial"), points);
}

QPen shapePen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// Copies the record, so the item does not depend on the caller's list. The position becomes the
// centre of the shape because the rectangle is built around the origin.
MermaidNodeItem::MermaidNodeItem(const MermaidNode& node, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_node(node)
{
    calculateSize();
    setPos(node.position);
}

MermaidNodeItem::~MermaidNodeItem() = default;

// Adds padding and then enlarges the shapes whose slanted sides or curves take room from the text.
// A text of 60 by 16 starts as 100 by 36; it becomes 140 by 50.4 as a Rhombus, 100 by 100 as a
// Circle and 120 by 36 as a Hexagon.
QSizeF MermaidNodeItem::sizeFor(MermaidNodeShape shape, const QSize& textSize)
{
    double w = textSize.width() + 40;
    double h = textSize.height() + 20;
    switch (shape) {
    case MermaidNodeShape::Rhombus:
        w *= 1.4;
        h *= 1.4;
        break;
    case MermaidNodeShape::Circle:
        w = h = std::max(w, h);
        break;
    case MermaidNodeShape::Hexagon:
        w *= 1.2;
        break;
    default:
        break;
    }
    return QSizeF(w, h);
}

void MermaidNodeItem::calculateSize()
{
    // Must be the same font as in drawText, otherwise the measured width would not fit the text
    // that is drawn.
    const QFontMetrics metrics(arial(10));
    const QSizeF size = sizeFor(m_node.shape, QSize(metrics.horizontalAdvance(m_node.text), metrics.height()));
    // Centred on (0, 0); the Rhombus, Circle and Hexagon drawings rely on this when they use 0 as
    // the middle.
    m_rect = QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
}

QRectF MermaidNodeItem::boundingRect() const
{
    // Half of the outline's width falls outside the rectangle, so the area reported to the scene
    // has to be larger than the shape itself.
    return m_rect.adjusted(-10, -10, 10, 10);
}

QPointF MermaidNodeItem::getCenter() const
{
    return pos();
}

void MermaidNodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    using Painter = void (MermaidNodeItem::*)(QPainter*);
    // Indexed by the numeric value of MermaidNodeShape, so the entries have to keep the order of
    // that enum. A shape added there needs an entry here; a value outside the table draws nothing.
    static const Painter kPainters[] = {
        &MermaidNodeItem::drawRectangle, &MermaidNodeItem::drawRoundRect, &MermaidNodeItem::drawStadium,
        &MermaidNodeItem::drawRhombus,   &MermaidNodeItem::drawCircle,    &MermaidNodeItem::drawHexagon,
    };
    const int shape = static_cast<int>(m_node.shape);
    if (shape >= 0 && shape < int(std::size(kPainters)))
        (this->*kPainters[shape])(painter);
}

// Called last by each shape method, since the fill would otherwise cover the text.
void MermaidNodeItem::drawText(QPainter* painter)
{
    painter->setPen(QColor(QStringLiteral("#333333")));
    painter->setFont(arial(10));
    painter->drawText(m_rect, Qt::AlignCenter, m_node.text);
}

void MermaidNodeItem::drawRectangle(QPainter* painter)
{
    painter->setPen(shapePen(QColor(QStringLiteral("#4A90E2")), 2));
    painter->setBrush(QColor(QStringLiteral("#E3F2FD")));
    painter->drawRect(m_rect);
    drawText(painter);
}

void MermaidNodeItem::drawRoundRect(QPainter* painter)
{
    painter->setPen(shapePen(QColor(QStringLiteral("#4A90E2")), 2));
    painter->setBrush(QColor(QStringLiteral("#E3F2FD")));
    painter->drawRoundedRect(m_rect, 10, 10);
    drawText(painter);
}

void MermaidNodeItem::drawStadium(QPainter* painter)
{
    painter->setPen(shapePen(QColor(QStringLiteral("#4A90E2")), 2));
    painter->setBrush(QColor(QStringLiteral("#E3F2FD")));
    // A corner radius of half the height turns the two short sides into semicircles.
    painter->drawRoundedRect(m_rect, m_rect.height() / 2, m_rect.height() / 2);
    drawText(painter);
}

void MermaidNodeItem::drawRhombus(QPainter* painter)
{
    painter->setPen(shapePen(QColor(QStringLiteral("#FFA726")), 2));
    painter->setBrush(QColor(QStringLiteral("#FFF3E0")));
    painter->drawPolygon(QPolygonF({QPointF(0, m_rect.top()), QPointF(m_rect.right(), 0),
                                    QPointF(0, m_rect.bottom()), QPointF(m_rect.left(), 0)}),
                         Qt::OddEvenFill);
    drawText(painter);
}

void MermaidNodeItem::drawCircle(QPainter* painter)
{
    painter->setPen(shapePen(QColor(QStringLiteral("#66BB6A")), 2));
    painter->setBrush(QColor(QStringLiteral("#E8F5E9")));
    // sizeFor has already made both sides equal for a Circle, so this is half of either one.
    const double r = std::max(m_rect.width(), m_rect.height()) / 2;
    painter->drawEllipse(QRectF(-r, -r, 2 * r, 2 * r));
    drawText(painter);
}

void MermaidNodeItem::drawHexagon(QPainter* painter)
{
    painter->setPen(shapePen(QColor(QStringLiteral("#AB47BC")), 2));
    painter->setBrush(QColor(QStringLiteral("#F3E5F5")));
    // The slanted ends each take a fifth of the width. At 120 wide that is 24, so the top edge
    // runs from -36 to 36 and the points lie at -60 and 60.
    const double b = 0.2 * m_rect.width();
    const double l = m_rect.left(), t = m_rect.top(), r = m_rect.right(), btm = m_rect.bottom();
    painter->drawPolygon(QPolygonF({QPointF(l + b, t), QPointF(r - b, t), QPointF(r, 0), QPointF(r - b, btm),
                                    QPointF(l + b, btm), QPointF(l, 0)}),
                         Qt::OddEvenFill);
    drawText(painter);
}

// The end points are used as they are for drawing, so the item has to stay at position (0, 0) for
// them to be right in the scene.
MermaidEdgeItem::MermaidEdgeItem(const MermaidEdge& edge, const QPointF& startPoint, const QPointF& endPoint,
                                 QGraphicsItem* parent)
    : QGraphicsItem(parent), m_edge(edge), m_startPoint(startPoint), m_endPoint(endPoint)
{
}

MermaidEdgeItem::~MermaidEdgeItem() = default;

// Minimum and absolute difference make the rectangle valid whichever way the edge runs, and the
// margin of 20 also gives a horizontal or vertical edge some area.
QRectF MermaidEdgeItem::boundingRect() const
{
    const double left = std::min(m_startPoint.x(), m_endPoint.x()) - 20;
    const double top = std::min(m_startPoint.y(), m_endPoint.y()) - 20;
    return QRectF(left, top, std::abs(m_endPoint.x() - m_startPoint.x()) + 40,
                  std::abs(m_endPoint.y() - m_startPoint.y()) + 40);
}

// Returns the tip and two corners, each at distance size from the tip and 30 degrees to either
// side of the line. For an edge running right to (100, 0) with size 10, the corners are about
// (91.3, -5) and (91.3, 5).
QPolygonF MermaidEdgeItem::arrowHead(const QPointF& start, const QPointF& end, double size)
{
    // The vertical difference is negated because y grows downwards in the scene.
    const double a = std::atan2(-(end.y() - start.y()), end.x() - start.x());
    const QPointF p1 = end - QPointF(std::sin(a + M_PI / 3) * size, std::cos(a + M_PI / 3) * size);
    const QPointF p2 = end - QPointF(std::sin(a + M_PI - M_PI / 3) * size, std::cos(a + M_PI - M_PI / 3) * size);
    return QPolygonF({end, p1, p2});
}

void MermaidEdgeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The numbers are the style values written by the parser. Any other value draws no line, but
    // its label is still drawn.
    switch (m_edge.style) {
    case 0: drawArrow(painter); break;
    case 1: drawLine(painter); break;
    case 2: drawDotArrow(painter); break;
    case 3: drawThickArrow(painter); break;
    default: break;
    }
    drawLabel(painter);
}

// A headSize of 0 leaves out the arrowhead, as for plain lines. The brush has the line's colour so
// that the head is filled.
void MermaidEdgeItem::drawStyled(QPainter* painter, const QColor& colour, int width, Qt::PenStyle style,
                                 double headSize)
{
    painter->setPen(shapePen(colour, width, style));
    painter->setBrush(colour);
    painter->drawLine(m_startPoint, m_endPoint);
    if (headSize > 0)
        painter->drawPolygon(arrowHead(m_startPoint, m_endPoint, headSize), Qt::OddEvenFill);
}

void MermaidEdgeItem::drawArrow(QPainter* painter)
{
    drawStyled(painter, QColor(QStringLiteral("#757575")), 2, Qt::SolidLine, 10);
}

void MermaidEdgeItem::drawLine(QPainter* painter)
{
    drawStyled(painter, QColor(QStringLiteral("#757575")), 2, Qt::SolidLine, 0);
}

void MermaidEdgeItem::drawDotArrow(QPainter* painter)
{
    drawStyled(painter, QColor(QStringLiteral("#757575")), 2, Qt::DashLine, 10);
}

void MermaidEdgeItem::drawThickArrow(QPainter* painter)
{
    drawStyled(painter, QColor(QStringLiteral("#1976D2")), 3, Qt::SolidLine, 12);
}

void MermaidEdgeItem::drawLabel(QPainter* painter)
{
    if (m_edge.label.isEmpty())
        return;
    const QFont font = arial(9);
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(m_edge.label);
    const int th = metrics.height();
    const QPointF middle = (m_startPoint + m_endPoint) / 2;
    // Puts 5 units of space left and right of the text and 2 above and below. A label of 40 by 14
    // around (100, 50) gets a box from (75, 41), 50 wide and 18 high.
    const QRectF box(middle.x() - tw / 2 - 5, middle.y() - th / 2 - 2, tw + 10, th + 4);
    // The translucent white mutes the line behind the label, so it has to be painted before the
    // text.
    painter->fillRect(box, QColor(255, 255, 255, 200));
    painter->setPen(QColor(QStringLiteral("#666666")));
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, m_edge.label);
}

// The scene is kept as a plain pointer and used without a null check, so it must exist for as long
// as this renderer is used.
QtMermaidRenderer::QtMermaidRenderer(QGraphicsScene* scene) : m_scene(scene)
{
    applyLightTheme();
}

void QtMermaidRenderer::applyLightTheme()
{
    m_backgroundColor = QColor(QStringLiteral("#FFFFFF"));
}

void QtMermaidRenderer::applyDarkTheme()
{
    m_backgroundColor = QColor(QStringLiteral("#1E1E1E"));
}

// Any name other than "dark" selects the light colours. Only the stored colour changes here; the
// scene takes it over in render.
void QtMermaidRenderer::setTheme(const QString& name)
{
    if (name == QLatin1String("dark"))
        applyDarkTheme();
    else
        applyLightTheme();
}

// The scene deletes all its items, including any that were added elsewhere. The map has to be
// emptied with it, or it would keep pointers to deleted items.
void QtMermaidRenderer::clear()
{
    m_scene->clear();
    m_nodeItems.clear();
}

// An empty node list leaves the scene empty with its former background. Nodes are added before
// edges because the edges look up their ends in the map filled by the first loop.
void QtMermaidRenderer::render(const QList<MermaidNode>& nodes, const QList<MermaidEdge>& edges)
{
    clear();
    if (nodes.isEmpty()) {
        qCDebug(lcDiagrams) << "No nodes to render";
        return;
    }
    m_scene->setBackgroundBrush(QBrush(m_backgroundColor));
    for (const MermaidNode& node : nodes) {
        auto* item = new MermaidNodeItem(node);
        // From here on the scene owns the item; the map only refers to it.
        m_scene->addItem(item);
        m_nodeItems.insert(node.id, item);
    }
    for (const MermaidEdge& edge : edges) {
        MermaidNodeItem* from = m_nodeItems.value(edge.from);
        MermaidNodeItem* to = m_nodeItems.value(edge.to);
        // An edge that names an unknown node is left out without an error.
        if (!from || !to)
            continue;
        auto* item = new MermaidEdgeItem(edge, from->pos(), to->pos());
        m_scene->addItem(item);
        // Nodes keep the default z value of 0, so they are painted over the parts of the
        // centre-to-centre lines that run inside them.
        item->setZValue(-1);
    }
    // Set after all items are in place, so that the rectangle fits this diagram with a margin of
    // 50 on each side.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-50, -50, 50, 50));
}
