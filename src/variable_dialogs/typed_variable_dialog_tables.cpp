// The fills of the variable manager: the variable table, the all-variables
// table, the type list, the overview tree and the status panel.

#include "variable_dialogs/typed_variable_dialog.h"

#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "variable_dialogs/k_sub_variables.h"
#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/scene_lookup.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_usage_scan.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>

namespace {

// selectionModeOn() recognises selection mode by finding exactly this text over column 0, so the
// code that puts up the check column has to use the same character.
const QString kCheckHeader = QStringLiteral("☑");
// Rows of these types get an empty, read-only value cell in the table builders below. The overview
// tree does not consult this list and prints the stored value as text.
const QStringList kNoValueTypes = {"B", "Pa", "Ai", "Ao", "V", "F", "Pe", "Se"};
// For these types the all-variables table writes "N/A" in both address columns, and
// calculateModbusAddress() is not called.
const QStringList kNoAddressTypes = {"Pa", "Pe", "Se"};
const QColor kGreen(0, 200, 0);
const QColor kBlue(100, 150, 255);
const QColor kOrange(255, 150, 50);

QString typeText(const QString& code)
{
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the code
    // or the name is not taken for a placeholder.
    return QStringLiteral("[%1] %2").arg(code, VariableTypeCodes::getTypeInfoByCode(code).name);
}

// Only the editable flag is cleared, so the cell can still be selected and its row picked.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The key stored at UserRole + 2 names the entry field that the cell shows: "alias", "value" or
// "desc". An edit can thus be matched to its field without relying on column numbers, which shift
// between the tables and with the check column.
QTableWidgetItem* editableItem(const QString& text, const QString& key)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(Qt::UserRole + 2, key);
    return item;
}

// Gives a row its identity. The cell carries the type code, index, scope and node in its data
// roles, and cellRef() reads them back, so the roles here and there must stay in step. shownCode
// affects the visible text only; the stored code remains the one under which the manager keeps the
// entry. A global entry gets an empty node id, whatever its nodeId holds.
QTableWidgetItem* typeCell(const VariableEntry& entry, const QString& code, const QString& shownCode)
{
    QTableWidgetItem* item = fixedItem(typeText(shownCode));
    item->setData(Qt::UserRole, code);
    item->setData(Qt::UserRole + 1, entry.index);
    item->setData(TypedVariableDialog::kGlobalRole, entry.isGlobal);
    item->setData(TypedVariableDialog::kNodeRole, entry.isGlobal ? QString() : entry.nodeId);
    return item;
}

// Coordinates live in CoordinateTable under a slot derived from the variable's index, not in the
// entry itself. An index without a slot falls back to the entry's own value. Each axis is printed
// with four decimals, so an x of 1.5 reads "X:1.5000".
QString coordinateCellText(const VariableEntry& entry)
{
    const std::optional<int> slot = KSubVariables::coordinateSlot(entry.index);
    if (!slot)
        return entry.value.toString();
    const CoordinateTable::CoordinateData c = CoordinateTable::getCoordinate(*slot);
    return QStringLiteral("X:%1 Y:%2 Z:%3 U:%4")
        .arg(c.x, 0, 'f', 4)
        .arg(c.y, 0, 'f', 4)
        .arg(c.z, 0, 'f', 4)
        .arg(c.u, 0, 'f', 4);
}

// Index order alone is not unique: a global and a local variable, or locals of two nodes, can
// share an index. The stable sort keeps such entries in the order the table returned them, so they
// do not swap places between refills. The list must not hold null pointers.
void sortByIndex(QList<VariableEntry*>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VariableEntry* a, const VariableEntry* b) { return a->index < b->index; });
}

// Returns text with one decimal: 1 of 3 gives "33.3". The factor 100.0 forces floating-point
// division, and a whole of zero gives "0.0" instead of dividing by it.
QString percent(int part, int whole)
{
    return QString::number(whole > 0 ? part * 100.0 / whole : 0.0, 'f', 1);
}

}  // namespace

// The mode has no flag of its own here; it is read off the table header. A missing table, a table
// without columns or a missing header item counts as off.
bool TypedVariableDialog::selectionModeOn() const
{
    if (!variableTable || variableTable->columnCount() == 0)
        return false;
    const QTableWidgetItem* header = variableTable->horizontalHeaderItem(0);
    return header && header->text() == kCheckHeader;
}

// Rebuilds the reference that typeCell() stored. Cells without that data, such as the check cell
// or a name cell, give an empty reference, because their type code is empty. Index 0 is accepted;
// a missing or negative index is not.
VariableRef TypedVariableDialog::cellRef(const QTableWidget* table, int row, int column) const
{
    const QTableWidgetItem* cell = table ? table->item(row, column) : nullptr;
    if (!cell)
        return {};
    const QString code = cell->data(Qt::UserRole).toString();
    bool ok = false;
    const int index = cell->data(Qt::UserRole + 1).toInt(&ok);
    if (code.isEmpty() || !ok || index < 0)
        return {};
    const bool global = cell->data(kGlobalRole).toBool();
    return {code, index, global, global ? QString() : cell->data(kNodeRole).toString()};
}

