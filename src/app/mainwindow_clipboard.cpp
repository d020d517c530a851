// The Edit menu's node commands: copy, cut, paste, delete and select all.
#include "app/mainwindow.h"

#include "app/node_clipboard.h"
#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <QApplication>

namespace {

// The nodes of the selected cards that still exist, in the canvas's order.
QList<std::shared_ptr<Node>> selectedNodes(FlowChartScene& canvas)
{
    // Selected items that are not node cards fail the cast and are skipped. A card refers to its
    // node weakly, so lock gives null once the node is gone. The returned shared pointers keep the
    // nodes alive while a caller removes them.
    QList<std::shared_ptr<Node>> nodes;
    for (QGraphicsItem* item : canvas.selectedItems()) {
        auto* card = dynamic_cast<QDMGraphicsNode*>(item);
        if (std::shared_ptr<Node> node = card ? card->node.lock() : nullptr)
            nodes.append(node);
    }
    return nodes;
}

// Offset between successive pastes of the same copy: the first lands 40 away, the second 80, the
// third 120. A new copy resets the count, so the next paste is at 40 again.
constexpr double kPasteStep = 40.0;

} // namespace

void MainWindow::copySelection()
{
    FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr;
    if (!canvas)
        return;
    // The copy holds the nodes as their open edit dialogs show them.
    scene->commitPendingEdits();
    const nodeclipboard::Copied copied = nodeclipboard::copy(selectedNodes(*canvas), scene->getEdges());
    // With no nodes selected, the earlier clipboard text and paste count stay as they were.
    if (copied.nodes == 0) {
        showTemporaryMessage(QStringLiteral("没有选中节点可复制"));
        return;
    }
    clipboardText = copied.text;
    pasteCount = 0;
    showTemporaryMessage(QStringLiteral("已复制 %1 个节点 / %2 条内部连接").arg(copied.nodes).arg(copied.edges));
}

// Cut removes the nodes as delete does: their node-local variables go with
// them and the remaining nodes are renumbered, so no later renumbering
// hands a removed node's variables to another node.
void MainWindow::cutSelection()
{
    FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr;
    if (!canvas)
        return;
    // The copy must come before the removal, while the nodes and the edges between them still
    // exist. It also commits the open edit dialogs.
    copySelection();
    if (clipboardText.isEmpty())
        return;
    int removed = 0;
    // The loop runs over a list of its own, so removing nodes, which changes the canvas selection,
    // does not disturb it.
    for (const std::shared_ptr<Node>& node : selectedNodes(*canvas)) {
        // Variables are looked up by the node's id, so they are cleared while that id is still the
        // node's own; renumbering waits until the loop has ended.
        if (TypedVariableManager* store = TypedVariableManager::getInstance())
            store->clearNodeVariables(QString::number(node->id));
        node->remove();
        ++removed;
    }
    if (removed > 0)
        scene->renumberNodes();
    showTemporaryMessage(QStringLiteral("已剪切 %1 个节点").arg(removed));
}

void MainWindow::pasteSelection()
{
    FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr;
    if (!canvas)
        return;
    if (clipboardText.isEmpty()) {
        showTemporaryMessage(QStringLiteral("剪贴板为空"));
        return;
    }
    // pasteCount is still the number of earlier successful pastes, hence the + 1. Clearing the old
    // selection is handed over as a callback, so nodeclipboard::paste decides when it happens.
    const nodeclipboard::Pasted pasted = nodeclipboard::paste(clipboardText, scene, kPasteStep * (pasteCount + 1),
                                                              [canvas]() { canvas->clearSelection(); });
    // A refusal brings its own text and is shown in a box; any other outcome short of Pasted gets
    // a status message.
    if (pasted.outcome == nodeclipboard::PasteOutcome::Refused) {
        dialogs().warning(this, QStringLiteral("错误"), pasted.refusal);
        return;
    }
    if (pasted.outcome != nodeclipboard::PasteOutcome::Pasted) {
        showTemporaryMessage(QStringLiteral("剪贴板数据无效"));
        return;
    }
    // Counted only after a success, so a failed paste leaves no gap in the offsets.
    ++pasteCount;
    // The new cards become the selection, so a following copy, cut or delete acts on them.
    for (const std::shared_ptr<Node>& node : pasted.nodes)
        if (QDMGraphicsNode* card = node->getGrNode())
            card->setSelected(true);
    showTemporaryMessage(QStringLiteral("已粘贴 %1 个节点 / %2 条连接").arg(pasted.nodeEntries).arg(pasted.edges));
}

void MainWindow::deleteSelection()
{
    auto* canvasView = qobject_cast<FlowChartView*>(view.data());
    if (!canvasView)
        return;
    QWidget* focus = QApplication::focusWidget();
    // While the keyboard focus is in a widget outside the canvas view, such as a text field
    // elsewhere, the command does nothing to the nodes. With no focused widget it goes ahead.
    if (focus && focus != canvasView && !canvasView->isAncestorOf(focus))
        return;
    canvasView->delteSelected();
}

void MainWindow::selectAllNodes()
{
    if (!scene || !scene->getFcScene())
        return;
    int count = 0;
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        // Nodes without a card are neither selected nor counted. Items already selected, edges
        // included, stay selected.
        if (QDMGraphicsNode* card = node->getGrNode()) {
            card->setSelected(true);
            ++count;
        }
    }
    showTemporaryMessage(QStringLiteral("已选中 %1 个节点").arg(count));
}
