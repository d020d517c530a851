#include "graph/FlowChartScene.h"

#include "graph/canvas_chunk.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_title_item.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Around what the views show, this much more stays drawn on each side (as a
// share of the shown size, and at least the reach of sockets and edge
// strokes past an item's own rectangle), so that small pans need no new
// pass over the list and a card whose socket peeks into view is drawn.
constexpr double kMarginShare = 0.25;
constexpr double kMinMargin = 32.0;
// When the shown area shrank to less than this share of the drawn area
// (zooming in), the drawn area is made smaller again.
constexpr double kShrinkShare = 0.5;
// Room kept around every card and edge inside the scene rectangle, so that
// a view can centre any of them even at its smallest zoom (about 0.16) on a
// viewport of up to 2,500 pixels. Where an item lacks it, the rectangle
// grows by twice as much: a graph that grows row by row (a load) moves the
// rectangle's edge now and then rather than on every row.
constexpr double kRoomAroundItems = 8000.0;
// Scroll bars count in whole pixels: a scene rectangle reaching farther
// from the origin would overflow them at the largest zoom.
constexpr double kFarthestReach = 1.0e7;

} // namespace

FlowChartScene::FlowChartScene(std::shared_ptr<Scene> scene, QObject* parent)
    : QGraphicsScene(parent), m_scene(std::move(scene)), m_minorPen(QColor::fromString("#2f2f2f"), 1),
      m_majorPen(QColor::fromString("#292929"), 2)
{
    // Edges change shape whenever a node moves and may span the whole
    // canvas; a spatial index would file a long edge under thousands of
    // cells and update them on every move.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    m_leastRect = QRectF(-15000, -15000, 30000, 30000);
    setSceneRect(m_leastRect);
    setBackgroundBrush(QColor::fromString("#393939"));
    // Far out the views draw the graph themselves (paintFarOut) and Qt's item
    // drawing does not run. Qt clears a pending full update of the scene
    // when it draws items, or when it announces the change to a listener of
    // changed(): without one, a full update (clear(), a new background)
    // would swallow every later item update while the views stay far out.
    connect(this, &QGraphicsScene::changed, this, [] {});
    spdlog::info("流程图场景创建成功");
}

FlowChartScene::~FlowChartScene()
{
    // Items deleted by the base class find no list left to leave.
    m_tracked.clear();
    m_trackedIndex.clear();
    m_chunks.clear();
    m_looseChunks.clear();
    spdlog::info("流程图场景删除成功");
}

void FlowChartScene::setSceneRange(double width, double height)
{
    m_leastRect = QRectF(-width / 2, -height / 2, width, height);
    setSceneRect(m_leastRect);
    for (const Tracked& entry : m_tracked) {
        if (entry.kind != Kind::Other)
            makeRoomFor(entry.rect);
    }
}

void FlowChartScene::setGridVisible(bool visible)
{
    if (visible == m_gridVisible)
        return;
    m_gridVisible = visible;
    invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

bool FlowChartScene::isGridVisible() const
{
    return m_gridVisible;
}

void FlowChartScene::setGridSize(int size)
{
    if (size <= 0 || size == m_gridSize)
        return;
    m_gridSize = size;
    if (m_gridVisible)
        invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

int FlowChartScene::getGridSize() const
{
    return m_gridSize;
}

void FlowChartScene::gridLines(const QRectF& rect, QVector<QLine>& minor, QVector<QLine>& major) const
{
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::ceil(rect.left() + rect.width()));
    const int bottom = int(std::ceil(rect.top() + rect.height()));
    const int majorStep = m_gridSize * m_majorInterval;
    for (int x = left - (left % m_gridSize); x < right; x += m_gridSize)
        (x % majorStep == 0 ? major : minor).append(QLine(x, top, x, bottom));
    for (int y = top - (top % m_gridSize); y < bottom; y += m_gridSize)
        (y % majorStep == 0 ? major : minor).append(QLine(left, y, right, y));
}

void FlowChartScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (m_contentWaitsForRelease && !mouseGrabberItem()) {
        m_contentWaitsForRelease = false;
        noteCardShown(nullptr);
    }
}

void FlowChartScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    drawGrid(painter, rect);
    drawEdges(painter, rect);
}

void FlowChartScene::drawGrid(QPainter* painter, const QRectF& rect)
{
    // Grid lines are axis-aligned on whole scene units; drawn without
    // antialiasing they stay crisp and cost a fraction of the time.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QGraphicsScene::drawBackground(painter, rect);
    if (m_gridVisible) {
        QVector<QLine> minor;
        QVector<QLine> major;
        gridLines(rect, minor, major);
        painter->setPen(m_minorPen);
        painter->drawLines(minor);
        painter->setPen(m_majorPen);
        painter->drawLines(major);
    }
    painter->restore();
}

std::vector<const FlowChartScene::Tracked*> FlowChartScene::edgesReaching(const QRectF& rect) const
{
    std::vector<const Tracked*> edges;
    for (const Tracked& entry : m_tracked) {
        if (entry.kind == Kind::Edge && !entry.culled && entry.visible && entry.rect.intersects(rect))
            edges.push_back(&entry);
    }
    std::sort(edges.begin(), edges.end(), [](const Tracked* a, const Tracked* b) { return a->order < b->order; });
    return edges;
}

void FlowChartScene::drawEdges(QPainter* painter, const QRectF& rect) const
{
    QStyleOptionGraphicsItem option;
    for (const Tracked* entry : edgesReaching(rect)) {
        painter->save();
        painter->setTransform(entry->item->sceneTransform(), true);
        entry->item->paint(painter, &option, nullptr);
        painter->restore();
    }
}

namespace {

// What a member of a chunk may draw, in scene coordinates.
QRectF reachOf(const QRectF& sceneRect)
{
    const double r = CanvasChunk::kMemberReach;
    return sceneRect.adjusted(-r, -r, r, r);
}

CanvasChunk* chunkOf(const QGraphicsItem* item)
{
    QGraphicsItem* parent = item->parentItem();
    return CanvasChunk::isChunk(parent) ? static_cast<CanvasChunk*>(parent) : nullptr;
}

} // namespace

void FlowChartScene::makeRoomFor(const QRectF& rect)
{
    const QRectF current = sceneRect();
    const QRectF reachable(-kFarthestReach, -kFarthestReach, 2 * kFarthestReach, 2 * kFarthestReach);
    const double room = kRoomAroundItems;
    const QRectF needed = reachOf(rect).adjusted(-room, -room, room, room).intersected(reachable);
    if (needed.isEmpty() || current.contains(needed))
        return;
    setSceneRect(current.united(needed.adjusted(-room, -room, room, room).intersected(reachable)));
}

namespace {

// A card's sockets sit on its sides, half outside it.
QRectF cardWithSockets(const QGraphicsItem& card)
{
    QRectF extent = card.sceneBoundingRect();
    for (const QGraphicsItem* child : card.childItems())
        if (child->isVisible() && dynamic_cast<const QDMGraphicsSocket*>(child))
            extent |= child->sceneBoundingRect();
    return extent;
}

} // namespace

QRectF FlowChartScene::graphBounds() const
{
    // First the cards' own rectangles and the edges, as the list keeps them;
    // then the sockets. Only a card whose reach leaves those bounds can
    // widen them, so only such cards have their items looked at: on a large
    // graph that is its rim.
    QRectF bounds;
    for (const Tracked& entry : m_tracked)
        if (entry.visible && entry.kind != Kind::Other)
            bounds |= entry.rect;
    QRectF withSockets = bounds;
    for (const Tracked& entry : m_tracked)
        if (entry.visible && entry.kind == Kind::Card && !bounds.contains(reachOf(entry.rect)))
            withSockets |= cardWithSockets(*entry.item);
    return withSockets;
}

