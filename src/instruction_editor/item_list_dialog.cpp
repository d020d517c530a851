#include "instruction_editor/item_list_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "instruction_editor/item_list_support.h"
#include "instruction_editor/node_items.h"

ItemListDialog::ItemListDialog(NodeItems& items, UserDialogs& dialogs, ProgramLines lines, QWidget* parent)
    : QDialog(parent), m_items(items), m_dialogs(dialogs), m_lines(std::move(lines))
{
    window_size::setMinimumWithinScreen(this, {500, 400});
    setStyleSheet(itemListDialogStyle());
}

QVBoxLayout* ItemListDialog::buildHeader(const QString& label)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    return layout;
}

void ItemListDialog::buildManageRow(QVBoxLayout* layout, const QString& manageText)
{
    auto* row = new QHBoxLayout;
    manageButton = new QPushButton(manageText, this);
    refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    row->addWidget(manageButton);
    row->addWidget(refreshButton);
    row->addStretch();
    layout->addLayout(row);
    // The node's edit window returns at once; its changes come back through the node's signals.
    connect(manageButton, &QPushButton::clicked, this, [this] { m_items.showEditDialog(); });
}

void ItemListDialog::buildList(QVBoxLayout* layout, const QStringList& headers, bool sortable)
{
    list = new QTreeWidget(this);
    configureItemList(list, headers, sortable);
    // A double click chooses the row; the buttons and F2 open a cell's editor.
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    layout->addWidget(list);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

void ItemListDialog::buildEditRow(QVBoxLayout* layout, const QList<QPushButton*>& extraButtons)
{
    auto* row = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("新增"), this);
    renameButton = new QPushButton(QStringLiteral("重命名"), this);
    describeButton = new QPushButton(QStringLiteral("编辑描述"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    QList<QPushButton*> buttons{addButton, renameButton, describeButton};
    buttons << extraButtons << deleteButton;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch();
    layout->addLayout(row);
    connect(renameButton, &QPushButton::clicked, this, &ItemListDialog::renameCurrent);
    connect(describeButton, &QPushButton::clicked, this, &ItemListDialog::describeCurrent);
}

void ItemListDialog::buildOkRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString ItemListDialog::currentName() const
{
    QTreeWidgetItem* current = list->currentItem();
    return current ? current->text(kNameColumn).trimmed() : QString();
}

bool ItemListDialog::hasCurrentRow() const
{
    return list->currentItem() != nullptr;
}

void ItemListDialog::renameCurrent()
{
    if (QTreeWidgetItem* row = list->currentItem())
        list->editItem(row, kNameColumn);
}

void ItemListDialog::describeCurrent()
{
    if (QTreeWidgetItem* row = list->currentItem())
        list->editItem(row, kDescriptionColumn);
}

QTreeWidgetItem* ItemListDialog::rowNamed(const QString& name) const
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(kNameColumn) == name)
            return list->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* ItemListDialog::appendRow(const QString& name, const QString& description)
{
    auto* row = new QTreeWidgetItem(list);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setText(kNameColumn, name);
    row->setData(kNameColumn, Qt::UserRole, name);
    row->setText(kDescriptionColumn, description);
    row->setToolTip(kDescriptionColumn, description);
    return row;
}

void ItemListDialog::startEditingNewRow(const QString& name)
{
    QTreeWidgetItem* row = rowNamed(name);
    if (!row)
        return;
    list->setCurrentItem(row);
    list->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    list->setFocus();
    list->editItem(row, kNameColumn);
}

int ItemListDialog::programLineCount() const
{
    return m_lines ? int(m_lines().size()) : 0;
}

bool ItemListDialog::acceptRename(QTreeWidgetItem* row, const QString& oldName, const QString& newName,
                                  const QStringList& taken, const QString& term)
{
    const NameEditVerdict verdict = judgeNameEdit(oldName, newName, taken, term);
    if (verdict.accepted)
        return true;
    {
        const QSignalBlocker quiet(list);
        row->setText(kNameColumn, oldName);
    }
    if (!verdict.message.isEmpty())
        warnAfterEdit(verdict.message);
    return false;
}

void ItemListDialog::warnAboutStaleName(const QString& term, const QString& oldName, const QString& newName)
{
    if (newName == oldName || !m_lines)
        return;
    const QList<int> stale = linesNaming(m_lines(), oldName);
    if (!stale.isEmpty())
        warnAfterEdit(staleNameWarning(term, oldName, stale));
}

void ItemListDialog::warnAfterEdit(const QString& text)
{
    m_pendingWarnings << text;
    if (m_pendingWarnings.size() == 1)
        QMetaObject::invokeMethod(this, &ItemListDialog::showPendingWarnings, Qt::QueuedConnection);
}

void ItemListDialog::showPendingWarnings()
{
    // Taken first: a box runs the event loop, and whatever is told under it
    // comes after.
    while (!m_pendingWarnings.isEmpty())
        m_dialogs.warning(list, QStringLiteral("提示"), m_pendingWarnings.takeFirst());
}

void ItemListDialog::done(int result)
{
    if (!m_pendingWarnings.isEmpty()) {
        // A rebuild the edit left waiting may run under the box and leave no
        // row current; the dialog still ends on the row that was chosen.
        QTreeWidgetItem* current = list->currentItem();
        const QString chosen = current ? current->text(kNameColumn) : QString();
        showPendingWarnings();
        if (!chosen.isEmpty() && !list->currentItem())
            if (QTreeWidgetItem* row = rowNamed(chosen))
                list->setCurrentItem(row);
    }
    QDialog::done(result);
}

bool ItemListDialog::askDelete(const QString& title, const QString& text)
{
    return m_dialogs.question(list, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}