// The identity cell is in column 0 normally and further right when a check column is present, so
// the row is searched from the left and the first valid reference wins. A row whose cells were
// never filled gives an empty reference.
VariableRef TypedVariableDialog::rowRef(const QTableWidget* table, int row) const
{
    if (!table || row < 0 || row >= table->rowCount())
        return {};
    for (int column = 0; column < table->columnCount(); ++column)
        if (const VariableRef ref = cellRef(table, row, column); ref.isValid())
            return ref;
    return {};
}

// The "names" are the node ids as decimal text, the form in which editFromOverview() hands them to
// the editor. Without an open scene the list is empty.
QStringList TypedVariableDialog::getAvailableNodeNames() const
{
    QStringList ids;
    if (const std::shared_ptr<Scene> scene = openProjectScene(this))
        for (const std::shared_ptr<Node>& node : scene->getNodes())
            if (node)
                ids << QString::number(node->id);
    return ids;
}

// The fills call this before they write their used marks. Without a scene the scan is skipped and
// the marks show what the entries already hold. The signal goes out only when the scan reports a
// change, so refilling a table over an unchanged program stays quiet.
void TypedVariableDialog::refreshVariableUsageFromScene()
{
    if (!manager)
        return;
    const std::shared_ptr<Scene> scene = openProjectScene(this);
    if (!scene) {
        spdlog::debug("refreshVariableUsageFromScene: 未能获取场景，跳过使用状态刷新");
        return;
    }
    if (VariableUsageScan::run(*manager, VariableUsageScan::programsOf(*scene)).changed)
        emit variableUsageChanged();
}

// --- the variable table ------------------------------------------------------------

void TypedVariableDialog::addMixedVariableRow(const VariableEntry& entry, int row, const QString& typeCode)
{
    if (!variableTable)
        return;
    // A rejected code leaves the row in place with no data cells. rowRef() then finds nothing on
    // it, though updateStatistics() still counts the row.
    if (typeCode.isEmpty() || !VariableTypeCodes::isValidCode(typeCode)) {
        qWarning() << "无效的类型代码:" << typeCode;
        return;
    }
    // The offset makes room for a leading check column. updateStatistics() expects the type cell
    // in column 0 and the used mark in column 2, or in 1 and 3 in selection mode, so a reordering
    // here has to be repeated there.
    const int off = dataOffset();
    const QBrush grey = variableTable->palette().brush(QPalette::Disabled, QPalette::Text);
    variableTable->setItem(row, off + 0, typeCell(entry, typeCode, typeCode));
    variableTable->setItem(row, off + 1, fixedItem(QString::number(entry.index)));
    // updateStatistics() counts used variables by comparing this cell's text with the check mark,
    // so changing the symbol here alone would bring its count to zero.
    QTableWidgetItem* used = fixedItem(entry.isUsed ? QStringLiteral("✓") : QString());
    used->setTextAlignment(Qt::AlignCenter);
    variableTable->setItem(row, off + 2, used);
    // An unnamed entry appears as a grey placeholder built from type and index: type G with index
    // 12 reads "(未配置 G12)". Only the cell text is made up; the entry's name stays empty.
    QTableWidgetItem* name =
        fixedItem(entry.name.isEmpty() ? QStringLiteral("(未配置 %1%2)").arg(typeCode).arg(entry.index) : entry.name);
    if (entry.name.isEmpty())
        name->setForeground(grey);
    variableTable->setItem(row, off + 3, name);
    variableTable->setItem(row, off + 4, editableItem(entry.alias, QStringLiteral("alias")));
    QTableWidgetItem* value = nullptr;
    // The cell is read-only but still carries the "value" key, so it can be identified like the
    // value cells of other types.
    if (kNoValueTypes.contains(typeCode)) {
        value = fixedItem(QString());
        value->setData(Qt::UserRole + 2, QStringLiteral("value"));
    } else if (VariableTypeCodes::codeToType(typeCode) == VariableTypeCodes::COORDINATE) {
        value = editableItem(coordinateCellText(entry), QStringLiteral("value"));
    } else {
        value = editableItem(entry.value.toString(), QStringLiteral("value"));
    }
    variableTable->setItem(row, off + 5, value);
    // The description column has no fixed place, so it is looked up by its header text first.
    int descColumn = -1;
    for (int c = 0; c < variableTable->columnCount(); ++c) {
        const QTableWidgetItem* header = variableTable->horizontalHeaderItem(c);
        if (header && header->text() == QStringLiteral("描述")) {
            descColumn = c;
            break;
        }
    }
    // Without a matching header the place follows from the column count: off + 6 below eleven
    // columns, off + 10 otherwise, but never past the last column. Seven columns with off 0 give
    // 6; eleven columns with off 1 give 11, cut back to 10.
    if (descColumn < 0)
        descColumn = std::min(off + (variableTable->columnCount() < 11 ? 6 : 10), variableTable->columnCount() - 1);
    variableTable->setItem(row, descColumn, editableItem(entry.description, QStringLiteral("desc")));
}