bool FlowChartScene::cardsWithin(const QRectF& area) const
{
    // A card whose reach lies inside is inside with its sockets.
    return std::none_of(m_tracked.cbegin(), m_tracked.cend(), [&](const Tracked& entry) {
        return entry.visible && entry.kind == Kind::Card && !area.contains(reachOf(entry.rect)) &&
               !area.contains(cardWithSockets(*entry.item));
    });
}

void FlowChartScene::placeItem(QGraphicsItem* item)
{
    if (!item || item->scene() == this)
        return;
    int kind = -1;
    if (dynamic_cast<QDMGraphicsNode*>(item))
        kind = 0;
    else if (dynamic_cast<QDMGraphicsEdge*>(item))
        kind = 1;
    if (kind < 0 || item->parentItem()) {
        addItem(item);
        return;
    }
    CanvasChunk*& open = m_openChunk[kind];
    if (!open || open->childItems().size() >= CanvasChunk::kCapacity || open->zValue() != item->zValue()) {
        open = new CanvasChunk(item->zValue(), kind == 1 ? CanvasChunk::Painting::ByCanvas : CanvasChunk::Painting::ByQt);
        addItem(open);
        m_chunks.push_back(open);
    }
    // Joining the chunk brings the item onto the canvas.
    item->setParentItem(open);
}

void FlowChartScene::setContentDrawnFromPictures(bool fromPictures)
{
    if (fromPictures == m_contentFromPictures)
        return;
    m_contentFromPictures = fromPictures;
    if (fromPictures) {
        // Room for the pictures of the panels in view (a panel's is about
        // 400 KB) next to what else the process keeps there.
        QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 96 * 1024));
    }
    for (const Tracked& entry : m_tracked) {
        if (entry.kind == Kind::Card)
            static_cast<QDMGraphicsNode*>(entry.item)->setContentDrawnFromPicture(fromPictures);
    }
}

void FlowChartScene::dropEmptyChunks()
{
    const auto empty = [](const CanvasChunk* chunk) { return chunk->childItems().isEmpty(); };
    if (std::none_of(m_chunks.begin(), m_chunks.end(), empty))
        return;
    std::vector<CanvasChunk*> kept;
    kept.reserve(m_chunks.size());
    for (CanvasChunk* chunk : m_chunks) {
        if (!empty(chunk)) {
            kept.push_back(chunk);
            continue;
        }
        for (CanvasChunk*& open : m_openChunk) {
            if (open == chunk)
                open = nullptr;
        }
        m_looseChunks.remove(chunk);
        delete chunk;
    }
    m_chunks = std::move(kept);
}

// Members only grow their chunk's rectangle as they move; each new drawn
// area sets the rectangles of the chunks that grew so to what their
// members cover.
void FlowChartScene::fitLooseChunks()
{
    for (CanvasChunk* chunk : std::as_const(m_looseChunks)) {
        QRectF covered;
        for (const QGraphicsItem* member : chunk->childItems()) {
            const auto found = m_trackedIndex.constFind(member);
            if (found == m_trackedIndex.cend())
                continue;   // leaving the canvas, hidden
            const QRectF reach = reachOf(m_tracked[found.value()].rect);
            covered = covered.isEmpty() ? reach : covered.united(reach);
        }
        chunk->setBounds(covered);
    }
    m_looseChunks.clear();
}

void FlowChartScene::cullMembersOf(CanvasChunk* chunk)
{
    for (const QGraphicsItem* member : chunk->childItems()) {
        const auto found = m_trackedIndex.constFind(member);
        if (found != m_trackedIndex.cend())
            applyCulling(m_tracked[found.value()]);
    }
}

