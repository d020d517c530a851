/*
 * Steps four axes through simulated time by turning a requested move into a table of speeds and
 * then into delays between steps. A move command builds the table and its decel point, and
 * plc_axis_motion_tick() later spends the elapsed microseconds on steps, asking phase() after each
 * count for the next delay and state. The run_state that links them is 0 for ended, 1 for ramping,
 * 4 for constant speed and 2 for slowing down. Homing polls a step sequence that issues ordinary
 * moves. An arc uses the step timing of axis 0 for both axes 0 and 1.
 */
#include "simulator/plc_axis_motion.h"

#include "simulator/register_banks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tessary {

namespace {

// Floor for the first table entry, so that the delay derived from it still fits in 65535
// microseconds.
constexpr float kMinEntry = 15.259022f;   // 1 000 000 / 65 535
// Shortest delay between two steps in microseconds; it limits an axis to 10 000 steps per second
// whatever speed is commanded.
constexpr uint32_t kMinStepDelay = 100;
constexpr int kMaxRounds = 100001;
// Far target for homing moves, which the switch level is expected to end long before the distance
// runs out.
constexpr int32_t kSearchSteps = 1 << 30;

uint32_t delayOfSpeed(float v)
{
    // The negated test also catches NaN, which would slip past v <= 0 and reach the integer
    // conversion.
    if (!(v > 0))
        return 61234;
    return std::clamp<uint32_t>(uint32_t(1000000.0f / v), 3, 61234);
}

} // namespace

std::array<plc_axis_param_t, 4> g_axis_parm = [] {
    std::array<plc_axis_param_t, 4> zero{};
    // The struct defaults both gear fields to 1, so they are cleared here to make the array all
    // zero.
    for (plc_axis_param_t& p : zero)
        p.gear_num = p.gear_den = 0;
    return zero;
}();

AxisMotion::AxisMotion(const RegisterBanks* inputs) : m_inputs(inputs) { plc_axis_motion_init(); }

void AxisMotion::plc_axis_motion_init()
{
    for (Axis& a : m_axes) {
        // The table buffer is carried across the reset of the axis, so a repeated init does not
        // allocate it again. On the first call it is empty and resize() fills it with zeros.
        std::vector<float> table = std::move(a.table);
        a = Axis();
        a.table = std::move(table);
        a.table.resize(kTableSize, 0.0f);
    }
    m_interp = Interp();
}

// The home input number, the last direction and the ramp table survive as well, since they are not
// touched here.
void AxisMotion::plc_axis_motion_reset_runtime()
{
    for (Axis& a : m_axes) {
        a.position = a.expect = a.merry = a.positionStep = 0;
        a.prevDir = 0;
        a.speedRatio = 0;
        a.run_state = 0;
        a.step_delay = a.elapsed = 0;
        clearFlags(a);
        a.decel_stop = 0;
        a.running = 0;
        a.cmdSpeed = 0;
        a.zeroStep = a.zeroCapture = a.homeCtrl = a.homeAbort = 0;
    }
    m_interp.active = 0;
}

// Drops a pending or unfinished speed change. decel_stop is not among these flags, so a caller
// that cancels a ramped stop clears it separately.
void AxisMotion::clearFlags(Axis& a)
{
    a.speed_change = a.ramp_pending = a.change_dir = a.ramp_mode = a.replan = a.ramp_done = a.cruise_seen = 0;
}

void AxisMotion::plc_axis_set_param(int axis, const plc_axis_param_t* param)
{
    if (!valid(axis) || !param)
        return;
    Axis& a = m_axes[axis];
    a.param = *param;
    // A zero gear factor becomes 1, so code that reads param() can divide by either factor.
    if (a.param.gear_num == 0)
        a.param.gear_num = 1;
    if (a.param.gear_den == 0)
        a.param.gear_den = 1;
}

// An invalid axis yields the parameters of axis 0, because a reference has to refer to something.
const plc_axis_param_t& AxisMotion::param(int axis) const { return m_axes[valid(axis) ? axis : 0].param; }

void AxisMotion::plc_axis_set_home_input(int axis, uint8_t input)
{
    if (valid(axis))
        m_axes[axis].homeInput = input;
}

// Ramp times below 200 ms are lifted to 200 ms; longer ones are used as
// given, so a slow ramp is never cut short.
float AxisMotion::rampTimeSeconds(uint32_t accTimeMs)
{
    if (accTimeMs <= 200)
        return 0.2f;
    return float(accTimeMs) / 1000.0f;
}

