/*
 * Shows the typed variable store in three ways: a painted tile for one type, a tree of totals and
 * a table of one type's entries. The tile keeps the statistics it was given, while the tree and
 * the table read the store when refresh() is called. Neither of these two fills itself on
 * construction or listens to the store, so the owner calls refresh() at the start and after a
 * change. The table reports double clicks and selection changes through its signals.
 */
#include "variable_dialogs/type_widgets.h"

#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TypeListItem::TypeListItem(const QString& typeCode, const TypedVariableTable::TableStatistics& stats,
                           QWidget* parent)
    : QWidget(parent), m_typeCode(typeCode), m_stats(stats)
{
    // Room for the two text lines, whose baselines lie at 20 and 40 pixels in paintEvent().
    setMinimumHeight(60);
}

QString TypeListItem::titleText() const
{
    return QStringLiteral("[%1] %2").arg(m_typeCode, m_stats.typeName);
}

QString TypeListItem::countsText() const
{
    return QStringLiteral("变量:%1 内存:%2B").arg(m_stats.totalCount).arg(m_stats.totalSize);
}

void TypeListItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().brush(QPalette::Base));
    QFont title = font();
    title.setBold(true);
    title.setPointSize(12);
    painter.setFont(title);
    painter.drawText(QPoint(10, 20), titleText());
    QFont counts = font();
    counts.setPointSize(9);
    painter.setFont(counts);
    painter.drawText(QPoint(10, 40), countsText());
}

TypeOverviewWidget::TypeOverviewWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget;
    m_tree->setHeaderLabels({QStringLiteral("类型"), QStringLiteral("信息")});
    layout->addWidget(m_tree);
}

void TypeOverviewWidget::refresh()
{
    m_tree->clear();
    const auto statistics = TypedVariableManager::getInstance()->getTypeStatistics();
    for (auto it = statistics.cbegin(); it != statistics.cend(); ++it) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, QStringLiteral("[%1] %2").arg(it.key(), it->typeName));
        item->setText(1, QStringLiteral("%1个变量 %2字节").arg(it->totalCount).arg(it->totalSize));
    }
    m_tree->expandAll();
}

// The type's table is looked up once, here. If the store has none at this point the view stays
// empty, even if the table is made later, so every use of m_table checks for null.
TypedVariableTableView::TypedVariableTableView(const QString& typeCode, QWidget* parent)
    : QWidget(parent), m_typeCode(typeCode), m_table(TypedVariableManager::getInstance()->getTable(typeCode))
{
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral("类型: %1").arg(typeCode));
    m_tableWidget = new QTableWidget(0, 5);
    m_tableWidget->setHorizontalHeaderLabels(
        {QStringLiteral("索引"), QStringLiteral("名称"), QStringLiteral("别名"), QStringLiteral("值"),
         QStringLiteral("地址")});
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_title);
    layout->addWidget(m_tableWidget);
    connect(m_tableWidget, &QTableWidget::cellDoubleClicked, this, &TypedVariableTableView::onCellDoubleClicked);
    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &TypedVariableTableView::onSelectionChanged);
}

void TypedVariableTableView::refresh()
{
    populateTable();
}

void TypedVariableTableView::populateTable()
{
    m_tableWidget->setRowCount(0);
    if (!m_table)
        return;
    const QList<VariableEntry*> entries = m_table->getAllVariables();
    m_tableWidget->setRowCount(entries.size());
    // Row n shows entry n, and the methods below pass a row number straight to getVariable().
    // Sorting the widget would make them pick the wrong entry.
    for (int row = 0; row < entries.size(); ++row) {
        const VariableEntry& e = *entries.at(row);
        // The address is padded to four hex digits: 255 becomes 0x00ff.
        const QStringList cells = {QString::number(e.index), e.name, e.alias, e.value.toString(),
                                   QStringLiteral("0x%1").arg(e.address, 4, 16, QLatin1Char('0'))};
        for (int column = 0; column < cells.size(); ++column)
            m_tableWidget->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
}

QList<VariableEntry*> TypedVariableTableView::getSelectedVariables() const
{
    QList<VariableEntry*> selected;
    if (!m_table)
        return selected;
    // Whole-row selection is what makes selectedRows() report a picked row. A row for which the
    // table returns no entry is skipped, so the list can be shorter than the selection.
    for (const QModelIndex& row : m_tableWidget->selectionModel()->selectedRows())
        if (VariableEntry* e = m_table->getVariable(row.row()))
            selected.append(e);
    return selected;
}

void TypedVariableTableView::onCellDoubleClicked(int row, int)
{
    if (VariableEntry* e = m_table ? m_table->getVariable(row) : nullptr)
        emit variableDoubleClicked(*e);
}

void TypedVariableTableView::onSelectionChanged()
{
    // The signal carries no entries; a listener asks getSelectedVariables() for them.
    emit selectionChanged();
}
