// The project tree's item model and its fixed structure.
#include "project_tree/project_manager.h"

#include "dialogs/long_text_field.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_model/node_content.h"
#include "project_tree/system_parameters.h"
#include "project_tree/within_group_moves.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPalette>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVariantMap>

#include <spdlog/spdlog.h>

namespace {

std::string u8(const QString& text)
{
    return text.toStdString();
}

// Data of the fixed entries under the variable group, which share one item type and are told apart
// by itemType. The per-node tables set isGlobal to false and carry their node instead.
QVariantMap variableEntry(const char* itemType)
{
    return {{QStringLiteral("isGlobal"), true}, {QStringLiteral("itemType"), QString::fromLatin1(itemType)}};
}

} // namespace

ProjectManager::ProjectManager(QTreeWidget* tree, QObject* parent) : QObject(parent), treeWidget(tree)
{
    // Registers the types with Qt's meta-type system before signals or variants carry them.
    qRegisterMetaType<std::shared_ptr<Node>>();
    qRegisterMetaType<std::shared_ptr<Edge>>();
    qRegisterMetaType<ProjectItemType>();
    refreshTimer = new QTimer(this);
    // This timer and nodesBuiltTimer have interval 0 and fire once control returns to the event
    // loop. However often one is started during a batch of changes, its slot runs once afterwards.
    groupCountsTimer = new QTimer(this);
    groupCountsTimer->setSingleShot(true);
    groupCountsTimer->setInterval(0);
    connect(groupCountsTimer, &QTimer::timeout, this, &ProjectManager::updateGroupCounts);
    nodesBuiltTimer = new QTimer(this);
    nodesBuiltTimer->setSingleShot(true);
    nodesBuiltTimer->setInterval(0);
    connect(nodesBuiltTimer, &QTimer::timeout, this, &ProjectManager::showBuiltNodes);
    // Comes last because it configures refreshTimer and builds the first structure, for which the
    // timers should already exist.
    initialize();
}

ProjectManager::~ProjectManager()
{
    // The dock may have deleted the tree already; the guarded pointer says.
    if (treeWidget) {
        // Clearing the tree must not call the manager's handlers while it is being destroyed.
        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();
    }
    // The maps hold plain pointers to items that are now deleted, and shared pointers that would
    // keep nodes and edges alive.
    nodeItems.clear();
    nodeVariableTableItems.clear();
    connectionItems.clear();
    itemDataMap.clear();
}

void ProjectManager::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    // Null is allowed: dialogs() then creates Qt's own on the next use.
    userDialogs = std::move(dialogs);
}

UserDialogs& ProjectManager::dialogs()
{
    if (!userDialogs)
        userDialogs = std::make_shared<QtUserDialogs>();
    return *userDialogs;
}

// Prepares the tree, the menu and the connections before the first structure is built, so the
// manager starts out with an unnamed project rather than an empty tree.
void ProjectManager::initialize()
{
    setupTreeWidget();
    setupContextMenu();
    connectSignals();
    refreshTimer->setSingleShot(true);
    // A start during the 200 ms begins the wait anew: starts at 0, 100 and 150 ms lead to one
    // refresh at 350 ms.
    refreshTimer->setInterval(200);
    connect(refreshTimer, &QTimer::timeout, this, &ProjectManager::refreshStructure);
    createProjectStructure(QStringLiteral("未命名项目"));
    spdlog::info("项目管理器初始化完成");
}

