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
    if (const std::shared_ptr<Edge> owner = m_edge.lock())
        m_loose = !owner->hasEndSocket();
    setFlag(QGraphicsItem::ItemIsSelectable);
    // The canvas draws its edges beneath every card, in its background
    // (FlowChartScene::drawEdges, or the view itself close up): Qt's item
    // drawing passes over them. The item is there for hit tests and
    // selection, and asks for a repaint of its place when its look changes.
    setFlag(QGraphicsItem::ItemHasNoContents);
    // The canvas keeps each edge's place in its list.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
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
    } else if (change == ItemSelectedHasChanged) {
        m_selected = value.toBool();
        FlowChartScene::itemSelectionChanged(this);
    } else if (change == ItemVisibleHasChanged) {
        FlowChartScene::itemLookChanged(this);
    } else if (change == ItemPositionHasChanged) {
        if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
            canvas->trackedItemMoved(this);
    }
    if (change == ItemSceneHasChanged || change == ItemSelectedHasChanged || change == ItemVisibleHasChanged) {
        if (QGraphicsScene* canvas = scene())
            canvas->update(sceneBoundingRect());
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

const QPen& QDMGraphicsEdge::currentPen() const
{
    return m_loose ? m_penDragging : (m_selected ? m_penSelected : m_pen);
}

void QDMGraphicsEdge::setLoose(bool loose)
{
    if (loose == m_loose)
        return;
    m_loose = loose;
    FlowChartScene::itemLookChanged(this);
    // The canvas draws edges (Qt's painting passes over them), so the
    // repaint is asked of it.
    if (QGraphicsScene* canvas = scene())
        canvas->update(sceneBoundingRect());
}

void QDMGraphicsEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    QPen pen = currentPen();
    if (QDMGraphicsNode::isTinyOnScreen(painter, option)) {
        // Far out a 2-unit line is a fraction of a pixel wide: a one-pixel
        // hairline looks the same and is drawn many times faster.
        painter->setRenderHint(QPainter::Antialiasing, false);
        pen.setWidth(1);
        pen.setCosmetic(true);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    painter->drawPath(path());
}

namespace {

// Collects the pieces of a path on the device that come near a rectangle,
// as segments flattened to a quarter pixel. A cubic whose control points
// all lie outside the rectangle cannot reach into it and is dropped whole;
// the rest is halved until flat. An edge across the canvas thus costs a few
// dozen halvings for the sliver the viewport shows, not the flattening and
// stroking of its whole length. The pieces kept do not depend on the
// rectangle: a part of the device gets the same pieces as the whole.
class VisibleRuns {
public:
    // Whether a piece from `a` to `b` is kept for the rectangle `keep`.
    static bool reaches(const QRectF& keep, QPointF a, QPointF b)
    {
        return keep.intersects(QRectF(a, b).normalized().adjusted(-0.5, -0.5, 0.5, 0.5));
    }

    VisibleRuns(const QRectF& keep, QVector<QLineF>& segments) : m_keep(keep), m_segments(segments) {}

    void add(const QPainterPath& path, const QTransform& transform)
    {
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF point = transform.map(QPointF(e.x, e.y));
            if (e.isLineTo()) {
                addLine(last, point);
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                const QPointF to = transform.map(QPointF(end.x, end.y));
                addCubic(last, point, transform.map(QPointF(c2.x, c2.y)), to, kMaxDepth);
                last = to;
                i += 2;
                continue;
            }
            last = point;
        }
    }

private:
    static constexpr int kMaxDepth = 24;
    static constexpr double kTolerance = 0.25;

    void addLine(QPointF a, QPointF b)
    {
        if (reaches(m_keep, a, b))
            m_segments.append(QLineF(a, b));
    }

    void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth)
    {
        const double left = std::min({p0.x(), p1.x(), p2.x(), p3.x()});
        const double right = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
        const double top = std::min({p0.y(), p1.y(), p2.y(), p3.y()});
        const double bottom = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
        if (right < m_keep.left() || left > m_keep.right() || bottom < m_keep.top() || top > m_keep.bottom())
            return;
        // How far the control points stray from the chord (16 times the
        // square of the greatest distance of the curve from it, at most).
        const double ux = 3.0 * p1.x() - 2.0 * p0.x() - p3.x();
        const double uy = 3.0 * p1.y() - 2.0 * p0.y() - p3.y();
        const double vx = 3.0 * p2.x() - 2.0 * p3.x() - p0.x();
        const double vy = 3.0 * p2.y() - 2.0 * p3.y() - p0.y();
        const double flatness = std::max(ux * ux, vx * vx) + std::max(uy * uy, vy * vy);
        if (depth == 0 || flatness <= 16.0 * kTolerance * kTolerance) {
            addLine(p0, p3);
            return;
        }
        const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
        const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
        const QPointF mid = (p012 + p123) / 2;
        addCubic(p0, p01, p012, mid, depth - 1);
        addCubic(mid, p123, p23, p3, depth - 1);
    }

    QRectF m_keep;
    QVector<QLineF>& m_segments;
};

} // namespace

