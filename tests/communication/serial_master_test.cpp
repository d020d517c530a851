/*
 * Runs ModbusMaster over a real serial path: it opens one end of a pty pair while a libmodbus or
 * scripted peer answers on the other. MasterOnPty holds the shared parts; a test starts a peer,
 * calls open() to open the port and bind the master, and then sends. Synchronous reads return
 * their data, empty on failure, while asynchronous requests need the event loop that
 * QSignalSpy::wait runs. Both report trouble through errorOccurred, so spies are set up before the
 * request. The SerialConfig and SerialManager tests need no peer.
 */
#include "communication/modbus_master.h"
#include "communication/serial_config.h"
#include "communication/serial_manager.h"
#include "peer_fixtures.h"
#include "support/test_paths.h"

#include <QFile>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace commtest;

namespace {

TEST(SerialConfig, DefaultsAndEnumerationsAreQSerialPortsOwn)
{
    const SerialConfig config;
    EXPECT_TRUE(config.portName.isEmpty());
    EXPECT_EQ(config.baudRate, 19200);
    // Comparing as int pins the numeric values as well as the names.
    EXPECT_EQ(int(config.dataBits), 8);
    EXPECT_EQ(int(config.parity), 0);
    EXPECT_EQ(int(config.stopBits), 1);
    EXPECT_EQ(int(config.flowControl), 0);

    // Ptys drop parity, so the mapping is checked on a port that is not opened.
    struct Case {
        int parity, stopBits, flow, dataBits;
    };
    // The numbers are Qt's own: parity has no 1, and stop bits 3 means one and a half.
    const Case cases[] = {{0, 1, 0, 8}, {2, 2, 1, 7}, {3, 3, 2, 6}, {4, 1, 0, 5}, {5, 2, 1, 8}};
    for (const Case& c : cases) {
        SerialConfig record;
        record.portName = QStringLiteral("COM9");
        record.baudRate = 115200;
        record.parity = static_cast<QSerialPort::Parity>(c.parity);
        record.stopBits = static_cast<QSerialPort::StopBits>(c.stopBits);
        record.flowControl = static_cast<QSerialPort::FlowControl>(c.flow);
        record.dataBits = static_cast<QSerialPort::DataBits>(c.dataBits);
        // A fresh port for each row, so a setting left from the row before cannot pass for one
        // that was applied.
        QSerialPort port;
        applySerialConfig(port, record);
        EXPECT_EQ(port.portName(), QStringLiteral("COM9"));
        EXPECT_EQ(port.baudRate(QSerialPort::Input), 115200);
        EXPECT_EQ(port.baudRate(QSerialPort::Output), 115200);
        EXPECT_EQ(int(port.parity()), c.parity);
        EXPECT_EQ(int(port.stopBits()), c.stopBits);
        EXPECT_EQ(int(port.flowControl()), c.flow);
        EXPECT_EQ(int(port.dataBits()), c.dataBits);
    }
}

TEST(SerialConfig, PortListComesFromAnInstalledSource)
{
    SerialPortCatalog::setSource([] { return QStringList{"/tmp/pty-a", "COM3"}; });
    EXPECT_EQ(SerialPortCatalog::availablePorts(), (QStringList{"/tmp/pty-a", "COM3"}));
    // The source is set without an object and so outlasts this test; left in place, it would
    // answer for any later one in the same process.
    SerialPortCatalog::setSource({});
    EXPECT_FALSE(SerialPortCatalog::availablePorts().contains("/tmp/pty-a"));
}

TEST(SerialManager, PortThatDoesNotOpenStaysClosedInTheManager)
{
    QTemporaryDir dir;
    SerialManager manager;
    SerialConfig config;
    config.portName = dir.filePath("no-such-port");
    EXPECT_FALSE(manager.openPort(config));
    // The port object exists and keeps its name after a failed open, so callers have to ask
    // isOpen() and not just test the pointer.
    ASSERT_NE(manager.serialPort, nullptr);
    EXPECT_FALSE(manager.serialPort->isOpen());
    EXPECT_EQ(manager.serialPort->portName(), config.portName);
}

// A master bound to a manager whose port is the tool's end of a pty pair.
class MasterOnPty : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, yet TearDown still runs, then with a master
    // that was never bound.
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        config.portName = pty.masterSide();
    }
    // The master is bound only after the port has opened. When this returns false it has no
    // manager, and its requests end in "串口未打开".
    bool open()
    {
        if (!manager.openPort(config))
            return false;
        master.bindSerialManager(&manager);
        return true;
    }
    // The master lets go of the manager while both still exist.
    void TearDown() override { master.unbindSerialManager(); }

    // Members are destroyed in reverse order, the master first and the pty pair last, so the pair
    // outlives the port opened on it.
    PtyPair pty;
    SerialConfig config;
    SerialManager manager;
    ModbusMaster master;
};

