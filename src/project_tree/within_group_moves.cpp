#include "project_tree/within_group_moves.h"

#include <QEvent>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

void setTakesDrops(QTreeWidget* tree, QTreeWidgetItem* row, bool takes)
{
    if (!row || bool(row->flags() & Qt::ItemIsDropEnabled) == takes)
        return;
    // A change of flags is no rename for the tree's item-change handler.
    const QSignalBlocker blocker(tree);
    Qt::ItemFlags flags = row->flags();
    flags.setFlag(Qt::ItemIsDropEnabled, takes);
    row->setFlags(flags);
}

} // namespace

WithinGroupMoves::WithinGroupMoves(QTreeWidget* tree) : QObject(tree), m_tree(tree)
{
    // The top level takes drops by default: a row dropped on the empty
    // part of the view would join it.
    setTakesDrops(m_tree, m_tree->invisibleRootItem(), false);
    m_tree->viewport()->installEventFilter(this);
}

void WithinGroupMoves::closeToDrops(QTreeWidgetItem* row)
{
    if (row)
        row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
}

bool WithinGroupMoves::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        openToTheDragged();
        break;
    case QEvent::DragLeave:
        close();
        break;
    case QEvent::Drop:
        // The view places the row after this, by the row that takes it.
        QMetaObject::invokeMethod(this, &WithinGroupMoves::close, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WithinGroupMoves::openToTheDragged()
{
    close();
    // The tree drags its selected rows (one, as it selects one at a time).
    const QList<QTreeWidgetItem*> dragged = m_tree->selectedItems();
    if (dragged.isEmpty())
        return;
    QTreeWidgetItem* parent = dragged.first()->parent();
    for (const QTreeWidgetItem* row : dragged)
        if (row->parent() != parent)
            return;
    m_open = parent ? QPersistentModelIndex(m_tree->indexFromItem(parent)) : QPersistentModelIndex();
    setTakesDrops(m_tree, parent ? parent : m_tree->invisibleRootItem(), true);
}

void WithinGroupMoves::close()
{
    setTakesDrops(m_tree, m_open.isValid() ? m_tree->itemFromIndex(m_open) : m_tree->invisibleRootItem(), false);
    m_open = QPersistentModelIndex();
}
