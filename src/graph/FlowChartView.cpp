#include "graph/FlowChartView.h"

#include "graph/FlowChartScene.h"
#include "graph/canvas_chunk.h"
#include "graph/canvas_prompts.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_cutLine.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "graph/paint_strips.h"
#include "variables/typed_variable_manager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QSemaphore>
#include <QThread>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QStyleOptionRubberBand>
#include <QWheelEvent>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A picture drawn anew is split into at most this many bands, each at
// least this many rows tall and this many pixels large (a pan's strip
// stays on one thread: waking others would cost more than it saves).
constexpr int kMaxBands = 8;
constexpr int kMinBandRows = 120;
constexpr qint64 kMinBandPixels = 200 * 1000;

// Items that a Shift press or release treats like a Ctrl one: a node's card
// and what lies on it, and edges.
bool selectsWithShift(QGraphicsItem* item)
{
    if (!item)
        return false;
    if (dynamic_cast<QDMGraphicsNode*>(item) || dynamic_cast<QDMGraphicsEdge*>(item))
        return true;
    return item->parentItem() && dynamic_cast<QDMGraphicsNode*>(item->parentItem());
}

bool exactly(const QInputEvent* event, Qt::KeyboardModifiers modifiers)
{
    return event->modifiers() == modifiers;
}

// Whether two paths have the same elements, to the bit: one drawn in the
// other's place gives the same pixels.
bool samePath(const QPainterPath& a, const QPainterPath& b)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element& x = a.elementAt(i);
        const QPainterPath::Element& y = b.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y)
            return false;
    }
    return true;
}

} // namespace

FlowChartView::FlowChartView(QWidget* parent)
    : QGraphicsView(parent), m_prompts(std::make_shared<DialogCanvasPrompts>())
{
    spdlog::info("流程图视图创建成功");
    applyViewSettings();
    m_zoomRest.setSingleShot(true);
    m_zoomRest.setInterval(kZoomRestMs);
    connect(&m_zoomRest, &QTimer::timeout, this, &FlowChartView::zoomRested);
    // A rubber band dragged past the viewport selects what it covers there
    // too: that part is drawn again before the band selects.
    connect(this, &QGraphicsView::rubberBandChanged, this, [this](QRect band, QPointF from, QPointF to) {
        if (!band.isNull())
            updateDrawnArea(QRectF(from, to).normalized().united(mapToScene(band).boundingRect()));
    });
}

FlowChartView::FlowChartView(std::shared_ptr<Scene> scene, QWidget* parent) : FlowChartView(parent)
{
    setCustomSence(scene);
    if (scene)
        setScene(scene->getFcScene());
    init();
}

FlowChartView::~FlowChartView()
{
    delete m_contextMenu;
    m_contextMenu = nullptr;
    // The cut line belongs to this view, not to the document's canvas.
    delete m_cutLine;
    m_cutLine = nullptr;
    spdlog::info("流程图视图删除成功");
}

void FlowChartView::applyViewSettings()
{
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAcceptDrops(true);
    // No cached background: close up the edges are drawn with the grid,
    // and a pan moves the drawn pixels and paints only the strip that came
    // into view (scrollContentsBy).
    setCacheMode(QGraphicsView::CacheNone);
    // The canvas covers every pixel it paints with its opaque background,
    // so Qt need not fill the viewport first (a full-size fill on every
    // zoom step); paintEvent fills it where the scene would not.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Every zoom step moves the sliders, and the bars are as long as the
    // canvas (see StripPaintedBarStyle).
    auto* barStyle = new paintstrips::StripPaintedBarStyle;
    barStyle->setParent(this);
    verticalScrollBar()->setStyle(barStyle);
    horizontalScrollBar()->setStyle(barStyle);
}

// Close up the view draws the grid and the edges on its viewport itself
// (drawGridAndEdges); on other devices the canvas does (its background).
void FlowChartView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (m_drawingEdges && painter->device() == viewport())
        drawGridAndEdges(painter, rect);
    else
        QGraphicsView::drawBackground(painter, rect);
}

void FlowChartView::drawGrid(QPainter* painter, const QRectF& rect)
{
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        canvas->drawGrid(painter, rect);
    else
        QGraphicsView::drawBackground(painter, rect);
}

void FlowChartView::updateDrawnArea(const QRectF& extra)
{
    if (m_transformChanging)
        return;
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        canvas->updateDrawnArea(extra);
}

