#include "app/mainwindow.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/node_ai_assistant.h"
#include "encoding_pane/node_encoding_pane.h"
#include "node_content/node_content_widget.h"
#include "node_content/node_diagram_pane.h"
#include "node_editor/node_edit_dialog.h"

#include <QApplication>

namespace {

// The panes find the program editor and the tab widgets of their dialog,
// and the node as the dialog shows it.
NodeDialogLocator dialogWidgetsOf(QDMNodeContentWidget* content)
{
    return [content = QPointer<QDMNodeContentWidget>(content)]() -> NodeDialogWidgets {
        NodeEditDialog* dialog = content ? NodeEditDialog::existingFor(content) : nullptr;
        if (!dialog)
            return {};
        const auto shown = [dialog = QPointer<NodeEditDialog>(dialog)]() -> std::optional<NodeContent> {
            if (!dialog)
                return std::nullopt;
            return dialog->shownContent();
        };
        return {dialog->programEdit(), dialog->formatTabs(), dialog->stateDiagramView(), dialog->rightTabs(), shown};
    };
}

} // namespace

void MainWindow::installNodeEditor()
{
    NodeEditDialog::install();
    // The assistant tab talks about the dialog's node over the window's chat service.
    NodeEditDialog::setPane(NodeEditDialog::AssistantPane,
                            {[](QWidget* parent, QDMNodeContentWidget* content) -> QWidget* {
                                 return NodeAIAssistant::forNodeEditDialog(content ? content->getNode().lock() : nullptr,
                                                                           content, parent);
                             },
                             // Each time the tab is chosen the panel is told its node again.
                             [](QWidget* pane, QDMNodeContentWidget* content) {
                                 auto* panel = qobject_cast<NodeAIAssistant*>(pane);
                                 if (!panel)
                                     return;
                                 panel->setContentWidget(content);
                                 panel->setManager(AIChatManager::getInstance());
                                 panel->setNode(content ? content->getNode().lock() : nullptr);
                             },
                             // Nothing to redo on a refill or a trigger flag: the
                             // panel asks for its node when chosen.
                             {},
                             {}});
    // The encoding tab shows what the encoder makes of the program, the
    // diagram tab draws it.
    NodeEditDialog::setPane(NodeEditDialog::EncodingPane,
                            {[](QWidget* parent, QDMNodeContentWidget* content) -> QWidget* {
                                 return new NodeEncodingPane(content, dialogWidgetsOf(content), parent);
                             },
                             [](QWidget* pane, QDMNodeContentWidget*) {
                                 if (auto* encoding = qobject_cast<NodeEncodingPane*>(pane))
                                     encoding->onShown();
                             },
                             // A dialog filled anew encodes again when shown.
                             [](QWidget* pane, QDMNodeContentWidget*) {
                                 if (auto* encoding = qobject_cast<NodeEncodingPane*>(pane))
                                     encoding->onDialogContentRebuilt();
                             },
                             // The trigger flags are part of the node's header bytes;
                             // with real-time update off they wait for 手动更新 like an edit.
                             [](QWidget* pane, QDMNodeContentWidget*) {
                                 if (auto* encoding = qobject_cast<NodeEncodingPane*>(pane);
                                     encoding && encoding->isRealTimeUpdateEnabled())
                                     encoding->updateNumericEncoding();
                             }});
    // The encoding rows of the program line under the cursor are marked.
    NodeEditDialog::setPaneCursorLine(NodeEditDialog::EncodingPane,
                                      [](QWidget* pane, QDMNodeContentWidget*, int line) {
                                          if (auto* encoding = qobject_cast<NodeEncodingPane*>(pane))
                                              encoding->highlightCodeLine(line);
                                      });
    NodeEditDialog::setPane(NodeEditDialog::DiagramPane,
                            {[](QWidget* parent, QDMNodeContentWidget* content) -> QWidget* {
                                 return new NodeDiagramPane(content, dialogWidgetsOf(content), parent);
                             },
                             [](QWidget* pane, QDMNodeContentWidget*) {
                                 if (auto* diagram = qobject_cast<NodeDiagramPane*>(pane))
                                     diagram->onShown();
                             },
                             // The diagram follows the program text by itself.
                             {},
                             {}});
    // A multi-line selection read at the cursor is shown in the dialog's
    // encoding status.
    QDMNodeContentWidget::setMultiLineSelectionHint([](QDMNodeContentWidget* content, int lines) {
        NodeEditDialog* dialog = content ? NodeEditDialog::existingFor(content) : nullptr;
        if (auto* encoding = dialog ? qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane))
                                    : nullptr)
            encoding->showMultiLineSelectionHint(lines);
    });
    // What the content hands its encoding pane reaches the pane of its open dialog.
    QDMNodeContentWidget::setEncodingPaneLocator([](QDMNodeContentWidget* content) -> QDMNodeContentWidget::EncodingPaneCalls* {
        NodeEditDialog* dialog = content ? NodeEditDialog::existingFor(content) : nullptr;
        return dialog ? qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane)) : nullptr;
    });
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
