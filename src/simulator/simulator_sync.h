#pragma once

#include "simulator/plc_axis_motion.h"
#include "simulator/register_banks.h"
#include "simulator/simulator_settings.h"

#include <cstdint>

// How project data reaches the simulated controller: the variables' values
// into the banks, the coordinate table into the interpolation, the
// simulator's axis settings into the axes and the first servo actuator's
// settings into the interpolation.
namespace Tessary {

class PlcExecutor;

// Negative values go as 0, every value narrowed to 32 bits; the homing
// search ramp is the emergency deceleration; the creep speed is a tenth of
// the speed but at least 1 for a speed of 1 to 9.
plc_axis_param_t axisParamFor(const AxisSimParam& param);

struct VariableSyncCounts {
    int g = 0;
    int w = 0;
    int t = 0;
    int others = 0;   // V, F, Ai, Ao, Pe and Se together
    bool any() const { return g > 0 || w > 0 || t > 0 || others > 0; }
};

// Writes the value of every indexed variable of the G, W, T, V, F, Ai, Ao,
// Pe and Se tables, as an unsigned number cut to 16 bits, into word `index`
// of the bank of the same letter: the word the program, the monitors and
// the Modbus slaves read as that variable.
VariableSyncCounts syncVariableValues(RegisterBanks& banks);

// Coordinates 0 to 31 of the coordinate table into the interpolation;
// returns how many were set.
int syncCoordinates(PlcExecutor& executor);

struct InterpolationParams {
    uint32_t acceleration = 0;
    uint32_t deceleration = 0;
    uint32_t speed = 0;
};

// From the first actuator whose "plcSignalType" is "SERVO": the registry's
// actuators first, then those of its components; all zero without one.
InterpolationParams interpolationParamsFromServos();

} // namespace Tessary
