// The network download: its remembered entries and input rules, the check
// of the controller's own address against a pymodbus controller on
// 127.0.0.1, and the download that follows.
#include "app/network_address_dialog.h"
#include "app/network_download.h"
#include "communication/peer_fixtures.h"
#include "download_fixture.h"
#include "variables/typed_variable_manager.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QJsonArray>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace commtest;

namespace {

TEST(NetworkDownloadRules, OfferedHistoryKeepsFiveWithTheDefault)
{
    struct Case {
        QStringList stored;
        QStringList offered;
    };
    const Case cases[] = {
        {{}, {"D"}},
        {{"a", "b", "a"}, {"a", "b", "D"}},
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "D"}},
        {{"a", "D", "b", "c", "d", "e", "f"}, {"a", "D", "b", "c", "d"}},
        {{"a", "b", "c", "d", "e", "f", "D"}, {"a", "b", "c", "d", "e"}},   // the default beyond five is cut too
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkDownload::offeredHistory(c.stored, "D"), c.offered) << c.stored.join(',').toStdString();
}

TEST(NetworkDownloadRules, UsedEntryMovesToTheFront)
{
    EXPECT_EQ(NetworkDownload::rememberedHistory({"a", "b", "c"}, "b"), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(NetworkDownload::rememberedHistory({"a", "b", "c", "d", "e"}, "f"), (QStringList{"f", "a", "b", "c", "d"}));
    EXPECT_EQ(NetworkDownload::rememberedHistory({}, "a"), QStringList{"a"});
}

TEST(NetworkDownloadRules, PortAndAddressTexts)
{
    const struct {
        const char* text;
        int port;   // -1: refused
    } ports[] = {{"1", 1}, {"502", 502}, {"65535", 65535}, {"50000", 50000}, {"0", -1},
                 {"65536", -1}, {"abc", -1}, {"-1", -1}, {"", -1}, {"0x10", -1}};
    for (const auto& c : ports) {
        const std::optional<uint16_t> port = NetworkDownload::parsePort(QString::fromLatin1(c.text));
        EXPECT_EQ(port ? int(*port) : -1, c.port) << c.text;
    }
    const struct {
        const char* text;
        bool ok;
    } addresses[] = {{"192.168.1.88", true}, {"0.0.0.0", true}, {"255.255.255.255", true}, {"1.2.3", false},
                     {"1.2.3.4.5", false}, {"1.2.256.4", false}, {"1.-2.3.4", false}, {"1..3.4", false},
                     {"a.b.c.d", false}};
    for (const auto& c : addresses)
        EXPECT_EQ(NetworkDownload::parseAddress(QString::fromLatin1(c.text)).has_value(), c.ok) << c.text;
    EXPECT_EQ(*NetworkDownload::parseAddress("10.0.20.255"), (std::array<uint16_t, 4>{10, 0, 20, 255}));
}

class NetworkDownloadTest : public DownloadWindowTest {
protected:
    void SetUp() override
    {
        DownloadWindowTest::SetUp();
        loadProject();
        ASSERT_TRUE(dir.isValid());
    }
    std::unique_ptr<PeerProcess> controller(const QString& address, const QString& port)
    {
        return std::make_unique<PeerProcess>(
            python(), QStringList{peerScript("controller_peer.py"), "--tcp", "--dump", dumpPath(), "--net-address",
                                  address, "--net-port", port});
    }
    QString dumpPath() const { return dir.filePath("dump.json"); }
    bool download(const QString& address, quint16 port)
    {
        testsupport::LogCapture log;
        const bool result = window->performNetworkDownload(address, port);
        logLines.clear();
        for (const testsupport::LogCapture::Line& line : log.lines())
            logLines << QStringLiteral("[%1] %2").arg(line.level, line.text);
        return result;
    }
    static bool addressesFixed()
    {
        TypedVariableTable* table = TypedVariableManager::getInstance()->getTable("G");
        return table && table->modbusAddressesFixed;
    }
    QTemporaryDir dir;
    QStringList logLines;
};

TEST_F(NetworkDownloadTest, MatchingControllerGetsTheImageAndAddressesAreFixed)
{
    auto peer = controller("127.0.0.1", "own");
    ASSERT_TRUE(peer->ok()) << peer->errors().toStdString();
    // Loopback listeners get ports from the ephemeral range, above 32767:
    // the register holding it reads as a negative 16-bit number.
    EXPECT_GE(peer->port(), 32768);
    ASSERT_FALSE(addressesFixed());
    ASSERT_TRUE(download("127.0.0.1", peer->port())) << dialogs->asked.join('\n').toStdString();
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
    EXPECT_EQ(dialogs->askedOf("critical"), QStringList());
    EXPECT_TRUE(addressesFixed());
    EXPECT_TRUE(logLines.contains(S("[info] IP/端口校验通过，开始生成全局编码数据"))) << logLines.join('\n').toStdString();
    EXPECT_TRUE(logLines.contains(S("[info] 网口下载完成")));
    EXPECT_TRUE(logLines.contains(S("[info] Modbus地址已固定")));
    peer->stop();
    const QJsonObject dump = readJson(dumpPath());
    EXPECT_EQ(dump.value("image").toString().toStdString(), projectImage().toHex().toStdString());
    EXPECT_TRUE(dump.value("ended").toBool());
}

TEST_F(NetworkDownloadTest, ControllerElsewhereIsNeverDownloadedTo)
{
    auto peer = controller("127.0.0.2", "50000");
    ASSERT_TRUE(peer->ok()) << peer->errors().toStdString();
    EXPECT_FALSE(download("127.0.0.1", peer->port()));
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|错误|IP地址和端口号不匹配！\n\n设备IP: 127.0.0.2\n设备端口: 50000\n"
                                            "输入IP: 127.0.0.1\n输入端口: %1").arg(peer->port())});
    EXPECT_TRUE(logLines.contains(S("[error] 网口下载失败：IP地址和端口号不匹配")));
    EXPECT_FALSE(addressesFixed());
    peer->stop();
    const QJsonObject dump = readJson(dumpPath());
    EXPECT_TRUE(dump.value("commands").toArray().isEmpty());
    EXPECT_TRUE(dump.value("fragments").toObject().isEmpty());
}

