/*
 * Builds a panel around a table of the store's variables and runs the commands that act on its
 * rows. A command takes the selected entries, leaves the store change to the edit dialog,
 * VariableListOperations or VariableOperations, and then calls refresh(), which reloads the model
 * from the manager. Selection changes flow the other way, into the detail labels and the status
 * line. Prompts go through dialogs(), which setUserDialogs() can replace. The widgets have to be
 * built before settings are loaded or rows are filled in, since both of those work on the table
 * and the model.
 */
#include "variable_dialogs/variable_list_widget.h"

#include "dialogs/user_dialogs.h"
#include "variable_dialogs/variable_edit_dialog.h"
#include "variable_dialogs/variable_filter_bar.h"
#include "variable_dialogs/variable_item_delegate.h"
#include "variable_dialogs/variable_list_operations.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_ref.h"
#include "variable_dialogs/variable_table_model.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QAction>
#include <QDebug>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <algorithm>

namespace {

const QString kHint = QStringLiteral("提示");
const QString kJsonFilter = QStringLiteral("JSON文件 (*.json);;所有文件 (*)");

// Default widths of the columns before the stretching description column.
const int kColumnWidths[] = {30, 40, 150, 120, 100, 70, 70, 60, 50};

// Saving and loading both open the settings here, so they agree on where the values live.
// QSettings can't be copied; the returned object is built directly in the caller's variable.
QSettings panelSettings()
{
    return QSettings(QStringLiteral("Orvanta"), QStringLiteral("VariableListWidget"));
}

// The names serve prompts and log lines. They are copied out, so the text stays usable after the
// entries themselves have been removed from the store.
QStringList namesOf(const QList<VariableEntry*>& entries)
{
    QStringList names;
    for (const VariableEntry* e : entries)
        names << e->name;
    return names;
}

}  // namespace

// The order matters: loadSettings() works on the splitter and the table, and refresh() on the
// model, and all of these are null until setupUi() has run.
VariableListWidget::VariableListWidget(QWidget* parent)
    : QWidget(parent), m_manager(TypedVariableManager::getInstance())
{
    setupUi();
    loadSettings();
    refresh();
}

// The edit dialogs opened later are handed the same object through m_dialogs.shared(), so their
// prompts follow the replacement too.
void VariableListWidget::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

// Each create function fills a member that the next line puts into the layout or the splitter. The
// widgets are made without a parent and get one, and with it an owner, when they are added.
void VariableListWidget::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    layout->addWidget(m_toolBar);
    createFilterBar();
    layout->addWidget(m_filterBar);
    m_splitter = new QSplitter(Qt::Vertical);
    createTableView();
    createDetailPanel();
    m_splitter->addWidget(m_tableView);
    m_splitter->addWidget(m_detailPanel);
    // The stretch factors work together with the sizes the two parts start from, so 3 and 1 weight
    // the growth towards the table and don't promise an exact 3:1 split.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter);
    auto* status = new QHBoxLayout;
    createStatusBar(status);
    layout->addLayout(status);
}

// The buttons come from one table of caption, shortcut, slot and separator flag, so a new command
// is one more row there and needs no other change in this method.
void VariableListWidget::createToolBar()
{
    m_toolBar = new QToolBar;
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Command {
        const char* text;
        QKeySequence shortcut;
        void (VariableListWidget::*slot)();
        bool separatorBefore;
    };
    const Command commands[] = {
        {"新建", QKeySequence(QStringLiteral("Ctrl+N")), &VariableListWidget::onNewVariable, false},
        {"编辑", QKeySequence(QStringLiteral("Ctrl+E")), &VariableListWidget::onEditVariable, false},
        {"删除", QKeySequence(QKeySequence::Delete), &VariableListWidget::onDeleteVariable, false},
        {"复制", QKeySequence(QStringLiteral("Ctrl+D")), &VariableListWidget::onCopyVariable, true},
        {"同步", QKeySequence(QKeySequence::Refresh), &VariableListWidget::onSyncVariables, false},
        {"导出", QKeySequence(), &VariableListWidget::onExportVariables, true},
        {"导入", QKeySequence(), &VariableListWidget::onImportVariables, false},
        {"统计", QKeySequence(), &VariableListWidget::onShowStatistics, true},
    };
    for (const Command& c : commands) {
        if (c.separatorBefore)
            m_toolBar->addSeparator();
        // The captions are plain char literals, so they are decoded as UTF-8 explicitly.
        QAction* action = m_toolBar->addAction(QString::fromUtf8(c.text));
        // An empty QKeySequence leaves the action without a shortcut. The others work with the
        // default window context, so they react while the panel's window is active and not just
        // when the table has the focus.
        action->setShortcut(c.shortcut);
        // triggered() carries a checked flag; Qt drops it, as the slots take no argument.
        connect(action, &QAction::triggered, this, c.slot);
    }
}

