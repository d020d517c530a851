/*
 * Fills a tree widget with a node's objects and later turns its rows back into name, type and
 * description triples. The fill functions tag rows with a kind in item data, and objectsOf()
 * switches on that tag, so a row's columns have to keep the meaning its kind implies. States that
 * have no row of their own travel in a second data role on their node's row. Cell texts are read
 * at the moment of the call, so edits made in the table since the fill are included.
 */
#include "node_editor/object_table.h"

#include "node_content/node_content_widget.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariantMap>

namespace objecttable {

namespace {

// What a row of the table stands for; rows without a kind name their object.
enum RowKind { ObjectRow = 0, InputNodeRow, OutputNodeRow, StateRow, ActionRow };
constexpr int kKindRole = Qt::UserRole + 1;
// An input-side node's states (name -> description), which its row does not show.
constexpr int kStatesRole = Qt::UserRole + 2;

QTreeWidgetItem* editable(QTreeWidgetItem* item, RowKind kind)
{
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // ObjectRow needs no tag: a row without stored data yields an invalid variant, whose toInt()
    // is 0, the value of ObjectRow.
    if (kind != ObjectRow)
        item->setData(0, kKindRole, int(kind));
    return item;
}

RowKind kindOf(const QTreeWidgetItem* item) { return RowKind(item->data(0, kKindRole).toInt()); }

QString trimmed(const QTreeWidgetItem* item, int column) { return item->text(column).trimmed(); }

} // namespace

void showObjects(QTreeWidget* table, const NodeContent::ObjectMap& objects)
{
    // Slots on the table's own signals, such as itemChanged, must not run for half-built rows; the
    // blocker lasts until the function returns.
    const QSignalBlocker blocker(table);
    table->clear();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        editable(new QTreeWidgetItem(table, {it.key(), it.value().first, it.value().second}), ObjectRow);
}

void showConnected(QTreeWidget* table, const NodeContent::ObjectMap& objects, const QList<ConnectedNode>& outputs)
{
    const QSignalBlocker blocker(table);
    table->clear();
    const QString inputType = QStringLiteral("输入节点");
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (it.value().first != inputType)
            continue;
        QTreeWidgetItem* row =
            editable(new QTreeWidgetItem(table, {it.key(), it.value().first, it.value().second}), InputNodeRow);
        const QString title = NodeContent::titleOfNodeObject(it.key());
        if (title.isEmpty())
            continue;
        // With an empty state name this is the common start of the keys of all this node's states.
        // The map is sorted by key, so those keys lie side by side from lowerBound() on, and the
        // first key without the prefix ends the loop.
        const QString statePrefix = NodeContent::stateObjectName(title, QString());
        QVariantMap states;
        for (auto state = objects.lowerBound(statePrefix);
             state != objects.cend() && state.key().startsWith(statePrefix); ++state)
            states.insert(state.key().mid(statePrefix.size()), state.value().second);
        // Only state names and descriptions are kept; objectsOf() writes the type text again
        // itself.
        row->setData(0, kStatesRole, states);
    }
    for (const ConnectedNode& node : outputs) {
        const PanelTable::Row shown = QDMNodeContentWidget::outputNodeRow(node);
        QTreeWidgetItem* row = editable(new QTreeWidgetItem(table, shown.columns), OutputNodeRow);
        // Relies on the row listing its states before its actions: with two states and three
        // children, children 0 and 1 become StateRow and child 2 ActionRow.
        for (int i = 0; i < shown.children.size(); ++i)
            editable(new QTreeWidgetItem(row, shown.children.at(i)), i < node.states.size() ? StateRow : ActionRow);
    }
}

QList<QStringList> objectsOf(const QTreeWidget* table)
{
    QList<QStringList> objects;
    const auto add = [&objects](const QString& name, const QString& type, const QString& description) {
        objects << QStringList{name, type, description};
    };
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = table->topLevelItem(i);
        const QString name = trimmed(row, 0);
        // An unnamed row is skipped with everything attached to it, its child rows and its stored
        // states.
        if (name.isEmpty())
            continue;
        switch (kindOf(row)) {
        case OutputNodeRow:
            add(NodeContent::nodeObjectName(name), trimmed(row, 1), trimmed(row, 2));
            for (int c = 0; c < row->childCount(); ++c) {
                const QTreeWidgetItem* child = row->child(c);
                // In a child row column 1 holds the state's name and column 2 its description,
                // unlike a top-level row, whose name is in column 0.
                if (kindOf(child) == StateRow && !trimmed(child, 1).isEmpty())
                    add(NodeContent::stateObjectName(name, trimmed(child, 1)), QStringLiteral("状态"),
                        trimmed(child, 2));
            }
            break;
        case InputNodeRow: {
            add(name, trimmed(row, 1), trimmed(row, 2));
            // The title comes from the cell as it reads now, so after a rename the stored states
            // go out under the new title. If the text no longer yields a title, the row itself is
            // still listed but its states are not.
            const QString title = NodeContent::titleOfNodeObject(name);
            if (title.isEmpty())
                break;
            const QVariantMap states = row->data(0, kStatesRole).toMap();
            for (auto it = states.cbegin(); it != states.cend(); ++it)
                add(NodeContent::stateObjectName(title, it.key().trimmed()), QStringLiteral("状态"),
                    it.value().toString().trimmed());
            break;
        }
        default:
            add(name, trimmed(row, 1), trimmed(row, 2));
        }
    }
    return objects;
}

} // namespace objecttable
