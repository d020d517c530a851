// The operations of the variable manager: add, edit, delete, alias, value,
// inline edits, selection mode and clearing what is not in use. Each acts on
// exactly the entry its row names.

#include "variable_dialogs/typed_variable_dialog.h"

#include "dialogs/user_dialogs.h"
#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/typed_value_editor.h"
#include "variable_dialogs/typed_variable_edit_dialog.h"
#include "variable_dialogs/variable_operations.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

const QString kCheckHeader = QStringLiteral("☑");
const QString kCoordinateType = QStringLiteral("K");
// onSetValue refuses these types before it looks for a table or an entry. An inline edit of a
// value cell does not consult this list; what it accepts is decided by
// VariableOperations::applyValueText.
const QStringList kNoManualValueTypes = {"B", "Pa", "Ai", "Ao", "Pe", "Se", "V", "F"};
// Rows of these types are passed over when all rows are checked at once. onSelectAllVariables and
// onTableHeaderSectionClicked must use the same list: if the header click counted rows that the
// other never checks, it would always find an unchecked one and never get to unchecking. A row
// checked by hand is still deleted, whatever its type.
const QStringList kSkipAllSelectTypes = {"Pa", "Ai", "Ao"};

}  // namespace

// An empty optional means that no row was chosen and the user has already been told, so callers
// just return. A returned ref can still be invalid, when the first cell names no variable; callers
// therefore test it with isValid or findEntry before they act on it.
std::optional<VariableRef> TypedVariableDialog::currentRowRef()
{
    const int row = variableTable ? variableTable->currentRow() : -1;
    if (row < 0) {
        dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("请先选择一个变量"));
        return std::nullopt;
    }
    return cellRef(variableTable, row, 0);
}

