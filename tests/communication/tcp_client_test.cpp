/*
 * Sends requests through the Modbus TCP client, mostly to a real or scripted peer process, and
 * checks result codes, reply bytes, log lines and the time taken. In these tests 1 is success, -1
 * a malformed request or reply, -2 no usable reply or no connection, -3 too many registers and -4
 * a request refused while another one waits. A Modbus exception comes back as -10 minus its code.
 * Later tests also check that the event loop keeps running during a register request and that the
 * wait ends cleanly when the client goes away.
 */
#include "communication/modbus_tcp_client.h"
#include "peer_fixtures.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace commtest;

namespace {

// fromHex skips characters that are not hex digits, so the spaces in the literals only group the
// bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(ModbusTcpClient, TransactionIdentifiersCountAndWrap)
{
    ModbusTcpClient client;
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("0001"));
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("0002"));
    // Two frames are built above, so 65532 more use up identifiers 3 to 65534; the next is 65535
    // (FFFF), and the 16-bit counter then wraps to 0.
    for (int i = 0; i < 65532; ++i)
        client.buildRequestFrame(1, 0x03, 0, 1);
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("FFFF"));
    EXPECT_EQ(client.buildRequestFrame(1, 0x03, 0, 2).left(2), hex("0000"));
    const uint16_t values[2] = {0x1234, 0xABCD};
    // mid(2) skips the transaction identifier. The length field 000B counts 11 bytes: unit 1,
    // function 1, address 2, register count 2, byte count 1 and data 4.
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
    // Registers are read back as signed 16-bit values, so the 0xFFFF written above returns as -1.
    EXPECT_EQ(read[1], -1);
    EXPECT_EQ(read[2], 300);
    EXPECT_EQ(read[3], 0);
    // Modbus allows at most 123 registers in one multiple write, so 124 is refused with -3.
    std::vector<uint16_t> many(124, 1);
    EXPECT_EQ(client.writeMultipleRegisters(1, 0, 124, many.data(), 500), -3);

    QByteArray reply;
    EXPECT_EQ(client.sendCustomPdu(hex("01700200 03"), reply, 1000), 1);
    EXPECT_EQ(reply, hex("0170020003"));
    EXPECT_EQ(client.sendCustomPdu(hex("01"), reply, 100), -1);
    // The spy has to exist before the disconnect, or it would miss the signal.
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
    // The span runs from 1999 to 2003. The read of registers 0 and 1 after it succeeds, so an
    // exception reply leaves the connection usable.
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
    // The 1500 ms limit has to outlast the 400 ms delay of the first reply, so that the stale
    // frame arrives within this wait.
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
    // Preset to 1, so the 0 expected below must come from the reply.
    int16_t read[2] = {1, 1};
    EXPECT_EQ(client.readHoldingRegisters(1, 0, 2, read, 500), 1);
    EXPECT_EQ(read[0], 0);
    QByteArray reply;
    // The byte count 07 covers 0002, 0003 and AABBCC; the reply carries back the first of these
    // words, 0002.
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
    // Silence and hang-up both give -2 and are told apart by the log line. A null warning means
    // that the log is not checked.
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
    // The first entry directly follows "--behaviour" on the command line, so the behaviour name
    // has to come first and its options after it.
    QStringList peerArguments;   // behaviour and its options
    std::function<int(ModbusTcpClient&)> request;
    int result;
};

TEST(ModbusTcpClient, RepliesAreCheckedAsLibmodbusChecksThem)
{
    const QString writeException = testsupport::fixturePath("communication/tcp_write06_exception.bin");
    // Makes a request function from hex text. The inner lambda copies only the pointer, which
    // works because the callers pass string literals; the reply is dropped, as only the result
    // code is compared.
    auto customPdu = [](const char* request) {
        return [request](ModbusTcpClient& client) {
            QByteArray reply;
            return client.sendCustomPdu(hex(request), reply, 500);
        };
    };
    // Lambdas in the table hold this array by reference, so it has to outlive the loop that calls
    // them.
    const uint16_t two[2] = {1, 2};
    // A frame cut short gives -2, like no reply at all, whereas a reply with a wrong protocol
    // identifier or register count is rejected with -1. Exceptions keep their code: 2 gives -12
    // and 3 gives -13.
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
    // A new peer and client per case keep leftover bytes or a broken connection out of the next
    // case.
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
    // The client has to discard 20000 foreign frames within the 3000 ms limit and still find its
    // own reply.
    EXPECT_EQ(client.sendCustomPdu(hex("0170020003"), reply, 3000), 1);
    EXPECT_EQ(reply, hex("0170020003"));
    // The lines are counted because a plain search would also pass if each dropped frame were
    // logged.
    int mismatchLines = 0;
    for (const QString& text : capture.texts())
        mismatchLines += text.contains(QStringLiteral("Transaction ID mismatch")) ? 1 : 0;
    EXPECT_EQ(mismatchLines, 1);
    EXPECT_TRUE(capture.containsPart("[ModbusTCP Rx] Transaction ID mismatch: expected=1, got=32769, frames dropped=20000"));
}

