#include "communication/modbus_tcp_client.h"

#include "communication/modbus_crc.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <spdlog/spdlog.h>

namespace {

constexpr int kMbapHeaderSize = 6;   // up to and without the unit identifier
// The longest Modbus TCP frame: MBAP header, unit identifier and a pdu of
// at most 253 bytes.
constexpr int kMaxTcpAduSize = 260;

// The pdu slice of a complete frame: unit identifier, function, data.
QByteArray pduOf(const QByteArray& frame)
{
    return frame.mid(6, modbusWordAt(frame, 4));
}

// The code with which the client's own wake-ups end a waiting request's
// event loop; any other code means someone else ended every loop (the
// application is quitting).
constexpr int kWoken = 0x574B;

} // namespace

// The one request the client serves, on the stack of the call that makes
// it. While a register request waits in the event loop anything may run:
// a close of the connection, another request, the deletion of the client.
// What ends the wait is recorded here, where the waiting call can still
// read it after the client is gone.
class ModbusTcpClient::PendingRequest {
public:
    enum Style { InEventLoop, InSocket };

    PendingRequest(ModbusTcpClient& client, Style how) : style(how), m_client(client) { client.m_request = this; }
    ~PendingRequest()
    {
        if (!clientGone)
            m_client.m_request = nullptr;
    }
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;

    void wake() { loop.exit(kWoken); }

    const Style style;
    QEventLoop loop;
    bool replyTimeUp = false;
    bool connectionEnded = false;   // closed or replaced by the client's owner
    bool clientGone = false;

private:
    ModbusTcpClient& m_client;
};

ModbusTcpClient::ModbusTcpClient(QObject* parent) : QObject(parent) {}

ModbusTcpClient::~ModbusTcpClient()
{
    if (m_request) {
        m_request->clientGone = true;
        m_request->wake();
        m_request = nullptr;
    }
    disconnectFromDevice();
}

bool ModbusTcpClient::mayStart(const char* what) const
{
    if (!m_request)
        return true;
    spdlog::warn("[ModbusTCP Tx] {} 未发送：上一个请求仍在等待应答", what);
    return false;
}

void ModbusTcpClient::endWaitingRequest()
{
    if (m_request) {
        m_request->connectionEnded = true;
        m_request->wake();
    }
}

bool ModbusTcpClient::connectToDevice(const QString& host, quint16 port, int timeoutMs)
{
    endWaitingRequest();
    if (m_connected)
        disconnectFromDevice();
    m_host = host;
    m_port = port;
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &ModbusTcpClient::onSocketConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &ModbusTcpClient::onSocketDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &ModbusTcpClient::onSocketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &ModbusTcpClient::onReadyRead);
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!m_socket->waitForConnected(timeoutMs)) {
        emit errorOccurred(QStringLiteral("连接失败: %1").arg(m_socket->errorString()));
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    return true;
}

void ModbusTcpClient::disconnectFromDevice()
{
    endWaitingRequest();
    if (m_socket) {
        QTcpSocket* socket = m_socket;
        // A graceful close: the socket reports it (the flag is cleared and
        // `disconnected` emitted) before the client lets go of it; nothing
        // the socket says after that reaches the client.
        socket->disconnectFromHost();
        m_socket = nullptr;
        disconnect(socket, nullptr, this, nullptr);
        socket->deleteLater();
    }
    m_connected = false;
    m_receiveBuffer.clear();
}

bool ModbusTcpClient::isConnected() const
{
    return socketConnected();
}