TEST_F(MasterOnPty, ReadsAndBatchWritesAgainstLibmodbus)
{
    PeerProcess peer(libmodbusPeer(), {"--serial", pty.peerSide()});
    ASSERT_TRUE(peer.ok()) << peer.errors().toStdString();
    ASSERT_TRUE(open());

    const QByteArray inputs = master.readInputRegistersSync(1, 5, 2, 10000);
    EXPECT_EQ(inputs, QByteArray::fromHex("03ED03EE"));   // 1005, 1006

    QByteArray block;
    // i * 7 cut to a byte repeats only after 256 bytes, so a batch written to the wrong registers
    // shows up when the block is read back.
    for (int i = 0; i < 500; ++i)
        block.append(static_cast<char>(i * 7));
    QSignalSpy writes(&master, &ModbusMaster::writeCompleted);
    // 500 bytes are 250 registers, 100 to 349, more than one write can carry. The batch call is
    // synchronous, so the signals can be counted without waiting.
    ASSERT_TRUE(master.writeMultipleRegistersBatch(1, 100, block));
    ASSERT_EQ(writes.count(), 4);   // one per batch, then one for the whole block
    EXPECT_EQ(writes.last().at(1).toInt(), 500);

    QByteArray back;
    // One read takes at most 125 registers, so two of them, from 100 and from 225, cover the
    // block.
    for (int start = 100; start < 350; start += 125)
        back += master.readHoldingRegistersSync(1, static_cast<uint16_t>(start), 125, 10000);
    EXPECT_EQ(back, block);
}

TEST_F(MasterOnPty, ExceptionReplyEndsTheReadAtOnce)
{
    PeerProcess peer(libmodbusPeer(), {"--serial", pty.peerSide()});
    ASSERT_TRUE(peer.ok());
    ASSERT_TRUE(open());
    QSignalSpy errors(&master, &ModbusMaster::errorOccurred);
    QElapsedTimer clock;
    clock.start();
    // A time-out far beyond any reply here, so only the reply can end the read early.
    EXPECT_TRUE(master.readHoldingRegistersSync(1, 1990, 20, 30000).isEmpty());
    EXPECT_LT(clock.elapsed(), 30000);
    ASSERT_GE(errors.count(), 1);
    // 20 registers from 1990 would end at 2009, past the peer's last one, 1999. libmodbus answers
    // that with exception 2, illegal data address.
    EXPECT_EQ(errors.first().at(0).toString(), QStringLiteral("异常响应: 功能码=0x03, 异常码=2"));
    // A time-out reported as well would mean that the wait went on after the exception.
    EXPECT_FALSE(errors.contains(QVariantList{QStringLiteral("读取超时")}));
}

