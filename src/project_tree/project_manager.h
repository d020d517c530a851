#pragma once

#include "project_tree/child_places.h"
#include "project_tree/project_item.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>

class Edge;
class MainWindow;
class Node;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class Scene;
class UserDialogs;

// Drives the project tree: the root with its groups of nodes, connections,
// variable tables and system parameters, kept in step with the scene and
// turning the user's actions into requests to the main window. It does
// not own the tree widget.
class ProjectManager : public QObject {
    Q_OBJECT

public:
    ProjectManager(QTreeWidget* tree, QObject* parent = nullptr);
    ~ProjectManager() override;

    // Modal questions go through this seam (tests answer them).
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void initialize();
    void setupTreeWidget();
    void setupIcons();
    void setupContextMenu();
    void connectSignals();
    void setMainWindow(MainWindow* window);

    // The fixed structure.
    void createProjectStructure(const QString& name);
    void buildSimpleStructure();
    void clearProjectStructure();
    QTreeWidgetItem* createNodeGroup(const QString& name, const QString& description);
    QTreeWidgetItem* createTreeItem(QTreeWidgetItem* parent, const ProjectItemData& record);
    void setupItemData(QTreeWidgetItem* item, const ProjectItemData& record);
    void updateItemAppearance(QTreeWidgetItem* item);
    QIcon getNodeIcon(ProjectItemType type) const;
    QString getNodeTypeName(ProjectItemType type) const;
    ProjectItemType getNodeType(std::shared_ptr<Node> node) const;
    QTreeWidgetItem* getNodeGroup() const { return nodeGroupItem; }
    QTreeWidgetItem* getRootItem() const { return rootItem; }
    QTreeWidgetItem* getConnectionGroup() const { return connectionGroupItem; }
    QTreeWidgetItem* getVariableGroup() const { return variableGroupItem; }
    QTreeWidgetItem* getPowerOnRestoreItem() const { return powerOnRestoreItem; }
    QTreeWidgetItem* getDelayUnitItem() const { return delayUnitItem; }
    QString getProjectName() const { return projectName; }
    void setProjectName(const QString& name) { projectName = name; }
    // The record of an item; a default record for an item without one.
    ProjectItemData itemData(QTreeWidgetItem* item) const { return itemDataMap.value(item); }

    // Items of one node.
    void addNodeDetails(QTreeWidgetItem* item, std::shared_ptr<Node> node);
    void addNodeVariableTable(std::shared_ptr<Node> node);
    QTreeWidgetItem* findVariableTableItem(std::shared_ptr<Node> node) const
    {
        return nodeVariableTableItems.value(node);
    }
    QString getNodeDescription(std::shared_ptr<Node> node) const;
    std::shared_ptr<Node> getNodeFromItem(QTreeWidgetItem* item);
    std::shared_ptr<Edge> getConnectionFromItem(QTreeWidgetItem* item);

    // System parameter texts.
    void updatePowerOnRestoreItemText();
    void updateDelayUnitItemText();

    // Statistics.
    QMap<ProjectItemType, int> getStatistics() const;
    void updateStatisticsCache() const;
    void invalidateStatistics();
    int getNodeCount() const { return int(nodeItems.size()); }
    int getConnectionCount() const { return int(connectionItems.size()); }

