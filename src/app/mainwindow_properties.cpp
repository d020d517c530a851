// The properties panel and the window's reactions to the project tree and
// to a node's rename.
#include "app/mainwindow.h"

#include "app/property_rows.h"
#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"
#include "project_tree/project_manager.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <spdlog/spdlog.h>

namespace {

// Kinds of project tree items and the roles they are kept under.
constexpr int kItemKindRole = Qt::UserRole;
constexpr int kItemObjectRole = Qt::UserRole + 2;
constexpr int kNodeItem = 3;
constexpr int kConnectionItem = 4;

std::string u8(const QString& text)
{
    return text.toStdString();
}

void fill(QTreeWidget* tree, const QList<PropertyRow>& rows)
{
    for (const PropertyRow& row : rows)
        MainWindow::addPropertyItem(tree, row.label, row.value);
}

// A row without a value is a section header, drawn bold.
void showAsHeader(QTreeWidgetItem* item, bool header)
{
    QFont font = item->font(0);
    font.setWeight(header ? QFont::Bold : QFont::Normal);
    item->setFont(0, font);
}

// Brings `tree` to `rows`. Where the page holds the same labels, each row
// keeps its item and only a changed value is written, so the page keeps its
// scroll position and its selection; a page whose rows came or went is
// filled anew.
void refill(QTreeWidget* tree, const QList<PropertyRow>& rows)
{
    if (!tree)
        return;
    bool sameLabels = tree->topLevelItemCount() == rows.size();
    for (int i = 0; sameLabels && i < rows.size(); ++i)
        sameLabels = tree->topLevelItem(i)->text(0) == rows[i].label;
    if (!sameLabels) {
        tree->clear();
        fill(tree, rows);
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(1) == rows[i].value)
            continue;
        item->setText(1, rows[i].value);
        showAsHeader(item, rows[i].value.isEmpty());
    }
}

// The item the project tree's current item stands for, of the kind `Item`
// when its kind is `kind`.
template <typename Item>
std::shared_ptr<Item> currentOfKind(const QTreeWidget* projectTree, int kind)
{
    const QTreeWidgetItem* current = projectTree ? projectTree->currentItem() : nullptr;
    if (!current || current->data(0, kItemKindRole).toInt() != kind)
        return nullptr;
    return current->data(0, kItemObjectRole).value<std::shared_ptr<Item>>();
}

} // namespace

void MainWindow::addPropertyItem(QTreeWidget* tree, const QString& label, const QString& value)
{
    if (!tree)
        return;
    auto* item = new QTreeWidgetItem(tree, {label, value});
    if (value.isEmpty())
        showAsHeader(item, true);
}

QString MainWindow::getNodeTypeDisplayName(const std::shared_ptr<Node>& node) const
{
    return node ? QStringLiteral("节点") : QStringLiteral("未知");
}

void MainWindow::updatePropertiesPanel()
{
    if (!propertiesTabs)
        return;
    QTreeWidgetItem* current = projectTree ? projectTree->currentItem() : nullptr;
    for (QTreeWidget* tree : {nodePropertiesTree, connectionPropertiesTree, scenePropertiesTree})
        if (tree)
            tree->clear();
    nodePropertiesShown.reset();
    connectionPropertiesShown.reset();
    const int kind = current ? current->data(0, kItemKindRole).toInt() : 0;
    // The scene page shows the open project whichever page the pick shows:
    // left empty, its tab showed nothing after a node was picked.
    updateSceneProperties();
    if (kind == kNodeItem) {
        updateNodeProperties(current);
        propertiesTabs->setCurrentWidget(nodePropertiesTree);
    } else if (kind == kConnectionItem) {
        updateConnectionProperties(current);
        propertiesTabs->setCurrentWidget(connectionPropertiesTree);
    } else {
        propertiesTabs->setCurrentWidget(scenePropertiesTree);
    }
}

void MainWindow::updateNodeProperties(QTreeWidgetItem* item)
{
    const std::shared_ptr<Node> node = item ? item->data(0, kItemObjectRole).value<std::shared_ptr<Node>>() : nullptr;
    if (node && nodePropertiesTree) {
        fill(nodePropertiesTree, propertyrows::forNode(*node));
        nodePropertiesShown = node;
    }
}

void MainWindow::updateConnectionProperties(QTreeWidgetItem* item)
{
    const std::shared_ptr<Edge> edge = item ? item->data(0, kItemObjectRole).value<std::shared_ptr<Edge>>() : nullptr;
    if (edge && connectionPropertiesTree) {
        fill(connectionPropertiesTree, propertyrows::forEdge(*edge));
        connectionPropertiesShown = edge;
    }
}

