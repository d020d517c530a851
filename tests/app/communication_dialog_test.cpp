// The download dialog over real peers: pymodbus controllers behind a socat
// pty pair and on 127.0.0.1, and the dialog's own failure paths.
#include "app/communication_dialog.h"
#include "app_fixture.h"
#include "communication/peer_fixtures.h"
#include "communication/serial_config.h"
#include "support/scripted_user_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace commtest;

namespace {

// An image with a servo actuator and enough program bytes for three fragments.
QByteArray testImage()
{
    ImageParts parts;
    // This servo record stands behind the five servo frames that the recorded-frame tests below
    // count, so changing its fields can change those totals.
    parts.modules[3] = servoRecord(1, 0, {1500, 100, 120, 50}, 3);
    parts.modules[5] = emptyMap();
    parts.modules[6] = QByteArray::fromHex("FFFF");
    // Fifty records of 12 bytes make 600 program bytes, which alone need three fragments of 240
    // (600 / 240 = 2.5, rounded up). Each record is filled with its own index, so lost or swapped
    // data shows up when a controller's dump is compared with the image.
    for (int r = 0; r < 50; ++r)
        parts.programRecords.append(QByteArray(12, char(r)));
    return buildImage(parts);
}

// Replaces the two things a dialog would take from the machine it runs on: the list of serial
// ports and the answers to message boxes. Tests call listPorts before creating the dialog, because
// the port box is filled from the list as it stands then.
class CommunicationDialogTest : public AppStateTest {
protected:
    void TearDown() override
    {
        // The port source is static and would outlive the test, so a list set by one test would
        // leak into the next without this reset.
        SerialPortCatalog::setSource({});
        AppStateTest::TearDown();
    }
    void listPorts(const QStringList& ports)
    {
        // The lambda captures the list by value, since the catalogue calls it long after this
        // function's argument is gone.
        SerialPortCatalog::setSource([ports]() { return ports; });
    }
    std::unique_ptr<CommunicationDialog> makeDialog()
    {
        auto dialog = std::make_unique<CommunicationDialog>();
        dialog->setUserDialogs(dialogs);
        dialog->setGlobalData(testImage());
        // Short waits: the failures below need not last the real 10 s.
        dialog->download().setTiming({300, 0, 0, 0});
        // Two attempts with a 10 ms pause still go through the retry path, but keep a test with a
        // silent peer short.
        FrameExchangeTiming timing;
        timing.serialAttempts = 2;
        timing.serialRetryPauseMs = 10;
        dialog->exchange().setTiming(timing);
        return dialog;
    }
    // Shared with the dialogs under test, so a test can read what was asked while the dialog is
    // alive. Entries in asked have the form kind|title|text, in the order the boxes appeared.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
};

TEST_F(CommunicationDialogTest, StartsWithTheSerialDefaults)
{
    listPorts({"/dev/ttyS7", "/dev/ttyUSB0"});
    CommunicationDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), S("通信配置"));
    EXPECT_EQ(dialog.minimumSize(), QSize(500, 450));
    // With several ports listed, the first one is preselected.
    EXPECT_EQ(dialog.getComPort(), "/dev/ttyS7");
    EXPECT_EQ(dialog.portBox()->count(), 2);
    EXPECT_EQ(dialog.baudBox()->currentText(), "19200");
    EXPECT_EQ(dialog.getBaudRate(), 19200);
    // The parity box shows a label but carries the plain name as item data: "3_Even" is displayed
    // while getParity gives "Even". Code that selects an entry by name therefore has to use
    // findData, as the serial download test does.
    EXPECT_EQ(dialog.parityBox()->currentText(), "3_Even");
    EXPECT_EQ(dialog.getParity(), "Even");
    EXPECT_EQ(dialog.getDataBits(), 8);
    EXPECT_EQ(dialog.getStopBits(), 1);
    EXPECT_EQ(dialog.getSlaveAddress(), 1);
    EXPECT_EQ(dialog.slaveAddressBox()->minimum(), 1);
    EXPECT_EQ(dialog.slaveAddressBox()->maximum(), 247);
    EXPECT_TRUE(dialog.progressBar()->isHidden());
    EXPECT_EQ(dialog.okButton()->text(), S("确定"));
    EXPECT_EQ(dialog.cancelButton()->text(), S("取消"));
}

