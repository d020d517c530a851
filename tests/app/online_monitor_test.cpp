// The online monitor window against the libmodbus slave (input register i
// holds 1000 + i) and the scripted peer on a socat pty pair.
#include "../communication/peer_fixtures.h"
#include "app/online_monitor_window.h"
#include "download_fixture.h"
#include "graph/node_editor_title_bar.h"
#include "graph/node_scene.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

using namespace commtest;

namespace {

// Runs an action once, on the first turn of the event loop in which a
// condition holds; the turns of a read's own local loop count too. The check
// rides on a timer without interval, which is always due before the read's
// time-out, so a read that has begun is seen before it can end, however
// slowly the machine runs.
class OnFirstTurnWhere {
public:
    // The condition and the action are moved into the slot and live as long as the timer's
    // connection. The timer is a member, so destroying this object ends the checks, and whatever
    // the two functions capture by reference must outlive it.
    OnFirstTurnWhere(std::function<bool()> condition, std::function<void()> action)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, condition = std::move(condition), action = std::move(action)] {
            if (!condition())
                return;
            // The timer stops before the action runs. An action that enters an event loop of its
            // own would otherwise let the timer fire again and run the action a second time.
            m_timer.stop();
            action();
            // Set only after the action has returned, so done() means finished and not merely
            // started.
            m_done = true;
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
};

// Long enough for a reply from a peer on this machine, short enough that a
// read the peer leaves unanswered ends soon.
constexpr int kShortReadMs = 300;

// Each test gets a fresh project window and a pty pair. The monitor opens the master side as its
// serial port, while the peer process, where a test starts one, answers on the other side.
class OnlineMonitorTest : public DownloadWindowTest {
protected:
    void SetUp() override
    {
        DownloadWindowTest::SetUp();
        ASSERT_TRUE(pty.ok());
        // The catalog offers exactly this one port, so the port box holds the pty and not the
        // serial ports of the machine running the test.
        SerialPortCatalog::setSource([this]() { return QStringList{pty.masterSide()}; });
        loadProject("app/images/three_nodes.json");
    }
    void TearDown() override
    {
        // The monitor is a single window that keeps its rows, so a survivor would hand them to the
        // next test. Where no monitor was opened the pointer is null and delete does nothing.
        delete OnlineMonitorWindow::instance().data();
        DownloadWindowTest::TearDown();
    }
    // Gives the project's nodes these programs, in the scene's order.
    void setPrograms(const QStringList& programs)
    {
        const QList<std::shared_ptr<Node>> nodes = window->getScene()->getNodes();
        // value(i) gives an empty string past the end of the list, so a short list clears the
        // remaining nodes and an empty list clears them all.
        for (int i = 0; i < nodes.size(); ++i)
            nodes[i]->content().setProgramCode(programs.value(i));
    }
    OnlineMonitorWindow* open()
    {
        window->showOnlineMonitor();
        return OnlineMonitorWindow::instance().data();
    }
    static QStringList row(const OnlineMonitorWindow* monitor, int r)
    {
        QStringList cells;
        // A cell without an item reads as an empty string, which stays distinct from the "-" of a
        // row that has no reading yet.
        for (int c = 0; c < monitor->table()->columnCount(); ++c)
            cells << (monitor->table()->item(r, c) ? monitor->table()->item(r, c)->text() : QString());
        return cells;
    }
    static bool waitForStatus(const OnlineMonitorWindow* monitor, const QString& status, int ms = 10000)
    {
        // qWaitFor keeps the event loop turning, so polling goes on during the wait. The limit
        // matters only on failure, since the wait ends as soon as the text matches.
        return QTest::qWaitFor([&] { return monitor->statusLabel()->text() == S("通信状态：") + status; }, ms);
    }