void MainWindow::updateSceneProperties()
{
    if (!scenePropertiesTree)
        return;
    SceneFacts facts;
    facts.projectName = propertyrows::projectNameOf(currentProjectPath);
    facts.hasScene = bool(scene);
    if (scene) {
        facts.nodes = int(scene->getNodes().size());
        facts.edges = int(scene->getEdges().size());
    }
    facts.modified = projectModified;
    facts.hasProjectTree = bool(projectManager);
    if (projectManager) {
        const QMap<ProjectItemType, int> statistics = projectManager->getStatistics();
        facts.treeNodes = statistics.value(ProjectItemType::Node);
        facts.treeConnections = statistics.value(ProjectItemType::Connection);
    }
    facts.hasView = bool(view);
    if (view)
        facts.horizontalScale = view->transform().m11();
    facts.gridVisible = gridVisible;
    refill(scenePropertiesTree, propertyrows::forScene(facts));
}

// The panel is filled when the project tree asks, but the project changes
// without the tree asking: a project is opened or made new, the canvas adds
// and removes nodes and edges, a paste brings some, an edit or a save
// changes the project's modified state or name. Each such change reaches
// the scene's structure signal or the window title (which shows the name
// and the modified state, as the page does). A load, a paste or a deletion
// announces every node and edge, and typing a title renames the node at
// every key, so the panel is refilled once, on the next pass of the event
// loop, and the tab the user looks at stays shown: only a pick in the
// project tree shows another.
void MainWindow::followProjectInProperties()
{
    propertiesRefill = new QTimer(this);
    propertiesRefill->setObjectName(QStringLiteral("propertiesRefill"));
    propertiesRefill->setSingleShot(true);
    propertiesRefill->setInterval(0);
    connect(propertiesRefill, &QTimer::timeout, this, &MainWindow::refillProperties);
    if (scene)
        connect(scene.get(), &Scene::sceneChanged, this, &MainWindow::schedulePropertiesRefill);
    connect(this, &QWidget::windowTitleChanged, this, &MainWindow::schedulePropertiesRefill);
    // The scene page's 视图信息 rows show the canvas's zoom (and its grid,
    // which toggleGrid reports): each zoom step waits for the same one
    // refill, so a burst of wheel steps costs one.
    if (auto* canvasView = qobject_cast<FlowChartView*>(view.data()))
        connect(canvasView, &FlowChartView::zoomLevelChanged, this, &MainWindow::schedulePropertiesRefill);
    // Nothing is picked in the project tree yet: the panel starts on the
    // project and its canvas.
    if (propertiesTabs && scenePropertiesTree)
        propertiesTabs->setCurrentWidget(scenePropertiesTree);
    schedulePropertiesRefill();
}

void MainWindow::schedulePropertiesRefill()
{
    if (propertiesRefill && !propertiesRefill->isActive())
        propertiesRefill->start();
}

// The scene page shows the project as it is now; the node and the
// connection page show their item again where it changed, and nothing once
// it left the project.
void MainWindow::refillProperties()
{
    updateSceneProperties();
    const std::shared_ptr<Node> node = nodePropertiesShown.lock();
    const bool nodeStays = node && scene && scene->getNodes().contains(node);
    if (!nodeStays)
        nodePropertiesShown.reset();
    refill(nodePropertiesTree, nodeStays ? propertyrows::forNode(*node) : QList<PropertyRow>());
    const std::shared_ptr<Edge> edge = connectionPropertiesShown.lock();
    const bool edgeStays = edge && scene && scene->getEdges().contains(edge);
    if (!edgeStays)
        connectionPropertiesShown.reset();
    refill(connectionPropertiesTree, edgeStays ? propertyrows::forEdge(*edge) : QList<PropertyRow>());
}

void MainWindow::startPropertiesOver()
{
    for (QTreeWidget* tree : {nodePropertiesTree, connectionPropertiesTree})
        if (tree)
            tree->clear();
    nodePropertiesShown.reset();
    connectionPropertiesShown.reset();
    schedulePropertiesRefill();
}

void MainWindow::onNodeSelected(const std::shared_ptr<Node>& node)
{
    if (!node)
        return;
    if (centralStack && centralStack->currentIndex() != 0)
        centralStack->setCurrentIndex(0);
    if (view) {
        if (FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr)
            canvas->clearSelection();
        if (QDMGraphicsNode* card = node->getGrNode())
            card->setSelected(true);
        view->centerOn(node->getPos());
        showStatus(QStringLiteral("已选择节点: %1").arg(node->getTitle()));
        updatePropertiesPanel();
    }
    spdlog::debug("在项目结构中选择节点: {}", u8(node->getTitle()));
}

