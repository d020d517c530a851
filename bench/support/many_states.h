#pragma once

// A node content with `count` states (each excluding the next one), `count`
// actions and `count` properties, as the node editor makes them: the load
// and save benchmarks of a node with many states start from it.

#include "node_model/node_content.h"

#include <QString>

namespace benchsupport {

inline void fillWithStates(NodeContent& content, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i);
        content.addState(QStringLiteral("状态") + number, QStringLiteral("第%1个状态").arg(i));
        content.addAction(QStringLiteral("动作") + number, QStringLiteral("第%1个动作").arg(i));
        content.addProperty(QStringLiteral("属性") + number, number, QStringLiteral("int"));
    }
    for (int i = 0; i + 1 < count; ++i)
        content.setStateMutex(QStringLiteral("状态%1").arg(i), {QStringLiteral("状态%1").arg(i + 1)});
}

} // namespace benchsupport
