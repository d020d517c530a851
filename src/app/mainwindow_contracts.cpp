// The requirement-contract command: each use opens another independent
// dialog on the window's project and chat service.
#include "app/mainwindow.h"

#include "contract_dialogs/contract_dialog.h"

void MainWindow::openContractDialog()
{
    auto* dialog = new contract_dialog(getScene(), getAIChatManager(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setUserDialogs(userDialogs.shared());
    dialog->show();
}
