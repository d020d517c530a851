#pragma once

#include "dialogs/user_dialogs.h"

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QWidget>

#include <memory>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QToolBar;
class TypedVariableManager;
class VariableFilterBar;
class VariableItemDelegate;
class VariableTableModel;
struct VariableEntry;

// Every typed variable of the store in one sortable, filterable table with
// a tool bar, a filter bar, a detail panel of the selected variable and a
// status line. Rows are the store's own entries; every command acts on
// exactly the entries its rows show.
class VariableListWidget : public QWidget {
    Q_OBJECT

public:
    // The value labels of the detail panel.
    enum DetailField { Name, Alias, Type, Address, Value, Scope, Users, References, Description, DetailCount };

    explicit VariableListWidget(QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void refresh();
    void setFilter(const QString& search, const QString& scope, const QString& type, const QString& status);
    void selectVariable(const QString& name);
    void saveSettings();
    void loadSettings();

    QList<VariableEntry*> getSelectedVariables() const;
    // The context menu of a right-click, in its single or multiple form; the
    // caller owns it.
    QMenu* createContextMenu(const QPoint& pos, bool multiple);

    // For hosts and tests that look at the panel.
    QTableView* tableView() const { return m_tableView; }
    VariableTableModel* model() const { return m_model; }
    VariableFilterBar* filterBar() const { return m_filterBar; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* detailLabel(DetailField field) const { return m_details[field]; }
    QWidget* detailFields() const { return m_detailFields; }
    QPushButton* collapseButton() const { return m_collapseButton; }
    QLabel* selectedLabel() const { return m_selectedLabel; }
    QLabel* totalLabel() const { return m_totalLabel; }
    QLabel* memoryLabel() const { return m_memoryLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }

public slots:
    void onNewVariable();
    void onEditVariable();
    void onDeleteVariable();
    void onCopyVariable();
    void onSyncVariables();
    void onBatchSetAlias();
    void onBatchDelete();
    void onExportVariables();
    void onImportVariables();
    void onShowStatistics();
    void onShowUsageInfo();
    void onSelectionChanged();
    void onSearchTextChanged(const QString& text);
    void onFilterChanged();
    void onTableDoubleClicked(const QModelIndex& index);
    void onContextMenuRequested(const QPoint& pos);
    void onVariableAdded(const QString& typeCode, int index);
    void onVariableRemoved(const QString& typeCode, int index);
    void onVariableValueChanged(const QString& typeCode, int index);

private:
    void setupUi();
    void createToolBar();
    void createFilterBar();
    void createTableView();
    void createDetailPanel();
    void createStatusBar(QHBoxLayout* layout);
    void updateDetailPanel();
    void updateStatistics();
    void applyFilter();
    void resetColumnWidths();
    UserDialogs& dialogs() { return m_dialogs.get(); }

    TypedVariableManager* m_manager = nullptr;
    UserDialogsHolder m_dialogs;
    QString m_searchText;

    QToolBar* m_toolBar = nullptr;
    VariableFilterBar* m_filterBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_tableView = nullptr;
    VariableTableModel* m_model = nullptr;
    VariableItemDelegate* m_delegate = nullptr;
    QWidget* m_detailPanel = nullptr;
    QWidget* m_detailFields = nullptr;
    QPushButton* m_collapseButton = nullptr;
    QLabel* m_details[DetailCount] = {};
    QLabel* m_selectedLabel = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_memoryLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
};
