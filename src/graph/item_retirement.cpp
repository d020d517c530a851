#include "graph/item_retirement.h"

#include "graph/FlowChartScene.h"
#include "graph/canvas_chunk.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace itemretirement {

namespace {

// A card or an edge under a chunk counts as one of the canvas's own: the
// chunk is part of the canvas, not of the item.
bool standsAlone(const QGraphicsItem* item)
{
    return !item->parentItem() || CanvasChunk::isChunk(item->parentItem());
}

struct Pending {
    QList<QGraphicsItem*> order;
    QSet<QGraphicsItem*> alive;
    bool scheduled = false;
    bool freeing = false;
};

Pending& pending()
{
    static Pending state;
    return state;
}

} // namespace

void retire(QGraphicsItem* item)
{
    Pending& state = pending();
    if (!item || state.alive.contains(item))
        return;
    state.order.append(item);
    state.alive.insert(item);
    if (!state.scheduled && QCoreApplication::instance()) {
        state.scheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { freeRetired(); });
    }
}

void forget(QGraphicsItem* item)
{
    Pending& state = pending();
    if (!state.alive.isEmpty())
        state.alive.remove(item);
}

void takeOffCanvas(const std::vector<QGraphicsItem*>& items)
{
    // Taking a child off the canvas detaches it from its parent; it is put
    // back afterwards.
    struct Entry { QGraphicsItem* item; QGraphicsItem* parent; };
    std::vector<Entry> all;
    std::vector<Entry> todo;
    todo.reserve(items.size());
    QSet<QGraphicsScene*> canvases;
    for (QGraphicsItem* item : items) {
        if (item && item->scene() && standsAlone(item)) {
            todo.push_back({item, nullptr});
            canvases.insert(item->scene());
        }
    }
    while (!todo.empty()) {
        const Entry entry = todo.back();
        todo.pop_back();
        all.push_back(entry);
        for (QGraphicsItem* child : entry.item->childItems())
            todo.push_back({child, entry.item});
    }
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.item > b.item; });
    for (const Entry& entry : all) {
        // A child below its parent's address left with the parent.
        if (QGraphicsScene* canvas = entry.item->scene())
            canvas->removeItem(entry.item);
    }
    for (const Entry& entry : all) {
        if (entry.parent && !entry.item->parentItem())
            entry.item->setParentItem(entry.parent);
    }
    for (QGraphicsScene* canvas : canvases) {
        if (auto* flowChart = qobject_cast<FlowChartScene*>(canvas))
            flowChart->dropEmptyChunks();
    }
}

void freeRetired()
{
    Pending& state = pending();
    state.scheduled = false;
    if (state.freeing)
        return;
    state.freeing = true;
    while (!state.order.isEmpty()) {
        const QList<QGraphicsItem*> batch = std::exchange(state.order, {});
        std::vector<QGraphicsItem*> onCanvas;
        for (QGraphicsItem* item : batch) {
            // A retired child of a card that stays (a socket) leaves the
            // canvas when it is deleted.
            if (state.alive.contains(item) && item->scene() && standsAlone(item))
                onCanvas.push_back(item);
        }
        takeOffCanvas(onCanvas);
        for (QGraphicsItem* item : batch) {
            // Deleting a retired parent deletes its retired children, which
            // then forget themselves before their turn comes.
            if (state.alive.remove(item))
                delete item;
        }
    }
    state.freeing = false;
}

} // namespace itemretirement
