#include "app/mainwindow.h"

#include "node_editor/node_edit_dialog.h"

#include <QApplication>

void MainWindow::installNodeEditor()
{
    NodeEditDialog::install();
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
