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

// The variable-type map is found in the image by its signature: a 'G'
// whose first four 6-byte entries carry function 0x0F or 0x10. The first
// such position j with j + 66 inside the image, or -1 (also for images of
// at most 66 bytes); the search takes 66 bytes from there.
constexpr int kMapSearchSize = 66;
int findMapBlockBySignature(const QByteArray& image);
// The map sent when the image holds none: G, W, V, F, T, C and four K
// entries, each with count 0, function 0x10 and the type's first register.
QByteArray fallbackMapBlock();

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

// Longest serial reply taken from the line (a Modbus RTU ADU): a reply
// that has not closed within this many bytes answers nothing.
constexpr int kMaxSerialReplySize = 256;

// Total length (CRC included) of the serial reply that is being received
// for a request, judged from the bytes so far; -1 while not enough bytes
// have come to tell. Exception replies are 5 bytes, write echoes 8, and
// every other reply (reads, 0x70 and 0x71) counts its data in byte 2.
int expectedSerialReplyLength(const QByteArray& received);

// Length of the first whole serial reply at the front of the bytes (CRC
// included), or -1 while it is not complete. Replies to the control
// function 0x70 have no fixed form: one counts as whole at the first
// length of at least 4 bytes (slave, 0x70, CRC) whose last two bytes are
// the CRC of the others; the bytes are run through once. Only the first
// kMaxSerialReplySize bytes are looked at.
int completeSerialReplyLength(const QByteArray& received);

// Whether the slave byte of a reply is compared with the request's: on the
// serial line it names the answering slave; behind an MBAP header it is
// the unit identifier, routing data for gateways, and is not looked at.
enum class SlaveCheck { Compare, Ignore };

// True when a complete reply (without CRC or MBAP header) acknowledges the
// request frame: same slave (unless ignored) and function, the write echo
// of register and count, the 5 bytes slave, 0x71, 0x02, fragment index for
// a fragment, and any 0x70 reply.
bool isAcknowledgement(const QByteArray& request, const QByteArray& reply,
                       SlaveCheck slaveCheck = SlaveCheck::Compare);

} // namespace PlcDownloadProtocol
