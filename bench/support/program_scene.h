#pragma once

// Scenes of many nodes that all hold one program, for the benchmarks over
// node contents and the project-wide search.

#include "graph/FlowChartScene.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace benchsupport {

// A sequential section: the header, lineAt(1) … lineAt(38), the footer.
inline QString fortyLineProgram(const std::function<QString(int)>& lineAt)
{
    QStringList lines{QStringLiteral("L1([时序逻辑])-->")};
    for (int f = 1; f <= 38; ++f)
        lines << lineAt(f);
    lines << QStringLiteral("E1([时序逻辑])");
    return lines.join(u'\n');
}

// `count` nodes "节点1" … in a fresh scene, each given `program` as it is;
// they leave the scene again when this goes.
class ProgramScene {
public:
    ProgramScene(int count, const QString& program) : m_scene(std::make_shared<Scene>())
    {
        m_scene->initUI(&m_owner);
        for (int i = 0; i < count; ++i) {
            auto node = std::make_shared<Node>(m_scene, QStringLiteral("节点%1").arg(i + 1));
            node->initUi({0}, {0});
            node->setupNodeContent(node->getTitle(), QString(), QString(), QString());
            node->content().setProgramCodeVerbatim(program);
            m_nodes.append(node);
        }
    }
    ~ProgramScene()
    {
        for (const auto& node : m_nodes)
            m_scene->removeNode(node);
    }
    ProgramScene(const ProgramScene&) = delete;
    ProgramScene& operator=(const ProgramScene&) = delete;

    const std::shared_ptr<Scene>& scene() const { return m_scene; }
    const QList<std::shared_ptr<Node>>& nodes() const { return m_nodes; }

private:
    QObject m_owner;
    std::shared_ptr<Scene> m_scene;
    QList<std::shared_ptr<Node>> m_nodes;
};

} // namespace benchsupport
