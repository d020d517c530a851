#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QVariant>

#include <memory>

class Node;
class Edge;

// The kinds of item in the project tree; the value is stored in the item.
enum class ProjectItemType : int {
    Project = 0,
    NodeGroup = 1,
    ConnectionGroup = 2,
    Node = 3,
    Connection = 4,
    Property = 5,
    Action = 6,
    State = 7,
    Variable = 8,
    SystemParameter = 9,
};

// What the manager keeps for every item it made.
struct ProjectItemData {
    ProjectItemType type = ProjectItemType::Project;
    QString name;
    QString description;
    QVariant data;   // a node, an edge, or a QVariantMap (see the item keys)
};

// Roles the manager writes into column 0 of every item.
namespace projectroles {
constexpr int kType = Qt::UserRole;
constexpr int kDescription = Qt::UserRole + 1;
constexpr int kData = Qt::UserRole + 2;
} // namespace projectroles

// Display name and icon path of an item kind.
QString projectItemTypeName(ProjectItemType type);
QString projectItemIconPath(ProjectItemType type);

// Small helpers around the item model that need no tree.
namespace ProjectManagerUtils {
QIcon createSystemIcon(ProjectItemType type, const QColor& colour);
QString getProjectItemTypeString(ProjectItemType type);
ProjectItemType stringToProjectItemType(const QString& text);
QString formatNodeInfo(std::shared_ptr<Node> node);
QString formatConnectionInfo(std::shared_ptr<Edge> edge);
} // namespace ProjectManagerUtils
