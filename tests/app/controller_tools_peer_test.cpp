// The controller tools against real peers on this machine: the pymodbus
// controller and the scripted peer behind socat pty pairs, and the
// libmodbus slave for the online monitor.
#include "../communication/peer_fixtures.h"
#include "app/controller_clock.h"
#include "app/controller_clock_dialog.h"
#include "app/controller_network_address_dialog.h"
#include "download_fixture.h"
#include "encoding/checksums.h"
#include "support/case_name.h"
#include "support/event_wait.h"

#include <QComboBox>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

using namespace commtest;

namespace {

// Runs the clock and network address tools over a pty pair, with a scripted peer, a pymodbus
// controller or a libmodbus slave at the far end. A test starts its peer on one side, drives the
// dialog on the other, and then compares the dialogs' messages with the registers or requests the
// peer recorded. The fixture feeds the port list and a fixed time into sources shared by the whole
// process, so tests that replace them do so before the dialog is used. Answers to modal dialogs
// are likewise registered before the command that opens them.
QDateTime wednesday()
{
    return QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
}

// Register values from the controller's dump (0 where it holds nothing).
int registerOf(const QJsonObject& dump, int reg)
{
    return dump.value("registers").toObject().value(QString::number(reg)).toInt();
}

class ControllerToolsPeerTest : public DownloadWindowTest {
protected:
    void SetUp() override
    {
        DownloadWindowTest::SetUp();
        ASSERT_TRUE(pty.ok());
        // The port list offers just this side of the pty, so a dialog that picks from the list
        // talks to the test's peer.
        SerialPortCatalog::setSource([this]() { return QStringList{pty.masterSide()}; });
        controllerclock::setNowSource(wednesday);
    }
    void TearDown() override
    {
        // The time source is shared by the process, so the fixed time must not stay behind for
        // later tests.
        controllerclock::setNowSource({});
        DownloadWindowTest::TearDown();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Runs the clock command with the dialog filled in as given.
    void calibrate(const QString& port, const QString& parity, const QString& initial, const QString& pause = "0")
    {
        // Registered first because calibrateDeviceTime stays in the modal dialog until it closes.
        // The values are captured by copy.
        whenModal<ControllerClockDialog>([=](ControllerClockDialog* dialog) {
            // Adding the port as an item lets the tests select a path that the port list does not
            // offer.
            dialog->portBox()->addItem(port);
            dialog->portBox()->setCurrentText(port);
            dialog->parityBox()->setCurrentText(parity);
            dialog->initialBox()->setCurrentText(initial);
            dialog->pauseBox()->setCurrentText(pause);
            dialog->confirmButton()->click();
            // Without this the modal dialog would stay open after a refusal and
            // calibrateDeviceTime would not return.
            if (dialog->isVisible())
                dialog->reject();   // a refusal keeps it open
        });
        window->calibrateDeviceTime();
    }

    PtyPair pty;
    QTemporaryDir dir;
};

TEST_F(ControllerToolsPeerTest, ClockRegistersReachTheControllerAndTheReportNamesThem)
{
    auto controller = startController(pty.peerSide(), path("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    testsupport::LogCapture log;
    calibrate(pty.masterSide(), "0_None", S("是"));
    // The peer is stopped before its dump is read, so the file is no longer being written.
    controller->stop();
    const QJsonObject dump = readJson(path("dump.json"));
    // Registers 284 to 290 hold year, month, day, hour, minute, second and weekday. 5 March 2025
    // is a Wednesday, hence the final 3; at i = 3, register 287 must hold 14.
    const int expected[] = {2025, 3, 5, 14, 7, 9, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(registerOf(dump, 284 + i), expected[i]) << 284 + i;
    // The trigger is 2 when the initial box says 是 and 1 when it says 否.
    EXPECT_EQ(registerOf(dump, 280), 2);
    ASSERT_EQ(dialogs->askedOf("information").size(), 1);
    const QString report = dialogs->askedOf("information").first();
    EXPECT_TRUE(report.startsWith(S("information|校准时间|校准时间指令下发成功！"))) << report.toStdString();
    EXPECT_TRUE(report.contains(S("写入触发寄存器 280 = 2 （初始校时：清除补偿时间）\n串口：%1  站号：1  波特率：19200")
                                    .arg(pty.masterSide())));
    EXPECT_TRUE(log.contains(S("[校准时间] 写 280 触发寄存器成功，站号=1 trigger=2")));
}

TEST_F(ControllerToolsPeerTest, ThePauseComesBetweenTheTwoWrites)
{
    auto controller = startController(pty.peerSide(), path("dump.json"));
    ASSERT_TRUE(controller->ok());
    QElapsedTimer clock;
    clock.start();
    calibrate(pty.masterSide(), "0_None", S("否"), "500");
    // Only a lower bound holds, since the measured time also includes the dialog and both writes.
    EXPECT_GE(clock.elapsed(), 500);
    controller->stop();
    EXPECT_EQ(registerOf(readJson(path("dump.json")), 280), 1);
    EXPECT_EQ(dialogs->askedOf("information").size(), 1);
}

struct ClockFailureCase {
    const char* what;
    const char* behaviour;   // of the scripted peer; "" for no peer at all
    QStringList extra;
    // One request means the sequence ended at the time registers; two mean the trigger was also
    // tried.
    int requests;            // the peer's log
    const char* timeStep;
    const char* lastError;
};

void PrintTo(const ClockFailureCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class ClockFailureTest : public ControllerToolsPeerTest, public ::testing::WithParamInterface<ClockFailureCase> {};

TEST_P(ClockFailureTest, EveryFailureEndsInTheFailureReport)
{
    const ClockFailureCase& c = GetParam();
    auto peer = startScripted(pty.peerSide(), c.behaviour, path("log.txt"), c.extra);
    ASSERT_TRUE(peer->ok());
    calibrate(pty.masterSide(), "0_None", S("否"));
    // Stopping the peer first means its log is complete when the requests are counted.
    peer->stop();
    ASSERT_EQ(dialogs->askedOf("warning").size(), 1) << dialogs->asked.join('\n').toStdString();
    const QString report = dialogs->askedOf("warning").first();
    // The trigger step reads 失败 even when the time write failed and no trigger was sent, so the
    // two causes differ only in the first step and the last error.
    EXPECT_TRUE(report.contains(S("步骤：写时间寄存器(284~290) → %1\n步骤：写触发寄存器(280)     → 失败").arg(S(c.timeStep))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(S("最后错误：\n%1\n").arg(S(c.lastError)))) << report.toStdString();
    EXPECT_EQ(readLines(path("log.txt")).size(), c.requests);
    EXPECT_TRUE(dialogs->askedOf("information").isEmpty());
}

// A reply that does not match the write counts as a failure just like an exception reply. With
// "--after 1" the first request succeeds, so the time step reads 成功 and the trigger is the one
// refused.
INSTANTIATE_TEST_SUITE_P(
    Peers, ClockFailureTest,
    ::testing::Values(
        ClockFailureCase{"rejected time", "exception", {}, 1, "失败",
                         "写时间寄存器失败（地址 284~290，数量=7）。\n请检查串口连线、工作站号、波特率/校验位是否与PLC匹配。"},
        ClockFailureCase{"wrong echo", "wrong", {}, 1, "失败",
                         "写时间寄存器失败（地址 284~290，数量=7）。\n请检查串口连线、工作站号、波特率/校验位是否与PLC匹配。"},
        ClockFailureCase{"rejected trigger", "exception", {"--after", "1"}, 2, "成功",
                         "写触发寄存器失败（地址 280，值=1）。\n请检查PLC地址定义是否一致。"}),
    [](const auto& info) {
        std::string name = info.param.what;
        // Test names may hold only letters, digits and underscores, so the blanks have to go.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(ControllerToolsPeerTest, PortsThatCannotOpenAndRefusedParitiesSendNothing)
{
    const QString missing = "/nonexistent/ttyOrvanta";
    calibrate(missing, "0_None", S("否"));
    ASSERT_EQ(dialogs->askedOf("warning").size(), 1);
    EXPECT_TRUE(dialogs->askedOf("warning").first().contains(
        S("→ 失败\n步骤：写触发寄存器(280)     → 失败\n\n最后错误：\n无法打开串口 %1（波特率=19200，校验位=0_None）。").arg(missing)));

    auto peer = startScripted(pty.peerSide(), "ok", path("log.txt"));
    ASSERT_TRUE(peer->ok());
    // These parities are refused before anything is sent. Clearing the record each time lets the
    // whole exchange be compared: the dialog, then one warning.
    for (const char* parity : {"2_Mark", "4_Space"}) {
        dialogs->asked.clear();
        calibrate(pty.masterSide(), S(parity), S("否"));
        EXPECT_EQ(dialogs->asked,
                  (QStringList{S("dialog|校时对话框"),
                               S("warning|参数错误|当前校验位「%1」Qt 串口不支持（仅支持 None/Odd/Even）。\n请改用 0_None / "
                                 "1_Odd / 3_Even。")
                                   .arg(S(parity))}));
    }
    // Gives any stray bytes time to arrive, since an empty log read at once would prove little.
    QTest::qWait(100);
    peer->stop();
    EXPECT_TRUE(readLines(path("log.txt")).isEmpty());
}

TEST_F(ControllerToolsPeerTest, TheClockCannotBeReadWithoutAValidTime)
{
    // A default QDateTime is invalid, which stands for a clock that cannot be read. TearDown
    // removes this source too.
    controllerclock::setNowSource([] { return QDateTime(); });
    calibrate(pty.masterSide(), "0_None", S("否"));
    EXPECT_EQ(dialogs->asked.last(), S("critical|错误|无法读取当前系统时间。"));
}

// Holding registers as mbpoll, an independent master, reads them from the
// slave behind the pty (0-based references, one poll).
QMap<int, int> mbpollHolding(const QString& port, int start, int count)
{
    QProcess mbpoll;
    mbpoll.start("mbpoll", {"-m", "rtu", "-a", "1", "-b", "19200", "-P", "none", "-t", "4", "-0", "-1", "-o", "1",
                            "-r", QString::number(start), "-c", QString::number(count), port});
    // Stays empty if mbpoll does not finish in time; the caller asserts on that before comparing
    // registers.
    QMap<int, int> values;
    if (!mbpoll.waitForFinished(testsupport::kEventWaitMs))
        return values;
    // With the multiline option ^ matches at each line, so "[260]: 172" gives key 260 and value
    // 172, while header lines are skipped.
    static const QRegularExpression kLine(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"), QRegularExpression::MultilineOption);
    for (auto it = kLine.globalMatch(QString::fromLocal8Bit(mbpoll.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        values.insert(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return values;
}

TEST_F(ControllerToolsPeerTest, AnIndependentMasterReadsBackWhatTheToolsWroteToLibmodbus)
{
    auto slave = std::make_unique<PeerProcess>(libmodbusPeer(), QStringList{"--serial", pty.peerSide()});
    ASSERT_TRUE(slave->ok()) << slave->errors().toStdString();
    // The clock tool runs first and the network tool second, both against the same slave, so one
    // read at the end covers the writes of both.
    calibrate(pty.masterSide(), "0_None", S("否"));
    ASSERT_EQ(dialogs->askedOf("information").size(), 1) << dialogs->asked.join('\n').toStdString();
    whenModal<NetworkModifyDialog>([](NetworkModifyDialog* dialog) {
        dialog->addressEdit()->setText("172.16.0.9");
        dialog->portEdit()->setText("1502");
        dialog->modifyButton()->click();
    });
    window->modifyNetworkInfo();
    ASSERT_EQ(dialogs->askedOf("information").size(), 2) << dialogs->asked.join('\n').toStdString();

    // Both tools have closed the port, so mbpoll can open it.
    const QMap<int, int> values = mbpollHolding(pty.masterSide(), 260, 40);
    // The read starts at 260 and takes 40 registers, so its last one is 299, the apply command.
    // Register 280 holds 1 because the initial box said 否.
    const std::pair<int, int> expected[] = {{260, 172}, {261, 16}, {262, 0},  {263, 9},  {264, 1502}, {280, 1},
                                            {284, 2025}, {285, 3},  {286, 5},  {287, 14}, {288, 7},     {289, 9},
                                            {290, 3},    {299, 1}};
    ASSERT_FALSE(values.isEmpty());
    for (const auto& [reg, value] : expected)
        EXPECT_EQ(values.value(reg, -1), value) << reg;
}

// --- network address ---------------------------------------------------------

// The pymodbus controller with its network registers filled in.
std::unique_ptr<PeerProcess> startNetworkController(const QString& serial, const QString& dump, const QString& address,
                                                    const QString& port)
{
    return std::make_unique<PeerProcess>(python(), QStringList{peerScript("controller_peer.py"), "--serial", serial,
                                                               "--dump", dump, "--net-address", address,
                                                               "--net-port", port});
}

TEST_F(ControllerToolsPeerTest, ReadingShowsTheLowByteOfEachOctetRegisterAndThePort)
{
    // 320 is 0x0140: the octet is its low byte, 64.
    auto controller = startNetworkController(pty.peerSide(), path("dump.json"), "320.168.1.10", "8080");
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    NetworkInfoDialog dialog(window.get());
    EXPECT_EQ(dialog.statusBox()->toPlainText(), S("通信状态：等待连接..."));
    dialog.readButton()->click();
    // The first octet register holds 320; 320 - 256 = 64, so the address shown starts with 64,
    // while the others are below 256 and appear unchanged. The port is not cut to a byte, as 8080
    // shows.
    EXPECT_EQ(dialog.statusBox()->toPlainText(), S("通信状态：读取成功\nIP地址：64.168.1.10\n端口号：8080"));
    EXPECT_EQ(dialog.addressEdit()->text(), "64.168.1.10");
    EXPECT_EQ(dialog.portEdit()->text(), "8080");
}

struct ReadFailureCase {
    const char* behaviour;
    QStringList extra;
    const char* status;
};

void PrintTo(const ReadFailureCase& c, std::ostream* out) { testsupport::printCaseName(out, c.behaviour, c.status); }

class NetworkReadFailureTest : public ControllerToolsPeerTest, public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(NetworkReadFailureTest, RefusedRepliesClearTheFields)
{
    const ReadFailureCase& c = GetParam();
    auto peer = startScripted(pty.peerSide(), c.behaviour, path("log.txt"), c.extra);
    ASSERT_TRUE(peer->ok());
    NetworkInfoDialog dialog(window.get());
    // Old values are put in first, so that the empty fields at the end prove they were cleared.
    dialog.addressEdit()->setText("1.2.3.4");
    dialog.portEdit()->setText("99");
    QElapsedTimer clock;
    clock.start();
    dialog.readButton()->click();
    EXPECT_EQ(dialog.statusBox()->toPlainText(), S(c.status));
    EXPECT_TRUE(dialog.addressEdit()->text().isEmpty());
    EXPECT_TRUE(dialog.portEdit()->text().isEmpty());
    EXPECT_LT(clock.elapsed(), 1900) << "a complete refusal is judged without waiting out the reply time";
}

// In the last case the address is read and only the port request is refused. The address field
// must still end up empty, so a half-finished read leaves nothing on display.
INSTANTIATE_TEST_SUITE_P(
    Peers, NetworkReadFailureTest,
    ::testing::Values(ReadFailureCase{"exception", {}, "通信状态：读取IP地址失败"},
                      ReadFailureCase{"badcrc", {}, "通信状态：读取IP地址失败"},
                      ReadFailureCase{"exception", {"--after", "1"}, "通信状态：读取端口号失败"}));

TEST_F(ControllerToolsPeerTest, RepliesOfAnotherSlaveOrCutShortAreRefused)
{
    for (const char* behaviour : {"wrongslave", "truncated"}) {
        auto peer = startScripted(pty.peerSide(), behaviour, path("log.txt"));
        ASSERT_TRUE(peer->ok());
        NetworkInfoDialog dialog(window.get());
        // While the reply is awaited a second press cannot start another exchange.
        bool enabledWhileWaiting = true;
        // The click returns only when the exchange is over, so this timer can fire only from an
        // event loop running inside it. If the reply is judged sooner, the dialog is destroyed
        // first and the timer, which is tied to it, does not fire.
        QTimer::singleShot(300, &dialog, [&] { enabledWhileWaiting = dialog.readButton()->isEnabled(); });
        dialog.readButton()->click();
        EXPECT_EQ(dialog.statusBox()->toPlainText(), S("通信状态：读取IP地址失败")) << behaviour;
        if (QByteArray(behaviour) == "truncated") {   // the one that waits out the reply time
            EXPECT_FALSE(enabledWhileWaiting);
        }
        // A failed read has to give the button back, or the user could not try again.
        EXPECT_TRUE(dialog.readButton()->isEnabled());
    }
}

TEST_F(ControllerToolsPeerTest, AReplyInPiecesIsCollected)
{
    auto peer = startScripted(pty.peerSide(), "split", path("log.txt"));
    ASSERT_TRUE(peer->ok());
    NetworkInfoDialog dialog(window.get());
    dialog.readButton()->click();
    EXPECT_EQ(dialog.statusBox()->toPlainText(), S("通信状态：读取成功\nIP地址：0.0.0.0\n端口号：0"));
    // Slave 01, function 03: the first request reads 4 registers from 0x0104 = 260, the second
    // reads 1 register at 0x0108 = 264.
    EXPECT_EQ(readLines(path("log.txt")),
              (QStringList{"010301040004", "010301080001"}));   // requests without their CRC
}

TEST_F(ControllerToolsPeerTest, ModifyWritesOctetsPortThenTheApplyCommand)
{
    auto controller = startNetworkController(pty.peerSide(), path("dump.json"), "192.168.1.10", "502");
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    whenModal<NetworkModifyDialog>([](NetworkModifyDialog* dialog) {
        dialog->addressEdit()->setText("10.20.30.40");
        dialog->portEdit()->setText("8080");
        dialog->modifyButton()->click();
    });
    window->modifyNetworkInfo();
    controller->stop();
    // The full record is compared, so an extra question or warning would fail the test as well.
    EXPECT_EQ(dialogs->asked, (QStringList{S("dialog|修改IP地址与端口号"),
                                           S("information|成功|IP地址与端口号修改成功！\n设备将重启以应用新配置。")}));
    const QJsonObject dump = readJson(path("dump.json"));
    // Each octet has a register of its own from 260 to 263, the port follows in 264, and 1 in
    // register 299 is the apply command.
    const std::pair<int, int> registers[] = {{260, 10}, {261, 20}, {262, 30}, {263, 40}, {264, 8080}, {299, 1}};
    for (const auto& [reg, value] : registers)
        EXPECT_EQ(registerOf(dump, reg), value) << reg;
}

TEST_F(ControllerToolsPeerTest, AFailedWriteStopsBeforeTheApplyCommand)
{
    // The first two requests succeed and the third is refused.
    auto peer = startScripted(pty.peerSide(), "exception", path("log.txt"), {"--after", "2"});
    ASSERT_TRUE(peer->ok());
    NetworkModifyDialog dialog(window.get(), *dialogs);
    // Shown without a modal loop, so that the test can check that the dialog is still open after
    // the failure.
    dialog.show();
    dialog.addressEdit()->setText("10.20.30.40");
    dialog.portEdit()->setText("8080");
    dialog.modifyButton()->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|失败|修改失败，请检查设备连接和参数设置")});
    EXPECT_TRUE(dialog.isVisible());
    peer->stop();
    // Function 06 writes one register: 0x0104 = 260 gets 10, 261 gets 20, and the refused write is
    // 30 to 262. The last octet, the port and the apply command in 299 are not sent, so the device
    // is not told to use a half-written address.
    EXPECT_EQ(readLines(path("log.txt")), (QStringList{"01060104000a", "010601050014", "01060106001e"}));
}

TEST_F(ControllerToolsPeerTest, ModifyRefusesEntriesBeforeOpeningThePort)
{
    // The peer listens through the whole test, so its log would show a request from a refused
    // entry.
    auto peer = startScripted(pty.peerSide(), "ok", path("log.txt"));
    ASSERT_TRUE(peer->ok());
    NetworkModifyDialog dialog(window.get(), *dialogs);
    dialog.show();
    // Each case breaks one rule and keeps the other field valid, so the message can come only from
    // that rule. "1.2.3" lacks an octet and port 0 lies just below the range.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "80", "请输入IP地址"},
        {"1.2.3", "80", "请输入有效的IP地址"},
        {"1.2.3.4", "0", "请输入有效的端口号（1-65535）"},
    };
    for (const auto& [address, port, problem] : cases) {
        dialogs->asked.clear();
        dialog.addressEdit()->setText(address);
        dialog.portEdit()->setText(port);
        dialog.modifyButton()->click();
        EXPECT_EQ(dialogs->asked, QStringList{S("warning|错误|") + S(problem)}) << address;
        EXPECT_TRUE(dialog.isVisible());
    }
    const QString missing = "/nonexistent/ttyOrvanta";
    // The port list is swapped before the second dialog is built, so that it is this path the
    // dialog tries to open.
    SerialPortCatalog::setSource([missing]() { return QStringList{missing}; });
    NetworkModifyDialog closed(window.get(), *dialogs);
    closed.addressEdit()->setText("1.2.3.4");
    closed.portEdit()->setText("80");
    dialogs->asked.clear();
    closed.modifyButton()->click();
    ASSERT_EQ(dialogs->asked.size(), 1);
    // The text between these two ends is the reason for the failed open, which can differ by
    // system, so only the fixed parts are compared.
    EXPECT_TRUE(dialogs->asked.first().startsWith(S("warning|错误|无法打开串口\n错误：")));
    EXPECT_TRUE(dialogs->asked.first().endsWith(S("\n请确认波特率/校验位是否与设备当前参数一致")));
    QTest::qWait(100);
    peer->stop();
    EXPECT_TRUE(readLines(path("log.txt")).isEmpty());
}

TEST_F(ControllerToolsPeerTest, WithoutAnyPortBothDialogsAskForOne)
{
    // With an empty list the port box shows a notice instead of a port and is disabled. Both
    // dialogs have to see that the notice is not a port name and ask for one instead of trying to
    // open it.
    SerialPortCatalog::setSource([]() { return QStringList(); });
    NetworkInfoDialog reading(window.get());
    EXPECT_EQ(reading.serialRows().portBox->currentText(), S("未检测到可用串口"));
    EXPECT_FALSE(reading.serialRows().portBox->isEnabled());
    reading.readButton()->click();
    EXPECT_EQ(reading.statusBox()->toPlainText(), S("通信状态：请选择有效的COM端口"));
    NetworkModifyDialog writing(window.get(), *dialogs);
    writing.modifyButton()->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|错误|请选择有效的COM端口")});
}

} // namespace
