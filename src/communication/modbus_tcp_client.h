#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <cstdint>

// Modbus TCP master over one connection. Every request carries the next
// transaction identifier; a reply is assembled by its MBAP length and only
// a reply with the identifier just sent answers the request (late replies
// to earlier requests are dropped).
//
// A reply counts only with protocol identifier 0; a header announcing more
// than a Modbus frame holds (260 bytes) ends the wait. Writes are answered
// by the echo of their unit, function, address and value or count.
//
// Results: 1 success, -1 a reply of the wrong form, -2 not connected, no
// reply in time or connection lost, -3 request too large, -(10 + code) for
// an exception reply.
class ModbusTcpClient : public QObject {
    Q_OBJECT
public:
    explicit ModbusTcpClient(QObject* parent = nullptr);
    ~ModbusTcpClient() override;

    bool connectToDevice(const QString& host, quint16 port, int timeoutMs);
    void disconnectFromDevice();
    bool isConnected() const;

    int readHoldingRegisters(uint8_t unitId, uint16_t start, uint16_t count, int16_t* values, uint16_t timeoutMs);
    int writeSingleRegister(uint8_t unitId, uint16_t address, int16_t value, uint16_t timeoutMs);
    int writeMultipleRegisters(uint8_t unitId, uint16_t start, uint16_t count, const uint16_t* values, uint16_t timeoutMs);
    int sendCustomPdu(const QByteArray& request, QByteArray& reply, int timeoutMs);

    int parseResponse(const QByteArray& frame, uint8_t expectedFunction, int16_t* values, uint16_t count);

    QByteArray buildRequestFrame(uint8_t unitId, uint8_t function, uint16_t start, uint16_t count,
                                 const uint16_t* values = nullptr);

    uint16_t nextTransactionId() const { return m_transactionId; }

signals:
    void connected();
    void disconnected();
    void errorOccurred(QString error);
    void dataReceived(QByteArray data);

private slots:
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onReadyRead();

private:
    bool socketConnected() const;
    uint16_t takeTransactionId();
    QByteArray mbap(uint16_t transactionId, const QByteArray& pdu) const;
    void discardStaleBytes();
    bool writeFrame(const QByteArray& frame);
    // Waits for the complete reply (MBAP header and pdu) whose transaction
    // identifier is transactionId; frames with other identifiers are
    // dropped. Returns the whole frame, or empty on time-out, a lost
    // connection or a frame too long for Modbus (why in *reason:
    // "timeout(total)", "timeout(wait)", "peer disconnected",
    // "oversized frame").
    QByteArray awaitReply(uint16_t transactionId, int timeoutMs, const char** reason);
    // Sends a write request (pdu from the unit identifier on) and judges
    // its reply.
    int sendWrite(const QByteArray& pdu, uint16_t timeoutMs);
    int judgeWriteReply(const QByteArray& reply, const QByteArray& request) const;

    QTcpSocket* m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    bool m_connected = false;
    QByteArray m_receiveBuffer;
    uint16_t m_transactionId = 1;
};