// The drawn area follows the view wherever what it shows changes, before
// the repaint, so that the cards coming into view are drawn in that repaint.
void FlowChartView::paintEvent(QPaintEvent* event)
{
    updateDrawnArea();
    auto* canvas = qobject_cast<FlowChartScene*>(scene());
    if (canvas)
        canvas->settlePiles();
    if (!scene() || !scene()->backgroundBrush().isOpaque()) {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
    }
    if (!canvas || !isFarOut()) {
        m_drawingEdges = canvas != nullptr;
        m_paintedRegion = event->region();
        QGraphicsView::paintEvent(event);
        m_drawingEdges = false;
        return;
    }
    paintFarOut(*canvas, event->rect());
}

// The grid and the graph far out, kept as a picture of the viewport while
// the canvas does not change: a pan moves the picture and draws only the
// strip that came into view; a zoom step, a change on the canvas or a new
// viewport size draws it anew.
void FlowChartView::updateFarOutPicture(FlowChartScene& canvas)
{
    if (m_farOutCanvas != &canvas) {
        // Any change the canvas announces makes the picture stale.
        QObject::disconnect(m_farOutCanvasChanged);
        m_farOutCanvasChanged = connect(&canvas, &QGraphicsScene::changed, this,
                                         [this](const QList<QRectF>& changed) {
                                             if (!changed.isEmpty())
                                                 m_farOutPictureValid = false;
                                         });
        m_farOutCanvas = &canvas;
        m_farOutPictureValid = false;
        m_farOutGraph.reset();
    }
    const QTransform now = viewportTransform();
    const qreal ratio = viewport()->devicePixelRatio();
    const QSize size = viewport()->size() * ratio;
    QRegion stale(viewport()->rect());
    // Moving the picture works in whole device pixels; on a scaled screen
    // it is drawn anew instead.
    if (m_farOutPictureValid && ratio == 1.0 && m_farOutPicture.size() == size
        && now.m11() == m_farOutPictureTransform.m11()
        && now.m22() == m_farOutPictureTransform.m22() && now.m12() == 0 && now.m21() == 0) {
        const double dx = now.dx() - m_farOutPictureTransform.dx();
        const double dy = now.dy() - m_farOutPictureTransform.dy();
        if (dx == std::round(dx) && dy == std::round(dy)) {
            stale = QRegion();
            if (dx != 0 || dy != 0)
                m_farOutPicture.scroll(int(dx), int(dy), m_farOutPicture.rect(), &stale);
        }
    }
    if (m_farOutPicture.size() != size) {
        m_farOutPicture = QPixmap(size);
        m_farOutPicture.setDevicePixelRatio(ratio);
    }
    m_farOutPictureTransform = now;
    m_farOutPictureValid = true;
    if (stale.isEmpty())
        return;
    const QRect box = stale.boundingRect() & m_farOutPicture.rect();
    const int bands = bandsFor(box);
    if (bands < 2) {
        QPainter painter(&m_farOutPicture);
        painter.setRenderHints(renderHints());
        painter.setClipRegion(stale);
        painter.setWorldTransform(now);
        const QRectF exposed = mapToScene(stale.boundingRect().adjusted(-1, -1, 1, 1)).boundingRect();
        drawGrid(&painter, exposed);
        FlowChartScene::paintFarOut(&painter, farOutGraph(canvas), exposed);
        return;
    }
    drawFarOutInBands(canvas, stale, box, bands);
}

// The whole graph, gathered on this thread (no band touches an item) after
// the canvas changed (its revision); zoom steps and pans draw from it
// again, also after the view was close up, where only what is left out
// changes.
const FlowChartScene::FarOutGraph& FlowChartView::farOutGraph(FlowChartScene& canvas)
{
    if (!m_farOutGraph || m_farOutGraphRevision != canvas.revision()) {
        m_farOutGraph = std::make_shared<const FlowChartScene::FarOutGraph>(canvas.gatherFarOut());
        m_farOutGraphRevision = canvas.revision();
    }
    return *m_farOutGraph;
}

// A zoom step far out draws the whole picture anew, which is mostly lines
// of edges across the view: each band flattens and draws what crosses its
// rows.
void FlowChartView::drawFarOutInBands(FlowChartScene& canvas, const QRegion& stale, const QRect& box, int bands)
{
    const FlowChartScene::FarOutGraph& graph = farOutGraph(canvas);
    paintInBands(stale, box, bands, [&](QPainter& painter, const QRectF& exposed, const QRect&, int) {
        drawGrid(&painter, exposed);
        FlowChartScene::paintFarOut(&painter, graph, exposed);
    });
    QPainter painter(&m_farOutPicture);
    painter.setClipRegion(stale);
    painter.drawImage(box.topLeft(), m_bandImage, box);
}

