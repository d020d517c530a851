#include "communication/modbus_tcp_client.h"
#include "peer_fixtures.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace commtest;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(ModbusTcpClient, TransactionIdentifiersCountAndWrap)
{
    ModbusTcpClient client;
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("0001"));
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("0002"));
    for (int i = 0; i < 65532; ++i)
        client.buildRequestFrame(1, 0x03, 0, 1);
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("FFFF"));
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("0000"));
    const uint16_t values[2] = {0x1234, 0xABCD};
    EXPECT_EQ(client.buildRequestFrame(9, 0x10, 0x20, 2, values).mid(2),
              hex("0000000B 0910 0020 0002 04 1234ABCD"));

    QByteArray reply;
    EXPECT_EQ(client.sendCustomPdu(hex("01"), reply, 100), -2);   // not connected comes first
    EXPECT_EQ(client.readHoldingRegisters(1, 0, 1, nullptr, 100), -2);
}

TEST(ModbusTcpClient, TalksToPymodbusAndLibmodbus)
{
    QTemporaryDir dir;
    auto controller = startTcpController(dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", controller->port(), 2000));
    EXPECT_TRUE(client.isConnected());

    const uint16_t values[3] = {7, 0xFFFF, 300};
    EXPECT_EQ(client.writeMultipleRegisters(1, 260, 3, values, 500), 1);
    EXPECT_EQ(client.writeSingleRegister(1, 299, 1, 500), 1);
    int16_t read[4] = {};
    EXPECT_EQ(client.readHoldingRegisters(1, 260, 4, read, 500), 1);
    EXPECT_EQ(read[0], 7);
    EXPECT_EQ(read[1], -1);
    EXPECT_EQ(read[2], 300);
    EXPECT_EQ(read[3], 0);
    std::vector<uint16_t> many(124, 1);
    EXPECT_EQ(client.writeMultipleRegisters(1, 0, 124, many.data(), 500), -3);

    QByteArray reply;
    EXPECT_EQ(client.sendCustomPdu(hex("01700200 03"), reply, 1000), 1);
    EXPECT_EQ(reply, hex("0170020003"));
    EXPECT_EQ(client.sendCustomPdu(hex("01"), reply, 100), -1);
    QSignalSpy closed(&client, &ModbusTcpClient::disconnected);
    client.disconnectFromDevice();
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(closed.count(), 1);   // the socket's report of the close is passed on

    // libmodbus knows neither download function: its exception reply
    // (illegal function) and an illegal address come back as -11 and -12.
    PeerProcess libmodbus(libmodbusPeer(), {"--tcp"});
    ASSERT_TRUE(libmodbus.ok());
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", libmodbus.port(), 2000));
    EXPECT_EQ(client.sendCustomPdu(hex("0170020003"), reply, 1000), -11);
    EXPECT_EQ(client.readHoldingRegisters(1, 1999, 5, read, 500), -12);
    EXPECT_EQ(client.readHoldingRegisters(1, 0, 2, read, 500), 1);
}

TEST(ModbusTcpClient, LateReplyIsNotTakenForTheNextRequest)
{
    QTemporaryDir dir;
    // The first request is answered after 400 ms, long after its 150 ms
    // time-out; that late reply arrives while the second request waits.
    PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--tcp", "--behaviour", "late", "--first", "1",
                                "--delay-ms", "400", "--log", dir.filePath("log")});
    ASSERT_TRUE(peer.ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000));
    testsupport::LogCapture capture;
    QByteArray reply;
    EXPECT_EQ(client.sendCustomPdu(hex("0170020003"), reply, 150), -2);
    const QByteArray start = hex("017006000100000010");
    EXPECT_EQ(client.sendCustomPdu(start, reply, 1500), 1);
    EXPECT_EQ(reply, hex("0170020001"));   // the start's own reply, not the late end reply
    EXPECT_TRUE(capture.containsPart("[ModbusTCP Rx] Transaction ID mismatch: expected=2, got=1"));
}

TEST(ModbusTcpClient, SplitReplyIsAssembledByItsLength)
{
    QTemporaryDir dir;
    PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--tcp", "--behaviour", "split", "--log",
                                dir.filePath("log")});
    ASSERT_TRUE(peer.ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000));
    int16_t read[2] = {1, 1};
    EXPECT_EQ(client.readHoldingRegisters(1, 0, 2, read, 500), 1);
    EXPECT_EQ(read[0], 0);
    QByteArray reply;
    EXPECT_EQ(client.sendCustomPdu(hex("01710700020003AABBCC"), reply, 1000), 1);
    EXPECT_EQ(reply, hex("0171020002"));
}