TEST_F(CommunicationDialogTest, WithoutAnyPortOkReportsThePlaceholderAsNotFound)
{
    listPorts({});
    auto dialog = makeDialog();
    EXPECT_EQ(dialog->portBox()->count(), 1);
    // The placeholder is an ordinary item of the disabled box, so getComPort returns its text and
    // OK puts that text where the port name goes in the not-found message.
    EXPECT_EQ(dialog->getComPort(), S("未检测到可用串口"));
    EXPECT_FALSE(dialog->portBox()->isEnabled());
    dialog->show();
    dialog->onOkClicked();
    EXPECT_EQ(dialogs->asked, QStringList{S("critical|错误|未检测到可用串口 没有被发现，或被其他设备占用")});
    EXPECT_TRUE(dialog->isVisible());
    // Rejected is also the value of a dialog that has not finished, so it is the visibility check
    // above that shows the dialog is still open.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(CommunicationDialogTest, PortThatVanishedBeforeOkKeepsTheDialogAndItsSettings)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    listPorts({pty.masterSide()});
    auto dialog = makeDialog();
    dialog->show();
    dialog->baudBox()->setCurrentIndex(dialog->baudBox()->findText("9600"));
    dialog->slaveAddressBox()->setValue(7);
    // The port disappears after the box was filled. OK has to look at the list again instead of
    // relying on the box, which still holds the old name.
    listPorts({});
    dialog->onOkClicked();
    EXPECT_EQ(dialogs->asked, QStringList{S("critical|错误|%1 没有被发现，或被其他设备占用").arg(pty.masterSide())});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->getComPort(), pty.masterSide());
    EXPECT_EQ(dialog->getBaudRate(), 9600);
    EXPECT_EQ(dialog->getSlaveAddress(), 7);
    EXPECT_TRUE(dialog->okButton()->isEnabled());
}

TEST_F(CommunicationDialogTest, PortThatCannotBeOpenedIsReportedWithItsError)
{
    const QString missing = QStringLiteral("/nonexistent/ttyOrvanta");
    // Listing the port lets it pass the presence check, so the failure comes from opening it and
    // gives a different message.
    listPorts({missing});
    auto dialog = makeDialog();
    dialog->show();
    dialog->onOkClicked();
    ASSERT_EQ(dialogs->asked.size(), 1);
    EXPECT_TRUE(dialogs->asked[0].startsWith(S("critical|错误|无法打开串口 %1: ").arg(missing)))
        << dialogs->asked[0].toStdString();
    // The text must be longer than the prefix, which means that a reason follows the colon.
    EXPECT_GT(dialogs->asked[0].size(), S("critical|错误|无法打开串口 %1: ").arg(missing).size());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CommunicationDialogTest, SerialDownloadReachesTheControllerAndAccepts)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Declared before the controller, so the directory is removed only after the controller object
    // is gone.
    QTemporaryDir dir;
    auto controller = startController(pty.peerSide(), dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    listPorts({pty.masterSide()});
    auto dialog = makeDialog();
    dialog->parityBox()->setCurrentIndex(dialog->parityBox()->findData("None"));   // ptys carry no parity
    dialog->show();
    dialog->onOkClicked();
    // The result can be read straight away because onOkClicked returns only when the download has
    // ended.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialogs->askedOf("critical"), QStringList());
    EXPECT_EQ(dialogs->askedOf("information").size(), 1);
    EXPECT_TRUE(dialogs->askedOf("information").value(0).startsWith(S("information|成功|PLC协议下载完成！")));
    EXPECT_TRUE(dialog->progressBar()->isHidden());
    const QJsonObject dump = readJson(dir.filePath("dump.json"));
    // The controller's dump holds the image as hex, and equality proves that the fragments arrived
    // complete and in order.
    EXPECT_EQ(dump.value("image").toString().toStdString(), testImage().toHex().toStdString());
    EXPECT_TRUE(dump.value("ended").toBool());
}