float AxisMotion::tableEntry(int axis, int index) const
{
    if (!valid(axis))
        return 0;
    return m_axes[axis].table[size_t(std::clamp(index, 0, kTableSize - 1))];
}

// Builds an S-shaped ramp from vs to ve, indexed by step rather than by time. The first half
// follows vs + j/2 * tau^2 and the second mirrors it as ve - j/2 * (T - tau)^2. For vs 0, ve 1000
// and t 0.2 s, T is 0.1, j is 100000 and N is 100 steps. It requires vs < ve; a falling ramp is
// made by reading a rising table backwards.
bool AxisMotion::plc_axis_calc_accel_speed(int axis, float vs, float ve, float t, float /*minSpeed*/)
{
    if (!valid(axis) || vs >= ve || t <= 0)
        return false;
    Axis& a = m_axes[axis];
    Calc& c = a.calc;
    c.v_start = vs;
    c.v_end = ve;
    const float T = t / 2;
    const float j = std::fabs(((vs + ve) / 2 - vs) * 2) / (T * T);
    if (!(j > 0))
        return false;
    // Distance covered in the first half of the ramp; in the example above 16.67 steps, so the
    // formula changes at step 16.
    const float s1 = vs * T + j * T * T * T / 6;
    const int32_t s1i = int32_t(std::floor(s1));
    const int32_t N = s1i + int32_t(std::floor((vs + ve) * T - float(s1i)));
    int32_t L = 0;
    // Up to 10750 steps get one table entry each. Longer ramps store every fourth step, and the
    // step code in phase() has to advance the index at the same rate.
    if (N <= 10750) {
        c.tab_mode = 1;
        L = N + (N & 1);
    } else if (N <= 43003) {
        c.tab_mode = 2;
        L = (N >> 2) + ((N >> 2) & 1);
    } else {
        c.tab_mode = 2;
        L = 10750;
    }
    float* tab = a.table.data();
    // Time needed for the first step from standstill, from j * t^3 / 6 = 1. Starting at vs = 0
    // without it would make the 1 / v below divide by zero.
    const float t1 = std::cbrt(6 / j);
    tab[0] = std::max(vs + (j / 2) * t1 * t1, kMinEntry);
    float tau = t1;
    float v = tab[0];
    bool ended = false;
    for (int32_t i = 1; i < N; ++i) {
        // The step took 1 / v seconds at the previous speed, which is how the time curve is turned
        // into a curve over steps.
        tau += 1 / v;
        if (i < s1i) {
            v = vs + (j / 2) * tau * tau;
        } else {
            v = ve - (j / 2) * (T - tau) * (T - tau);
        }
        // From here on tau counts from the middle of the ramp, as the second-half formula expects.
        if (i == s1i - 1)
            tau = std::fabs(tau - T);
        if (c.tab_mode == 1) {
            if (i < kTableSize)
                tab[i] = v;
        } else if (i % 4 == 0) {
            if (i / 4 < kTableSize && (i >= s1i || i <= 43007))
                tab[i / 4] = v;
        }
        // Rounding can bring v to ve before step N; the ramp is then cut at that step instead of
        // being padded with equal speeds.
        if (i >= s1i && v >= ve && (c.tab_mode == 1 || i % 4 == 0)) {
            c.acc_steps = i - 1;
            ended = true;
            break;
        }
    }
    if (!ended)
        c.acc_steps = c.tab_mode == 1 ? (L <= 0 ? L : L - 1) : std::max(N - 1, 0);
    c.tab_last = c.tab_mode == 1 ? std::min(c.acc_steps, kTableSize - 1) : std::min(c.acc_steps / 4 + 1, kTableSize - 1);
    // Slowing down walks the same table backwards, so both ramps have the same length in steps.
    c.dec_steps = c.acc_steps;
    return true;
}

// If both ramps fit into the distance, slowing down starts dec_steps before the end, otherwise at
// half way, which gives a triangular profile. With ramps of 99 steps, a distance of 1000 gives 901
// and a distance of 100 gives 50. The doubling is done in 64 bits so that it cannot overflow.
void AxisMotion::setDecelPoint(Axis& a, int32_t d)
{
    a.calc.total_steps = d;
    a.calc.dec_start = 2 * int64_t(a.calc.acc_steps) <= d ? d - a.calc.dec_steps : d / 2;
}

