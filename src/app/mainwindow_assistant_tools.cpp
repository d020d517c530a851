// The assistant tools of the export menu: the dataset export and the
// program-code simplification, each a new modeless window per command.
#include "app/mainwindow.h"

#include "assistant/ai_simplify_dialog.h"
#include "assistant/export_dataset_dialog.h"

void MainWindow::exportProject()
{
    dialogs();
    auto* dialog = new ExportDatasetDialog(scene, aiChatManager, nullptr);
    dialog->setUserDialogs(userDialogs.shared());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::openAiSimplifyDialog()
{
    dialogs();
    auto* dialog = new AiSimplifyDialog(scene, aiChatManager, nullptr);
    dialog->setUserDialogs(userDialogs.shared());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
