#pragma once

#include "communication/modbus_tcp_timing.h"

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
// The register reads and writes wait for their reply in a local event loop
// (the window repaints and takes input meanwhile) until the reply is whole,
// the connection ends, or the time-out plus the reply margin has passed;
// the raw pdu exchange of the download blocks in the socket's own waits.
// The client serves one request at a time: a request made while another
// waits is refused (-4) and nothing is sent. Closing the connection or
// deleting the client ends a waiting request (-2).
//
// Results: 1 success, -1 a reply of the wrong form, -2 not connected, no
// reply in time or connection lost, -3 request too large, -4 another
// request still waits for its reply, -(10 + code) for an exception reply.
class ModbusTcpClient : public QObject {
    Q_OBJECT
public:
    explicit ModbusTcpClient(QObject* parent = nullptr);
    ~ModbusTcpClient() override;

    bool connectToDevice(const QString& host, quint16 port, int timeoutMs);
    void disconnectFromDevice();
    bool isConnected() const;
    // True while a request waits for its reply.
    bool isWaiting() const { return m_request != nullptr; }
    void setTiming(const ModbusTcpTiming& timing) { m_timing = timing; }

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
    class PendingRequest;

    bool socketConnected() const;
    // A request may start: no other one waits (else logged, false).
    bool mayStart(const char* what) const;
    // Ends the wait of the request in progress: its connection is going.
    void endWaitingRequest();
    uint16_t takeTransactionId();
    QByteArray mbap(uint16_t transactionId, const QByteArray& pdu) const;
    void discardStaleBytes();
    bool writeFrame(const QByteArray& frame);
    // Waits, as `request` says (in the event loop or in the socket), for the
    // complete reply (MBAP header and pdu) whose transaction identifier is
    // transactionId; frames with other identifiers are dropped. Returns the
    // whole frame, or empty on time-out, a lost connection, a frame too
    // long for Modbus or a client deleted meanwhile (why in *reason:
    // "timeout(total)", "timeout(wait)", "peer disconnected", "connection
    // closed", "oversized frame", "wait ended" when the application ends
    // every event loop, "client deleted"). After an empty answer the caller
    // touches no member before it has looked at request.clientGone.
    QByteArray awaitReply(PendingRequest& request, uint16_t transactionId, int timeoutMs, const char** reason);
    // Sends a register request (a whole frame) and waits in the event loop
    // for its reply, at most timeoutMs plus the reply margin.
    QByteArray exchangeRegisters(const QByteArray& frame, uint16_t timeoutMs);
    // Sends a write request (pdu from the unit identifier on) and judges
    // its reply.
    int sendWrite(const QByteArray& pdu, uint16_t timeoutMs);
    static int judgeWriteReply(const QByteArray& reply, const QByteArray& request);

    QTcpSocket* m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    bool m_connected = false;
    QByteArray m_receiveBuffer;
    uint16_t m_transactionId = 1;
    ModbusTcpTiming m_timing;
    PendingRequest* m_request = nullptr;   // the request in progress, on its caller's stack
};