// An edge that reaches past the viewport is stroked only where it crosses
// the part being painted: its path is flattened on the device (see
// VisibleRuns) and the runs there are drawn with the pen scaled to the
// device. An edge lying wholly in the viewport with a pen of normal width,
// and one not drawn with a solid line, is drawn as it is.
QDMGraphicsEdge::Stroke QDMGraphicsEdge::strokeOnDevice(const QTransform& itemToDevice, const QPen& pen,
                                                        const QRect& viewport, const QRectF& painted,
                                                        const QRectF& bounds, DevicePen* lastPen) const
{
    Stroke stroke;
    stroke.pen = pen;
    stroke.path = m_path;
    stroke.itemToDevice = itemToDevice;
    if (pen.style() != Qt::SolidLine || !itemToDevice.isAffine() || itemToDevice.isRotating())
        return stroke;
    const double scale = std::sqrt(std::abs(itemToDevice.determinant()));
    DevicePen made;
    DevicePen& device = lastPen ? *lastPen : made;
    if (device.scale != scale || device.pen != pen) {
        device.pen = pen;
        device.scale = scale;
        device.onDevice = pen;
        if (!pen.isCosmetic())
            device.onDevice.setWidthF(pen.widthF() * scale);
        // A line less than a pixel and a half wide is drawn one pixel wide,
        // which Qt draws many times faster than a wider smoothed stroke;
        // below a pixel without smoothing, which would only blur it.
        device.width = device.onDevice.widthF();
        const bool cosmetic = device.onDevice.isCosmetic();
        device.hairline = cosmetic ? device.width <= 1.0 : device.width < 1.5;
        device.unsmoothed = cosmetic ? device.width <= 1.0 : device.width < 1.0;
        if (device.hairline) {
            device.onDevice.setWidth(1);
            device.onDevice.setCosmetic(true);
        }
    }
    const double reach = device.width + 2.0;
    const QRectF keep = QRectF(viewport).adjusted(-reach, -reach, reach, reach);
    if (!device.hairline && keep.contains(bounds))
        return stroke;

    stroke.onDevice = true;
    stroke.unsmoothed = device.unsmoothed;
    stroke.pen = device.onDevice;
    // Only the runs crossing the painted part: the rest of the viewport
    // keeps what it shows. The pieces found there are the same as for the
    // whole viewport, so a strip painted after a pan joins seamlessly.
    stroke.area = keep.intersected(painted.adjusted(-reach, -reach, reach, reach));
    return stroke;
}

namespace {

// Hands strokes to one painter, changing its pen, smoothing and transform
// only when they change. The one-pixel lines of consecutive strokes with one
// pen go in one call: the engine draws each such line by itself, so the
// pixels are those of a call per stroke. Wider lines keep a call per stroke,
// as the engine strokes the lines of one call as one shape.
class StrokeQueue {
public:
    StrokeQueue(QPainter* painter, QPointF shift)
        : m_painter(painter), m_smooth(painter->testRenderHint(QPainter::Antialiasing)),
          m_onDevice(QTransform::fromTranslate(shift.x(), shift.y()))
    {
        m_painter->save();
        m_painter->setBrush(Qt::NoBrush);
    }
    ~StrokeQueue()
    {
        flush();
        m_painter->restore();
    }

    void lines(const QPen& pen, bool unsmoothed, const QVector<QLineF>& segments)
    {
        const bool smooth = m_smooth && !unsmoothed;
        const bool alone = pen.isCosmetic() && pen.widthF() <= 1.0;
        if (!m_pending.isEmpty() && (!alone || pen != m_pendingPen || smooth != m_pendingSmooth))
            flush();
        if (!alone) {
            draw(pen, smooth, m_onDevice, [&] { m_painter->drawLines(segments); });
            return;
        }
        m_pendingPen = pen;
        m_pendingSmooth = smooth;
        m_pending += segments;
    }