// Writes a layout without a type cell, starting at column 0 with no offset for a check column. The
// type is taken from currentTypeCode, not from the entry, so that member must match the entry
// passed in. As no cell stores the type code and index, cellRef() returns an empty reference for
// such a row.
void TypedVariableDialog::addVariableRow(const VariableEntry& entry, int row)
{
    if (!variableTable)
        return;
    variableTable->setItem(row, 0, new QTableWidgetItem(QString::number(entry.index)));
    auto* used = new QTableWidgetItem(entry.isUsed ? QStringLiteral("✓") : QStringLiteral("○"));
    used->setTextAlignment(Qt::AlignCenter);
    if (entry.isUsed)
        used->setForeground(QColor(Qt::green));
    variableTable->setItem(row, 1, used);
    variableTable->setItem(row, 2, new QTableWidgetItem(entry.name));
    variableTable->setItem(row, 3, editableItem(entry.alias, QStringLiteral("alias")));
    QTableWidgetItem* value = nullptr;
    if (VariableTypeCodes::codeToType(currentTypeCode) == VariableTypeCodes::COORDINATE) {
        // The slot of a K variable is its index, as everywhere else.
        value = editableItem(coordinateCellText(entry), QStringLiteral("value"));
    } else if (kNoValueTypes.contains(currentTypeCode)) {
        value = fixedItem(QString());
        value->setData(Qt::UserRole + 2, QStringLiteral("value"));
    } else {
        value = editableItem(entry.value.toString(), QStringLiteral("value"));
    }
    variableTable->setItem(row, 4, value);
    // The description belongs in the tenth column, so a narrower table shows none.
    if (variableTable->columnCount() > 9)
        variableTable->setItem(row, 9, editableItem(entry.description, QStringLiteral("desc")));
}

// Puts the stored value back into a cell, for instance after an edit was refused or adjusted. The
// table is found from the cell itself, so a cell that is in no table is ignored. Coordinates are
// spelled out by axis only in variableTable; the all-variables table shows the plain value, just
// as its fill does.
void TypedVariableDialog::showStoredValue(QTableWidgetItem* valueCell, const VariableEntry& entry)
{
    QTableWidget* table = valueCell ? valueCell->tableWidget() : nullptr;
    if (!table)
        return;
    const bool coordinate = table == variableTable &&
                            VariableTypeCodes::codeToType(entry.typeCode) == VariableTypeCodes::COORDINATE;
    // setText() would otherwise emit itemChanged, and a handler for edits would take this write
    // for user input. The view still repaints.
    const QSignalBlocker blocker(table);
    valueCell->setText(coordinate ? coordinateCellText(entry) : entry.value.toString());
}

// Shared last step of the mixed, single-type and search fills. It uses variableTable without a
// null test, so callers check it first. The pointers in rows must stay valid until the loop ends,
// and the list's order becomes the row order.
void TypedVariableDialog::fillVariableTable(const QList<QPair<QString, VariableEntry*>>& rows)
{
    const bool checkColumn = selectionModeOn();
    const QSignalBlocker blocker(variableTable);
    variableTable->setUpdatesEnabled(false);
    // Going through zero rows deletes all old items. Without it, a row that fails or is rejected
    // would go on showing the cells of the variable that stood there before. It also means that
    // ticks in the check column do not survive a refill.
    variableTable->setRowCount(0);
    variableTable->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        // Exceptions are caught row by row, so one bad entry costs only its own row: the later
        // rows are still filled and the loop reaches the line that turns painting on again.
        try {
            addMixedVariableRow(*rows[row].second, row, rows[row].first);
        } catch (const std::exception& e) {
            spdlog::error("添加混合变量行时发生异常: {}", e.what());
            dialogs().critical(this, QStringLiteral("错误"),
                               QStringLiteral("添加变量行时发生错误: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            spdlog::error("添加混合变量行时发生未知异常");
            dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("添加变量行时发生未知错误"));
        }
        // Column 0 is left free by the data offset in selection mode. Setting a check state is
        // what makes the box appear, as an item without one shows no box. The cell carries no type
        // code, so cellRef() passes over it.
        if (checkColumn) {
            auto* check = new QTableWidgetItem;
            check->setCheckState(Qt::Unchecked);
            variableTable->setItem(row, 0, check);
        }
    }
    variableTable->setUpdatesEnabled(true);
}