// Draws `box` of the viewport into m_bandImage, split into row bands drawn
// at once by a few threads, each with a painter of its own on its rows of
// the one image. The painter maps the scene onto the band; `exposed` is the
// band in scene coordinates, `rows` the band in the viewport, `band` its
// number.
void FlowChartView::paintInBands(const QRegion& region, const QRect& box, int bands, const BandPainter& paintBand)
{
    if (m_bandImage.size() != viewport()->size())
        m_bandImage = QImage(viewport()->size(), QImage::Format_RGB32);
    const QTransform now = viewportTransform();
    struct Band {
        QImage rows;   // the band's rows of m_bandImage, not a copy
        QRect onViewport;
        QRectF exposed;
        int index;
    };
    std::vector<Band> parts;
    for (int i = 0; i < bands; ++i) {
        const int top = box.top() + box.height() * i / bands;
        const int bottom = box.top() + box.height() * (i + 1) / bands;
        parts.push_back({QImage(m_bandImage.scanLine(top), m_bandImage.width(), bottom - top,
                                m_bandImage.bytesPerLine(), m_bandImage.format()),
                         QRect(box.left(), top, box.width(), bottom - top),
                         mapToScene(QRect(box.left(), top, box.width(), bottom - top).adjusted(-1, -1, 1, 1))
                             .boundingRect(),
                         i});
    }
    const QPainter::RenderHints hints = renderHints();
    const auto paint = [&](Band& band) {
        const int top = band.onViewport.top();
        QPainter painter(&band.rows);
        painter.setRenderHints(hints);
        painter.setClipRegion(region.translated(0, -top) & band.rows.rect());
        painter.setWorldTransform(now * QTransform::fromTranslate(0, -top));
        paintBand(painter, band.exposed, band.onViewport, band.index);
    };
    runAtOnce(int(parts.size()), [&](int part) { paint(parts[size_t(part)]); });
}

// Runs task(0) ... task(count - 1) at once, task(0) on this thread and the
// others on the band threads, and returns when all have ended.
void FlowChartView::runAtOnce(int count, const std::function<void(int)>& task)
{
    if (!m_bandThreads) {
        m_bandThreads = std::make_unique<QThreadPool>();
        m_bandThreads->setMaxThreadCount(kMaxBands - 1);
    }
    QSemaphore done;
    for (int i = 1; i < count; ++i) {
        m_bandThreads->start([&, i] {
            task(i);
            done.release();
        });
    }
    if (count > 0)
        task(0);
    done.acquire(std::max(0, count - 1));
}

int FlowChartView::bandsFor(const QRect& box) const
{
    if (viewport()->devicePixelRatio() != 1.0)
        return 1;
    const qint64 pixels = qint64(box.width()) * box.height();
    return std::max(1, std::min({kMaxBands, QThread::idealThreadCount(), box.height() / kMinBandRows,
                                 int(pixels / kMinBandPixels)}));
}

