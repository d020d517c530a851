/*
 * Presents a set of store entries to Qt views as a flat table. setVariables fills m_all, and the
 * filter texts select from it the pointers in m_shown, whose positions are the row numbers; data,
 * flags and setData reach an entry through getVariable. Edits are not written to the entry here:
 * setData passes them to VariableOperations with the entry's VariableRef. The model owns no entry,
 * so its pointers are good only while the store keeps those entries in place.
 */
#include "variable_dialogs/variable_table_model.h"

#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_ref.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QBrush>
#include <QFont>

#include <algorithm>

namespace {

// The constructor and clearFilter store this text and matchFilter compares with it. Another word
// for "all", passed as the type, would be taken for a type code.
const QString kAll = QStringLiteral("全部");

// Types whose value the panel does not show: flags and the values the
// controller itself writes.
bool hidesValue(const QString& typeCode)
{
    static const QStringList hidden = {"B", "Pa", "Ai", "Ao", "Pe", "Se"};
    return hidden.contains(typeCode);
}

int typeSize(const QString& typeCode)
{
    return VariableTypeCodes::getTypeInfoByCode(typeCode).size;
}

QString displayText(const VariableEntry* e, int column)
{
    switch (column) {
    case VariableTableModel::UsedColumn: return e->referenceCount > 0 ? QStringLiteral("✓") : QString();
    case VariableTableModel::TypeColumn: return e->typeCode;
    case VariableTableModel::NameColumn: return e->name;
    case VariableTableModel::AliasColumn: return e->alias;
    case VariableTableModel::ValueColumn: return hidesValue(e->typeCode) ? QString() : e->value.toString();
    case VariableTableModel::AddressColumn: return VariableTableModel::formatModbusAddress(e);
    case VariableTableModel::ScopeColumn: return VariableTableModel::formatScope(e);
    case VariableTableModel::DescriptionColumn: return e->description;
    default: return QString();
    }
}

bool isCentred(int column)
{
    return column == VariableTableModel::UsedColumn || column == VariableTableModel::AddressColumn ||
           column == VariableTableModel::ReferenceColumn || column == VariableTableModel::SizeColumn;
}

// The sort key of a column: a number, or a text for type, name and alias.
bool lessBy(int column, const VariableEntry* a, const VariableEntry* b)
{
    switch (column) {
    case VariableTableModel::UsedColumn:
    case VariableTableModel::ReferenceColumn: return a->referenceCount < b->referenceCount;
    case VariableTableModel::TypeColumn: return a->typeCode < b->typeCode;
    case VariableTableModel::NameColumn: return a->name < b->name;
    case VariableTableModel::AliasColumn: return a->alias < b->alias;
    case VariableTableModel::AddressColumn: return a->address < b->address;
    case VariableTableModel::ScopeColumn: return a->isGlobal < b->isGlobal;
    // Value, size and description have no key of their own and follow the index.
    default: return a->index < b->index;
    }
}

}  // namespace

VariableTableModel::VariableTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_scopeFilter(kAll),
      m_typeFilter(kAll),
      m_usageFilter(kAll),
      m_usedIcon(QStringLiteral(":/icons/checked.png")),
      m_unusedIcon(QStringLiteral(":/icons/unchecked.png"))
{
}

int VariableTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent names a cell, and cells of a flat table have no children; a count above 0
    // here would make it a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int VariableTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VariableTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index becomes row -1, which getVariable answers with null, so one null test
    // covers both a bad index and a row past the end.
    const VariableEntry* e = getVariable(index.isValid() ? index.row() : -1);
    if (!e || index.column() < 0 || index.column() >= ColumnCount)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == ReferenceColumn)
            return e->referenceCount;
        if (column == SizeColumn)
            return typeSize(e->typeCode);
        return displayText(e, column);
    case Qt::TextAlignmentRole:
        return isCentred(column) ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case Qt::FontRole:
        if (column == TypeColumn || column == AddressColumn)
            return QFont(QStringLiteral("Consolas"));
        return QVariant();
    case Qt::ForegroundRole:
        // The type colour is tested first, so a type cell keeps it even when the entry has no
        // references and the rest of its row turns grey.
        if (column == TypeColumn)
            return QBrush(getTypeColor(e->typeCode));
        if (e->referenceCount == 0)
            return QBrush(QColor(128, 128, 128));
        return QVariant();
    default:
        return QVariant();
    }
}