// The two signals meet in applyFilter(): the search text arrives with its signal and is kept in
// m_searchText, while scope, type and status are read from the bar at the moment of filtering.
void VariableListWidget::createFilterBar()
{
    m_filterBar = new VariableFilterBar;
    connect(m_filterBar, &VariableFilterBar::searchTextChanged, this, &VariableListWidget::onSearchTextChanged);
    connect(m_filterBar, &VariableFilterBar::filterChanged, this, &VariableListWidget::onFilterChanged);
}

// Steps that need columns or a selection model come after setModel(), which supplies both.
void VariableListWidget::createTableView()
{
    m_tableView = new QTableView;
    m_model = new VariableTableModel(this);
    // A refusal comes while the cell's editor is committing; the box waits
    // until the edit is over, as a modal box would run the event loop under it.
    connect(
        m_model, &VariableTableModel::valueRefused, this,
        [this](const QString& reason) { dialogs().warning(this, QStringLiteral("提示"), reason); },
        Qt::QueuedConnection);
    // The view doesn't take ownership of its delegate, so the panel is given as its parent.
    m_delegate = new VariableItemDelegate(this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(m_delegate);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once. Deleting handles all of them, while editing, copying
    // and the usage box work on the first one.
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setSortingEnabled(true);
    // With this policy the view emits customContextMenuRequested instead of opening a menu itself;
    // onContextMenuRequested() answers it.
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_tableView->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    resetColumnWidths();
    // setModel() gives the view a new selection model, so this connection must follow it, and
    // would have to be made again if the model were ever replaced.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VariableListWidget::onSelectionChanged);
    connect(m_tableView, &QTableView::doubleClicked, this, &VariableListWidget::onTableDoubleClicked);
    connect(m_tableView, &QTableView::customContextMenuRequested, this, &VariableListWidget::onContextMenuRequested);
}

// Builds a title row with the collapse button and, below it, a grid of captions and value labels.
// The labels are stored by DetailField for updateDetailPanel() to fill.
void VariableListWidget::createDetailPanel()
{
    m_detailPanel = new QWidget;
    auto* layout = new QVBoxLayout(m_detailPanel);
    auto* headerRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("详细信息"));
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    m_collapseButton = new QPushButton(QStringLiteral("折叠"));
    m_collapseButton->setFixedWidth(60);
    headerRow->addWidget(title);
    headerRow->addStretch();
    headerRow->addWidget(m_collapseButton);
    layout->addLayout(headerRow);

    // The fields sit in a widget of their own, so that collapsing can hide them all in one call
    // while the title and the button stay on screen.
    m_detailFields = new QWidget;
    auto* grid = new QGridLayout(m_detailFields);
    struct Cell {
        DetailField field;
        const char* caption;
        int row, column, span;
    };
    // Row and column place the caption; the value goes one column to the right and covers `span`
    // columns. Alias has its caption in column 2 and its value in column 3, while Users has its
    // caption in column 0 and its value across columns 1 to 3.
    static const Cell cells[] = {{Name, "变量名:", 0, 0, 1},       {Alias, "别名:", 0, 2, 1},
                                 {Type, "类型:", 1, 0, 1},         {Address, "地址:", 1, 2, 1},
                                 {Value, "当前值:", 2, 0, 1},      {Scope, "作用域:", 2, 2, 1},
                                 {Users, "使用节点:", 3, 0, 3},    {References, "引用次数:", 4, 0, 1},
                                 {Description, "描述:", 5, 0, 3}};
    for (const Cell& c : cells) {
        grid->addWidget(new QLabel(QString::fromUtf8(c.caption)), c.row, c.column);
        auto* value = new QLabel(QStringLiteral("-"));
        grid->addWidget(value, c.row, c.column + 1, 1, c.span);
        // Every DetailField needs a cell in the table above: updateDetailPanel() writes to all the
        // labels without a null check, so a new field without a cell would crash there.
        m_details[c.field] = value;
    }
    for (DetailField selectable : {Name, Alias})
        m_details[selectable]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details[Address]->setFont(QFont(QStringLiteral("Consolas")));
    m_details[Users]->setWordWrap(true);
    m_details[Description]->setWordWrap(true);
    layout->addWidget(m_detailFields);
    layout->addStretch();

    connect(m_collapseButton, &QPushButton::clicked, this, [this] {
        // isHidden() tells whether the fields themselves were hidden. isVisible() would also be
        // false while the whole panel is off screen, and the button would then toggle the wrong
        // way.
        const bool show = m_detailFields->isHidden();
        m_detailFields->setVisible(show);
        m_collapseButton->setText(show ? QStringLiteral("折叠") : QStringLiteral("展开"));
    });
}