void TypedVariableDialog::onAddVariable()
{
    if (!manager)
        return;
    QString type = currentTypeCode;
    // Entry 0 of the type filter stands for no particular type, so entry n maps to position n - 1
    // of addTypeList: with entry 3 chosen, the editor opens with at(2). An entry beyond the end of
    // that list leaves currentTypeCode in force.
    const int filter = typeFilterCombo ? typeFilterCombo->currentIndex() : 0;
    if (filter > 0 && filter - 1 < addTypeList().size())
        type = addTypeList().at(filter - 1);

    TypedVariableEditDialog editor(type, TypedVariableEditDialog::CreateMode, this);
    editor.setUserDialogs(userDialogs.shared());
    editor.setWindowTitle(QStringLiteral("配置变量"));
    editor.setNodeList(getAvailableNodeNames());
    if (!currentNodeId.isEmpty())
        editor.setNodeId(currentNodeId);
    // Global mode forces the global scope, and so does entry 1 of the scope filter in node mode,
    // even with a node set. Otherwise a known node forces the local scope. In node mode with no
    // node and another filter entry, the editor's scope is left unforced.
    if (mode == GlobalMode || (scopeFilterCombo && scopeFilterCombo->currentIndex() == 1))
        editor.setForceGlobalScope(true);
    else if (!currentNodeId.isEmpty())
        editor.setForceLocalScope(true);
    if (dialogs().exec(editor) != QDialog::Accepted)
        return;

    const VariableEntry v = editor.getVariable();
    QString error;
    // The batch controls are looked up by object name, so these strings must match the names set
    // in the edit dialog. If the check box is not found, the code goes on to the single add below
    // without any message.
    const QCheckBox* multiple = editor.findChild<QCheckBox*>(QStringLiteral("m_addMultipleCheck"));
    if (multiple && multiple->isChecked() && manager->getTable(v.typeCode)) {
        const QSpinBox* startBox = editor.findChild<QSpinBox*>(QStringLiteral("m_startIndexSpinBox"));
        const QSpinBox* endBox = editor.findChild<QSpinBox*>(QStringLiteral("m_endIndexSpinBox"));
        // Both bounds come from the boxes or neither does: with one box missing the range is 0 to
        // 0, never a mix of a real bound and a default.
        const int start = startBox && endBox ? startBox->value() : 0;
        const int end = startBox && endBox ? endBox->value() : 0;
        const int added = VariableOperations::addRange(*manager, v, start, end, &error, editor.coordinate());
        if (!error.isEmpty()) {
            dialogs().warning(this, QStringLiteral("提示"), error);
            return;
        }
        if (added > 0)
            dialogs().information(this, QStringLiteral("成功"), QStringLiteral("成功添加 %1 个变量").arg(added));
        populateMixedVariableTable();
        return;
    }

    // Only a named entry of the same scope calls for a confirmation; one with an empty name is
    // overwritten without a question. Anything but Yes leaves the store untouched and skips the
    // refill.
    if (const VariableEntry* existing = VariableOperations::sameScopeEntry(*manager, v)) {
        if (!existing->name.isEmpty() &&
            dialogs().question(this, QStringLiteral("确认"),
                               QStringLiteral("变量 %1%2 已配置为 \"%3\"，是否覆盖？")
                                   .arg(v.typeCode)
                                   .arg(v.index)
                                   .arg(existing->name),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
            return;
    }
    if (!VariableOperations::addOrOverwrite(*manager, v, &error, editor.coordinate()))
        dialogs().critical(this, QStringLiteral("错误"), error);
    populateMixedVariableTable();
}

// The ref taken from the row identifies the entry throughout. The entry pointer only fills the
// editor; after the dialog closes, applyEdit gets the original ref together with the edited copy,
// so it knows both which entry is meant and what it is to become.
void TypedVariableDialog::onEditVariable()
{
    const std::optional<VariableRef> chosen = currentRowRef();
    if (!chosen)
        return;
    const VariableRef ref = *chosen;
    const VariableEntry* entry = manager ? findEntry(*manager, ref) : nullptr;
    if (!entry)
        return;
    TypedVariableEditDialog editor(ref.typeCode, TypedVariableEditDialog::EditMode, this);
    editor.setUserDialogs(userDialogs.shared());
    editor.setNodeList(getAvailableNodeNames());
    editor.setVariable(*entry);
    // The dialog starts with the entry's own scope (and node), so OK
    // without touching it keeps the variable where it is.
    if (entry->isGlobal)
        editor.setForceGlobalScope(true);
    else
        editor.setForceLocalScope(true);
    if (dialogs().exec(editor) != QDialog::Accepted)
        return;
    QString error;
    // A false result with an empty error text is passed over in silence. The table is refilled
    // either way, so it shows what the store now holds.
    if (!VariableOperations::applyEdit(*manager, ref, editor.getVariable(), &error, editor.coordinate()) &&
        !error.isEmpty())
        dialogs().warning(this, QStringLiteral("提示"), error);
    populateMixedVariableTable();
}

// With the check column shown, the checked rows are deleted and the current row plays no part;
// without it, the current row is. Both ways ask first and then refresh the table.
void TypedVariableDialog::onDeleteVariable()
{
    if (!variableTable || !manager)
        return;
    if (selectionModeOn()) {
        // The refs are gathered before anything is removed, so the loop never walks rows that are
        // changing under it. Invalid and repeated refs are dropped, which makes the number in the
        // question a count of entries, not rows: four checked rows, two naming the same entry and
        // one naming none, ask about 2.
        QList<VariableRef> checked;
        for (int row = 0; row < variableTable->rowCount(); ++row) {
            const QTableWidgetItem* check = variableTable->item(row, 0);
            if (!check || check->checkState() != Qt::Checked)
                continue;
            // Column 0 holds the check box here, so the entry has to be found by rowRef, which
            // searches the row, and not by reading the first cell.
            const VariableRef ref = rowRef(variableTable, row);
            if (ref.isValid() && !checked.contains(ref))
                checked << ref;
        }
        if (checked.isEmpty()) {
            dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("请先勾选要删除的变量"));
            return;
        }
        if (dialogs().question(this, QStringLiteral("确认删除"),
                               QStringLiteral("确定要删除%1个变量吗？").arg(checked.size()),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        VariableOperations::removeAll(*manager, checked);
        onRefreshCurrentTable();
        return;
    }
    const std::optional<VariableRef> chosen = currentRowRef();
    if (!chosen)
        return;
    if (dialogs().question(this, QStringLiteral("确认删除"), QStringLiteral("确定要删除该变量吗？"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    const VariableRef ref = *chosen;
    if (!ref.isValid() || !manager->getTable(ref.typeCode))
        return;
    VariableOperations::remove(*manager, ref);
    onRefreshCurrentTable();
}

void TypedVariableDialog::onSetAlias()
{
    const std::optional<VariableRef> chosen = currentRowRef();
    if (!chosen)
        return;
    const VariableRef ref = *chosen;
    const VariableEntry* entry = manager ? findEntry(*manager, ref) : nullptr;
    if (!entry)
        return;
    bool ok = false;
    const QString alias = dialogs().getText(this, QStringLiteral("设置别名"),
                                            QStringLiteral("为变量 '%1' 设置别名:").arg(entry->name), entry->alias, &ok);
    // The flag tells a cancelled box from an accepted empty text. The empty text goes on to
    // setAlias like any other alias.
    if (!ok)
        return;
    VariableOperations::setAlias(*manager, ref, alias);
    populateMixedVariableTable();
}

// The tests run from the type to the single entry: a type that takes no manual value, a missing
// table, a missing entry, then a K index that is not allowed. Each has its own message, and the
// value editor opens only when all have passed.
void TypedVariableDialog::onSetValue()
{
    const std::optional<VariableRef> chosen = currentRowRef();
    if (!chosen)
        return;
    const VariableRef ref = *chosen;
    if (!ref.isValid())
        return;
    if (kNoManualValueTypes.contains(ref.typeCode)) {
        dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("%1类型变量不支持手动设值").arg(ref.typeCode));
        return;
    }
    if (!manager || !manager->getTable(ref.typeCode)) {
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("无法获取类型表"));
        return;
    }
    const VariableEntry* entry = findEntry(*manager, ref);
    if (!entry) {
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("无法获取变量，索引: %1").arg(ref.index));
        return;
    }
    // For K the index is checked before the editor opens, so the user does not fill in a
    // coordinate that cannot be kept. The result is also read differently: K takes coordinate()
    // and setCoordinate, the other types getValue() and setValue.
    const bool isK = ref.typeCode == kCoordinateType;
    if (isK && !RegisterBlocks::isIndexAllowed(ref.typeCode, ref.index)) {
        dialogs().warning(this, QStringLiteral("提示"), VariableOperations::indexProblem(ref.typeCode, ref.index));
        return;
    }
    qDebug() << "Type code:" << ref.typeCode;
    qDebug() << "Variable name:" << entry->name;
    qDebug() << "Setting value for variable:" << entry->name << "type:" << ref.typeCode
             << "current value:" << entry->value;
    TypedValueEditor editor(ref.typeCode, entry->name, entry->value, ref.index, this);
    if (dialogs().exec(editor) != QDialog::Accepted)
        return;
    if (isK)
        VariableOperations::setCoordinate(*manager, ref, editor.coordinate(), nullptr);
    else
        VariableOperations::setValue(*manager, ref, editor.getValue());
    // The entry is looked up again by its ref, as the pointer from before the dialog may no longer
    // be good after the write. This serves the trace only.
    if (const VariableEntry* updated = findEntry(*manager, ref))
        qDebug() << "New value:" << updated->value;
    onRefreshCurrentTable();
}

// A cell's editor is still committing while its table reports the change:
// a modal box would run the event loop under it, and a refill replaces the
// edited item and closes the editor. Both wait until the edit is over.
void TypedVariableDialog::afterCellEdit(std::function<void()> step)
{
    // A queued call runs when control is back in the event loop, even on the same thread, and Qt
    // drops it if this dialog is destroyed first. The step therefore outlives the caller's locals
    // and must capture them by value.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// Writes an inline edit to the store. The tests at the top narrow the changes down to cells of the
// two variable tables that carry a known field key and whose row names an existing entry. Check
// boxes carry no such key, so checking a row ends here without effect.
void TypedVariableDialog::onItemChanged(QTableWidgetItem* item)
{
    if (!item || !manager)
        return;
    QTableWidget* table = item->tableWidget();
    if (!table || (table != variableTable && table != allVariablesTable))
        return;
    const QString key = item->data(Qt::UserRole + 2).toString();
    if (key != QLatin1String("alias") && key != QLatin1String("value") && key != QLatin1String("desc"))
        return;
    const VariableRef ref = rowRef(table, item->row());
    if (!ref.isValid() || !findEntry(*manager, ref))
        return;
    const QString text = item->text();
    // The name is copied before the store changes, so the traces below do not depend on the entry
    // still being there.
    const QString name = findEntry(*manager, ref)->name;
    // What the store holds after the edit, for the traces.
    const auto stored = [this, &ref]() -> VariableEntry {
        // Each call looks the entry up afresh and returns a copy. If it is gone, a default entry
        // is returned, so the traces never follow a null pointer.
        const VariableEntry* entry = findEntry(*manager, ref);
        return entry ? *entry : VariableEntry();
    };
    if (key == QLatin1String("alias")) {
        VariableOperations::setAlias(*manager, ref, text);
        qDebug() << "变量" << name << "的别名已更新为:" << stored().alias;
    } else if (key == QLatin1String("desc")) {
        VariableOperations::setDescription(*manager, ref, text);
        qDebug() << "变量" << name << "的描述已更新为:" << stored().description;
    } else {
        qDebug() << "onItemChanged: 表格单元格值已修改，行:" << item->row() << "新值:" << text << "类型:" << ref.typeCode
                 << "变量名:" << name;
        bool refill = false;
        QString refusal;
        // A refusal without text only restores the cell; one with text also queues the warning.
        // The lambda copies the text, because this function has returned by the time the box
        // opens.
        if (!VariableOperations::applyValueText(*manager, ref, text, &refill, &refusal)) {
            // The store keeps its value, and the cell shows it again before
            // the message, so that nothing on screen claims otherwise.
            showStoredValue(item, *findEntry(*manager, ref));
            if (!refusal.isEmpty())
                afterCellEdit([this, refusal] { dialogs().warning(this, QStringLiteral("提示"), refusal); });
            return;
        }
        const QVariant value = stored().value;
        if (ref.typeCode == kCoordinateType)
            qDebug() << "K类型变量" << name << "的值已更新为:" << value;
        qDebug() << "变量" << name << "的值已更新为:" << value;
        if (refill)
            afterCellEdit([this] { onRefreshCurrentTable(); });
    }
}

// The cell is judged by its field key and its editable flag, not by its column number, so the test
// still holds when the check column has shifted the others to the right.
void TypedVariableDialog::onTableCellDoubleClicked(int row, int column)
{
    QTableWidgetItem* item = variableTable ? variableTable->item(row, column) : nullptr;
    if (!item)
        return;
    const QString key = item->data(Qt::UserRole + 2).toString();
    if ((key == QLatin1String("alias") || key == QLatin1String("value") || key == QLatin1String("desc")) &&
        (item->flags() & Qt::ItemIsEditable))
        variableTable->editItem(item);
}

// Switches selection mode on and off by inserting or removing the check column. Removing the
// column deletes its items, so the checks are lost and the next round starts with every row
// unchecked.
void TypedVariableDialog::onSelectVariable()
{
    if (!variableTable)
        return;
    // Setting items and check states makes the table emit change signals; the blocker keeps them
    // from this dialog's slots until the function returns. The display still follows, since the
    // view listens to its model, whose signals are not blocked.
    const QSignalBlocker blocker(variableTable);
    if (!selectionModeOn()) {
        // Every data column moves right by one: the type cell goes from column 0 to column 1. Code
        // that reads a fixed column has to allow for this while selection mode is on.
        variableTable->insertColumn(0);
        variableTable->setHorizontalHeaderItem(0, new QTableWidgetItem(kCheckHeader));
        variableTable->setColumnWidth(0, 40);
        for (int row = 0; row < variableTable->rowCount(); ++row) {
            auto* check = new QTableWidgetItem;
            check->setCheckState(Qt::Unchecked);
            variableTable->setItem(row, 0, check);
        }
        selectButton->setText(QStringLiteral("❌ 取消选择"));
        selectAllButton->setVisible(true);
        deselectAllButton->setVisible(true);
    } else {
        variableTable->removeColumn(0);
        selectButton->setText(QStringLiteral("☑️ 选择"));
        selectAllButton->setVisible(false);
        deselectAllButton->setVisible(false);
    }
}

void TypedVariableDialog::onSelectAllVariables()
{
    if (!selectionModeOn())
        return;
    const QSignalBlocker blocker(variableTable);
    for (int row = 0; row < variableTable->rowCount(); ++row) {
        // The type cell stands in column 1 because the check column is in front of it. A skipped
        // row keeps the state it has, so a check set by hand survives.
        const QTableWidgetItem* type = variableTable->item(row, 1);
        if (type && kSkipAllSelectTypes.contains(type->data(Qt::UserRole).toString()))
            continue;
        QTableWidgetItem* check = variableTable->item(row, 0);
        // A row that has no check item yet gets one, so it is not left out.
        if (!check) {
            check = new QTableWidgetItem;
            variableTable->setItem(row, 0, check);
        }
        check->setCheckState(Qt::Checked);
    }
}

// No type is skipped here, unlike when checking all, so Pa, Ai and Ao rows checked by hand are
// cleared too.
void TypedVariableDialog::onDeselectAllVariables()
{
    if (!selectionModeOn())
        return;
    const QSignalBlocker blocker(variableTable);
    for (int row = 0; row < variableTable->rowCount(); ++row)
        if (QTableWidgetItem* check = variableTable->item(row, 0))
            check->setCheckState(Qt::Unchecked);
}

// A click on the check column's header checks all rows or clears them. The first eligible row
// found unchecked decides for checking. With four rows, one of them Ai, and two of the other three
// checked, the first click checks the third; the next finds all three checked and clears all four.
// With no eligible row, the loop falls through to clearing.
void TypedVariableDialog::onTableHeaderSectionClicked(int section)
{
    if (section != 0 || !selectionModeOn())
        return;
    for (int row = 0; row < variableTable->rowCount(); ++row) {
        const QTableWidgetItem* type = variableTable->item(row, 1);
        if (type && kSkipAllSelectTypes.contains(type->data(Qt::UserRole).toString()))
            continue;
        const QTableWidgetItem* check = variableTable->item(row, 0);
        if (!check || check->checkState() != Qt::Checked) {
            onSelectAllVariables();
            return;
        }
    }
    onDeselectAllVariables();
}

void TypedVariableDialog::onClearUnusedVariables()
{
    // The manager is tested first, so without one no question appears.
    if (!manager ||
        dialogs().question(this, QStringLiteral("确认"), QStringLiteral("确定要清除所有未使用的变量吗？"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The marks must reflect the programs as they are now, not a scan of
    // some earlier moment.
    refreshVariableUsageFromScene();
    // This comes after the rescan, and the order matters: it removes by the usage marks, so a
    // variable that a program has begun to use since the last scan would otherwise be lost.
    const int removed = manager->clearUnusedVariables();
    dialogs().information(this, QStringLiteral("完成"), QStringLiteral("已清除 %1 个未使用的变量").arg(removed));
    populateTypeList();
    populateVariableTable(currentTypeCode);
    updateStatistics();
}

void TypedVariableDialog::onExportCurrentType()
{
    const QString path = dialogs().getSaveFileName(this, QStringLiteral("导出 %1 类型变量").arg(currentTypeCode),
                                                   QStringLiteral("variables_%1.csv").arg(currentTypeCode),
                                                   QStringLiteral("CSV Files (*.csv)"));
    if (!path.isEmpty())
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("导出功能待实现"));
}

void TypedVariableDialog::onImportCurrentType()
{
    const QString path = dialogs().getOpenFileName(this, QStringLiteral("导入 %1 类型变量").arg(currentTypeCode),
                                                   QString(), QStringLiteral("CSV Files (*.csv)"));
    if (!path.isEmpty())
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("导入功能待实现"));
}