void ProjectManager::setupTreeWidget()
{
    if (!treeWidget)
        return;
    treeWidget->setHeaderLabels({QStringLiteral("项目结构")});
    treeWidget->setAlternatingRowColors(true);
    // A double-click opens what an item stands for; renaming starts from
    // the menus (or F2) on the items that can be renamed.
    treeWidget->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Every row is one line; the view then lays out thousands of rows
    // without asking each for its size.
    treeWidget->setUniformRowHeights(true);
    treeWidget->setRootIsDecorated(true);
    treeWidget->setItemsExpandable(true);
    // A double-click opens what the item stands for, so it must not fold the row as well.
    treeWidget->setExpandsOnDoubleClick(false);
    // The tree then emits customContextMenuRequested instead of showing a menu of its own.
    treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    treeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget->setDragDropMode(QAbstractItemView::InternalMove);
    // A dragged row moves among its siblings only.
    new WithinGroupMoves(treeWidget);
    treeWidget->header()->setStretchLastSection(true);
    treeWidget->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void ProjectManager::setupIcons() {}

void ProjectManager::setMainWindow(MainWindow* window)
{
    mainWindow = window;
}

// Replaces the whole tree. Pointers to earlier items, including the group members, are invalid
// after this call; without a tree nothing happens, and the old name stays too.
void ProjectManager::createProjectStructure(const QString& name)
{
    if (!treeWidget)
        return;
    clearProjectStructure();
    projectName = name;
    rootItem = new QTreeWidgetItem();
    setupItemData(rootItem, {ProjectItemType::Project, name, QStringLiteral("项目根节点"), QVariant()});
    // The flag is added to those already present, so what setupItemData arranged for the item is
    // kept. It lets the project be renamed in place.
    rootItem->setFlags(rootItem->flags() | Qt::ItemIsEditable);
    treeWidget->addTopLevelItem(rootItem);
    buildSimpleStructure();
    // Expansion belongs to the view, so it has an effect only after the item has joined the tree.
    rootItem->setExpanded(true);
    spdlog::info("创建项目结构: {}", u8(name));
}

// Creates the fixed groups under the root in the order in which they appear. It only appends, so
// it has to run on a fresh root, as createProjectStructure ensures.
void ProjectManager::buildSimpleStructure()
{
    if (!rootItem)
        return;
    nodeGroupItem = createNodeGroup(QStringLiteral("节点"), QStringLiteral("包含所有节点"));
    connectionGroupItem = createTreeItem(rootItem, {ProjectItemType::ConnectionGroup, QStringLiteral("连接"),
                                                    QStringLiteral("包含所有节点间的连接关系"), QVariant()});
    variableGroupItem = createTreeItem(rootItem, {ProjectItemType::Variable, QStringLiteral("变量管理"),
                                                  QStringLiteral("管理全局和局部变量"), QVariant()});
    if (variableGroupItem) {
        variableGroupItem->setIcon(0, QIcon(QStringLiteral(":/icons/variable.png")));
        struct Fixed {
            const char* text;
            const char* tip;
            const char* itemType;
            const char* icon;
        };
        static const Fixed kFixed[] = {
            {"变量总表", "查看所有类型的变量统计信息", "variableSummary", ":/icons/statistics.png"},
            {"所有变量", "查看所有已配置的变量（全局变量 + 局部变量）及Modbus地址映射", "allGlobalVariables",
             ":/icons/list.png"},
            {"全局变量管理", "配置和管理全局变量（按类型分开）", "globalVariableManager", ":/icons/variable.png"},
        };
        for (const Fixed& fixed : kFixed) {
            // The record's itemType, not the translated text, identifies the entry.
            QTreeWidgetItem* item = createTreeItem(
                variableGroupItem, {ProjectItemType::Variable, QString::fromUtf8(fixed.text),
                                    QString::fromUtf8(fixed.tip), variableEntry(fixed.itemType)});
            // Must follow createTreeItem, which sets the icon of the item's kind; here each entry
            // gets its own in place of it.
            item->setIcon(0, QIcon(QString::fromLatin1(fixed.icon)));
        }
    }
    systemParamGroupItem = createTreeItem(rootItem, {ProjectItemType::SystemParameter, QStringLiteral("系统参数"),
                                                     QStringLiteral("系统级参数配置"), QVariant()});
    if (systemParamGroupItem) {
        // SystemParameter has no icon of its own in the kind table, so this replaces the default
        // one.
        systemParamGroupItem->setIcon(0, QIcon(QStringLiteral(":/icons/variable.png")));
        powerOnRestoreItem = createTreeItem(
            systemParamGroupItem,
            {ProjectItemType::SystemParameter, QStringLiteral("上电恢复运行"),
             QStringLiteral("PLC 上电时是否自动恢复运行（不启用 / 选 M 位）"),
             QVariantMap{{QStringLiteral("itemType"), QStringLiteral("powerOnRestore")}}});
        delayUnitItem = createTreeItem(
            systemParamGroupItem,
            {ProjectItemType::SystemParameter, QStringLiteral("延时单位"),
             QStringLiteral("延时指令在界面上按 10ms 还是 1ms 输入（下发格式不变）"),
             QVariantMap{{QStringLiteral("itemType"), QStringLiteral("delayUnit")}}});
        // Both items have just been created with plain names; these calls replace them with texts
        // that include the current setting, or the fallback while there is no scene.
        updatePowerOnRestoreItemText();
        updateDelayUnitItemText();
    }
    // The system parameter group is not in this list and so is not expanded here.
    for (QTreeWidgetItem* group : {nodeGroupItem, connectionGroupItem, variableGroupItem})
        if (group)
            group->setExpanded(true);
}

// Deletes the items and everything that refers to them. The pointers and maps must go together
// with the tree: a record left behind could be mistaken for that of a new item allocated at the
// same address.
void ProjectManager::clearProjectStructure()
{
    if (treeWidget) {
        const QSignalBlocker blocker(treeWidget);
        treeWidget->clear();
    }
    rootItem = nodeGroupItem = connectionGroupItem = variableGroupItem = nullptr;
    systemParamGroupItem = powerOnRestoreItem = delayUnitItem = nullptr;
    nodeItems.clear();
    nodeVariableTableItems.clear();
    connectionItems.clear();
    itemDataMap.clear();
    childPlaces.clear();
    // The cached counts describe the nodes and connections just dropped.
    statisticsValid = false;
}

QTreeWidgetItem* ProjectManager::createNodeGroup(const QString& name, const QString& description)
{
    if (!rootItem)
        return nullptr;
    QTreeWidgetItem* group = createTreeItem(rootItem, {ProjectItemType::NodeGroup, name, description, QVariant()});
    group->setIcon(0, QIcon(QStringLiteral(":/icons/node_group.png")));
    return group;
}

// The constructor appends the item to its parent, which owns it from then on. The position is not
// noted in childPlaces, unlike with appendedItem; deleteItem relearns the positions when it needs
// them.
QTreeWidgetItem* ProjectManager::createTreeItem(QTreeWidgetItem* parent, const ProjectItemData& record)
{
    if (!parent)
        return nullptr;
    auto* item = new QTreeWidgetItem(parent);
    setupItemData(item, record);
    return item;
}

void ProjectManager::setupItemData(QTreeWidgetItem* item, const ProjectItemData& record)
{
    if (!item)
        return;
    // Writing the roles would otherwise emit itemChanged once per value and look like edits by the
    // user. A null tree is fine here, as QSignalBlocker accepts it.
    const QSignalBlocker blocker(treeWidget.data());
    WithinGroupMoves::closeToDrops(item);
    item->setData(0, Qt::DisplayRole, record.name);
    item->setData(0, Qt::ToolTipRole, record.description);
    item->setData(0, Qt::DecorationRole, getNodeIcon(record.type));
    item->setData(0, projectroles::kType, int(record.type));
    item->setData(0, projectroles::kDescription, record.description);
    item->setData(0, projectroles::kData, record.data);
    // Must come before updateItemAppearance, which takes the type from this map. Without an entry
    // it would get a default record, whose type is Project, and style the item as a root.
    itemDataMap.insert(item, record);
    updateItemAppearance(item);
}

void ProjectManager::updateItemAppearance(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const ProjectItemType type = itemDataMap.value(item).type;
    QFont font = item->font(0);
    if (type == ProjectItemType::Project) {
        font.setWeight(QFont::Bold);
        // The step is relative to the item's present font: 9 points become 10. A second call on
        // the same item would add another point.
        font.setPointSize(font.pointSize() + 1);
    } else if (type == ProjectItemType::NodeGroup || type == ProjectItemType::ConnectionGroup) {
        font.setWeight(QFont::Bold);
    } else {
        font.setWeight(QFont::Normal);
    }
    item->setFont(0, font);
    // Nodes and connections have fixed colours; other kinds take the palette's text colour as it
    // is at this moment.
    QColor colour = QApplication::palette().color(QPalette::Text);
    if (type == ProjectItemType::Node)
        colour = QColor(0, 120, 215);
    else if (type == ProjectItemType::Connection)
        colour = QColor(100, 100, 100);
    item->setForeground(0, QBrush(colour));
}

QIcon ProjectManager::getNodeIcon(ProjectItemType type) const
{
    // One icon per path: QIcon(path) for an absent resource costs a lookup
    // on each call, and a tree of thousands of nodes asks for many.
    static QHash<QString, QIcon> icons;
    const QString path = projectItemIconPath(type);
    // Keyed by path rather than kind, so kinds that fall back to the default path share one icon.
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return *it;
}

QString ProjectManager::getNodeTypeName(ProjectItemType type) const
{
    return projectItemTypeName(type);
}

ProjectItemType ProjectManager::getNodeType(std::shared_ptr<Node>) const
{
    return ProjectItemType::Node;
}

// Adds up to three lists below a node's item: properties, states and actions. It only appends, so
// calling it twice for one item would show the lists twice.
void ProjectManager::addNodeDetails(QTreeWidgetItem* item, std::shared_ptr<Node> node)
{
    if (!item || !node)
        return;
    // The lists are built apart from the tree and join the node's item in
    // one insertion: within the tree, every value set on an item and the
    // first child a collapsed item gets make the view search the rows it
    // shows, which made catching up with a large project quadratic.
    QList<QTreeWidgetItem*> lists;
    const auto addList = [&](ProjectItemType type, const QString& text, const QString& tip) {
        // No parent yet, so nothing but the local list refers to it until addChildren hands it
        // over. Its record is already in itemDataMap by then, as setupItemData needs no tree.
        auto* list = new QTreeWidgetItem;
        setupItemData(list, {type, text, tip, QVariant()});
        lists.append(list);
        return list;
    };
    const auto addEntry = [&](QTreeWidgetItem* list, ProjectItemType type, const QString& text, const QString& tip) {
        createTreeItem(list, {type, text, tip, QVariant()});
    };
    const NodeContent& content = node->content();
    const NodeContent::PropertyMap properties = content.getProperties();
    if (!properties.isEmpty()) {
        // The pair holds the value first and its type second: speed with ("100", "int") shows
        // "speed: 100" and has the type in its tooltip.
        QTreeWidgetItem* list = addList(ProjectItemType::Property, QStringLiteral("属性"), QStringLiteral("节点属性列表"));
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            addEntry(list, ProjectItemType::Property, QStringLiteral("%1: %2").arg(it.key(), it.value().first),
                     QStringLiteral("类型: %1").arg(it.value().second));
    }
    struct Section {
        ProjectItemType type;
        const char* text;
        const char* tip;
        QMap<QString, QString> entries;
    };
    // States and actions have the same shape, a text mapped to a tooltip, so one loop serves both.
    // The array order is the order of the lists in the tree.
    const Section sections[] = {
        {ProjectItemType::State, "状态", "节点状态列表", content.getStates()},
        {ProjectItemType::Action, "动作", "节点动作列表", content.getActions()},
    };
    for (const Section& section : sections) {
        // A list without entries is left out, so a node with no content at all gets no children.
        if (section.entries.isEmpty())
            continue;
        QTreeWidgetItem* list = addList(section.type, QString::fromUtf8(section.text), QString::fromUtf8(section.tip));
        for (auto it = section.entries.cbegin(); it != section.entries.cend(); ++it)
            addEntry(list, section.type, it.key(), it.value());
    }
    if (!lists.isEmpty())
        item->addChildren(lists);
}

// Adds one table per node. The lookup in nodeVariableTableItems makes a repeated call for the same
// node do nothing.
void ProjectManager::addNodeVariableTable(std::shared_ptr<Node> node)
{
    if (!node || !variableGroupItem || nodeVariableTableItems.contains(node))
        return;
    const QString title = node->getTitle();
    // Goes through appendedItem so that the position is noted and a later deleteItem can find the
    // row without searching the group.
    QTreeWidgetItem* item = appendedItem(variableGroupItem);
    // The node sits inside a map here, so getNodeFromItem returns null for this item; the node has
    // to be read from nodePtr. The record and the map key both hold the node by shared pointer and
    // keep it alive while they exist.
    setupItemData(item, {ProjectItemType::Variable, QStringLiteral("📋 %1 - 变量").arg(title),
                         QStringLiteral("节点 %1 的局部变量表").arg(title),
                         QVariantMap{{QStringLiteral("nodePtr"), QVariant::fromValue(node)},
                                     {QStringLiteral("nodeName"), title},
                                     {QStringLiteral("isGlobal"), false}}});
    static const QIcon tableIcon(QStringLiteral(":/icons/node_variable.png"));
    // Set after setupItemData, which would overwrite it with the general variable icon.
    item->setIcon(0, tableIcon);
    nodeVariableTableItems.insert(node, item);
    spdlog::debug("为节点 {} 添加变量表", u8(title));
}

QString ProjectManager::getNodeDescription(std::shared_ptr<Node> node) const
{
    if (!node)
        return QStringLiteral("无效节点");
    // The node always owns its content; the view of it is not needed here.
    // It is the item's tooltip and what 属性 tells of the node.
    const QString description = node->content().description();
    // A written description wins. Without one the text is made from the title and the socket
    // counts, for example "Start - 输入:1, 输出:2".
    if (!description.isEmpty())
        return longtextfield::preview(description);
    return QStringLiteral("%1 - 输入:%2, 输出:%3")
        .arg(node->getTitle(), QString::number(node->getConfigurableInputSocketCount()),
             QString::number(node->getOutputs().size()));
}

// Reads the value stored on the item and compares its type exactly, so items that hold an edge, a
// map or nothing give null.
std::shared_ptr<Node> ProjectManager::getNodeFromItem(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    const QVariant value = item->data(0, projectroles::kData);
    return value.metaType() == QMetaType::fromType<std::shared_ptr<Node>>() ? value.value<std::shared_ptr<Node>>()
                                                                            : nullptr;
}

// Counterpart of getNodeFromItem for edges, with the same exact type test.
std::shared_ptr<Edge> ProjectManager::getConnectionFromItem(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    const QVariant value = item->data(0, projectroles::kData);
    return value.metaType() == QMetaType::fromType<std::shared_ptr<Edge>>() ? value.value<std::shared_ptr<Edge>>()
                                                                            : nullptr;
}

// Changes the text of an item in one of two ways. With announce the change signal goes out and its
// handler does the rest; without it, signals are blocked and the record is updated here, so that
// the stored name and the shown text stay equal.
void ProjectManager::setShownText(QTreeWidgetItem* item, const QString& text, bool announce)
{
    if (!item)
        return;
    if (announce) {
        // Unblocked: the item-change handler takes a new text over and
        // tells the window the project changed.
        item->setData(0, Qt::DisplayRole, text);
        return;
    }
    {
        const QSignalBlocker blocker(treeWidget.data());
        item->setData(0, Qt::DisplayRole, text);
    }
    // find rather than operator[], so that an item without a record does not gain one.
    auto it = itemDataMap.find(item);
    if (it != itemDataMap.end())
        it->name = text;
}

// The scene is held weakly and may be gone. The flag passed first says whether there is one; -1
// only fills the place of the value in that case.
void ProjectManager::updatePowerOnRestoreItemText()
{
    const std::shared_ptr<Scene> current = scene.lock();
    setShownText(powerOnRestoreItem,
                 systemparams::powerOnRestoreText(bool(current), current ? current->powerOnRestoreM : -1), true);
}

// Works like updatePowerOnRestoreItemText, with 10 ms as the unit while there is no scene.
void ProjectManager::updateDelayUnitItemText()
{
    const std::shared_ptr<Scene> current = scene.lock();
    setShownText(delayUnitItem, systemparams::delayUnitText(bool(current), current ? current->delayUnitMs : 10),
                 true);
}

void ProjectManager::refreshSystemParameterDisplay()
{
    // Showing what was loaded is no edit: the texts and their stored names
    // follow the scene without announcing a change.
    const std::shared_ptr<Scene> current = scene.lock();
    setShownText(powerOnRestoreItem,
                 systemparams::powerOnRestoreText(bool(current), current ? current->powerOnRestoreM : -1), false);
    setShownText(delayUnitItem, systemparams::delayUnitText(bool(current), current ? current->delayUnitMs : 10),
                 false);
}

// Counts only when the cache was invalidated since the last call; otherwise the stored map is
// returned as a copy.
QMap<ProjectItemType, int> ProjectManager::getStatistics() const
{
    if (!statisticsValid)
        updateStatisticsCache();
    return statistics;
}

void ProjectManager::updateStatisticsCache() const
{
    statistics.clear();
    // getNodeType gives Node for any node, so 3 nodes and 2 connections yield Node 3 and
    // Connection 2. Without nodes the map has no Node key, while Connection is present even at 0.
    for (auto it = nodeItems.cbegin(); it != nodeItems.cend(); ++it)
        statistics[getNodeType(it.key())] += 1;
    statistics[ProjectItemType::Connection] = int(connectionItems.size());
    statisticsValid = true;
}

// Has to be called whenever nodeItems or connectionItems change, or getStatistics goes on
// returning the old counts.
void ProjectManager::invalidateStatistics()
{
    statisticsValid = false;
}

// The item is appended to the group and its place noted in the same step, so the two agree. The
// caller still has to fill it with setupItemData.
QTreeWidgetItem* ProjectManager::appendedItem(QTreeWidgetItem* group)
{
    auto* item = new QTreeWidgetItem(group);
    childPlaces[group].appended(item);
    return item;
}

// Removes the item with everything below it, together with their records in itemDataMap. Entries
// in nodeItems, connectionItems and nodeVariableTableItems are not touched, so the caller has to
// drop those.
void ProjectManager::deleteItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Records of deleted items go too: a record holds its node or edge.
    QList<QTreeWidgetItem*> pending{item};
    // Walks the subtree with a list instead of recursion. It must finish before the delete below,
    // which destroys the children along with the item.
    while (!pending.isEmpty()) {
        QTreeWidgetItem* next = pending.takeLast();
        itemDataMap.remove(next);
        for (int i = 0; i < next->childCount(); ++i)
            pending.append(next->child(i));
    }
    if (QTreeWidgetItem* parent = item->parent()) {
        // The group's places say where the item stands; where the group
        // changed behind them (an item moved or added by other means) they
        // learn its children again, once.
        ChildPlaces& places = childPlaces[parent];
        int place = places.placeOf(item);
        // The noted place is believed only if the item really stands there. If it says 5 but a row
        // was dragged and child 5 is another item, the places are rebuilt from the group's present
        // order.
        if (place < 0 || parent->child(place) != item) {
            QList<const QTreeWidgetItem*> children;
            children.reserve(parent->childCount());
            for (int i = 0; i < parent->childCount(); ++i)
                children.append(parent->child(i));
            places.reset(children);
            place = places.placeOf(item);
        }
        // The place is dropped together with the row, so the places of the remaining siblings keep
        // matching the group.
        places.removed(item);
        parent->takeChild(place);
    }
    // By now the item is detached from its group. A top-level item has no parent, skips the block
    // above and leaves the tree through its destructor.
    delete item;
}
