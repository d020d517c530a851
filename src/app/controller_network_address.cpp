/*
 * Builds and judges the Modbus RTU frames for the controller's network settings and runs the
 * exchanges over a port that the caller has opened. readRegisters and writeRegister build a
 * request, pass it to exchange and let the matching judge function decide on whatever came back.
 * exchange itself does not tell a good reply from a bad one. checkEntries works on the dialog's
 * texts alone and yields the numbers to write.
 */
#include "app/controller_network_address.h"

#include "communication/modbus_crc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStringList>

namespace netaddress {

namespace {

constexpr uint8_t kRead = 0x03;
constexpr uint8_t kWrite = 0x06;
constexpr int kExceptionLength = 5;

bool crcHolds(const QByteArray& frame)
{
    // Four bytes are the least a frame can have: slave, function and two CRC bytes.
    return frame.size() >= 4 && hasValidCrc16Modbus(frame);
}

uint8_t byteAt(const QByteArray& bytes, int i)
{
    // char may be signed, so without the cast a byte such as 0x83 could compare as a negative
    // number.
    return static_cast<uint8_t>(bytes.at(i));
}

// A whole exception reply of slave 1 to `function`: the peer has answered
// and nothing more will come.
bool isExceptionReply(const QByteArray& bytes, uint8_t function)
{
    // An exception reply carries the function with its top bit set, 0x83 for a read. The size is
    // tested first, so the byte accesses stay in range.
    return bytes.size() == kExceptionLength && byteAt(bytes, 0) == kSlave && byteAt(bytes, 1) == (function | 0x80)
        && crcHolds(bytes);
}

// Sends one request and collects the reply until `expected` bytes have
// come, an exception reply has closed, or the wait is over.
QByteArray exchange(QSerialPort& port, const QByteArray& request, uint8_t function, int expected)
{
    // Bytes left from an earlier exchange are dropped, or they would be counted as the start of
    // this reply.
    port.clear(QSerialPort::AllDirections);
    if (port.write(request) != request.size())
        return QByteArray();
    port.flush();
    // flush may already have passed everything on, and waiting with nothing left to write would
    // report failure.
    if (port.bytesToWrite() > 0 && !port.waitForBytesWritten(kWriteWaitMs))
        return QByteArray();
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    // The limit covers the whole reply, while the short inner waits let events run in between. On
    // timeout the bytes so far are returned, and the judge functions refuse them by their size.
    while (clock.elapsed() < kReplyWaitMs) {
        if (port.bytesAvailable() > 0 || port.waitForReadyRead(100))
            reply.append(port.readAll());
        if (reply.size() >= expected || isExceptionReply(reply, function))
            break;
        QCoreApplication::processEvents();
    }
    return reply;
}

// A request of slave 1: function, register, one word (a count or a value).
QByteArray request(uint8_t function, uint16_t reg, uint16_t word)
{
    QByteArray frame;
    frame.append(char(kSlave));
    frame.append(char(function));
    appendModbusWord(frame, reg);
    appendModbusWord(frame, word);
    // The CRC covers the six bytes before it, so it comes last. Reading 4 registers from 260 gives
    // 01 03 01 04 00 04 and then the CRC.
    appendCrc16Modbus(frame);
    return frame;
}

} // namespace

QByteArray readRequest(uint16_t reg, uint8_t count)
{
    return request(kRead, reg, count);
}

QByteArray writeRequest(uint16_t reg, uint16_t value)
{
    return request(kWrite, reg, value);
}

std::optional<QByteArray> judgeReadReply(const QByteArray& reply, uint8_t count)
{
    const int dataSize = 2 * count;
    // Slave, function, byte count and CRC make up the 5 extra bytes, so 4 registers need 13 bytes
    // in all. The exact size also makes the accesses below valid.
    if (reply.size() != dataSize + 5)
        return std::nullopt;
    if (byteAt(reply, 0) != kSlave || byteAt(reply, 1) != kRead || byteAt(reply, 2) != dataSize)
        return std::nullopt;
    if (!crcHolds(reply))
        return std::nullopt;
    return reply.mid(3, dataSize);
}

bool judgeWriteReply(const QByteArray& reply, uint16_t reg, uint16_t value)
{
    return reply.size() == 8 && byteAt(reply, 0) == kSlave && byteAt(reply, 1) == kWrite && modbusWordAt(reply, 2) == reg
        && modbusWordAt(reply, 4) == value && crcHolds(reply);
}

bool readRegisters(QSerialPort& port, uint16_t reg, uint8_t count, QByteArray& data)
{
    const QByteArray reply = exchange(port, readRequest(reg, count), kRead, 2 * count + 5);
    const std::optional<QByteArray> judged = judgeReadReply(reply, count);
    if (!judged)
        return false;
    // The caller's data is replaced only after the reply was judged good; on failure it keeps its
    // old content.
    data = *judged;
    return true;
}

bool writeRegister(QSerialPort& port, uint16_t reg, uint16_t value)
{
    return judgeWriteReply(exchange(port, writeRequest(reg, value), kWrite, 8), reg, value);
}

QString NetworkAddress::addressText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

QString addressFromRegisters(const QByteArray& data)
{
    NetworkAddress address;
    // Octet i is the low byte of word i, at index 2i + 1: 00 C0 00 A8 00 01 00 64 reads as
    // 192.168.1.100. Octets beyond the end of short data stay 0.
    for (int i = 0; i < 4 && 2 * i + 1 < data.size(); ++i)
        address.octets[size_t(i)] = byteAt(data, 2 * i + 1);
    return address.addressText();
}

NetworkEntries checkEntries(const QString& addressText, const QString& portText)
{
    // The pattern is static, so it is built once. It lets leading zeros through, and toInt reads
    // them as decimal: 010 becomes 10.
    static const QRegularExpression kAddressPattern(QStringLiteral(
        "^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"));
    NetworkEntries entries;
    if (addressText.isEmpty()) {
        entries.problem = QStringLiteral("请输入IP地址");
        return entries;
    }
    if (portText.isEmpty()) {
        entries.problem = QStringLiteral("请输入端口号");
        return entries;
    }
    if (!kAddressPattern.match(addressText).hasMatch()) {
        entries.problem = QStringLiteral("请输入有效的IP地址");
        return entries;
    }
    bool portOk = false;
    const int port = portText.toInt(&portOk);
    // Bounds are checked on the int, before the cast to 16 bits below, where 65536 would turn into
    // 0.
    if (!portOk || port < 1 || port > 65535) {
        entries.problem = QStringLiteral("请输入有效的端口号（1-65535）");
        return entries;
    }
    const QStringList parts = addressText.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // A missing part leaves ok false and is refused with the rest. Octets already stored stay
        // in the result, so ok() has to be asked before the address is used.
        const int octet = i < parts.size() ? parts.at(i).toInt(&ok) : -1;
        if (parts.size() != 4 || !ok || octet < 0 || octet > 255) {
            entries.problem = QStringLiteral("IP地址格式错误");
            return entries;
        }
        entries.address.octets[size_t(i)] = uint8_t(octet);
    }
    entries.address.port = uint16_t(port);
    return entries;
}

} // namespace netaddress