void TypedVariableDialog::populateMixedVariableTable()
{
    if (!variableTable || !manager)
        return;
    // This has to come before the filtering, since the usage filter below tests isUsed.
    refreshVariableUsageFromScene();
    // These zeros also serve when a combo is missing. Usage 0 keeps everything, 1 the used and 2
    // the unused entries. Type 0 means all types, and n means item n - 1 of filterTypeList().
    // Scope 0 means local and any other value global.
    int usage = 0, typeIndex = 0, scope = 0;
    try {
        usage = usageFilterCombo ? usageFilterCombo->currentIndex() : 0;
        typeIndex = typeFilterCombo ? typeFilterCombo->currentIndex() : 0;
        scope = scopeFilterCombo ? scopeFilterCombo->currentIndex() : 0;
    } catch (const std::exception& e) {
        spdlog::error("获取筛选条件时发生异常: {}", e.what());
        usage = typeIndex = scope = 0;
    } catch (...) {
        spdlog::error("获取筛选条件时发生未知异常");
        usage = typeIndex = scope = 0;
    }

    QList<QPair<QString, VariableEntry*>> rows;
    try {
        QStringList codes;
        const QStringList storeCodes = manager->getAllTypeCodes();
        // Type index 3, for example, picks item 2 of the filter list. A type the manager has no
        // code for leaves codes empty, so the table ends up empty rather than falling back to all
        // types.
        if (typeIndex <= 0) {
            codes = storeCodes;
        } else if (typeIndex - 1 < filterTypeList().size()) {
            const QString code = filterTypeList().at(typeIndex - 1);
            if (storeCodes.contains(code))
                codes << code;
        }

        for (const QString& code : codes) {
            if (code.isEmpty() || !VariableTypeCodes::isValidCode(code)) {
                qWarning() << "跳过无效的类型代码:" << code;
                continue;
            }
            TypedVariableTable* table = manager->getTable(code);
            if (!table) {
                qWarning() << "无法获取类型表:" << code;
                continue;
            }
            QList<VariableEntry*> kept;
            for (VariableEntry* entry : table->getAllVariables()) {
                // Unnamed entries count as not configured and are left out here, whereas
                // populateVariableTable() lists them with a placeholder name.
                if (entry->name.isEmpty())
                    continue;
                // With a scope combo, 0 selects local variables, of the current node or of all
                // nodes when none is set, and the other choices select globals. Without a combo
                // the node decides alone: its own locals if one is set, otherwise the globals.
                bool inScope = false;
                if (scopeFilterCombo)
                    inScope = scope == 0
                                  ? !entry->isGlobal && (currentNodeId.isEmpty() || entry->nodeId == currentNodeId)
                                  : entry->isGlobal;
                else
                    inScope = currentNodeId.isEmpty() ? entry->isGlobal
                                                      : !entry->isGlobal && entry->nodeId == currentNodeId;
                if (!inScope || (usage == 1 && !entry->isUsed) || (usage == 2 && entry->isUsed))
                    continue;
                kept << entry;
            }
            // Sorting happens per type, before the entries join the common list, so the table is
            // grouped by type in the manager's order and runs by index within each group.
            sortByIndex(kept);
            for (VariableEntry* entry : kept)
                rows.append({code, entry});
        }
    } catch (const std::exception& e) {
        spdlog::error("填充混合变量表格时发生异常: {}", e.what());
        dialogs().critical(this, QStringLiteral("错误"),
                           QStringLiteral("填充变量表格时发生错误: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        spdlog::error("填充混合变量表格时发生未知异常");
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("填充变量表格时发生未知错误"));
    }
    // The rows gathered before a failure are still shown.
    fillVariableTable(rows);
    // The figures are read from the table's cells, so this has to follow the fill.
    updateStatistics();
}

// Lists one type without looking at the filter combos, unnamed entries included: the globals when
// no node is set, otherwise that node's locals. An unknown type leaves the table as it was.
void TypedVariableDialog::populateVariableTable(const QString& typeCode)
{
    TypedVariableTable* table = manager && variableTable ? manager->getTable(typeCode) : nullptr;
    if (!table)
        return;
    QList<VariableEntry*> entries =
        currentNodeId.isEmpty() ? table->getGlobalVariables() : table->getLocalVariables(currentNodeId);
    // The entries are held by pointer, so a usage mark updated here still reaches the rows, which
    // are built afterwards.
    refreshVariableUsageFromScene();
    sortByIndex(entries);
    QList<QPair<QString, VariableEntry*>> rows;
    for (VariableEntry* entry : entries)
        rows.append({typeCode, entry});
    fillVariableTable(rows);
    updateStatistics();
}

void TypedVariableDialog::onSearchTextChanged(const QString& text)
{
    if (mode == NodeMode) {
        populateMixedVariableTable();
        return;
    }
    TypedVariableTable* table = manager ? manager->getTable(currentTypeCode) : nullptr;
    if (!table)
        return;
    // Clearing the search text brings back the normal list for the current type.
    if (text.isEmpty()) {
        populateVariableTable(currentTypeCode);
        return;
    }
    // The matches are shown as the table returns them. No scope or usage filter is applied here,
    // and usage is not scanned again, so the marks are those of the last scan.
    QList<VariableEntry*> found = table->findByPattern(text);
    if (!variableTable)
        return;
    sortByIndex(found);
    QList<QPair<QString, VariableEntry*>> rows;
    for (VariableEntry* entry : found)
        rows.append({currentTypeCode, entry});
    fillVariableTable(rows);
    updateStatistics();
}

void TypedVariableDialog::onTypeChanged(const QString& typeCode)
{
    // The mixed fill takes its type from the filter combo, not from this member, which is why the
    // combo is brought into line below before the table is refilled.
    currentTypeCode = typeCode;
    if (pageStack)
        pageStack->setCurrentIndex(0);
    if (statusPanel)
        statusPanel->setVisible(true);
    // The position in this list plus one is the combo index, the first combo entry standing for
    // all types: "W" is at position 2 and selects index 3. The order must therefore agree with the
    // combo and with filterTypeList(), which turns the index back into a code. A code not listed
    // leaves the combo as it is.
    static const QStringList filterCodes = {"B", "G", "W", "V", "F", "T", "C", "K"};
    if (typeFilterCombo && filterCodes.contains(typeCode)) {
        // With signals blocked the index change does not trigger onTypeFilterChanged(), so the
        // table is filled once, at the end of this method.
        const QSignalBlocker blocker(typeFilterCombo);
        typeFilterCombo->setCurrentIndex(static_cast<int>(filterCodes.indexOf(typeCode)) + 1);
    }
    addButton->setEnabled(true);
    selectButton->setEnabled(true);
    // The refill below removes the rows and with them the selection, so the buttons that act on a
    // row have nothing to work on until a new row is chosen.
    setRowButtonsEnabled(false);
    populateMixedVariableTable();
}

void TypedVariableDialog::onTypeFilterChanged(int index)
{
    populateMixedVariableTable();
    // Index 0 stands for all types and leaves currentTypeCode at the last type chosen. For a
    // single type, Pa, Ai and Ao switch the add button off.
    if (index >= 1 && index <= filterTypeList().size()) {
        currentTypeCode = filterTypeList().at(index - 1);
        addButton->setEnabled(!QStringList({"Pa", "Ai", "Ao"}).contains(currentTypeCode));
    } else if (index == 0) {
        addButton->setEnabled(true);
    }
}

void TypedVariableDialog::onUsageFilterChanged(int)
{
    populateMixedVariableTable();
}

void TypedVariableDialog::onScopeFilterChanged(int)
{
    populateMixedVariableTable();
}

void TypedVariableDialog::onTableSelectionChanged()
{
    // currentRow() is -1 when no row is current, for example after the table was emptied.
    setRowButtonsEnabled(variableTable && variableTable->currentRow() >= 0);
    selectButton->setEnabled(true);
}

// --- the all-variables table ---------------------------------------------------------

void TypedVariableDialog::populateGlobalMixedTable()
{
    // Lists every named variable of all valid types, whatever its scope or node and without any
    // filter. The rows are gathered first so that the row count can be set once.
    if (!allVariablesTable || !manager)
        return;
    refreshVariableUsageFromScene();
    // Blocked until the method returns, so that filling the cells is not reported as edits.
    const QSignalBlocker blocker(allVariablesTable);
    // Painting stays off until the matching call near the end. An early return added in between
    // would leave the table frozen.
    allVariablesTable->setUpdatesEnabled(false);
    allVariablesTable->setRowCount(0);
    const QBrush grey = allVariablesTable->palette().brush(QPalette::Disabled, QPalette::Text);
    int total = 0, globals = 0, locals = 0, used = 0;
    QList<QPair<QString, VariableEntry*>> rows;
    for (const QString& code : manager->getAllTypeCodes()) {
        if (code.isEmpty() || !VariableTypeCodes::isValidCode(code)) {
            qWarning() << "跳过无效的类型代码:" << code;
            continue;
        }
        TypedVariableTable* table = manager->getTable(code);
        if (!table) {
            qWarning() << "无法获取类型表:" << code;
            continue;
        }
        QList<VariableEntry*> configured;
        for (VariableEntry* entry : table->getAllVariables())
            if (!entry->name.isEmpty())
                configured << entry;
        sortByIndex(configured);
        for (VariableEntry* entry : configured)
            rows.append({code, entry});
    }
    allVariablesTable->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QString& code = rows[row].first;
        const VariableEntry& e = *rows[row].second;
        const bool noAddress = kNoAddressTypes.contains(code);
        // A name that starts with "Pa" changes only the label of the type cell. The real code is
        // stored beside it and also decides on value and address, so lookups by cellRef() still
        // reach the right type table.
        const QString shown = e.name.startsWith(QLatin1String("Pa")) ? QStringLiteral("Pa") : code;
        allVariablesTable->setItem(row, 0, typeCell(e, code, shown));
        allVariablesTable->setItem(row, 1, fixedItem(QString::number(e.index)));
        QTableWidgetItem* mark = fixedItem(e.isUsed ? QStringLiteral("✓") : QStringLiteral("○"));
        mark->setTextAlignment(Qt::AlignCenter);
        mark->setForeground(e.isUsed ? QBrush(kGreen) : grey);
        allVariablesTable->setItem(row, 2, mark);
        QTableWidgetItem* name = fixedItem(e.name);
        if (!e.isUsed)
            name->setForeground(grey);
        allVariablesTable->setItem(row, 3, name);
        allVariablesTable->setItem(row, 4, editableItem(e.alias, QStringLiteral("alias")));
        // Coordinates get no special treatment here: the cell shows the entry's own value, and
        // showStoredValue() makes the same distinction when it restores a cell.
        QTableWidgetItem* value = nullptr;
        if (kNoValueTypes.contains(code)) {
            value = fixedItem(QString());
            value->setData(Qt::UserRole + 2, QStringLiteral("value"));
        } else {
            value = editableItem(e.value.toString(), QStringLiteral("value"));
        }
        allVariablesTable->setItem(row, 5, value);
        // The address is the type code followed by the index, so G with index 12 gives "G12".
        allVariablesTable->setItem(row, 6, fixedItem(noAddress ? QStringLiteral("N/A")
                                                               : code + QString::number(e.index)));
        QTableWidgetItem* modbus = fixedItem(noAddress ? QStringLiteral("N/A") : calculateModbusAddress(code, e.index));
        modbus->setForeground(e.isGlobal ? kBlue : kOrange);
        allVariablesTable->setItem(row, 7, modbus);
        QTableWidgetItem* scope = fixedItem(e.isGlobal ? QStringLiteral("全局") : QStringLiteral("局部"));
        scope->setForeground(e.isGlobal ? kGreen : kOrange);
        allVariablesTable->setItem(row, 8, scope);
        // A local variable without a node id is shown as "未知", while globals show a dash.
        QTableWidgetItem* node =
            fixedItem(e.isGlobal ? QStringLiteral("-") : (e.nodeId.isEmpty() ? QStringLiteral("未知") : e.nodeId));
        if (e.isGlobal)
            node->setForeground(grey);
        allVariablesTable->setItem(row, 9, node);
        allVariablesTable->setItem(row, 10, editableItem(e.description, QStringLiteral("desc")));
        ++total;
        (e.isGlobal ? globals : locals)++;
        if (e.isUsed)
            ++used;
    }
    allVariablesTable->setUpdatesEnabled(true);
    spdlog::info("变量混合表已刷新：共 {} 个变量（全局: {}, 局部: {}），{} 个已使用", total, globals, locals, used);
}

