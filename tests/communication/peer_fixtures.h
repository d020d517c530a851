#pragma once

#include "encoding/program_image.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Real peers for the communication tests, all on this machine: a socat pty
// pair, Python peers (pymodbus or scripted) and the libmodbus peer. Every
// process is started by the test and killed when its object ends.
namespace commtest {

// A connected pair of pseudo-terminals in a private temporary folder.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool ok() const { return m_ok; }
    QString masterSide() const { return m_a; }   // the tool opens this one
    QString peerSide() const { return m_b; }     // the peer listens here
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_a;
    QString m_b;
    bool m_ok = false;
};

// A peer process that announces itself with "READY" or "PORT <n>".
class PeerProcess {
public:
    PeerProcess(const QString& program, const QStringList& arguments);
    ~PeerProcess();
    bool ok() const { return m_ok; }
    quint16 port() const { return m_port; }
    QString errors();
    void stop();

private:
    QProcess m_process;
    bool m_ok = false;
    quint16 m_port = 0;
};

QString peerScript(const QString& name);       // tests/communication/peers/<name>
QString python();                                // /usr/bin/python3
QString libmodbusPeer();                         // the built libmodbus peer

// The pymodbus controller on a pty or on TCP, writing its dump to a file.
std::unique_ptr<PeerProcess> startController(const QString& serialPath, const QString& dumpPath);
std::unique_ptr<PeerProcess> startTcpController(const QString& dumpPath);

// The scripted peer with a behaviour; log gets one hex line per request.
std::unique_ptr<PeerProcess> startScripted(const QString& serialPath, const QString& behaviour,
                                           const QString& logPath, const QStringList& extra = {});
std::unique_ptr<PeerProcess> startScriptedTcp(const QString& behaviour, const QString& logPath,
                                              const QStringList& extra = {});

QJsonObject readJson(const QString& path);
QStringList readLines(const QString& path);

// Program images for the reader and the download, assembled by the image
// builder itself from the given resource modules, thread rows, action
// entries and program records.
using ImageParts = encoding::image::ImageParts;
QByteArray buildImage(const ImageParts& parts);
QByteArray emptyMap();    // the 60-byte map of a store without variables
QByteArray stepperRecord(uint8_t number, uint8_t axis, const QList<uint32_t>& fields8);
QByteArray servoRecord(uint8_t number, uint8_t axis, const QList<uint32_t>& fields4, uint16_t decimalPlaces);
QByteArray ethercatRecord(uint8_t number, uint8_t axis, const QList<uint32_t>& fields8, uint16_t homingTimeout);
QByteArray be32(uint32_t value);

} // namespace commtest
