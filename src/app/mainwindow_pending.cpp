// Commands whose work comes with other parts of the tool. Each says that
// its function is not available yet; the real command replaces its body.
#include "app/mainwindow.h"

void MainWindow::exportProject() { showPlaceholder(QStringLiteral("导出数据集")); }
void MainWindow::openAiSimplifyDialog() { showPlaceholder(QStringLiteral("AI 精简程序代码")); }