uint32_t AxisMotion::delayAt(const Axis& a, int index) const
{
    const float v = a.table[size_t(std::clamp(index, 0, kTableSize - 1))];
    return v > 0 ? uint32_t(1000000.0f / v) : 65535;
}

// Plans a move from standstill; the caller has checked the axis and sets cmdSpeed, without which
// tickAxis() makes no steps. The table comes first because setDecelPoint() needs its step count.
// Returns false for a zero distance, which leaves the axis stopped, and for a ramp that cannot be
// built, such as speed 0.
bool AxisMotion::startMove(int axis, int32_t distance, uint32_t accTime, uint32_t speed)
{
    Axis& a = m_axes[axis];
    if (!plc_axis_calc_accel_speed(axis, 0, float(speed), rampTimeSeconds(accTime), 0))
        return false;
    a.expect = a.position + distance;
    a.dir = distance < 0 ? 1 : 0;
    const int32_t d = std::abs(distance);
    a.positionStep = d;
    setDecelPoint(a, d);
    a.run_state = 1;
    a.calc.tab_index = 0;
    a.calc.step_count = 0;
    a.step_delay = delayAt(a, 0);
    a.elapsed = 0;
    clearFlags(a);
    if (distance != 0) {
        a.running = 1;
    } else {
        a.run_state = 0;
    }
    return distance != 0;
}

void AxisMotion::plc_axis_move_rel(int axis, int32_t steps, uint32_t accTime, uint32_t, uint32_t speed, uint32_t)
{
    if (!valid(axis))
        return;
    Axis& a = m_axes[axis];
    // The speed is stored even when the axis is busy. A zero then makes tickAxis() hold the axis
    // in place while it still counts as running.
    a.cmdSpeed = speed;
    if (a.running || speed == 0)
        return;
    startMove(axis, steps, accTime, speed);
}

void AxisMotion::plc_axis_move_abs(int axis, int32_t target, uint32_t accTime, uint32_t, uint32_t speed, uint32_t)
{
    if (!valid(axis))
        return;
    Axis& a = m_axes[axis];
    a.cmdSpeed = speed;
    // A busy axis takes the new target too; tickAxis() measures the remaining distance against it
    // when it next computes the decel point.
    a.expect = target;
    if (a.running || speed == 0)
        return;
    // The difference is formed in 64 bits, as two far apart 32-bit positions would overflow a
    // 32-bit subtraction.
    startMove(axis, int32_t(int64_t(target) - a.position), accTime, speed);
}

// Prepares a ramp between the old and the new speed, which the next tick picks up before it makes
// a step. A ramp is prepared only at constant speed with distance left; in other states just
// cmdSpeed changes.
void AxisMotion::plc_axis_speed_realtime(int axis, uint32_t accTime, uint32_t, uint32_t speed)
{
    if (!valid(axis))
        return;
    Axis& a = m_axes[axis];
    const uint32_t old = a.cmdSpeed;
    a.cmdSpeed = speed;
    if (a.expect == a.position || old == speed || a.run_state <= 2)
        return;
    a.speed_change = 1;
    a.change_speed = float(old);
    const float T = rampTimeSeconds(accTime) / 2;
    const uint32_t mid = uint32_t((uint64_t(old) + speed) / 2);
    const float vL = float(std::min(old, speed));
    const float vH = float(std::max(old, speed));
    const float j = std::fabs((float(mid) - vL) * 2) / (T * T);
    const float s1 = j * T * T * T / 6 + T * vL;
    const float sum = float(uint64_t(old) + speed);
    // Ramp length in steps, capped at 10000 so the table keeps one entry per step. From 1000 to
    // 2000 in 0.2 s this is 300 steps. From 10000 to 20000 in 1 s it would be 15000, so the cap
    // shortens the ramp to about 0.67 s.
    const float D = std::min(std::floor(s1) + std::floor(T * sum - std::floor(s1)), 10000.0f);
    a.change_dir = speed > old ? 1 : 2;
    // The table runs from the lower to the higher speed in both cases; change_dir tells tickAxis()
    // which way to read it. The time is the distance divided by the mean speed.
    if (plc_axis_calc_accel_speed(axis, vL, vH, 2 * D / sum, 0)) {
        a.ramp_pending = 1;
    } else {
        a.change_dir = 0;
        a.speed_change = 0;
    }
}

