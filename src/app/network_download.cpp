#include "app/network_download.h"

#include "communication/modbus_tcp_client.h"

namespace NetworkDownload {

namespace {

constexpr uint8_t kUnit = 1;
constexpr uint16_t kAddressRegister = 260;
constexpr uint16_t kPortRegister = 264;
constexpr uint16_t kReadTimeout = 100;

// The three failure texts of one read, for the address or the port.
QString readFailureText(int result, const QString& what, const QString& registers)
{
    if (result == -2)
        return QStringLiteral("无法读取设备%1，TCP连接已断开或超时").arg(what);
    const QString hint = QStringLiteral("\n请检查从站(%1)和寄存器地址(%2)是否正确").arg(kUnit).arg(registers);
    if (result <= -11 && result >= -14)
        return QStringLiteral("无法读取设备%1，从站异常码=0x%2").arg(what, QString::number(-result - 10, 16).toUpper())
               + hint;
    return QStringLiteral("无法读取设备%1，错误码=%2").arg(what).arg(result) + hint;
}

} // namespace

QStringList offeredHistory(const QStringList& stored, const QString& defaultEntry)
{
    QStringList history = stored;
    history.removeDuplicates();
    if (!history.contains(defaultEntry)) {
        while (history.size() > kHistorySize - 1)
            history.removeLast();
        history.append(defaultEntry);
    }
    while (history.size() > kHistorySize)
        history.removeLast();
    return history;
}

QStringList rememberedHistory(const QStringList& stored, const QString& entry)
{
    QStringList history = stored;
    history.removeAll(entry);
    history.prepend(entry);
    while (history.size() > kHistorySize)
        history.removeLast();
    return history;
}

std::optional<uint16_t> parsePort(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::optional<std::array<uint16_t, 4>> parseAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<uint16_t, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            return std::nullopt;
        octets[size_t(i)] = static_cast<uint16_t>(value);
    }
    return octets;
}

CheckResult checkControllerAddress(ModbusTcpClient& client, const std::array<uint16_t, 4>& octets, uint16_t port,
                                   const QString& enteredAddress)
{
    int16_t address[4] = {};
    int result = client.readHoldingRegisters(kUnit, kAddressRegister, 4, address, kReadTimeout);
    if (result != 1)
        return {readFailureText(result, QStringLiteral("IP地址"), QStringLiteral("260-263")),
                QStringLiteral("网口下载失败：无法读取设备IP信息")};
    int16_t portValue = 0;
    result = client.readHoldingRegisters(kUnit, kPortRegister, 1, &portValue, kReadTimeout);
    if (result != 1)
        return {readFailureText(result, QStringLiteral("端口号"), QStringLiteral("264")),
                QStringLiteral("网口下载失败：无法读取设备端口信息")};

    // The registers arrive as signed 16-bit numbers: a port of 32768 or more
    // would never match unless both sides are read as unsigned.
    std::array<uint16_t, 4> held{};
    for (size_t i = 0; i < 4; ++i)
        held[i] = static_cast<uint16_t>(address[i]);
    const uint16_t heldPort = static_cast<uint16_t>(portValue);
    if (held == octets && heldPort == port)
        return {};
    const QString heldText = QStringLiteral("%1.%2.%3.%4").arg(held[0]).arg(held[1]).arg(held[2]).arg(held[3]);
    return {QStringLiteral("IP地址和端口号不匹配！\n\n设备IP: %1\n设备端口: %2\n输入IP: %3\n输入端口: %4")
                .arg(heldText, QString::number(heldPort), enteredAddress, QString::number(port)),
            QStringLiteral("网口下载失败：IP地址和端口号不匹配")};
}

} // namespace NetworkDownload