// Close up the view draws the grid and then the edges, which lie beneath
// every other item, in the same pass (in bands when much is painted); the
// items are drawn over them by Qt, the edges leaving themselves out.
void FlowChartView::drawGridAndEdges(QPainter* painter, const QRectF& rect)
{
    auto* canvas = qobject_cast<FlowChartScene*>(scene());
    const QRect box = m_paintedRegion.boundingRect() & viewport()->rect();
    if (!canvas || box.isEmpty()) {
        drawGrid(painter, rect);
        return;
    }
    const QTransform sceneToDevice = viewportTransform();
    const QRect shown = viewport()->rect();
    const int bands = bandsFor(box);
    if (bands < 2) {
        drawGrid(painter, rect);
        QDMGraphicsEdge::drawStrokes(painter, canvas->gatherEdgeStrokes(sceneToDevice, shown, box), QRectF(box));
        return;
    }
    // The band threads share the edges crossing the box: each strokes and
    // flattens its part of them once for the whole box, and then each band
    // draws the pieces reaching its rows. An edge across the view is thus
    // flattened once, not by every band, and reading thousands of edges
    // spread over memory is shared out too.
    const std::vector<FlowChartScene::PlacedEdge> edges = canvas->edgesReachingPainted(sceneToDevice, box);
    std::vector<QDMGraphicsEdge::Stroke> strokes(edges.size());
    QDMGraphicsEdge::FlattenedStrokes flattened(strokes, QRectF(box), bands);
    runAtOnce(bands, [&](int part) {
        const auto [first, end] = flattened.partRange(part);
        QDMGraphicsEdge::DevicePen lastPen;
        for (size_t i = first; i < end; ++i)
            strokes[i] = FlowChartScene::strokeOf(edges[i], sceneToDevice, shown, box, &lastPen);
        flattened.flattenPart(part);
    });
    // A path handed to a painter caches what the engine makes of it: a band
    // that draws paths draws copies of its own, made here before the bands
    // start. Strokes flattened on the device only read their path. Edges
    // lying on one another (many between the same two sockets) share one
    // copy, so that a band keeps what the engine made of it once for all of
    // them rather than once for each until the paint ends.
    const bool drawsPaths = std::any_of(strokes.begin(), strokes.end(),
                                        [](const QDMGraphicsEdge::Stroke& stroke) { return !stroke.onDevice; });
    std::vector<std::vector<QDMGraphicsEdge::Stroke>> strokesOfBand(drawsPaths ? size_t(bands) : 0, strokes);
    for (std::vector<QDMGraphicsEdge::Stroke>& own : strokesOfBand) {
        const QPainterPath* copied = nullptr;   // of `strokes`, the path last copied
        QPainterPath copy;
        for (size_t i = 0; i < own.size(); ++i) {
            if (own[i].onDevice)
                continue;
            if (!copied || !samePath(*copied, strokes[i].path)) {
                copy = QPainterPath();
                copy.addPath(strokes[i].path);
                copied = &strokes[i].path;
            }
            own[i].path = copy;
        }
    }
    paintInBands(m_paintedRegion, box, bands,
                 [&](QPainter& onBand, const QRectF& exposed, const QRect& rows, int band) {
                     drawGrid(&onBand, exposed);
                     flattened.draw(&onBand, drawsPaths ? strokesOfBand[size_t(band)] : strokes, QRectF(rows),
                                    QPointF(0, -rows.top()));
                 });
    painter->save();
    painter->resetTransform();
    // Copied pixel for pixel, which the engine does directly only without
    // smooth pixmap transforms (otherwise span by span, on worker threads).
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(box.topLeft(), m_bandImage, box);
    painter->restore();
}

bool FlowChartView::isFarOut() const
{
    return QDMGraphicsNode::isFarOutTransform(transform());
}

// Far out the cards are small plain rectangles and a view shows thousands
// of them with their edges; drawing each as an item costs more than a
// frame. What the items would draw at this scale is drawn here in one pass:
// the grid, the graph (FlowChartScene::paintFarOut), the cut line and the
// rubber band. Hit tests and selection still go through the items.
void FlowChartView::paintFarOut(FlowChartScene& canvas, const QRect& exposedOnViewport)
{
    updateFarOutPicture(canvas);
    QPainter painter(viewport());
    const qreal ratio = m_farOutPicture.devicePixelRatio();
    painter.drawPixmap(QRectF(exposedOnViewport), m_farOutPicture,
                       QRectF(QPointF(exposedOnViewport.topLeft()) * ratio, QSizeF(exposedOnViewport.size()) * ratio));
    painter.setRenderHints(renderHints());
    painter.setWorldTransform(viewportTransform());
    const QRectF exposed = mapToScene(exposedOnViewport.adjusted(-1, -1, 1, 1)).boundingRect();
    if (m_cutLine && m_cutLine->scene() == &canvas && !m_cutLine->getLinePoints().isEmpty()) {
        painter.save();
        painter.setTransform(m_cutLine->sceneTransform(), true);
        QStyleOptionGraphicsItem option;
        m_cutLine->paint(&painter, &option, viewport());
        painter.restore();
    }
    drawForeground(&painter, exposed);

    const QRect band = rubberBandRect();
    if (band.isEmpty())
        return;
    painter.resetTransform();
    QStyleOptionRubberBand option;
    option.initFrom(viewport());
    option.rect = band;
    option.shape = QRubberBand::Rectangle;
    QStyleHintReturnMask mask;
    if (viewport()->style()->styleHint(QStyle::SH_RubberBand_Mask, &option, viewport(), &mask))
        painter.setClipRegion(mask.region, Qt::IntersectClip);
    viewport()->style()->drawControl(QStyle::CE_RubberBand, &option, &painter, viewport());
}

void FlowChartView::scrollContentsBy(int dx, int dy)
{
    // Item changes repaint the whole viewport, but a pan only moves what is
    // drawn: the pixels are moved and just the strip that came into view is
    // painted, as the view does outside full-viewport updates.
    const ViewportUpdateMode mode = viewportUpdateMode();
    if (mode == QGraphicsView::FullViewportUpdate)
        setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    QGraphicsView::scrollContentsBy(dx, dy);
    setViewportUpdateMode(mode);
    updateDrawnArea();
}

void FlowChartView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateDrawnArea();
}

void FlowChartView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    updateDrawnArea();
}

void FlowChartView::initUI()
{
    applyViewSettings();
    m_contextMenu = nullptr;
}