// Stops at once without a ramp and keeps the position. Homing steps are left as they are, unlike
// in the emergency stop. During an arc, either of its axes stops both.
void AxisMotion::plc_axis_stop(int axis)
{
    if (!valid(axis))
        return;
    if (m_interp.active && axis <= 1) {
        plc_interp_stop();
        return;
    }
    Axis& a = m_axes[axis];
    a.running = 0;
    a.cmdSpeed = 0;
    a.run_state = 0;
    a.step_delay = a.elapsed = 0;
    clearFlags(a);
    a.decel_stop = 0;
}

void AxisMotion::plc_axis_decel_stop(int axis)
{
    if (!valid(axis))
        return;
    // Axis 0 times the steps of an arc, so a request for axis 1 has to be placed there. The flag
    // is only a request; phase() starts the ramp on a later step and endMove() clears it.
    const int target = m_interp.active && axis <= 1 ? 0 : axis;
    if (m_axes[target].running)
        m_axes[target].decel_stop = 1;
}

void AxisMotion::plc_axis_emergency_stop(int axis)
{
    if (!valid(axis))
        return;
    if (m_interp.active && axis <= 1)
        plc_interp_stop();
    Axis& a = m_axes[axis];
    // An interrupted homing is abandoned and latched in homeAbort for plc_axis_home_take_abort().
    // Clearing homeCtrl lets a new homing start.
    if (a.zeroStep) {
        a.zeroStep = 0;
        a.zeroCapture = 0;
        a.homeAbort = 1;
        a.homeCtrl = 0;
    }
    a.run_state = 0;
    a.elapsed = 0;
    clearFlags(a);
    a.decel_stop = 0;
    a.running = 0;
}

bool AxisMotion::switchLevel(const Axis& a) const
{
    // Inputs are numbered from 1 here and from 0 in the register banks. Without banks or with a
    // number outside 1 to 24 the switch reads as off.
    if (!m_inputs || a.homeInput < 1 || a.homeInput > 24)
        return false;
    return m_inputs->plc_get_input_state(uint8_t(a.homeInput - 1)) != 0;
}

void AxisMotion::plc_axis_home_start(int axis, uint8_t search, uint8_t leave)
{
    if (!valid(axis))
        return;
    Axis& a = m_axes[axis];
    // A second start is ignored until plc_axis_home_is_done() has reported success or an emergency
    // stop or reset has cleared homeCtrl.
    if (a.homeCtrl)
        return;
    a.homeCtrl = 1;
    a.zeroDir = search == 1 ? -1 : 1;
    a.zeroSensor = leave == 1 ? -1 : 1;
    a.zeroStep = 1;
    a.zeroCapture = 0;
}

// Advances homing by at most one step per call, so it must be polled while ticks move the axis.
// Step 1 starts the search, 3 brakes on the switch, 4 starts the creep move away, 5 waits for the
// level to change and 6 zeroes the position.
void AxisMotion::plc_axis_home_service(int axis)
{
    if (!valid(axis))
        return;
    Axis& a = m_axes[axis];
    const uint32_t homeSpeed = a.param.home_speed ? a.param.home_speed : a.param.run_speed;
    // Without a creep speed a tenth of the homing speed is used, but at least 1: 500 gives 50 and
    // 9 gives 1.
    const uint32_t creep = a.param.creep_speed ? a.param.creep_speed : (homeSpeed <= 9 ? 1 : homeSpeed / 10);
    const bool level = switchLevel(a);
    switch (a.zeroStep) {
    case 1:
        if (a.running)
            break;
        a.zeroCapture = 0;
        // If the switch is already on, the search is skipped, and step 3 goes straight on to
        // leaving it.
        if (!level) {
            a.cmdSpeed = homeSpeed;
            if (homeSpeed)
                startMove(axis, a.zeroDir * kSearchSteps, a.param.home_acc_time, homeSpeed);
        }
        a.zeroStep = 3;
        break;
    case 3:
        if (a.running) {
            if (level)
                a.decel_stop = 1;
        } else {
            a.decel_stop = 0;
            if (level)
                a.zeroStep = 4;
        }
        break;
    case 4:
        if (!a.running) {
            a.cmdSpeed = creep;
            startMove(axis, a.zeroSensor * kSearchSteps, a.param.acc_time, creep);
            a.armedLevel = level ? 1 : 0;
            a.zeroStep = 5;
        }
        break;
    case 5:
        if (uint8_t(level) != a.armedLevel) {
            a.armedLevel = level ? 1 : 0;
            a.zeroCapture = 1;
            if (a.running) {
                // Clearing run_state makes tickAxis() end the move when the next step falls due,
                // without making that step. zeroCapture remembers the edge until the axis has
                // stopped.
                a.run_state = 0;
            } else {
                a.zeroCapture = 0;
                a.zeroStep = 6;
            }
        } else if (!a.running && a.zeroCapture) {
            a.zeroCapture = 0;
            a.zeroStep = 6;
        }
        break;
    case 6:
        if (!a.running) {
            a.zeroStep = 0;
            // The logical target is zeroed together with the position, so later commands start
            // from the same origin.
            a.position = a.expect = a.merry = 0;
        }
        break;
    default: break;
    }
}

