#include "communication/serial_manager.h"

SerialManager::SerialManager(QObject* parent) : QObject(parent) {}

SerialManager::~SerialManager()
{
    if (serialPort) {
        serialPort->close();
        delete serialPort;
        serialPort = nullptr;
    }
}

bool SerialManager::openPort(const SerialConfig& config)
{
    delete serialPort;   // closes the previous port
    serialPort = new QSerialPort(this);
    applySerialConfig(*serialPort, config);
    if (!serialPort->open(QIODevice::ReadWrite))
        return false;
    QSerialPort* port = serialPort;
    connect(port, &QSerialPort::readyRead, this, [this, port]() {
        const QByteArray data = port->readAll();
        if (!data.isEmpty())
            emit dataReceived(data);
    });
    return true;
}
