#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class ModbusTcpClient;

// The rules of the network download that need no window: the remembered
// addresses and ports, the checks of what the user typed, and the check of
// the controller's own address before anything is downloaded to it.
namespace NetworkDownload {

inline QString ipHistoryKey() { return QStringLiteral("network/ipHistory"); }
inline QString portHistoryKey() { return QStringLiteral("network/portHistory"); }
// The controller's address as delivered.
inline QString defaultAddress() { return QStringLiteral("192.168.1.88"); }
inline QString defaultPort() { return QStringLiteral("66"); }
constexpr int kHistorySize = 5;

// The history as the address dialog offers it: duplicates removed (first
// kept), the default entry appended when missing (after cutting the list
// to four), at most five entries.
QStringList offeredHistory(const QStringList& stored, const QString& defaultEntry);
// The history after the user used an entry: the entry at the front, once,
// at most five entries.
QStringList rememberedHistory(const QStringList& stored, const QString& entry);

// 1 to 65535 in decimal, else nothing.
std::optional<uint16_t> parsePort(const QString& text);
// Four full-stop separated decimal parts 0 to 255, else nothing.
std::optional<std::array<uint16_t, 4>> parseAddress(const QString& text);

// What the check found: empty problem when the controller holds the
// address and port the user entered.
struct CheckResult {
    QString problem;    // the warning text
    QString logLine;    // the error line for the log
    bool ok() const { return problem.isEmpty(); }
};

// Reads registers 260-263 (address octets) and 264 (port) of unit 1 over
// the connected client and compares them, as unsigned 16-bit values, with
// the entered ones.
CheckResult checkControllerAddress(ModbusTcpClient& client, const std::array<uint16_t, 4>& octets, uint16_t port,
                                   const QString& enteredAddress);

} // namespace NetworkDownload
