#include "app/mainwindow.h"

#include "app/global_instruction_search.h"
#include "dialogs/user_dialogs.h"

#include <QDockWidget>

QWidget* MainWindow::createGlobalInstructionSearchPanel(QDockWidget* dock)
{
    globalSearchPanel = new GlobalInstructionSearchPanel([this]() { return scene; },
                                                         [this]() -> UserDialogs& { return dialogs(); }, dock);
    return globalSearchPanel;
}
