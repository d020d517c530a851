// What the user does in the project tree: clicks, menus, renames, removals,
// the global tables and the two system parameter editors.
#include "project_tree/project_manager.h"

#include "dialogs/user_dialogs.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "project_tree/system_parameters.h"
#include "variables/typed_variable_manager.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVariantMap>

#include <spdlog/spdlog.h>

namespace {

// spdlog takes standard strings, not QString. toStdString() encodes as UTF-8, so Chinese item
// names reach the log intact.
std::string u8(const QString& text)
{
    return text.toStdString();
}

// Resource paths here are plain ASCII, so Latin-1 conversion loses nothing. A path with no
// resource behind it raises no error; the entry just appears without a picture.
QIcon icon(const char* path)
{
    return QIcon(QString::fromLatin1(path));
}

// The variable types a global table can be added for, "code - type name".
const QStringList& globalTableChoices()
{
    // Built once, on the first call, so the returned reference stays valid.
    // onAddGlobalVariableTable() splits the chosen entry at " - " and keeps the first and last
    // parts, so a new entry must contain that separator exactly once, with the code in front.
    static const QStringList choices{
        QStringLiteral("G - 无符号16位"), QStringLiteral("W - 无符号32位"), QStringLiteral("V - 中间变量"),
        QStringLiteral("F - 单精度浮点"), QStringLiteral("T - 定时器"),     QStringLiteral("C - 计数器"),
    };
    return choices;
}

} // namespace

// Call this once per tree: these are ordinary connections, so a second call would make each slot
// run twice for one signal. Without a tree nothing is connected.
void ProjectManager::connectSignals()
{
    if (!treeWidget)
        return;
    connect(treeWidget, &QTreeWidget::itemClicked, this, &ProjectManager::onItemClicked);
    connect(treeWidget, &QTreeWidget::itemDoubleClicked, this, &ProjectManager::onItemDoubleClicked);
    // Qt sends this for changes made by code as well as by the inline editor, and for icons as
    // well as text. onItemChanged() therefore compares the text with the record before treating it
    // as a rename.
    connect(treeWidget, &QTreeWidget::itemChanged, this, &ProjectManager::onItemChanged);
    // This covers moves made with the keyboard or by code. A click on an item that was not current
    // reaches onItemClicked() by this route and by itemClicked too, so receivers of the selection
    // signals must tolerate repeats.
    connect(treeWidget, &QTreeWidget::currentItemChanged, this, &ProjectManager::onCurrentItemChanged);
    // Qt emits this signal only while the tree's context menu policy is Qt::CustomContextMenu.
    connect(treeWidget, &QWidget::customContextMenuRequested, this, &ProjectManager::showContextMenu);
}

// Fills the general menu handed out by generalContextMenu(). A right-click does not use it:
// showContextMenu() builds a separate menu for the item's kind. The tree is its Qt parent and
// deletes it; without a tree the pointer stays null.
void ProjectManager::setupContextMenu()
{
    if (!treeWidget)
        return;
    contextMenu = new QMenu(treeWidget);
    contextMenu->addAction(icon(":/icons/add_node.png"), QStringLiteral("添加节点"), this, &ProjectManager::onCreateNode);
    contextMenu->addSeparator();
    QMenu* groups = contextMenu->addMenu(icon(":/icons/group.png"), QStringLiteral("分组操作"));
    groups->addAction(icon(":/icons/create_group.png"), QStringLiteral("创建分组"), this, &ProjectManager::onCreateGroup);
    groups->addAction(icon(":/icons/delete_group.png"), QStringLiteral("删除分组"), this, &ProjectManager::onDeleteGroup);
    groups->addAction(icon(":/icons/rename.png"), QStringLiteral("重命名分组"), this, &ProjectManager::onRenameGroup);
    groups->addAction(icon(":/icons/move_to_group.png"), QStringLiteral("移动到分组"), this, &ProjectManager::onMoveToGroup);
    contextMenu->addSeparator();
    contextMenu->addAction(icon(":/icons/properties.png"), QStringLiteral("属性"), this, &ProjectManager::onShowProperties);
    contextMenu->addAction(icon(":/icons/show_in_scene.png"), QStringLiteral("在场景中显示"), this,
                           &ProjectManager::onShowInScene);
    contextMenu->addAction(icon(":/icons/rename.png"), QStringLiteral("重命名"), this, &ProjectManager::onRenameItem);
    contextMenu->addAction(icon(":/icons/delete.png"), QStringLiteral("删除"), this, &ProjectManager::onRemoveItem);
    contextMenu->addSeparator();
    contextMenu->addAction(icon(":/icons/expand_all.png"), QStringLiteral("展开全部"), this, &ProjectManager::onExpandAll);
    contextMenu->addAction(icon(":/icons/collapse_all.png"), QStringLiteral("折叠全部"), this,
                           &ProjectManager::onCollapseAll);
    contextMenu->addAction(icon(":/icons/refresh.png"), QStringLiteral("刷新"), this, &ProjectManager::onRefreshStructure);
}