// Also releases homeCtrl, so a caller has to poll it before another homing can start. An idle axis
// standing at 0 counts as done even if it was never homed.
bool AxisMotion::plc_axis_home_is_done(int axis)
{
    if (!valid(axis))
        return false;
    Axis& a = m_axes[axis];
    if (!a.running && a.position == 0 && a.zeroStep == 0) {
        a.homeCtrl = 0;
        return true;
    }
    return false;
}

uint8_t AxisMotion::plc_axis_home_take_abort(int axis)
{
    if (!valid(axis))
        return 0;
    // Reading clears the latch, so one abort is reported once.
    const uint8_t abort = m_axes[axis].homeAbort;
    m_axes[axis].homeAbort = 0;
    return abort;
}

uint8_t AxisMotion::plc_axis_home_get_step(int axis) const { return valid(axis) ? m_axes[axis].zeroStep : 0; }

void AxisMotion::endMove(Axis& a)
{
    a.decel_stop = 0;
    a.running = 0;
    a.elapsed = 0;
}

// Runs once per step, after step_count has been raised, and picks the delay and state for what
// follows. Setting run_state to 0 marks the current step as the last one; tickAxis() still moves
// the position for it.
void AxisMotion::phase(Axis& a)
{
    Calc& c = a.calc;
    const int32_t n = c.step_count;
    const bool moveIndex = c.tab_mode == 1 || n % 4 == 0;
    // Leaves a ramp before its end. tab_index stays where it is, so slowing down starts from the
    // speed actually reached rather than from the top of the table.
    auto beginDecel = [&]() {
        if (a.ramp_mode == 1 || a.ramp_mode == 2)
            a.ramp_done = 1;
        a.ramp_mode = 0;
        a.run_state = 2;
        c.dec_left = std::min(c.total_steps - n, c.dec_steps);
        if (n >= c.total_steps)
            a.run_state = 0;
    };
    switch (a.run_state) {
    case 1:
        c.next_delay = delayOfSpeed(a.table[size_t(std::clamp(c.tab_index, 0, kTableSize - 1))]);
        // A ramp to a lower speed reads the rising table from the top down.
        if (moveIndex)
            c.tab_index = std::max(0, c.tab_index + (a.ramp_mode == 2 ? -1 : 1));
        if (n >= c.acc_steps) {
            if (a.ramp_mode == 1 || a.ramp_mode == 2)
                a.ramp_done = 1;
            a.ramp_mode = 0;
            a.run_state = n >= c.total_steps ? 0 : 4;
            if (a.run_state && (n >= c.dec_start || a.decel_stop))
                beginDecel();
        } else if (n >= c.dec_start || a.decel_stop) {
            beginDecel();
        }
        break;
    case 4:
        a.cruise_seen = 1;
        c.next_delay = delayOfSpeed(c.v_end);
        if (n >= c.dec_start || a.decel_stop) {
            a.run_state = 2;
            // At constant speed the index may be stale, so slowing down restarts at the top of the
            // ramp.
            c.tab_index = c.tab_last;
            c.dec_left = c.dec_steps;
            if (n >= c.total_steps)
                a.run_state = 0;
        }
        break;
    case 2:
        c.next_delay = delayOfSpeed(a.table[size_t(std::clamp(c.tab_index, 0, kTableSize - 1))]);
        if (moveIndex)
            c.tab_index = std::max(0, c.tab_index - 1);
        if (n >= c.total_steps) {
            a.run_state = 0;
        } else if (a.decel_stop) {
            // A requested stop ends as soon as the ramp is used up, which can be well before
            // total_steps.
            if (--c.dec_left <= 0 || c.tab_index <= 0)
                a.run_state = 0;
        } else if (n < c.dec_start) {
            a.run_state = 4;
        }
        break;
    default: break;
    }
}

