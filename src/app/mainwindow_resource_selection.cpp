// The Node menu's resource selection: the devices of the registry the
// selected node refers to, chosen in the resource selection dialog.
#include "app/mainwindow.h"

#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "resource_dialogs/resource_selection_dialog.h"

namespace {

// The one selected node of the canvas, or null when none or several are
// selected.
std::shared_ptr<Node> soleSelectedNode(FlowChartScene* canvas)
{
    std::shared_ptr<Node> found;
    if (!canvas)
        return found;
    for (QGraphicsItem* item : canvas->selectedItems()) {
        auto* card = dynamic_cast<QDMGraphicsNode*>(item);
        std::shared_ptr<Node> node = card ? card->node.lock() : nullptr;
        if (!node)
            continue;
        if (found)
            return nullptr;
        found = node;
    }
    return found;
}

} // namespace

void MainWindow::selectResourcesForSelectedNode()
{
    const std::shared_ptr<Node> node = soleSelectedNode(scene ? scene->getFcScene().data() : nullptr);
    if (!node) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("请先选择一个节点"));
        return;
    }
    const auto actuatorsBefore = node->actuatorReferences;
    const auto sensorsBefore = node->sensorReferences;
    dialogs();
    ResourceSelectionDialog::selectResourcesForNode(node, this, userDialogs.shared());
    // "应用" writes too, also when the dialog is then cancelled.
    if (node->actuatorReferences != actuatorsBefore || node->sensorReferences != sensorsBefore)
        setProjectModified(true);
}
