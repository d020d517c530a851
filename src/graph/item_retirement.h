#pragma once

#include <vector>

class QGraphicsItem;

// Graphics items that the model takes away (cards and edges of removed
// nodes and edges, socket items of a node that stays) are hidden at once
// and neither taken off the canvas nor deleted on the spot: a caller may
// still hold them (a view walking its selection, a mouse handler), and the
// canvas keeps its items in lists that cost a shift per removal unless many
// go together from the top. On the next pass of the event loop every
// retired item is taken off its canvas in one sweep and freed. An item
// that Qt deletes before that (with its parent or its canvas) tells the
// list from its destructor.
namespace itemretirement {

void retire(QGraphicsItem* item);
void forget(QGraphicsItem* item);   // called by the item's destructor
void freeRetired();

// Takes the items standing alone on a canvas (top-level, or members of one
// of its chunks) and everything below them off their canvases in the
// order that costs the canvas least (highest address first: its item list
// is sorted by address), then puts each child back under its parent, so
// that an item can still be freed as one piece.
void takeOffCanvas(const std::vector<QGraphicsItem*>& items);

} // namespace itemretirement