void AxisMotion::tickAxis(int axis, uint32_t e)
{
    Axis& a = m_axes[axis];
    Calc& c = a.calc;
    if (m_interp.active && axis == 1) {
        a.elapsed = 0;
        return;
    }
    if (!a.running) {
        // Idle time is thrown away, otherwise the next move would begin with a burst of steps.
        a.elapsed = 0;
        return;
    }
    // After a speed change the table spans only the two speeds. A ramp from 0 to the current speed
    // is rebuilt here so that the axis can later slow down to standstill.
    if (a.ramp_done && a.cruise_seen) {
        a.ramp_done = a.cruise_seen = 0;
        const uint32_t v = a.cmdSpeed;
        bool rebuilt = false;
        if (a.expect != a.position && a.run_state > 2 && v != 0) {
            const float T = rampTimeSeconds(a.param.acc_time) / 2;
            const float j = float(2 * (v / 2)) / (T * T);
            const float s1 = j * T * T * T / 6;
            const float D = std::min(std::floor(s1) + std::floor(T * float(v) - std::floor(s1)), 10000.0f);
            rebuilt = plc_axis_calc_accel_speed(axis, 0, float(v), 2 * D / float(v), 0);
            if (rebuilt) {
                a.ramp_pending = 1;
                a.replan = 1;
            }
        }
        if (!rebuilt && a.ramp_pending)
            a.replan = 1;
    }
    // Time left over from the last tick is carried on. With a delay of 1000, a tick of 10000 gives
    // ten steps.
    a.elapsed += e;
    for (int round = 0; round < kMaxRounds; ++round) {
        const int32_t remaining = std::abs(a.expect - a.position);
        if (a.replan) {
            a.replan = 0;
            setDecelPoint(a, remaining);
            // Counting restarts because the decel point was just computed from the remaining
            // distance: 5000 steps left with ramps of 99 start slowing at 4901.
            c.step_count = 0;
            a.run_state = 4;
            c.tab_index = c.tab_mode == 2 ? c.acc_steps / 4 + 1 : c.acc_steps;
            a.step_delay = delayAt(a, c.tab_index);
        }
        if (a.ramp_pending) {
            a.ramp_pending = 0;
            setDecelPoint(a, remaining);
            c.step_count = 0;
            if (a.change_dir == 1) {
                a.ramp_mode = 1;
                a.run_state = 1;
                c.tab_index = 0;
                a.step_delay = delayAt(a, 0);
                a.change_speed = c.v_end;
            } else if (a.change_dir == 2) {
                a.ramp_mode = 2;
                a.run_state = 1;
                c.tab_index = c.tab_mode == 2 ? c.acc_steps / 4 + 1 : c.acc_steps;
                a.step_delay = delayAt(a, c.tab_index);
                a.change_speed = c.v_start;
                // Constant speed runs at v_end, which after a falling ramp has to be the lower
                // value. The table itself is not reordered.
                std::swap(c.v_start, c.v_end);
            }
            a.change_dir = 0;
            a.speed_change = 0;
        }
        if (a.cmdSpeed == 0) {
            a.step_delay = 1000;
            // The axis stays on hold, and keeping less than one interval avoids a rush of steps
            // when the speed returns.
            while (a.elapsed >= 1000)
                a.elapsed -= 1000;
            return;
        }
        const uint32_t d = std::max(a.step_delay, kMinStepDelay);
        if (a.elapsed < d)
            return;
        a.elapsed -= d;
        if (a.run_state == 0) {
            endMove(a);
            return;
        }
        ++c.step_count;
        phase(a);
        // During an arc a step of axis 0 is a step along the path, and stepInterpolation() decides
        // which axis really moves.
        if (axis == 0 && m_interp.active)
            stepInterpolation();
        else
            a.position += a.dir ? -1 : 1;
        if (a.run_state == 0) {
            endMove(a);
            return;
        }
        a.running = 1;
        a.step_delay = std::max(c.next_delay, kMinStepDelay);
    }
}

