// Download to the controller from the window: deploy over a serial port,
// the download package, the network download and the simulator hand-off.
// Every image built here takes the checked interface assembly as module 1:
// a refused interface record stops the command with its reason instead of
// sending an image without its interface module. An image is built of the
// nodes as stored: where an open node edit dialog shows an edit it could not
// write back, the command still runs and its report names that edit.
#include "app/communication_dialog.h"
#include "app/download_package.h"
#include "app/held_edits_text.h"
#include "app/image_text.h"
#include "app/mainwindow.h"
#include "app/network_address_dialog.h"
#include "app/network_download.h"
#include "app/simulator_dialog.h"
#include "communication/modbus_tcp_client.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <spdlog/spdlog.h>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kNoScene = QStringLiteral("场景为空，无法生成编码数据");
const QString kEmptyImage = QStringLiteral("编码数据为空");

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The image of the window's project, or why there is none.
struct WindowImage {
    ProgramImageResult build;
    QString interfaceProblem;   // set when an interface record was refused
    bool ok() const { return interfaceProblem.isEmpty() && build.ok; }
    // The reasons for the user: the interface's, else the encoder's.
    QString reasons() const { return interfaceProblem.isEmpty() ? build.errors.join(QLatin1Char('\n')) : interfaceProblem; }
};

