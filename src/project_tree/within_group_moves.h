#pragma once

#include <QObject>
#include <QPersistentModelIndex>

class QTreeWidget;
class QTreeWidgetItem;

// Lets the project tree's drag move a row only among its siblings. Every
// row stands for one thing in one place (a node under the node group, its
// lists under the node, an edge under the connections): a row dropped
// under another row is deleted with that row's lists when the row is shown
// anew, and one dropped into another group would stand for what it is not.
//
// No row takes a drop (closeToDrops, for every row made), except, while a
// row is dragged, the row it stands under. The view itself then refuses
// every other place (the no-drop cursor, and the drag ends without a drop)
// and turns a drop onto a sibling into one beside it, so that a row can
// still be moved within its group.
class WithinGroupMoves : public QObject {
public:
    // A child of `tree`, watching the drags over its viewport.
    explicit WithinGroupMoves(QTreeWidget* tree);

    // `row` takes no drop of its own.
    static void closeToDrops(QTreeWidgetItem* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dragged rows' parent takes drops from now on, when they share
    // one; the row that took them before no longer does.
    void openToTheDragged();
    void close();

    QTreeWidget* m_tree;
    // The row that takes drops while a drag runs; invalid for the tree's
    // top level (or when that row is gone).
    QPersistentModelIndex m_open;
};
