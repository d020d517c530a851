#pragma once

#include "communication/serial_config.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

// Owns one serial port and announces every block of bytes it receives.
// It does no framing of its own.
class SerialManager : public QObject {
    Q_OBJECT
public:
    explicit SerialManager(QObject* parent = nullptr);
    ~SerialManager() override;

    // Replaces the previous port object by a new one set up from the record
    // and opens it for reading and writing. On failure the new, closed port
    // stays in serialPort.
    bool openPort(const SerialConfig& config);

    // Public on purpose: callers write their own frames to it and close it.
    QSerialPort* serialPort = nullptr;

signals:
    void dataReceived(QByteArray data);
    void errorOccurred(QString error);
};