TEST_F(CommunicationDialogTest, FailedSerialDownloadLeavesTheDialogOpenForAnotherTry)
{
    PtyPair pty;   // nobody answers on the other side
    ASSERT_TRUE(pty.ok());
    listPorts({pty.masterSide()});
    auto dialog = makeDialog();
    dialog->show();
    dialog->onOkClicked();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_TRUE(dialog->cancelButton()->isEnabled());
    // Exactly one box is expected: the retries stay silent, and the run stops at the first failing
    // step instead of reporting the later ones too.
    EXPECT_EQ(dialogs->asked,
              QStringList{S("critical|错误|发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。")});
    EXPECT_TRUE(dialogs->askedOf("information").isEmpty());
}

TEST_F(CommunicationDialogTest, TcpModeShowsOnlyTheBarAndCancel)
{
    listPorts({"/dev/ttyS0"});
    CommunicationDialog dialog;
    dialog.setTransportTcp("192.168.1.20", 502, 1);
    EXPECT_EQ(dialog.windowTitle(), S("网口下载 - 192.168.1.20:502"));
    EXPECT_EQ(dialog.minimumHeight(), 120);
    // The casts give the braced list one element type, which the loop needs. The dialog is not
    // shown here, so isVisible would be false for all of them; isHidden tells which ones were
    // hidden explicitly.
    for (QWidget* control : {static_cast<QWidget*>(dialog.portBox()), static_cast<QWidget*>(dialog.baudBox()),
                             static_cast<QWidget*>(dialog.parityBox()), static_cast<QWidget*>(dialog.dataBitsBox()),
                             static_cast<QWidget*>(dialog.stopBitsBox()),
                             static_cast<QWidget*>(dialog.slaveAddressBox()),
                             static_cast<QWidget*>(dialog.okButton())})
        EXPECT_TRUE(control->isHidden()) << control->metaObject()->className();
    // The labels have no accessors of their own, so they are found by type.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
    EXPECT_FALSE(dialog.progressBar()->isHidden());
    EXPECT_FALSE(dialog.cancelButton()->isHidden());
}

TEST_F(CommunicationDialogTest, TcpDownloadThatCannotStartSaysWhy)
{
    QTcpServer closed;   // a port that was free a moment ago and refuses now
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The system picked this port, and it must be read before close, after which the server no
    // longer reports it.
    const quint16 refusedPort = closed.serverPort();
    closed.close();
    struct Case {
        const char* what;
        bool tcpMode;
        QString host;
        quint16 port;
        QStringList asked;
    };
    // In serial mode the call refuses without a box, a missing port or host gives the same
    // message, and only the last case gets as far as connecting.
    const Case cases[] = {
        {"serial mode", false, "127.0.0.1", 502, {}},
        {"port 0", true, "127.0.0.1", 0, {S("critical|错误|TCP 参数未设置")}},
        {"empty host", true, "", 502, {S("critical|错误|TCP 参数未设置")}},
        {"refused", true, "127.0.0.1", refusedPort,
         {S("critical|错误|TCP 连接失败：127.0.0.1:%1").arg(refusedPort)}},
    };
    for (const Case& c : cases) {
        // The recorder is shared by all cases, so entries of the previous case have to go first.
        dialogs->asked.clear();
        auto dialog = makeDialog();
        if (c.tcpMode)
            dialog->setTransportTcp(c.host, c.port, 1);
        EXPECT_FALSE(dialog->startTcpDownload()) << c.what;
        EXPECT_EQ(dialogs->asked, c.asked) << c.what;
        // A start that failed must not leave a client behind in the exchange.
        EXPECT_EQ(dialog->exchange().tcpClient(), nullptr) << c.what;
    }
}

