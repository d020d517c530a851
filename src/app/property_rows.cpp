#include "app/property_rows.h"

#include "dialogs/long_text_field.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"

#include <QFileInfo>
#include <QLineF>

namespace propertyrows {

namespace {
QString indented(const QString& label)
{
    return QStringLiteral("  ") + label;
}
} // namespace

QList<PropertyRow> forNode(const Node& node)
{
    const QPointF pos = node.getPos();
    QList<PropertyRow> rows{
        {QStringLiteral("基本信息"), QString()},
        {QStringLiteral("  节点名称"), node.getTitle()},
        {QStringLiteral("  节点类型"), QStringLiteral("节点")},
        {QStringLiteral("  位置X"), QString::number(pos.x(), 'g', 6)},
        {QStringLiteral("  位置Y"), QString::number(pos.y(), 'g', 6)},
        {QStringLiteral("连接信息"), QString()},
        {QStringLiteral("  输入Socket"), QString::number(qMax(0, node.getConfigurableInputSocketCount()))},
        {QStringLiteral("  输出Socket"), QString::number(node.getOutputs().size())},
    };
    const NodeContent& content = node.content();
    if (!content.description().isEmpty())
        rows.append({QStringLiteral("描述"), longtextfield::preview(content.description())});
    const NodeContent::PropertyMap properties = content.getProperties();
    if (!properties.isEmpty()) {
        rows.append({QStringLiteral("属性"), QString()});
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            rows.append({indented(it.key()), QStringLiteral("%1 (%2)").arg(it.value().first, it.value().second)});
    }
    for (const auto& [header, entries] : {std::pair{QStringLiteral("状态"), content.getStates()},
                                          std::pair{QStringLiteral("动作"), content.getActions()}}) {
        if (entries.isEmpty())
            continue;
        rows.append({header, QString()});
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            rows.append({indented(it.key()), it.value()});
    }
    return rows;
}

QList<PropertyRow> forEdge(const Edge& edge)
{
    QList<PropertyRow> rows{{QStringLiteral("连接信息"), QString()}};
    const std::shared_ptr<Socket> start = edge.getStartSocket().lock();
    const std::shared_ptr<Socket> end = edge.getEndSocket().lock();
    const std::shared_ptr<Node> from = start ? start->getNode().lock() : nullptr;
    const std::shared_ptr<Node> to = end ? end->getNode().lock() : nullptr;
    if (from && to) {
        rows.append({QStringLiteral("  起始节点"), from->getTitle()});
        rows.append({QStringLiteral("  目标节点"), to->getTitle()});
        rows.append({QStringLiteral("  起始Socket"), QString::number(start->id)});
        rows.append({QStringLiteral("  目标Socket"), QString::number(end->id)});
        rows.append({QStringLiteral("  连接长度"), QString::number(QLineF(from->getPos(), to->getPos()).length(), 'f', 2)});
    }
    rows.append({QStringLiteral("类型信息"), QString()});
    rows.append({QStringLiteral("  连接类型"), QStringLiteral("控制连接")});
    rows.append({QStringLiteral("  信号方向"), QStringLiteral("单向")});
    return rows;
}

QList<PropertyRow> forScene(const SceneFacts& facts)
{
    QList<PropertyRow> rows{{QStringLiteral("场景信息"), QString()},
                            {QStringLiteral("  项目名称"), facts.projectName}};
    if (facts.hasScene) {
        rows.append({QStringLiteral("  节点总数"), QString::number(facts.nodes)});
        rows.append({QStringLiteral("  连接总数"), QString::number(facts.edges)});
    }
    rows.append({QStringLiteral("  修改状态"), facts.modified ? QStringLiteral("已修改") : QStringLiteral("未修改")});
    if (facts.hasProjectTree) {
        rows.append({QStringLiteral("项目统计"), QString()});
        rows.append({QStringLiteral("  节点数量"), QString::number(facts.treeNodes)});
        rows.append({QStringLiteral("  连接数量"), QString::number(facts.treeConnections)});
    }
    if (facts.hasView) {
        rows.append({QStringLiteral("视图信息"), QString()});
        rows.append({QStringLiteral("  缩放比例"), QString::number(100.0 * facts.horizontalScale, 'f', 1) + QLatin1Char('%')});
        rows.append({QStringLiteral("  网格显示"), facts.gridVisible ? QStringLiteral("开启") : QStringLiteral("关闭")});
    }
    return rows;
}

QString projectNameOf(const QString& projectPath)
{
    if (projectPath.isEmpty())
        return QStringLiteral("未命名项目");
    const QString name = QFileInfo(projectPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace propertyrows
