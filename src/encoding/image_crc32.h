#pragma once

#include <QByteArray>

#include <cstdint>

// The checks of the program image: the standard CRC-32 (reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF, as in zlib), and the
// big-endian writer of the 32-bit fields.
namespace encoding::image {

uint32_t calculate_crc32(const QByteArray& data);
void writeUInt32BE(QByteArray& out, uint32_t value);

} // namespace encoding::image