void FlowChartScene::trackItem(QGraphicsItem* item)
{
    if (!item || m_trackedIndex.contains(item))
        return;
    // An item that was left out on another canvas (or earlier on this one)
    // starts drawn.
    item->setOpacity(1.0);
    m_trackedIndex.insert(item, m_tracked.size());
    Kind kind = Kind::Other;
    if (dynamic_cast<QDMGraphicsNode*>(item))
        kind = Kind::Card;
    else if (dynamic_cast<QDMGraphicsEdge*>(item))
        kind = Kind::Edge;
    ++m_revision;
    CanvasChunk* chunk = chunkOf(item);
    m_tracked.push_back(
        {item, false, kind, m_nextOrder++, item->sceneBoundingRect(), item->scenePos(), chunk, item->isVisible()});
    if (chunk)
        chunk->include(reachOf(m_tracked.back().rect));
    applyCulling(m_tracked.back());
    if (kind != Kind::Other)
        makeRoomFor(m_tracked.back().rect);
    if (kind == Kind::Card)
        cardPlaceChanged(item);
}

void FlowChartScene::untrackItem(QGraphicsItem* item)
{
    const auto found = m_trackedIndex.constFind(item);
    if (found == m_trackedIndex.cend())
        return;
    ++m_revision;
    // The last entry takes the place of the one that goes.
    const size_t index = found.value();
    m_trackedIndex.erase(found);
    if (m_tracked[index].kind == Kind::Card) {
        m_shownCards.remove(item);
        m_placeChanged.remove(item);
        m_moved.remove(item);
        // Drawn again wherever it goes; the cards it lay on are looked at again.
        if (m_piles.isBuried(item))
            leaveOutOfPainting(item, false);
        m_piles.take(item);
        cardPlaceChanged(nullptr);
    }
    if (index + 1 != m_tracked.size()) {
        m_tracked[index] = m_tracked.back();
        m_trackedIndex[m_tracked[index].item] = index;
    }
    m_tracked.pop_back();
    // An empty canvas starts over from the least rectangle (a project
    // replaced by the next one, every node deleted).
    if (m_tracked.empty())
        setSceneRect(m_leastRect);
}

void FlowChartScene::trackedItemMoved(QGraphicsItem* item)
{
    const auto found = m_trackedIndex.constFind(item);
    if (found == m_trackedIndex.cend())
        return;
    ++m_revision;
    Tracked& entry = m_tracked[found.value()];
    entry.rect = item->sceneBoundingRect();
    entry.at = item->scenePos();
    const QRectF rect = entry.rect;
    const bool held = entry.kind != Kind::Other;
    bool membersLookedAt = false;
    if (CanvasChunk* chunk = entry.chunk) {
        chunk->include(reachOf(entry.rect));
        m_looseChunks.insert(chunk);
        if (!chunk->nearDrawnArea() && chunk->boundingRect().intersects(m_drawnArea)) {
            // It came near with this member: its members are looked at now.
            chunk->setNearDrawnArea(true);
            cullMembersOf(chunk);
            membersLookedAt = true;
        }
    }
    if (!membersLookedAt && !m_drawnArea.isNull())
        applyCulling(entry);
    if (held)
        makeRoomFor(rect);
    if (entry.kind == Kind::Card)
        cardMoved(item);
}

void FlowChartScene::itemLookChanged(const QGraphicsItem* item)
{
    auto* canvas = item ? qobject_cast<FlowChartScene*>(item->scene()) : nullptr;
    if (!canvas)
        return;
    ++canvas->m_revision;
    const auto found = canvas->m_trackedIndex.constFind(item);
    if (found == canvas->m_trackedIndex.cend())
        return;
    Tracked& entry = canvas->m_tracked[found.value()];
    entry.visible = item->isVisible();
    if (entry.kind == Kind::Card)
        canvas->cardPlaceChanged(item);
}

void FlowChartScene::itemSelectionChanged(const QGraphicsItem* item)
{
    // The picture of the graph far out shows the selection.
    if (auto* canvas = item ? qobject_cast<FlowChartScene*>(item->scene()) : nullptr)
        ++canvas->m_revision;
}

void FlowChartScene::noteCardShown(QGraphicsItem* card)
{
    if (card)
        m_shownCards.insert(card);
    if (m_contentLookDue)
        return;
    // Adding a content view changes the canvas, which a paint must not do.
    m_contentLookDue = true;
    QTimer::singleShot(0, this, &FlowChartScene::makeContentOfUncoveredCards);
}

