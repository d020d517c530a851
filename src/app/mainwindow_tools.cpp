// Controller tools of the window: the clock, the network address, the
// online monitor, the single-variable write, the model catalogue and the
// hand-off to an external simulator.
#include "app/controller_catalogue.h"
#include "app/controller_catalogue_dialog.h"
#include "app/controller_clock.h"
#include "app/controller_clock_dialog.h"
#include "app/controller_network_address_dialog.h"
#include "app/external_simulator_send.h"
#include "app/held_edits_text.h"
#include "app/mainwindow.h"
#include "app/online_monitor_window.h"
#include "app/simulation_client.h"
#include "app/variable_write.h"
#include "dialogs/user_dialogs.h"

#include <QPointer>

#include <spdlog/spdlog.h>

void MainWindow::calibrateDeviceTime()
{
    ControllerClockDialog dialog(this, dialogs());
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    const QDateTime time = controllerclock::now();
    if (!time.isValid()) {
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("无法读取当前系统时间。"));
        return;
    }
    const controllerclock::ClockOutcome outcome = controllerclock::calibrate(dialog.request(), time);
    if (outcome.succeeded())
        dialogs().information(this, controllerclock::kReportTitle, controllerclock::successText(outcome));
    else
        dialogs().warning(this, controllerclock::kReportTitle, controllerclock::failureText(outcome));
}

void MainWindow::showNetworkInfo()
{
    NetworkInfoDialog dialog(this);
    dialogs().exec(dialog);
}

void MainWindow::modifyNetworkInfo()
{
    NetworkModifyDialog dialog(this, dialogs());
    dialogs().exec(dialog);
}

void MainWindow::showOnlineMonitor()
{
    QPointer<OnlineMonitorWindow>& existing = OnlineMonitorWindow::instance();
    if (existing) {
        if (existing->isMinimized())
            existing->showNormal();
        existing->show();
        existing->raise();
        existing->activateWindow();
        return;
    }
    dialogs();   // the monitor shares the window's seam
    QPointer<MainWindow> window(this);
    existing = new OnlineMonitorWindow([window]() { return window ? window->getScene() : nullptr; }, userDialogs.shared());
    existing->show();
}

void MainWindow::showModelSelectionDialog()
{
    ModelCatalogueDialog dialog(this, catalogue::catalogueFilePath());
    dialogs().exec(dialog);
}

void MainWindow::sendVariableData(SerialManager* serialManager, int slaveAddress, int modbusAddr,
                                  const QVariant& value, const QString& typeCode)
{
    if (!serialManager) {
        spdlog::error("发送变量数据失败！");
        return;
    }
    variablewrite::sendFrame(*serialManager, slaveAddress, modbusAddr, value, typeCode);
}

void MainWindow::onModbusWriteCompleted(bool success, int bytesWritten)
{
    if (success) {
        dialogs().information(this, QStringLiteral("成功"), QStringLiteral("数据发送成功！\n发送字节数: %1").arg(bytesWritten));
        spdlog::info("ModbusRTU数据发送成功，字节数: {}", bytesWritten);
    } else {
        dialogs().warning(this, QStringLiteral("失败"), QStringLiteral("数据发送失败"));
        spdlog::warn("ModbusRTU数据发送失败");
    }
}

void MainWindow::onModbusErrorOccurred(const QString& error)
{
    dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("通信错误: %1").arg(error));
    spdlog::error("ModbusRTU通信错误: {}", error.toStdString());
}

void MainWindow::setSimulationClient(SimulationClient* client)
{
    if (simulationClient && simulationClient != client)
        delete simulationClient.data();
    simulationClient = client;
}

void MainWindow::sendToSimulator()
{
    QString interfaceProblem;
    const std::optional<QByteArray> interfaces = tryAssembleCommInterfaceEncodings(&interfaceProblem);
    const ExternalSimulatorSend send = sendProgramToSimulator(simulationClient, scene, interfaces, interfaceProblem);
    if (!send.problem.isEmpty()) {
        dialogs().warning(this, QStringLiteral("错误"), send.problem);
        return;
    }
    if (send.sent && !send.held.isEmpty())
        dialogs().warning(this, heldedits::notInTitle(heldedits::Product::SimulatorSend),
                          heldedits::reportWithout(QStringLiteral("已发送程序数据到仿真器，数据大小: %1 字节").arg(send.bytes),
                                                   heldedits::Product::SimulatorSend, send.held));
}