TEST_F(CommunicationDialogTest, TcpDownloadReachesTheControllerOnLoopback)
{
    QTemporaryDir dir;
    auto controller = startTcpController(dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    auto dialog = makeDialog();
    dialog->setTransportTcp("127.0.0.1", controller->port(), 1);
    EXPECT_TRUE(dialog->startTcpDownload()) << dialogs->asked.join('\n').toStdString();
    EXPECT_EQ(dialogs->askedOf("critical"), QStringList());
    // The client is released after a successful download as well.
    EXPECT_EQ(dialog->exchange().tcpClient(), nullptr);
    const QJsonObject dump = readJson(dir.filePath("dump.json"));
    EXPECT_EQ(dump.value("image").toString().toStdString(), testImage().toHex().toStdString());
}

TEST_F(CommunicationDialogTest, RecordOnlyRunCollectsTheFramesWithoutABox)
{
    listPorts({});
    CommunicationDialog empty;
    empty.setUserDialogs(dialogs);
    // Without global data there is nothing to build frames from.
    EXPECT_FALSE(empty.buildFrames());

    auto dialog = makeDialog();
    ASSERT_TRUE(dialog->buildFrames());
    const QList<QByteArray> frames = dialog->getRecordedFrames();
    // Rounds up to whole fragments: 600 bytes would give (600 + 239) / 240 = 3.
    const int fragments = (testImage().size() + 239) / 240;
    ASSERT_EQ(frames.size(), 1 + 5 + 1 + fragments + 1);   // map, servo fields, start, fragments, end
    EXPECT_EQ(frames.first().left(2).toHex(), "0170");
    EXPECT_EQ(frames.last().toHex(), "0170020003");
    // Recording is switched off again after the run, so a later OK is not caught in record mode.
    EXPECT_FALSE(dialog->isRecordOnly());
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(CommunicationDialogTest, EveryFrameTakesTheSlaveAddressShownWhenItIsSent)
{
    listPorts({});
    auto dialog = makeDialog();
    // The address is changed while the download runs, when it reaches the
    // variables: the frames before them go to slave 1, the rest to slave 2.
    dialog->download().variableSource = [&dialog]() {
        // Changing the box from inside the callback shows whether the address is read for each
        // frame or only once at the start.
        dialog->slaveAddressBox()->setValue(2);
        DownloadVariable variable;
        variable.typeCode = "G";
        variable.name = "G5";
        variable.index = 5;
        variable.size = 2;
        variable.value = 258;
        return QList<DownloadVariable>{variable};
    };
    ASSERT_TRUE(dialog->buildFrames());
    const QList<QByteArray> frames = dialog->getRecordedFrames();
    const int fragments = (testImage().size() + 239) / 240;
    ASSERT_EQ(frames.size(), 1 + 5 + 1 + 1 + fragments + 1);   // map, servo fields, variable, start, fragments, end
    QByteArray slaves;
    for (const QByteArray& frame : frames)
        slaves.append(frame.at(0));
    // The first byte of a frame is the slave address. Six frames precede the change (map and five
    // servo fields); the variable, the start, the fragments and the end make up the other 3 +
    // fragments.
    EXPECT_EQ(slaves.toHex(), QByteArray(6, '\1').append(QByteArray(3 + fragments, '\2')).toHex());
    // Slave 02, Modbus function 10 (write multiple registers), address 7535, one register, two
    // data bytes, then 258 as 0102 with the high byte first. The recorded frame carries no
    // checksum.
    EXPECT_EQ(frames.at(6).toHex(), "0210753500010201" "02");
}

} // namespace
