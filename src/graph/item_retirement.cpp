#include "graph/item_retirement.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QSet>
#include <QTimer>

namespace itemretirement {

namespace {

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

void freeRetired()
{
    Pending& state = pending();
    state.scheduled = false;
    if (state.freeing)
        return;
    state.freeing = true;
    while (!state.order.isEmpty()) {
        const QList<QGraphicsItem*> batch = std::exchange(state.order, {});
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