namespace {

// Whether what a child of a card other than a socket draws lies on the card.
bool staysOnCard(const QGraphicsItem* child, const QRectF& card)
{
    // Asked of every card: a title is laid out only where it could be long
    // enough to reach past the card.
    if (const auto* title = dynamic_cast<const NodeTitleItem*>(child))
        return card.contains(child->pos()) && title->endsWithin(card.bottom() - child->y());
    return card.contains(child->mapRectToParent(child->boundingRect()));
}

// The card as the piles see it, or nothing where something of it besides
// its sockets reaches past its own rectangle (a title of many lines): no
// card lying on it would cover that.
std::optional<CardPiles::Card> pileCardOf(const QDMGraphicsNode* card, const QRectF& rect, quint64 order)
{
    CardPiles::Card entry{card, {rect, 0, 0}, card->zValue(), order, 1};
    double leastAlpha =
        std::min(double(card->getTitleBackgroundColor().alphaF()), double(card->getBackgroundColor().alphaF()));
    const QRectF own = card->boundingRect();
    size_t socketPlaces = 0;
    for (const QGraphicsItem* child : card->childItems()) {
        if (const auto* socket = dynamic_cast<const QDMGraphicsSocket*>(child)) {
            ++entry.place.sockets;
            socketPlaces = qHashMulti(socketPlaces, child->x(), child->y());
            leastAlpha = std::min(leastAlpha, double(socket->fillColor().alphaF()));
        } else if (!staysOnCard(child, own)) {
            return std::nullopt;
        }
    }
    entry.place.socketPlaces = socketPlaces;
    entry.letThrough = 1 - leastAlpha;
    return entry;
}

} // namespace

void FlowChartScene::leaveOutOfPainting(QGraphicsItem* card, bool out)
{
    // Qt's painting passes over an item without contents, and over one
    // without children too at once, without asking where it lies (which
    // would lay out the card's title); hit tests, the rubber band and
    // selection still find it. Every child of a card draws something.
    card->setFlag(QGraphicsItem::ItemHasNoContents, out);
    for (QGraphicsItem* child : card->childItems())
        child->setFlag(QGraphicsItem::ItemHasNoContents, out);
}

void FlowChartScene::cardPlaceChanged(const QGraphicsItem* card)
{
    if (card)
        m_placeChanged.insert(card);
    settleSoon();
}

void FlowChartScene::cardMoved(const QGraphicsItem* card)
{
    m_moved.insert(card);
    settleSoon();
}

void FlowChartScene::settleSoon()
{
    if (m_pileLookDue)
        return;
    m_pileLookDue = true;
    // Queued behind the changes of this pass, ahead of the paint they ask for.
    QTimer::singleShot(0, this, &FlowChartScene::settlePiles);
}

void FlowChartScene::settlePiles()
{
    if (!m_pileLookDue)
        return;
    m_pileLookDue = false;
    // A move changes where a card lies and nothing else of what its pile
    // reads (a drag moves every selected card at each step).
    for (const QGraphicsItem* item : std::as_const(m_moved)) {
        const auto found = m_trackedIndex.constFind(item);
        if (found != m_trackedIndex.cend() && !m_placeChanged.contains(item))
            m_piles.move(item, m_tracked[found.value()].rect);
    }
    m_moved.clear();
    for (const QGraphicsItem* item : std::as_const(m_placeChanged)) {
        const auto found = m_trackedIndex.constFind(item);
        if (found == m_trackedIndex.cend())
            continue;
        const Tracked& entry = m_tracked[found.value()];
        const std::optional<CardPiles::Card> card =
            entry.visible ? pileCardOf(static_cast<const QDMGraphicsNode*>(item), entry.rect, entry.order)
                          : std::nullopt;
        if (card)
            m_piles.put(*card);
        else
            m_piles.take(item);
    }
    m_placeChanged.clear();
    for (const auto& [id, buried] : m_piles.settle()) {
        const auto found = m_trackedIndex.constFind(static_cast<const QGraphicsItem*>(id));
        if (found == m_trackedIndex.cend())
            continue;
        leaveOutOfPainting(m_tracked[found.value()].item, buried);
    }
}

