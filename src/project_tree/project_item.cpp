/*
 * Maps the kinds of project tree item to display names, icon paths and numeric text, and formats
 * short descriptions of nodes and connections. Names and icons come from one table, searched by a
 * common lookup, so a new kind needs a single row there. The functions keep no state and answer
 * null or incomplete input with a fixed text.
 */
#include "project_tree/project_item.h"

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"

#include <QLocale>

namespace {

struct KindLook {
    ProjectItemType type;
    const char* name;
    const char* icon;
};

// Display name and icon of each kind; kinds not listed read as unknown.
constexpr KindLook kKinds[] = {
    {ProjectItemType::Project, "项目", ":/icons/project.png"},
    {ProjectItemType::NodeGroup, "节点分组", ":/icons/node_group.png"},
    {ProjectItemType::ConnectionGroup, "连接管理", ":/icons/connection_group.png"},
    {ProjectItemType::Node, "节点", ":/icons/node.png"},
    {ProjectItemType::Connection, "连接", ":/icons/connection.png"},
    {ProjectItemType::Property, "属性", ":/icons/property.png"},
    {ProjectItemType::Action, "动作", ":/icons/action.png"},
    {ProjectItemType::State, "状态", ":/icons/state.png"},
    {ProjectItemType::Variable, "变量", ":/icons/variable.png"},
};

// Gives nullptr for a kind without a row, such as SystemParameter, which therefore gets the
// fallback name and the default icon. The result points into the constant table and stays valid.
const KindLook* lookOf(ProjectItemType type)
{
    for (const KindLook& look : kKinds)
        if (look.type == type)
            return &look;
    return nullptr;
}

// The shortest decimal text that reads back as the same double.
QString exactNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString projectItemTypeName(ProjectItemType type)
{
    const KindLook* look = lookOf(type);
    return look ? QString::fromUtf8(look->name) : QStringLiteral("未知");
}

QString projectItemIconPath(ProjectItemType type)
{
    const KindLook* look = lookOf(type);
    return look ? QString::fromUtf8(look->icon) : QStringLiteral(":/icons/default.png");
}

namespace ProjectManagerUtils {

QIcon createSystemIcon(ProjectItemType, const QColor&)
{
    return QIcon();
}

// Writes the enum's number, not its name: Connection gives "4", which stringToProjectItemType
// reads back as Connection.
QString getProjectItemTypeString(ProjectItemType type)
{
    return QString::number(int(type));
}

ProjectItemType stringToProjectItemType(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text that is not an integer, the empty string included, counts as Node.
    return ok ? ProjectItemType(value) : ProjectItemType::Node;
}

QString formatNodeInfo(std::shared_ptr<Node> node)
{
    if (!node)
        return QStringLiteral("无效节点");
    const QPointF pos = node->getPos();
    return QStringLiteral("节点: %1\n位置: (%2, %3)\n输入: %4\n输出: %5")
        .arg(node->getTitle(), exactNumber(pos.x()), exactNumber(pos.y()),
             QString::number(node->getConfigurableInputSocketCount()), QString::number(node->getOutputs().size()));
}

QString formatConnectionInfo(std::shared_ptr<Edge> edge)
{
    if (!edge)
        return QStringLiteral("无效连接");
    // The edge and its sockets hand out weak pointers. Locking them into locals keeps both ends
    // alive until the titles are read, and an end that is already gone leads to the text for an
    // unknown connection.
    const std::shared_ptr<Socket> start = edge->getStartSocket().lock();
    const std::shared_ptr<Socket> end = edge->getEndSocket().lock();
    const std::shared_ptr<Node> from = start ? start->getNode().lock() : nullptr;
    const std::shared_ptr<Node> to = end ? end->getNode().lock() : nullptr;
    if (!from || !to)
        return QStringLiteral("未知连接");
    return QStringLiteral("连接: %1 → %2").arg(from->getTitle(), to->getTitle());
}

} // namespace ProjectManagerUtils
