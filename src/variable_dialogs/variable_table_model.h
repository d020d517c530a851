#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

struct VariableEntry;

// The store's variables as the ten columns of the variable list panel, with
// the panel's filters, sorting and statistics. The entries belong to the
// store: a caller that removes variables hands the model a new set first.
class VariableTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        UsedColumn = 0,
        TypeColumn,
        NameColumn,
        AliasColumn,
        ValueColumn,
        AddressColumn,
        ScopeColumn,
        ReferenceColumn,
        SizeColumn,
        DescriptionColumn,
        ColumnCount
    };

    // Counts over the whole set, whatever the filter shows.
    struct Statistics {
        int total = 0;
        int selected = 0;   // the model does not know the view's selection
        int global = 0;
        int local = 0;
        int used = 0;
        int unused = 0;
        int totalSize = 0;
    };

    explicit VariableTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setVariables(const QList<VariableEntry*>& variables);
    // A filter that matches nothing shows no row.
    void applyFilter(const QString& searchText, const QString& scope, const QString& type, const QString& usage);
    void clearFilter();
    void refresh();
    void refreshRow(int row);

    VariableEntry* getVariable(int row) const;
    int findVariableRow(const QString& name) const;
    Statistics getStatistics() const;
    QIcon getUsageIcon(bool used) const;

    static QString formatScope(const VariableEntry* entry);
    static QString formatAddress(int address);
    // The holding-register text of the variable's type and index.
    static QString formatModbusAddress(const VariableEntry* entry);
    static QColor getTypeColor(const QString& typeCode);

    bool matchFilter(const VariableEntry* entry) const;

signals:
    void modelDataChanged();
    // A typed value the entry's register cannot hold: the reason.
    void valueRefused(const QString& reason);

private:
    void rebuildShown();

    QList<VariableEntry*> m_all;
    QList<VariableEntry*> m_shown;   // the entries of m_all the filter keeps, in the order shown
    QString m_searchText;
    QString m_scopeFilter;
    QString m_typeFilter;
    QString m_usageFilter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QIcon m_usedIcon;
    QIcon m_unusedIcon;
};
