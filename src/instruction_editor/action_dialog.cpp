/*
 * Shows the node's actions as a sorted, numbered tree and writes edits made in its rows straight
 * back to the node items. The node items hold the truth: adding and deleting change them first and
 * then refresh the rows from them. An edit in a cell goes the other way, from the row to the
 * items, and m_editing keeps the resulting change signal from refreshing the list in the middle of
 * it. Code that fills rows blocks the list's signals, since setting a cell looks like a user's
 * edit.
 */
#include "instruction_editor/action_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "instruction_editor/item_list_support.h"
#include "instruction_editor/node_items.h"

ActionDialog::ActionDialog(NodeItems& items, UserDialogs& dialogs, Purpose purpose, const QString& term,
                           ProgramLines lines, QWidget* parent)
    : ItemListDialog(items, dialogs, std::move(lines), parent), m_purpose(purpose), m_term(term)
{
    const bool chooser = purpose == Purpose::ChooseTransition;
    setWindowTitle(chooser ? QStringLiteral("选择转移") : QStringLiteral("选择要插入的%1").arg(term));
    QVBoxLayout* layout = buildHeader(chooser ? QStringLiteral("请选择要插入的转移块名称：")
                                              : QStringLiteral("请选择要插入到控制程序代码中的%1：").arg(term));
    buildManageRow(layout, QStringLiteral("管理%1...").arg(term));
    // A state diagram's insertion list heads its names with the bare term.
    const QString nameHeader = chooser                           ? QStringLiteral("转移名称")
                               : term == QStringLiteral("转移") ? term
                                                                 : QStringLiteral("动作名称");
    buildList(layout, {QStringLiteral("序号"), nameHeader, QStringLiteral("描述")}, true);
    buildEditRow(layout, {});
    if (chooser) {
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(box);
    } else {
        buildOkRow(layout);
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (QTreeWidgetItem* current = list->currentItem()) {
                list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
                list->setFocus();
            }
        });
    }

    connect(refreshButton, &QPushButton::clicked, this, &ActionDialog::refresh);
    connect(addButton, &QPushButton::clicked, this, &ActionDialog::addNew);
    connect(deleteButton, &QPushButton::clicked, this, &ActionDialog::deleteCurrent);
    connect(list, &QTreeWidget::itemChanged, this, &ActionDialog::onItemChanged);
    connect(&m_items, &NodeItems::actionsChanged, this, [this] {
        if (!m_editing)
            refresh();
    });

    // Filled after the connections are made, with the list's signals blocked inside fill. The
    // first row is selected after that, so when inserting an action the selection handler runs for
    // it too.
    fill();
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

// Numbers follow the sorted order, so sorting comes first. Both callers hold a signal blocker,
// because writing the number column emits itemChanged.
void ActionDialog::sortAndNumber()
{
    list->sortItems(kNameColumn, Qt::AscendingOrder);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setText(0, QString::number(i + 1));
}

void ActionDialog::fill()
{
    const QSignalBlocker quiet(list);
    list->clear();
    const QMap<QString, QString> actions = m_items.actions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        appendRow(it.key(), it.value());
    sortAndNumber();
}

void ActionDialog::refresh()
{
    // In place, so that the current row and the scroll position stay.
    const QSignalBlocker quiet(list);
    const QMap<QString, QString> actions = m_items.actions();
    // Backwards, so that deleting a row does not shift the ones still to be visited: with A, B, C
    // and B gone, C is index 2, B is deleted at 1 and A is still at 0.
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        const QString name = row->text(kNameColumn);
        if (!actions.contains(name)) {
            delete row;
            continue;
        }
        // The user role holds the name the node knows; onItemChanged takes it as the old name once
        // the visible text has been edited.
        row->setData(kNameColumn, Qt::UserRole, name);
        row->setText(kDescriptionColumn, actions.value(name));
        row->setToolTip(kDescriptionColumn, actions.value(name));
    }
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        if (!rowNamed(it.key()))
            appendRow(it.key(), it.value());
    sortAndNumber();
}

void ActionDialog::addNew()
{
    const QString name = proposedItemName(QStringLiteral("A"), programLineCount(), m_items.actions().keys());
    m_items.addAction(name, m_term + QStringLiteral("描述"));
    // The row must exist before it can be edited. A refresh already set off by actionsChanged does
    // no harm, since rows are added just for names that have none.
    refresh();
    startEditingNewRow(name);
}

void ActionDialog::deleteCurrent()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    const bool chooser = m_purpose == Purpose::ChooseTransition;
    if (!askDelete(chooser ? QStringLiteral("确认删除") : QStringLiteral("确认"),
                   chooser ? QStringLiteral("确定要删除转移 '%1' 吗？").arg(name)
                           : QStringLiteral("确定删除%1 '%2' 吗？").arg(m_term, name)))
        return;
    m_items.removeAction(name);
    refresh();
}

void ActionDialog::onItemChanged(QTreeWidgetItem* item, int column)
{
    const QString oldName = item->data(kNameColumn, Qt::UserRole).toString();
    const QString newName = item->text(kNameColumn).trimmed();
    const QString description = item->text(kDescriptionColumn).trimmed();
    if (column == kNameColumn) {
        if (!acceptRename(item, oldName, newName, m_items.actions().keys(), m_term))
            return;
        {
            // A refresh during the rename could delete this very row: typed as " A1 ", its text is
            // not yet the trimmed name "A1" that the node now holds, and item would dangle.
            const QScopedValueRollback<bool> editing(m_editing, true);
            m_items.renameAction(oldName, newName, description);
        }
        // Both writes below emit itemChanged and would enter this method again for the same row.
        const QSignalBlocker quiet(list);
        item->setText(kNameColumn, newName);
        item->setData(kNameColumn, Qt::UserRole, newName);
        warnAboutStaleName(m_term, oldName, newName);
    } else if (column == kDescriptionColumn) {
        const QScopedValueRollback<bool> editing(m_editing, true);
        // A description belongs to a name, so while the name cell is blank it is stored under the
        // last accepted one.
        m_items.addAction(newName.isEmpty() ? oldName : newName, description);
    }
}
