#include "encoding/checksums.h"

#include <array>

namespace encoding {

namespace {

// The byte-at-a-time table of a reflected CRC with the given polynomial.
template <typename Register>
constexpr std::array<Register, 256> reflectedTable(Register polynomial)
{
    std::array<Register, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        Register reg = Register(i);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1u) ? Register((reg >> 1) ^ polynomial) : Register(reg >> 1);
        table[i] = reg;
    }
    return table;
}

// Filled by the compiler, so no call ever finds it empty.
constexpr auto crc32_table = reflectedTable<uint32_t>(0xEDB88320u);


template <typename Register, std::size_t N>
Register runReflected(const std::array<Register, N>& table, Register reg, const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        reg = Register(table[(reg ^ static_cast<uint8_t>(data[i])) & 0xFFu] ^ (reg >> 8));
    return reg;
}

} // namespace

const std::array<uint16_t, 256> crc16Modbus_table = reflectedTable<uint16_t>(0xA001u);

uint32_t crc32(const char* data, qsizetype size)
{
    return runReflected<uint32_t>(crc32_table, 0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

uint16_t crc16Modbus(const char* data, qsizetype size)
{
    return crc16ModbusUpdate(kCrc16ModbusInitial, data, size);
}

uint16_t crc16ModbusUpdate(uint16_t crc, const char* data, qsizetype size)
{
    return runReflected<uint16_t>(crc16Modbus_table, crc, data, size);
}

} // namespace encoding
