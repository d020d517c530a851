#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QSerialPort;

// The controller's own Ethernet address and TCP port live in holding
// registers of slave 1: one octet in each of 260 to 263, the port in 264,
// and writing 1 to 299 makes the controller apply them and restart. These
// RTU frames are built and judged here, apart from the Modbus master.
namespace netaddress {

constexpr uint8_t kSlave = 1;
constexpr uint16_t kAddressRegister = 260;
constexpr uint16_t kPortRegister = 264;
constexpr uint16_t kApplyRegister = 299;
constexpr int kWriteWaitMs = 1000;
constexpr int kReplyWaitMs = 2000;

QByteArray readRequest(uint16_t reg, uint8_t count);     // function 03, CRC appended
QByteArray writeRequest(uint16_t reg, uint16_t value);   // function 06, CRC appended

// The data bytes of a read reply, judged in full before any byte is used:
// slave 1, function 03, a byte count of 2 × count, exactly that length and
// a CRC that holds. Exception replies and every other frame give nothing.
std::optional<QByteArray> judgeReadReply(const QByteArray& reply, uint8_t count);
// A write reply: 8 bytes from slave 1 with function 06 echoing the
// register and value written, and a CRC that holds.
bool judgeWriteReply(const QByteArray& reply, uint16_t reg, uint16_t value);

// The exchanges over an open port: each waits up to kReplyWaitMs for its
// reply (letting the application process events meanwhile).
bool readRegisters(QSerialPort& port, uint16_t reg, uint8_t count, QByteArray& data);
bool writeRegister(QSerialPort& port, uint16_t reg, uint16_t value);

// The address and port as the controller's registers hold them.
struct NetworkAddress {
    std::array<uint8_t, 4> octets{};
    uint16_t port = 0;
    QString addressText() const;
};

// Decodes the 8 data bytes of registers 260 to 263 (the low byte of each).
QString addressFromRegisters(const QByteArray& data);

// Checks the writing dialog's entries; the problem text is the warning the
// dialog shows (titled "错误"), empty when the entries can be sent.
struct NetworkEntries {
    NetworkAddress address;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};
NetworkEntries checkEntries(const QString& address, const QString& port);

} // namespace netaddress
