#pragma once

#include "communication/serial_config.h"

#include <QMap>
#include <cstdint>

// What the simulator window keeps from one run of the tool to the next:
// the home-switch input of each of the four axes, the simulation
// parameters of each axis and the serial settings of the two slaves. The
// store is QSettings in its native per-user form (on Linux a file under the
// user's configuration folder), organisation "Orvanta", application
// "SimulatorDialog", apart from the main window's own settings. Every
// operation opens its own settings object; every save is flushed before it
// returns.
namespace Tessary {

struct AxisSimParam {
    int32_t axisNumber = 0;
    int64_t speed = 0;
    int64_t acceleration = 0;
    int64_t deceleration = 0;
    int64_t emergencyDecel = 0;
    int64_t gearNumerator = 0;
    int64_t gearDenominator = 0;

    bool operator==(const AxisSimParam& other) const;
};

class SimulatorSettings {
public:
    static constexpr int kAxes = 4;
    static constexpr int kInputs = 24;

    // Axis n's home input 1..24 (input n - 1); anything else stored reads 1.
    static QMap<int, int> loadAxisZeroPoints();
    static void saveAxisZeroPoints(const QMap<int, int>& points);
    static QMap<int, AxisSimParam> loadAxisSimParams();
    // Replaces the whole parameter group by the records of axes 1 to 4.
    static void saveAxisSimParams(const QMap<int, AxisSimParam>& params);
    // Defaults: "COM1" for slave 1, "COM3" for any other, 19200 baud,
    // 8 data bits, even parity, 1 stop bit, no flow control.
    static SerialConfig loadSlaveSerialConfig(int slave);
    static void saveSlaveSerialConfig(int slave, const SerialConfig& config);

    // The rule for an absent entry, shared by every reader of the maps.
    static int zeroPointOf(const QMap<int, int>& points, int axis);
    static AxisSimParam defaultAxisSimParam(int axis);
    static AxisSimParam axisSimParamOf(const QMap<int, AxisSimParam>& params, int axis);
    // "DI%1.%2" of a zero point; "DI0.0" outside 1..24.
    static QString inputName(int zeroPoint);
};

} // namespace Tessary