// The layout isn't attached to a widget yet; the labels get their parent when setupUi() adds it to
// the panel's layout. The counts shown here are placeholders until updateStatistics() runs, and
// the message label stays empty until a sync reports.
void VariableListWidget::createStatusBar(QHBoxLayout* layout)
{
    m_selectedLabel = new QLabel(QStringLiteral("选中: 0项"));
    m_totalLabel = new QLabel(QStringLiteral("总计: 0变量"));
    m_memoryLabel = new QLabel(QStringLiteral("内存: 0B"));
    m_messageLabel = new QLabel;
    layout->addWidget(m_selectedLabel);
    layout->addWidget(new QLabel(QStringLiteral("|")));
    layout->addWidget(m_totalLabel);
    layout->addWidget(new QLabel(QStringLiteral("|")));
    layout->addWidget(m_memoryLabel);
    layout->addStretch();
    layout->addWidget(m_messageLabel);
}

// The position isn't used for building the menu. The menu is also a child of the panel, but
// deleting it detaches it from there, so a caller may hold it in a smart pointer as long as the
// panel outlives it.
QMenu* VariableListWidget::createContextMenu(const QPoint&, bool multiple)
{
    auto* menu = new QMenu(this);
    if (multiple) {
        menu->addAction(QStringLiteral("批量删除"), this, &VariableListWidget::onBatchDelete);
        menu->addAction(QStringLiteral("批量设置别名"), this, &VariableListWidget::onBatchSetAlias);
        menu->addSeparator();
        menu->addAction(QStringLiteral("导出选中变量"), this, &VariableListWidget::onExportVariables);
        return menu;
    }
    menu->addAction(QStringLiteral("编辑变量"), this, &VariableListWidget::onEditVariable);
    menu->addAction(QStringLiteral("删除变量"), this, &VariableListWidget::onDeleteVariable);
    menu->addAction(QStringLiteral("复制变量"), this, &VariableListWidget::onCopyVariable);
    menu->addSeparator();
    menu->addAction(QStringLiteral("查看使用情况"), this, &VariableListWidget::onShowUsageInfo);
    menu->addSeparator();
    menu->addAction(QStringLiteral("重置为默认值"));
    return menu;
}

// The rows are replaced at once, so selectVariable() can be called straight after this. The totals
// in the status line follow one pass of the event loop later.
void VariableListWidget::refresh()
{
    // Read before the reload, because replacing the rows can move the scroll bar.
    const int scroll = m_tableView->verticalScrollBar()->value();
    m_model->setVariables(m_manager->getAllVariables());
    // The zero timer lets the view take in the new rows first, so the scroll bar has its new range
    // when the old position is set; a position beyond that range is clamped. With `this` as
    // context, the call is dropped if the panel is destroyed before it runs.
    QTimer::singleShot(0, this, [this, scroll] {
        m_tableView->viewport()->update();
        resetColumnWidths();
        m_tableView->verticalScrollBar()->setValue(scroll);
        updateStatistics();
    });
}

// Only the search text is remembered. Scope, type and status given here hold until the next
// applyFilter(), which reads those three from the filter bar, and the bar itself isn't changed by
// this call.
void VariableListWidget::setFilter(const QString& search, const QString& scope, const QString& type,
                                   const QString& status)
{
    m_searchText = search;
    m_model->applyFilter(search, scope, type, status);
    updateStatistics();
}

