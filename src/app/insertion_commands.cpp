/*
 * Gives the instruction editor's hooks two callbacks: one runs the module wizard with newly made
 * dialogs, the other checks a composed line against the current scene.
 */
#include "app/insertion_commands.h"

#include "language/instruction_line_checker.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/insertion_hooks.h"
#include "module_dialogs/module_instruction_wizard.h"
#include "node_content/node_content_widget.h"

void installInsertionCommands(std::function<std::shared_ptr<Scene>()> currentScene)
{
    setModuleInstructionWizard([](InstructionEditor* editor) {
        runModuleInstructionWizard(editor, std::make_shared<QtUserDialogs>());
    });
    // The scene is asked for at each check, so a project opened later is used. Without a content
    // widget the node is null.
    setComposedLineCheck([currentScene](const QString& line, QWidget* contentWidget) {
        auto* content = qobject_cast<QDMNodeContentWidget*>(contentWidget);
        const std::shared_ptr<Node> node = content ? content->getNode().lock() : nullptr;
        return InstructionLineChecker(currentScene ? currentScene() : nullptr).validateInstructionFormat(line, node);
    });
}
