/*
 * Walks a scene's nodes and records id, title, whether the type is STATE_DIAGRAM, and the shown
 * program text; null entries are skipped, so positions need not match getNodes().
 */
#include "node_content/scene_programs.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

namespace instructionsearch {

QList<NodeProgram> programsOf(const Scene& scene)
{
    QList<NodeProgram> programs;
    for (const std::shared_ptr<Node>& node : scene.getNodes()) {
        if (!node)
            continue;
        programs.append({node->id, node->getTitle(), node->nodeType == QStringLiteral("STATE_DIAGRAM"),
                         QDMNodeContentWidget::programShownOf(*node)});
    }
    return programs;
}

}  // namespace instructionsearch
