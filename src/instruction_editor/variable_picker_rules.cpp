/*
 * Turns the variable store into picker rows and finds the way back from a chosen row to its entry.
 * pickerRows() copies what a row shows into PickerRow values, which hold no pointers into the
 * store. pickedEntry() therefore looks the entry up again by type, scope and index when it is
 * needed.
 */
#include "instruction_editor/variable_picker_rules.h"

#include <algorithm>

#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

// Nulls must go before the sort because the comparison dereferences both entries. The stable sort
// keeps entries of equal index in the table's order.
QList<VariableEntry*> inIndexOrder(QList<VariableEntry*> entries)
{
    entries.removeAll(nullptr);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VariableEntry* a, const VariableEntry* b) { return a->index < b->index; });
    return entries;
}

PickerRow rowOf(const VariableEntry& entry, const QString& type, bool local)
{
    return PickerRow{type, entry.index, entry.name, entry.alias, local};
}

}  // namespace

QString PickerRow::text() const
{
    // The arguments go in with one arg() call, so a "%1" inside a variable's name or alias is not
    // taken for a place marker.
    QString t = QStringLiteral("[%1]%2 - %3").arg(type, QString::number(index), display());
    if (local)
        t += QStringLiteral(" (局部)");
    return t;
}

QString PickerRow::registerText() const
{
    return type + QString::number(index);
}

QString PickerRow::display() const
{
    return alias.isEmpty() ? name : alias;
}

QList<PickerRow> pickerRows(TypedVariableManager* store, const QStringList& types, const QString& nodeId, PickerOrder order,
                            PickerScope scope)
{
    QList<PickerRow> rows;
    if (!store)
        return rows;
    for (const QString& type : types) {
        TypedVariableTable* table = store->getTable(type);
        if (!table)
            continue;
        QList<PickerRow> globals;
        if (scope == PickerScope::GlobalAndLocal)
            for (const VariableEntry* entry : inIndexOrder(table->getGlobalVariables()))
                globals << rowOf(*entry, type, false);
        QList<PickerRow> locals;
        // The table hands out every node's locals for an empty id.
        if (!nodeId.isEmpty())
            for (const VariableEntry* entry : inIndexOrder(table->getLocalVariables(nodeId)))
                locals << rowOf(*entry, type, true);
        rows += order == PickerOrder::GlobalFirst ? globals + locals : locals + globals;
    }
    return rows;
}

bool pickerRowMatches(const QString& rowText, const QString& search)
{
    // An empty search matches every row, since any text contains the empty string.
    return rowText.contains(search.trimmed(), Qt::CaseInsensitive);
}

QString pickerNoMatchText(const QString& search)
{
    return QStringLiteral("（没有与 \"%1\" 匹配的变量）").arg(search.trimmed());
}

QString pickerEmptyText()
{
    return QStringLiteral("（当前节点没有可用的寄存器变量）");
}

bool parseRegisterString(const QString& text, QString* type, int* index)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int firstDigit = -1;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i).isDigit()) {
            firstDigit = i;
            break;
        }
    }
    // Covers both failures: -1 when there is no digit, 0 when the text starts with one, as the
    // constant "100" does.
    if (firstDigit <= 0)
        return false;
    bool ok = false;
    // Everything from the first digit on must be one number: "G12" gives "G" and 12, "G1a" fails,
    // and so does a number too large for int. A sign falls into the type part, so "G-5" gives "G-"
    // and 5.
    const int number = t.mid(firstDigit).toInt(&ok, 10);
    if (!ok)
        return false;
    if (type)
        *type = t.left(firstDigit);
    if (index)
        *index = number;
    return true;
}

VariableEntry* pickedEntry(TypedVariableManager* store, const PickerRow& row, const QString& nodeId)
{
    if (!store)
        return nullptr;
    TypedVariableTable* table = store->getTable(row.type);
    if (!table)
        return nullptr;
    // With an empty id the table would return the locals of every node, and another node's
    // variable with the same index could be picked.
    if (row.local && nodeId.isEmpty())
        return nullptr;
    const QList<VariableEntry*> scope = row.local ? table->getLocalVariables(nodeId) : table->getGlobalVariables();
    for (VariableEntry* entry : scope)
        if (entry && entry->index == row.index)
            return entry;
    return nullptr;
}

QString pickedVariableToolTip(const VariableEntry& entry, const QString& type, int index)
{
    return QStringLiteral("变量名: %1\n别名: %2\n地址: %3%4")
        .arg(entry.name, entry.alias.isEmpty() ? QStringLiteral("(无)") : entry.alias, type, QString::number(index));
}