void FlowChartScene::makeContentOfUncoveredCards()
{
    m_contentLookDue = false;
    // A view embedded while the mouse is held takes the mouse from the card
    // being dragged (a drag uncovers the cards it lay on): the views wait
    // for the release.
    if (mouseGrabberItem()) {
        m_contentWaitsForRelease = true;
        return;
    }
    std::vector<const Tracked*> shown;
    shown.reserve(size_t(m_shownCards.size()));
    bool someWithout = false;
    for (const QGraphicsItem* item : std::as_const(m_shownCards)) {
        const auto found = m_trackedIndex.constFind(item);
        if (found == m_trackedIndex.cend())
            continue;
        const Tracked& entry = m_tracked[found.value()];
        // Hidden or left out since it was painted: it covers nothing now.
        if (entry.kind != Kind::Card || !entry.visible || entry.culled)
            continue;
        shown.push_back(&entry);
        someWithout = someWithout || !static_cast<const QDMGraphicsNode*>(entry.item)->getContentWidget();
    }
    m_shownCards.clear();
    if (!someWithout)
        return;
    // Every card over a painted one was painted with it: it reaches the same
    // exposed area. From the top of the stack down, a card's panel is
    // covered where it lies inside a card above it; a card inside another
    // covers nothing more than that one, so it is not kept to compare with.
    std::sort(shown.begin(), shown.end(), [](const Tracked* a, const Tracked* b) {
        const qreal za = a->item->zValue();
        const qreal zb = b->item->zValue();
        return za != zb ? za > zb : a->order > b->order;
    });
    std::vector<QRectF> above;
    const auto inside = [&above](const QRectF& rect) {
        return std::any_of(above.cbegin(), above.cend(), [&rect](const QRectF& r) { return r.contains(rect); });
    };
    std::vector<QDMGraphicsNode*> uncovered;
    for (const Tracked* entry : shown) {
        auto* card = static_cast<QDMGraphicsNode*>(entry->item);
        // Cards are only ever moved on the canvas, never turned or scaled.
        if (!card->getContentWidget() && !inside(card->contentRect().translated(entry->at)))
            uncovered.push_back(card);
        if (!inside(entry->rect))
            above.push_back(entry->rect);
    }
    for (QDMGraphicsNode* card : uncovered)
        card->initContent();
}

bool FlowChartScene::isCulled(const QGraphicsItem* item) const
{
    const auto found = m_trackedIndex.constFind(item);
    if (found == m_trackedIndex.cend())
        return false;
    const Tracked& entry = m_tracked[found.value()];
    return entry.culled || (entry.chunk && !entry.chunk->nearDrawnArea());
}

QRectF FlowChartScene::shownByViews() const
{
    QRectF shown;
    for (QGraphicsView* view : views()) {
        if (!view->isVisible())
            continue;
        const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
        shown = shown.isNull() ? seen : shown.united(seen);
    }
    return shown;
}

void FlowChartScene::updateDrawnArea(const QRectF& extra)
{
    const QRectF shown = shownByViews();
    if (shown.isNull())
        return;   // nothing is shown: what is left out stays left out
    // Far out as close up: the views draw the graph themselves out there
    // (from all of it), and hit tests only happen where the user points, so
    // a zoom step or a pan across the far-out scale changes what is left out
    // by the same small amounts as anywhere else.
    const QRectF needed = extra.isNull() ? shown : shown.united(extra.normalized());
    if (!m_drawnArea.isNull() && m_drawnArea.contains(needed)
        && needed.width() >= m_drawnArea.width() * kShrinkShare
        && needed.height() >= m_drawnArea.height() * kShrinkShare)
        return;
    const double dx = std::max(needed.width() * kMarginShare, kMinMargin);
    const double dy = std::max(needed.height() * kMarginShare, kMinMargin);
    setDrawnArea(needed.adjusted(-dx, -dy, dx, dy));
}

