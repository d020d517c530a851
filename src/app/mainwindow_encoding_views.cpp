// The main window's encoding-view commands: the global encoding view and the
// program code export.
#include "app/global_encoding_view.h"
#include "app/mainwindow.h"
#include "node_content/program_code_export.h"

#include "dialogs/user_dialogs.h"

#include <QPointer>

void MainWindow::showGlobalEncoding()
{
    GlobalEncodingInput input;
    input.scene = scene;
    // The view may outlive the window; it then finds no interfaces.
    input.interfaces = [window = QPointer<MainWindow>(this)](QString* error) -> std::optional<QByteArray> {
        if (!window) {
            *error = QStringLiteral("主窗口已关闭，无法读取通信接口");
            return std::nullopt;
        }
        return window->tryAssembleCommInterfaceEncodings(error);
    };
    dialogs();   // makes sure the window's seam exists before the view shares it
    GlobalEncodingView::open(input, userDialogs.shared());
}

void MainWindow::exportProgramCode()
{
    ProgramCodeExport::exportScene(this, scene, dialogs());
}