// --- type list, overview, status panel -------------------------------------------

void TypedVariableDialog::populateTypeList()
{
    // Only GlobalMode has this list. The counts come from isUsed as it stands, since no scan is
    // started here; a caller that wants fresh figures calls refreshVariableUsageFromScene() first.
    if (mode != GlobalMode || !typeList || !manager)
        return;
    typeList->clear();
    auto* overview = new QListWidgetItem(QStringLiteral("📊 变量总表\n━━━━━━━━━━\n所有已定义的变量"), typeList);
    // The other entries hold a type code in this role. This marker is not one, so whoever reads
    // the role has to test for it before asking the manager for a table.
    overview->setData(Qt::UserRole, QStringLiteral("__OVERVIEW__"));
    QFont bold = overview->font();
    bold.setWeight(QFont::Bold);
    overview->setFont(bold);
    const QBrush base = overviewTree ? overviewTree->palette().brush(QPalette::AlternateBase)
                                     : typeList->palette().brush(QPalette::AlternateBase);
    overview->setBackground(QBrush(base.color()));
    auto* separator = new QListWidgetItem(QStringLiteral("─────────────────"), typeList);
    // Without flags the line can be neither selected nor clicked as an entry, which matters
    // because it carries no type code.
    separator->setFlags(Qt::NoItemFlags);
    separator->setTextAlignment(Qt::AlignCenter);
    for (const QString& code : manager->getAllTypeCodes()) {
        TypedVariableTable* table = manager->getTable(code);
        if (!table)
            continue;
        // These counts cover the globals, or the current node's locals, and include unnamed
        // entries. They can therefore be higher than the number of rows the mixed table shows for
        // the type.
        int count = 0, used = 0;
        const QList<VariableEntry*> entries = currentNodeId.isEmpty() ? table->getGlobalVariables()
                                                                      : table->getLocalVariables(currentNodeId);
        for (const VariableEntry* e : entries) {
            ++count;
            if (e->isUsed)
                ++used;
        }
        const TypedVariableTable::TableStatistics stats = table->getStatistics();
        auto* item = new QListWidgetItem(QStringLiteral("[%1] %2\n变量:%3\n使用:%4 未用:%5")
                                             .arg(code, stats.typeName)
                                             .arg(count)
                                             .arg(used)
                                             .arg(count - used),
                                         typeList);
        item->setData(Qt::UserRole, code);
        if (code == QLatin1String("G"))
            item->setSelected(true);
    }
}

