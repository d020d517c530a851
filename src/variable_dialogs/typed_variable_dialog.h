#pragma once

#include "dialogs/user_dialogs.h"
#include "variable_dialogs/variable_ref.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class TypedVariableManager;
struct VariableEntry;

// The variable manager: the typed variables of the store per type, per node
// and all together with their Modbus addresses, with the operations that
// add, edit, delete and annotate them. Global mode has three pages (the
// variable table, the overview, all variables); node mode only the table of
// one node's variables. Every row names exactly one store entry (type,
// index, scope, node), and every operation acts on that entry.
class TypedVariableDialog : public QDialog {
    Q_OBJECT

public:
    enum Mode { GlobalMode = 0, NodeMode = 1 };

    // Item data of a row's 类型 cell (beside the type code in Qt::UserRole,
    // the index in Qt::UserRole + 1 and the field key of editable cells in
    // Qt::UserRole + 2): the scope and the node of the entry.
    static constexpr int kGlobalRole = Qt::UserRole + 3;
    static constexpr int kNodeRole = Qt::UserRole + 4;

    explicit TypedVariableDialog(Mode mode, QWidget* parent = nullptr);
    ~TypedVariableDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // Makes the dialog a plain page of another window (the main window's
    // central stack), narrow enough to leave room for that window's docks.
    void useAsPage();

    void setCurrentNode(const QString& nodeId);
    void setCurrentType(const QString& typeCode);
    void showTypeListView();
    void showOverviewView();
    void showAllGlobalVariablesView();

    Mode dialogMode() const { return mode; }
    QString currentNode() const { return currentNodeId; }
    QString currentType() const { return currentTypeCode; }

    // The widgets, for the window that hosts the dialog and for tests.
    QStackedWidget* pages() const { return pageStack; }
    QTableWidget* table() const { return variableTable; }
    QTableWidget* allTable() const { return allVariablesTable; }
    QTreeWidget* tree() const { return overviewTree; }
    QListWidget* types() const { return typeList; }
    QComboBox* typeFilter() const { return typeFilterCombo; }
    QComboBox* usageFilter() const { return usageFilterCombo; }
    QComboBox* scopeFilter() const { return scopeFilterCombo; }
    QComboBox* overviewScopeFilter() const { return overviewScopeCombo; }
    QComboBox* overviewUsageFilter() const { return overviewUsageCombo; }
    QLineEdit* search() const { return searchEdit; }
    QLabel* statsLabel() const { return overviewStatsLabel; }
    QLabel* statusLabel(int which) const;   // 0 view, 1 count, 2 memory, 3 usage
    QPushButton* button(const QString& text) const;

    // The entry a row of the variable table names, from the first cell that
    // carries a variable; invalid when none.
    VariableRef rowRef(const QTableWidget* table, int row) const;
    // The entry one cell names (the type cell of a row); invalid for any
    // other cell.
    VariableRef cellRef(const QTableWidget* table, int row, int column) const;

signals:
    // The usage scan changed the saved usage fields of some variable: the
    // project now differs from its file.
    void variableUsageChanged();

public slots:
    // Escape closes the manager only where it is a window of its own.
    void reject() override;

    void onTypeChanged(const QString& typeCode);
    void onTypeListItemClicked(QListWidgetItem* item);
    void onAddVariable();
    void onEditVariable();
    void onSelectVariable();
    void onSelectAllVariables();
    void onDeselectAllVariables();
    void onDeleteVariable();
    void onSetAlias();
    void onSetValue();
    void onTableCellDoubleClicked(int row, int column);
    void onTableSelectionChanged();
    void onItemChanged(QTableWidgetItem* item);
    void onTableHeaderSectionClicked(int section);
    void onSearchTextChanged(const QString& text);
    void onTypeFilterChanged(int index);
    void onUsageFilterChanged(int index);
    void onScopeFilterChanged(int index);
    void onClearUnusedVariables();
    void onExportCurrentType();
    void onImportCurrentType();
    void onRefresh();
    void onRefreshCurrentTable();
    void onShowOverview();

private:
    // Runs the step once the cell edit that reported a change is over.
    void afterCellEdit(std::function<void()> step);
    // The entry the first column of the variable table's current row names;
    // with no row chosen the user is told to choose one first. While the
    // check column stands first, that cell names nothing.
    std::optional<VariableRef> currentRowRef();
    void setupUI();
    void initToolBar(QWidget* page, class QVBoxLayout* layout);
    void initTypeSelector(QWidget* parent);
    void initStatusBar(class QVBoxLayout* layout);
    void initVariableTable();
    void initOverviewWidget();
    void initAllGlobalVarsWidget();
    void setupConnections();

    void populateMixedVariableTable();
    void populateGlobalMixedTable();
    void populateVariableTable(const QString& typeCode);
    void fillVariableTable(const QList<QPair<QString, VariableEntry*>>& rows);
    void addMixedVariableRow(const VariableEntry& entry, int row, const QString& typeCode);
    // A row of the one-type layout (index first, no type column), for the
    // current type; nothing builds that layout at present.
    void addVariableRow(const VariableEntry& entry, int row);
    // Puts the entry's stored value back into its value cell (of either
    // table), without counting as an edit.
    void showStoredValue(QTableWidgetItem* valueCell, const VariableEntry& entry);
    QStringList getAvailableNodeNames() const;
    void refreshVariableUsageFromScene();
    void populateTypeList();
    void showOverviewTable();
    void updateStatistics();
    void editFromOverview(QTreeWidgetItem* item);

    bool selectionModeOn() const;
    int dataOffset() const { return selectionModeOn() ? 1 : 0; }
    QStringList addTypeList() const;
    QStringList filterTypeList() const;
    void setRowButtonsEnabled(bool enabled);
    UserDialogs& dialogs() { return userDialogs.get(); }

    TypedVariableManager* manager = nullptr;
    Mode mode;
    QString currentNodeId;
    QString currentTypeCode = QStringLiteral("G");
    UserDialogsHolder userDialogs;

    QStackedWidget* pageStack = nullptr;
    QWidget* variableTablePage = nullptr;
    QWidget* overviewPage = nullptr;
    QWidget* allVariablesPage = nullptr;
    QWidget* toolBar = nullptr;   // search and filters, in a row that wraps
    QLineEdit* searchEdit = nullptr;
    QComboBox* typeFilterCombo = nullptr;
    QComboBox* usageFilterCombo = nullptr;
    QComboBox* scopeFilterCombo = nullptr;
    QPushButton* refreshButton = nullptr;
    QTableWidget* variableTable = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* selectButton = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* deselectAllButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* aliasButton = nullptr;
    QPushButton* setValueButton = nullptr;
    QWidget* statusPanel = nullptr;
    QLabel* viewLabel = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* memoryLabel = nullptr;
    QLabel* usageLabel = nullptr;
    QWidget* typeSelectorPanel = nullptr;
    QListWidget* typeList = nullptr;
    QLabel* overviewStatsLabel = nullptr;
    QComboBox* overviewScopeCombo = nullptr;
    QComboBox* overviewUsageCombo = nullptr;
    QTreeWidget* overviewTree = nullptr;
    QTableWidget* allVariablesTable = nullptr;
};