void AxisMotion::plc_axis_motion_tick(uint32_t e)
{
    const bool interpolating = m_interp.active;
    for (int axis = 0; axis < kAxes; ++axis)
        tickAxis(axis, e);
    // The arc is closed after the axis loop, once axis 0 has finished its last step.
    if (interpolating && m_interp.active && !m_axes[0].running)
        endInterpolation();
}

void AxisMotion::endInterpolation()
{
    m_interp.active = 0;
    // Only a completed path is snapped to the exact end point, which absorbs rounding. After a
    // ramped stop the axes stay where they are.
    if (m_interp.done >= m_interp.total) {
        m_axes[0].position = m_interp.target[0];
        m_axes[1].position = m_interp.target[1];
    }
    Axis& y = m_axes[1];
    y.running = 0;
    y.run_state = 0;
    y.step_delay = y.elapsed = 0;
    m_axes[0].expect = m_axes[0].position;
    m_axes[1].expect = m_axes[1].position;
}

void AxisMotion::plc_interp_stop()
{
    if (!m_interp.active)
        return;
    m_interp.active = 0;
    for (int axis = 0; axis < 2; ++axis) {
        Axis& a = m_axes[axis];
        a.run_state = 0;
        a.step_delay = a.elapsed = 0;
        clearFlags(a);
        a.decel_stop = 0;
        a.running = 0;
        a.cmdSpeed = 0;
    }
}

// The centre and the end point are relative to the current position. Returns 1 once the arc is
// started, and 0 if an axis is busy, the speed is 0 or the geometry does not fit.
int AxisMotion::plc_interp_arc_start(int32_t cx, int32_t cy, int32_t ex, int32_t ey, uint8_t ccw, uint32_t accTime,
                                     uint32_t, uint32_t speed, uint32_t)
{
    if (m_interp.active || m_axes[0].running || m_axes[1].running || speed == 0)
        return 0;
    const double r = std::sqrt(double(cx) * cx + double(cy) * cy);
    if (r < 1)
        return 0;
    const double endRadius = std::sqrt(double(ex - cx) * (ex - cx) + double(ey - cy) * (ey - cy));
    // The end point may miss the circle by 1 % of the radius, but at least by 2 steps: 10 for a
    // radius of 1000, 2 for 100.
    if (std::fabs(endRadius - r) > std::max(2.0, 0.01 * r))
        return 0;
    const double pi = 3.14159265358979323846;
    const double ts = std::atan2(-double(cy), -double(cx));
    const double te = std::atan2(double(ey - cy), double(ex - cx));
    double sweep = ccw ? te - ts : ts - te;
    // Equal start and end angles become a full turn instead of an empty arc.
    while (sweep <= 1e-9)
        sweep += 2 * pi;
    // Path length: the sum of |dx| + |dy| over pieces that end on the axes.
    double sum = 0;
    double theta = ts;
    double left = sweep;
    const double sign = ccw ? 1 : -1;
    for (int piece = 0; piece < 16 && left > 1e-12; ++piece) {
        const double q = theta / (pi / 2);
        // Within a quadrant x and y each run one way, so |dx| + |dy| is the number of single-axis
        // steps. A quarter of radius 100 gives 200. The small offset makes a start on an axis look
        // for the following boundary.
        double boundary = ccw ? std::floor(q + 1e-9) + 1 : std::ceil(q - 1e-9) - 1;
        double step = std::fabs(boundary * (pi / 2) - theta);
        if (step < 1e-9)
            step = pi / 2;
        step = std::min(step, left);
        const double next = theta + sign * step;
        sum += std::fabs(r * std::cos(next) - r * std::cos(theta)) + std::fabs(r * std::sin(next) - r * std::sin(theta));
        theta = next;
        left -= step;
    }
    const int32_t total = int32_t(std::floor(0.5 + sum));
    if (total <= 0)
        return 0;
    m_interp.total = total;
    m_interp.done = 0;
    m_interp.ccw = ccw;
    m_interp.dev = 0;
    m_interp.active = 1;
    m_axes[0].cmdSpeed = speed;
    m_interp.x = -cx;
    m_interp.y = -cy;
    m_interp.target[0] = m_axes[0].position + ex;
    m_interp.target[1] = m_axes[1].position + ey;
    const int32_t keep = m_axes[0].position;
    if (!startMove(0, total, accTime, speed)) {
        m_interp.active = 0;
        return 0;
    }
    m_axes[0].position = keep;
    // startMove() set expect as if the path length were a distance on axis 0, so the real end
    // point replaces it.
    m_axes[0].expect = m_interp.target[0];
    m_axes[1].expect = m_interp.target[1];
    Axis& y = m_axes[1];
    y.run_state = m_axes[0].run_state;
    y.running = 1;
    y.step_delay = y.elapsed = 0;
    y.decel_stop = 0;
    return 1;
}

