#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// The layout of the program image, written by the builder (program_image.h)
// and read back by the download (ProgramImageReader) from this one
// description:
//
//   header, 40 bytes: AA 55, version 01, part count 04, then per part its
//   offset (counted from the end of the header) and its framed length, and
//   the CRC-32 of these 36 bytes;
//   four framed parts: FF, part number, data length (4), data, CRC-32 of the
//   data. Every part's data opens with an index header: a 4-byte count and
//   one 4-byte entry per item, offsets counted from the end of that index.
//
// Every multi-byte field is big-endian.
namespace encoding::image {

constexpr uint8_t kMagic0 = 0xAA;
constexpr uint8_t kMagic1 = 0x55;
constexpr uint8_t kVersion = 0x01;
constexpr int kPartCount = 4;
constexpr int kHeaderSize = 40;
constexpr int kHeaderCrcOffset = 36;
constexpr uint8_t kPartSeparator = 0xFF;
constexpr int kPartDataOffset = 6;       // separator (2) and data length (4)
constexpr int kPartFrameSize = 10;       // separator, data length and CRC-32
constexpr int kModuleCount = 7;          // resource modules of part 1

enum class Part { Resources = 1, Threads = 2, Actions = 3, Programs = 4 };

// Where the header holds a part's offset and framed length.
constexpr int partOffsetField(int partNumber) { return 4 + 8 * (partNumber - 1); }
constexpr int partLengthField(int partNumber) { return partOffsetField(partNumber) + 4; }

uint32_t readUInt32BE(const QByteArray& bytes, int at);

// One part of an image as a reader finds it.
struct PartLocation {
    int frameOffset = -1;   // image offset of the part's separator
    int dataOffset = -1;    // image offset of its data
    QByteArray data;
};

// Checks the header (size, magic, part count, CRC) and the frame of the
// given part (bounds, separator, length, CRC); on failure *error gets the
// reason in the user's words and false is returned.
bool locatePart(const QByteArray& image, Part part, PartLocation* location, QString* error);

} // namespace encoding::image