TEST_F(NetworkDownloadTest, FailuresBeforeTheDownloadSayWhy)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 refused = closed.serverPort();
    closed.close();
    auto failing = startScriptedTcp("exception", dir.filePath("log.txt"), {"--code", "2"});
    ASSERT_TRUE(failing->ok()) << failing->errors().toStdString();
    struct Case {
        const char* what;
        QString address;
        quint16 port;
        QString warning;
        QString log;
    };
    const Case cases[] = {
        {"three parts", "127.0.0", 502, S("IP地址格式不正确"), S("[error] 网口下载失败：IP地址格式不正确")},
        {"part above 255", "127.0.0.256", 502, S("IP地址格式不正确"), S("[error] 网口下载失败：IP地址格式不正确")},
        {"nobody listens", "127.0.0.1", refused, S("无法连接到设备，请检查IP地址和端口号是否正确"),
         S("[error] 网口下载失败：无法连接到设备")},
        {"exception reply", "127.0.0.1", failing->port(),
         S("无法读取设备IP地址，从站异常码=0x2\n请检查从站(1)和寄存器地址(260-263)是否正确"),
         S("[error] 网口下载失败：无法读取设备IP信息")},
    };
    for (const Case& c : cases) {
        dialogs->asked.clear();
        EXPECT_FALSE(download(c.address, c.port)) << c.what;
        EXPECT_EQ(dialogs->asked, QStringList{S("warning|错误|") + c.warning}) << c.what;
        EXPECT_TRUE(logLines.contains(c.log)) << c.what << "\n" << logLines.join('\n').toStdString();
        EXPECT_FALSE(addressesFixed()) << c.what;
    }
}