void FlowChartView::setCustomSence(std::weak_ptr<Scene> scene)
{
    m_scene = std::move(scene);
}

void FlowChartView::init()
{
    if (const std::shared_ptr<Scene> scene = m_scene.lock()) {
        if (FlowChartScene* canvas = scene->getFcScene(); canvas && !m_cutLine) {
            m_cutLine = new QDMGraphicsCutLine(nullptr);
            canvas->addItem(m_cutLine);
            // The canvas deletes its items when it goes before the view.
            connect(canvas, &QObject::destroyed, this, [this] { m_cutLine = nullptr; });
        }
    }
    createContextMenu();
}

void FlowChartView::setPrompts(std::shared_ptr<CanvasPrompts> prompts)
{
    m_prompts = prompts ? std::move(prompts) : std::make_shared<DialogCanvasPrompts>();
}

// ---- zoom -------------------------------------------------------------

double FlowChartView::scaleForLevel(int level)
{
    return std::pow(kZoomFactor, level);
}

void FlowChartView::applyZoom()
{
    // One change of transform (resetting first would pass through scale 1),
    // and the drawn area follows once, after both scroll bars have followed
    // it: on the way it would be walked for each intermediate view.
    const double factor = scaleForLevel(m_zoomLevel);
    m_transformChanging = true;
    setTransform(QTransform::fromScale(factor, factor));
    m_transformChanging = false;
    const bool zoomingClose = factor >= 1.0 && factor < kZoomPictureLimit;
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        canvas->setContentDrawnFromPictures(factor < 1.0 || zoomingClose);
    if (zoomingClose)
        m_zoomRest.start();
    updateDrawnArea();
}

void FlowChartView::zoomRested()
{
    auto* canvas = qobject_cast<FlowChartScene*>(scene());
    if (canvas && scaleForLevel(m_zoomLevel) >= 1.0)
        canvas->setContentDrawnFromPictures(false);
}

void FlowChartView::setZoomLevel(int level)
{
    level = qBound(kMinZoomLevel, level, kMaxZoomLevel);
    if (level == m_zoomLevel)
        return;
    m_zoomLevel = level;
    applyZoom();
    emit zoomLevelChanged(m_zoomLevel);
}

void FlowChartView::zoomBySteps(int steps)
{
    if (steps == 0)
        return;
    // Computed in 64 bits so that a huge step count cannot overflow.
    const qint64 wanted = qint64(m_zoomLevel) + steps;
    setZoomLevel(int(qBound(qint64(kMinZoomLevel), wanted, qint64(kMaxZoomLevel))));
}

namespace {

// The zoom level nearest to `scale`, halves away from zero, within the
// levels there are.
int levelNearestTo(double scale)
{
    const double steps = std::log(scale) / std::log(FlowChartView::kZoomFactor);
    // A scale half-way between two levels would otherwise go either way
    // with the last bits of the logarithm.
    const double halfWayAllowance = std::copysign(1e-9, steps);
    return int(qBound(double(FlowChartView::kMinZoomLevel), std::round(steps + halfWayAllowance),
                      double(FlowChartView::kMaxZoomLevel)));
}

} // namespace

bool FlowChartView::zoomToFit(const QRectF& bounds)
{
    const QRectF shown(viewport()->rect());
    if (shown.isEmpty() || bounds.isEmpty())
        return false;
    const int levelBefore = m_zoomLevel;
    // The nearest level may be a little too close for the drawing; what
    // matters is that no card is cut (an edge's curve may be). Each level is
    // tried as it is shown, centring included, so that what decides is
    // what the user would see.
    const auto* canvas = qobject_cast<const FlowChartScene*>(scene());
    const auto cutsACard = [&] {
        return canvas && !canvas->cardsWithin(viewportTransform().inverted().mapRect(shown));
    };
    m_zoomLevel = levelNearestTo(std::min(shown.width() / bounds.width(), shown.height() / bounds.height()));
    for (;;) {
        applyZoom();
        centerOn(bounds.center());
        if (m_zoomLevel == kMinZoomLevel || !cutsACard())
            break;
        --m_zoomLevel;
    }
    if (m_zoomLevel != levelBefore)
        emit zoomLevelChanged(m_zoomLevel);
    return true;
}

void FlowChartView::wheelEvent(QWheelEvent* event)
{
    if (!exactly(event, Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta > 0)
        zoomBySteps(1);
    else if (delta < 0)
        zoomBySteps(-1);
    event->accept();
}

// ---- keys -------------------------------------------------------------

bool FlowChartView::keyboardFocusElsewhere() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus != this && !isAncestorOf(focus);
}

