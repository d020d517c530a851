// The motion line: speed control, single-axis move, wait and operation, and
// multi-axis move, over the four simulated axes.
#include "simulator/plc_executor.h"

#include <cmath>
#include <cstdio>

namespace Tessary {

namespace {

// Both terms become float before the division, so a 3/2 gear gives 1.5 steps per unit and not 1.
float gearOf(const plc_axis_param_t& p) { return float(p.gear_num) / float(p.gear_den); }

// The name of a code in the line's own words; codes beyond the table are
// refused by the caller right after.
template <size_t N> const char* nameOf(const char* const (&names)[N], int32_t code)
{
    // Log heads are put together before their codes are checked, so a direction of 5 must still
    // give printable text instead of an index past the table.
    return code >= 0 && size_t(code) < N ? names[code] : "?";
}

// In these tables the position is the code carried by the record, so reordering an entry changes
// what the log says about a line. Some are indexed directly, without nameOf, and rely on an
// earlier range check.
const char* const kMoveTypes[] = {"普通增量", "普通绝对", "DMA增量", "DMA绝对"};
const char* const kDirections[] = {"正向", "反向"};
const char* const kSpeedTargets[] = {"单轴速度", "插补速度"};
const char* const kWaitStates[] = {"运行", "停止", "正转", "反转"};
const char* const kOperations[] = {"减速停止", "紧急停止", "回零", "恢复运行", "暂停运行"};
const char* const kMultiModes[] = {"增量", "绝对"};

std::string joinedText(const std::string& a, const char* b) { return a + "_" + b; }

// Gives a register operand together with the value it held, such as "G5(=120)", so the log shows
// what the line really used.
std::string valueText(const char* kindName, unsigned index, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%u(=%lld)", kindName, index, value);
    return text;
}

} // namespace

// A G, W or V operand of a motion line; anything else is refused with the
// line's head, and so is a register that cannot be read.
bool PlcExecutor::readMotionRegister(const std::string& kindHead, const std::string& readHead, uint16_t ln,
                                     uint8_t kind, uint16_t index, int64_t* value, uint16_t nodeId)
{
    // The name is fetched before the kind is checked because the refusal prints it too. There are
    // two heads because the speed line adds "_寄存器" only when the kind is refused, while the move
    // lines pass the same head twice.
    const char* name = logic_reg_type_name(kind);
    // Kinds 2, 3 and 4 are G, W and V, the same codes the pipe lines use for their elements.
    if (kind < 2 || kind > 4) {
        plc_executor_log("L%u_%u[运动_%s_%s%u]--> 失败：寄存器类型 %s(%u) 非法（仅允许G/W/V）", nodeId, ln,
                         kindHead.c_str(), name, index, name, kind);
        return false;
    }
    if (!logic_read_operand(kind, index, value)) {
        plc_executor_log("L%u_%u[运动_%s_%s%u]--> 失败：不支持的寄存器类型 %s(%u)", nodeId, ln, readHead.c_str(), name,
                         index, name, kind);
        return false;
    }
    return true;
}

// Gear and backlash in one unit: distances and positions are compared in
// steps after the gear has been applied. Whether the distance was a
// constant or came from a register makes no difference to the move.
bool PlcExecutor::motor_axis_start_move(uint8_t axis, uint8_t type, uint8_t dir, uint32_t distance, uint32_t speed,
                                        uint8_t /*constantDistance*/)
{
    // Type 1 is an absolute move and any other type is handled as an incremental one, so callers
    // have to turn away the DMA types themselves. The axis is 0-based here, while the records
    // count axes from 1.
    const plc_axis_param_t& p = m_axes.param(axis);
    const float q = gearOf(p);
    if (type != 1) {
        // The fraction left by the gear is dropped toward zero: a distance of 5 with a 3/2 gear is
        // 7.5 and becomes 7 steps, or -7 in direction 1.
        int32_t steps = int32_t(std::trunc(float(distance) * q));
        if (dir == 1)
            steps = -steps;
        // The logical target must be stored before backlash changes the step count. With gear 2,
        // distance 100 and backlash 10, a reversal drives 220 steps, yet the logical target moves
        // by only 200, which is what the line asked for.
        m_axes.setLogicalTarget(axis, m_axes.plc_axis_get_position(axis) + steps);
        // Backlash is taken up only when the direction differs from the last one stored for this
        // axis, so repeated moves one way travel the plain distance.
        if (dir != m_axes.prevDir(axis)) {
            // The sum is made in 64 bits so that a large distance plus backlash cannot wrap, and
            // it is geared as a whole, which truncates once and not twice.
            const int32_t withBacklash = int32_t(std::trunc(float(uint64_t(distance) + p.backlash) * q));
            steps = dir == 1 ? -withBacklash : withBacklash;
        }
        // Stored only after the comparison above; earlier, every move would look like a
        // continuation and no backlash would be added.
        m_axes.setPrevDir(axis, dir);
        m_axes.plc_axis_move_rel(axis, steps, p.acc_time, p.dec_time, speed, 0);
    } else {
        // For an absolute move the direction is the sign of the coordinate, not the way the axis
        // travels: distance 100 with direction 1 aims at -100.
        const int64_t t = dir == 1 ? -int64_t(distance) : int64_t(distance);
        int64_t steps = int64_t(std::trunc(float(t) * q));
        m_axes.setLogicalTarget(axis, int32_t(steps));
        // Backlash is added only when the geared target lies below the present position and the
        // stored direction is 0. At gear 1, going from 500 to 300 with backlash 10 commands 290,
        // while the logical target stays 300.
        if (steps < m_axes.plc_axis_get_position(axis) && m_axes.prevDir(axis) == 0)
            steps -= int64_t(std::trunc(float(p.backlash) * q));
        m_axes.setPrevDir(axis, dir);
        m_axes.plc_axis_move_abs(axis, int32_t(steps), p.acc_time, p.dec_time, speed, 0);
    }
    return true;
}

// Returns 0 in just two cases, an unmet wait and an unfinished homing, both of which count on
// being entered again with the same record. Every other path, refusals included, returns 1. Field
// 3 picks the operation and field 4 holds the axis count, or the axis number for a single-axis
// move.
uint32_t PlcExecutor::plc_instr_motor_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!m_running || !r)
        return 1;
    if (r->type() != 14) {
        plc_executor_log("[运动] 指令类型错误");
        return 1;
    }
    const uint16_t ln = line(pc, t);
    const uint16_t node = t.node_id;
    const int32_t op = r->f(3);
    // The listed axes as the line writes them, "1 2 3".
    auto axesText = [&](int32_t count) {
        std::string text;
        for (int i = 0; i < count && i < 4; ++i)
            text += (i ? " " : "") + std::to_string(r->f(size_t(5 + i)));
        return text;
    };
    // Has to pass before any field behind the axis list is read, because the count decides where
    // those fields are. It also guarantees that each listed axis less one is a valid 0-based index
    // from 0 to 3.
    auto axesOk = [&](const char* what, int32_t count) {
        if (count < 1 || count > 4) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：轴数 %u 超出范围", node, ln, what, unsigned(count));
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const int32_t a = r->f(size_t(5 + i));
            if (a < 1 || a > 4) {
                plc_executor_log("L%u_%u[运动_%s]--> 失败：轴号 %u 超出范围", node, ln, what, unsigned(a));
                return false;
            }
        }
        return true;
    };

    switch (op) {
    case 0: {
        // The fields after the axis list slide with its length. For two axes the target is field
        // 7, the source flag field 8, and the constant or register kind field 9, with the register
        // index in field 10.
        const int32_t n = r->f(4);
        if (!axesOk("速度控制", n))
            return 1;
        const std::string axes = axesText(n);
        const int32_t target = r->f(size_t(5 + n));
        if (target > 1) {
            plc_executor_log("L%u_%u[运动_速度控制_%s_DMA速度]--> DMA速度暂不支持仿真", node, ln, axes.c_str());
            return 1;
        }
        const std::string head = "速度控制_" + axes + "_" + kSpeedTargets[target];
        int64_t value = 0;
        std::string shown;
        if (r->f(size_t(6 + n)) == 0) {
            value = r->f(size_t(7 + n));
            shown = std::to_string(value);
        } else {
            const uint8_t kind = uint8_t(r->f(size_t(7 + n)));
            const uint16_t index = uint16_t(r->f(size_t(8 + n)));
            if (!readMotionRegister(head + "_寄存器", head, ln, kind, index, &value, node))
                return 1;
            shown = valueText(logic_reg_type_name(kind), index, value);
        }
        // A register can deliver a negative number. It is stopped here along with zero, since the
        // cast below would turn -1 into 65535.
        if (value <= 0) {
            plc_executor_log("L%u_%u[运动_%s_%s]--> 失败：速度倍率为0", node, ln, head.c_str(), shown.c_str());
            return 1;
        }
        // The ratio is a percentage of the run speed, capped at ten times that speed. Capping
        // before the cast matters: 70000 becomes 1000, where a bare cast would give 4464.
        const uint16_t ratio = uint16_t(value > 1000 ? 1000 : value);
        // The interpolation target stores one shared rate, so the listed axes are checked and
        // logged but do not select anything. Clearing the end rate makes later interpolation lines
        // finish at speed 0.
        if (target == 1) {
            m_interpEndRate = 0;
            m_interpFreeRate = ratio;
        } else {
            for (int i = 0; i < n; ++i) {
                const int axis = r->f(size_t(5 + i)) - 1;
                m_axes.setSpeedRatio(axis, ratio);
                const plc_axis_param_t& p = m_axes.param(axis);
                // A running axis changes speed at once, while an idle one only keeps the ratio for
                // its next move. A ratio of 150 on a run speed of 2000 gives 3000.
                if (m_axes.plc_axis_is_running(axis))
                    m_axes.plc_axis_speed_realtime(axis, p.acc_time, p.dec_time,
                                                   uint32_t(uint64_t(ratio) * p.run_speed / 100));
            }
        }
        plc_executor_log("L%u_%u[运动_%s_%s]-->", node, ln, head.c_str(), shown.c_str());
        return 1;
    }
    case 1: {
        const int32_t axisNumber = r->f(4);
        if (axisNumber < 1 || axisNumber > 4) {
            plc_executor_log("L%u_%u[运动_单轴运动]--> 失败：轴号 %u 超出范围", node, ln, unsigned(axisNumber));
            return 1;
        }
        const int axis = axisNumber - 1;
        const uint8_t type = uint8_t(r->f(5)), dir = uint8_t(r->f(6)), form = uint8_t(r->f(7));
        // Kept without the direction so that the refusal of a bad direction code can name the line
        // up to the part that is still valid.
        const std::string typeHead = "单轴运动_" + std::to_string(axisNumber) + "_" + nameOf(kMoveTypes, type);
        const std::string head = joinedText(typeHead, nameOf(kDirections, dir));
        // Move lines depend on a speed line having run for the axis first. This test precedes the
        // type and direction checks, so a line with several faults reports the missing speed.
        if (m_axes.speedRatio(axis) == 0) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：速度倍率为0（需先执行速度控制指令）", node, ln, head.c_str());
            return 1;
        }
        // These have to be refused here, because motor_axis_start_move would carry them out as
        // incremental moves.
        if (type == 2 || type == 3) {
            plc_executor_log("L%u_%u[运动_%s]--> DMA方式暂不支持仿真", node, ln, head.c_str());
            return 1;
        }
        if (dir > 1) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：方向码 %u 非法", node, ln, typeHead.c_str(), dir);
            return 1;
        }
        if (form > 1) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：位移选项 %u 非法", node, ln, head.c_str(), form);
            return 1;
        }
        int64_t distance = 0;
        std::string shown;
        if (form == 0) {
            distance = uint32_t(r->f(8));
            shown = "常数值_" + std::to_string(distance);
        } else {
            const uint8_t kind = uint8_t(r->f(8));
            const uint16_t index = uint16_t(r->f(9));
            if (!readMotionRegister(head + "_寄存器", head + "_寄存器", ln, kind, index, &distance, node))
                return 1;
            shown = "寄存器_" + valueText(logic_reg_type_name(kind), index, distance);
        }
        const std::string full = head + "_" + shown;
        // A move for a busy axis is dropped, not queued, and the program goes on. The operand has
        // been read by now so that the log can show it.
        if (m_axes.plc_axis_is_running(axis)) {
            plc_executor_log("L%u_%u[运动_%s]--> 忽略：轴%u正在运动中", node, ln, full.c_str(), unsigned(axisNumber));
            return 1;
        }
        // The product is still in hundredths of the final speed, so anything below 100 would
        // divide down to 0: ratio 50 with run speed 1 gives 50 and is refused.
        const uint64_t speed = uint64_t(m_axes.speedRatio(axis)) * m_axes.param(axis).run_speed;
        if (speed < 100) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：轴%u速度为0（请在轴参数配置中设置速度）", node, ln, full.c_str(),
                             unsigned(axisNumber));
            return 1;
        }
        motor_axis_start_move(uint8_t(axis), type, dir, uint32_t(distance), uint32_t(speed / 100), form == 0);
        plc_executor_log("L%u_%u[运动_%s]--> 目标=%d脉冲 速度=%u", node, ln, full.c_str(), m_axes.target(axis),
                         unsigned(speed / 100));
        return 1;
    }
    case 2: {
        const int32_t n = r->f(4);
        if (!axesOk("单轴等待", n))
            return 1;
        const std::string axes = axesText(n);
        const int32_t status = r->f(size_t(5 + n));
        if (status > 3) {
            plc_executor_log("L%u_%u[运动_单轴等待_%s]--> 失败：等待状态码 %u 非法", node, ln, axes.c_str(),
                             unsigned(status));
            return 1;
        }
        // The loop does not stop at the first axis that fails, because the stop state also updates
        // the logical target of each stopped axis on the way.
        bool all = true;
        for (int i = 0; i < n; ++i) {
            const int axis = r->f(size_t(5 + i)) - 1;
            const bool running = m_axes.plc_axis_is_running(axis);
            switch (status) {
            case 0: all = all && running; break;
            case 1:
                // A stopped axis takes its real position as its logical target. Absolute
                // interpolation lines measure from that value, so waiting for a stop brings the
                // two back together, including any backlash travel.
                if (!running)
                    m_axes.setLogicalTarget(axis, m_axes.plc_axis_get_position(axis));
                all = all && !running;
                break;
            case 2: all = all && running && m_axes.plc_axis_get_dir(axis) == 0; break;
            default: all = all && running && m_axes.plc_axis_get_dir(axis) == 1; break;
            }
        }
        // Nothing is logged while waiting, so the line appears once, when all listed axes agree.
        if (!all)
            return 0;
        plc_executor_log("L%u_%u[运动_单轴等待_%s_%s]-->", node, ln, axes.c_str(), nameOf(kWaitStates, status));
        return 1;
    }
    case 3: {
        const int32_t n = r->f(4);
        if (!axesOk("单轴操作", n))
            return 1;
        const std::string axes = axesText(n);
        const int32_t operation = r->f(size_t(5 + n));
        if (operation > 4) {
            plc_executor_log("L%u_%u[运动_单轴操作_%s]--> 失败：操作码 %u 非法", node, ln, axes.c_str(),
                             unsigned(operation));
            return 1;
        }
        if (operation == 2) {
            const int32_t homeMode = r->f(size_t(6 + n)), dir = r->f(size_t(7 + n)), side = r->f(size_t(8 + n));
            if (homeMode != 0) {
                plc_executor_log("L%u_%u[运动_单轴操作_%s_回零]--> 失败：仅支持机械回零（模式 %u）", node, ln,
                                 unsigned(homeMode));
                return 1;
            }
            if (dir > 1 || side > 1) {
                plc_executor_log("L%u_%u[运动_单轴操作_%s_回零]--> 失败：方向 %u / 有效侧 %u 非法", node, ln, unsigned(dir),
                                 unsigned(side));
                return 1;
            }
            // Homing is spread over many calls. Each call gives every unfinished axis one start,
            // service and done check, and m_homeResult remembers between calls which axes are
            // finished.
            bool done = true;
            for (int i = 0; i < n; ++i) {
                const int axis = r->f(size_t(5 + i)) - 1;
                // An axis that is already home must not be started again while the others are
                // still on their way.
                if (m_homeResult[size_t(axis)])
                    continue;
                // An emergency stop on one axis ends the whole line. The results of all listed
                // axes are cleared, so the next homing begins afresh and does not skip those that
                // had finished.
                if (m_axes.plc_axis_home_take_abort(axis)) {
                    for (int k = 0; k < n; ++k)
                        m_homeResult[size_t(r->f(size_t(5 + k)) - 1)] = 0;
                    plc_executor_log("L%u_%u[运动_单轴操作_%s_回零]--> 被紧急停止中断", node, ln, axes.c_str());
                    return 1;
                }
                const plc_axis_param_t& p = m_axes.param(axis);
                if (p.home_speed == 0 && p.run_speed == 0) {
                    plc_executor_log("L%u_%u[运动_单轴操作_%s_回零]--> 失败：轴%u回零速度为0（请在轴参数配置中设置速度）",
                                     node, ln, unsigned(axis + 1));
                    return 1;
                }
                m_axes.plc_axis_home_start(axis, uint8_t(dir), uint8_t(side));
                m_axes.plc_axis_home_service(axis);
                if (m_axes.plc_axis_home_is_done(axis))
                    m_homeResult[size_t(axis)] = 1;
                else
                    done = false;
            }
            if (!done)
                return 0;
            // Without this reset the next homing line would find these axes marked as finished and
            // report completion without moving them.
            for (int i = 0; i < n; ++i)
                m_homeResult[size_t(r->f(size_t(5 + i)) - 1)] = 0;
            plc_executor_log("L%u_%u[运动_单轴操作_%s_回零_%s_%s]--> 完成", node, ln, axes.c_str(), dir == 1 ? "反向" : "正向",
                             side == 1 ? "负侧" : "正侧");
            return 1;
        }
        for (int i = 0; i < n; ++i) {
            const int axis = r->f(size_t(5 + i)) - 1;
            const plc_axis_param_t& p = m_axes.param(axis);
            switch (operation) {
            case 0: m_axes.plc_axis_decel_stop(axis); break;
            case 1: m_axes.plc_axis_emergency_stop(axis); break;
            case 4:
                // Pausing a moving axis saves the goal of its move, so that resuming can finish
                // it. An idle axis saves where it stands, so resuming aims at that same place.
                if (m_axes.plc_axis_is_running(axis)) {
                    m_axes.plc_axis_decel_stop(axis);
                    m_recoveryPosition[size_t(axis)] = m_axes.logicalTarget(axis);
                } else {
                    m_recoveryPosition[size_t(axis)] = m_axes.plc_axis_get_position(axis);
                }
                // An axis with no ratio set is saved with 100 percent, since a stored 0 would make
                // the resume fail for lack of speed.
                m_recoveryRate[size_t(axis)] = m_axes.speedRatio(axis) ? m_axes.speedRatio(axis) : 100;
                break;
            case 3: {
                if (m_axes.plc_axis_is_running(axis))
                    break;
                const uint16_t rate = m_recoveryRate[size_t(axis)];
                // The break leaves only the switch, so the remaining axes are still resumed and
                // the closing log line is still written.
                if (uint64_t(rate) * p.run_speed < 100) {
                    plc_executor_log("L%u_%u[运动_单轴操作_%s_恢复运行]--> 失败：轴%u恢复速度为0（需先暂停运行）", node, ln, axes.c_str(),
                                     unsigned(axis + 1));
                    break;
                }
                // The saved position is already in steps, so it goes straight to the absolute
                // move; motor_axis_start_move would apply the gear a second time. The ratio saved
                // at the pause replaces one set in the meantime.
                m_axes.setLogicalTarget(axis, m_recoveryPosition[size_t(axis)]);
                m_axes.setSpeedRatio(axis, rate);
                m_axes.plc_axis_move_abs(axis, m_recoveryPosition[size_t(axis)], p.acc_time, p.dec_time,
                               uint32_t(uint64_t(rate) * p.run_speed / 100), 0);
                break;
            }
            default: break;
            }
        }
        plc_executor_log("L%u_%u[运动_单轴操作_%s_%s]-->", node, ln, axes.c_str(), kOperations[operation]);
        return 1;
    }
    case 4: {
        const int32_t n = r->f(4);
        if (n < 1 || n > 4) {
            plc_executor_log("L%u_%u[运动_多轴运动]--> 失败：轴数 %u 超出范围", node, ln, unsigned(n));
            return 1;
        }
        const uint8_t mode = uint8_t(r->f(5)), dir = uint8_t(r->f(6)), form = uint8_t(r->f(7));
        // Checked before it indexes kMultiModes. The two accepted modes, 0 and 1, match the
        // incremental and absolute types that motor_axis_start_move expects.
        if (mode > 1) {
            plc_executor_log("L%u_%u[运动_多轴运动]--> 失败：运动方式 %u 非法（仅支持增量/绝对）", node, ln, mode);
            return 1;
        }
        const std::string modeHead = std::string("多轴运动_") + kMultiModes[mode];
        if (dir > 1) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：方向码 %u 非法", node, ln, modeHead.c_str(), dir);
            return 1;
        }
        const std::string head = joinedText(modeHead, kDirections[dir]);
        if (form > 1) {
            plc_executor_log("L%u_%u[运动_%s]--> 失败：位移选项 %u 非法", node, ln, head.c_str(), form);
            return 1;
        }
        // Moves are collected first and started only when every axis has passed its checks, so an
        // error on the third axis leaves the first two standing still.
        struct Entry {
            int axis;
            uint32_t distance;
            uint32_t speed;
        } entries[4];
        std::string axes, distances;
        for (int i = 0; i < n; ++i) {
            // Constants take two fields per axis and registers three. The axis numbers are
            // therefore at fields 8, 10, 12 and 14, or at 8, 11, 14 and 17.
            const size_t at = form == 0 ? size_t(8 + 2 * i) : size_t(8 + 3 * i);
            const int32_t axisNumber = r->f(at);
            if (axisNumber < 1 || axisNumber > 4) {
                plc_executor_log("L%u_%u[运动_%s]--> 失败：轴号 %u 超出范围", node, ln, head.c_str(),
                                 unsigned(axisNumber));
                return 1;
            }
            const int axis = axisNumber - 1;
            int64_t distance = 0;
            std::string shown;
            if (form == 0) {
                distance = uint32_t(r->f(at + 1));
                shown = std::to_string(distance);
            } else {
                const uint8_t kind = uint8_t(r->f(at + 1));
                const uint16_t index = uint16_t(r->f(at + 2));
                if (!readMotionRegister(head + "_寄存器", head + "_寄存器", ln, kind, index, &distance, node))
                    return 1;
                shown = valueText(logic_reg_type_name(kind), index, distance);
            }
            if (m_axes.speedRatio(axis) == 0) {
                plc_executor_log("L%u_%u[运动_%s]--> 失败：轴%u速度倍率为0（需先执行速度控制指令）", node, ln,
                                 head.c_str(), unsigned(axisNumber));
                return 1;
            }
            const uint64_t speed = uint64_t(m_axes.speedRatio(axis)) * m_axes.param(axis).run_speed;
            if (speed < 100) {
                plc_executor_log("L%u_%u[运动_%s]--> 失败：轴%u速度为0（请在轴参数配置中设置速度）", node, ln,
                                 head.c_str(), unsigned(axisNumber));
                return 1;
            }
            // One busy axis drops the move for all of them, not just for itself.
            if (m_axes.plc_axis_is_running(axis)) {
                plc_executor_log("L%u_%u[运动_%s]--> 忽略：轴%u正在运动中", node, ln, head.c_str(), unsigned(axisNumber));
                return 1;
            }
            entries[i] = {axis, uint32_t(distance), uint32_t(speed / 100)};
            axes += (i ? " " : "") + std::to_string(axisNumber);
            distances += (i ? "/" : "") + shown;
        }
        std::string targets;
        for (int i = 0; i < n; ++i) {
            // Each axis runs at its own speed, so axes with different distances need not arrive
            // together; that is what the interpolation lines are for.
            motor_axis_start_move(uint8_t(entries[i].axis), mode, dir, entries[i].distance, entries[i].speed, form == 0);
            targets += (i ? "/" : "") + std::to_string(m_axes.target(entries[i].axis));
        }
        plc_executor_log("L%u_%u[运动_多轴运动_%s_%s_%s_%s_%s]--> 目标=%s脉冲", node, ln, axes.c_str(),
                         kMultiModes[mode], kDirections[dir], form == 0 ? "常数值" : "寄存器", distances.c_str(),
                         targets.c_str());
        return 1;
    }
    default:
        plc_executor_log("L%u_%u[运动]--> 失败：模式 %u 暂不支持仿真", node, ln, unsigned(op));
        return 1;
    }
}

} // namespace Tessary