TEST(ModbusTcpClient, SilenceAndHangUpAreNoReply)
{
    struct Case {
        const char* behaviour;
        int result;
        const char* warning;
    };
    const Case cases[] = {
        {"silent", -2, "timeout"},
        {"hangup", -2, "peer disconnected"},
        {"exception", -12, nullptr},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--tcp", "--behaviour", c.behaviour, "--log",
                                    dir.filePath("log")});
        ASSERT_TRUE(peer.ok());
        ModbusTcpClient client;
        ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000));
        testsupport::LogCapture capture;
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client.sendCustomPdu(hex("0170020003"), reply, 300), c.result) << c.behaviour;
        EXPECT_LT(clock.elapsed(), 1500) << c.behaviour;
        if (c.warning) {
            EXPECT_TRUE(capture.containsPart(QString::fromUtf8(c.warning))) << c.behaviour;
        }
    }
    ModbusTcpClient client;
    testsupport::LogCapture capture;
    EXPECT_FALSE(client.connectToDevice("127.0.0.1", 1, 500));
}

// One request against the scripted peer with a behaviour; the result of
// the client call.
struct ReplyCase {
    const char* name;
    QStringList peerArguments;   // behaviour and its options
    std::function<int(ModbusTcpClient&)> request;
    int result;
};

TEST(ModbusTcpClient, RepliesAreCheckedAsLibmodbusChecksThem)
{
    const QString writeException = testsupport::fixturePath("communication/tcp_write06_exception.bin");
    auto customPdu = [](const char* request) {
        return [request](ModbusTcpClient& client) {
            QByteArray reply;
            return client.sendCustomPdu(hex(request), reply, 500);
        };
    };
    const uint16_t two[2] = {1, 2};
    const ReplyCase cases[] = {
        {"exception to a single write", {"fixed", "--reply-file", writeException},
         [](ModbusTcpClient& c) { return c.writeSingleRegister(1, 5, 9, 200); }, -12},
        {"exception to a multiple write", {"exception", "--code", "3"},
         [&](ModbusTcpClient& c) { return c.writeMultipleRegisters(1, 5, 2, two, 200); }, -13},
        {"echo of another register count", {"wrong"},
         [&](ModbusTcpClient& c) { return c.writeMultipleRegisters(1, 5, 2, two, 200); }, -1},
        {"proper echo of a multiple write", {"ok"},
         [&](ModbusTcpClient& c) { return c.writeMultipleRegisters(1, 5, 2, two, 200); }, 1},
        {"single write answered by a short frame", {"truncated"},
         [](ModbusTcpClient& c) { return c.writeSingleRegister(1, 5, 9, 200); }, -2},
        {"write answered with protocol id 1", {"protocol"},
         [](ModbusTcpClient& c) { return c.writeSingleRegister(1, 5, 9, 200); }, -1},
        {"read answered with protocol id 1", {"protocol"},
         [](ModbusTcpClient& c) {
             int16_t values[2];
             return c.readHoldingRegisters(1, 0, 2, values, 200);
         },
         -1},
        {"download frame answered with protocol id 1", {"protocol"}, customPdu("0170020003"), -1},
        {"download frame answered in full", {"ok"}, customPdu("0170020003"), 1},
    };
    for (const ReplyCase& c : cases) {
        QTemporaryDir dir;
        PeerProcess peer(python(), QStringList{peerScript("scripted_peer.py"), "--tcp", "--log", dir.filePath("log"),
                                               "--behaviour"} + c.peerArguments);
        ASSERT_TRUE(peer.ok()) << c.name;
        ModbusTcpClient client;
        ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000)) << c.name;
        EXPECT_EQ(c.request(client), c.result) << c.name;
    }
}

TEST(ModbusTcpClient, FloodOfOtherTransactionsIsLoggedOnce)
{
    QTemporaryDir dir;
    PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--tcp", "--behaviour", "flood", "--count", "20000",
                                "--log", dir.filePath("log")});
    ASSERT_TRUE(peer.ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000));
    testsupport::LogCapture capture;
    QByteArray reply;
    EXPECT_EQ(client.sendCustomPdu(hex("0170020003"), reply, 3000), 1);
    EXPECT_EQ(reply, hex("0170020003"));
    int mismatchLines = 0;
    for (const QString& text : capture.texts())
        mismatchLines += text.contains(QStringLiteral("Transaction ID mismatch")) ? 1 : 0;
    EXPECT_EQ(mismatchLines, 1);
    EXPECT_TRUE(capture.containsPart("[ModbusTCP Rx] Transaction ID mismatch: expected=1, got=32769, frames dropped=20000"));
}

} // namespace