// A name the model can't find leaves the selection and the scroll position as they are.
void VariableListWidget::selectVariable(const QString& name)
{
    const int row = m_model->findVariableRow(name);
    if (row < 0)
        return;
    m_tableView->selectRow(row);
    m_tableView->scrollTo(m_model->index(row, 0));
}

// The constructor loads the settings, but nothing in this class saves them; that is up to whoever
// holds the panel.
void VariableListWidget::saveSettings()
{
    QSettings settings = panelSettings();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("splitterState"), m_splitter->saveState());
    QString widths;
    // The widths become one string with a comma after each number, such as "30,40,150,". They go
    // by the model's column numbers, so dragging columns into another order doesn't mix them up.
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths += QString::number(m_tableView->columnWidth(column)) + QLatin1Char(',');
    settings.setValue(QStringLiteral("columnWidths"), widths);
}

void VariableListWidget::loadSettings()
{
    const QSettings settings = panelSettings();
    if (settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    // The splitter must already hold both of its parts, as the saved state describes their sizes.
    if (settings.contains(QStringLiteral("splitterState")))
        m_splitter->restoreState(settings.value(QStringLiteral("splitterState")).toByteArray());
    if (!settings.contains(QStringLiteral("columnWidths")))
        return;
    // Skipping empty parts drops the piece after the trailing comma that saveSettings() writes.
    const QStringList parts =
        settings.value(QStringLiteral("columnWidths")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Both limits are needed: the saved list may be shorter or longer than the number of columns
    // the model has now.
    for (int column = 0; column < parts.size() && column < m_model->columnCount(); ++column)
        m_tableView->setColumnWidth(column, parts.at(column).toInt());
}

// The pointers lead into the store, so they are good only until a command adds or removes entries.
// Code that needs to name an entry after that has to copy what it needs first, as
// onDeleteVariable() does.
QList<VariableEntry*> VariableListWidget::getSelectedVariables() const
{
    QList<VariableEntry*> selected;
    // selectedRows(0) yields one index for each selected row rather than one for each cell. Rows
    // for which the model returns no entry are left out.
    for (const QModelIndex& row : m_tableView->selectionModel()->selectedRows(0))
        if (VariableEntry* e = m_model->getVariable(row.row()))
            selected.append(e);
    return selected;
}

void VariableListWidget::resetColumnWidths()
{
    // Switching sorting back on makes the view sort again by the header's current column and
    // order, so this also puts freshly loaded rows in order. A table that wasn't sortable stays
    // that way.
    const bool sorting = m_tableView->isSortingEnabled();
    m_tableView->setSortingEnabled(false);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        m_tableView->setColumnWidth(column, kColumnWidths[column]);
    m_tableView->setSortingEnabled(sorting);
    m_tableView->horizontalHeader()->viewport()->update();
}

void VariableListWidget::applyFilter()
{
    m_model->applyFilter(m_searchText, m_filterBar->scopeText(), m_filterBar->typeText(), m_filterBar->statusText());
    updateStatistics();
}

// The selected count comes from the view and the other figures from the model, so this has to run
// after a selection change as well as after a reload or a new filter.
void VariableListWidget::updateStatistics()
{
    const VariableTableModel::Statistics s = m_model->getStatistics();
    m_selectedLabel->setText(QStringLiteral("选中: %1项").arg(getSelectedVariables().size()));
    // Chained arg() calls work here because the inserted numbers can't contain a place marker that
    // a later call would replace.
    m_totalLabel->setText(QStringLiteral("总计: %1变量 | 全局: %2 局部: %3").arg(s.total).arg(s.global).arg(s.local));
    m_memoryLabel->setText(QStringLiteral("内存: %1B | 已用: %2 未用: %3").arg(s.totalSize).arg(s.used).arg(s.unused));
}

// Shows the first selected entry when several are selected, and dashes in every label when there
// is none.
void VariableListWidget::updateDetailPanel()
{
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty()) {
        for (QLabel* label : m_details)
            label->setText(QStringLiteral("-"));
        return;
    }
    const VariableEntry& v = *selected.first();
    const auto orDash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    m_details[Name]->setText(v.name);
    m_details[Alias]->setText(orDash(v.alias));
    // Both strings go in with a single arg() call, so a percent sign in the first can't be taken
    // for a marker of the second.
    m_details[Type]->setText(
        QStringLiteral("%1 (%2)").arg(v.typeCode, VariableTypeCodes::getTypeInfoByCode(v.typeCode).name));
    m_details[Address]->setText(VariableTableModel::formatAddress(v.address));
    m_details[Value]->setText(v.value.toString());
    m_details[Scope]->setText(VariableTableModel::formatScope(&v));
    m_details[Users]->setText(v.usedByNodes.join(QStringLiteral(", ")));
    m_details[References]->setText(QString::number(v.referenceCount));
    m_details[Description]->setText(orDash(v.description));
}

void VariableListWidget::onNewVariable()
{
    VariableEditDialog dialog(VariableEditDialog::CreateMode, this);
    dialog.setUserDialogs(m_dialogs.shared());
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    QString name;
    QString error;
    // The index is chosen inside this call, so the name of the new variable is known only from its
    // output argument.
    const bool added = VariableListOperations::addAtFreeIndex(*m_manager, dialog.getVariableData(), &name, &error);
    // The reload comes first because selectVariable() looks for the new row in the model. It also
    // runs after a failure, before the warning opens.
    refresh();
    if (added)
        selectVariable(name);
    else
        dialogs().warning(this, QStringLiteral("新建失败"), QStringLiteral("创建变量失败：%1").arg(error));
}

// This method doesn't write the result to the store itself: the dialog is given the entry, and an
// accepted dialog only leads to a reload of the rows here.
void VariableListWidget::onEditVariable()
{
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty()) {
        dialogs().warning(this, kHint, QStringLiteral("请先选择要编辑的变量"));
        return;
    }
    VariableEditDialog dialog(VariableEditDialog::EditMode, this);
    dialog.setUserDialogs(m_dialogs.shared());
    dialog.setVariable(selected.first());
    if (dialogs().exec(dialog) == QDialog::Accepted)
        refresh();
}