void MainWindow::onConnectionSelected(const std::shared_ptr<Edge>& edge)
{
    if (!edge)
        return;
    if (centralStack && centralStack->currentIndex() != 0)
        centralStack->setCurrentIndex(0);
    const std::shared_ptr<Socket> start = edge->getStartSocket().lock();
    const std::shared_ptr<Socket> end = edge->getEndSocket().lock();
    const std::shared_ptr<Node> from = start ? start->getNode().lock() : nullptr;
    const std::shared_ptr<Node> to = end ? end->getNode().lock() : nullptr;
    if (from && to) {
        if (view)
            view->centerOn((from->getPos() + to->getPos()) / 2.0);
        if (FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr)
            canvas->clearSelection();
        if (QDMGraphicsEdge* line = edge->getGrEdge())
            line->setSelected(true);
        showStatus(QStringLiteral("已选择连接: %1 → %2").arg(from->getTitle(), to->getTitle()));
    }
    spdlog::debug("在项目结构中选择连接");
}

void MainWindow::onRequestShowNodeProperties(const std::shared_ptr<Node>& node)
{
    if (!node)
        return;
    if (node->getContentWidget())
        if (INodeContent* content = node->getContent())
            content->showEditDialog();
    showStatus(QStringLiteral("显示节点属性: %1").arg(node->getTitle()));
    spdlog::debug("显示节点属性: {}", u8(node->getTitle()));
}

void MainWindow::onProjectStructureChanged()
{
    projectModified = true;
    updateWindowTitle();
    updateStatusBar();
    // The page of the tree's current node or connection shows it from now
    // on; the refill brings it and the scene page up to date.
    if (const std::shared_ptr<Node> node = currentOfKind<Node>(projectTree, kNodeItem))
        nodePropertiesShown = node;
    else if (const std::shared_ptr<Edge> edge = currentOfKind<Edge>(projectTree, kConnectionItem))
        connectionPropertiesShown = edge;
    schedulePropertiesRefill();
    spdlog::debug("项目结构已变化");
}

void MainWindow::onNodeTreeSelectionChanged() {}

// Typing a new title renames the node at every keystroke. Each change is
// logged; the programs are searched for the title the node had before the
// rename began once the rename is finished: when the field being typed in
// finishes editing, or at once for a rename made without typing.
void MainWindow::onNodeTitleChanged(const QString& oldTitle, const QString& newTitle, const std::shared_ptr<Node>& node)
{
    spdlog::info("节点标题已更改: {} -> {}", u8(oldTitle), u8(newTitle));
    // A change that does not continue the pending rename (another node, or
    // its field went away unfinished) closes that rename first.
    if (renameOldTitle && (!renameField || oldTitle != renameNewTitle))
        onNodeTitleEditingFinished();
    if (renameOldTitle) {
        renameNewTitle = newTitle;
        return;
    }
    renameOldTitle = oldTitle;
    renameNewTitle = newTitle;
    // The node's title field sits on its card (a proxy on the canvas), so it
    // is asked itself; any other focused line edit is a field being typed in.
    QLineEdit* field = nullptr;
    if (QDMNodeContentWidget* content = node ? QDMNodeContentWidget::existingOf(*node) : nullptr)
        if (content->panelTitleEdit() && content->panelTitleEdit()->hasFocus())
            field = content->panelTitleEdit();
    if (!field)
        field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (field) {
        renameField = field;
        connect(field, &QLineEdit::editingFinished, this, &MainWindow::onNodeTitleEditingFinished,
                Qt::SingleShotConnection);
        return;
    }
    onNodeTitleEditingFinished();
}

void MainWindow::onNodeTitleEditingFinished()
{
    if (!renameOldTitle)
        return;
    const QString oldTitle = *renameOldTitle;
    const QString newTitle = renameNewTitle;
    renameOldTitle.reset();
    if (renameField)
        disconnect(renameField, &QLineEdit::editingFinished, this, &MainWindow::onNodeTitleEditingFinished);
    renameField = nullptr;
    if (!scene || oldTitle == newTitle)
        return;
    // Only a view that was made can have looked at a program (its editors
    // are made with it), so no view is made for this search.
    int affected = 0;
    for (const std::shared_ptr<Node>& node : scene->getNodes())
        if (QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node))
            if (content->checkOldNodeNamesInInstructions(oldTitle, newTitle))
                ++affected;
    if (affected > 0)
        dialogs().warning(this, QStringLiteral("警告"),
                          QStringLiteral("检测到 %1 个节点的指令中包含已更改的节点名称 \"%2\"。\n"
                                         "相关指令已高亮显示为红色，请及时更新这些指令。")
                              .arg(affected)
                              .arg(oldTitle));
}
