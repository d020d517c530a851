// Node creation (generic nodes and nodes from templates) and finding a node.
#include "app/mainwindow.h"

#include "app/node_chooser_dialog.h"
#include "app/node_template.h"
#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QDateTime>
#include <QGraphicsView>

#include <spdlog/spdlog.h>

namespace {

QList<int> socketList(int count)
{
    return QList<int>(count, 1);
}

} // namespace

QPointF MainWindow::insertionPoint() const
{
    // QRect's centre: the integer halves of width - 1 and height - 1.
    return view ? view->mapToScene(view->viewport()->rect().center()) : QPointF(0, 0);
}

void MainWindow::addNode()
{
    if (!scene)
        return;
    if (const QString refusal = scene->nodeAddRefusal(); !refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("错误"), refusal);
        return;
    }
    auto node = std::make_shared<Node>(scene, QStringLiteral("节点"));
    node->initUi(socketList(1), socketList(1));
    node->setPos(insertionPoint());

    node->setupNodeContent(QStringLiteral("通用节点"), QStringLiteral("通用功能节点，可以自定义功能和连接"),
                           QStringLiteral("节点"), QStringLiteral("节点配置"));
    NodeContent& content = node->content();
    content.addProperty(QStringLiteral("节点类型"), QStringLiteral("通用"), QStringLiteral("类型"));
    content.addProperty(QStringLiteral("节点状态"), QStringLiteral("就绪"), QStringLiteral("状态"));
    content.addProperty(QStringLiteral("创建时间"), QDateTime::currentDateTime().toString(Qt::TextDate),
                        QStringLiteral("时间"));
    content.addState(QStringLiteral("就绪"), QStringLiteral("节点已准备就绪"));
    content.addState(QStringLiteral("运行中"), QStringLiteral("节点正在运行"));
    content.addState(QStringLiteral("停止"), QStringLiteral("节点已停止"));
    content.addAction(QStringLiteral("启动"), QStringLiteral("启动节点"));
    content.addAction(QStringLiteral("停止"), QStringLiteral("停止节点"));
    content.addAction(QStringLiteral("重置"), QStringLiteral("重置节点状态"));
    if (INodeContent* shown = node->getContent())
        shown->reloadFromModel();

    showStatus(QStringLiteral("已添加节点"));
    projectModified = true;
    updateWindowTitle();
    updateStatusBar();
}

std::shared_ptr<Node> MainWindow::insertNodeFromTemplate(const QJsonObject& nodeObject)
{
    if (!scene) {
        dialogs().warning(this, QStringLiteral("节点模板库"), QStringLiteral("当前没有可用的场景。"));
        return nullptr;
    }
    if (const QString refusal = scene->nodeAddRefusal(); !refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("节点模板库"), refusal);
        return nullptr;
    }
    const NodeTemplate wanted = NodeTemplate::fromNodeObject(nodeObject);
    auto node = std::make_shared<Node>(scene, wanted.title);
    node->initUi(socketList(wanted.inputs), socketList(wanted.outputs));
    node->setPos(insertionPoint());
    node->setNodeType(wanted.nodeType);
    node->setupNodeContent(wanted.title, wanted.description, wanted.labelText, wanted.textContent);
    NodeContent& content = node->content();
    for (const NodeTemplate::Property& property : wanted.properties)
        content.addProperty(property.name, property.value, property.type);
    for (const NodeTemplate::Entry& state : wanted.states)
        content.addState(state.name, state.description);
    for (const NodeTemplate::Entry& action : wanted.actions)
        content.addAction(action.name, action.description);
    if (INodeContent* shown = node->getContent())
        shown->reloadFromModel();
    if (QDMGraphicsNode* card = node->getGrNode())
        card->setSelected(true);

    showStatus(QStringLiteral("已从模板插入节点: %1").arg(wanted.title));
    projectModified = true;
    updateWindowTitle();
    updateStatusBar();
    spdlog::info("[MainWindow] 从模板插入节点: {}", wanted.title.toStdString());
    return node;
}

void MainWindow::locateNode()
{
    if (!scene) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("场景为空，无法定位节点"));
        return;
    }
    const QList<std::shared_ptr<Node>> nodes = scene->getNodes();
    if (nodes.isEmpty()) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("当前没有节点"));
        return;
    }
    QStringList entries;
    for (const std::shared_ptr<Node>& node : nodes)
        entries << QStringLiteral("%1 - %2").arg(node->id).arg(node->getTitle());
    NodeChooserDialog chooser(entries, this);
    if (dialogs().exec(chooser) != QDialog::Accepted)
        return;
    const int index = chooser.chosenIndex();
    if (index < 0 || index >= nodes.size())
        return;
    const std::shared_ptr<Node>& node = nodes.at(index);
    if (view)
        view->centerOn(node->getPos());
    showStatus(QStringLiteral("已定位到节点: %1").arg(node->getTitle()));
}

void MainWindow::onRequestShowNodeInScene(const std::shared_ptr<Node>& node)
{
    if (!node || !view)
        return;
    showNodeEditor(node);
    spdlog::debug("在场景中显示节点并打开编辑器: {}", node->getTitle().toStdString());
}