    PtyPair pty;
    QTemporaryDir dir;
};

// Node 1 names thread 2 twice and gets one row. Node 2 names threads 3, 1 and 0 and gets rows for
// 1 and 3 in that order, as thread 0 is not listed. The empty third program adds nothing, which
// makes three rows.
TEST_F(OnlineMonitorTest, ThreadsAreListedOncePerNodeInIdOrder)
{
    setPrograms({"L1_T2(\nL1_T2(\n", "C2_T3(\nL2_T1(\nL5_T0(\n", ""});
    // Without a title the first cell is the bare id, "2", with no dash after it.
    window->getScene()->getNodes()[1]->setTitle(QString());
    OnlineMonitorWindow* monitor = open();
    ASSERT_NE(monitor, nullptr);
    ASSERT_EQ(monitor->table()->rowCount(), 3);
    EXPECT_EQ(row(monitor, 0), (QStringList{S("1-上料"), "2", "-", "-", "-", "-"}));
    EXPECT_EQ(row(monitor, 1), (QStringList{"2", "1", "-", "-", "-", "-"}));
    EXPECT_EQ(row(monitor, 2), (QStringList{"2", "3", "-", "-", "-", "-"}));
    EXPECT_EQ(monitor->statusLabel()->text(), S("通信状态：未连接"));
    EXPECT_FALSE(monitor->disconnectButton()->isEnabled());
    EXPECT_EQ(monitor->windowTitle(), S("在线监控"));
}

TEST_F(OnlineMonitorTest, PollingShowsEveryThreadsRegistersUntilDisconnect)
{
    auto slave = std::make_unique<PeerProcess>(libmodbusPeer(), QStringList{"--serial", pty.peerSide()});
    ASSERT_TRUE(slave->ok()) << slave->errors().toStdString();
    setPrograms({"L1_T1(\n", "L2_T1(\nC2_T2(\n"});
    OnlineMonitorWindow* monitor = open();
    // The capture starts before the click because the connect message is logged during it.
    testsupport::LogCapture log;
    monitor->connectButton()->click();
    ASSERT_TRUE(monitor->isConnected());
    EXPECT_FALSE(monitor->connectButton()->isEnabled());
    EXPECT_FALSE(monitor->portBox()->isEnabled());
    EXPECT_TRUE(log.contains(S("在线监控已连接，串口: %1, 节点数: 3").arg(pty.masterSide())));
    ASSERT_TRUE(waitForStatus(monitor, S("通信正常")));
    EXPECT_TRUE(monitor->statusLabel()->styleSheet().contains("color: green;"));
    // Node 1 thread 1 reads from 0, node 2 from 1000 and 1010; the delay is
    // registers 3 (high word) and 4.
    const auto delay = [](uint32_t base) {
        // For base 1000 the words are 1003 and 1004: 1003 * 65536 + 1004 = 65733612, shown in
        // hundredths as 657336.12.
        return QString::number((double(base + 3) * 65536 + (base + 4)) / 100.0, 'f', 2);
    };
    // The five registers from 0 hold 1000 to 1004. Registers 1 and 2 appear as they are and 3 and
    // 4 form the delay; the first, 1000, matches no known state and reads 未知.
    EXPECT_EQ(row(monitor, 0), (QStringList{S("1-上料"), "1", S("未知"), "1001", "1002", delay(1000)}));
    EXPECT_EQ(row(monitor, 1), (QStringList{S("2-压装"), "1", S("未知"), "2001", "2002", delay(2000)}));
    EXPECT_EQ(row(monitor, 2), (QStringList{S("2-压装"), "2", S("未知"), "2011", "2012", delay(2010)}));
    // The thread list keeps the delay as the raw 32-bit value, before the division by 100 that the
    // table shows.
    EXPECT_EQ(monitor->threads().at(2).delayValue, (2013u << 16) | 2014u);

    monitor->disconnectButton()->click();
    EXPECT_FALSE(monitor->isConnected());
    EXPECT_EQ(monitor->statusLabel()->text(), S("通信状态：已断开"));
    EXPECT_TRUE(log.contains(S("在线监控已断开连接")));
    // Disconnecting rewrites just part of the row: the state becomes 停止 and the fifth cell 0,
    // while 2001 and the delay stay as last read.
    EXPECT_EQ(row(monitor, 1), (QStringList{S("2-压装"), "1", S("停止"), "2001", "0", delay(2000)}));
    EXPECT_TRUE(monitor->connectButton()->isEnabled());
    EXPECT_TRUE(monitor->portBox()->isEnabled());
}

// A thread whose block lies past register 65535 stays listed but is never polled. Its row must
// read the same before, during and after a connection, and it must not keep the cycle from
// reporting 通信正常.
TEST_F(OnlineMonitorTest, BlocksPastTheRegisterRangeAreNotReadInsteadOfWrapping)
{
    auto slave = std::make_unique<PeerProcess>(libmodbusPeer(), QStringList{"--serial", pty.peerSide()});
    ASSERT_TRUE(slave->ok());
    setPrograms({"L1_T1(\n", "L67_T1(\n"});
    // The id changes before open(), because opening the window builds the list and logs the range
    // message.
    window->getScene()->getNodes()[1]->id = 67;   // 66 000 would wrap onto node 1's block at 464
    testsupport::LogCapture log;
    OnlineMonitorWindow* monitor = open();
    EXPECT_TRUE(log.contains(S("节点67线程1的寄存器地址超出范围(0~65535)，不可监控")));
    ASSERT_EQ(monitor->table()->rowCount(), 2);
    EXPECT_EQ(row(monitor, 1), (QStringList{S("67-压装"), "1", S("不可监控"), "-", "-", "-"}));
    monitor->connectButton()->click();
    ASSERT_TRUE(waitForStatus(monitor, S("通信正常")));
    EXPECT_EQ(row(monitor, 0).at(3), "1001");
    EXPECT_EQ(row(monitor, 1), (QStringList{S("67-压装"), "1", S("不可监控"), "-", "-", "-"}));
    monitor->disconnectButton()->click();
    // A disconnect sets polled rows to 停止, but this one keeps 不可监控.
    EXPECT_EQ(row(monitor, 1).at(2), S("不可监控"));
}

// A reply cut short counts as a failed read: the row keeps its dashes, the status turns orange and
// the port stays open for further cycles.
TEST_F(OnlineMonitorTest, ShortRepliesKeepTheRowAndReportAPartialCycle)
{
    QTemporaryDir logs;
    auto peer = startScripted(pty.peerSide(), "truncated", logs.filePath("log.txt"));
    ASSERT_TRUE(peer->ok());
    setPrograms({"L1_T1(\n"});
    OnlineMonitorWindow* monitor = open();
    // Set before connecting, so that the first read already uses the short limit.
    monitor->setReadTimeoutMs(kShortReadMs);
    monitor->connectButton()->click();
    ASSERT_TRUE(waitForStatus(monitor, S("部分读取失败")));
    EXPECT_TRUE(monitor->statusLabel()->styleSheet().contains("color: orange;"));
    EXPECT_EQ(row(monitor, 0), (QStringList{S("1-上料"), "1", "-", "-", "-", "-"}));
    EXPECT_TRUE(monitor->isConnected());
    monitor->disconnectButton()->click();
    // The request is unit 1, function 4 (read input registers), start 0000 and count 0005, logged
    // without its checksum.
    EXPECT_EQ(readLines(logs.filePath("log.txt")).value(0), "010400000005");
}

// The silent peer never answers, so the first read is still waiting when the disconnect arrives.
// Two threads are listed so that a cycle that carried on would show up as a second request.
TEST_F(OnlineMonitorTest, ADisconnectDuringAReadEndsTheCycleWithoutTouchingTheTable)
{
    QTemporaryDir logs;
    auto peer = startScripted(pty.peerSide(), "silent", logs.filePath("log.txt"));
    ASSERT_TRUE(peer->ok());
    setPrograms({"L1_T1(\nL1_T2(\n"});
    OnlineMonitorWindow* monitor = open();
    monitor->setReadTimeoutMs(kShortReadMs);
    // The click arrives while the first read waits in its event loop.
    OnFirstTurnWhere duringTheRead([&] { return monitor->isPolling(); },
                                   [&] { monitor->disconnectButton()->click(); });
    monitor->connectButton()->click();
    // Both parts are needed: the click has been made, and the interrupted read has run into its
    // time-out and left the cycle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return duringTheRead.done() && !monitor->isPolling(); }, 10000));
    EXPECT_EQ(monitor->statusLabel()->text(), S("通信状态：已断开"));
    EXPECT_EQ(row(monitor, 0).at(2), S("停止"));
    // The peer writes the log in its own time, so the line may appear only after the monitor has
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readLines(logs.filePath("log.txt")).isEmpty(); }, 10000));
    EXPECT_EQ(readLines(logs.filePath("log.txt")), QStringList{"010400000005"});   // no second read
}

