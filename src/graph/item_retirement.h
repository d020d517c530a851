#pragma once

class QGraphicsItem;

// Graphics items that the model takes off the canvas (or hides, for socket
// items of a node that stays) are not deleted on the spot: a caller may
// still hold them (a view walking its selection, a mouse handler). They are
// freed on the next pass of the event loop. An item that Qt deletes before
// that (with its parent or its canvas) tells the list from its destructor.
namespace itemretirement {

void retire(QGraphicsItem* item);
void forget(QGraphicsItem* item);   // called by the item's destructor
void freeRetired();

} // namespace itemretirement
