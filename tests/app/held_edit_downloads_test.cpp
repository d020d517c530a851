// The commands that take the program image to a file, a controller or a
// simulator while the node edit dialog of 传送带 shows an edit it refuses to
// write back: each still builds the program the nodes store, and its report
// names the shown edit that the program lacks, instead of a plain success.
// And the external simulator send tells why it sent nothing.
#include "app/communication_dialog.h"
#include "app/download_package.h"
#include "app/image_text.h"
#include "app/simulation_client.h"
#include "app/simulator_dialog.h"
#include "communication/peer_fixtures.h"
#include "communication/serial_config.h"
#include "encoding/global_data_encoder.h"
#include "resources/resource_manager.h"
#include "support/case_name.h"
#include "support/event_wait.h"
#include "support/test_paths.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace {

// A jump to frame 0, which no frame of the thread carries: the dialog's
// write-back refuses it.
const char* const kHeldJump = "L1_7[跳转]-->F0";
// How every report names it.
const char* const kHeldParagraph = "节点「传送带」（ID 1）的编辑窗口中，程序代码未写入节点：\n"
                                   "跳转指令验证失败：\n\n线程 1 中的跳转指令（帧号 7）没有对应的跳转目标\n\n"
                                   "请确保所有跳转指令都有对应的目标状态或动作。";

// The report of a command that did `done` with what the nodes store.
QString reportWithoutTheEdit(const QString& title, const QString& done, const char* made, const char* verb)
{
    return S("warning|%1|%2\n\n以下修改未能写入节点，%3中没有它们：\n\n%4\n\n请在节点编辑窗口中修正后再%5。")
        .arg(title, done, S(made), S(kHeldParagraph), S(verb));
}

// A loopback peer standing in for the external simulator: it records what
// arrives.
class SimulatorPeer {
public:
    bool listen() { return server.listen(QHostAddress::LocalHost, 0); }
    // The window's client, connected to the peer.
    bool connect(SimulationClient& client)
    {
        if (!client.connectToSimulator(S("127.0.0.1"), server.serverPort())
            || !server.waitForNewConnection(testsupport::kEventWaitMs))
            return false;
        socket = server.nextPendingConnection();
        return socket != nullptr;
    }
    // The payload of the one program packet (length, type, data), empty
    // when none came.
    QByteArray program(int waitMs = testsupport::kEventWaitMs)
    {
        const auto whole = [&] {
            if (socket)
                received += socket->readAll();
            return received.size() >= 4 && received.size() >= 4 + qFromBigEndian<qint32>(received.constData());
        };
        if (!QTest::qWaitFor(whole, waitMs))
            return QByteArray();
        return received.mid(5);
    }

    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QByteArray received;
};

// examples/conveyor.json opened from a file of its own.
class ConveyorWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        projectPath = openCopyOfTheExample(folder);
        dialogs->asked.clear();
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<SimulatorDialog*>(widget))
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SerialPortCatalog::setSource({});
        WindowTest::TearDown();
    }
    void connectSimulator()
    {
        ASSERT_TRUE(simulatorPeer.listen());
        ASSERT_TRUE(simulatorPeer.connect(*simulation));
        window->setSimulationClient(simulation.release());   // the window owns it
    }

    QTemporaryDir folder;
    QString projectPath;
    SimulatorPeer simulatorPeer;
    std::unique_ptr<SimulationClient> simulation = std::make_unique<SimulationClient>();
};

class HeldEditDownloadTest;

struct DownloadCommand {
    const char* what;
    void (*run)(HeldEditDownloadTest&);
    // What the user was told and what the command built or sent.
    void (*check)(HeldEditDownloadTest&);
};

