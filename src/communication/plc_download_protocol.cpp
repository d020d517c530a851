#include "communication/plc_download_protocol.h"

#include "communication/modbus_crc.h"

#include <algorithm>

namespace PlcDownloadProtocol {

namespace {

QByteArray head(uint8_t slave, uint8_t function)
{
    QByteArray frame;
    frame.append(static_cast<char>(slave));
    frame.append(static_cast<char>(function));
    return frame;
}

} // namespace

int findMapBlockBySignature(const QByteArray& image)
{
    if (image.size() <= kMapSearchSize)
        return -1;
    auto isWriteFunction = [&](int at) {
        const uint8_t code = static_cast<uint8_t>(image[at]);
        return code == 0x0F || code == 0x10;
    };
    for (int j = 0; j + kMapSearchSize < image.size(); ++j) {
        if (image[j] == 'G' && isWriteFunction(j + 3) && isWriteFunction(j + 9) && isWriteFunction(j + 15)
            && isWriteFunction(j + 21))
            return j;
    }
    return -1;
}

QByteArray fallbackMapBlock()
{
    static const struct {
        char letter;
        uint16_t startRegister;
    } entries[] = {{'G', 30000}, {'W', 35000}, {'V', 4000},  {'F', 4500},  {'T', 61000},
                   {'C', 61100}, {'K', 11000}, {'K', 12000}, {'K', 13000}, {'K', 14000}};
    QByteArray block;
    for (const auto& entry : entries) {
        block.append(entry.letter);
        appendModbusWord(block, 0);
        block.append(static_cast<char>(kFunctionWriteRegisters));
        appendModbusWord(block, entry.startRegister);
    }
    return block;
}

QByteArray mapFrame(uint8_t slave, const QByteArray& mapBlock60)
{
    QByteArray frame = head(slave, kFunctionControl);
    frame.append(static_cast<char>(0x48));
    appendModbusWord(frame, 0x0005);
    QByteArray block = mapBlock60.left(kMapBlockSize);
    block.append(QByteArray(kMapBlockSize - block.size(), '\0'));
    frame.append(block);
    return frame;
}

QByteArray startFrame(uint8_t slave, uint32_t imageSize)
{
    QByteArray frame = head(slave, kFunctionControl);
    frame.append(static_cast<char>(0x06));
    appendModbusWord(frame, 0x0001);
    appendModbusWord(frame, static_cast<uint16_t>(imageSize >> 16));
    appendModbusWord(frame, static_cast<uint16_t>(imageSize & 0xFFFF));
    return frame;
}

QByteArray fragmentFrame(uint8_t slave, uint16_t index, const QByteArray& bytes)
{
    QByteArray frame = head(slave, kFunctionFragment);
    frame.append(static_cast<char>((bytes.size() + 4) & 0xFF));
    appendModbusWord(frame, index);
    appendModbusWord(frame, static_cast<uint16_t>(bytes.size()));
    frame.append(bytes);
    return frame;
}

QByteArray endFrame(uint8_t slave)
{
    QByteArray frame = head(slave, kFunctionControl);
    frame.append(static_cast<char>(0x02));
    appendModbusWord(frame, 0x0003);
    return frame;
}

QByteArray writeRegistersFrame(uint8_t slave, uint16_t reg, const QByteArray& valueBytes)
{
    const uint16_t count = static_cast<uint16_t>((valueBytes.size() + 1) / 2);
    QByteArray frame = head(slave, kFunctionWriteRegisters);
    appendModbusWord(frame, reg);
    appendModbusWord(frame, count);
    frame.append(static_cast<char>((2 * count) & 0xFF));
    frame.append(valueBytes);
    return frame;
}

QByteArray lowRegisterFirst(uint32_t value)
{
    QByteArray bytes;
    appendModbusWord(bytes, static_cast<uint16_t>(value & 0xFFFF));
    appendModbusWord(bytes, static_cast<uint16_t>(value >> 16));
    return bytes;
}

QByteArray register32Frame(uint8_t slave, uint16_t reg, uint32_t value)
{
    return writeRegistersFrame(slave, reg, lowRegisterFirst(value));
}

QByteArray register16Frame(uint8_t slave, uint16_t reg, uint16_t value)
{
    QByteArray bytes;
    appendModbusWord(bytes, value);
    return writeRegistersFrame(slave, reg, bytes);
}

int expectedSerialReplyLength(const QByteArray& received)
{
    if (received.size() < 2)
        return -1;
    const uint8_t function = static_cast<uint8_t>(received[1]);
    if (function & 0x80)
        return 5;
    if (function == 0x10 || function == 0x06 || function == 0x05 || function == 0x0F)
        return 8;
    if (received.size() < 3)
        return -1;
    return static_cast<uint8_t>(received[2]) + 5;
}

int completeSerialReplyLength(const QByteArray& received)
{
    const int available = std::min<int>(received.size(), kMaxSerialReplySize);
    if (available >= 2 && static_cast<uint8_t>(received[1]) == kFunctionControl) {
        // One running CRC over the bytes tells at every length whether a
        // reply closes there (it runs to 0 after the reply's own CRC).
        constexpr int kShortestControlReply = 4;
        uint16_t crc = encoding::kCrc16ModbusInitial;
        for (int length = 1; length <= available; ++length) {
            crc = encoding::crc16ModbusUpdate(crc, received.constData() + length - 1, 1);
            if (length >= kShortestControlReply && crc == 0)
                return length;
        }
        return -1;
    }
    const int expected = expectedSerialReplyLength(received);
    return (expected > 0 && expected <= kMaxSerialReplySize && received.size() >= expected) ? expected : -1;
}

bool isAcknowledgement(const QByteArray& request, const QByteArray& reply, SlaveCheck slaveCheck)
{
    if (request.size() < 2 || reply.size() < 2)
        return false;
    if (slaveCheck == SlaveCheck::Compare && reply[0] != request[0])
        return false;
    if (reply[1] != request[1])
        return false;
    const uint8_t function = static_cast<uint8_t>(request[1]);
    if (function == kFunctionWriteRegisters)
        return reply.size() == 6 && request.size() >= 6 && reply.mid(2, 4) == request.mid(2, 4);
    if (function == kFunctionFragment)
        return reply.size() == 5 && static_cast<uint8_t>(reply[2]) == 0x02 && request.size() >= 5
            && reply.mid(3, 2) == request.mid(3, 2);
    return true;
}

} // namespace PlcDownloadProtocol
