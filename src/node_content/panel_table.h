#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// One table of a node's in-scene panel. A project holds thousands of nodes
// and a tree widget per table and node costs far more than its few rows, so
// until the table is first shown its rows are kept here as plain text; once
// a tree is attached the rows move into it and every change goes to the tree
// (whose rows the user may then edit).
class PanelTable {
public:
    struct Row {
        QStringList columns;
        QList<QStringList> children;
        QList<QPair<int, bool>> checks;  // column -> check box state
    };

    QTreeWidget* tree() const { return m_tree; }
    void attach(QTreeWidget* tree);

    int count() const;
    void clear();
    void append(const Row& row);
    // The first row whose text in the column equals text; -1 if none.
    int rowOf(int column, const QString& text) const;
    void removeRow(int row);
    void setText(int row, int column, const QString& text);
    // Column 0 becomes the row's 1-based position.
    void renumber();

private:
    void addToTree(const Row& row);

    QTreeWidget* m_tree = nullptr;
    QList<Row> m_pending;
};
