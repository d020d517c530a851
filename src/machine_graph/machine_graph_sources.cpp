/*
 * Walks the scene's nodes once, copying title and program text.
 */
#include "machine_graph/machine_graph_sources.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_model/node_content.h"

QList<MgSourceNode> machineGraphSources(const Scene* scene)
{
    QList<MgSourceNode> nodes;
    // A null scene gives an empty list, the same result as a scene in which no node has a program.
    if (!scene)
        return nodes;
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        if (!node)
            continue;
        const QString code = node->content().programCode();
        if (code.trimmed().isEmpty())
            continue;
        MgSourceNode source;
        source.title = node->getTitle();
        source.code = code;
        nodes << source;
    }
    return nodes;
}
