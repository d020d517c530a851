// "导出状态机(&M)...": a new machine state graph window each time, with the
// window's own chat service and scene. The window is not modal, deletes
// itself when closed, and the main window keeps no pointer to it.
#include "app/mainwindow.h"

#include "machine_graph/machine_graph_dialog.h"

void MainWindow::openMachineGraphDialog()
{
    auto* dialog = new machine_graph_dialog(aiChatManager, scene, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setUserDialogs(userDialogs.shared());
    // A window without parent would outlive the main window otherwise.
    connect(this, &QObject::destroyed, dialog, &QWidget::close);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