void FlowChartScene::setDrawnArea(const QRectF& area)
{
    m_drawnArea = area;
    // No update of the whole canvas: the items whose drawing changes lie
    // outside the views (what comes into view is painted with the step or
    // the strip that brought it), and after a full update Qt would walk
    // every item and child to clear its marks.
    fitLooseChunks();
    for (CanvasChunk* chunk : m_chunks)
        chunk->setNearDrawnArea(area.isNull() || chunk->boundingRect().intersects(area));
    for (Tracked& entry : m_tracked) {
        // Painting and hit tests pass over a chunk away from the drawn area
        // whole; its members keep their state until it comes near.
        if (!entry.chunk || entry.chunk->nearDrawnArea())
            applyCulling(entry);
    }
}

void FlowChartScene::applyCulling(Tracked& entry)
{
    bool outside = !m_drawnArea.isNull() && !entry.rect.intersects(m_drawnArea);
    if (!outside && !m_drawnArea.isNull() && entry.kind == Kind::Edge)
        outside = !static_cast<const QDMGraphicsEdge*>(entry.item)->comesNear(m_drawnArea, entry.at);
    if (outside == entry.culled)
        return;
    entry.culled = outside;
    // Fully transparent items are skipped with all their children by
    // painting and by hit tests; selection, focus and the items' own state
    // stay as they are.
    entry.item->setOpacity(outside ? 0.0 : 1.0);
}

namespace {

using RectsByColour = QHash<QRgb, QVector<QRectF>>;

} // namespace

FlowChartScene::FarOutGraph FlowChartScene::gatherFarOut() const
{
    FarOutGraph graph;
    // Edges come in runs with one pen: the group of the last one is looked
    // up first.
    QPen lastPen;
    size_t lastGroup = 0;
    // Every shown item, also those left out: far out the views draw from
    // this wherever they look.
    for (const Tracked& entry : m_tracked) {
        if (!entry.visible)
            continue;
        if (entry.kind == Kind::Card) {
            const auto* card = static_cast<const QDMGraphicsNode*>(entry.item);
            const QPointF at = card->scenePos();
            const double w = card->width();
            const double h = card->height();
            const double t = card->titleHeight();
            graph.titles[card->getTitleBackgroundColor().rgba()].append(QRectF(at.x(), at.y(), w, t));
            graph.bodies[card->getBackgroundColor().rgba()].append(QRectF(at.x(), at.y() + t, w, h - t));
            graph.outlines[card->outlinePen().color().rgba()].append(QRectF(at.x(), at.y(), w, h));
            continue;
        }
        if (entry.kind != Kind::Edge)
            continue;
        // Edges as one-pixel lines, one group per pen (plain, selected, dashed).
        const auto* edge = static_cast<const QDMGraphicsEdge*>(entry.item);
        const QPen& edgePen = edge->currentPen();
        if (graph.linesByPen.empty() || edgePen != lastPen) {
            lastPen = edgePen;
            QPen pen = edgePen;
            pen.setWidth(1);
            pen.setCosmetic(true);
            auto group = std::find_if(graph.linesByPen.begin(), graph.linesByPen.end(),
                                      [&](const auto& g) { return g.first == pen; });
            if (group == graph.linesByPen.end())
                group = graph.linesByPen.insert(graph.linesByPen.end(), {pen, {}});
            lastGroup = size_t(group - graph.linesByPen.begin());
        }
        graph.linesByPen[lastGroup].second.push_back({edge->path(), edge->sceneTransform(), entry.rect});
    }
    return graph;
}

