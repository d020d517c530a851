#pragma once

#include <QTableWidget>
#include <QWidget>

// Whether a cell editor is open in the table: the monitors do not refresh
// under the user's typing. Editors live in the table's viewport.
inline bool simulatorTableIsEditing(const QTableWidget* table)
{
    for (const QWidget* child : table->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return true;
    return false;
}
