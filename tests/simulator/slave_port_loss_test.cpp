// The simulator's slave when its serial device goes away: the socat process
// that holds the other end of the pseudo-terminal is killed. The port then
// reports a resource error; the slave closes it and says so once instead of
// taking the error again on every turn of the event loop, and a new start
// opens a port again and answers on it.
#include "../communication/peer_fixtures.h"
#include "simulator/modbus_slave.h"
#include "simulator/register_banks.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QSerialPort>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

using Tessary::ModbusSlave;

SerialConfig configFor(const QString& port)
{
    SerialConfig config;
    config.portName = port;
    config.baudRate = 19200;
    config.parity = QSerialPort::NoParity;   // ptys drop parity
    return config;
}

class SlavePortLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSerialPort* port = slave.findChild<QSerialPort*>();
        ASSERT_NE(port, nullptr);
        QObject::connect(port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::NoError)
                ++errors;
        });
        QObject::connect(&slave, &ModbusSlave::logMessage, [this](const QString& line) { log << line; });
    }

    int logged(const QString& text) const
    {
        return int(std::count_if(log.begin(), log.end(), [&](const QString& line) { return line.contains(text); }));
    }

    // Runs the event loop until the slave's port is closed; the guard only
    // ends a test whose slave never notices.
    void untilClosed()
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!slave.isOpen())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    ModbusSlave slave{1};
    int errors = 0;
    QStringList log;
};

TEST_F(SlavePortLoss, AVanishedPortIsClosedOnceAndAStartOpensAnother)
{
    auto pty = std::make_unique<commtest::PtyPair>();
    ASSERT_TRUE(pty->ok());
    ASSERT_TRUE(slave.startWithConfig(configFor(pty->masterSide()), 1));
    pty.reset();   // kills socat: the other end of the slave's terminal is gone

    untilClosed();
    ASSERT_FALSE(slave.isOpen()) << log.join('\n').toStdString();
    const int atClose = errors;
    // A port that still reported the error would do so on each of these.
    for (int turn = 0; turn < 200; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(errors, atClose);
    EXPECT_LE(errors, 2);
    EXPECT_EQ(logged(QStringLiteral("[Modbus从机1] 串口错误: ")), 1) << log.join('\n').toStdString();
    EXPECT_EQ(logged(QStringLiteral("[Modbus从机1] 串口已关闭")), 1) << log.join('\n').toStdString();

    // Started again on a fresh pair, the slave answers a master there.
    commtest::PtyPair fresh;
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(slave.startWithConfig(configFor(fresh.masterSide()), 1));
    EXPECT_TRUE(slave.isOpen());
    Tessary::RegisterBanks banks;
    banks.mb_set_Greg(0, 1234);
    slave.attachBanks(&banks);
    QProcess master;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [this] { slave.processReceivedFrames(); });
    tick.start(10);
    QEventLoop loop;
    QObject::connect(&master, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&master, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    master.start(QDir(testsupport::binaryDir()).filePath("tests/simulator/libmodbus_master"),
                 {fresh.peerSide(), "1", "read-registers", "0", "1"});
    loop.exec();
    if (master.state() != QProcess::NotRunning) {
        master.kill();
        master.waitForFinished(2000);
    }
    EXPECT_EQ(QString::fromUtf8(master.readAllStandardOutput()).trimmed(), QStringLiteral("registers 1234"))
        << log.join('\n').toStdString();
    slave.stop();
}

} // namespace