// The register requests wait for their reply in the event loop. Each case
// makes one request against the scripted peer with a reply margin of 400 ms
// (so it waits at most 100 + 400 ms); a timer set to fire 10 ms into the
// wait must find the request still waiting, which it cannot while the
// request blocks in the socket.
struct RegisterWaitCase {
    const char* name;
    QStringList peerArguments;   // behaviour and its options
    int result;
    int minMs;   // how long the request took at least, and below what
    int maxMs;
};

class RegisterWaitTest : public ::testing::TestWithParam<RegisterWaitCase> {};

TEST_P(RegisterWaitTest, EventLoopRunsWhileTheRequestWaits)
{
    const RegisterWaitCase& c = GetParam();
    const uint16_t two[2] = {1, 2};
    const std::pair<const char*, std::function<int(ModbusTcpClient&)>> requests[] = {
        {"read",
         [](ModbusTcpClient& client) {
             int16_t values[2];
             return client.readHoldingRegisters(1, 0, 2, values, 100);
         }},
        {"single write", [](ModbusTcpClient& client) { return client.writeSingleRegister(1, 5, 9, 100); }},
        {"multiple write", [&](ModbusTcpClient& client) { return client.writeMultipleRegisters(1, 5, 2, two, 100); }},
    };
    QTemporaryDir dir;
    // One peer process serves the three requests in turn, each over a connection of its own.
    PeerProcess peer(python(), QStringList{peerScript("scripted_peer.py"), "--tcp", "--log", dir.filePath("log"),
                                           "--behaviour"} + c.peerArguments);
    ASSERT_TRUE(peer.ok());
    for (const auto& [what, request] : requests) {
        ModbusTcpClient client;
        // Has to precede the request: the time limits of the cases assume a wait of 500 ms.
        client.setTiming({400});
        ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000)) << what;
        // Declared after the client, so it is destroyed first and takes a timer that has not fired
        // with it; the lambda then cannot reach a destroyed client.
        QObject context;
        bool ranWhileWaiting = false;
        QTimer::singleShot(10, &context, [&]() { ranWhileWaiting = client.isWaiting(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(request(client), c.result) << what;
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(ranWhileWaiting) << what;
        // Checked for the failing cases as well: a request that ends with -2 must not leave the
        // client waiting.
        EXPECT_FALSE(client.isWaiting()) << what;
        EXPECT_GE(took, c.minMs) << what;
        EXPECT_LT(took, c.maxMs) << what;
    }
}

// The limits follow from the delays. Silence lasts the full 500 ms, so at least 490. A reply after
// 150 ms is past the nominal 100 ms but inside the margin, so it succeeds. A hang-up at 100 ms
// must end the wait before 400 ms instead of using it up. The last argument turns the case name
// into the test name, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ModbusTcpClient, RegisterWaitTest,
    ::testing::Values(RegisterWaitCase{"silent", {"silent"}, -2, 490, 1500},
                      RegisterWaitCase{"late", {"late", "--delay-ms", "150"}, 1, 140, 490},
                      RegisterWaitCase{"hangup", {"hangup", "--delay-ms", "100"}, -2, 90, 400}),
    [](const ::testing::TestParamInfo<RegisterWaitCase>& info) { return std::string(info.param.name); });