void FlowChartView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = exactly(event, Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Delete:
        if (!keyboardFocusElsewhere()) {
            delteSelected();
            return;
        }
        break;
    case Qt::Key_S:
        if (ctrl) {
            saveSceneToWorkingFolder();
            return;
        }
        break;
    case Qt::Key_L:
        if (ctrl) {
            readSceneFromWorkingFolder();
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl) {
            zoomBySteps(1);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            zoomBySteps(-1);
            return;
        }
        break;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

void FlowChartView::keyReleaseEvent(QKeyEvent*)
{
}

void FlowChartView::contextMenuEvent(QContextMenuEvent* event)
{
    // The right-click that opened the canvas menu has already been answered:
    // it must not open the menu of the node just made under the cursor.
    if (m_swallowContextMenu) {
        m_swallowContextMenu = false;
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

// ---- mouse ------------------------------------------------------------

QGraphicsItem* FlowChartView::itemUnder(QMouseEvent* event) const
{
    // The loose edge of a drag ends under the cursor, the cut line sits at
    // the origin and a chunk covers the space between its members; none of
    // them counts as what the user points at.
    const QDMGraphicsEdge* dragItem = m_edgeDrag.dragEdge() ? m_edgeDrag.dragEdge()->getGrEdge() : nullptr;
    const QList<QGraphicsItem*> found = items(event->position().toPoint());
    for (QGraphicsItem* item : found) {
        if (item != dragItem && item != m_cutLine && !CanvasChunk::isChunk(item))
            return item;
    }
    return nullptr;
}

QGraphicsItem* FlowChartView::getItemClicked(QMouseEvent* event)
{
    return itemUnder(event);
}

QPointF FlowChartView::scenePosOf(QMouseEvent* event) const
{
    return mapToScene(event->position().toPoint());
}

bool FlowChartView::distanceBetweenClickedAndReleaseIsOff(QMouseEvent* event)
{
    const QPointF now = scenePosOf(event);
    const double dx = now.x() - m_lastPressPos.x();
    const double dy = now.y() - m_lastPressPos.y();
    const double threshold = m_edgeDragThreshold;
    return dx * dx + dy * dy > threshold * threshold;
}

void FlowChartView::passOnWithCtrl(QMouseEvent* event, QEvent::Type type, Qt::MouseButtons buttons)
{
    QMouseEvent copy(type, event->position(), event->globalPosition(), Qt::LeftButton, buttons,
                     event->modifiers() | Qt::ControlModifier);
    if (type == QEvent::MouseButtonRelease)
        QGraphicsView::mouseReleaseEvent(&copy);
    else
        QGraphicsView::mousePressEvent(&copy);
}

void FlowChartView::mousePressEvent(QMouseEvent* event)
{
    m_swallowContextMenu = false;
    switch (event->button()) {
    case Qt::LeftButton:
        leftMouseButtonPress(event);
        break;
    case Qt::RightButton:
        rightMouseButtonPress(event);
        break;
    case Qt::MiddleButton:
        middleMouseButtonPress(event);
        break;
    default:
        QGraphicsView::mousePressEvent(event);
        break;
    }
}

void FlowChartView::mouseReleaseEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::MiddleButton:
        middleMouseButtonRelease(event);
        break;
    case Qt::LeftButton:
        leftMouseButtonRelease(event);
        break;
    case Qt::RightButton:
        rightMouseButtonRelease(event);
        break;
    default:
        QGraphicsView::mouseReleaseEvent(event);
        break;
    }
}

void FlowChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mode == DrawingEdge) {
        m_edgeDrag.moveLooseEnd(scenePosOf(event));
    } else if (m_mode == CuttingEdges && m_cutLine) {
        QPointF point = scenePosOf(event);
        m_cutLine->addLinePoint(point);
        m_cutLine->update();
    }
    QGraphicsView::mouseMoveEvent(event);
}

void FlowChartView::leftMouseButtonPress(QMouseEvent* event)
{
    QGraphicsItem* item = itemUnder(event);
    m_lastPressPos = scenePosOf(event);
    const bool shift = exactly(event, Qt::ShiftModifier);

    if (item) {
        if (shift && selectsWithShift(item)) {
            event->ignore();
            passOnWithCtrl(event, QEvent::MouseButtonPress, event->buttons() | Qt::LeftButton);
            return;
        }
        if (dynamic_cast<QDMGraphicsSocket*>(item) && m_mode == Idle) {
            m_mode = DrawingEdge;
            edgeDragStart(item);
            return;
        }
        if (m_mode == DrawingEdge && edgeDragEnd(item))
            return;
        QGraphicsView::mousePressEvent(event);
        rememberSelectedPositions();
        return;
    }

    if (shift) {
        // The rubber band adds to the selection.
        event->ignore();
        passOnWithCtrl(event, QEvent::MouseButtonPress, event->buttons() | Qt::LeftButton);
        return;
    }
    if (m_mode == DrawingEdge)
        edgeDragEnd(nullptr);
    if (!exactly(event, Qt::ControlModifier)) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    m_mode = CuttingEdges;
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), Qt::LeftButton,
                        Qt::NoButton, event->modifiers());
    QGraphicsView::mouseReleaseEvent(&release);
    if (!m_cutCursorSet) {
        QApplication::setOverrideCursor(Qt::CrossCursor);
        m_cutCursorSet = true;
    }
}