bool VariableTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    VariableEntry* e = getVariable(index.isValid() ? index.row() : -1);
    if (!e || role != Qt::EditRole)
        return false;
    TypedVariableManager& store = *TypedVariableManager::getInstance();
    switch (index.column()) {
    case AliasColumn: VariableOperations::setAlias(store, VariableRef::of(*e), value.toString()); break;
    case ValueColumn: {
        // Checked by the register's type and range like every value typed
        // into a table; a refusal leaves the entry (and so the cell) as it was.
        QString refusal;
        bool refill = false;
        if (!VariableOperations::applyValueText(store, VariableRef::of(*e), value.toString(), &refill, &refusal)) {
            // The signal goes out only when there is a reason to show; the false return tells the
            // view that the edit was not taken.
            if (!refusal.isEmpty())
                emit valueRefused(refusal);
            return false;
        }
        break;
    }
    case DescriptionColumn: VariableOperations::setDescription(store, VariableRef::of(*e), value.toString()); break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant VariableTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The texts stand in the order of the Column values: section 4 is ValueColumn, "当前值". A new
    // column needs its text at the matching position.
    static const QStringList headers = {"使用", "类型", "变量名", "别名", "当前值",
                                        "地址", "作用域", "引用数", "大小", "描述"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return QVariant();
    return headers.at(section);
}

Qt::ItemFlags VariableTableModel::flags(const QModelIndex& index) const
{
    const VariableEntry* e = getVariable(index.isValid() ? index.row() : -1);
    if (!e)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int column = index.column();
    // The read-only flag locks the value cell alone; alias and description stay editable for every
    // entry.
    const bool valueEditable = column == ValueColumn && !e->readOnly && e->typeCode != QLatin1String("B");
    if (column == AliasColumn || column == DescriptionColumn || valueEditable)
        f |= Qt::ItemIsEditable;
    return f;
}

void VariableTableModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged();
    std::stable_sort(m_shown.begin(), m_shown.end(), [column, order](const VariableEntry* a, const VariableEntry* b) {
        // Descending order swaps the arguments instead of negating the result. With a negated test
        // two equal entries would each come before the other, which breaks the strict ordering
        // std::stable_sort requires. Equal entries keep their previous order in both directions.
        return order == Qt::AscendingOrder ? lessBy(column, a, b) : lessBy(column, b, a);
    });
    emit layoutChanged();
}

void VariableTableModel::setVariables(const QList<VariableEntry*>& variables)
{
    beginResetModel();
    m_all = variables;
    rebuildShown();
    endResetModel();
    // Runs after the reset has ended, because sort emits its own layout signals and these must not
    // fall inside a reset. The column is -1 until a sort is asked for.
    if (m_sortColumn != -1)
        sort(m_sortColumn, m_sortOrder);
}

void VariableTableModel::applyFilter(const QString& searchText, const QString& scope, const QString& type,
                                     const QString& usage)
{
    beginResetModel();
    m_searchText = searchText;
    m_scopeFilter = scope;
    m_typeFilter = type;
    m_usageFilter = usage;
    rebuildShown();
    endResetModel();
}

void VariableTableModel::clearFilter()
{
    applyFilter(QString(), kAll, kAll, kAll);
}

// An empty reset makes the views read every cell again. m_shown is left alone, so an entry whose
// changed fields no longer fit the filter stays listed until rebuildShown runs.
void VariableTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void VariableTableModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