// Reads the "itemType" entry of the record's data map. An item without a record, or a record
// without that entry, ends as an empty string, which matches none of the kinds compared by the
// callers.
QString ProjectManager::itemTypeOf(QTreeWidgetItem* item) const
{
    return itemDataMap.value(item).data.toMap().value(QStringLiteral("itemType")).toString();
}

// Chooses entries by the record's type. The slots behind them receive no item and mostly work on
// the tree's current item, so `item` should be the current one when an action fires; a right press
// on an item makes it current. A null item gives a null menu, which the caller must check for.
QMenu* ProjectManager::buildContextMenu(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    auto* menu = new QMenu(treeWidget);
    const ProjectItemData record = itemDataMap.value(item);
    auto properties = [&] {
        menu->addAction(icon(":/icons/properties.png"), QStringLiteral("属性"), this, &ProjectManager::onShowProperties);
    };
    switch (record.type) {
    case ProjectItemType::Project:
        menu->addAction(icon(":/icons/rename.png"), QStringLiteral("重命名项目"), this, &ProjectManager::onRenameItem);
        menu->addSeparator();
        menu->addAction(icon(":/icons/properties.png"), QStringLiteral("项目属性"), this,
                        &ProjectManager::onShowProperties);
        menu->addSeparator();
        menu->addAction(icon(":/icons/expand_all.png"), QStringLiteral("展开全部"), this, &ProjectManager::onExpandAll);
        menu->addAction(icon(":/icons/collapse_all.png"), QStringLiteral("折叠全部"), this,
                        &ProjectManager::onCollapseAll);
        menu->addAction(icon(":/icons/refresh.png"), QStringLiteral("刷新"), this, &ProjectManager::onRefreshStructure);
        break;
    case ProjectItemType::NodeGroup:
    case ProjectItemType::ConnectionGroup:
        menu->addAction(icon(":/icons/rename.png"), QStringLiteral("重命名分组"), this, &ProjectManager::onRenameItem);
        menu->addSeparator();
        menu->addAction(icon(":/icons/add_node.png"), QStringLiteral("添加节点"), this, &ProjectManager::onCreateNode);
        menu->addSeparator();
        menu->addAction(icon(":/icons/properties.png"), QStringLiteral("分组属性"), this,
                        &ProjectManager::onShowProperties);
        break;
    case ProjectItemType::Node:
        menu->addAction(icon(":/icons/show_in_scene.png"), QStringLiteral("在场景中显示"), this,
                        &ProjectManager::onShowInScene);
        menu->addAction(icon(":/icons/properties.png"), QStringLiteral("节点属性"), this,
                        &ProjectManager::onShowProperties);
        menu->addSeparator();
        menu->addAction(icon(":/icons/delete.png"), QStringLiteral("删除节点"), this, &ProjectManager::onRemoveItem);
        break;
    case ProjectItemType::Connection:
        menu->addAction(icon(":/icons/properties.png"), QStringLiteral("连接属性"), this,
                        &ProjectManager::onShowProperties);
        menu->addAction(icon(":/icons/delete.png"), QStringLiteral("删除连接"), this, &ProjectManager::onRemoveItem);
        break;
    case ProjectItemType::Variable:
        // The group and the tables below it share the type Variable, so only the pointer
        // comparison tells them apart.
        if (item == variableGroupItem) {
            menu->addAction(icon(":/icons/add.png"), QStringLiteral("添加全局变量表"), this,
                            &ProjectManager::onAddGlobalVariableTable);
            menu->addSeparator();
            // The action is connected straight to a signal of this class, so triggering it emits
            // the request with no slot in between.
            menu->addAction(icon(":/icons/show.png"), QStringLiteral("打开变量管理"), this,
                            &ProjectManager::requestShowVariableManager);
            menu->addSeparator();
            menu->addAction(icon(":/icons/expand_all.png"), QStringLiteral("展开全部"), this,
                            &ProjectManager::onExpandAll);
            menu->addAction(icon(":/icons/collapse_all.png"), QStringLiteral("折叠全部"), this,
                            &ProjectManager::onCollapseAll);
        } else {
            // A node's variable table exists as long as its node; its
            // variables go with the node, so the menu offers no removal.
            menu->addAction(icon(":/icons/edit.png"), QStringLiteral("编辑变量"), this,
                            &ProjectManager::requestShowVariableManager);
            menu->addSeparator();
            properties();
        }
        break;
    // Types without a case of their own, SystemParameter among them, offer just the properties
    // entry. The system parameters are edited by double-click instead.
    default:
        properties();
        break;
    }
    return menu;
}