void PrintTo(const DownloadCommand& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// 传送带's dialog open with the refused jump typed as its line 8, its
// auto-save still waiting.
class HeldEditDownloadTest : public ConveyorWindowTest, public ::testing::WithParamInterface<DownloadCommand> {
public:
    using ConveyorWindowTest::dialogs;
    using ConveyorWindowTest::folder;
    using ConveyorWindowTest::window;
    using ConveyorWindowTest::connectSimulator;
    using ConveyorWindowTest::simulatorPeer;

    void SetUp() override
    {
        ConveyorWindowTest::SetUp();
        storedProgram = firstNode()->content().programCode();
        stored = buildProgramImage(window->getScene(), *window->tryAssembleCommInterfaceEncodings(nullptr));
        ASSERT_TRUE(stored.ok);
        testsupport::LogCapture quiet;
        QDMNodeContentWidget::of(*firstNode())->showEditDialog();
        dialog = NodeEditDialog::existingFor(QDMNodeContentWidget::of(*firstNode()));
        ASSERT_NE(dialog.data(), nullptr);
        dialog->setUserDialogs(dialogs);
        QCoreApplication::processEvents();
        QTextCursor cursor(dialog->programEdit()->document()->lastBlock());
        cursor.insertText(S(kHeldJump) + u'\n');
        dialogs->asked.clear();
    }

    std::shared_ptr<Node> firstNode() const { return window->getScene()->getNodes().first(); }

    // The package of the stored program, as the export writes it.
    QByteArray storedPackage() const
    {
        CommunicationDialog recorder;
        recorder.setGlobalData(stored.bytes);
        EXPECT_TRUE(recorder.buildFrames());
        return DownloadPackageFile::packageBytes(recorder.getRecordedFrames(), uint32_t(stored.bytes.size()));
    }
    // The headerless form of the nodes as stored (no write-back is tried).
    QByteArray storedHeaderless() const
    {
        GlobalDataEncoder encoder;
        encoder.setScene(window->getScene());
        encoder.commInterfaceEncodings = window->tryAssembleCommInterfaceEncodings(nullptr).value_or(QByteArray());
        EXPECT_TRUE(encoder.generateGlobalEncoding());
        return encoder.getBinaryEncodedData();
    }
    // The download's own report of the stored image.
    QString downloadReport() const
    {
        const int fragments = int((stored.bytes.size() + 239) / 240);
        return reportWithoutTheEdit(S("部分修改未下载"),
                                    S("PLC协议下载完成！\n文件大小：%1 字节\n分片数量：%2").arg(stored.bytes.size()).arg(fragments),
                                    "下载的程序", "下载");
    }
    // The image a controller peer wrote to its dump.
    QString dumpedImage() const
    {
        return commtest::readJson(folder.filePath(S("dump.json"))).value(S("image")).toString();
    }

    QString storedProgram;
    ProgramImageResult stored;   // before the edit was typed
    QPointer<NodeEditDialog> dialog;
    std::unique_ptr<commtest::PeerProcess> controller;
    QByteArray built;            // what the command wrote or sent
};

TEST_P(HeldEditDownloadTest, BuildsTheStoredProgramAndNamesTheShownEdit)
{
    const DownloadCommand& command = GetParam();
    {
        testsupport::LogCapture quiet;
        command.run(*this);
    }
    command.check(*this);
    EXPECT_EQ(dialogs->askedOf(S("information")), QStringList());
    EXPECT_EQ(dialogs->askedOf(S("critical")), QStringList());
    // The edit is still where the user typed it, and nowhere else.
    EXPECT_EQ(firstNode()->content().programCode(), storedProgram);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->programEdit()->toPlainText().contains(S(kHeldJump)));
}