TEST_F(OnlineMonitorTest, ACycleThatOutlivesAReconnectLeavesTheNewListAlone)
{
    QTemporaryDir logs;
    auto peer = startScripted(pty.peerSide(), "silent", logs.filePath("log.txt"));
    ASSERT_TRUE(peer->ok());
    // Two threads tell the outcomes apart: a new cycle asks for start 0000 again, while an old one
    // carrying on would ask for thread 2 at 000A.
    setPrograms({"L1_T1(\nL1_T2(\n"});
    OnlineMonitorWindow* monitor = open();
    monitor->setReadTimeoutMs(kShortReadMs);
    // Disconnect and connect again while the first cycle's read waits.
    OnFirstTurnWhere duringTheFirstRead([&] { return monitor->isPolling(); }, [&] {
        monitor->disconnectButton()->click();
        monitor->connectButton()->click();
    });
    monitor->connectButton()->click();
    // The second request may belong to either cycle, so the wait only counts lines; their content
    // is compared below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readLines(logs.filePath("log.txt")).size() >= 2; }, 10000));
    EXPECT_TRUE(duringTheFirstRead.done());
    monitor->disconnectButton()->click();
    // The old cycle ends at its first read; the new one starts again with
    // thread 1 instead of carrying on with thread 2.
    EXPECT_EQ(readLines(logs.filePath("log.txt")).mid(0, 2), (QStringList{"010400000005", "010400000005"}));
}