// Everything needed from the entries, names and references alike, is copied before the first
// removal; after it the pointers in `selected` must not be read.
void VariableListWidget::onDeleteVariable()
{
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty())
        return;
    const QStringList names = namesOf(selected);
    const QString question =
        selected.size() == 1
            ? QStringLiteral("确定要删除变量 '%1' 吗？").arg(names.first())
            : QStringLiteral("确定要删除选中的 %1 个变量：%2 吗？").arg(selected.size()).arg(names.join(", "));
    // Yes is the default button, so pressing Enter confirms the deletion.
    if (dialogs().question(this, QStringLiteral("确认删除"), question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The rows name their entries by type, index, scope and node: a name or
    // an index alone may stand for several entries.
    QList<VariableRef> refs;
    for (const VariableEntry* e : selected)
        refs.append(VariableRef::of(*e));
    // Brings the references of one type together and keeps the selection order within it: K3, Ax5,
    // K1 becomes Ax5, K3, K1.
    std::stable_sort(refs.begin(), refs.end(),
                     [](const VariableRef& a, const VariableRef& b) { return a.typeCode < b.typeCode; });
    // Clearing the selection while the entries still exist runs onSelectionChanged(), which sets
    // the detail labels to dashes.
    m_tableView->clearSelection();
    qDebug().noquote() << QStringLiteral("删除的变量：") + names.join(", ");
    spdlog::info("删除的变量：{}", names.join(", ").toStdString());
    VariableOperations::removeAll(*m_manager, refs);
    refresh();
}

void VariableListWidget::onCopyVariable()
{
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty()) {
        dialogs().warning(this, kHint, QStringLiteral("请先选择要复制的变量"));
        return;
    }
    QString name;
    QString error;
    // The source entry is read only during this call. The reload follows before either box opens,
    // so the table behind the box already shows the result.
    const bool copied = VariableListOperations::copy(*m_manager, *selected.first(), &name, &error);
    refresh();
    if (copied)
        dialogs().information(this, kHint, QStringLiteral("已复制变量为: %1").arg(name));
    else
        dialogs().warning(this, QStringLiteral("复制失败"), QStringLiteral("复制变量失败：%1").arg(error));
}

void VariableListWidget::onSyncVariables()
{
    refresh();
    m_messageLabel->setText(QStringLiteral("同步完成"));
    // Tied to the panel, so a message still showing when the panel is destroyed leaves no pending
    // call behind.
    QTimer::singleShot(2000, Qt::CoarseTimer, this, [this] { m_messageLabel->clear(); });
}