VariableEntry* VariableTableModel::getVariable(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown.at(row) : nullptr;
}

// Searches the shown rows from the top: an entry the filter hides gives -1, and of several entries
// with one name the topmost is found.
int VariableTableModel::findVariableRow(const QString& name) const
{
    for (int row = 0; row < m_shown.size(); ++row)
        if (m_shown.at(row)->name == name)
            return row;
    return -1;
}

VariableTableModel::Statistics VariableTableModel::getStatistics() const
{
    Statistics s;
    for (const VariableEntry* e : m_all) {
        ++s.total;
        // Each entry counts on one side of both pairs, so global + local and used + unused each
        // equal total.
        ++(e->isGlobal ? s.global : s.local);
        ++(e->referenceCount > 0 ? s.used : s.unused);
        s.totalSize += typeSize(e->typeCode);
    }
    return s;
}

QIcon VariableTableModel::getUsageIcon(bool used) const
{
    return used ? m_usedIcon : m_unusedIcon;
}

QString VariableTableModel::formatScope(const VariableEntry* entry)
{
    return entry->isGlobal ? QStringLiteral("全局") : entry->nodeId;
}

QString VariableTableModel::formatAddress(int address)
{
    // Four digits are a minimum: 26 is 1A in hexadecimal and gets two leading zeros, while 70000
    // keeps all five digits of 11170.
    return QStringLiteral("0x%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

QString VariableTableModel::formatModbusAddress(const VariableEntry* entry)
{
    return RegisterBlocks::modbusAddressText(entry->typeCode, entry->index);
}

QColor VariableTableModel::getTypeColor(const QString& typeCode)
{
    struct Word {
        const char* text;
        QColor color;
    };
    static const Word words[] = {{"BOOL", QColor(0, 120, 215)},
                                 {"INT", QColor(76, 175, 80)},
                                 {"REAL", QColor(255, 152, 0)},
                                 {"FLOAT", QColor(255, 152, 0)},
                                 {"STRING", QColor(156, 39, 176)}};
    const QString name = VariableTypeCodes::getTypeInfoByCode(typeCode).name;
    // The first word found anywhere in the type's name decides, with case respected: a name such
    // as "UINT" would take the INT colour. A name with none of the words falls through to black.
    for (const Word& word : words)
        if (name.contains(QLatin1String(word.text)))
            return word.color;
    return Qt::black;
}

// An entry has to pass the search, scope, type and usage tests together, while the search needs a
// hit in just one of its three fields: "ab" finds an entry named "Tab1" whatever its alias. Scope
// and usage texts other than the words compared below let every entry through.
bool VariableTableModel::matchFilter(const VariableEntry* e) const
{
    if (!m_searchText.isEmpty() && !e->name.contains(m_searchText, Qt::CaseInsensitive) &&
        !e->alias.contains(m_searchText, Qt::CaseInsensitive) &&
        !e->description.contains(m_searchText, Qt::CaseInsensitive))
        return false;
    if (m_scopeFilter == QStringLiteral("全局") && !e->isGlobal)
        return false;
    if (m_scopeFilter == QStringLiteral("局部") && e->isGlobal)
        return false;
    // An empty type text is no type filter at all, as before any filter.
    if (!m_typeFilter.isEmpty() && m_typeFilter != kAll && e->typeCode != m_typeFilter)
        return false;
    if (m_usageFilter == QStringLiteral("已使用") && e->referenceCount <= 0)
        return false;
    if (m_usageFilter == QStringLiteral("未使用") && e->referenceCount > 0)
        return false;
    return true;
}

// Must run between beginResetModel and endResetModel, as in both callers, because it changes the
// number of rows without telling the views itself.
void VariableTableModel::rebuildShown()
{
    m_shown.clear();
    for (VariableEntry* e : std::as_const(m_all))
        if (matchFilter(e))
            m_shown.append(e);
}