bool ModbusTcpClient::socketConnected() const
{
    return m_connected && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ModbusTcpClient::onSocketConnected()
{
    m_connected = true;
    emit connected();
}

void ModbusTcpClient::onSocketDisconnected()
{
    m_connected = false;
    emit disconnected();
}

void ModbusTcpClient::onSocketError(QAbstractSocket::SocketError)
{
    if (m_socket)
        emit errorOccurred(QStringLiteral("Socket error: %1").arg(m_socket->errorString()));
}

void ModbusTcpClient::onReadyRead()
{
    if (!m_socket)
        return;
    m_receiveBuffer.append(m_socket->readAll());
    emit dataReceived(m_receiveBuffer);
}

uint16_t ModbusTcpClient::takeTransactionId()
{
    return m_transactionId++;   // wraps from 65535 to 0
}

QByteArray ModbusTcpClient::mbap(uint16_t transactionId, const QByteArray& pdu) const
{
    QByteArray frame;
    appendModbusWord(frame, transactionId);
    appendModbusWord(frame, 0);
    appendModbusWord(frame, static_cast<uint16_t>(pdu.size()));
    frame.append(pdu);
    return frame;
}

QByteArray ModbusTcpClient::buildRequestFrame(uint8_t unitId, uint8_t function, uint16_t start, uint16_t count,
                                              const uint16_t* values)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(unitId));
    pdu.append(static_cast<char>(function));
    appendModbusWord(pdu, start);
    appendModbusWord(pdu, count);
    if (function == 0x10 && values) {
        pdu.append(static_cast<char>((2 * count) & 0xFF));
        for (int i = 0; i < count; ++i)
            appendModbusWord(pdu, values[i]);
    }
    QByteArray frame = mbap(takeTransactionId(), pdu);
    // The length field follows the form of the function, as the controller
    // expects it, even when no values were given.
    const uint16_t length = (function == 0x03 || function == 0x04) ? 6 : static_cast<uint16_t>(7 + 2 * count);
    frame[4] = static_cast<char>(length >> 8);
    frame[5] = static_cast<char>(length & 0xFF);
    return frame;
}

void ModbusTcpClient::discardStaleBytes()
{
    m_receiveBuffer.clear();
    if (m_socket && m_socket->bytesAvailable() > 0)
        m_socket->readAll();
}

bool ModbusTcpClient::writeFrame(const QByteArray& frame)
{
    if (m_socket->write(frame) < frame.size()) {
        spdlog::error("[ModbusTCP Tx] write() failed: wrote less bytes than frame size");
        return false;
    }
    m_socket->flush();
    return true;
}

QByteArray ModbusTcpClient::awaitReply(PendingRequest& request, uint16_t transactionId, int timeoutMs,
                                       const char** reason)
{
    // Frames of other transactions are dropped; a peer that repeats them
    // gets one log line for the whole exchange, not one per frame.
    int dropped = 0;
    uint16_t firstDropped = 0;
    auto reportDropped = [&]() {
        if (dropped > 0)
            spdlog::warn("[ModbusTCP Rx] Transaction ID mismatch: expected={}, got={}, frames dropped={}", transactionId,
                         firstDropped, dropped);
    };
    auto fail = [&](const char* why) {
        reportDropped();
        *reason = why;
        return QByteArray();
    };
    const bool inEventLoop = request.style == PendingRequest::InEventLoop;
    // In the event loop one single-shot timer bounds the whole wait; every
    // arrival of data wakes the loop after onReadyRead (connected first) has
    // put it into the buffer, and so do the socket's errors and its close.
    QTimer deadline;
    bool interrupted = false;
    if (inEventLoop) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        connect(&deadline, &QTimer::timeout, &request.loop, [&request]() {
            request.replyTimeUp = true;
            request.wake();
        });
        auto wake = [&request]() { request.wake(); };
        connect(m_socket, &QTcpSocket::readyRead, &request.loop, wake);
        connect(m_socket, &QTcpSocket::disconnected, &request.loop, wake);
        connect(m_socket, &QTcpSocket::errorOccurred, &request.loop, wake);
        deadline.start(timeoutMs);
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Take every complete frame from the front of the buffer; keep the
        // one that answers this request. A reply may come in pieces: the
        // wait goes on until it is whole.
        int taken = 0;
        while (m_receiveBuffer.size() - taken >= kMbapHeaderSize) {
            const int length = modbusWordAt(m_receiveBuffer, taken + 4);
            if (kMbapHeaderSize + length > kMaxTcpAduSize) {
                // No Modbus reply is that long: the stream cannot be trusted
                // past this header.
                m_receiveBuffer.clear();
                return fail("oversized frame");
            }
            const int total = kMbapHeaderSize + length;
            if (m_receiveBuffer.size() - taken < total)
                break;
            const uint16_t got = modbusWordAt(m_receiveBuffer, taken);
            if (got == transactionId) {
                const QByteArray frame = m_receiveBuffer.mid(taken, total);
                m_receiveBuffer.remove(0, taken + total);
                reportDropped();
                return frame;
            }
            if (dropped++ == 0)
                firstDropped = got;
            taken += total;
        }
        m_receiveBuffer.remove(0, taken);

        if (inEventLoop) {
            if (request.connectionEnded)
                return fail("connection closed");
            if (!socketConnected())
                return fail("peer disconnected");
            if (request.replyTimeUp)
                return fail("timeout(total)");
            if (interrupted)
                return fail("wait ended");
            interrupted = request.loop.exec() != kWoken;
            if (request.clientGone) {
                *reason = "client deleted";
                return {};
            }
            if (m_socket && m_socket->bytesAvailable() > 0)
                onReadyRead();
            continue;
        }

        const qint64 remaining = timeoutMs - clock.elapsed();
        if (remaining < 1)
            return fail("timeout(total)");
        if (m_socket && m_socket->waitForReadyRead(static_cast<int>(remaining))) {
            if (m_socket && m_socket->bytesAvailable() > 0)
                onReadyRead();
            if (request.clientGone) {
                *reason = "client deleted";
                return {};
            }
            continue;
        }
        if (!socketConnected())
            return fail("peer disconnected");
        if (clock.elapsed() >= timeoutMs)
            return fail("timeout(wait)");
    }
}

