#include "communication/modbus_crc.h"

void appendModbusWord(QByteArray& frame, uint16_t value)
{
    frame.append(static_cast<char>(value >> 8));
    frame.append(static_cast<char>(value & 0xFF));
}

uint16_t modbusWordAt(const QByteArray& frame, int offset)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(frame[offset]) << 8) | static_cast<uint8_t>(frame[offset + 1]));
}

void appendCrc16Modbus(QByteArray& frame)
{
    const uint16_t crc = crc16Modbus(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
}

bool hasValidCrc16Modbus(const QByteArray& frameWithCrc)
{
    if (frameWithCrc.size() < 3)
        return false;
    const int body = frameWithCrc.size() - 2;
    const uint16_t crc = crc16Modbus(frameWithCrc.constData(), body);
    return static_cast<uint8_t>(frameWithCrc[body]) == (crc & 0xFF)
        && static_cast<uint8_t>(frameWithCrc[body + 1]) == (crc >> 8);
}

uint16_t crc16_modbus_calc(const unsigned char* data, unsigned int length)
{
    return crc16Modbus(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

uint8_t verifyLRC(const unsigned char* data, unsigned int length)
{
    uint8_t sum = 0;
    for (unsigned int i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    return static_cast<uint8_t>(-sum);
}

QString toHexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