namespace {

// The rectangles of each colour that reach `exposed`, drawn with one call.
void drawRectsReaching(QPainter* painter, const RectsByColour& rects, const QRectF& exposed, bool filled)
{
    QVector<QRectF> reaching;
    for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
        reaching.clear();
        for (const QRectF& rect : it.value()) {
            if (rect.intersects(exposed))
                reaching.append(rect);
        }
        if (reaching.isEmpty())
            continue;
        if (filled) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor::fromRgba(it.key()));
        } else {
            QPen outline(QColor::fromRgba(it.key()));
            outline.setWidth(1);
            outline.setCosmetic(true);
            painter->setPen(outline);
            painter->setBrush(Qt::NoBrush);
        }
        painter->drawRects(reaching);
    }
}

} // namespace

void FlowChartScene::paintFarOut(QPainter* painter, const FarOutGraph& graph, const QRectF& exposed)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    // The lines are flattened on the device, only where they cross it.
    const QTransform sceneToDevice = painter->worldTransform();
    const QRectF onDevice = sceneToDevice.mapRect(exposed).adjusted(-2, -2, 2, 2);
    const QRectF near = exposed.adjusted(-2, -2, 2, 2);
    painter->setWorldTransform(QTransform());
    QVector<QLineF> segments;
    for (const auto& [pen, lines] : graph.linesByPen) {
        segments.clear();
        for (const FarOutGraph::Line& line : lines) {
            if (line.box.intersects(near))
                QDMGraphicsEdge::appendVisibleSegments(line.path, line.itemToScene * sceneToDevice, onDevice,
                                                       segments);
        }
        // The graph's pens are shared by the painters of all bands.
        painter->setPen(QDMGraphicsEdge::unsharedPen(pen));
        painter->drawLines(segments);
    }
    painter->setWorldTransform(sceneToDevice);
    // Then the cards over them, grouped by colour.
    drawRectsReaching(painter, graph.titles, exposed, true);
    drawRectsReaching(painter, graph.bodies, exposed, true);
    drawRectsReaching(painter, graph.outlines, exposed, false);
    painter->restore();
}

std::vector<FlowChartScene::PlacedEdge> FlowChartScene::edgesReachingPainted(const QTransform& sceneToDevice,
                                                                             const QRect& painted) const
{
    const QRectF exposed = sceneToDevice.inverted().mapRect(QRectF(painted)).adjusted(-2, -2, 2, 2);
    const std::vector<const Tracked*> edges = edgesReaching(exposed);
    std::vector<PlacedEdge> placed;
    placed.reserve(edges.size());
    for (const Tracked* entry : edges)
        placed.push_back({static_cast<const QDMGraphicsEdge*>(entry->item), entry->at, entry->rect});
    return placed;
}

QDMGraphicsEdge::Stroke FlowChartScene::strokeOf(const PlacedEdge& placed, const QTransform& sceneToDevice,
                                                 const QRect& viewport, const QRect& painted,
                                                 QDMGraphicsEdge::DevicePen* lastPen)
{
    // Edges are placed on the canvas, never turned or scaled, so their
    // scene position is their whole transform (culling reads it so too).
    // Every change of an end replaces the path at once (updatePath), so it
    // is drawn as it stands.
    const QTransform itemToDevice = QTransform::fromTranslate(placed.at.x(), placed.at.y()) * sceneToDevice;
    return placed.edge->strokeOnDevice(itemToDevice, placed.edge->currentPen(), viewport, QRectF(painted),
                                       sceneToDevice.mapRect(placed.rect), lastPen);
}

std::vector<QDMGraphicsEdge::Stroke> FlowChartScene::gatherEdgeStrokes(const QTransform& sceneToDevice,
                                                                       const QRect& viewport,
                                                                       const QRect& painted) const
{
    std::vector<QDMGraphicsEdge::Stroke> strokes;
    QDMGraphicsEdge::DevicePen lastPen;
    for (const PlacedEdge& placed : edgesReachingPainted(sceneToDevice, painted))
        strokes.push_back(strokeOf(placed, sceneToDevice, viewport, painted, &lastPen));
    return strokes;
}