QByteArray ModbusTcpClient::exchangeRegisters(const QByteArray& frame, uint16_t timeoutMs)
{
    PendingRequest request(*this, PendingRequest::InEventLoop);
    discardStaleBytes();
    if (!writeFrame(frame))
        return {};
    const char* reason = "";
    return awaitReply(request, modbusWordAt(frame, 0), timeoutMs + m_timing.registerReplyMarginMs, &reason);
}

int ModbusTcpClient::judgeWriteReply(const QByteArray& reply, const QByteArray& request)
{
    // Request and reply are whole frames; the header and the unit
    // identifier, function, address and count or value sit at the same
    // offsets in both.
    if (reply.isEmpty())
        return -2;
    if (modbusWordAt(reply, 2) != 0)
        return -1;
    const uint8_t function = static_cast<uint8_t>(request[7]);
    if (reply.size() >= 9 && static_cast<uint8_t>(reply[7]) == (function | 0x80))
        return -10 - static_cast<uint8_t>(reply[8]);
    if (reply.size() < 12)
        return -2;
    if (reply[6] != request[6] || reply[7] != request[7])
        return -1;
    // A write is answered by the echo of its address and its value or count.
    return reply.mid(8, 4) == request.mid(8, 4) ? 1 : -1;
}

int ModbusTcpClient::readHoldingRegisters(uint8_t unitId, uint16_t start, uint16_t count, int16_t* values,
                                          uint16_t timeoutMs)
{
    if (!mayStart("readHoldingRegisters"))
        return -4;
    if (!socketConnected())
        return -2;
    const QByteArray frame = buildRequestFrame(unitId, 0x03, start, count);
    spdlog::info("[ModbusTCP Tx] readHoldingRegisters stn={} start={} count={} | {}", unitId, start, count,
                 toHexText(frame).toStdString());
    qDebug().noquote() << "[ModbusTCP Tx]" << "stn=" << unitId << "start=" << start << "count=" << count
                       << toHexText(frame);
    const QByteArray reply = exchangeRegisters(frame, timeoutMs);
    if (reply.isEmpty())
        return -2;
    if (modbusWordAt(reply, 2) != 0)
        return -1;
    if (reply.size() >= 9 && static_cast<uint8_t>(reply[7]) == 0x83)
        return -10 - static_cast<uint8_t>(reply[8]);
    return parseResponse(reply, 0x03, values, count);
}

int ModbusTcpClient::writeSingleRegister(uint8_t unitId, uint16_t address, int16_t value, uint16_t timeoutMs)
{
    if (!mayStart("writeSingleRegister"))
        return -4;
    if (!socketConnected())
        return -2;
    QByteArray pdu;
    pdu.append(static_cast<char>(unitId));
    pdu.append(static_cast<char>(0x06));
    appendModbusWord(pdu, address);
    appendModbusWord(pdu, static_cast<uint16_t>(value));
    return sendWrite(pdu, timeoutMs);
}

