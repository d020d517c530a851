#include "communication/modbus_crc.h"

namespace {

struct Crc16Table {
    uint16_t values[256];
    constexpr Crc16Table() : values() {
        for (int i = 0; i < 256; ++i) {
            uint16_t reg = static_cast<uint16_t>(i);
            for (int bit = 0; bit < 8; ++bit)
                reg = (reg & 1) ? static_cast<uint16_t>((reg >> 1) ^ 0xA001) : static_cast<uint16_t>(reg >> 1);
            values[i] = reg;
        }
    }
};

constexpr Crc16Table kTable;

} // namespace

const uint16_t crc16Modbus_table[256] = {
#define ROW(i) kTable.values[i], kTable.values[i + 1], kTable.values[i + 2], kTable.values[i + 3], \
               kTable.values[i + 4], kTable.values[i + 5], kTable.values[i + 6], kTable.values[i + 7]
    ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56),
    ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248)
#undef ROW
};

uint16_t crc16_modbus_calc(const unsigned char* data, unsigned int length)
{
    uint16_t reg = 0xFFFF;
    for (unsigned int i = 0; i < length; ++i)
        reg = static_cast<uint16_t>((reg >> 8) ^ crc16Modbus_table[(reg ^ data[i]) & 0xFF]);
    return reg;
}

uint16_t crc16Modbus(const QByteArray& data)
{
    return crc16_modbus_calc(reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned int>(data.size()));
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
    const uint16_t crc = crc16_modbus_calc(reinterpret_cast<const unsigned char*>(frameWithCrc.constData()),
                                           static_cast<unsigned int>(body));
    return static_cast<uint8_t>(frameWithCrc[body]) == (crc & 0xFF)
        && static_cast<uint8_t>(frameWithCrc[body + 1]) == (crc >> 8);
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
