/*
 * Lists a node's states in a tree, lets the user change them in place, and runs a second small
 * dialog that ticks which states exclude a given one. NodeItems holds the data and the tree is
 * only a copy, refilled by rebuild() after a button, an edit or a statesChanged signal. A typed
 * change arrives in onItemChanged, which writes it to NodeItems and puts the rebuild off until the
 * event loop runs, because the edited row must outlive the edit. Names for checks come from
 * NodeItems, since the tree may already show unsaved text.
 */
#include "instruction_editor/state_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/item_list_support.h"
#include "instruction_editor/node_items.h"

namespace {

// Position of the fourth heading passed to buildList; the two must move together.
constexpr int kExclusionColumn = 3;
const QString kTerm = QStringLiteral("状态");

}  // namespace

StateDialog::StateDialog(NodeItems& items, UserDialogs& dialogs, ProgramLines lines, QWidget* parent)
    : ItemListDialog(items, dialogs, std::move(lines), parent)
{
    setWindowTitle(QStringLiteral("选择要插入的状态"));
    QVBoxLayout* layout = buildHeader(QStringLiteral("请选择要插入到控制程序代码中的状态："));
    auto* format = new QLabel(QStringLiteral("📌 将生成指令格式  状态名[线程号_帧号_状态]-->"), this);
    format->setStyleSheet(QStringLiteral("QLabel { color: #1b5e20; background-color: #e8f5e9; padding: 4px; border-radius: 3px; }"));
    layout->addWidget(format);
    buildManageRow(layout, QStringLiteral("管理状态..."));
    buildList(layout, {QStringLiteral("序号"), QStringLiteral("状态名称"), QStringLiteral("描述"), QStringLiteral("互斥")},
              false);
    relationButton = new QPushButton(QStringLiteral("编辑关系"), this);
    buildEditRow(layout, {relationButton});
    buildOkRow(layout);

    connect(refreshButton, &QPushButton::clicked, this, &StateDialog::rebuild);
    connect(addButton, &QPushButton::clicked, this, &StateDialog::addNew);
    connect(relationButton, &QPushButton::clicked, this, &StateDialog::editRelations);
    connect(deleteButton, &QPushButton::clicked, this, &StateDialog::deleteCurrent);
    connect(list, &QTreeWidget::itemChanged, this, &StateDialog::onItemChanged);
    // currentItem() is null when no row is current, so an empty list neither scrolls nor takes the
    // focus.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (QTreeWidgetItem* current = list->currentItem()) {
            list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
            list->setFocus();
        }
    });
    // A rebuild destroys every row: while an in-place edit still works on
    // its row the rebuild waits for the event loop.
    connect(&m_items, &NodeItems::statesChanged, this, [this] {
        if (m_editing)
            rebuildLater();
        else
            rebuild();
    });

    rebuild();
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void StateDialog::rebuild()
{
    // Filling a cell emits itemChanged, so without the blocker each setText here would reach
    // onItemChanged and be stored as if the user had typed it.
    const QSignalBlocker quiet(list);
    list->clear();
    const QMap<QString, QStringList> exclusions = m_items.stateMutex();
    int number = 0;
    for (const auto& [name, description] : m_items.statesInOrder()) {
        QTreeWidgetItem* row = appendRow(name, description);
        row->setText(0, QString::number(++number));
        // A state without exclusions gets an empty list from value() and so a blank cell;
        // exclusions B and C show as "B,C".
        row->setText(kExclusionColumn, exclusions.value(name).join(u','));
    }
}

void StateDialog::rebuildLater()
{
    // The zero timer fires once control is back in the event loop, after the itemChanged handler
    // has returned. With the dialog as context the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, this, &StateDialog::rebuild);
}

QStringList StateDialog::rowNames() const
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(kNameColumn);
    return names;
}

// Reads the store, not the tree: during a rename the row already carries the new text, so only
// these names can show whether it collides with another state.
QStringList StateDialog::stateNames() const
{
    QStringList names;
    for (const auto& state : m_items.statesInOrder())
        names << state.first;
    return names;
}

void StateDialog::addNew()
{
    const QString name = proposedItemName(QStringLiteral("S"), programLineCount(), stateNames());
    m_items.addState(name, QStringLiteral("状态描述"));
    // The tree must hold the new row before startEditingNewRow can open it by name.
    rebuild();
    startEditingNewRow(name);
}

