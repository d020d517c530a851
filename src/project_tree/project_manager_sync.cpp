// The project tree kept in step with the scene: node, variable-table and
// connection items follow the scene's announcements.
#include "project_tree/project_manager.h"

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <spdlog/spdlog.h>

#include <utility>

namespace {

std::string u8(const QString& text)
{
    return text.toStdString();
}

// How many node ids the node group's label lists.
constexpr int kLabelledNodeIds = 100;

// The label and tooltip of one connection item, made together so that both come from the same look
// at its ends.
struct ConnectionTexts {
    QString text;
    QString tip;
};

// The edge hands out its sockets, and each socket its node, through weak pointers, so every step
// is locked and tested before use. A missing socket gives the "being created" texts. With both
// sockets there, nodes titled A and B give "A → B", and a lost end node gives "A → ?".
ConnectionTexts connectionTexts(const Edge& edge)
{
    const std::shared_ptr<Socket> start = edge.getStartSocket().lock();
    const std::shared_ptr<Socket> end = edge.getEndSocket().lock();
    if (!start)
        spdlog::debug("连接的起始Socket为空");
    if (!end)
        spdlog::debug("连接的结束Socket为空");
    if (!start || !end) {
        spdlog::debug("连接Socket未完全建立，稍后将更新");
        return {QStringLiteral("连接创建中..."), QStringLiteral("连接正在建立，稍后将显示详细信息")};
    }
    const std::shared_ptr<Node> from = start->getNode().lock();
    const std::shared_ptr<Node> to = end->getNode().lock();
    // One arg call fills both places in a single pass, so a title that itself holds "%2" stays as
    // it is.
    if (from && to)
        return {QStringLiteral("%1 → %2").arg(from->getTitle(), to->getTitle()),
                QStringLiteral("从 %1 到 %2 的控制连接").arg(from->getTitle(), to->getTitle())};
    spdlog::debug("连接的起始节点或结束节点为空: startNode={}, endNode={}", static_cast<const void*>(from.get()),
                  static_cast<const void*>(to.get()));
    const QString unknownTip = QStringLiteral("连接详情未知");
    if (from)
        return {QStringLiteral("%1 → ?").arg(from->getTitle()), unknownTip};
    if (to)
        return {QStringLiteral("? → %1").arg(to->getTitle()), unknownTip};
    return {QStringLiteral("未知连接"), unknownTip};
}

} // namespace

// Rebuilds at once. If the pointer given is already expired, the rebuild returns early and the
// items of the previous scene stay in the tree.
void ProjectManager::setScene(std::weak_ptr<Scene> attached)
{
    scene = std::move(attached);
    updateProjectStructure();
}

void ProjectManager::updateProjectStructure()
{
    const std::shared_ptr<Scene> current = scene.lock();
    if (!current)
        return;
    // The items go before the maps are cleared, because the maps are what tells which items to
    // delete. std::as_const keeps the loops from detaching the Qt containers.
    for (auto* map : {&nodeItems, &nodeVariableTableItems})
        for (QTreeWidgetItem* item : std::as_const(*map))
            deleteItem(item);
    nodeItems.clear();
    nodeVariableTableItems.clear();
    for (QTreeWidgetItem* item : std::as_const(connectionItems))
        deleteItem(item);
    connectionItems.clear();
    {
        // The labels are written once at the end, not once per item.
        const QScopedValueRollback<bool> bulk(rebuilding, true);
        for (const std::shared_ptr<Node>& node : current->getNodes())
            addNode(node);
        for (const std::shared_ptr<Edge>& edge : current->getEdges())
            addConnection(edge);
    }
    updateGroupCounts();
    invalidateStatistics();
    spdlog::info("项目结构已更新");
}

void ProjectManager::onRefreshStructure()
{
    updateProjectStructure();
}

// Does nothing while refreshTimer runs, whereas onRefreshStructure rebuilds in any case.
void ProjectManager::refreshStructure()
{
    if (!refreshTimer->isActive())
        updateProjectStructure();
}

