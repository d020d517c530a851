#include "encoding/image_crc32.h"

namespace encoding::image {

namespace {

// Filled on the first computation and kept for the life of the process;
// only the GUI thread computes image checks.
uint32_t crc32_table[256];
bool crc32_table_computed = false;

void computeTable()
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc32_table[i] = c;
    }
    crc32_table_computed = true;
}

} // namespace

uint32_t calculate_crc32(const QByteArray& data)
{
    if (!crc32_table_computed)
        computeTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : data)
        crc = crc32_table[(crc ^ static_cast<uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void writeUInt32BE(QByteArray& out, uint32_t value)
{
    out.append(char((value >> 24) & 0xFF));
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

} // namespace encoding::image