    void path(const QPen& pen, const QTransform& itemToDevice, const QPainterPath& path)
    {
        flush();
        draw(pen, m_smooth, itemToDevice * m_onDevice, [&] { m_painter->drawPath(path); });
    }

private:
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        draw(m_pendingPen, m_pendingSmooth, m_onDevice, [&] { m_painter->drawLines(m_pending); });
        m_pending.clear();
    }

    template <typename Draw>
    void draw(const QPen& pen, bool smooth, const QTransform& transform, Draw drawIt)
    {
        // The strokes' pens are copies of the edges' pens, drawn by the
        // painters of all bands at once.
        if (m_fresh || pen != m_painter->pen())
            m_painter->setPen(QDMGraphicsEdge::unsharedPen(pen));
        if (m_fresh || smooth != m_painter->testRenderHint(QPainter::Antialiasing))
            m_painter->setRenderHint(QPainter::Antialiasing, smooth);
        if (m_fresh || transform != m_painter->worldTransform())
            m_painter->setWorldTransform(transform);
        m_fresh = false;
        drawIt();
    }

    QPainter* m_painter;
    const bool m_smooth;
    const QTransform m_onDevice;
    bool m_fresh = true;
    QPen m_pendingPen;
    bool m_pendingSmooth = false;
    QVector<QLineF> m_pending;
};

} // namespace

namespace {

// Where a stroke flattened on the device is drawn by a painter of `within`.
QRectF areaWithin(const QDMGraphicsEdge::Stroke& stroke, const QRectF& within)
{
    const double reach = stroke.pen.widthF() + 2.0;
    return stroke.area.intersected(within.adjusted(-reach, -reach, reach, reach));
}

} // namespace

// Each flattened stroke is flattened within the part this painter draws,
// and only the pieces that reach that part go to its engine.
void QDMGraphicsEdge::drawStrokes(QPainter* painter, const std::vector<Stroke>& strokes, const QRectF& within,
                                  QPointF shift)
{
    FlattenedStrokes flattened(strokes, within, 1);
    flattened.flattenPart(0);
    flattened.draw(painter, strokes, within, shift);
}

QDMGraphicsEdge::FlattenedStrokes::FlattenedStrokes(const std::vector<Stroke>& strokes, const QRectF& within,
                                                    int parts)
    : m_strokes(strokes), m_within(within), m_parts(std::max(1, parts)), m_runs(strokes.size()),
      m_pieces(size_t(m_parts))
{
}

std::pair<size_t, size_t> QDMGraphicsEdge::FlattenedStrokes::partRange(int part) const
{
    const size_t count = m_strokes.size();
    return {count * size_t(part) / size_t(m_parts), count * size_t(part + 1) / size_t(m_parts)};
}

void QDMGraphicsEdge::FlattenedStrokes::flattenPart(int part)
{
    const auto [begin, end] = partRange(part);
    QVector<QLineF>& pieces = m_pieces[size_t(part)];
    for (size_t i = begin; i < end; ++i) {
        const Stroke& stroke = m_strokes[i];
        Run& run = m_runs[i];
        run.part = part;
        run.first = int(pieces.size());
        if (stroke.onDevice) {
            const QRectF area = areaWithin(stroke, m_within);
            if (!area.isEmpty())
                VisibleRuns(area, pieces).add(stroke.path, stroke.itemToDevice);
        }
        run.count = int(pieces.size()) - run.first;
    }
}

