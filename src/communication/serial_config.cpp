#include "communication/serial_config.h"

#include <QSerialPortInfo>

namespace {

SerialPortCatalog::Source& catalogSource()
{
    static SerialPortCatalog::Source source;
    return source;
}

} // namespace

void applySerialConfig(QSerialPort& port, const SerialConfig& config)
{
    port.setPortName(config.portName);
    port.setBaudRate(config.baudRate, QSerialPort::AllDirections);
    port.setDataBits(config.dataBits);
    port.setParity(config.parity);
    port.setStopBits(config.stopBits);
    port.setFlowControl(config.flowControl);
}

QStringList SerialPortCatalog::availablePorts()
{
    if (catalogSource())
        return catalogSource()();
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

void SerialPortCatalog::setSource(Source source)
{
    catalogSource() = std::move(source);
}