// `pos` is in the coordinates of the tree's viewport, which is what itemAt() expects and why the
// viewport, not the tree, maps it to the screen. A click on empty space finds no item and shows
// nothing.
void ProjectManager::showContextMenu(const QPoint& pos)
{
    if (!treeWidget)
        return;
    QTreeWidgetItem* item = treeWidget->itemAt(pos);
    if (!item)
        return;
    QMenu* menu = buildContextMenu(item);
    // exec() blocks until the menu closes, and the chosen action's slot runs before it returns, so
    // the menu can be deleted right after. That slot may have deleted `item`, so do not use `item`
    // below this line.
    menu->exec(treeWidget->viewport()->mapToGlobal(pos));
    delete menu;
}

// Sends the signal for the kind first, then itemSelectionChanged for whatever the kind is. When
// the node or edge behind the item cannot be found, only the general signal goes out.
void ProjectManager::onItemClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    const ProjectItemType type = itemDataMap.value(item).type;
    if (type == ProjectItemType::Node) {
        if (const std::shared_ptr<Node> node = getNodeFromItem(item))
            emit nodeSelected(node);
    } else if (type == ProjectItemType::Connection) {
        if (const std::shared_ptr<Edge> edge = getConnectionFromItem(item))
            emit connectionSelected(edge);
    }
    emit itemSelectionChanged(item);
}

// Treats a new current item like a click; the column is ignored there, so 0 is just a filler.
// `current` is null when the tree is left without a current item, for example after it is cleared.
void ProjectManager::onCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (current)
        onItemClicked(current, 0);
}

void ProjectManager::onItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    const ProjectItemData record = itemDataMap.value(item);
    switch (record.type) {
    case ProjectItemType::Project:
    case ProjectItemType::NodeGroup:
    case ProjectItemType::ConnectionGroup:
        // onRenameItem() takes no item and edits the current one, which after a double-click is
        // the item clicked.
        onRenameItem();
        return;
    case ProjectItemType::Node:
        if (const std::shared_ptr<Node> node = getNodeFromItem(item))
            emit requestShowNodeProperties(node);
        return;
    case ProjectItemType::Variable: {
        if (item == variableGroupItem) {
            emit requestShowVariableManager();
            return;
        }
        // The named kinds are tested first, then the global flag, then the node pointer. A table
        // from onAddGlobalVariableTable() has isGlobal set and no itemType, so it falls through
        // three comparisons and opens the variable manager. A record matching none of these does
        // nothing.
        const QVariantMap map = record.data.toMap();
        const QString kind = map.value(QStringLiteral("itemType")).toString();
        if (kind == QStringLiteral("globalVariableManager"))
            emit requestShowVariableManager();
        else if (kind == QStringLiteral("allGlobalVariables"))
            emit requestShowAllGlobalVariables();
        else if (kind == QStringLiteral("variableSummary"))
            emit requestShowVariableSummary();
        else if (map.value(QStringLiteral("isGlobal")).toBool())
            emit requestShowVariableManager();
        else if (const auto node = map.value(QStringLiteral("nodePtr")).value<std::shared_ptr<Node>>())
            emit requestShowNodeVariables(node);
        return;
    }
    case ProjectItemType::SystemParameter: {
        const QString kind = itemTypeOf(item);
        if (kind == QStringLiteral("powerOnRestore"))
            onEditPowerOnRestore();
        else if (kind == QStringLiteral("delayUnit"))
            onEditDelayUnit();
        return;
    }
    default:
        item->setExpanded(!item->isExpanded());
        return;
    }
}

// The one place where an inline edit takes effect. A change that leaves the text equal to the
// recorded name, such as a new icon, stops at the comparison and announces nothing.
void ProjectManager::onItemChanged(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    ProjectItemData record = itemDataMap.value(item);
    const QString text = item->text(0);
    if (text == record.name)
        return;
    record.name = text;
    // value() returned a copy, so the record has to be written back. Doing it before the node is
    // told means that another change signal with this same text ends at the comparison above
    // instead of going round again.
    itemDataMap.insert(item, record);
    if (record.type == ProjectItemType::Node)
        if (const std::shared_ptr<Node> node = getNodeFromItem(item))
            node->setTitle(text);
    emit structureChanged();
    spdlog::info("项目项重命名: {}", u8(text));
}

