#pragma once

#include <QHash>

#include <vector>

class QTreeWidgetItem;

// Where each child of one group of the project tree stands among the
// group's children, found without walking them. A QTreeWidgetItem finds a
// child only by searching its siblings (and child(i) asks the model for a
// pending sort at every step), so that taking thousands of items out of a
// group of thousands, in whatever order a deletion or a close gives them,
// cost the square of their number.
//
// Children join at the end of the group and leave from anywhere: the
// place of a child is the number of the children that joined before it and
// are still there. Plain bookkeeping of what it is told; the tree stays the
// authority, and a caller checks a place against it before using it.
class ChildPlaces {
public:
    // `child` was added at the end of the group.
    void appended(const QTreeWidgetItem* child);
    // `child` left the group.
    void removed(const QTreeWidgetItem* child);
    // Where `child` stands, from 0, as far as the calls above tell; -1 for
    // a child never named to them.
    int placeOf(const QTreeWidgetItem* child) const;
    // The group holds exactly `children`, in this order, from now on.
    void reset(const QList<const QTreeWidgetItem*>& children);
    void clear();

private:
    // How many of the first `count` stamps belong to children still there.
    int present(size_t count) const;
    void compact();

    // A stamp per child that joined, in the order they joined.
    QHash<const QTreeWidgetItem*, size_t> m_stamps;
    std::vector<const QTreeWidgetItem*> m_byStamp;   // null once its child has left
    // Fenwick tree over the stamps (entry i, from 1, sums the stamps of
    // (i - lowbit(i), i]): 1 for a child still there, 0 for one gone.
    std::vector<int> m_sums;
};