void TypedVariableDialog::showOverviewTable()
{
    // Builds one group per type with its variables below. The summary and status labels are
    // written without a null test, so they must exist whenever overviewTree does.
    if (mode != GlobalMode || !overviewTree || !manager)
        return;
    refreshVariableUsageFromScene();
    overviewTree->clear();
    // The numbering differs from the mixed table's scope combo: here 0 means all, 1 global and 2
    // local. Usage is numbered the same in both.
    const int scope = overviewScopeCombo ? overviewScopeCombo->currentIndex() : 0;
    const int usage = overviewUsageCombo ? overviewUsageCombo->currentIndex() : 0;
    const QBrush altBase = overviewTree->palette().brush(QPalette::AlternateBase);
    const QBrush disabled = overviewTree->palette().brush(QPalette::Disabled, QPalette::Text);
    int shown = 0, used = 0, globals = 0, locals = 0, memory = 0;
    for (const QString& code : manager->getAllTypeCodes()) {
        TypedVariableTable* table = manager->getTable(code);
        if (!table)
            continue;
        // The group line describes the whole type table and ignores the two filters, while the
        // totals below the tree count only the variables shown. The two need not add up. A group
        // stays visible even if the filters remove all its children.
        const TypedVariableTable::TableStatistics stats = table->getStatistics();
        QList<VariableEntry*> entries = table->getAllVariables();
        auto* group = new QTreeWidgetItem(overviewTree);
        group->setText(0, QStringLiteral("📁 [%1] %2").arg(code, stats.typeName));
        group->setText(2, QStringLiteral("%1 个").arg(stats.totalCount));
        group->setText(3, QStringLiteral("已用: %1").arg(stats.usedCount));
        group->setText(4, QStringLiteral("%1 B").arg(stats.totalSize));
        // Kept as a number for the colour choice, since percent() returns text. From 80 up the
        // rate is green, from 50 up orange, below that red: 4 of 5 used gives 80.0 and is green,
        // and an empty table gives 0 and is red.
        const double rate = stats.totalCount > 0 ? stats.usedCount * 100.0 / stats.totalCount : 0.0;
        group->setText(5, QStringLiteral("使用率: %1%").arg(percent(stats.usedCount, stats.totalCount)));
        group->setText(7, QStringLiteral("全局: %1 | 局部: %2").arg(stats.globalCount).arg(stats.localCount));
        QFont bold = group->font(0);
        bold.setBold(true);
        for (int c = 0; c < 8; ++c)
            group->setFont(c, bold);
        group->setBackground(0, altBase);
        group->setForeground(5, rate >= 80 ? QColor(0, 200, 0) : rate >= 50 ? QColor(255, 150, 50)
                                                                             : QColor(255, 100, 100));
        QList<VariableEntry*> kept;
        for (VariableEntry* e : entries) {
            if (e->name.isEmpty() || (scope == 1 && !e->isGlobal) || (scope == 2 && e->isGlobal) ||
                (usage == 1 && !e->isUsed) || (usage == 2 && e->isUsed))
                continue;
            kept << e;
        }
        sortByIndex(kept);
        // The size belongs to the type, so each shown variable adds the same amount: three
        // variables of a type with size 4 add 12 to the total.
        const int size = VariableTypeCodes::getTypeInfoByCode(code).size;
        for (const VariableEntry* e : kept) {
            auto* child = new QTreeWidgetItem(group);
            child->setText(0, QStringLiteral("    %1 %2").arg(e->isUsed ? QStringLiteral("✓") : QStringLiteral("○"),
                                                            e->name));
            child->setText(1, QString::number(e->index));
            child->setText(2, e->alias);
            child->setText(3, e->value.toString());
            child->setText(4, code + QString::number(e->index));
            child->setText(5, e->isGlobal ? QStringLiteral("全局") : QStringLiteral("局部"));
            child->setText(6, e->isGlobal ? QStringLiteral("-") : e->nodeId);
            child->setText(7, e->description);
            // The same roles as in typeCell(), here on column 0. editFromOverview() builds its
            // reference from them, and group lines have none, which is how the two kinds of line
            // are told apart.
            child->setData(0, Qt::UserRole, code);
            child->setData(0, Qt::UserRole + 1, e->index);
            child->setData(0, kGlobalRole, e->isGlobal);
            child->setData(0, kNodeRole, e->isGlobal ? QString() : e->nodeId);
            if (!e->isUsed)
                child->setForeground(0, disabled);
            child->setForeground(5, e->isGlobal ? QColor(100, 150, 255) : QColor(0, 200, 0));
            ++shown;
            if (e->isUsed)
                ++used;
            (e->isGlobal ? globals : locals)++;
            memory += size;
        }
    }
    // Based on the filtered counts: 3 used of 8 shown gives "37.5".
    const QString rate = percent(used, shown);
    overviewStatsLabel->setText(
        QStringLiteral("<div style='color: %1;'><b>总体统计：</b><br/>总变量数：<b>%2</b> 个 （全局：<b style='color: "
                       "#10b981;'>%3</b> | 局部：<b style='color: #f59e0b;'>%4</b>）<br/>已使用：<b style='color: "
                       "#10b981;'>%5</b> 个 | 未使用：<b style='color: #ef4444;'>%6</b> 个<br/>总内存占用：<b>%7</b> "
                       "字节<br/>总体使用率：<b style='color: #3b82f6;'>%8%</b></div>")
            .arg(QStringLiteral("#000000"))
            .arg(shown)
            .arg(globals)
            .arg(locals)
            .arg(used)
            .arg(shown - used)
            .arg(memory)
            .arg(rate));
    // Clearing the tree discarded the open state of the groups, so all are opened again once their
    // children exist.
    overviewTree->expandAll();
    // updateStatistics() writes to these same labels, so they show the figures of whichever ran
    // last.
    countLabel->setText(QStringLiteral("总计: %1 个变量").arg(shown));
    memoryLabel->setText(QStringLiteral("内存: %1 字节").arg(memory));
    usageLabel->setText(QStringLiteral("使用率: %1%").arg(rate));
}