// Only opens the inline editor, and only for an item whose flags allow editing. The new text
// arrives later through onItemChanged(), so nothing has been renamed when this returns.
void ProjectManager::onRenameItem()
{
    if (treeWidget && treeWidget->currentItem())
        treeWidget->editItem(treeWidget->currentItem(), 0);
}

void ProjectManager::onRenameGroup()
{
    onRenameItem();
}

void ProjectManager::onShowInScene()
{
    QTreeWidgetItem* item = treeWidget ? treeWidget->currentItem() : nullptr;
    if (!item || itemDataMap.value(item).type != ProjectItemType::Node)
        return;
    if (const std::shared_ptr<Node> node = getNodeFromItem(item))
        emit requestShowNodeInScene(node);
}

// A node's properties are requested by signal, while other kinds show their record in a message
// box. A node item whose node cannot be found shows neither, because the return does not depend on
// the lookup.
void ProjectManager::onShowProperties()
{
    QTreeWidgetItem* item = treeWidget ? treeWidget->currentItem() : nullptr;
    if (!item)
        return;
    const ProjectItemData record = itemDataMap.value(item);
    if (record.type == ProjectItemType::Node) {
        if (const std::shared_ptr<Node> node = getNodeFromItem(item))
            emit requestShowNodeProperties(node);
        return;
    }
    // The three texts go into a single arg() call, which replaces all places in one pass. With
    // chained calls, a name containing "%2" would have the type inserted into it.
    dialogs().information(treeWidget, QStringLiteral("属性"),
                          QStringLiteral("项目: %1\n类型: %2\n描述: %3")
                              .arg(record.name, getNodeTypeName(record.type), record.description));
}