// A peer in this very process can only answer while the request lets the
// event loop run; it sends its reply in two pieces 30 ms apart, and the
// request waits for the second.
TEST(ModbusTcpClient, PeerInThisProcessAnswersInPiecesDuringTheWait)
{
    QTcpServer server;
    // With no port given the system picks a free one, which serverPort() reports below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server]() {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
            const QByteArray request = socket->readAll();
            // The transaction identifier is copied from the request, because the client drops
            // replies that carry another one. Length 0007 covers the unit, the function, the byte
            // count and four data bytes.
            const QByteArray reply = request.left(2) + hex("0000 0007 0103 04 0102 0304");
            // Seven bytes end just after the unit identifier: the length is known by then, but the
            // function and the data are still to come.
            socket->write(reply.left(7));
            // The reply is captured by value because this handler returns before the timer fires;
            // with the socket as context, the timer is dropped if the socket is destroyed first.
            QTimer::singleShot(30, socket, [socket, reply]() { socket->write(reply.mid(7)); });
        });
    });
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", server.serverPort(), 2000));
    int16_t values[2] = {};
    EXPECT_EQ(client.readHoldingRegisters(1, 0, 2, values, 100), 1);
    EXPECT_EQ(values[0], 0x0102);
    EXPECT_EQ(values[1], 0x0304);
}

// The client serves one request at a time: whatever runs while a request
// waits gets -4 for every request of its own, and nothing of them is sent.
TEST(ModbusTcpClient, RequestsWhileOneWaitsAreRefused)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--tcp", "--behaviour", "late", "--delay-ms", "150",
                                "--log", log});
    ASSERT_TRUE(peer.ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer.port(), 2000));
    testsupport::LogCapture capture;
    QList<int> refused;
    QObject context;
    // Fires at 10 ms, well inside the 150 ms for which the peer holds back its reply, so the outer
    // read is still waiting during these four calls.
    QTimer::singleShot(10, &context, [&]() {
        int16_t value = 0;
        const uint16_t one = 1;
        QByteArray reply;
        refused << client.readHoldingRegisters(1, 0, 1, &value, 100) << client.writeSingleRegister(1, 0, 1, 100)
                << client.writeMultipleRegisters(1, 0, 1, &one, 100)
                << client.sendCustomPdu(hex("0170020003"), reply, 100);
    });
    int16_t values[2] = {1, 1};
    // The reply comes later than the 100 ms passed here and is still accepted, because the client
    // adds a reply margin to that time.
    EXPECT_EQ(client.readHoldingRegisters(1, 0, 2, values, 100), 1);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(refused, (QList<int>{-4, -4, -4, -4}));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("writeSingleRegister 未发送：上一个请求仍在等待应答")));
    // The record is unit 1, function 03, address 0 and two registers. It has to be checked before
    // the write below, which reaches the peer as well.
    EXPECT_EQ(readLines(log), QStringList{"010300000002"});   // the first request only
    EXPECT_EQ(client.writeSingleRegister(1, 0, 1, 100), 1);   // the next one after the wait is served
}

// Closing the connection or deleting the client while a request waits ends
// the wait at once (-2), long before its 2100 ms are over; the request then
// touches nothing of the client.
TEST(ModbusTcpClient, ClosingOrDeletingTheClientEndsTheWait)
{
    QTemporaryDir dir;
    PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--tcp", "--behaviour", "silent", "--log",
                                dir.filePath("log")});
    ASSERT_TRUE(peer.ok());
    struct Ending {
        const char* what;
        // Takes the pointer by reference, so that an ending which deletes the client can also null
        // it for the code after the request.
        std::function<void(ModbusTcpClient*&)> end;
    };
    const Ending endings[] = {
        {"disconnectFromDevice", [](ModbusTcpClient*& client) { client->disconnectFromDevice(); }},
        {"connectToDevice elsewhere",
         [&](ModbusTcpClient*& client) { client->connectToDevice("127.0.0.1", peer.port(), 2000); }},
        {"delete",
         [](ModbusTcpClient*& client) {
             delete client;
             client = nullptr;
         }},
    };
    for (const Ending& ending : endings) {
        auto* client = new ModbusTcpClient;
        ASSERT_TRUE(client->connectToDevice("127.0.0.1", peer.port(), 2000)) << ending.what;
        QObject context;
        QTimer::singleShot(20, &context, [&]() { ending.end(client); });
        int16_t values[2] = {};
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client->readHoldingRegisters(1, 0, 2, values, 100), -2) << ending.what;
        // The limit separates a wait ended by the timer at 20 ms from one that ran into its
        // time-out.
        EXPECT_LT(clock.elapsed(), 1000) << ending.what;
        // Does nothing after the "delete" ending, which has set the pointer to null; after the
        // other two there is still an object to free.
        delete client;
    }
}

} // namespace