    // Kept in step with the scene (connected by the main window).
    void setScene(std::weak_ptr<Scene> scene);
    void updateProjectStructure();
    void refreshStructure();
    void addNode(std::shared_ptr<Node> node);
    void removeNode(std::shared_ptr<Node> node);
    void updateNode(std::shared_ptr<Node> node);
    void addConnection(std::shared_ptr<Edge> edge);
    void removeConnection(std::shared_ptr<Edge> edge);
    void updateConnection(std::shared_ptr<Edge> edge);
    void updateGroupCounts();
    // The group labels are rewritten on the next pass of the event loop.
    void scheduleGroupCounts();
    QTreeWidgetItem* findItemByNode(std::shared_ptr<Node> node) const { return nodeItems.value(node); }
    QTreeWidgetItem* findItemByConnection(std::shared_ptr<Edge> edge) const { return connectionItems.value(edge); }
    void selectNode(std::shared_ptr<Node> node);

signals:
    void nodeSelected(std::shared_ptr<Node> node);
    void connectionSelected(std::shared_ptr<Edge> edge);
    void itemSelectionChanged(QTreeWidgetItem* item);
    void structureChanged();
    void nodeAdded(std::shared_ptr<Node> node);
    void nodeRemoved(std::shared_ptr<Node> node);
    void connectionAdded(std::shared_ptr<Edge> edge);
    void connectionRemoved(std::shared_ptr<Edge> edge);
    void requestCreateNode(ProjectItemType type, const QPointF& position);
    void requestShowNodeInScene(std::shared_ptr<Node> node);
    void requestShowNodeProperties(std::shared_ptr<Node> node);
    void requestShowVariableManager();
    void requestShowAllGlobalVariables();
    void requestShowVariableSummary();
    void requestShowNodeVariables(std::shared_ptr<Node> node);

public slots:
    void onItemClicked(QTreeWidgetItem* item, int column);
    void onItemDoubleClicked(QTreeWidgetItem* item, int column);
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void showContextMenu(const QPoint& pos);
    void onAddNode();
    void onRemoveItem();
    void onRenameItem();
    void onShowProperties();
    void onShowInScene();
    void onCollapseAll();
    void onExpandAll();
    void onRefreshStructure();
    void onCreateNode();
    void onCreateGroup();
    void onDeleteGroup();
    void onRenameGroup();
    void onMoveToGroup();
    void onAddVariableTable();
    void onAddGlobalVariableTable();
    void onEditPowerOnRestore();
    void refreshSystemParameterDisplay();
    void onEditDelayUnit();

public:
    // The per-kind menu a right-click on `item` shows (the caller owns it).
    QMenu* buildContextMenu(QTreeWidgetItem* item);
    QMenu* generalContextMenu() const { return contextMenu; }

private:
    UserDialogs& dialogs();
    QString itemTypeOf(QTreeWidgetItem* item) const;
    void setShownText(QTreeWidgetItem* item, const QString& text, bool announce);
    // The texts, lists and variable-table texts of a node's items as the
    // node has them now; false when the node has no item.
    bool showNode(const std::shared_ptr<Node>& node);
    void showBuiltNodes();
    // A new item at the end of `group`, known to the group's places.
    QTreeWidgetItem* appendedItem(QTreeWidgetItem* group);
    void deleteItem(QTreeWidgetItem* item);

    QPointer<QTreeWidget> treeWidget;
    QMenu* contextMenu = nullptr;
    QTimer* refreshTimer = nullptr;
    // Removals ask for the group labels through this zero-time timer, so
    // that deleting many nodes and edges at once writes them once.
    QTimer* groupCountsTimer = nullptr;
    // The nodes added since the last pass of the event loop, shown again
    // on the next one through this zero-time timer, once they are built.
    QTimer* nodesBuiltTimer = nullptr;
    QList<std::weak_ptr<Node>> nodesBeingBuilt;
    std::weak_ptr<Scene> scene;
    MainWindow* mainWindow = nullptr;
    std::shared_ptr<UserDialogs> userDialogs;

    QTreeWidgetItem* rootItem = nullptr;
    QTreeWidgetItem* nodeGroupItem = nullptr;
    QTreeWidgetItem* connectionGroupItem = nullptr;
    QTreeWidgetItem* variableGroupItem = nullptr;
    QTreeWidgetItem* systemParamGroupItem = nullptr;
    QTreeWidgetItem* powerOnRestoreItem = nullptr;
    QTreeWidgetItem* delayUnitItem = nullptr;

    QHash<std::shared_ptr<Node>, QTreeWidgetItem*> nodeItems;
    QHash<std::shared_ptr<Node>, QTreeWidgetItem*> nodeVariableTableItems;
    QHash<std::shared_ptr<Edge>, QTreeWidgetItem*> connectionItems;
    QHash<QTreeWidgetItem*, ProjectItemData> itemDataMap;
    // Where the items of the groups whose items come and go stand (nodes,
    // connections, variable tables), so that an item leaves its group in
    // the same time from wherever it stands.
    QHash<const QTreeWidgetItem*, ChildPlaces> childPlaces;
    QString projectName;

    mutable QMap<ProjectItemType, int> statistics;
    mutable bool statisticsValid = false;
    // True during a full rebuild: the group labels are written once at its end.
    bool rebuilding = false;
};

Q_DECLARE_METATYPE(ProjectItemType)
