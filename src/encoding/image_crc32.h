#pragma once

#include "encoding/checksums.h"

#include <QByteArray>

#include <cstdint>

// The checks of the program image: the CRC-32 of every header and part
// (encoding::crc32), and the big-endian writers of its 16- and 32-bit fields.
namespace encoding::image {

inline uint32_t calculate_crc32(const QByteArray& data) { return encoding::crc32(data); }
void writeUInt32BE(QByteArray& out, uint32_t value);
// The low 16 bits of `value`.
void writeUInt16BE(QByteArray& out, uint32_t value);

} // namespace encoding::image
