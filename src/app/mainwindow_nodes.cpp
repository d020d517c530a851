// Node creation (generic nodes and nodes from templates) and finding a node.
#include "app/mainwindow.h"

#include "app/node_chooser_dialog.h"
#include "app/node_template.h"
#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QDateTime>
#include <QGraphicsView>

#include <spdlog/spdlog.h>

#include <array>
#include <initializer_list>

namespace {

// Builds the list that Node::initUi takes for one side of a node: one entry for each socket
// wanted, each holding the value 1. socketList(3) gives {1, 1, 1}, and 0 gives an empty list.
QList<int> socketList(int count)
{
    return QList<int>(count, 1);
}

// One node of the sample machine that addDebugItems draws.
struct SampleNode {
    // The text members are raw UTF-8 literals, decoded with QString::fromUtf8 in placeSampleNode;
    // literals in another encoding would show garbled text.
    const char* title;
    QPointF pos;
    const char* description;
    const char* labelText;
    const char* textContent;
    // An initializer_list only refers to its array. The samples below are namespace-scope
    // constants initialised with braces, so their arrays live as long as they do; a SampleNode
    // filled from a shorter-lived list would leave these three members dangling.
    std::initializer_list<std::array<const char*, 3>> properties;   // name, value, type
    std::initializer_list<std::array<const char*, 2>> states;       // name, description
    std::initializer_list<std::array<const char*, 2>> actions;      // name, description
};

const SampleNode kManipulator{
    "机械手控制器",
    {-350, -250},
    "控制机械手的抓取、搬运与放置",
    "机械手",
    "机械手控制器",
    {{"控制模式", "自动", "String"}, {"轴数", "4", "int"}, {"最大速度", "500", "int"}},
    {{"S1", "机械手原点"},
     {"S2", "机械手下降中"},
     {"S3", "机械手下降到位"},
     {"S4", "夹爪夹紧"},
     {"S5", "机械手上升到位"},
     {"S6", "机械手平移到位"},
     {"S7", "夹爪松开"},
     {"S8", "机械手故障"}},
    {{"A1", "回原点"},
     {"A2", "下降"},
     {"A3", "夹紧"},
     {"A4", "上升"},
     {"A5", "平移"},
     {"A6", "松开"},
     {"A7", "急停"},
     {"A8", "暂停"}}};

const SampleNode kConveyor{
    "传送带系统",
    {-75, 0},
    "输送工件到检测工位",
    "传送带",
    "传送带系统",
    {{"速度", "100", "int"}, {"方向", "正向", "String"}},
    {{"S1", "传送带停止"}, {"S2", "传送带运行"}, {"S3", "工件到位"}},
    {{"A1", "启动"}, {"A2", "停止"}, {"A3", "反转"}}};

const SampleNode kVision{
    "视觉检测系统",
    {100, 20},
    "检测工件的尺寸与缺陷",
    "视觉检测",
    "视觉检测系统已就绪！\n支持多种检测模式",
    {{"检测模式", "尺寸", "String"}, {"曝光时间", "10", "int"}},
    {{"S1", "等待检测"}, {"S2", "检测合格"}, {"S3", "检测不合格"}},
    {{"A1", "拍照"}, {"A2", "复位"}}};

// Builds one sample node in the same order as addNode: sockets, position, descriptive texts, model
// entries, and the reload last. Unlike addNode it neither asks nodeAddRefusal nor sets
// projectModified itself.
std::shared_ptr<Node> placeSampleNode(const std::shared_ptr<Scene>& scene, const SampleNode& sample)
{
    const QString title = QString::fromUtf8(sample.title);
    auto node = std::make_shared<Node>(scene, title);
    // addDebugItems relies on the single own input: behind the two fixed ones it has index 2 and
    // is also the last. With socketList(2) here, last() would pick index 3, the second own input.
    node->initUi(socketList(1), socketList(1));
    node->setPos(sample.pos);
    node->setupNodeContent(title, QString::fromUtf8(sample.description), QString::fromUtf8(sample.labelText),
                           QString::fromUtf8(sample.textContent));
    NodeContent& content = node->content();
    for (const auto& [name, value, type] : sample.properties)
        content.addProperty(QString::fromUtf8(name), QString::fromUtf8(value), QString::fromUtf8(type));
    for (const auto& [name, description] : sample.states)
        content.addState(QString::fromUtf8(name), QString::fromUtf8(description));
    for (const auto& [name, description] : sample.actions)
        content.addAction(QString::fromUtf8(name), QString::fromUtf8(description));
    // The loops above fill the model through content(), so what is shown reads it again only after
    // the last entry; an earlier reload would miss the later ones. A node without shown content
    // skips this.
    if (INodeContent* shown = node->getContent())
        shown->reloadFromModel();
    return node;
}

} // namespace

