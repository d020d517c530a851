#include "app/mainwindow.h"

#include "assistant/node_ai_assistant.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"

#include <QApplication>

void MainWindow::installNodeEditor()
{
    NodeEditDialog::install();
    // The assistant tab talks about the dialog's node over the window's chat service.
    NodeEditDialog::setPane(NodeEditDialog::AssistantPane,
                            {[](QWidget* parent, QDMNodeContentWidget* content) -> QWidget* {
                                 return NodeAIAssistant::forNodeEditDialog(content ? content->getNode().lock() : nullptr,
                                                                           content, parent);
                             },
                             {}});
    // The dialog holds no main window: it asks for the first one alive.
    NodeEditDialog::setCompileLocator([]() -> NodeEditDialog::CompileCommand {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<MainWindow*>(widget))
                return [window = QPointer<MainWindow>(window)](QWidget* parent, const std::shared_ptr<Node>& node) {
                    if (window)
                        window->compileProgram(parent, node);
                };
        return {};
    });
}
