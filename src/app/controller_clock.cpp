/*
 * Turns a date and time into register words, sends them to the controller over a serial line and
 * puts the result into words. The dialog's texts go through readRequest into a ClockRequest,
 * inputProblem decides whether it can be sent, and calibrate runs the exchange and notes each step
 * in a ClockOutcome. successText and failureText take their values from that outcome. The time
 * words go out before the trigger word, and a failed time write stops the trigger. setNowSource
 * and now share one replaceable time source.
 */
#include "app/controller_clock.h"

#include "communication/modbus_crc.h"
#include "communication/modbus_master.h"
#include "communication/serial_manager.h"

#include <QLocale>
#include <QThread>

#include <spdlog/spdlog.h>

namespace controllerclock {

const QString kInputProblemTitle = QStringLiteral("参数错误");
const QString kReportTitle = QStringLiteral("校准时间");

namespace {

// The source is a function-local static, built on first use and empty until setNowSource assigns
// to it through this reference.
NowSource& nowSource()
{
    static NowSource source;
    return source;
}

QString timeText(const QDateTime& time)
{
    // The weekday name follows the application's default locale, since QLocale() is built without
    // arguments.
    return QLocale().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss (dddd)"));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

ClockRegisters registersFor(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // The values are matched to the struct's fields by position, so this order has to follow
    // ClockRegisters. Sunday 2 March 2025, 08:05:09 gives 2025, 3, 2, 8, 5, 9, 7.
    return {date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second(), date.dayOfWeek()};
}

QByteArray timeBytes(const ClockRegisters& r)
{
    QByteArray bytes;
    // The place in this list decides the register: the first value lands in 284, the seventh in
    // 290. The year 2025 is 0x07E9 and goes out as 07 E9.
    for (int value : {r.year, r.month, r.day, r.hour, r.minute, r.second, r.isoWeekday})
        appendModbusWord(bytes, value);
    return bytes;
}

int triggerValue(bool initial)
{
    return initial ? 2 : 1;
}

QByteArray triggerBytes(bool initial)
{
    QByteArray bytes;
    appendModbusWord(bytes, triggerValue(initial));
    return bytes;
}

ClockRequest readRequest(const QString& port, const QString& station, const QString& baud,
                         const QString& parity, const QString& pause, const QString& initial)
{
    ClockRequest request;
    request.portName = port.trimmed();
    // toInt gives 0 for text that is no number, so an unreadable station or baud rate becomes 0
    // and inputProblem refuses it.
    request.station = station.toInt();
    request.baudRate = baud.toInt();
    request.parityText = parity;
    // A negative or unreadable pause becomes 0, which calibrate takes as no pause.
    request.pauseMs = qMax(0, pause.toInt());
    request.initial = initial == QStringLiteral("是");
    return request;
}

std::optional<QSerialPort::Parity> parityFromText(const QString& text)
{
    // The comparison is with the whole item text of the dialog's parity box, so the spelling has
    // to stay the same in both places.
    if (text == QStringLiteral("0_None"))
        return QSerialPort::NoParity;
    if (text == QStringLiteral("1_Odd"))
        return QSerialPort::OddParity;
    if (text == QStringLiteral("3_Even"))
        return QSerialPort::EvenParity;
    return std::nullopt;
}

QString inputProblem(const ClockRequest& request)
{
    // Parity is tested first, so its message, which names the chosen item, wins when other inputs
    // are bad too.
    if (!parityFromText(request.parityText))
        return QStringLiteral("当前校验位「%1」Qt 串口不支持（仅支持 None/Odd/Even）。\n请改用 0_None / 1_Odd / 3_Even。")
            .arg(request.parityText);
    // Stations 1 to 247 are the individual Modbus addresses; 0 is the broadcast address, to which
    // no slave replies.
    if (request.station < 1 || request.station > 247 || request.portName.isEmpty() || request.baudRate <= 0)
        return QStringLiteral("串口 / 工作站号 / 波特率 参数不合法，请检查。");
    return QString();
}

QStringList portItems(const QStringList& listed)
{
    // Listed ports keep their order and come first: COM3 and COM7 give COM3, COM7, COM1, COM2,
    // COM4, COM5. The result is not empty even when nothing is listed.
    QStringList items = listed;
    for (int i = 1; i <= 5; ++i) {
        const QString name = QStringLiteral("COM%1").arg(i);
        if (!items.contains(name))
            items << name;
    }
    return items;
}

ClockOutcome calibrate(const ClockRequest& request, const QDateTime& time)
{
    ClockOutcome outcome;
    outcome.time = time;
    outcome.registers = registersFor(time);
    outcome.request = request;
    const std::optional<QSerialPort::Parity> parity = parityFromText(request.parityText);
    if (!parity || !inputProblem(request).isEmpty()) {
        // The dialog refuses these; a caller that did not gets a failure.
        outcome.lastError = inputProblem(request);
        return outcome;
    }
    const int trigger = triggerValue(request.initial);
    const auto station = static_cast<uint8_t>(request.station);

    SerialManager manager;
    ModbusMaster master;
    master.bindSerialManager(&manager);
    SerialConfig config;
    config.portName = request.portName;
    config.baudRate = request.baudRate;
    config.parity = *parity;
    // Every return below has to call this first. The master lets go of the manager before the port
    // is closed and deleted, and the test allows for a null port.
    const auto cleanUp = [&]() {
        master.unbindSerialManager();
        if (manager.serialPort) {
            manager.serialPort->close();
            delete manager.serialPort;
            manager.serialPort = nullptr;
        }
    };
    if (!manager.openPort(config)) {
        outcome.lastError = QStringLiteral("无法打开串口 %1（波特率=%2，校验位=%3）。请检查串口是否被占用或权限是否足够。")
                                .arg(request.portName, QString::number(request.baudRate), request.parityText);
        cleanUp();
        return outcome;
    }
    spdlog::info("[校准时间] 串口打开成功：{} 波特率={} 校验={} 站号={} 初始校时={}", utf8(request.portName),
                 request.baudRate, utf8(request.parityText), request.station, trigger);

    if (!master.writeMultipleRegistersBatch(station, kTimeRegister, timeBytes(outcome.registers))) {
        outcome.lastError = QStringLiteral("写时间寄存器失败（地址 284~290，数量=7）。\n请检查串口连线、工作站号、波特率/校验位是否与PLC匹配。");
        spdlog::error("[校准时间] 写 284~290 时间寄存器失败，站号={}", request.station);
        cleanUp();
        return outcome;
    }
    outcome.timeWritten = true;
    spdlog::info("[校准时间] 写 284~290 时间寄存器成功，站号={}", request.station);

    // The pause blocks the calling thread, and the port stays open throughout.
    if (request.pauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(request.pauseMs));
    if (master.writeMultipleRegistersBatch(station, kTriggerRegister, triggerBytes(request.initial))) {
        outcome.triggerWritten = true;
        spdlog::info("[校准时间] 写 280 触发寄存器成功，站号={} trigger={}", request.station, trigger);
    } else {
        outcome.lastError = QStringLiteral("写触发寄存器失败（地址 280，值=%1）。\n请检查PLC地址定义是否一致。").arg(trigger);
        spdlog::error("[校准时间] 写 280 触发寄存器失败，站号={} trigger={}", request.station, trigger);
    }
    // Success and a failed trigger write both end here; after the latter, timeWritten is true and
    // triggerWritten false.
    cleanUp();
    return outcome;
}

QString successText(const ClockOutcome& o)
{
    const ClockRegisters& r = o.registers;
    // Marker %10 stays empty for a normal calibration and carries the note only for an initial
    // one.
    return QStringLiteral("校准时间指令下发成功！\n\n当前系统时间：\n  %1\n\n写入时间寄存器 284~290：\n  年=%2  月=%3  日=%4\n"
                          "  时=%5  分=%6  秒=%7\n  星期(ISO)=%8\n\n写入触发寄存器 280 = %9 %10\n串口：%11  站号：%12  波特率：%13\n")
        .arg(timeText(o.time), QString::number(r.year), QString::number(r.month), QString::number(r.day),
             QString::number(r.hour), QString::number(r.minute), QString::number(r.second),
             QString::number(r.isoWeekday), QString::number(triggerValue(o.request.initial)),
             o.request.initial ? QStringLiteral("（初始校时：清除补偿时间）") : QString(), o.request.portName,
             QString::number(o.request.station), QString::number(o.request.baudRate));
}

QString failureText(const ClockOutcome& o)
{
    const QString ok = QStringLiteral("成功");
    const QString failed = QStringLiteral("失败");
    // The two step marks come from the flags, so a port that did not open shows both steps as
    // failed.
    return QStringLiteral("校准时间指令下发失败。\n\n当前系统时间：\n  %1\n\n步骤：写时间寄存器(284~290) → %2\n"
                          "步骤：写触发寄存器(280)     → %3\n\n最后错误：\n%4\n\n建议排查：\n"
                          "  1. 串口线是否接好、驱动是否安装正常；\n"
                          "  2. 从机号(工作站号)、波特率、校验位是否与 PLC 侧设置一致；\n"
                          "  3. 是否有其它软件（如串口助手）占用同一串口；\n"
                          "  4. 目标设备 PLC 端是否已运行并开启 Modbus 从站。")
        .arg(timeText(o.time), o.timeWritten ? ok : failed, o.triggerWritten ? ok : failed, o.lastError);
}

void setNowSource(NowSource source)
{
    nowSource() = std::move(source);
}

QDateTime now()
{
    // The first pair of brackets fetches the source, the second calls it, so an installed source
    // is asked anew each time.
    return nowSource() ? nowSource()() : QDateTime::currentDateTime();
}

} // namespace controllerclock
