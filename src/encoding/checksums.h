#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The two checks the tool writes and reads: the CRC-32 of the program image
// and the CRC-16 of the Modbus serial line. One routine of each; everything
// that frames, checks or reads bytes calls these.
namespace encoding {

// CRC-32 of ISO-HDLC, IEEE 802.3 and zlib: reflected polynomial 0xEDB88320,
// initial value and final XOR 0xFFFFFFFF. "123456789" gives 0xCBF43926, no
// bytes give 0.
uint32_t crc32(const char* data, qsizetype size);
inline uint32_t crc32(const QByteArray& data) { return crc32(data.constData(), data.size()); }

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// XOR. "123456789" gives 0x4B37, no bytes give 0xFFFF. Its low byte goes
// first on the wire.
uint16_t crc16Modbus(const char* data, qsizetype size);
// Its byte-at-a-time lookup table: entry i is the CRC of the single byte i
// with the register started at 0 (entry 1 is 0xC0C1, entry 128 0xA001).
extern const std::array<uint16_t, 256> crc16Modbus_table;
inline uint16_t crc16Modbus(const QByteArray& data) { return crc16Modbus(data.constData(), data.size()); }

// The running form of crc16Modbus: start from kCrc16ModbusInitial and feed
// the bytes in pieces; crc16ModbusUpdate(kCrc16ModbusInitial, d, n) equals
// crc16Modbus(d, n). A frame followed by its own CRC (low byte first) runs
// to 0, which lets a reader tell at every length whether a reply closes.
constexpr uint16_t kCrc16ModbusInitial = 0xFFFF;
uint16_t crc16ModbusUpdate(uint16_t crc, const char* data, qsizetype size);

} // namespace encoding
