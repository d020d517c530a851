#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// A TCP client for a simulator that runs as a program of its own. Packets
// in both directions are a big-endian signed 32-bit length (type byte plus
// payload), the type byte and the payload; status packets that come back
// are announced.
class SimulationClient : public QObject {
    Q_OBJECT
public:
    enum PacketType : uint8_t { ProgramData = 1, Command = 2, StatusQuery = 3, Status = 4 };

    explicit SimulationClient(QObject* parent = nullptr);
    ~SimulationClient() override;

    // True at once when connected; otherwise waits up to 3000 ms.
    bool connectToSimulator(const QString& host, quint16 port);
    void disconnectFromSimulator();
    bool isConnected() const;

    // Each writes one packet, and only while connected.
    void sendPacket(PacketType type, const QByteArray& payload);
    void sendProgramData(const QByteArray& data);
    void sendCommand(const QString& command);
    void queryStatus();

    // Dispatches one packet given without its length field.
    void processPacket(const QByteArray& packet);

    static QByteArray packetBytes(PacketType type, const QByteArray& payload);

signals:
    void connected();
    void disconnected();
    void statusReceived(QByteArray status);
    void errorOccurred(QString error);

private slots:
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void onErrorOccurred(QAbstractSocket::SocketError error);

private:
    QTcpSocket* m_socket = nullptr;
    QByteArray m_receiveBuffer;
};
