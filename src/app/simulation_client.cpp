#include "app/simulation_client.h"

#include <QTcpSocket>
#include <QtEndian>

namespace {

constexpr int kConnectWaitMs = 3000;
constexpr int kLengthSize = 4;

} // namespace

SimulationClient::SimulationClient(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &SimulationClient::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &SimulationClient::onDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimulationClient::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SimulationClient::onErrorOccurred);
}

SimulationClient::~SimulationClient()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
}

bool SimulationClient::connectToSimulator(const QString& host, quint16 port)
{
    if (isConnected())
        return true;
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return m_socket->waitForConnected(kConnectWaitMs);
}

void SimulationClient::disconnectFromSimulator()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
}

bool SimulationClient::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray SimulationClient::packetBytes(PacketType type, const QByteArray& payload)
{
    QByteArray packet(kLengthSize, '\0');
    qToBigEndian<qint32>(qint32(payload.size() + 1), packet.data());
    packet.append(char(type));
    packet.append(payload);
    return packet;
}

void SimulationClient::sendPacket(PacketType type, const QByteArray& payload)
{
    if (!isConnected())
        return;
    m_socket->write(packetBytes(type, payload));
    m_socket->flush();
}

void SimulationClient::sendProgramData(const QByteArray& data)
{
    sendPacket(ProgramData, data);
}

void SimulationClient::sendCommand(const QString& command)
{
    sendPacket(Command, command.toUtf8());
}

void SimulationClient::queryStatus()
{
    sendPacket(StatusQuery, QByteArray());
}

void SimulationClient::processPacket(const QByteArray& packet)
{
    if (packet.isEmpty())
        return;
    if (uint8_t(packet.at(0)) == Status)
        emit statusReceived(packet.mid(1));
}

void SimulationClient::onConnected()
{
    emit connected();
}

void SimulationClient::onDisconnected()
{
    emit disconnected();
}

void SimulationClient::onReadyRead()
{
    m_receiveBuffer.append(m_socket->readAll());
    while (m_receiveBuffer.size() > kLengthSize) {
        const qint32 length = qFromBigEndian<qint32>(m_receiveBuffer.constData());
        if (length < 0) {
            // No packet can follow a broken length: what is buffered is lost.
            m_receiveBuffer.clear();
            return;
        }
        if (m_receiveBuffer.size() - kLengthSize < qint64(length))
            return;
        const QByteArray packet = m_receiveBuffer.mid(kLengthSize, length);
        m_receiveBuffer.remove(0, kLengthSize + length);
        processPacket(packet);
    }
}

void SimulationClient::onErrorOccurred(QAbstractSocket::SocketError)
{
    emit errorOccurred(m_socket->errorString());
}