void FlowChartView::leftMouseButtonRelease(QMouseEvent* event)
{
    QGraphicsItem* item = itemUnder(event);
    if ((!item || selectsWithShift(item)) && exactly(event, Qt::ShiftModifier)) {
        event->ignore();
        passOnWithCtrl(event, QEvent::MouseButtonRelease, Qt::NoButton);
        return;
    }
    if (m_mode == DrawingEdge && distanceBetweenClickedAndReleaseIsOff(event)) {
        if (edgeDragEnd(item))
            return;
    }
    if (m_mode != CuttingEdges) {
        QGraphicsView::mouseReleaseEvent(event);
        announceMovedNodes();
        return;
    }
    cutIntersectingEdges();
    if (m_cutLine) {
        m_cutLine->clearLinePoint();
        m_cutLine->update();
    }
    if (m_cutCursorSet) {
        QApplication::restoreOverrideCursor();
        m_cutCursorSet = false;
    }
    m_mode = Idle;
}

void FlowChartView::middleMouseButtonPress(QMouseEvent* event)
{
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), Qt::LeftButton,
                        Qt::NoButton, event->modifiers());
    QGraphicsView::mouseReleaseEvent(&release);
    setDragMode(QGraphicsView::ScrollHandDrag);
    QMouseEvent press(event->type(), event->position(), event->globalPosition(), Qt::LeftButton,
                      event->buttons() | Qt::LeftButton, event->modifiers());
    QGraphicsView::mousePressEvent(&press);
}

void FlowChartView::middleMouseButtonRelease(QMouseEvent* event)
{
    QMouseEvent release(event->type(), event->position(), event->globalPosition(), Qt::LeftButton,
                        event->buttons() & ~Qt::LeftButton, event->modifiers());
    QGraphicsView::mouseReleaseEvent(&release);
    setDragMode(QGraphicsView::RubberBandDrag);
}

void FlowChartView::rightMouseButtonPress(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    QGraphicsItem* item = itemUnder(event);
    m_lastRightClickPos = scenePosOf(event);
    if (!item) {
        if (m_contextMenu) {
            m_swallowContextMenu = true;
            m_prompts->showMenu(m_contextMenu, event->globalPosition().toPoint());
        }
        return;
    }
    if (!exactly(event, Qt::ControlModifier))
        return;
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene || refuseNodeAdd(scene))
        return;
    auto node = std::make_shared<Node>(scene, QStringLiteral("Node Test"));
    node->initUi({1, 2, 3}, {1, 4});
    node->setPos(m_lastRightClickPos);
}

void FlowChartView::rightMouseButtonRelease(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
}

void FlowChartView::rememberSelectedPositions()
{
    m_pressPositions.clear();
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene)
        return;
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        if (const QDMGraphicsNode* card = node->getGrNode(); card && card->isSelected())
            m_pressPositions.append({node, node->getPos()});
    }
}

void FlowChartView::announceMovedNodes()
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    const auto pressed = std::exchange(m_pressPositions, {});
    if (!scene)
        return;
    for (const auto& [weak, before] : pressed) {
        const std::shared_ptr<Node> node = weak.lock();
        if (node && node->getPos() != before)
            emit scene->nodeChanged(node);
    }
}

// ---- edges ------------------------------------------------------------

bool FlowChartView::isSocketPairConnectable(std::weak_ptr<Socket> first, std::weak_ptr<Socket> second)
{
    return EdgeDrag::isSocketPairConnectable(std::move(first), std::move(second));
}

void FlowChartView::edgeDragStart(QGraphicsItem* item)
{
    auto* socketItem = dynamic_cast<QDMGraphicsSocket*>(item);
    const std::shared_ptr<Socket> socket = socketItem ? socketItem->getSocket().lock() : nullptr;
    if (!socket || !m_edgeDrag.start(m_scene.lock(), socket))
        m_mode = Idle;
}

