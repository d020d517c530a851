#pragma once

#include "variables/typed_variable_table.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QTableWidget;
class QTreeWidget;
struct VariableEntry;

// A painted tile of one type: "[code] name" and its count and memory.
class TypeListItem : public QWidget {
    Q_OBJECT

public:
    TypeListItem(const QString& typeCode, const TypedVariableTable::TableStatistics& stats,
                 QWidget* parent = nullptr);

    QString typeCode() const { return m_typeCode; }
    QString titleText() const;
    QString countsText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_typeCode;
    TypedVariableTable::TableStatistics m_stats;
};

// One line per type table of the store with its count and memory.
class TypeOverviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit TypeOverviewWidget(QWidget* parent = nullptr);
    void refresh();
    QTreeWidget* tree() const { return m_tree; }

private:
    QTreeWidget* m_tree = nullptr;
};

// The variables of one type, one row per entry of its table in list order.
class TypedVariableTableView : public QWidget {
    Q_OBJECT

public:
    TypedVariableTableView(const QString& typeCode, QWidget* parent = nullptr);

    void refresh();
    void populateTable();
    QList<VariableEntry*> getSelectedVariables() const;

    QLabel* titleLabel() const { return m_title; }
    QTableWidget* tableWidget() const { return m_tableWidget; }

signals:
    void variableSelected(const VariableEntry& entry);
    void variableDoubleClicked(const VariableEntry& entry);
    void selectionChanged();

public slots:
    void onCellDoubleClicked(int row, int column);
    void onSelectionChanged();

private:
    QString m_typeCode;
    TypedVariableTable* m_table = nullptr;
    QLabel* m_title = nullptr;
    QTableWidget* m_tableWidget = nullptr;
};