void ProjectManager::onRemoveItem()
{
    QTreeWidgetItem* item = treeWidget ? treeWidget->currentItem() : nullptr;
    if (!item)
        return;
    const ProjectItemData record = itemDataMap.value(item);
    QString question;
    if (record.type == ProjectItemType::Node)
        question = QStringLiteral("确定要删除节点 '%1' 吗？");
    else if (record.type == ProjectItemType::Connection)
        question = QStringLiteral("确定要删除连接 '%1' 吗？");
    else
        question = QStringLiteral("确定要删除 '%1' 吗？");
    if (dialogs().question(treeWidget, QStringLiteral("确认删除"), question.arg(record.name),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    if (record.type == ProjectItemType::Node) {
        if (const std::shared_ptr<Node> node = getNodeFromItem(item)) {
            // The scene is fetched before remove(), so the renumbering below does not depend on
            // what the node still knows after its removal. It is null for a node without a scene,
            // and renumbering is then skipped.
            const std::shared_ptr<Scene> owner = node->getScene().lock();
            // The variables are filed under the node's id as text, so id 12 is cleared as "12".
            // This has to precede renumberNodes(), after which the same number could belong to
            // another node.
            if (TypedVariableManager* store = TypedVariableManager::getInstance())
                store->clearNodeVariables(QString::number(node->id));
            node->remove();   // `item` is gone after this
            if (owner)
                owner->renumberNodes();
        }
    } else if (record.type == ProjectItemType::Connection) {
        if (const std::shared_ptr<Edge> edge = getConnectionFromItem(item))
            edge->remove();
    }
}

void ProjectManager::onExpandAll()
{
    if (treeWidget)
        treeWidget->expandAll();
}

void ProjectManager::onCollapseAll()
{
    if (treeWidget)
        treeWidget->collapseAll();
}

void ProjectManager::onAddNode()
{
    emit requestCreateNode(ProjectItemType::Node, QPointF(0, 0));
}

// Only sends a request, with the scene origin as the position. The tree itself is not touched
// here; an item comes with a later call to addNode().
void ProjectManager::onCreateNode()
{
    emit requestCreateNode(ProjectItemType::Node, QPointF(0, 0));
}

void ProjectManager::onCreateGroup()
{
    bool ok = false;
    const QString name =
        dialogs().getText(treeWidget, QStringLiteral("创建分组"), QStringLiteral("分组名称:"), QStringLiteral("新分组"), &ok);
    if (ok && !name.isEmpty())
        dialogs().information(treeWidget, QStringLiteral("创建分组"), QStringLiteral("自定义分组功能开发中..."));
}

void ProjectManager::onDeleteGroup()
{
    dialogs().information(treeWidget, QStringLiteral("删除分组"), QStringLiteral("删除分组功能开发中..."));
}

void ProjectManager::onMoveToGroup()
{
    dialogs().information(treeWidget, QStringLiteral("移动到分组"), QStringLiteral("移动到分组功能开发中..."));
}

void ProjectManager::onAddVariableTable()
{
    onAddGlobalVariableTable();
}

// Asks for a type, then a name, and adds an item under the variable group. Cancelling either
// question, or giving an empty name, leaves the tree unchanged. What is created here is the tree
// item with its record; the variable store is not called.
void ProjectManager::onAddGlobalVariableTable()
{
    bool ok = false;
    const QString choice = dialogs().getItem(treeWidget, QStringLiteral("添加全局变量表"),
                                             QStringLiteral("选择变量类型:"), globalTableChoices(), 0, &ok);
    if (!ok || choice.isEmpty())
        return;
    // "G - 无符号16位" splits into code "G" and type name "无符号16位", and the name question then
    // suggests "全局G变量".
    const QStringList parts = choice.split(QStringLiteral(" - "));
    const QString code = parts.first();
    const QString typeName = parts.last();
    const QString name = dialogs().getText(treeWidget, QStringLiteral("自定义变量表名称"),
                                           QStringLiteral("请输入变量表名称（类型: %1）:").arg(typeName),
                                           QStringLiteral("全局%1变量").arg(code), &ok);
    if (!ok || name.isEmpty() || !variableGroupItem)
        return;
    // Labels are compared without their code suffix, so "Speed [G]" counts as "Speed". The same
    // name is therefore refused even for a different type. The comparison is case-sensitive, so
    // "speed" would be accepted.
    for (int i = 0; i < variableGroupItem->childCount(); ++i) {
        QString shown = variableGroupItem->child(i)->text(0);
        const qsizetype bracket = shown.indexOf(QStringLiteral(" ["));
        if (bracket > 0)
            shown = shown.left(bracket);
        if (shown == name) {
            dialogs().information(treeWidget, QStringLiteral("提示"),
                                  QStringLiteral("名称 \"%1\" 已存在，请使用其他名称").arg(name));
            return;
        }
    }
    // Constructing the item with a parent appends it to the group, and the group then owns it.
    auto* item = new QTreeWidgetItem(variableGroupItem);
    // The record's name is the full label including the code, because onItemChanged() compares it
    // with the shown text. The isGlobal entry is what a double-click reads to open the variable
    // manager.
    setupItemData(item, {ProjectItemType::Variable, QStringLiteral("%1 [%2]").arg(name, code),
                         QStringLiteral("%1 - %2类型全局变量表").arg(name, typeName),
                         QVariantMap{{QStringLiteral("typeCode"), code},
                                     {QStringLiteral("isGlobal"), true},
                                     {QStringLiteral("customName"), name}}});
    item->setIcon(0, icon(":/icons/table.png"));
    variableGroupItem->setExpanded(true);
    spdlog::info("添加全局变量表: {} [{}]", u8(name), u8(code));
}

// Without a live scene there is nothing to edit and no question appears. `current` holds a strong
// reference, so the scene outlives the modal question even if its other owners let go meanwhile.
void ProjectManager::onEditPowerOnRestore()
{
    const std::shared_ptr<Scene> current = scene.lock();
    if (!current)
        return;
    bool ok = false;
    const QString choice = dialogs().getItem(treeWidget, QStringLiteral("系统参数"), QStringLiteral("上电恢复运行"),
                                             systemparams::powerOnChoices(),
                                             systemparams::powerOnChoiceIndex(current->powerOnRestoreM), &ok);
    if (!ok)
        return;
    // Stored before the label is refreshed: the refresh is passed no value, so the scene must
    // already hold the new choice.
    current->powerOnRestoreM = systemparams::powerOnValueOf(choice);
    updatePowerOnRestoreItemText();
}

// Works like onEditPowerOnRestore(): the scene's present value is turned into the preselected
// index, and the chosen text is turned back into a value. Cancelling returns before the scene is
// written.
void ProjectManager::onEditDelayUnit()
{
    const std::shared_ptr<Scene> current = scene.lock();
    if (!current)
        return;
    bool ok = false;
    const QString choice = dialogs().getItem(treeWidget, QStringLiteral("系统参数"), QStringLiteral("延时单位"),
                                             systemparams::delayUnitChoices(),
                                             systemparams::delayUnitChoiceIndex(current->delayUnitMs), &ok);
    if (!ok)
        return;
    current->delayUnitMs = systemparams::delayUnitValueOf(choice);
    updateDelayUnitItemText();
}