bool FlowChartView::edgeDragEnd(QGraphicsItem* item)
{
    m_mode = Idle;
    auto* socketItem = dynamic_cast<QDMGraphicsSocket*>(item);
    return m_edgeDrag.end(socketItem ? socketItem->getSocket().lock() : nullptr);
}

void FlowChartView::cutIntersectingEdges()
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene || !m_cutLine)
        return;
    const QList<QPointF> points = m_cutLine->getLinePoints();
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF& p1 = points[i];
        const QPointF& p2 = points[i + 1];
        // A segment's box, one unit wider, to skip edges far from it cheaply.
        const QRectF segmentBox = QRectF(p1, p2).normalized().adjusted(-1, -1, 1, 1);
        for (const std::shared_ptr<Edge>& edge : scene->getEdges()) {
            QDMGraphicsEdge* item = edge->getGrEdge();
            if (!item || !item->sceneBoundingRect().intersects(segmentBox))
                continue;
            if (item->intersectsWith(p1, p2))
                edge->remove();
        }
    }
}

// ---- deletion ---------------------------------------------------------

namespace {

// The edges not yet gone, the newest of the document first. The selection
// comes in no order, and the lists that follow the document's edges (its
// own, the project tree's connections) close up behind an edge that leaves
// them, which costs nothing at their end.
std::vector<std::shared_ptr<Edge>> newestFirst(const Scene& scene, const QList<std::weak_ptr<Edge>>& edges)
{
    QHash<const Edge*, qsizetype> place;
    const QList<std::shared_ptr<Edge>> all = scene.getEdges();
    place.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        place.insert(all.at(i).get(), i);
    std::vector<std::pair<qsizetype, std::shared_ptr<Edge>>> placed;
    placed.reserve(size_t(edges.size()));
    for (const std::weak_ptr<Edge>& weak : edges) {
        // One the document does not hold (still being drawn) goes last.
        if (std::shared_ptr<Edge> edge = weak.lock())
            placed.emplace_back(place.value(edge.get(), -1), std::move(edge));
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::shared_ptr<Edge>> sorted;
    sorted.reserve(placed.size());
    for (auto& entry : placed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

} // namespace

void FlowChartView::delteSelected()
{
    if (keyboardFocusElsewhere())
        return;
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene)
        return;
    FlowChartScene* canvas = scene->getFcScene();
    if (!canvas)
        return;
    const QList<QGraphicsItem*> selected = canvas->selectedItems();
    if (selected.isEmpty())
        return;

    const QString title = QStringLiteral("确认删除");
    QList<std::weak_ptr<Node>> nodes;
    QList<std::weak_ptr<Edge>> edges;
    for (QGraphicsItem* item : selected) {
        auto* card = dynamic_cast<QDMGraphicsNode*>(item);
        const std::shared_ptr<Node> node = card ? card->node.lock() : nullptr;
        if (!node || !node->getGrNode())
            continue;
        if (m_prompts->question(this, title, QStringLiteral("确定要删除节点 '%1' 吗？").arg(node->getTitle())))
            nodes.append(node);
    }
    for (QGraphicsItem* item : selected) {
        auto* line = dynamic_cast<QDMGraphicsEdge*>(item);
        const std::shared_ptr<Edge> edge = line ? line->getEdge().lock() : nullptr;
        if (!edge || !edge->getGrEdge())
            continue;
        QString label = QStringLiteral("连接");
        const std::shared_ptr<Socket> start = edge->getStartSocket().lock();
        const std::shared_ptr<Socket> end = edge->getEndSocket().lock();
        const std::shared_ptr<Node> from = start ? start->getNode().lock() : nullptr;
        const std::shared_ptr<Node> to = end ? end->getNode().lock() : nullptr;
        if (from && to)
            label = QStringLiteral("%1 -> %2").arg(from->getTitle(), to->getTitle());
        if (m_prompts->question(this, title, QStringLiteral("确定要删除连接 '%1' 吗？").arg(label)))
            edges.append(edge);
    }

    bool nodeDeleted = false;
    for (const std::weak_ptr<Node>& weak : nodes) {
        const std::shared_ptr<Node> node = weak.lock();
        if (!node || !node->getGrNode())
            continue;
        if (TypedVariableManager* manager = TypedVariableManager::getInstance())
            manager->clearNodeVariables(QString::number(node->id));
        node->remove();
        nodeDeleted = true;
    }
    for (const std::shared_ptr<Edge>& edge : newestFirst(*scene, edges)) {
        // An edge of a deleted node is already gone.
        if (edge->getGrEdge())
            edge->remove();
    }
    if (nodeDeleted)
        scene->renumberNodes();
}
