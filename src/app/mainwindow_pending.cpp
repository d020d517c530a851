// Commands whose work comes with other parts of the tool. Each says that
// its function is not available yet; the real command replaces its body.
#include "app/mainwindow.h"

void MainWindow::showModelSelectionDialog() { showPlaceholder(QStringLiteral("型号选择")); }
void MainWindow::showModuleLibrary() { showPlaceholder(QStringLiteral("指令库")); }
void MainWindow::showNodeModuleLibrary() { showPlaceholder(QStringLiteral("节点模板库")); }
void MainWindow::openContractDialog() { showPlaceholder(QStringLiteral("需求补充文档")); }
void MainWindow::openMachineGraphDialog() { showPlaceholder(QStringLiteral("导出状态机")); }
void MainWindow::calibrateDeviceTime() { showPlaceholder(QStringLiteral("校准时间")); }
void MainWindow::showNetworkInfo() { showPlaceholder(QStringLiteral("查看网口IP与端口号")); }
void MainWindow::modifyNetworkInfo() { showPlaceholder(QStringLiteral("修改IP地址与端口号")); }
void MainWindow::showOnlineMonitor() { showPlaceholder(QStringLiteral("在线监控")); }
