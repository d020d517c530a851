// The simulation client against a loopback peer of the test's own, which
// records what arrives and sends what the test gives it.
#include "app/external_simulator_send.h"
#include "app/simulation_client.h"
#include "app_fixture.h"
#include "graph/node_scene.h"
#include "support/event_wait.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class SimulationPeer {
public:
    SimulationPeer()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this] { received += socket->readAll(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    bool waitForBytes(int count)
    {
        return QTest::qWaitFor([&] { return received.size() >= count; }, testsupport::kEventWaitMs);
    }
    void send(const QByteArray& bytes)
    {
        socket->write(bytes);
        socket->flush();
    }

    QTcpServer server;
    QTcpSocket* socket = nullptr;
    QByteArray received;
};

class SimulationClientTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        ASSERT_TRUE(client.connectToSimulator("127.0.0.1", peer.port()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.socket != nullptr; }, testsupport::kEventWaitMs));
    }
    // The peer sends a block and this returns once the client has read it,
    // so that the next block reaches the client in a read of its own.
    bool deliver(const QByteArray& bytes)
    {
        QTcpSocket* socket = client.findChild<QTcpSocket*>();
        // Connected after the client's own reader, the spy hears of a block
        // when the client has taken it.
        QSignalSpy read(socket, &QTcpSocket::readyRead);
        peer.send(bytes);
        return QTest::qWaitFor([&] { return !read.isEmpty() && socket->bytesAvailable() == 0; },
                               testsupport::kEventWaitMs);
    }
    SimulationPeer peer;
    SimulationClient client;
};

TEST_F(SimulationClientTest, PacketsCarryLengthTypeAndPayload)
{
    client.queryStatus();
    client.sendCommand("abc");
    client.sendProgramData(hexBytes("01 02 03"));
    client.sendPacket(SimulationClient::Status, QByteArray());
    const QByteArray expected = hexBytes("00 00 00 01 03  00 00 00 04 02 61 62 63  00 00 00 04 01 01 02 03  00 00 00 01 04");
    ASSERT_TRUE(peer.waitForBytes(expected.size()));
    EXPECT_EQ(peer.received.toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(client.connectToSimulator("127.0.0.1", peer.port()));   // already connected
}

TEST_F(SimulationClientTest, StatusPacketsAreCutFromTheStreamWhateverTheBlocks)
{
    QSignalSpy spy(&client, &SimulationClient::statusReceived);
    // Two status packets in one block, one of another type and an empty one.
    peer.send(hexBytes("00 00 00 03 04 AA BB  00 00 00 02 01 99  00 00 00 00  00 00 00 01 04"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() == 2; }, testsupport::kEventWaitMs));
    EXPECT_EQ(spy.at(0).at(0).toByteArray(), hexBytes("AA BB"));
    EXPECT_EQ(spy.at(1).at(0).toByteArray(), QByteArray());

    // A packet split over several blocks arrives once, after its last byte.
    ASSERT_TRUE(deliver(hexBytes("00 00")));
    ASSERT_TRUE(deliver(hexBytes("00 04 04 01")));
    EXPECT_EQ(spy.size(), 2);
    peer.send(hexBytes("02 03"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() == 3; }, testsupport::kEventWaitMs));
    EXPECT_EQ(spy.at(2).at(0).toByteArray(), hexBytes("01 02 03"));

    // A negative length cannot frame anything: the buffer is dropped and
    // later packets are read again.
    ASSERT_TRUE(deliver(hexBytes("FF FF FF FF 04 00")));
    peer.send(hexBytes("00 00 00 02 04 07"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() == 4; }, testsupport::kEventWaitMs));
    EXPECT_EQ(spy.at(3).at(0).toByteArray(), hexBytes("07"));
}

TEST_F(SimulationClientTest, ADisconnectedClientSendsNothing)
{
    QSignalSpy gone(&client, &SimulationClient::disconnected);
    client.disconnectFromSimulator();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, testsupport::kEventWaitMs));
    client.queryStatus();
    client.sendCommand("x");
    // Once the peer has seen the stream end it has read all the client sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.socket->state() == QAbstractSocket::UnconnectedState; },
                                testsupport::kEventWaitMs));
    EXPECT_TRUE(peer.received.isEmpty());
    EXPECT_EQ(gone.size(), 1);
}

TEST(SimulationClientConnect, ANoPeerAddressFails)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    SimulationClient client;
    QSignalSpy errors(&client, &SimulationClient::errorOccurred);
    EXPECT_FALSE(client.connectToSimulator("127.0.0.1", port));
    EXPECT_FALSE(client.isConnected());
}

TEST_F(SimulationClientTest, TheProgramGoesOutInItsHeaderlessForm)
{
    testsupport::LogCapture log;
    auto scene = std::make_shared<Scene>();
    ASSERT_TRUE(sendProgramToSimulator(&client, scene, std::optional<QByteArray>(QByteArray())).sent);
    ASSERT_TRUE(peer.waitForBytes(6));
    const qint32 length = qFromBigEndian<qint32>(peer.received.constData());
    ASSERT_TRUE(peer.waitForBytes(4 + length));
    EXPECT_EQ(uint8_t(peer.received.at(4)), SimulationClient::ProgramData);
    EXPECT_TRUE(log.contains(S("已发送程序数据到仿真器，数据大小: %1 字节").arg(length - 1)));

    log.clear();
    EXPECT_FALSE(sendProgramToSimulator(&client, nullptr, std::optional<QByteArray>(QByteArray())).sent);
    EXPECT_EQ(log.texts("warning"), QStringList{S("场景为空，无法发送数据")});
}

TEST(ExternalSimulatorSend, WithoutAConnectedClientOnlyTheConnectionIsNamed)
{
    testsupport::LogCapture log;
    SimulationClient unconnected;
    EXPECT_FALSE(sendProgramToSimulator(nullptr, nullptr, std::optional<QByteArray>(QByteArray())).sent);
    EXPECT_FALSE(sendProgramToSimulator(&unconnected, std::make_shared<Scene>(), std::optional<QByteArray>(QByteArray())).sent);
    EXPECT_EQ(log.texts("warning"), (QStringList{S("未连接到仿真器，无法发送数据"), S("未连接到仿真器，无法发送数据")}));
}

} // namespace