const DownloadCommand kCommands[] = {
    {"download package",
     [](HeldEditDownloadTest& t) {
         t.dialogs->saveAnswers = {t.folder.filePath(S("下载包.qvpkg"))};
         t.window->exportDownloadPackage();
     },
     [](HeldEditDownloadTest& t) {
         QFile package(t.folder.filePath(S("下载包.qvpkg")));
         ASSERT_TRUE(package.open(QIODevice::ReadOnly));
         const QByteArray expected = t.storedPackage();
         EXPECT_EQ(package.readAll(), expected);
         const quint16 frames = qFromBigEndian<quint16>(expected.constData() + 6);
         const int fragments = int((t.stored.bytes.size() + 239) / 240);
         EXPECT_EQ(t.dialogs->askedOf(S("warning")),
                   QStringList{reportWithoutTheEdit(S("部分修改未导出"),
                                                    S("下载包已导出：\n%1\n\n帧数量：%2\n编码总长度：%3\n分片数：%4")
                                                        .arg(package.fileName())
                                                        .arg(frames)
                                                        .arg(t.stored.bytes.size())
                                                        .arg(fragments),
                                                    "下载包", "导出")});
     }},
    {"network download",
     [](HeldEditDownloadTest& t) {
         t.controller = std::make_unique<commtest::PeerProcess>(
             commtest::python(),
             QStringList{commtest::peerScript(S("controller_peer.py")), S("--tcp"), S("--dump"),
                         t.folder.filePath(S("dump.json")), S("--net-address"), S("127.0.0.1"), S("--net-port"),
                         S("own")});
         ASSERT_TRUE(t.controller->ok()) << t.controller->errors().toStdString();
         EXPECT_TRUE(t.window->performNetworkDownload(S("127.0.0.1"), t.controller->port()));
         t.controller->stop();
     },
     [](HeldEditDownloadTest& t) {
         EXPECT_EQ(t.dumpedImage().toStdString(), t.stored.bytes.toHex().toStdString());
         EXPECT_EQ(t.dialogs->askedOf(S("warning")), QStringList{t.downloadReport()});
     }},
    // 下发程序: the question, then 下载 in the download dialog, to a
    // controller behind a pty pair.
    {"serial download",
     [](HeldEditDownloadTest& t) {
         commtest::PtyPair pty;
         ASSERT_TRUE(pty.ok());
         t.controller = commtest::startController(pty.peerSide(), t.folder.filePath(S("dump.json")));
         ASSERT_TRUE(t.controller->ok()) << t.controller->errors().toStdString();
         const QString port = pty.masterSide();
         SerialPortCatalog::setSource([port]() { return QStringList{port}; });
         t.dialogs->questionAnswers = {QMessageBox::Yes};
         t.dialogs->dialogAnswers = {[port](QDialog& dialog) {
             auto* download = qobject_cast<CommunicationDialog*>(&dialog);
             if (!download)
                 return int(QDialog::Rejected);
             QTimer::singleShot(0, download, [download, port]() {
                 download->portBox()->setCurrentText(port);
                 download->parityBox()->setCurrentIndex(download->parityBox()->findData(S("None")));
                 download->okButton()->click();
             });
             return download->exec();
         }};
         t.window->deployProgram();
         t.controller->stop();
     },
     [](HeldEditDownloadTest& t) {
         EXPECT_EQ(t.dumpedImage().toStdString(), t.stored.bytes.toHex().toStdString());
         EXPECT_EQ(t.dialogs->askedOf(S("ask")), QStringList{S("ask|确认|请确认是否编译过程序？")});
         EXPECT_EQ(t.dialogs->askedOf(S("warning")), QStringList{t.downloadReport()});
     }},
    {"simulator import",
     [](HeldEditDownloadTest& t) {
         t.window->openSimulator();
         for (QWidget* widget : QApplication::topLevelWidgets())
             if (auto* simulator = qobject_cast<SimulatorDialog*>(widget); simulator && simulator->isVisible()) {
                 simulator->setUserDialogs(t.dialogs);
                 simulator->importButton()->click();
                 t.built = simulator->importField()->text().toLatin1();
             }
     },
     [](HeldEditDownloadTest& t) {
         EXPECT_EQ(t.built, t.stored.text.toLatin1());
         EXPECT_EQ(t.dialogs->askedOf(S("warning")),
                   QStringList{reportWithoutTheEdit(S("部分修改未导入"),
                                                    S("导入编码数据完成，共 %1 字节").arg(t.stored.bytes.size()),
                                                    "导入的编码数据", "导入")});
     }},
    // The headerless form addresses its modules with one byte each: the
    // default devices leave no room for them, and go.
    {"external simulator send",
     [](HeldEditDownloadTest& t) {
         ResourceManager::getInstance()->clear();
         t.connectSimulator();
         t.window->sendToSimulator();
         t.built = t.simulatorPeer.program();
     },
     [](HeldEditDownloadTest& t) {
         const QByteArray expected = t.storedHeaderless();
         EXPECT_FALSE(expected.isEmpty());
         EXPECT_EQ(t.built, expected);
         EXPECT_EQ(t.dialogs->askedOf(S("warning")),
                   QStringList{reportWithoutTheEdit(S("部分修改未发送"),
                                                    S("已发送程序数据到仿真器，数据大小: %1 字节").arg(expected.size()),
                                                    "发送的程序数据", "发送")});
     }},
};

INSTANTIATE_TEST_SUITE_P(Window, HeldEditDownloadTest, ::testing::ValuesIn(kCommands));

// With the default devices the modules of conveyor.json start past what the
// headerless form's one-byte offsets address: nothing goes out, and the
// window says why.
TEST_F(ConveyorWindowTest, TheExternalSimulatorSendTellsWhyNothingWasSent)
{
    connectSimulator();
    testsupport::LogCapture log;
    window->sendToSimulator();
    EXPECT_EQ(dialogs->asked.join(u'\n').toStdString(),
              "warning|错误|无法发送程序数据到仿真器：\n"
              "无头二进制格式: 模块4 (节点触发标志头部) 的起始偏移量 548 超出1字节范围 (0-255)");
    EXPECT_EQ(log.texts("warning"), QStringList{S("编码数据为空")});
    EXPECT_EQ(simulatorPeer.program(100), QByteArray());
}

} // namespace
