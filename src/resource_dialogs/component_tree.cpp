#include "resource_dialogs/component_tree.h"

#include <QTreeWidget>

void setupComponentTree(QTreeWidget* tree)
{
    tree->setHeaderLabels({QStringLiteral("组件结构"), QStringLiteral("类型"), QStringLiteral("状态")});
    tree->setAlternatingRowColors(true);
}

void fillComponentTree(QTreeWidget* tree, const ComponentTreeRows& rows)
{
    tree->clear();
    auto* component = new QTreeWidgetItem(tree, {rows.name.isEmpty() ? QStringLiteral("未命名组件") : rows.name,
                                                 rows.type, QStringLiteral("组件")});
    component->setExpanded(true);
    auto addGroup = [&](const QString& word, const QList<QStringList>& devices) {
        if (devices.isEmpty())
            return;
        auto* group = new QTreeWidgetItem(component, {QStringLiteral("%1 (%2)").arg(word).arg(devices.size()),
                                                      QString(), QStringLiteral("分组")});
        group->setExpanded(true);
        for (const QStringList& device : devices)
            new QTreeWidgetItem(group, device);
    };
    addGroup(QStringLiteral("执行器"), rows.actuators);
    addGroup(QStringLiteral("传感器"), rows.sensors);
    for (int column = 0; column < 3; ++column)
        tree->resizeColumnToContents(column);
}
