/*
 * Encodes one variable's value as bytes, wraps them in a frame and writes it to the serial port.
 * sendFrame calls buildFrame, which takes the data part from valueBytes.
 */
#include "app/variable_write.h"

#include "communication/serial_manager.h"

#include <QSerialPort>
#include <QThread>
#include <QtEndian>

#include <spdlog/spdlog.h>

#include <cstring>

namespace variablewrite {

namespace {

// Byte order depends on the type: words and W go high byte first, F low byte first. Another type
// code yields no bytes, so the frame's length byte becomes 0.
QByteArray valueBytes(const QVariant& value, const QString& typeCode)
{
    QByteArray bytes;
    if (typeCode == QLatin1String("G") || typeCode == QLatin1String("V") || typeCode == QLatin1String("T")
        || typeCode == QLatin1String("C")) {
        // Keeps the low 16 bits: 70000 becomes 0x1170 and goes out as 11 70.
        const auto word = static_cast<uint16_t>(value.toUInt());
        bytes.append(char(word >> 8));
        bytes.append(char(word & 0xFF));
    } else if (typeCode == QLatin1String("W")) {
        const auto dword = static_cast<uint32_t>(value.toULongLong());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((dword >> shift) & 0xFF));
    } else if (typeCode == QLatin1String("F")) {
        // Sends the bit pattern of the float: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
        const float single = value.toFloat();
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        for (int shift = 0; shift <= 24; shift += 8)
            bytes.append(char((bits >> shift) & 0xFF));
    }
    return bytes;
}

} // namespace

// Slave 1, address 0x0010, type G and value 258 give 01 72 47 00 10 02 01 02.
QByteArray buildFrame(int slaveAddress, int modbusAddr, const QVariant& value, const QString& typeCode)
{
    const QByteArray letter = typeCode.toUtf8();
    const QByteArray data = valueBytes(value, typeCode);
    QByteArray frame;
    frame.append(char(slaveAddress & 0xFF));
    frame.append(char(kFunction));
    frame.append(letter.isEmpty() ? '\0' : letter.at(0));
    frame.append(char((modbusAddr >> 8) & 0xFF));
    frame.append(char(modbusAddr & 0xFF));
    frame.append(char(data.size()));
    frame.append(data);
    return frame;
}

bool sendFrame(SerialManager& manager, int slaveAddress, int modbusAddr, const QVariant& value,
               const QString& typeCode)
{
    const QByteArray frame = buildFrame(slaveAddress, modbusAddr, value, typeCode);
    spdlog::info("发送变量数据: 类型={}, 地址=0x{:04X}, 值={}", typeCode.toStdString(), modbusAddr & 0xFFFF,
                 value.toString().toStdString());
    bool sent = false;
    QSerialPort* port = manager.serialPort;
    // A missing port takes the same path as a failed write.
    const qint64 written = port ? port->write(frame) : -1;
    if (written < 0) {
        spdlog::error("发送变量数据失败！");
    } else {
        // A partly accepted frame is flushed but still reported as not sent.
        sent = written == frame.size();
        if (written > 0)
            port->flush();
    }
    QThread::msleep(50);
    return sent;
}

} // namespace variablewrite