TEST_F(NetworkDownloadTest, AddressDialogOffersTheHistoryAndRemembersWhatWasUsed)
{
    {
        NetworkAddressDialog empty(window.get(), *dialogs);
        EXPECT_EQ(empty.windowTitle(), S("网口下载"));
        ASSERT_EQ(empty.addressBox()->count(), 1);
        EXPECT_EQ(empty.addressBox()->currentText(), NetworkDownload::defaultAddress());
        ASSERT_EQ(empty.portBox()->count(), 1);
        EXPECT_EQ(empty.portBox()->currentText(), "66");
    }
    QSettings().setValue("network/ipHistory", QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"});
    struct Case {
        const char* address;
        const char* port;
        QString warning;   // empty: accepted
    };
    const Case cases[] = {
        {"", "502", S("请输入IP地址和端口号")},    {"10.0.0.9", "  ", S("请输入IP地址和端口号")},
        {"10.0.0.9", "0", S("端口号格式不正确")},  {"10.0.0.9", "65536", S("端口号格式不正确")},
        {"10.0.0.9", "abc", S("端口号格式不正确")}, {" 10.0.0.3 ", " 502 ", QString()},
    };
    for (const Case& c : cases) {
        dialogs->asked.clear();
        NetworkAddressDialog dialog(window.get(), *dialogs);
        EXPECT_EQ(dialog.addressBox()->itemText(4), NetworkDownload::defaultAddress());
        dialog.addressBox()->setCurrentText(c.address);
        dialog.portBox()->setCurrentText(c.port);
        dialog.downloadButton()->click();
        if (c.warning.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.port;
            EXPECT_EQ(dialog.address(), "10.0.0.3");
            EXPECT_EQ(dialog.port(), 502);
            EXPECT_TRUE(dialogs->asked.isEmpty());
        } else {
            EXPECT_EQ(dialogs->asked, QStringList{S("warning|错误|") + c.warning}) << c.port;
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
    }
    EXPECT_EQ(QSettings().value("network/ipHistory").toStringList(),
              (QStringList{"10.0.0.3", "10.0.0.1", "10.0.0.2", "10.0.0.4", "10.0.0.5"}));
    EXPECT_EQ(QSettings().value("network/portHistory").toStringList(), QStringList{"502"});
}

TEST_F(NetworkDownloadTest, CommandRunsTheDownloadWithWhatTheUserEntered)
{
    auto peer = controller("127.0.0.1", "own");
    ASSERT_TRUE(peer->ok()) << peer->errors().toStdString();
    whenModal<NetworkAddressDialog>([port = peer->port()](NetworkAddressDialog* dialog) {
        dialog->addressBox()->setCurrentText("127.0.0.1");
        dialog->portBox()->setCurrentText(QString::number(port));
        dialog->downloadButton()->click();
    });
    {
        testsupport::LogCapture quiet;
        window->onNetworkDownload();
    }
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
    EXPECT_TRUE(addressesFixed());
    peer->stop();
    EXPECT_EQ(readJson(dumpPath()).value("image").toString().toStdString(), projectImage().toHex().toStdString());
}

// The address check reads the controller while the address dialog is still
// up, and lets the event loop run while it waits: against a controller that
// accepts the connection and never answers, the window's timers run during
// the check, and nothing closes the dialog under it; once the check is over
// it closes and the failure is told. A dialog deleted meanwhile ends the
// command without a word and without touching what is gone.
TEST_F(NetworkDownloadTest, AddressDialogCannotBeClosedWhileTheCheckWaits)
{
    QTcpServer silent;   // accepts, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    window->setNetworkCheckTiming({150});   // each read waits 100 + 150 ms
    struct Case {
        const char* how;
        std::function<void(NetworkAddressDialog*&)> close;
        bool deleted;
    };
    const Case cases[] = {
        {"reject", [](NetworkAddressDialog*& dialog) { dialog->reject(); }, false},
        {"close", [](NetworkAddressDialog*& dialog) { dialog->close(); }, false},
        {"Escape",
         [](NetworkAddressDialog*& dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(dialog, &escape);
         },
         false},
        {"取消", [](NetworkAddressDialog*& dialog) { dialog->cancelButton()->click(); }, false},
        {"delete",
         [](NetworkAddressDialog*& dialog) {
             delete dialog;
             dialog = nullptr;
         },
         true},
    };
    for (const Case& c : cases) {
        dialogs->asked.clear();
        struct Seen {
            bool ran = false;
            bool checking = false;
            bool entriesEnabled = true;
            bool openAfterClose = false;
        } seen;
        QObject row;   // ends the timer with the row
        whenModal<NetworkAddressDialog>([&](NetworkAddressDialog* dialog) {
            dialog->addressBox()->setCurrentText("127.0.0.1");
            dialog->portBox()->setCurrentText(QString::number(silent.serverPort()));
            QTimer::singleShot(20, &row, [&seen, &c, dialog]() mutable {
                seen.ran = true;
                seen.checking = dialog->isChecking();
                seen.entriesEnabled = dialog->addressBox()->isEnabled() || dialog->downloadButton()->isEnabled()
                                      || dialog->cancelButton()->isEnabled();
                c.close(dialog);
                seen.openAfterClose = dialog && dialog->isVisible();
            });
            dialog->downloadButton()->click();
        });
        {
            testsupport::LogCapture quiet;
            window->onNetworkDownload();
        }
        EXPECT_TRUE(seen.ran) << c.how;
        EXPECT_TRUE(seen.checking) << c.how;
        EXPECT_FALSE(seen.entriesEnabled) << c.how;
        EXPECT_FALSE(addressesFixed()) << c.how;
        if (c.deleted) {
            EXPECT_EQ(dialogs->askedOf("warning"), QStringList()) << c.how;
            continue;
        }
        EXPECT_TRUE(seen.openAfterClose) << c.how;
        EXPECT_EQ(dialogs->askedOf("warning"), QStringList{S("warning|错误|无法读取设备IP地址，TCP连接已断开或超时")}) << c.how;
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<NetworkAddressDialog*>(widget) && widget->isVisible()) << c.how;
    }
}

} // namespace
