#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Four simulated step-and-direction axes: moves with a jerk-limited speed
// profile built as a ramp table, speed changes at constant speed, ramped and
// immediate stops, homing on a simulated input and a circular interpolation
// of axes 0 and 1. Time only passes through plc_axis_motion_tick(); a scan advances 10 ms.
namespace Tessary {

class RegisterBanks;

struct plc_axis_param_t {
    uint32_t acc_time = 0;
    uint32_t dec_time = 0;
    uint32_t run_speed = 0;
    uint32_t home_acc_time = 0;
    uint32_t gear_num = 1;
    uint32_t gear_den = 1;
    uint32_t backlash = 0;
    uint32_t home_speed = 0;
    uint32_t creep_speed = 0;
};

// The axis parameters the simulator window last handed to its axes (axes
// 1 to 4 at index 0 to 3), for readers outside the simulator; all zero at
// program start. Only the window writes it.
extern std::array<plc_axis_param_t, 4> g_axis_parm;

class AxisMotion {
public:
    static constexpr int kAxes = 4;
    static constexpr int kTableSize = 10752;

    explicit AxisMotion(const RegisterBanks* inputs = nullptr);

    void plc_axis_motion_init();           // everything, parameters to their defaults
    void plc_axis_motion_reset_runtime();  // positions, moves, homing steps; keeps parameters
    void plc_axis_set_param(int axis, const plc_axis_param_t* param);
    const plc_axis_param_t& param(int axis) const;
    void plc_axis_set_home_input(int axis, uint8_t input);

    void plc_axis_move_rel(int axis, int32_t steps, uint32_t accTime, uint32_t decTime, uint32_t speed,
                           uint32_t startSpeed);
    void plc_axis_move_abs(int axis, int32_t target, uint32_t accTime, uint32_t decTime, uint32_t speed,
                           uint32_t startSpeed);
    void plc_axis_speed_realtime(int axis, uint32_t accTime, uint32_t decTime, uint32_t speed);
    void plc_axis_stop(int axis);
    void plc_axis_decel_stop(int axis);
    void plc_axis_emergency_stop(int axis);
    void plc_axis_home_start(int axis, uint8_t searchCode, uint8_t leaveCode);
    void plc_axis_home_service(int axis);
    bool plc_axis_home_is_done(int axis);
    uint8_t plc_axis_home_take_abort(int axis);
    uint8_t plc_axis_home_get_step(int axis) const;
    void plc_axis_motion_tick(uint32_t elapsedUs);

    uint8_t plc_axis_is_running(int axis) const;
    int32_t plc_axis_get_position(int axis) const;
    void setPosition(int axis, int32_t position);
    uint8_t plc_axis_get_run_state(int axis) const;
    uint8_t plc_axis_get_dir(int axis) const;
    int32_t target(int axis) const;

    // The logical target of the motion instruction and its last direction.
    int32_t logicalTarget(int axis) const;
    void setLogicalTarget(int axis, int32_t value);
    uint8_t prevDir(int axis) const;
    void setPrevDir(int axis, uint8_t value);
    uint16_t speedRatio(int axis) const;
    void setSpeedRatio(int axis, uint16_t value);

    int plc_interp_arc_start(int32_t cx, int32_t cy, int32_t ex, int32_t ey, uint8_t ccw, uint32_t accTime,
                             uint32_t decTime, uint32_t speed, uint32_t startSpeed);
    uint8_t plc_interp_is_running() const { return m_interp.active; }
    void plc_interp_stop();

    // The ramp table builder (exposed for its own checks).
    bool plc_axis_calc_accel_speed(int axis, float vs, float ve, float rampSeconds, float minSpeed);
    static float rampTimeSeconds(uint32_t accTimeMs);
    float tableEntry(int axis, int index) const;
    int32_t accSteps(int axis) const { return m_axes[valid(axis) ? axis : 0].calc.acc_steps; }

private:
    struct Calc {
        float v_start = 0, v_end = 0;
        int32_t acc_steps = 0, dec_steps = 0, tab_last = 0, tab_index = 0, dec_start = 0, total_steps = 0,
                step_count = 0;
        uint32_t next_delay = 0;
        int32_t dec_left = 0;
        uint8_t tab_mode = 1;
    };
    struct Axis {
        plc_axis_param_t param;
        uint8_t running = 0;
        int32_t position = 0, expect = 0, positionStep = 0, merry = 0;
        uint32_t cmdSpeed = 0;
        uint8_t prevDir = 0;
        uint16_t speedRatio = 0;
        uint8_t run_state = 0, dir = 0;
        uint32_t step_delay = 0, elapsed = 0;
        float change_speed = 0;
        uint8_t speed_change = 0, ramp_pending = 0, change_dir = 0, ramp_mode = 0, replan = 0, ramp_done = 0,
                cruise_seen = 0, decel_stop = 0;
        Calc calc;
        std::vector<float> table;
        uint8_t homeInput = 0, zeroStep = 0, homeCtrl = 0, homeAbort = 0, zeroCapture = 0, armedLevel = 0;
        int8_t zeroDir = 1, zeroSensor = 1;
    };
    struct Interp {
        uint8_t active = 0, ccw = 0;
        int32_t x = 0, y = 0;
        int64_t dev = 0;
        int32_t done = 0, total = 0;
        int32_t target[2] = {0, 0};
    };

    static bool valid(int axis) { return axis >= 0 && axis < kAxes; }
    void clearFlags(Axis& a);
    bool startMove(int axis, int32_t distance, uint32_t accTime, uint32_t speed);
    void setDecelPoint(Axis& a, int32_t distance);
    uint32_t delayAt(const Axis& a, int index) const;
    void tickAxis(int axis, uint32_t elapsedUs);
    void phase(Axis& a);
    void stepInterpolation();
    void endMove(Axis& a);
    void endInterpolation();
    bool switchLevel(const Axis& a) const;

    const RegisterBanks* m_inputs;
    std::array<Axis, kAxes> m_axes;
    Interp m_interp;
};

} // namespace Tessary