// Gives the scene point under the middle of the visible area, so it follows scrolling and zoom. A
// viewport of 800 x 600 maps its pixel (399, 299). Nodes added without moving the view in between
// get the same position.
QPointF MainWindow::insertionPoint() const
{
    // QRect's centre: the integer halves of width - 1 and height - 1.
    return view ? view->mapToScene(view->viewport()->rect().center()) : QPointF(0, 0);
}

void MainWindow::addNode()
{
    if (!scene)
        return;
    // An empty text means the scene accepts another node; otherwise it is the reason, shown to the
    // user as it stands. Asking before the Node is built means a refusal leaves nothing to undo.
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
    // The flag is set before updateWindowTitle, which reads it to decide whether the title marks
    // unsaved work.
    projectModified = true;
    updateWindowTitle();
    updateStatusBar();
}

// Turns the JSON of a template into a node at insertionPoint. Null means that nothing was inserted
// and the user has already been told why, so a caller need not warn again. A missing scene is
// reported here, where addNode returns silently.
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
    // Selecting the card makes the new node stand out from others at the same view centre.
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
    // This list keeps the nodes alive and in a fixed order while the dialog runs, so the chosen
    // index still fits it afterwards.
    const QList<std::shared_ptr<Node>> nodes = scene->getNodes();
    if (nodes.isEmpty()) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("当前没有节点"));
        return;
    }
    QStringList entries;
    // The id tells nodes with equal titles apart: "7 - 节点" and "8 - 节点". It is filled in before
    // the title, so a "%2" inside a title is left as text.
    for (const std::shared_ptr<Node>& node : nodes)
        entries << QStringLiteral("%1 - %2").arg(node->id).arg(node->getTitle());
    NodeChooserDialog chooser(entries, this);
    if (dialogs().exec(chooser) != QDialog::Accepted)
        return;
    const int index = chooser.chosenIndex();
    // With three nodes the indices 0 to 2 are valid; -1 or 3 ends the command without a message.
    if (index < 0 || index >= nodes.size())
        return;
    const std::shared_ptr<Node>& node = nodes.at(index);
    if (view)
        view->centerOn(node->getPos());
    showStatus(QStringLiteral("已定位到节点: %1").arg(node->getTitle()));
}

// Both arguments are ignored: whatever type or position the project tree asks for, the result is
// the generic node of addNode at the centre of the view.
void MainWindow::onRequestCreateNode(ProjectItemType, const QPointF&)
{
    addNode();
    spdlog::info("通过项目结构创建节点");
}

// Draws three sample nodes and one edge from the manipulator to the conveyor; the vision node
// stays unconnected. Nodes come first because the edge needs their sockets.
void MainWindow::addDebugItems()
{
    if (!scene)
        return;
    const std::shared_ptr<Node> manipulator = placeSampleNode(scene, kManipulator);
    const std::shared_ptr<Node> conveyor = placeSampleNode(scene, kConveyor);
    const std::shared_ptr<Node> vision = placeSampleNode(scene, kVision);
    sampleNodes = {manipulator, conveyor, vision};
    // The conveyor's first own input: inputs 0 and 1 are the fixed pause
    // and emergency-stop inputs.
    auto edge = std::make_shared<Edge>(scene, manipulator->getOutputs().first(), conveyor->getInputs().last(),
                                       EDGEPATHTYPE::BEZIER);
    edge->initUi();
    sampleEdge = edge;
}

// Opens the node's editor and leaves the view where it is; centring on a node is done by
// locateNode. A null node or a missing view ends the request.
void MainWindow::onRequestShowNodeInScene(const std::shared_ptr<Node>& node)
{
    if (!node || !view)
        return;
    showNodeEditor(node);
    spdlog::debug("在场景中显示节点并打开编辑器: {}", node->getTitle().toStdString());
}
