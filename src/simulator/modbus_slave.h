#pragma once

#include "communication/serial_config.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// One of the simulator's two Modbus RTU slaves on a serial port. Bytes of a
// request gather until the line has been silent for the frame time-out; the
// complete request then waits (only the latest one) until the simulator's
// scan tick serves it against the banks attached to the slave. Nothing is
// answered while no banks are attached.
namespace Tessary {

class RegisterBanks;

class ModbusSlave : public QObject {
    Q_OBJECT
public:
    // Slave 1 for n == 1, slave 2 for any other n; made on first request and
    // kept for the life of the process.
    static ModbusSlave* instance(int n);

    explicit ModbusSlave(int slaveNumber, QObject* parent = nullptr);
    ~ModbusSlave() override;

    // (Re)opens the port; from then on answers at slaveAddress. True when
    // the port opened; on failure the previous settings stay.
    bool startWithConfig(const SerialConfig& config, int slaveAddress);
    // Closes the port and forgets any partial or waiting request. A port
    // whose device goes away is closed this way by the slave itself.
    void stop();

    // The banks requests are served against; null detaches them.
    void attachBanks(RegisterBanks* banks) { m_banks = banks; }
    RegisterBanks* attachedBanks() const { return m_banks; }

    // Serves the waiting request, if any: the simulator's scan tick.
    void processReceivedFrames();
    // Answers the request last received (nothing without banks).
    void analyzeAndExecute();
    // Computes, stores and returns the frame time-out of a baud rate.
    int initFrameTimeout(int baud);
    // The CRC-16 of a frame as the slave appends it: the low byte is sent
    // first (0xFFFF for no bytes).
    static uint16_t crc16(const unsigned char* data, unsigned char length);
    // Takes a complete request: at most 256 bytes of it.
    void copyToRxBuf(const QByteArray& frame);

    bool isOpen() const { return m_port->isOpen(); }
    bool hasWaitingRequest() const { return m_waiting; }
    int slaveNumber() const { return m_slaveNumber; }
    int slaveAddress() const { return m_slaveAddress; }
    int frameTimeoutMs() const { return m_frameTimeout; }
    SerialConfig config() const { return m_config; }

signals:
    void logMessage(QString msg);

private slots:
    void onReadyRead();
    void onFrameTimeout();
    void onErrorOccurred(QSerialPort::SerialPortError err);

private:
    static constexpr int kMaxFrame = 256;

    const int m_slaveNumber;
    QSerialPort* m_port;
    QTimer* m_frameTimer;
    int m_frameTimeout = 0;
    QByteArray m_accumulator;
    SerialConfig m_config;
    int m_slaveAddress = 1;
    bool m_waiting = false;
    QByteArray m_request;
    RegisterBanks* m_banks = nullptr;
    QMutex m_mutex;
};

} // namespace Tessary
