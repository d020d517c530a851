/*
 * Registers with InstructionEditor a check that runs the line checker against the node and scene
 * behind a content widget.
 */
#include "app/composed_line_check.h"

#include "app/instruction_line_checker.h"
#include "graph/node_node.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"

QString checkComposedLine(const QString& line, QWidget* contentWidget)
{
    auto* content = qobject_cast<QDMNodeContentWidget*>(contentWidget);
    // A null or other widget, or an expired node, leaves both node and scene null.
    const std::shared_ptr<Node> node = content ? content->getNode().lock() : nullptr;
    return InstructionLineChecker(node ? node->getScene().lock() : nullptr).validateInstructionFormat(line, node);
}

void installComposedLineCheck()
{
    InstructionEditor::setComposedLineCheck(&checkComposedLine);
}
