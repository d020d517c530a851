/*
 * Appends the low bytes of an integer to a byte array, highest byte first: 0x1234 as 16 bits adds
 * 12 then 34.
 */
#include "encoding/image_crc32.h"

namespace encoding::image {

void writeUInt32BE(QByteArray& out, uint32_t value)
{
    out.append(char((value >> 24) & 0xFF));
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

void writeUInt16BE(QByteArray& out, uint32_t value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

} // namespace encoding::image