// Three refusals in turn: no program, a port that cannot be opened and no port name. The record of
// dialogs is cleared between them so that each comparison sees its own message alone.
TEST_F(OnlineMonitorTest, RefusedConnectsLeaveItDisconnected)
{
    setPrograms({});
    OnlineMonitorWindow* monitor = open();
    monitor->connectButton()->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|警告|当前文档没有节点或节点没有程序")});

    // The program is added after the window was opened, and the next connect gets past the first
    // warning, so connecting reads the programs afresh.
    setPrograms({"L1_T1(\n"});
    const QString missing = "/nonexistent/ttyOrvanta";
    monitor->portBox()->addItem(missing);
    monitor->portBox()->setCurrentText(missing);
    dialogs->asked.clear();
    monitor->connectButton()->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("critical|错误|无法打开串口: ") + missing});
    EXPECT_EQ(monitor->statusLabel()->text(), S("通信状态：串口打开失败"));
    EXPECT_TRUE(monitor->statusLabel()->styleSheet().contains("color: red;"));
    EXPECT_FALSE(monitor->isConnected());
    EXPECT_TRUE(monitor->connectButton()->isEnabled());

    monitor->portBox()->setCurrentText(QString());
    // A box that is not editable ignores a text that none of its items has. Making it editable is
    // what allows the current text to be empty.
    monitor->portBox()->setEditable(true);
    monitor->portBox()->setEditText(QString());
    dialogs->asked.clear();
    monitor->connectButton()->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|警告|请选择有效的串口")});
}

// Closing through the title bar only hides the window. Showing it again gives the same object with
// its one old row, although the program now names two threads, because showing it does not rebuild
// the list.
TEST_F(OnlineMonitorTest, TheOneWindowKeepsItsRowsUntilTheNextConnect)
{
    setPrograms({"L1_T1(\n"});
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("DebugToolBar"));
    QPushButton* button = nullptr;
    // The button is looked up by its caption, so a changed caption ends the test at the assertion
    // below.
    for (QPushButton* candidate : bar->findChildren<QPushButton*>())
        if (candidate->text() == S("在线监控"))
            button = candidate;
    ASSERT_NE(button, nullptr);
    button->click();
    OnlineMonitorWindow* monitor = OnlineMonitorWindow::instance().data();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    emit monitor->titleBar()->closeRequested();
    EXPECT_FALSE(monitor->isVisible());

    setPrograms({"L1_T1(\nL1_T2(\n"});
    EXPECT_EQ(open(), monitor);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->table()->rowCount(), 1);
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

// The window is built directly, without the fixture, since an empty port list needs neither a
// project nor a pty.
TEST(OnlineMonitorWithoutPorts, ThePortBoxSaysSoAndIsDisabled)
{
    SerialPortCatalog::setSource([]() { return QStringList(); });
    OnlineMonitorWindow monitor(nullptr, std::make_shared<ScriptedUserDialogs>());
    EXPECT_EQ(monitor.portBox()->currentText(), S("未检测到可用串口"));
    EXPECT_FALSE(monitor.portBox()->isEnabled());
    EXPECT_EQ(monitor.table()->rowCount(), 0);
    // The source is shared by the process, so the empty list must not stay behind for later tests.
    SerialPortCatalog::setSource({});
}

} // namespace