void VariableListWidget::onBatchSetAlias()
{
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty()) {
        dialogs().warning(this, kHint, QStringLiteral("请先选择变量"));
        return;
    }
    dialogs().information(this, kHint, QStringLiteral("批量设置别名功能待实现"));
}

// The same path serves one row or many, as onDeleteVariable() words its question by the number of
// selected entries.
void VariableListWidget::onBatchDelete()
{
    onDeleteVariable();
}

void VariableListWidget::onExportVariables()
{
    if (!dialogs().getSaveFileName(this, QStringLiteral("导出变量"), QString(), kJsonFilter).isEmpty())
        dialogs().information(this, kHint, QStringLiteral("导出功能待实现"));
}

void VariableListWidget::onImportVariables()
{
    if (!dialogs().getOpenFileName(this, QStringLiteral("导入变量"), QString(), kJsonFilter).isEmpty())
        dialogs().information(this, kHint, QStringLiteral("导入功能待实现"));
}

void VariableListWidget::onShowStatistics()
{
    const VariableTableModel::Statistics s = m_model->getStatistics();
    // Each arg() call fills the lowest marker left, so the calls have to follow the numbering in
    // the text: the sixth one, the total size, lands in %6.
    dialogs().information(this, QStringLiteral("统计信息"),
                          QStringLiteral("变量统计信息:\n\n总数: %1\n全局变量: %2\n局部变量: %3\n已使用: %4\n"
                                         "未使用: %5\n总内存: %6 字节\n")
                              .arg(s.total)
                              .arg(s.global)
                              .arg(s.local)
                              .arg(s.used)
                              .arg(s.unused)
                              .arg(s.totalSize));
}

void VariableListWidget::onShowUsageInfo()
{
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty()) {
        dialogs().warning(this, kHint, QStringLiteral("请先选择变量"));
        return;
    }
    const VariableEntry& v = *selected.first();
    // All five strings are inserted in one pass, so a name or alias that contains "%2" is shown as
    // typed and isn't replaced by the next value.
    dialogs().information(this, QStringLiteral("使用情况"),
                          QStringLiteral("变量: %1\n别名: %2\n类型: %3\n引用次数: %4\n使用节点: %5\n")
                              .arg(v.name, v.alias.isEmpty() ? QStringLiteral("-") : v.alias, v.typeCode,
                                   QString::number(v.referenceCount),
                                   v.usedByNodes.isEmpty() ? QStringLiteral("无") : v.usedByNodes.join(", ")));
}

// Runs when rows are deselected too; in that case the labels and the count are still updated, but
// nothing is logged.
void VariableListWidget::onSelectionChanged()
{
    updateDetailPanel();
    updateStatistics();
    const QList<VariableEntry*> selected = getSelectedVariables();
    if (selected.isEmpty())
        return;
    const QString names = namesOf(selected).join(", ");
    qDebug().noquote() << QStringLiteral("勾选的变量：") + names;
    spdlog::info("勾选的变量：{}", names.toStdString());
}

void VariableListWidget::onSearchTextChanged(const QString& text)
{
    m_searchText = text;
    applyFilter();
}

void VariableListWidget::onFilterChanged()
{
    applyFilter();
}

// The index is only checked for being a real cell; the entry that opens is the first selected one.
void VariableListWidget::onTableDoubleClicked(const QModelIndex& index)
{
    if (index.isValid())
        onEditVariable();
}

void VariableListWidget::onContextMenuRequested(const QPoint& pos)
{
    // exec() returns once the menu has closed, so the pointer may delete the menu at the end of
    // this method.
    std::unique_ptr<QMenu> menu(createContextMenu(pos, getSelectedVariables().size() > 1));
    // The position is relative to the viewport, not to the whole view, whose headers would shift
    // the menu.
    menu->exec(m_tableView->viewport()->mapToGlobal(pos));
}

// These three ignore which variable changed and reload everything, so the order and the filter are
// worked out afresh.
void VariableListWidget::onVariableAdded(const QString&, int) { refresh(); }
void VariableListWidget::onVariableRemoved(const QString&, int) { refresh(); }
void VariableListWidget::onVariableValueChanged(const QString&, int) { refresh(); }
