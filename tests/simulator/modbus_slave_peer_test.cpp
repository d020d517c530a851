// The simulator's slave on a serial line, asked by independent masters:
// mbpoll, a libmodbus program, pymodbus and a raw-frame writer, each on a
// socat pty pair. The slave is started before the master; a 10 ms timer
// serves it as the simulator window's tick does.
#include "../communication/peer_fixtures.h"
#include "simulator/modbus_slave.h"
#include "simulator/register_banks.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

using Tessary::ModbusSlave;
using Tessary::RegisterBanks;

// Gives each test its own pty pair, register banks and slave 1 at address 1, already listening
// when the body begins. Tests set values in the banks, let an outside master process ask for them
// or change them, then compare the master's printed lines and the banks. Slave, timer and process
// signals all run on the test's thread, so the slave answers only while runMaster's event loop
// turns or a test calls processReceivedFrames itself.
class SlavePeerTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs against a slave that
    // failed to start.
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        slave = std::make_unique<ModbusSlave>(1);
        slave->attachBanks(&banks);
        SerialConfig config;
        config.portName = pty.masterSide();
        config.baudRate = 19200;
        config.parity = QSerialPort::NoParity;   // ptys drop parity
        ASSERT_TRUE(slave->startWithConfig(config, 1));
    }

    // Runs the master to its end while the slave is served every 10 ms.
    QStringList runMaster(const QString& program, const QStringList& arguments, bool serve = true)
    {
        // The slave has to be served while the master runs, so the wait is an event loop; a
        // blocking waitForFinished would keep the tick from firing and the master would get no
        // answer.
        QProcess master;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [this] { slave->processReceivedFrames(); });
        // Without the tick the loop still runs, so bytes reach the slave's port and a request can
        // gather there unanswered.
        if (serve)
            tick.start();
        QEventLoop loop;
        QObject::connect(&master, &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that cannot be started never emits finished; without this connection such a
        // run would last until the 20 s limit.
        QObject::connect(&master, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        master.start(program, arguments);
        loop.exec();
        // Reached with a live process when the time limit ended the loop. What the master printed
        // before the kill is still returned.
        if (master.state() != QProcess::NotRunning) {
            master.kill();
            master.waitForFinished(2000);
        }
        const QString out = QString::fromUtf8(master.readAllStandardOutput());
        return out.split('\n', Qt::SkipEmptyParts);
    }

    QStringList libmodbus(const QStringList& operations)
    {
        // The compiled master comes from the build tree; the Python masters run from the source
        // tree.
        const QString program = QDir(testsupport::binaryDir()).filePath("tests/simulator/libmodbus_master");
        return runMaster(program, QStringList{pty.peerSide(), "1"} + operations);
    }

    QStringList raw(const QStringList& frames, bool serve = true)
    {
        const QString script = QDir(testsupport::sourceDir()).filePath("tests/simulator/peers/raw_master.py");
        return runMaster(commtest::python(), QStringList{script, pty.peerSide()} + frames, serve);
    }

    // mbpoll's values by reference number.
    QMap<int, qint64> mbpoll(const QStringList& arguments, const QStringList& writeValues = {})
    {
        // -0 makes references count from 0, so they equal the addresses on the wire, and -1 polls
        // once; without it mbpoll would poll on until the time limit. Values to write must follow
        // the device name.
        const QStringList lines = runMaster("/usr/bin/mbpoll", QStringList{"-m", "rtu", "-a", "1", "-b", "19200", "-P",
                                                                           "none", "-0", "-1", "-o", "2"}
                                                                   + arguments + QStringList{pty.peerSide()}
                                                                   + writeValues);
        // Takes "[1]: 43981" as reference 1, value 43981. The pattern is open at its end, so text
        // after the number is ignored, and banner lines do not match.
        static const QRegularExpression value(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"));
        QMap<int, qint64> values;
        for (const QString& line : lines)
            if (const auto m = value.match(line.trimmed()); m.hasMatch())
                values[m.captured(1).toInt()] = m.captured(2).toLongLong();
        return values;
    }

    commtest::PtyPair pty;
    RegisterBanks banks;
    // Declared last and so destroyed first: the slave holds a pointer to the banks and has the pty
    // open.
    std::unique_ptr<ModbusSlave> slave;
};

TEST_F(SlavePeerTest, MbpollReadsAndWritesRegisters)
{
    banks.mb_set_Greg(0, 4660);
    // 43981 is 0xABCD: its top bit is set, so a signed reading would show, and its two bytes
    // differ, so a swap would too.
    banks.mb_set_Greg(1, 43981);
    EXPECT_EQ(mbpoll({"-t", "4", "-r", "0", "-c", "2"}), (QMap<int, qint64>{{0, 4660}, {1, 43981}}));

    // The printed result is dropped; the banks show whether the write arrived. Two values from
    // reference 5 land in G5 and G6.
    mbpoll({"-t", "4", "-r", "5"}, {"77", "88"});
    EXPECT_EQ(banks.mb_get_Greg(5), 77);
    EXPECT_EQ(banks.mb_get_Greg(6), 88);

    // A W value of 32 bits: two words, low word first, as mbpoll's 32-bit
    // integers read them.
    banks.mb_set_Wreg(4, 0x5678);
    banks.mb_set_Wreg(5, 0x1234);
    // W4 is register 0x1004. With W5 as the high word the value is 0x1234 * 65536 + 0x5678 =
    // 0x12345678.
    EXPECT_EQ(mbpoll({"-t", "4:int", "-r", QString::number(0x1004), "-c", "1"}),
              (QMap<int, qint64>{{0x1004, 0x12345678}}));

    // Coils: outputs and M bits behind them.
    banks.mb_set_Yreg(2, 1);
    banks.mb_set_Mreg(1, 1);
    // M0 follows the outputs at coil 28, so M1 is coil 29 and a read from 0 needs 30 coils to
    // reach it.
    const QMap<int, qint64> coils = mbpoll({"-t", "0", "-r", "0", "-c", "30"});
    EXPECT_EQ(coils.value(2), 1);
    EXPECT_EQ(coils.value(29), 1);
    EXPECT_EQ(coils.value(3), 0);
}

TEST_F(SlavePeerTest, LibmodbusWritesCoilsAndRegistersAndIsRefusedOutsideTheMap)
{
    banks.plc_set_input_state(1, true);
    // Each operation prints one line, in order, and a refused one does not end the run. M255 is
    // coil 28 + 255 = 283, which makes 284 the first address outside the map.
    const QStringList lines = libmodbus({"write-coils", "0", "1,0,1,1",                  // Y0..Y3
                                         "write-coil", "283", "1",                       // M255
                                         "write-registers", QString::number(0x4000), "5,6,7",   // T0..T2
                                         "read-registers", QString::number(0x4000), "3",
                                         "read-coils", "0", "4",
                                         "read-inputs", "0", "3",
                                         "read-coils", "284", "1",                       // past the M bank
                                         "write-coil", "300", "1"});
    EXPECT_EQ(lines, (QStringList{"written 4", "written 1", "written 3", "registers 5 6 7", "coils 1 0 1 1",
                                  "inputs 0 1 0", "error Illegal data address", "error Illegal data address"}));
    EXPECT_EQ(banks.mb_get_Mreg(255), 1);
    EXPECT_EQ(banks.mb_get_Treg(2), 7);
    EXPECT_EQ(banks.mb_get_Yreg(3), 1);
}

TEST_F(SlavePeerTest, PymodbusWritesAndReads)
{
    banks.mb_set_Greg(2, 9);
    banks.mb_set_Yreg(7, 1);
    const QString script = QDir(testsupport::sourceDir()).filePath("tests/simulator/peers/pymodbus_master.py");
    const QStringList lines = runMaster(commtest::python(), {script, pty.peerSide(), "1"});
    // The script fixes what is written and read: 11 and 22 into W0 and W1, then G0..G2 and Y0..Y7.
    // Change it together with these expectations.
    EXPECT_EQ(lines, (QStringList{"written", "registers 0 0 9", "coils 0 0 0 0 0 0 0 1"}));
    EXPECT_EQ(banks.mb_get_Wreg(0), 11);
    EXPECT_EQ(banks.mb_get_Wreg(1), 22);
}

TEST_F(SlavePeerTest, BrokenRequestsGetSilenceOrAnException)
{
    // Y3 starts on so that a refused coil write which took effect after all could be seen.
    banks.mb_set_Yreg(3, 1);
    // The first frame carries its own CRC, 0a84 where 840a is right; the others are listed without
    // one. The last request shows that the slave still answers after the bad ones.
    const QStringList lines = raw({"--as-is", "010300000001" "0a84",   // CRC bytes swapped
                                   "020300000001",                      // another slave
                                   "010500031234",                      // coil value neither on nor off
                                   "0110000500040400010002",            // quantity 4, data for 2
                                   "010300000001"});                     // a read that goes through
    // Fatal, because the checks below index the list.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "silent");
    EXPECT_EQ(lines[1], "silent");
    // An exception reply sets the top bit of the function code, 0x05 to 0x85 and 0x10 to 0x90,
    // followed by code 03, illegal data value. Only the start is compared, since the CRC follows.
    EXPECT_TRUE(lines[2].startsWith("018503")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("019003")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("0103020000")) << lines[4].toStdString();
    EXPECT_EQ(banks.mb_get_Yreg(3), 1);
    // A write of mismatched length must not store even the registers it has data for.
    EXPECT_EQ(banks.mb_get_Greg(5), 0);
}

TEST_F(SlavePeerTest, ARequestWaitsForTheNextServe)
{
    banks.mb_set_Greg(0, 5);
    // Not served: the master hears nothing, but the request waits.
    EXPECT_EQ(raw({"010300000001"}, false), QStringList{"silent"});
    EXPECT_TRUE(slave->hasWaitingRequest());
    // One call, with no event loop running, is enough to use up the waiting request.
    slave->processReceivedFrames();
    EXPECT_FALSE(slave->hasWaitingRequest());
    // Stop forgets a waiting request.
    raw({"010300000001"}, false);
    EXPECT_TRUE(slave->hasWaitingRequest());
    testsupport::LogCapture log;
    QStringList lines;
    // Connected after the start, so the list holds only what stop logs.
    QObject::connect(slave.get(), &ModbusSlave::logMessage, [&lines](const QString& m) { lines << m; });
    slave->stop();
    EXPECT_FALSE(slave->hasWaitingRequest());
    EXPECT_EQ(lines, QStringList{QStringLiteral("[Modbus从机1] 串口已关闭")});
}

TEST(SlaveStart, LogsTheOpenedPortOrWhyItDidNot)
{
    commtest::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusSlave slave(2);
    QStringList lines;
    QObject::connect(&slave, &ModbusSlave::logMessage, [&lines](const QString& m) { lines << m; });
    SerialConfig config;
    config.portName = pty.masterSide();
    config.baudRate = 9600;
    ASSERT_TRUE(slave.startWithConfig(config, 2));
    // Modbus RTU ends a frame after 3.5 characters of silence: about 3.6 ms at 9600 baud with 10
    // bits a character, which 4 whole milliseconds cover.
    EXPECT_EQ(slave.frameTimeoutMs(), 4);
    EXPECT_EQ(slave.slaveAddress(), 2);
    config.portName = pty.folder() + "/absent";
    config.baudRate = 115200;
    // The running port is closed before the new one is tried, hence the closing message at
    // lines[1], yet config and timeout still describe the first start.
    EXPECT_FALSE(slave.startWithConfig(config, 2));
    // The failed start leaves the earlier settings.
    EXPECT_EQ(slave.frameTimeoutMs(), 4);
    EXPECT_EQ(slave.config().portName, pty.masterSide());
    // A lower bound, as the port's own error may add a line between the closing message and the
    // last one.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("[Modbus从机2] 串口%1@9600已启动，帧超时=4ms").arg(pty.masterSide()));
    EXPECT_EQ(lines[1], QStringLiteral("[Modbus从机2] 串口已关闭"));
    // The port reports its error too; the start says which port failed.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("[Modbus从机2] 打开串口%1失败: ").arg(config.portName)))
        << lines.join('\n').toStdString();
}

TEST(SlaveInstances, AreTwoAndStayTheSame)
{
    ModbusSlave* first = ModbusSlave::instance(1);
    EXPECT_EQ(ModbusSlave::instance(1), first);
    EXPECT_NE(ModbusSlave::instance(2), first);
    // A number other than 1 or 2, here 7, yields the second slave rather than null or a third
    // object.
    EXPECT_EQ(ModbusSlave::instance(7), ModbusSlave::instance(2));
    EXPECT_EQ(first->slaveNumber(), 1);
}

} // namespace
