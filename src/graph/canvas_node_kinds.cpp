/*
 * Keeps one table of what each kind of canvas node starts with, and builds nodes from it.
 * createNode looks up the row of the requested kind and feeds it to a new node in a fixed order:
 * type, item, position, content, program. The table is built on first use and stays unchanged
 * afterwards, so a reference to a row can be held.
 */
#include "graph/canvas_node_kinds.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <spdlog/spdlog.h>

namespace canvaskinds {

namespace {

QList<KindInfo> buildKinds()
{
    auto s = [](const char* text) { return QString::fromUtf8(text); };
    return {
        {Kind::Flowchart, s("流程图节点"), QString(), {1, 2}, {1, 2}, s("这是一个流程图节点，用于处理基本的数据流"),
         s("流程图节点"), s("流程图节点内容"), s("创建流程图节点成功")},
        {Kind::StateDiagram, s("状态图节点"), s("STATE_DIAGRAM"), {1}, {1}, s("这是一个状态图节点，用于全局状态和动作处理"),
         s("状态图"), QString(), s("创建状态图节点成功")},
        {Kind::Region, s("区域节点"), s("REGION"), {1}, {1}, s("这是一个区域节点，用于划分逻辑区域"), s("区域"),
         QString(), s("创建区域节点成功")},
        {Kind::EmergencyStop, s("急停节点"), s("EMERGENCY_STOP"), {1}, {1}, s("这是一个急停节点，用于处理紧急停止信号"),
         s("急停"), QString(), s("创建急停节点成功"), true},
        {Kind::Pause, s("暂停节点"), s("PAUSE"), {1}, {1}, s("这是一个暂停节点，用于暂停当前流程的执行"), s("暂停"),
         QString(), s("创建暂停节点成功")},
    };
}

} // namespace

const QList<KindInfo>& allKinds()
{
    static const QList<KindInfo> kinds = buildKinds();
    return kinds;
}

// Scans the table by its kind field, so the order of the rows doesn't matter to a lookup. A kind
// without a row falls back to the first row, the flowchart one, which makes that row's place at
// the front matter.
const KindInfo& kindInfo(Kind kind)
{
    for (const KindInfo& entry : allKinds()) {
        if (entry.kind == kind)
            return entry;
    }
    return allKinds().front();
}

const QString& emergencyStopProgramTemplate()
{
    static const QString kEmergencyStopProgramTemplate = QString::fromUtf8(
        "L1_1[运动_单轴操作_1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16_紧急停止]-->\n"
        "L1_2[触发_DO0.0_断]-->\n"
        "L1_3[触发_DO0.1_断]-->\n"
        "L1_4[控制_目标节点_急停]-->\n"
        "L1_5[停止_时序停止]-->\n");
    return kEmergencyStopProgramTemplate;
}

std::shared_ptr<Node> createNode(const std::shared_ptr<Scene>& scene, Kind kind, QPointF pos)
{
    if (!scene)
        return nullptr;
    // The namespace is spelled out because the new variable hides the function of the same name
    // within its own initializer.
    const KindInfo& kindInfo = canvaskinds::kindInfo(kind);
    auto node = std::make_shared<Node>(scene, kindInfo.title);
    // The type comes before the item is built, so the card takes its kind's style.
    if (!kindInfo.typeText.isEmpty())
        node->setNodeType(kindInfo.typeText);
    node->initUi(kindInfo.inputs, kindInfo.outputs);
    node->setPos(pos);
    node->setupNodeContent(kindInfo.title, kindInfo.description, kindInfo.labelText, kindInfo.textContent);
    if (kindInfo.withEmergencyProgram)
        node->content().setProgramCode(emergencyStopProgramTemplate());
    // Passed as an argument to "{}" so that braces in the text would not be read as format fields.
    spdlog::info("{}", kindInfo.logLine.toStdString());
    return node;
}

} // namespace canvaskinds
