/*
 * Starts the processes the communication tests talk to and builds the byte records that go into
 * test images. Both process classes do their waiting in the constructor and report the outcome
 * through ok(), so a test has to check that before it uses a path or a port. Their destructors ask
 * the process to end and kill it after a time limit. The three record builders share motorRecord,
 * which writes the common header, and buildImage passes the finished modules to the encoder.
 */
#include "peer_fixtures.h"

#include "communication/program_image_reader.h"
#include "support/event_wait.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

namespace commtest {

// Each early return leaves m_ok false. A started socat need not have made its links yet, so the
// constructor polls for both paths until the event wait time runs out.
PtyPair::PtyPair()
{
    if (!m_dir.isValid())
        return;
    m_a = m_dir.filePath(QStringLiteral("tool"));
    m_b = m_dir.filePath(QStringLiteral("peer"));
    // socat's own error text goes to the stderr of the test, where it can explain a false ok().
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // raw and echo=0 keep terminal handling out of the data; without them CR or LF bytes in a
    // binary frame could be translated and bytes sent back to their writer. link= gives each end a
    // known path, since the system picks the device name.
    m_socat.start(QStringLiteral("/usr/bin/socat"),
                  {QStringLiteral("pty,raw,echo=0,link=") + m_a, QStringLiteral("pty,raw,echo=0,link=") + m_b});
    if (!m_socat.waitForStarted(3000))
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < testsupport::kEventWaitMs) {
        if (QFileInfo::exists(m_a) && QFileInfo::exists(m_b)) {
            m_ok = true;
            return;
        }
        QThread::msleep(10);
    }
}

PtyPair::~PtyPair()
{
    // socat ends here, before m_dir removes the folder holding the links, because members are
    // destroyed after this body.
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(2000)) {
            m_socat.kill();
            m_socat.waitForFinished(2000);
        }
    }
}

PeerProcess::PeerProcess(const QString& program, const QStringList& arguments)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(3000))
        return;
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Testing the state ends the wait early when the peer has already exited.
    while (clock.elapsed() < testsupport::kEventWaitMs && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        // Output is collected over the rounds and split anew each time, so a READY that arrives as
        // "REA" and "DY" is still found.
        out += m_process.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (line.trimmed() == "READY") {
                m_ok = true;
                return;
            }
            if (line.startsWith("PORT ")) {
                // toUInt gives 0 for text that is no number, and port 0 leaves m_ok false.
                m_port = static_cast<quint16>(line.mid(5).trimmed().toUInt());
                m_ok = m_port != 0;
                return;
            }
        }
    }
}

PeerProcess::~PeerProcess()
{
    stop();
}

// Does nothing once the process has ended, so a test may stop a peer itself and the destructor can
// still call this.
void PeerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString PeerProcess::errors()
{
    // Reading empties the buffer: a second call returns only what has arrived since.
    return QString::fromUtf8(m_process.readAllStandardError());
}

QString peerScript(const QString& name)
{
    return QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/communication/peers/") + name);
}

QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

QString libmodbusPeer()
{
    return QDir(testsupport::binaryDir()).filePath(QStringLiteral("tests/communication/libmodbus_peer"));
}

std::unique_ptr<PeerProcess> startController(const QString& serialPath, const QString& dumpPath)
{
    return std::make_unique<PeerProcess>(
        python(), QStringList{peerScript("controller_peer.py"), "--serial", serialPath, "--dump", dumpPath});
}

std::unique_ptr<PeerProcess> startTcpController(const QString& dumpPath)
{
    // No port is passed in; the caller takes it from port() of the returned process.
    return std::make_unique<PeerProcess>(python(),
                                         QStringList{peerScript("controller_peer.py"), "--tcp", "--dump", dumpPath});
}

std::unique_ptr<PeerProcess> startScripted(const QString& serialPath, const QString& behaviour,
                                           const QString& logPath, const QStringList& extra)
{
    // `extra` goes behind the fixed options, which lets a test add its own without another
    // function.
    return std::make_unique<PeerProcess>(python(), QStringList{peerScript("scripted_peer.py"), "--serial", serialPath,
                                                               "--behaviour", behaviour, "--log", logPath} + extra);
}

std::unique_ptr<PeerProcess> startScriptedTcp(const QString& behaviour, const QString& logPath,
                                              const QStringList& extra)
{
    return std::make_unique<PeerProcess>(
        python(), QStringList{peerScript("scripted_peer.py"), "--tcp", "--behaviour", behaviour, "--log", logPath} + extra);
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not JSON, or whose top level is no object, gives an empty object just like a
    // file that does not open, so callers cannot tell these apart.
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Splitting leaves an empty piece after the closing newline; skipping blank ones keeps it from
    // counting as an entry.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromLatin1(line.trimmed());
    return lines;
}

QByteArray be32(uint32_t value)
{
    QByteArray bytes;
    // Highest byte first: 1000 becomes 00 00 03 E8.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

namespace {

QByteArray be16(uint16_t value)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

} // namespace

QByteArray buildImage(const ImageParts& parts)
{
    return encoding::image::assembleImage(parts);
}

QByteArray emptyMap()
{
    // Ten entries of six bytes. fromHex skips the spaces inside the literals.
    return QByteArray::fromHex("470000107530" "5700001088B8" "560000100FA0" "460000101194" "540000 10EE48"
                               "430000 10EEAC" "4B0000102AF8" "4B0000102EE0" "4B00001032C8" "4B00001036B0");
}

namespace {

// A motor record: its number, its signal code, the length of what follows,
// then the axis and `count` 32-bit fields (missing ones are 0).
QByteArray motorRecord(uint8_t number, uint8_t signalCode, uint8_t axis, const QList<uint32_t>& fields, int count,
                       const QByteArray& tail)
{
    // The body is built first because the header's length byte counts it. That byte limits it to
    // 255; the three kinds of record use 50, 20 and 35.
    QByteArray rest;
    rest.append(static_cast<char>(axis));
    // Values beyond `count` are ignored, so the tail keeps its offset however long the list is.
    for (int i = 0; i < count; ++i)
        rest.append(be32(i < fields.size() ? fields[i] : 0));
    rest.append(tail);
    QByteArray record;
    record.append(static_cast<char>(number));
    record.append(static_cast<char>(signalCode));
    record.append(static_cast<char>(rest.size()));
    return record + rest;
}

} // namespace

QByteArray stepperRecord(uint8_t number, uint8_t axis, const QList<uint32_t>& fields8)
{
    // 1 + 8 * 4 bytes, then further fields the download does not read up to 50.
    return motorRecord(number, 3, axis, fields8, 8, QByteArray(50 - 33, '\x00'));
}

QByteArray servoRecord(uint8_t number, uint8_t axis, const QList<uint32_t>& fields4, uint16_t decimalPlaces)
{
    // 1 + 4 * 4 + 2 bytes, padded to 20.
    return motorRecord(number, 4, axis, fields4, 4, be16(decimalPlaces) + QByteArray(20 - 19, '\x00'));
}

QByteArray ethercatRecord(uint8_t number, uint8_t axis, const QList<uint32_t>& fields8, uint16_t homingTimeout)
{
    // The body is 1 + 32 + 2 = 35 bytes, which puts the homing time-out at offset 36 of the
    // record, behind the header, the axis and eight values.
    return motorRecord(number, 5, axis, fields8, 8, be16(homingTimeout));
}

} // namespace commtest