void TypedVariableDialog::editFromOverview(QTreeWidgetItem* item)
{
    // Group lines carry no type code and are ignored here.
    if (!item || !manager || !item->data(0, Qt::UserRole).isValid())
        return;
    const bool global = item->data(0, kGlobalRole).toBool();
    // The reference copies its values out of the item, so it remains usable after the dialog has
    // run, whatever happened to the tree meanwhile.
    const VariableRef ref{item->data(0, Qt::UserRole).toString(), item->data(0, Qt::UserRole + 1).toInt(), global,
                          global ? QString() : item->data(0, kNodeRole).toString()};
    VariableEntry* entry = findEntry(*manager, ref);
    if (!entry)
        return;
    TypedVariableEditDialog editor(ref.typeCode, TypedVariableEditDialog::EditMode, this);
    editor.setUserDialogs(userDialogs.shared());
    editor.setVariable(*entry);
    editor.setNodeList(getAvailableNodeNames());
    if (dialogs().exec(editor) != QDialog::Accepted)
        return;
    // The modal run may have changed the store: the entry is looked up again.
    // A changed name, scope or node is not taken here; a K's coordinate goes
    // in with the details, its axis variables following.
    VariableOperations::applyDetails(*manager, ref, editor.getVariable(), editor.coordinate());
    // The rebuild deletes all tree items, the one passed in included, so item must not be touched
    // after this call.
    showOverviewTable();
}

