#pragma once

#include "communication/serial_config.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Setting the controller's real-time clock from the PC: the date and time go
// into holding registers 284 to 290 in one write, then a trigger value into
// register 280. Plain code: the dialog only collects the inputs and shows
// the report.
namespace controllerclock {

constexpr uint16_t kTimeRegister = 284;
constexpr uint16_t kTriggerRegister = 280;

// The values of registers 284 to 290, in register order.
struct ClockRegisters {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int isoWeekday = 0;   // 1 Monday to 7 Sunday
};

ClockRegisters registersFor(const QDateTime& time);
QByteArray timeBytes(const ClockRegisters& registers);   // 14 bytes, high byte first
QByteArray triggerBytes(bool initial);                    // 1 normal, 2 initial
int triggerValue(bool initial);

// What the user chose in the dialog, read as the confirm button reads it.
struct ClockRequest {
    QString portName;
    int station = 0;
    qint32 baudRate = 0;
    QString parityText;
    int pauseMs = 0;
    bool initial = false;
};

ClockRequest readRequest(const QString& port, const QString& station, const QString& baud,
                         const QString& parity, const QString& pause, const QString& initial);

// Only the three parities the serial port can do; Mark and Space are refused.
std::optional<QSerialPort::Parity> parityFromText(const QString& text);

// Why the request cannot be sent (a warning text titled kInputProblemTitle),
// or an empty text when it can.
QString inputProblem(const ClockRequest& request);
extern const QString kInputProblemTitle;

// The items of the dialog's port box: the listed ports, then those of COM1
// to COM5 that are not among them.
QStringList portItems(const QStringList& listed);

// The outcome of one calibration, for the report.
struct ClockOutcome {
    QDateTime time;
    ClockRegisters registers;
    ClockRequest request;
    bool timeWritten = false;
    bool triggerWritten = false;
    QString lastError;
    bool succeeded() const { return timeWritten && triggerWritten; }
};

// Opens the port, writes both register groups (pausing in between as asked)
// and closes the port again; every failure leaves its text in lastError.
ClockOutcome calibrate(const ClockRequest& request, const QDateTime& time);

// The report box: its title is kReportTitle; information on success, a
// warning otherwise.
extern const QString kReportTitle;
QString successText(const ClockOutcome& outcome);
QString failureText(const ClockOutcome& outcome);

// The PC's local time; tests install a fixed one (an empty source: the clock).
using NowSource = std::function<QDateTime()>;
void setNowSource(NowSource source);
QDateTime now();

} // namespace controllerclock
