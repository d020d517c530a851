/*
 * Stores a table's rows in m_pending until attach() supplies a tree, and from then on in the
 * tree's top-level items. Methods choose the store by testing m_tree, and count() supplies the
 * bound for their index checks, so row numbers mean the same in both states. attach() replays the
 * waiting rows in order through addToTree(), which append() also uses once a tree is there.
 */
#include "node_content/panel_table.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace {

QTreeWidgetItem* editableItem(const QStringList& columns)
{
    auto* item = new QTreeWidgetItem(columns);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

const QString& checkBoxStyle()
{
    static const QString style = QStringLiteral("QCheckBox { margin-left: 18px; }");
    return style;
}

} // namespace

void PanelTable::attach(QTreeWidget* tree)
{
    m_tree = tree;
    if (!m_tree)
        return;
    const QList<Row> rows = std::move(m_pending);
    m_pending.clear();
    for (const Row& row : rows)
        addToTree(row);
}

void PanelTable::addToTree(const Row& row)
{
    auto* item = editableItem(row.columns);
    for (const QStringList& child : row.children)
        item->addChild(editableItem(child));
    m_tree->addTopLevelItem(item);
    // The item has to be in the tree first, since setItemWidget() needs its place there; the tree
    // then owns the box.
    for (const auto& [column, checked] : row.checks) {
        auto* box = new QCheckBox;
        box->setChecked(checked);
        box->setStyleSheet(checkBoxStyle());
        m_tree->setItemWidget(item, column, box);
    }
}

int PanelTable::count() const
{
    return m_tree ? m_tree->topLevelItemCount() : int(m_pending.size());
}

void PanelTable::clear()
{
    if (m_tree)
        m_tree->clear();
    else
        m_pending.clear();
}

void PanelTable::append(const Row& row)
{
    if (m_tree)
        addToTree(row);
    else
        m_pending.append(row);
}

int PanelTable::rowOf(int column, const QString& text) const
{
    for (int i = 0; i < count(); ++i) {
        // A row too short for the column reads as empty text in both stores.
        const QString cell = m_tree ? m_tree->topLevelItem(i)->text(column) : m_pending.at(i).columns.value(column);
        if (cell == text)
            return i;
    }
    return -1;
}

void PanelTable::removeRow(int row)
{
    if (row < 0 || row >= count())
        return;
    // takeTopLevelItem() hands the item over to the caller, so it is deleted here.
    if (m_tree)
        delete m_tree->takeTopLevelItem(row);
    else
        m_pending.removeAt(row);
}

void PanelTable::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= count())
        return;
    if (m_tree) {
        m_tree->topLevelItem(row)->setText(column, text);
        return;
    }
    QStringList& columns = m_pending[row].columns;
    // Pads a short row first: {"1"} with column 2 becomes {"1", "", text}.
    while (columns.size() <= column)
        columns.append(QString());
    columns[column] = text;
}

void PanelTable::renumber()
{
    for (int i = 0; i < count(); ++i)
        setText(i, 0, QString::number(i + 1));
}