TEST_F(MasterOnPty, RepliesThatAreLateBrokenOrSplit)
{
    struct Case {
        const char* behaviour;
        int timeoutMs;
        bool succeeds;
        const char* error;   // first error text, or null
    };
    const Case cases[] = {
        {"split", 10000, true, nullptr},   // ended by the reply, long before the time-out
        {"badcrc", 10000, false, "CRC校验失败"},
        {"silent", 300, false, "读取超时"},
    };
    // The tool's end is opened once and stays open; each round starts its own peer on the other
    // end, and that peer stops when the round is over.
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        QTemporaryDir dir;
        PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--serial", pty.peerSide(), "--behaviour",
                                    c.behaviour, "--log", dir.filePath("log")});
        ASSERT_TRUE(peer.ok()) << c.behaviour;
        QSignalSpy errors(&master, &ModbusMaster::errorOccurred);
        QElapsedTimer clock;
        clock.start();
        const QByteArray data = master.readHoldingRegistersSync(1, 0, 3, c.timeoutMs);
        EXPECT_EQ(!data.isEmpty(), c.succeeds) << c.behaviour;
        // Only the silent case reaches the inner check: "split" has no error text but succeeds,
        // and "badcrc" is left out because its error may come before the time-out. The QByteArray
        // makes this a comparison of text and not of pointers.
        if (!c.error || QByteArray(c.error) == "读取超时") {
            // A time-out is never shorter than asked.
            if (!c.succeeds) {
                EXPECT_GE(clock.elapsed(), c.timeoutMs) << c.behaviour;
            }
        }
        if (c.succeeds) {
            // Three registers are six bytes.
            EXPECT_EQ(data, QByteArray(6, '\0')) << c.behaviour;
        }
        if (c.error) {
            ASSERT_GE(errors.count(), 1) << c.behaviour;
            EXPECT_EQ(errors.first().at(0).toString(), QString::fromUtf8(c.error)) << c.behaviour;
        }
    }
}

TEST_F(MasterOnPty, AsynchronousRequestsReportThroughSignals)
{
    {
        // This peer ends with the block, so that it no longer listens on the pty when the silent
        // one starts.
        PeerProcess peer(libmodbusPeer(), {"--serial", pty.peerSide()});
        ASSERT_TRUE(peer.ok());
        ASSERT_TRUE(open());
        QSignalSpy reads(&master, &ModbusMaster::readCompleted);
        ASSERT_TRUE(master.readInputRegisters(1, 0, 1));
        // The reply is handled only while an event loop runs, which wait() provides.
        ASSERT_TRUE(reads.wait(10000));
        EXPECT_TRUE(reads.first().at(0).toBool());
        EXPECT_EQ(reads.first().at(1).toByteArray(), QByteArray::fromHex("03E8"));
        QSignalSpy writes(&master, &ModbusMaster::writeCompleted);
        ASSERT_TRUE(master.writeMultipleRegisters(1, 7, QByteArray::fromHex("0102")));
        ASSERT_TRUE(writes.wait(10000));
        EXPECT_TRUE(writes.first().at(0).toBool());
        // 7 bytes up to the byte count, 2 of data and 2 of CRC make 11. The closing signal of a
        // batch counts data bytes instead.
        EXPECT_EQ(writes.first().at(1).toInt(), 11);   // the request frame's length
    }
    // No reply at all: the 2000 ms response timer gives up.
    QTemporaryDir dir;
    PeerProcess silent(python(), {peerScript("scripted_peer.py"), "--serial", pty.peerSide(), "--behaviour", "silent",
                                  "--log", dir.filePath("log")});
    ASSERT_TRUE(silent.ok());
    QSignalSpy errors(&master, &ModbusMaster::errorOccurred);
    QSignalSpy writes(&master, &ModbusMaster::writeCompleted);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(master.writeMultipleRegisters(1, 7, QByteArray::fromHex("0102")));
    ASSERT_TRUE(writes.wait(10000));
    EXPECT_GE(clock.elapsed(), 2000);   // never shorter than asked
    EXPECT_FALSE(writes.first().at(0).toBool());
    EXPECT_EQ(writes.first().at(1).toInt(), 0);
    // Giving up must produce one error and one failed completion, not a series of them.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), QStringLiteral("响应超时"));
    // The time-out also has to clear the waiting state, as a reply would.
    EXPECT_FALSE(master.isWaiting());
}

