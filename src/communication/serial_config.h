#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <functional>

// Settings of one serial port. The enumerations hold QSerialPort's own
// numbers, so a stored record can be given to the port as it is.
struct SerialConfig {
    QString portName;
    qint32 baudRate = 19200;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// Puts every field of the record on the port (both directions for the baud
// rate). Works on a closed port; an open one takes the settings at once.
void applySerialConfig(QSerialPort& port, const SerialConfig& config);

// The serial ports that the tool offers, by name. The system's list comes
// from QSerialPortInfo, which does not see pseudo-terminals, so tests (and
// anything else that knows better) can install their own source.
class SerialPortCatalog {
public:
    using Source = std::function<QStringList()>;

    static QStringList availablePorts();
    static void setSource(Source source);   // empty source: the system's list
};