WindowImage buildWindowImage(const MainWindow& window)
{
    WindowImage image;
    QString problem;
    const std::optional<QByteArray> interfaces = window.tryAssembleCommInterfaceEncodings(&problem);
    if (!interfaces) {
        image.interfaceProblem = problem.isEmpty() ? QStringLiteral("通信接口无法编码") : problem;
        return image;
    }
    image.build = buildProgramImage(window.getScene(), *interfaces);
    return image;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

void MainWindow::deployProgram()
{
    if (dialogs().question(this, QStringLiteral("确认"), QStringLiteral("请确认是否编译过程序？"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!scene) {
        dialogs().warning(this, kErrorTitle, kNoScene);
        return;
    }
    const WindowImage image = buildWindowImage(*this);
    if (!image.interfaceProblem.isEmpty()) {
        dialogs().warning(this, kErrorTitle, QStringLiteral("生成全局编码失败：\n%1").arg(image.interfaceProblem));
        return;
    }
    if (!image.build.ok) {
        dialogs().warning(this, kErrorTitle, QStringLiteral("生成全局编码失败"));
        return;
    }
    if (image.build.bytes.isEmpty()) {
        dialogs().warning(this, kErrorTitle, kEmptyImage);
        return;
    }
    CommunicationDialog download(this);
    download.setUserDialogs(userDialogs.shared());
    download.setGlobalData(image.build.bytes);
    download.setHeldEdits(image.build.held);
    if (dialogs().exec(download) != QDialog::Accepted)
        return;
    spdlog::info("PLC程序下载完成");
    TypedVariableManager::getInstance()->fixModbusAddresses();
    spdlog::info("Modbus地址已固定");
}

void MainWindow::openSimulator()
{
    static QPointer<SimulatorDialog> s_simulatorDialog;
    if (s_simulatorDialog) {
        s_simulatorDialog->raise();
        s_simulatorDialog->activateWindow();
        return;
    }
    auto* simulator = new SimulatorDialog(nullptr);
    simulator->setAttribute(Qt::WA_DeleteOnClose);
    simulator->setUserDialogs(userDialogs.shared());
    // Every import builds the image anew, so it sees the project as it is
    // then; a window that has gone gives nothing.
    QPointer<MainWindow> window(this);
    simulator->setEncodedDataProvider([window]() -> QString {
        if (!window || !window->getScene())
            return QString();
        const WindowImage image = buildWindowImage(*window);
        return image.ok() ? image.build.text : QString();
    });
    simulator->setHeldEditsSource([window]() {
        return window && window->getScene() ? window->getScene()->heldEdits() : QList<HeldEdit>();
    });
    s_simulatorDialog = simulator;
    simulator->show();
}

void MainWindow::exportDownloadPackage()
{
    if (!scene) {
        dialogs().warning(this, kErrorTitle, kNoScene);
        return;
    }
    const WindowImage image = buildWindowImage(*this);
    if (!image.ok()) {
        dialogs().warning(this, kErrorTitle, QStringLiteral("生成全局编码失败：\n%1").arg(image.reasons()));
        return;
    }
    const QByteArray bytes = image.build.bytes;
    if (bytes.isEmpty()) {
        dialogs().warning(this, kErrorTitle, kEmptyImage);
        return;
    }

    QList<QByteArray> frames;
    {
        CommunicationDialog recorder(this);
        recorder.setUserDialogs(userDialogs.shared());
        recorder.setGlobalData(bytes);
        if (!recorder.buildFrames()) {
            dialogs().warning(this, kErrorTitle, QStringLiteral("生成报文清单失败"));
            return;
        }
        frames = recorder.getRecordedFrames();
    }
    if (frames.isEmpty()) {
        dialogs().warning(this, kErrorTitle, QStringLiteral("报文清单为空"));
        return;
    }

    const QString proposed =
        QStringLiteral("下载包_%1.qvpkg").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    const QString path = dialogs().getSaveFileName(this, QStringLiteral("导出下载包"), proposed,
                                                   QStringLiteral("下载包文件 (*.qvpkg);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    const QString textPath = DownloadPackageFile::companionTextPath(path);
    // The save dialog does not ask about existing files; both files that
    // would be replaced are asked about before anything is written.
    for (const QString& target : {path, textPath}) {
        if (QFileInfo::exists(target)
            && !dialogs().confirmOverwrite(this, QStringLiteral("导出下载包"),
                                           QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(target).fileName())))
            return;
    }

    const uint32_t length = static_cast<uint32_t>(bytes.size());
    const QByteArray package = DownloadPackageFile::packageBytes(frames, length);
    const QString listing = DownloadPackageFile::listingText(
        frames, length, DownloadPackageFile::storeVariables(*TypedVariableManager::getInstance()));
    if (!writeWhole(path, package)) {
        dialogs().warning(this, kErrorTitle, QStringLiteral("无法写入文件：") + path);
        return;
    }
    if (!writeWhole(textPath, listing.toUtf8()))
        spdlog::warn("下载包清单未写入：{}", utf8(textPath));

    // One pass over the four: a path holding "%2" stays as it is.
    const QString exported = QStringLiteral("下载包已导出：\n%1\n\n帧数量：%2\n编码总长度：%3\n分片数：%4")
                                 .arg(path, QString::number(frames.size()), QString::number(length),
                                      QString::number(DownloadPackageFile::fragmentCount(length)));
    const QList<HeldEdit>& held = image.build.held;
    if (held.isEmpty())
        dialogs().information(this, QStringLiteral("完成"), exported);
    else
        dialogs().warning(this, heldedits::notInTitle(heldedits::Product::DownloadPackage),
                          heldedits::reportWithout(exported, heldedits::Product::DownloadPackage, held));
}

void MainWindow::onNetworkDownload()
{
    ModbusTcpClient checkClient(this);
    std::optional<NetworkDownload::CheckResult> check;
    const QPointer<NetworkAddressDialog> addressDialog = new NetworkAddressDialog(this, dialogs());
    // The controller's address is read while the dialog is still up: it is
    // modal, so the window takes no other command while the check waits.
    addressDialog->setControllerCheck([this, &checkClient, &check](const QString& address, uint16_t port) {
        check = checkNetworkController(checkClient, address, port);
    });
    const int result = dialogs().exec(*addressDialog);
    if (!addressDialog)
        return;
    const QString address = addressDialog->address();
    const quint16 port = addressDialog->port();
    addressDialog->setControllerCheck({});
    addressDialog->deleteLater();
    if (result == QDialog::Accepted && check)
        finishNetworkDownload(checkClient, address, port, *check);
}

bool MainWindow::performNetworkDownload(const QString& address, quint16 port)
{
    ModbusTcpClient checkClient(this);
    return finishNetworkDownload(checkClient, address, port, checkNetworkController(checkClient, address, port));
}

NetworkDownload::CheckResult MainWindow::checkNetworkController(ModbusTcpClient& client, const QString& address,
                                                                quint16 port)
{
    spdlog::info("开始网口下载，IP: {}, 端口: {}", utf8(address), port);
    const std::optional<std::array<uint16_t, 4>> octets = NetworkDownload::parseAddress(address);
    if (!octets)
        return {QStringLiteral("IP地址格式不正确"), QStringLiteral("网口下载失败：IP地址格式不正确")};
    if (!scene)
        return {kNoScene, QString()};
    client.setTiming(networkCheckTiming);
    if (!client.connectToDevice(address, port, 3000))
        return {QStringLiteral("无法连接到设备，请检查IP地址和端口号是否正确"),
                QStringLiteral("网口下载失败：无法连接到设备")};
    return NetworkDownload::checkControllerAddress(client, *octets, port, address);
}

bool MainWindow::finishNetworkDownload(ModbusTcpClient& checkClient, const QString& address, quint16 port,
                                       const NetworkDownload::CheckResult& check)
{
    auto fail = [&](const QString& text, const QString& logLine) {
        dialogs().warning(this, kErrorTitle, text);
        if (!logLine.isEmpty())
            spdlog::error("{}", utf8(logLine));
        if (checkClient.isConnected())
            checkClient.disconnectFromDevice();
        return false;
    };
    if (!check.ok())
        return fail(check.problem, check.logLine);

    spdlog::info("IP/端口校验通过，开始生成全局编码数据");
    const WindowImage image = buildWindowImage(*this);
    if (!image.ok())
        return fail(QStringLiteral("生成全局编码失败:\n%1").arg(image.reasons()),
                    QStringLiteral("网口下载失败：生成全局编码失败"));
    if (image.build.bytes.isEmpty())
        return fail(kEmptyImage, QStringLiteral("网口下载失败：编码数据为空"));
    checkClient.disconnectFromDevice();

    CommunicationDialog download(this);
    download.setUserDialogs(userDialogs.shared());
    download.setGlobalData(image.build.bytes);
    download.setHeldEdits(image.build.held);
    download.setTransportTcp(address, port, 1);
    bool downloaded = false;
    // Started from the dialog's own event loop, so the dialog is on screen
    // while the download runs.
    QTimer::singleShot(0, &download, [&download, &downloaded]() {
        downloaded = download.startTcpDownload();
        download.accept();
    });
    const int result = download.exec();
    if (result == QDialog::Accepted && downloaded) {
        spdlog::info("网口下载完成");
        TypedVariableManager::getInstance()->fixModbusAddresses();
        spdlog::info("Modbus地址已固定");
        return true;
    }
    return fail(QStringLiteral("网口下载未完成。请查看日志/详细信息。"), QStringLiteral("网口下载失败：下载流程未成功"));
}