// Adding a node twice has no effect, since nodeItems is checked first. nodeAdded is emitted after
// the item is in the map, so a listener can already select or update the node. It is emitted for
// each node of a rebuild too.
void ProjectManager::addNode(std::shared_ptr<Node> node)
{
    if (!node || nodeItems.contains(node) || !nodeGroupItem)
        return;
    QTreeWidgetItem* item = appendedItem(nodeGroupItem);
    setupItemData(item, {ProjectItemType::Node, node->getTitle(), getNodeDescription(node), QVariant::fromValue(node)});
    {
        // Renaming the item renames the node.
        const QSignalBlocker blocker(treeWidget.data());
        // Setting flags makes the tree report an item change, which must not be taken for a rename
        // typed by the user.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    addNodeDetails(item, node);
    nodeItems.insert(node, item);
    addNodeVariableTable(node);
    if (!rebuilding)
        updateGroupCounts();
    invalidateStatistics();
    // The scene announces a node as soon as its card is made, before the
    // load or paste that builds it has read its title and content: its
    // items show it again once that is done.
    nodesBeingBuilt.append(node);
    // A running timer is not started again, so a long series of new nodes cannot keep pushing the
    // update back.
    if (!nodesBuiltTimer->isActive())
        nodesBuiltTimer->start();
    emit nodeAdded(node);
    spdlog::debug("添加节点到项目结构: {}", u8(node->getTitle()));
}

// The node is taken by value, so it outlives its map entries and can still be passed to
// nodeRemoved and asked for its title.
void ProjectManager::removeNode(std::shared_ptr<Node> node)
{
    if (!node)
        return;
    auto it = nodeItems.find(node);
    if (it == nodeItems.end())
        return;
    deleteItem(it.value());
    nodeItems.erase(it);
    auto table = nodeVariableTableItems.find(node);
    if (table != nodeVariableTableItems.end()) {
        deleteItem(table.value());
        nodeVariableTableItems.erase(table);
    }
    // The label waits for the timer here, so a run of removals rewrites it once instead of once
    // per node.
    scheduleGroupCounts();
    invalidateStatistics();
    emit nodeRemoved(node);
    spdlog::debug("从项目结构移除节点: {}", u8(node->getTitle()));
}

void ProjectManager::updateNode(std::shared_ptr<Node> node)
{
    if (!node || !showNode(node))
        return;
    emit structureChanged();
    spdlog::debug("更新项目结构中的节点: {}", u8(node->getTitle()));
}

// Brings the title, tooltip, child lists and variable table label up to date without a signal of
// its own; updateNode adds structureChanged. Returns false for a node without an item. The
// children are replaced as a whole, so pointers to the old ones must not be kept across this call.
bool ProjectManager::showNode(const std::shared_ptr<Node>& node)
{
    QTreeWidgetItem* item = nodeItems.value(node);
    if (!item)
        return false;
    const QSignalBlocker blocker(treeWidget.data());
    const QString title = node->getTitle();
    item->setData(0, Qt::DisplayRole, title);
    item->setData(0, Qt::ToolTipRole, getNodeDescription(node));
    // The old lists leave the tree together, as the new ones join it.
    for (QTreeWidgetItem* list : item->takeChildren())
        deleteItem(list);
    addNodeDetails(item, node);
    if (QTreeWidgetItem* table = nodeVariableTableItems.value(node)) {
        table->setData(0, Qt::DisplayRole, QStringLiteral("📋 %1 - 变量").arg(title));
        table->setData(0, Qt::ToolTipRole, QStringLiteral("节点 %1 的局部变量表").arg(title));
    }
    return true;
}

void ProjectManager::showBuiltNodes()
{
    // Only the items catch up with their nodes: the project is as it was.
    for (const std::weak_ptr<Node>& built : std::exchange(nodesBeingBuilt, {})) {
        if (const std::shared_ptr<Node> node = built.lock())
            showNode(node);
    }
}

void ProjectManager::addConnection(std::shared_ptr<Edge> edge)
{
    if (!edge || connectionItems.contains(edge) || !connectionGroupItem)
        return;
    // The texts are fixed at this moment: an edge whose sockets are not set yet keeps the "being
    // created" label until updateConnection is called for it.
    const ConnectionTexts texts = connectionTexts(*edge);
    QTreeWidgetItem* item = appendedItem(connectionGroupItem);
    setupItemData(item, {ProjectItemType::Connection, texts.text, texts.tip, QVariant::fromValue(edge)});
    connectionItems.insert(edge, item);
    if (!rebuilding)
        updateGroupCounts();
    invalidateStatistics();
    emit connectionAdded(edge);
    spdlog::debug("添加连接到项目结构: {}", u8(texts.text));
}

void ProjectManager::removeConnection(std::shared_ptr<Edge> edge)
{
    if (!edge)
        return;
    auto it = connectionItems.find(edge);
    if (it == connectionItems.end())
        return;
    deleteItem(it.value());
    connectionItems.erase(it);
    scheduleGroupCounts();
    invalidateStatistics();
    emit connectionRemoved(edge);
    spdlog::debug("从项目结构移除连接");
}

// Replaces the item instead of changing it, so listeners get connectionRemoved followed by
// connectionAdded. The count that the removal schedules is written at once by the addition, which
// stops the timer.
void ProjectManager::updateConnection(std::shared_ptr<Edge> edge)
{
    if (!edge || !connectionItems.contains(edge))
        return;
    removeConnection(edge);
    addConnection(edge);
}

void ProjectManager::scheduleGroupCounts()
{
    if (!groupCountsTimer->isActive())
        groupCountsTimer->start();
}

void ProjectManager::updateGroupCounts()
{
    groupCountsTimer->stop();   // a label asked for later is written now
    const QSignalBlocker blocker(treeWidget.data());
    if (nodeGroupItem) {
        // The plain name comes from the item's data, not from its text, which already carries the
        // ids of the last call.
        QString base = itemDataMap.value(nodeGroupItem).name;
        if (base.isEmpty())
            base = QStringLiteral("节点");
        // The label names the ids of the first nodes only: a label of
        // thousands of ids cannot be read, and drawing it would cost every
        // change of a large project more than the change itself.
        QString suffix;
        int listed = 0;
        const int count = nodeGroupItem->childCount();
        for (int i = 0; i < count; ++i) {
            const std::shared_ptr<Node> node = getNodeFromItem(nodeGroupItem->child(i));
            if (!node)
                continue;
            // Tested when a further node turns up, so exactly 100 nodes get no ellipsis and 101
            // do. Nodes with ids 1, 2 and 3 give "节点 (1)(2)(3)".
            if (listed == kLabelledNodeIds) {
                suffix += QStringLiteral("…");
                break;
            }
            suffix += QLatin1Char('(');
            suffix += QString::number(node->id);
            suffix += QLatin1Char(')');
            ++listed;
        }
        nodeGroupItem->setText(0, suffix.isEmpty() ? base : QStringLiteral("%1 %2").arg(base, suffix));
    }
    if (connectionGroupItem) {
        QString base = itemDataMap.value(connectionGroupItem).name;
        if (base.isEmpty())
            base = QStringLiteral("连接");
        connectionGroupItem->setText(0, QStringLiteral("%1 (%2)").arg(base, QString::number(connectionItems.size())));
    }
}

// A node without an item leaves the selection alone. Signals are not blocked, so the tree
// announces the new current item as it would after a click.
void ProjectManager::selectNode(std::shared_ptr<Node> node)
{
    QTreeWidgetItem* item = nodeItems.value(node);
    if (!item || !treeWidget)
        return;
    treeWidget->setCurrentItem(item);
    treeWidget->scrollToItem(item, QAbstractItemView::EnsureVisible);
}