// Works from the cells of variableTable, not from the manager, so the figures match what is listed
// after filters or a search. It has to be called again whenever the rows change.
void TypedVariableDialog::updateStatistics()
{
    if (!statusPanel || !variableTable)
        return;
    // Columns of the used mark and of the type cell; both move right by one when the check column
    // is present.
    const int c = selectionModeOn() ? 3 : 2;
    const int t = selectionModeOn() ? 1 : 0;
    const int rows = variableTable->rowCount();
    int used = 0;
    for (int r = 0; r < rows; ++r)
        if (const QTableWidgetItem* cell = variableTable->item(r, c); cell && cell->text() == QStringLiteral("✓"))
            ++used;
    // Everything without a check mark counts as unused: 10 rows with 4 marks give 4 and 6.
    const QString usageText = QStringLiteral("使用: %1 / 未用: %2").arg(used).arg(rows - used);
    // For a node the view label names the node, or "全局" when none is set, and no memory figure is
    // given.
    if (mode == NodeMode) {
        viewLabel->setText(currentNodeId.isEmpty() ? QStringLiteral("全局") : QStringLiteral("节点: %1").arg(currentNodeId));
        countLabel->setText(QStringLiteral("变量: %1").arg(rows));
        memoryLabel->clear();
        usageLabel->setText(usageText);
        return;
    }
    // With a single type selected, one size applies to all rows: 20 rows of a type with size 4
    // give 80 bytes. If the manager has no table for the type, the method returns and the labels
    // keep their former text.
    const int typeIndex = typeFilterCombo ? typeFilterCombo->currentIndex() : 0;
    if (typeIndex >= 1 && typeIndex <= filterTypeList().size()) {
        const QString code = filterTypeList().at(typeIndex - 1);
        TypedVariableTable* table = manager ? manager->getTable(code) : nullptr;
        if (!table)
            return;
        viewLabel->setText(QStringLiteral("类型: [%1] %2").arg(code, table->getStatistics().typeName));
        memoryLabel->setText(
            QStringLiteral("内存: %1字节").arg(rows * VariableTypeCodes::getTypeInfoByCode(code).size));
    } else {
        // For a mixture of types the size is looked up row by row through the code stored in the
        // type cell. Rows with a missing cell or an invalid code add nothing.
        int memory = 0;
        for (int r = 0; r < rows; ++r)
            if (const QTableWidgetItem* cell = variableTable->item(r, t)) {
                const QString code = cell->data(Qt::UserRole).toString();
                if (VariableTypeCodes::isValidCode(code))
                    memory += VariableTypeCodes::getTypeInfoByCode(code).size;
            }
        viewLabel->setText(QStringLiteral("类型: 全部"));
        memoryLabel->setText(QStringLiteral("内存: %1字节").arg(memory));
    }
    countLabel->setText(QStringLiteral("变量: %1").arg(rows));
    usageLabel->setText(usageText);
}