// One step of the arc: the axis whose step keeps closer to the circle.
void AxisMotion::stepInterpolation()
{
    Interp& s = m_interp;
    const int32_t x = s.x, y = s.y;
    int sx = 0, sy = 0;
    const bool cw = !s.ccw;
    if (x == 0 && y == 0)
        return;
    // On an axis of the circle one direction is tangential, so a single candidate remains.
    // Elsewhere the quadrant and the sense of rotation give one candidate for x and one for y.
    if (x == 0) {
        sx = cw ? (y > 0 ? 1 : -1) : (y > 0 ? -1 : 1);
    } else if (y == 0) {
        sy = cw ? (x > 0 ? -1 : 1) : (x > 0 ? 1 : -1);
    } else {
        if (cw) {
            if (y > 0) { sx = 1; sy = x > 0 ? -1 : 1; }
            else { sx = -1; sy = x < 0 ? 1 : -1; }
        } else {
            if (y > 0) { sx = -1; sy = x > 0 ? 1 : -1; }
            else { sx = 1; sy = x < 0 ? -1 : 1; }
        }
    }
    // dev holds x^2 + y^2 - r^2, and a step of one changes it by 2 * x * sx + 1. At (-100, 1)
    // clockwise with dev 1, x would give -198 and y 4, so y moves.
    const int64_t fx = s.dev + 2 * int64_t(x) * sx + 1;
    const int64_t fy = s.dev + 2 * int64_t(y) * sy + 1;
    const bool moveX = sx != 0 && (sy == 0 || std::llabs(fx) <= std::llabs(fy));
    if (moveX) {
        m_axes[0].position += sx;
        s.x += sx;
        m_axes[0].dir = sx < 0 ? 1 : 0;
        s.dev = fx;
    } else {
        m_axes[1].position += sy;
        s.y += sy;
        m_axes[1].dir = sy < 0 ? 1 : 0;
        s.dev = fy;
    }
    ++s.done;
    m_axes[1].run_state = m_axes[0].run_state;
}

// The getters from here on answer 0 for an invalid axis, which cannot be told from a real 0.
uint8_t AxisMotion::plc_axis_is_running(int axis) const { return valid(axis) ? m_axes[axis].running : 0; }
int32_t AxisMotion::plc_axis_get_position(int axis) const { return valid(axis) ? m_axes[axis].position : 0; }
void AxisMotion::setPosition(int axis, int32_t p)
{
    // The target and a running plan are left alone, so the remaining distance changes with the
    // position.
    if (valid(axis))
        m_axes[axis].position = p;
}
uint8_t AxisMotion::plc_axis_get_run_state(int axis) const { return valid(axis) ? m_axes[axis].run_state : 0; }
uint8_t AxisMotion::plc_axis_get_dir(int axis) const { return valid(axis) ? m_axes[axis].dir : 0; }
int32_t AxisMotion::target(int axis) const { return valid(axis) ? m_axes[axis].expect : 0; }
// The logical target, previous direction and speed ratio are held for the caller; the stepping
// code does not read them.
int32_t AxisMotion::logicalTarget(int axis) const { return valid(axis) ? m_axes[axis].merry : 0; }
void AxisMotion::setLogicalTarget(int axis, int32_t v)
{
    if (valid(axis))
        m_axes[axis].merry = v;
}
uint8_t AxisMotion::prevDir(int axis) const { return valid(axis) ? m_axes[axis].prevDir : 0; }
void AxisMotion::setPrevDir(int axis, uint8_t v)
{
    if (valid(axis))
        m_axes[axis].prevDir = v;
}
uint16_t AxisMotion::speedRatio(int axis) const { return valid(axis) ? m_axes[axis].speedRatio : 0; }
void AxisMotion::setSpeedRatio(int axis, uint16_t v)
{
    if (valid(axis))
        m_axes[axis].speedRatio = v;
}

} // namespace Tessary
