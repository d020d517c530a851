#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

class SerialManager;

// Modbus RTU master for read holding registers (0x03), read input registers
// (0x04) and write multiple registers (0x10) over a bound SerialManager.
// A reply counts only when it is at most 256 bytes, its CRC holds and it
// comes from the slave asked, with the function asked, two bytes for every
// register read or the echo of the write's start register and count.
// Requests are sent asynchronously and their outcome reported through the
// signals; the synchronous helpers wait for it in a local event loop.
class ModbusMaster : public QObject {
    Q_OBJECT
public:
    explicit ModbusMaster(QObject* parent = nullptr);
    ~ModbusMaster() override;

    void bindSerialManager(SerialManager* manager);
    void unbindSerialManager();

    // The byte tables of the serial line's table-driven CRC: with two 8-bit
    // registers started at 0xFF, index = first ^ byte, first = second ^
    // auchCRCHi[index], second = auchCRCLo[index]; the first is sent first.
    // Both are the halves of the one CRC-16 table (encoding/checksums.h).
    static const std::array<uint8_t, 256> auchCRCHi;
    static const std::array<uint8_t, 256> auchCRCLo;

    static uint16_t calculateCRC(const uint8_t* bytes, int length);
    static void appendCRC(QByteArray& frame);

    static QByteArray buildReadHoldingRegistersFrame(uint8_t slave, uint16_t start, uint16_t count);
    static QByteArray buildReadInputRegistersFrame(uint8_t slave, uint16_t start, uint16_t count);
    static QByteArray buildWriteMultipleRegistersFrame(uint8_t slave, uint16_t start, const QByteArray& data);

    bool writeMultipleRegisters(uint8_t slave, uint16_t start, const QByteArray& data);
    bool readHoldingRegisters(uint8_t slave, uint16_t start, uint16_t count);
    bool readInputRegisters(uint8_t slave, uint16_t start, uint16_t count);

    bool writeMultipleRegistersBatch(uint8_t slave, uint16_t start, const QByteArray& data);
    QByteArray readHoldingRegistersSync(uint8_t slave, uint16_t start, uint16_t count, int timeoutMs);
    QByteArray readInputRegistersSync(uint8_t slave, uint16_t start, uint16_t count, int timeoutMs);

    bool processResponse(const QByteArray& frame, uint8_t expectedFunction);
    QByteArray processReadResponse(const QByteArray& frame, uint8_t expectedFunction);

    QByteArray lastRequest() const { return m_lastRequest; }
    bool isWaiting() const { return m_waiting; }

public slots:
    void onDataReceived(const QByteArray& data);
    void onResponseTimeout();

signals:
    void writeCompleted(bool success, int bytesWritten);
    void readCompleted(bool success, QByteArray data);
    void errorOccurred(QString error);

private:
    bool portReady() const;
    // The port is open and the count is one a read may ask for; otherwise says why.
    bool readAllowed(uint16_t count);
    // The port is open and there is something to write; otherwise says why.
    bool writeAllowed(const QByteArray& data);
    bool sendRequest(const QByteArray& frame, uint8_t function, bool startTimer,
                     const QString& writeFailure = QStringLiteral("写入失败"));
    // Ends the pending request without a reply it could take.
    void failRequest(const QString& error);
    QByteArray readSync(uint8_t function, uint8_t slave, uint16_t start, uint16_t count, int timeoutMs);

    SerialManager* m_manager = nullptr;
    QByteArray m_receiveBuffer;
    QByteArray m_lastRequest;
    QTimer* m_responseTimer = nullptr;
    bool m_waiting = false;
    uint8_t m_pendingFunction = 0;
};
