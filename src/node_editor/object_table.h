#pragma once

#include "node_model/node_content.h"

#include <QList>
#include <QStringList>

class QTreeWidget;

// The node edit dialog's 对象 table and what its write-back reads from it.
// The table shows the node's objects in one of two forms: filled from the
// node, one row per object; rebuilt from the wiring while the dialog is
// shown, a row per object of an input-side node, then a row per node on an
// output socket with its states and actions beneath, as the in-scene panel
// shows them. Either way the write-back reads the objects the rows stand
// for, so that it stores the node's object map whichever form is shown.
namespace objecttable {

// One editable row per object, in name order.
void showObjects(QTreeWidget* table, const NodeContent::ObjectMap& objects);

// One editable row per object of `objects` of type "输入节点", in name order,
// then per node wired to an output socket (`outputs`, in socket order) its
// row with its state and action rows beneath, all editable.
void showConnected(QTreeWidget* table, const NodeContent::ObjectMap& objects, const QList<ConnectedNode>& outputs);

// The objects the rows stand for, each as (name, type, description),
// trimmed, in row order; a row without a name stands for none. The row of
// an output-side node stands for the node's object ("节点::" + its title)
// and its state rows for its state objects, its action rows for none; the
// row of an input-side node also for that node's state objects, which the
// table does not show. Any other row stands for the object it names.
QList<QStringList> objectsOf(const QTreeWidget* table);

} // namespace objecttable