// The pieces flattened for the whole box that pass the test a flattening
// within `rows` keeps its pieces by: pieces of the whole box beyond that
// lie outside the rows' clip, so the rows show what drawStrokes shows.
void QDMGraphicsEdge::FlattenedStrokes::draw(QPainter* painter, const std::vector<Stroke>& strokes,
                                             const QRectF& rows, QPointF shift) const
{
    StrokeQueue queue(painter, shift);
    QVector<QLineF> segments;
    for (size_t i = 0; i < strokes.size() && i < m_runs.size(); ++i) {
        const Stroke& stroke = strokes[i];
        if (!stroke.onDevice) {
            queue.path(stroke.pen, stroke.itemToDevice, stroke.path);
            continue;
        }
        const QRectF area = areaWithin(stroke, rows);
        if (area.isEmpty())
            continue;
        const Run& run = m_runs[i];
        const QVector<QLineF>& pieces = m_pieces[size_t(run.part)];
        segments.clear();
        for (int k = run.first; k < run.first + run.count; ++k) {
            const QLineF& piece = pieces[k];
            if (VisibleRuns::reaches(area, piece.p1(), piece.p2()))
                segments.append(piece);
        }
        // Separate segments: stroking a long polyline as one shape costs
        // far more than its pieces, and at a quarter pixel of flattening the
        // joins between them cannot be seen.
        if (!segments.isEmpty())
            queue.lines(stroke.pen, stroke.unsmoothed, segments);
    }
}

namespace {

// Whether a cubic comes into the rectangle, halving it until a piece ends
// inside or is flat to a unit; stops at the first piece found.
bool cubicComesNear(QPointF p0, QPointF p1, QPointF p2, QPointF p3, const QRectF& keep, int depth)
{
    const QRectF box = QRectF(QPointF(std::min({p0.x(), p1.x(), p2.x(), p3.x()}), std::min({p0.y(), p1.y(), p2.y(), p3.y()})),
                              QPointF(std::max({p0.x(), p1.x(), p2.x(), p3.x()}), std::max({p0.y(), p1.y(), p2.y(), p3.y()})));
    if (!keep.intersects(box.adjusted(-0.5, -0.5, 0.5, 0.5)))
        return false;
    if (keep.contains(p0) || keep.contains(p3) || depth == 0 || (box.width() <= 1.0 && box.height() <= 1.0))
        return true;
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    return cubicComesNear(p0, p01, p012, mid, keep, depth - 1) || cubicComesNear(mid, p123, p23, p3, keep, depth - 1);
}

} // namespace

QPen QDMGraphicsEdge::unsharedPen(const QPen& pen)
{
    QPen own(pen.brush(), pen.widthF(), pen.style(), pen.capStyle(), pen.joinStyle());
    own.setCosmetic(pen.isCosmetic());
    own.setMiterLimit(pen.miterLimit());
    // A pattern of its own is there already; only the standard ones are
    // made on first use.
    if (pen.style() == Qt::CustomDashLine)
        own.setDashPattern(pen.dashPattern());
    own.setDashOffset(pen.dashOffset());
    return own;
}

void QDMGraphicsEdge::appendVisibleSegments(const QPainterPath& path, const QTransform& itemToDevice,
                                            const QRectF& deviceRect, QVector<QLineF>& segments)
{
    VisibleRuns(deviceRect, segments).add(path, itemToDevice);
}

bool QDMGraphicsEdge::comesNear(const QRectF& sceneRect) const
{
    return comesNear(sceneRect, scenePos());
}

bool QDMGraphicsEdge::comesNear(const QRectF& sceneRect, QPointF at) const
{
    // The reach of the stroke and of the shape that hit tests use.
    const QRectF keep = sceneRect.adjusted(-8, -8, 8, 8);
    const QPainterPath& line = m_path;
    const QPointF offset = at;
    if (!keep.intersects(line.controlPointRect().translated(offset)))
        return false;
    QPointF last;
    for (int i = 0; i < line.elementCount(); ++i) {
        const QPainterPath::Element e = line.elementAt(i);
        const QPointF point = QPointF(e.x, e.y) + offset;
        if (e.isLineTo() && keep.intersects(QRectF(last, point).normalized().adjusted(-0.5, -0.5, 0.5, 0.5)))
            return true;
        if (e.isCurveTo() && i + 2 < line.elementCount()) {
            const QPointF c2 = QPointF(line.elementAt(i + 1).x, line.elementAt(i + 1).y) + offset;
            const QPointF end = QPointF(line.elementAt(i + 2).x, line.elementAt(i + 2).y) + offset;
            if (cubicComesNear(last, point, c2, end, keep, 24))
                return true;
            last = end;
            i += 2;
            continue;
        }
        if (e.isMoveTo() && keep.contains(point))
            return true;
        last = point;
    }
    return false;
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
    const QRectF before = sceneBoundingRect();
    m_path = newPath;
    setPath(m_path);
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene())) {
        canvas->trackedItemMoved(this);
        canvas->update(before.united(sceneBoundingRect()));
    }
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