TEST_F(MasterOnPty, RefusesBeforeSending)
{
    QSignalSpy errors(&master, &ModbusMaster::errorOccurred);
    // The first two calls come before open(), with arguments that are valid in themselves, so the
    // closed port is the only ground for refusing them.
    EXPECT_TRUE(master.readHoldingRegistersSync(1, 0, 1, 100).isEmpty());
    EXPECT_FALSE(master.writeMultipleRegistersBatch(1, 0, "ab"));
    ASSERT_TRUE(open());
    // 0 and 126 lie just outside the range of 1 to 125 registers, and 251 bytes is one more than
    // the 250 that 125 registers hold.
    EXPECT_FALSE(master.readHoldingRegisters(1, 0, 0));
    EXPECT_FALSE(master.readInputRegisters(1, 0, 126));
    EXPECT_FALSE(master.writeMultipleRegisters(1, 0, QByteArray()));
    EXPECT_FALSE(master.writeMultipleRegisters(1, 0, QByteArray(251, 'x')));
    QStringList texts;
    for (const QList<QVariant>& args : errors)
        texts << args.at(0).toString();
    // Comparing the whole list also fixes that each refused call reports exactly one error, in the
    // order of the calls.
    EXPECT_EQ(texts, (QStringList{"串口未打开", "串口未打开", "寄存器数量无效(1-125)", "寄存器数量无效(1-125)",
                                  "数据为空", "数据长度超过限制(最大250字节)"}));
    EXPECT_FALSE(master.isWaiting());
}

TEST_F(MasterOnPty, RefusesRepliesThatAnswerAnotherRequest)
{
    QTemporaryDir dir;
    const QString oversized = dir.filePath("oversized.bin");
    {
        // A read reply counting 255 data bytes is longer than any RTU frame.
        QFile file(oversized);
        // The inner block closes the file, so its bytes are written out before a peer opens it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The count announces 3 + 255 + 2 = 260 bytes but only 23 are there, so the master has to
        // refuse on the count and not wait for the rest.
        file.write(QByteArray::fromHex("0103FF") + QByteArray(20, '\0'));
    }
    struct Case {
        const char* name;
        QString replyFile;
        bool write;   // write 4 bytes at 0x0100, else read 4 registers at 0
        const char* error;
    };
    // Four registers make 8 data bytes. The write sends 4 bytes, or two registers, so its echo
    // must read 01 00 00 02.
    const Case cases[] = {
        {"reply from slave 2", testsupport::fixturePath("communication/rtu_read03_count4_reply_from_slave2.bin"), false,
         "从站地址不匹配: 期望1, 实际2"},
        {"ten data bytes for four registers",
         testsupport::fixturePath("communication/rtu_read03_count4_reply_10_bytes.bin"), false, "字节数不匹配: 期望8, 实际10"},
        {"echo naming register 0x0101",
         testsupport::fixturePath("communication/rtu_write10_start0100_echo_start0101.bin"), true,
         "写入应答不匹配: 期望01 00 00 02, 实际01 01 00 02"},
        {"reply longer than a frame", oversized, false, "响应长度超过限制(最大256字节)"},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        PeerProcess peer(python(), {peerScript("scripted_peer.py"), "--serial", pty.peerSide(), "--behaviour", "fixed",
                                    "--reply-file", c.replyFile, "--log", dir.filePath("log")});
        ASSERT_TRUE(peer.ok()) << c.name;
        QSignalSpy errors(&master, &ModbusMaster::errorOccurred);
        // The write takes the asynchronous path and fails through its signal, the reads take the
        // synchronous one and fail by returning nothing.
        if (c.write) {
            QSignalSpy writes(&master, &ModbusMaster::writeCompleted);
            ASSERT_TRUE(master.writeMultipleRegisters(1, 0x0100, QByteArray::fromHex("00010002")));
            ASSERT_TRUE(writes.wait(10000)) << c.name;
            EXPECT_FALSE(writes.first().at(0).toBool()) << c.name;
        } else {
            EXPECT_TRUE(master.readHoldingRegistersSync(1, 0, 4, 10000).isEmpty()) << c.name;
        }
        ASSERT_GE(errors.count(), 1) << c.name;
        EXPECT_EQ(errors.first().at(0).toString(), QString::fromUtf8(c.error)) << c.name;
        // The same master serves the next case, so a refused reply must not leave it waiting.
        EXPECT_FALSE(master.isWaiting()) << c.name;
    }
}

} // namespace