void StateDialog::deleteCurrent()
{
    // Kept as a copy, because a rebuild triggered by the removal destroys the row it came from.
    const QString name = currentName();
    if (name.isEmpty())
        return;
    if (!askDelete(QStringLiteral("确认"), QStringLiteral("确定删除状态 '%1' 吗？").arg(name)))
        return;
    m_items.removeState(name);
    rebuild();
}

// Worked case: A excluded B and C and now gets C and D. A's list becomes C, D; D gains A, B loses
// A, and C, present in both lists, is left alone.
void StateDialog::applyRelations(NodeItems& items, const QString& state, const QStringList& exclusive)
{
    // Must be read before the write below; afterwards it would equal the new list and neither loop
    // would find a difference.
    const QStringList before = items.stateMutex().value(state);
    items.setStateMutex(state, exclusive);
    for (const QString& gained : exclusive) {
        if (before.contains(gained))
            continue;
        // Read again after the write, so a state that already lists this one does not get it
        // twice.
        QStringList theirs = items.stateMutex().value(gained);
        if (!theirs.contains(state)) {
            theirs << state;
            items.setStateMutex(gained, theirs);
        }
    }
    for (const QString& lost : before) {
        if (exclusive.contains(lost))
            continue;
        QStringList theirs = items.stateMutex().value(lost);
        theirs.removeAll(state);
        items.setStateMutex(lost, theirs);
    }
}

void StateDialog::editRelations()
{
    const QString state = currentName();
    if (state.isEmpty())
        return;
    QStringList others = stateNames();
    // A state is not offered as its own exclusion.
    others.removeAll(state);
    others.sort();
    StateRelationDialog relations(state, others, m_items.stateMutex().value(state), list);
    if (m_dialogs.exec(relations) != QDialog::Accepted)
        return;
    applyRelations(m_items, state, relations.ticked());
    rebuild();
}

void StateDialog::onItemChanged(QTreeWidgetItem* item, int column)
{
    const QString oldName = item->data(kNameColumn, Qt::UserRole).toString();
    const QString newName = item->text(kNameColumn).trimmed();
    const QString description = item->text(kDescriptionColumn).trimmed();
    // An emptied name cell falls back to the stored name, so the other columns still save under a
    // valid key.
    const QString key = newName.isEmpty() ? oldName : newName;
    if (column == kNameColumn) {
        // A refused rename ends here, with nothing stored and no rebuild queued.
        if (!acceptRename(item, oldName, newName, stateNames(), kTerm))
            return;
        {
            // While this flag is set, statesChanged only queues a rebuild. An immediate one would
            // delete the item that setData still needs.
            const QScopedValueRollback<bool> editing(m_editing, true);
            m_items.renameState(oldName, newName, description);
            const QSignalBlocker quiet(list);
            // The next edit reads its old name from here. Setting it emits itemChanged too, hence
            // the blocker, which stops this method from calling itself.
            item->setData(kNameColumn, Qt::UserRole, newName);
        }
        warnAboutStaleName(kTerm, oldName, newName);
    } else if (column == kDescriptionColumn) {
        const QScopedValueRollback<bool> editing(m_editing, true);
        m_items.addState(key, description);
    } else if (column == kExclusionColumn) {
        const QScopedValueRollback<bool> editing(m_editing, true);
        m_items.setStateMutex(key, exclusionNames(item->text(kExclusionColumn).trimmed(), rowNames()));
    } else {
        // The number column holds nothing to store.
        return;
    }
    rebuildLater();
}

StateRelationDialog::StateRelationDialog(const QString& state, const QStringList& others, const QStringList& exclusive,
                                         QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("编辑状态关系"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("设置与状态 '%1' 互斥的其他状态：").arg(state), this);
    // A state name may contain text that looks like markup, which a label would otherwise render
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* boxLayout = new QVBoxLayout(content);
    for (const QString& other : others) {
        auto* box = new QCheckBox(other, content);
        box->setChecked(exclusive.contains(other));
        boxLayout->addWidget(box);
        boxes << box;
    }
    boxLayout->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QStringList StateRelationDialog::ticked() const
{
    QStringList names;
    for (QCheckBox* box : boxes)
        if (box->isChecked())
            names << box->text();
    return names;
}