int ModbusTcpClient::writeMultipleRegisters(uint8_t unitId, uint16_t start, uint16_t count, const uint16_t* values,
                                            uint16_t timeoutMs)
{
    if (!mayStart("writeMultipleRegisters"))
        return -4;
    if (!socketConnected())
        return -2;
    if (count > 123)
        return -3;
    QByteArray pdu;
    pdu.append(static_cast<char>(unitId));
    pdu.append(static_cast<char>(0x10));
    appendModbusWord(pdu, start);
    appendModbusWord(pdu, count);
    pdu.append(static_cast<char>((2 * count) & 0xFF));
    for (int i = 0; i < count; ++i)
        appendModbusWord(pdu, values[i]);
    return sendWrite(pdu, timeoutMs);
}

int ModbusTcpClient::sendWrite(const QByteArray& pdu, uint16_t timeoutMs)
{
    const QByteArray request = mbap(takeTransactionId(), pdu);
    return judgeWriteReply(exchangeRegisters(request, timeoutMs), request);
}

int ModbusTcpClient::parseResponse(const QByteArray& frame, uint8_t expectedFunction, int16_t* values, uint16_t count)
{
    if (frame.size() < 9)
        return -2;
    if (static_cast<uint8_t>(frame[7]) != expectedFunction)
        return -1;
    if (expectedFunction != 0x03 && expectedFunction != 0x04)
        return 1;
    const int byteCount = static_cast<uint8_t>(frame[8]);
    if (frame.size() < 9 + byteCount)
        return -2;
    if (byteCount != 2 * count)
        return -1;
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<int16_t>(modbusWordAt(frame, 9 + 2 * i));
    return 1;
}

int ModbusTcpClient::sendCustomPdu(const QByteArray& request, QByteArray& reply, int timeoutMs)
{
    reply.clear();
    if (!mayStart("sendCustomPdu"))
        return -4;
    if (!socketConnected())
        return -2;
    if (request.size() < 2)
        return -1;
    const uint16_t transactionId = takeTransactionId();
    const QByteArray frame = mbap(transactionId, request);
    spdlog::info("[ModbusTCP Tx] TxID={} Len={} | {}", transactionId, request.size(), toHexText(frame).toStdString());
    qDebug().noquote() << "[ModbusTCP Tx] TxID=" << transactionId << "Len=" << request.size() << toHexText(frame);
    PendingRequest pending(*this, PendingRequest::InSocket);
    discardStaleBytes();
    if (!writeFrame(frame))
        return -2;

    QElapsedTimer clock;
    clock.start();
    const char* reason = "";
    const QByteArray answer = awaitReply(pending, transactionId, timeoutMs, &reason);
    if (pending.clientGone)
        return -2;
    if (answer.isEmpty()) {
        spdlog::warn("[ModbusTCP Rx] {}: TxID={} elapsed={}ms rx={}B | {}", reason, transactionId, clock.elapsed(),
                     m_receiveBuffer.size(), toHexText(m_receiveBuffer).toStdString());
        return -2;
    }
    reply = pduOf(answer);
    spdlog::info("[ModbusTCP Rx] RxTxID={} Len={} | {}", modbusWordAt(answer, 0), modbusWordAt(answer, 4),
                 toHexText(answer).toStdString());
    qDebug().noquote() << "[ModbusTCP Rx] RxTxID=" << modbusWordAt(answer, 0) << "Len=" << modbusWordAt(answer, 4) << toHexText(answer);
    if (modbusWordAt(answer, 2) != 0) {
        // Not a Modbus reply, whatever its content says.
        spdlog::warn("[ModbusTCP Rx] Protocol ID mismatch: expected=0, got={}", modbusWordAt(answer, 2));
        return -1;
    }

    if (reply.size() < 2)
        return -1;
    const uint8_t function = static_cast<uint8_t>(request[1]);
    const uint8_t answered = static_cast<uint8_t>(reply[1]);
    if (answered == (function | 0x80))
        return reply.size() < 3 ? -1 : -10 - static_cast<uint8_t>(reply[2]);
    return answered == function ? 1 : -1;
}
