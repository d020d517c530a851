#pragma once

#include <QByteArray>
#include <cstdint>

// Frames of the controller download protocol: slave address, function code
// and data, without checksum (the serial transport appends the CRC, the
// TCP transport puts an MBAP header in front).
namespace PlcDownloadProtocol {

constexpr int kMapBlockSize = 60;
constexpr int kFragmentSize = 240;

constexpr uint8_t kFunctionWriteRegisters = 0x10;
constexpr uint8_t kFunctionControl = 0x70;
constexpr uint8_t kFunctionFragment = 0x71;

QByteArray mapFrame(uint8_t slave, const QByteArray& mapBlock60);
QByteArray startFrame(uint8_t slave, uint32_t imageSize);
QByteArray fragmentFrame(uint8_t slave, uint16_t index, const QByteArray& bytes);
QByteArray endFrame(uint8_t slave);

// Function 0x10 with the register count and byte count taken from the
// value bytes (which must be whole registers).
QByteArray writeRegistersFrame(uint8_t slave, uint16_t reg, const QByteArray& valueBytes);
// A 32-bit value as two registers, low register first, each high byte first.
QByteArray register32Frame(uint8_t slave, uint16_t reg, uint32_t value);
QByteArray register16Frame(uint8_t slave, uint16_t reg, uint16_t value);

// 32-bit value bytes, low register first (bits 15-8, 7-0, 31-24, 23-16).
QByteArray lowRegisterFirst(uint32_t value);

// Total length (CRC included) of the serial reply that is being received
// for a request, judged from the bytes so far; -1 while not enough bytes
// have come to tell. Exception replies are 5 bytes, write echoes 8, and
// every other reply (reads, 0x70 and 0x71) counts its data in byte 2.
int expectedSerialReplyLength(const QByteArray& received);

// Length of the first whole serial reply at the front of the bytes (CRC
// included), or -1 while it is not complete. Replies to the control
// function 0x70 have no fixed form: one counts as whole at the first
// length of at least 5 bytes whose last two bytes are the CRC of the
// others (the counted form slave, 0x70, n, n bytes, CRC included).
int completeSerialReplyLength(const QByteArray& received);

// True when a complete serial reply (CRC already checked) acknowledges the
// request frame: same slave and function, the write echo of register and
// count, the fragment index for 0x71, and any 0x70 reply.
bool isAcknowledgement(const QByteArray& request, const QByteArray& replyWithoutCrc);

} // namespace PlcDownloadProtocol
