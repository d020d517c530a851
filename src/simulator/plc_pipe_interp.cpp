// Interpolation, encode and pipe lines.
#include "simulator/plc_executor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tessary {

using Bit = RegisterBanks::BitBank;

// Works on axes 0 and 1 only. It returns 0 while either of them is still moving, so that the line
// is tried again, and 1 once the move has been started, skipped or refused.
uint32_t PlcExecutor::plc_instr_interpolation_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!m_running || !r)
        return 1;
    if (r->type() != 15) {
        plc_executor_log("[插补] 指令类型错误");
        return 1;
    }
    const uint16_t node = t.node_id, ln = line(pc, t);
    const int32_t mode = r->f(3), form = r->f(4), count = r->f(5), coordType = r->f(6), k = r->f(7);
    static const char* const kModes[] = {"线性插补", "顺圆插补", "逆圆插补"};
    // This must come before kModes is indexed, as the table names only modes 0 to 2.
    if (mode >= 3) {
        plc_executor_log("L%u_%u[插补_%s]--> %s暂不支持仿真", node, ln, mode == 3 ? "坐标切换" : "未知模式",
                         mode == 3 ? "坐标切换" : "未知模式");
        return 1;
    }
    const char* name = kModes[mode];
    const char* formName = form == 0 ? "绝对坐标" : "相对坐标";
    if (form > 1) {
        plc_executor_log("L%u_%u[插补_%s]--> 失败：坐标形式 %u 非法", node, ln, name, unsigned(form));
        return 1;
    }
    // Arcs take their end point and centre as offsets from the start, so the absolute form is
    // accepted for straight lines only.
    if (mode != 0 && form == 0) {
        plc_executor_log("L%u_%u[插补_%s_%s]--> 失败：圆插补仅支持相对坐标", node, ln, name, formName);
        return 1;
    }
    if (count != 2) {
        plc_executor_log("L%u_%u[插补_%s_%s]--> 失败：轴数量 %u 仅支持2轴", node, ln, name, formName, unsigned(count));
        return 1;
    }
    if (coordType != 8) {
        plc_executor_log("L%u_%u[插补_%s_%s]--> 失败：坐标类型码 %u 仅支持K坐标", node, ln, name, formName,
                         unsigned(coordType));
        return 1;
    }
    if (k > 31) {
        plc_executor_log("L%u_%u[插补_%s_%s]--> 失败：坐标序号 K%u 超出范围", node, ln, name, formName, unsigned(k));
        return 1;
    }
    // Consecutive interpolation lines run one after the other because of this wait. It stands
    // after the field checks, so a malformed line is refused at once and does not wait for the
    // axes first.
    if (m_axes.plc_axis_is_running(0) || m_axes.plc_axis_is_running(1))
        return 0;
    // The free rate is the percentage left by the speed control line. The product is taken in 64
    // bits and must reach 100 to leave a speed of at least 1.
    const uint64_t s64 = uint64_t(m_interpFreeRate) * m_interpSpeed;
    if (s64 < 100) {
        plc_executor_log("L%u_%u[插补_%s_%s_%u_K%u]--> 失败：插补速度为0，请检查插补轴执行器的速度配置", node, ln, name,
                         formName, unsigned(count), unsigned(k));
        return 1;
    }
    const uint32_t s = uint32_t(s64 / 100);
    // The end speed can never exceed the running speed: with a speed of 1000, a free rate of 50
    // and an end rate of 80, both come out as 500.
    const uint32_t e = std::min(uint32_t(uint64_t(m_interpEndRate) * m_interpSpeed / 100), s);
    const float rx = float(m_axes.param(0).gear_num) / float(m_axes.param(0).gear_den);
    const float ry = float(m_axes.param(1).gear_num) / float(m_axes.param(1).gear_den);
    // Coordinates are multiplied by this factor before they are cut to whole units; at the
    // fallback of 1000, a value of 12.5 becomes 12500. A configured 0 would reduce every
    // coordinate to 0, hence the fallback.
    const float c = float(m_config.sys_parm.interp_time_base ? m_config.sys_parm.interp_time_base : 1000);
    const std::array<float, 4>& K = m_coords[size_t(k)];
    if (mode == 0) {
        int32_t ux = int32_t(std::trunc(c * K[0])), uy = int32_t(std::trunc(c * K[1]));
        if (form == 0) {
            // An absolute coordinate becomes an increment by taking off the logical target, first
            // converted from steps back to units. With gear ratio 2 and a logical target of 5000
            // steps, 12500 units less 2500 leaves 10000, which is 20000 steps.
            ux -= int32_t(std::trunc(float(m_axes.logicalTarget(0)) / rx));
            uy -= int32_t(std::trunc(float(m_axes.logicalTarget(1)) / ry));
        }
        const int32_t dx = int32_t(std::trunc(float(ux) * rx)), dy = int32_t(std::trunc(float(uy) * ry));
        // Targets advance by the commanded increments, not from the measured position, so a chain
        // of lines builds on what was asked for.
        m_axes.setLogicalTarget(0, m_axes.logicalTarget(0) + dx);
        m_axes.setLogicalTarget(1, m_axes.logicalTarget(1) + dy);
        // Added in 64 bits. A zero sum has to leave here, because it is the divisor of the speed
        // shares below.
        const int64_t sum = int64_t(std::abs(dx)) + std::abs(dy);
        if (sum == 0) {
            plc_executor_log("L%u_%u[插补_线性插补_%s_%u_K%u_%u]--> 位移为0，跳过", node, ln, formName, unsigned(count),
                             unsigned(k), unsigned(r->f(8)));
            return 1;
        }
        // The speed is split in proportion to travel so both axes need the same time: 300 and 100
        // steps at speed 1000 give 750 and 250. An axis whose share rounds to 0 still gets 1, or
        // it would never arrive.
        const uint32_t vx = std::max<uint32_t>(uint32_t(int64_t(std::abs(dx)) * s / sum), dx ? 1 : 0);
        const uint32_t vy = std::max<uint32_t>(uint32_t(int64_t(std::abs(dy)) * s / sum), dy ? 1 : 0);
        // An axis without travel is not started at all; its speed share is 0.
        if (dx)
            m_axes.plc_axis_move_rel(0, dx, m_interpAccel, m_interpDecel, vx, e);
        if (dy)
            m_axes.plc_axis_move_rel(1, dy, m_interpAccel, m_interpDecel, vy, e);
        plc_executor_log("L%u_%u[插补_线性插补_%s_%u_K%u_%u]--> X增量=%d Y增量=%d脉冲 速度=%u 末速度=%u", node, ln,
                         formName, unsigned(count), unsigned(k), unsigned(r->f(8)), dx, dy, s, e);
        return 1;
    }
    // End point and centre are both increments from the start, in steps. They are truncated twice,
    // once to whole units and once after the gear, in the same way as on the straight line.
    const int32_t ex = int32_t(std::trunc(float(int32_t(std::trunc(c * K[0]))) * rx));
    const int32_t ey = int32_t(std::trunc(float(int32_t(std::trunc(c * K[1]))) * ry));
    const int32_t cx = int32_t(std::trunc(float(int32_t(std::trunc(c * K[2]))) * rx));
    const int32_t cy = int32_t(std::trunc(float(int32_t(std::trunc(c * K[3]))) * ry));
    // The start is the origin of these increments, so the length of the centre vector is the
    // radius at the start.
    const double radius = std::sqrt(double(cx) * cx + double(cy) * cy);
    if (radius < 1) {
        plc_executor_log("L%u_%u[插补_%s_%s_%u_K%u_IJ相对起点]--> 失败：半径为0", node, ln, name, formName,
                         unsigned(count), unsigned(k));
        return 1;
    }
    const double endRadius = std::sqrt(double(ex - cx) * (ex - cx) + double(ey - cy) * (ey - cy));
    // Truncation moves the points slightly, so the two radii may differ by 1 percent but at least
    // 2 steps: a radius of 1000 allows 10, a radius of 50 allows 2.
    if (std::fabs(endRadius - radius) > std::max(2.0, 0.01 * radius)) {
        plc_executor_log("L%u_%u[插补_%s_%s_%u_K%u_IJ相对起点]--> 失败：起点半径%d与终点半径%d不在同一圆上", node, ln,
                         name, formName, unsigned(count), unsigned(k), int(std::lround(radius)),
                         int(std::lround(endRadius)));
        return 1;
    }
    // Mode 2 passes direction 1 and mode 1 passes 0. The logical targets are advanced only after a
    // successful start, so a failed arc leaves them as they were.
    if (!m_axes.plc_interp_arc_start(cx, cy, ex, ey, mode == 2 ? 1 : 0, m_interpAccel, m_interpDecel, s, e)) {
        plc_executor_log("L%u_%u[插补_%s_%s_%u_K%u_IJ相对起点]--> 失败：圆弧插补启动失败", node, ln, name, formName,
                         unsigned(count), unsigned(k));
        return 1;
    }
    m_axes.setLogicalTarget(0, m_axes.logicalTarget(0) + ex);
    m_axes.setLogicalTarget(1, m_axes.logicalTarget(1) + ey);
    plc_executor_log("L%u_%u[插补_%s_%s_%u_K%u_IJ相对起点]--> 圆心增量=(%d,%d) 终点增量=(%d,%d)脉冲 半径=%d 速度=%u 末速度=%u",
                     node, ln, name, formName, unsigned(count), unsigned(k), cx, cy, ex, ey,
                     int(std::lround(radius)), s, e);
    return 1;
}

// Only stores the follow settings of an axis and logs them; no move is started here. Each path
// returns 1, so the program is never held up.
uint32_t PlcExecutor::plc_instr_encode_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!m_running || !r)
        return 1;
    if (r->type() != 21) {
        plc_executor_log("[编码跟随] 指令类型错误");
        return 1;
    }
    static const char* const kModes[] = {"速度跟随", "位置跟随", "闭环控制"};
    const uint16_t node = t.node_id, ln = line(pc, t);
    const int32_t sub = r->f(3);
    // An axis number above 4 is taken as 4, while one below 1 is refused further down. The encoder
    // is folded in a similar way into 1 or 2.
    const int32_t axisNumber = std::min(r->f(4), 4);
    const uint8_t encoder = r->f(5) > 1 ? 2 : 1;
    const int32_t source = r->f(6);
    uint32_t num = uint32_t(r->f(7)), den = uint32_t(r->f(9));
    const char* modeName = sub >= 0 && sub <= 2 ? kModes[sub] : "模式非法";
    const char* sourceName = source == 1 ? "常数" : (source == 2 ? "G寄存器" : "V中间变量");
    // Any source code other than 1 and 2 is read as V. For registers, num and den are at first
    // indexes, checked against the last valid one (719 for G, 99 for V), and are then replaced by
    // the register contents.
    if (source == 2 || source != 1) {
        const uint32_t limit = source == 2 ? 719 : 99;
        if (num > limit || den > limit) {
            char reason[96];
            std::snprintf(reason, sizeof reason,
                          source == 2 ? "G寄存器索引%u/%u越界(最大%u)" : "V中间变量索引%u/%u越界(最大%u)", num, den, limit);
            plc_executor_log("L%u_%u[编码跟随_%s_轴%u_编码%u_%s_%u/%u]--> 失败：%s", node, ln, modeName,
                             unsigned(axisNumber), encoder, sourceName, num, den, reason);
            // The controller also leaves the reason in the record's error
            // text, where its host finds why the line did nothing.
            if (m_data)
                std::snprintf(m_data->error, sizeof m_data->error, "[编码跟随_%s] %s", modeName, reason);
            return 1;
        }
        if (source == 2) {
            num = m_banks.mb_get_Greg(num);
            den = m_banks.mb_get_Greg(den);
        } else {
            // The V index is doubled for this accessor, so V3 is read at 6.
            num = m_banks.mb_get_Vreg(2 * num);
            den = m_banks.mb_get_Vreg(2 * den);
        }
    }
    if (axisNumber < 1) {
        plc_executor_log("L%u_%u[编码跟随_%s_轴%u_编码%u]--> 失败：轴号越界(最大%u)", node, ln, modeName,
                         unsigned(axisNumber), encoder, 4u);
        return 1;
    }
    if (sub < 0 || sub > 2) {
        plc_executor_log("L%u_%u[编码跟随_%s_轴%u_编码%u]--> 失败：子模式%u非法", node, ln, modeName, unsigned(axisNumber), encoder,
                         unsigned(sub));
        return 1;
    }
    EncoderFollow& f = m_follow[size_t(axisNumber - 1)];
    // A zero numerator or denominator counts as 1, so 0/4 is followed as 1/4.
    const uint16_t n16 = uint16_t(num ? num : 1), d16 = uint16_t(den ? den : 1);
    // The line may be executed again and again. Unchanged settings leave the stored entry alone
    // and are logged as held; a change in any one of them rewrites the whole entry and is logged
    // as a new start.
    const bool same = f.active && f.subMode == sub && f.encoder == encoder && f.numerator == n16 && f.denominator == d16;
    if (!same)
        f = {true, uint8_t(sub), encoder, n16, d16};
    const std::string numText = std::to_string(n16), denText = std::to_string(d16);
    plc_executor_log(same ? "L%u_%u[编码跟随_%s_轴%u_编码%u_%s_%s/%s]--> 保持 基准轴位置=%d 基准编码=%lld 比例=%.6f"
                          : "L%u_%u[编码跟随_%s_轴%u_编码%u_%s_%s/%s]--> 初始化 基准轴位置=%d 基准编码=%lld 比例=%.6f",
                     node, ln, modeName, unsigned(axisNumber), encoder, sourceName, numText.c_str(), denText.c_str(),
                     m_axes.plc_axis_get_position(axisNumber - 1), 0LL, double(n16) / double(d16));
    return 1;
}

// 32-bit pipe elements: G words, W pairs, V quadruples (low word first).
bool PlcExecutor::fifo_reg_read32(uint8_t kind, uint16_t index, uint32_t* out) const
{
    using WB = RegisterBanks::WordBank;
    // The index counts elements, not words: W5 is made of words 10 and 11, V5 of words 20 and 21,
    // the upper two words of a V being ignored. The output is written only on success, so a caller
    // keeps its initial value after a refusal.
    switch (kind) {
    case 2:
        if (index >= 720)
            return false;
        *out = m_banks.mb_get_Greg(index);
        return true;
    case 3:
        if (index >= 240)
            return false;
        *out = m_banks.word(WB::W, 2u * index) | uint32_t(m_banks.word(WB::W, 2u * index + 1)) << 16;
        return true;
    case 4:
        if (index >= 100)
            return false;
        *out = m_banks.word(WB::V, 4u * index) | uint32_t(m_banks.word(WB::V, 4u * index + 1)) << 16;
        return true;
    default: {
        // Other kinds go through the general operand reader, and only the low 32 bits of the
        // result are kept.
        int64_t v = 0;
        if (!logic_read_operand(kind, index, &v))
            return false;
        *out = uint32_t(v);
        return true;
    }
    }
}

// Copies element n-1 over element n, so a run of elements must be handled from the highest index
// down, or one value would be spread over all of them. Index 0 has nothing below it and is left
// alone.
void PlcExecutor::fifo_carrier_shift_down(uint8_t kind, uint16_t n)
{
    uint32_t v = 0;
    if (n > 0 && fifo_reg_read32(kind, uint16_t(n - 1), &v))
        fifoWrite32(kind, n, v);
}

// The counterpart of fifo_reg_read32, with the same index limits. An index out of range writes
// nothing and returns false.
bool PlcExecutor::fifoWrite32(uint8_t kind, uint16_t index, uint32_t value)
{
    using WB = RegisterBanks::WordBank;
    switch (kind) {
    case 2:
        if (index >= 720)
            return false;
        // A G element holds 16 bits, so the upper half is lost: 70000 is stored as 4464.
        m_banks.mb_set_Greg(index, uint16_t(value));
        return true;
    case 3:
        if (index >= 240)
            return false;
        m_banks.setWord(WB::W, 2u * index, uint16_t(value));
        m_banks.setWord(WB::W, 2u * index + 1, uint16_t(value >> 16));
        return true;
    case 4:
        if (index >= 100)
            return false;
        // Only the lower two of the four words are written; the upper two keep what they held.
        m_banks.setWord(WB::V, 4u * index, uint16_t(value));
        m_banks.setWord(WB::V, 4u * index + 1, uint16_t(value >> 16));
        return true;
    default: return logic_write_operand(kind, index, value);
    }
}

// Types 19 and 20 do the same work and differ only in the letter that opens the log line. Field 3
// selects a bit shift (0), a register spread over bits (1), data into a pipe (2) or data out of it
// (3). Each path returns 1.
uint32_t PlcExecutor::plc_instr_fifo_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!m_running || !r)
        return 1;
    const uint8_t type = r->type();
    if (type != 19 && type != 20) {
        plc_executor_log("[管道] 指令类型错误 type=%u", type);
        return 1;
    }
    const char* head = type == 19 ? "L" : "C";
    const uint16_t node = t.node_id, ln = line(pc, t);
    const int32_t mode = r->f(3);
    if (mode == 0) {
        // Direction 1 is 右移 (toward the first bit), 0 左移.
        const int32_t dir = r->f(4);
        int32_t first = r->f(5), last = r->f(6);
        // Numbers above 2047 are moved down by 3840, so 3850 means bit 10. Those from 2048 to 3839
        // turn negative, and a negative first bit is caught by the range check below.
        if (first > 2047)
            first -= 3840;
        if (last > 2047)
            last -= 3840;
        const char* dirName = dir == 1 ? "右移" : "左移";
        // A reversed range is passed over without any log entry. Equal ends are allowed: nothing
        // is shifted and that single bit is cleared.
        if (first > last)
            return 1;
        if (last > 255 || first < 0) {
            plc_executor_log("%s%u_%u[管道_状态移位_B%u_%s_B%u]--> 失败：位号超出范围(最大 B%u)", head, node, ln,
                             unsigned(first), dirName, unsigned(last), 255u);
            return 1;
        }
        if (dir > 1) {
            plc_executor_log("%s%u_%u[管道_状态移位_B%u_%s_B%u]--> 失败：移位方向非法 %u", head, node, ln, unsigned(first),
                             dirName, unsigned(last), unsigned(dir));
            return 1;
        }
        if (dir == 0) {
            // Runs from the top down so that each bit is read before it is overwritten. Bits B0 to
            // B3 holding 1,0,1,1 become 0,1,0,1, with the vacated first bit set to 0.
            for (int32_t i = last; i > first; --i)
                m_banks.mb_set_Mreg(uint32_t(i), m_banks.mb_get_Mreg(uint32_t(i - 1)));
            m_banks.mb_set_Mreg(uint32_t(first), 0);
        } else {
            // The other direction has to run upward for the same reason: 1,0,1,1 becomes 0,1,1,0,
            // and here the last bit is the one cleared.
            for (int32_t i = first; i < last; ++i)
                m_banks.mb_set_Mreg(uint32_t(i), m_banks.mb_get_Mreg(uint32_t(i + 1)));
            m_banks.mb_set_Mreg(uint32_t(last), 0);
        }
        plc_executor_log("%s%u_%u[管道_状态移位_B%u_%s_B%u]-->", head, node, ln, unsigned(first), dirName, unsigned(last));
        return 1;
    }
    if (mode == 1) {
        const uint8_t kind = uint8_t(r->f(4));
        const uint16_t index = uint16_t(r->f(5));
        const int32_t target = r->f(6), first = r->f(7), last = r->f(8);
        const char* name = logic_reg_type_name(kind);
        if (target != 1 && target != 2) {
            plc_executor_log("%s%u_%u[管道_数据转位_%s%u]--> 失败：状态类型 %u 非法(1=输出 2=标志)", head, node, ln, name,
                             index, unsigned(target));
            return 1;
        }
        // Output ports are counted from 1, so port 0 has no bit behind it. Flags are counted from
        // 0 and need no such test.
        if (target == 1 && first == 0) {
            plc_executor_log("%s%u_%u[管道_数据转位_%s%u]--> 失败：输出端口号为0", head, node, ln, name, index);
            return 1;
        }
        // The ports as the line names them: outputs DOm.n, flags Bn.
        auto portName = [&](int32_t port) {
            char text[24];
            // Port 9 is shown as DO1.0: one is taken off, then the rest is split into groups of
            // eight.
            if (target == 1)
                std::snprintf(text, sizeof text, "DO%d.%d", (port - 1) / 8, (port - 1) % 8);
            else
                std::snprintf(text, sizeof text, "B%d", port);
            return std::string(text);
        };
        const std::string from = portName(first), to = portName(last);
        auto refuse = [&](const std::string& reason) {
            plc_executor_log("%s%u_%u[管道_数据转位_%s%u_=>_%s->%s]--> 失败：%s", head, node, ln, name, index, from.c_str(),
                             to.c_str(), reason.c_str());
            return 1u;
        };
        if (last < first)
            return refuse("起始端口大于结束端口");
        uint32_t value = 0;
        int32_t firstBit = 0, lastBit = 0;
        Bit bank = Bit::Y;
        // Outputs read the register before checking the port, and flags check the port first. When
        // both are wrong, this order decides which reason is logged.
        if (target == 1) {
            if (!fifo_reg_read32(kind, index, &value))
                return refuse(std::string("寄存器 ") + name + std::to_string(index) + " 越界或不支持");
            if (first > 231)
                return refuse("输出端口超出YS数组范围(YS[1..231])");
            firstBit = first - 1;
            lastBit = last - 1;
        } else {
            if (last > 255)
                return refuse("端口号超出范围(最大 255)");
            if (first > 230)
                return refuse("标志位超出MS数组范围(MS[0..230])");
            if (!fifo_reg_read32(kind, index, &value))
                return refuse(std::string("寄存器 ") + name + std::to_string(index) + " 越界或不支持");
            bank = Bit::M;
            firstBit = first;
            lastBit = last;
        }
        // The value is aligned to a window of four bit words (32 bits)
        // starting at the word of the first bit.
        const int32_t windowStart = (firstBit / 8) * 8;
        // Bits are picked by their place in the window, not from the first port on. With a first
        // bit of 10 the window starts at 8, so bit 10 gets bit 2 of the value. Writing stops at
        // bit 39 even if the range goes further.
        for (int32_t n = firstBit; n <= lastBit && n < windowStart + 32; ++n)
            m_banks.setBit(bank, uint32_t(n), uint8_t((value >> (n - windowStart)) & 1));
        plc_executor_log("%s%u_%u[管道_数据转位_%s%u_=>_%s->%s]--> 寄存器值=%lu 位偏移=%u 位长=%u", head, node, ln, name,
                         index, from.c_str(), to.c_str(), static_cast<unsigned long>(value),
                         unsigned(firstBit - windowStart), unsigned(lastBit - firstBit + 1));
        return 1;
    }
    if (mode == 2 || mode == 3) {
        const char* what = mode == 2 ? "数据入管" : "数据出管";
        // The fields follow the order of the written line: register kind, index and pipe on the
        // way in, but pipe, kind and index on the way out.
        int32_t pipe = mode == 2 ? r->f(6) : r->f(4);
        const uint8_t kind = uint8_t(mode == 2 ? r->f(4) : r->f(5));
        const uint16_t index = uint16_t(mode == 2 ? r->f(5) : r->f(6));
        // Pipe 0 stands for pipe 1, and this must be settled before the number is used as a
        // 1-based index.
        if (pipe == 0)
            pipe = 1;
        // The line's own words: "G5=>P1" into the pipe, "P1=>G5" out of it.
        char route[48];
        if (mode == 2)
            std::snprintf(route, sizeof route, "%s%u=>P%d", logic_reg_type_name(kind), unsigned(index), int(pipe));
        else
            std::snprintf(route, sizeof route, "P%d=>%s%u", int(pipe), logic_reg_type_name(kind), unsigned(index));
        if (pipe > kMaxFifos) {
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：管道ID %u 非法(1..%u)", head, node, ln, what, route, unsigned(pipe), 4u);
            return 1;
        }
        // Taken by reference because the full mark set below has to stay in the configuration
        // between calls.
        plc_fifo_config_t& cfg = m_config.sfbasic.fifo_config[size_t(pipe - 1)];
        if (!cfg.valid) {
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：管道%u未配置", head, node, ln, what, route, unsigned(pipe));
            return 1;
        }
        // Any data type other than 2 and 3 makes the pipe use V elements. The capacities equal the
        // index limits of fifo_reg_read32, so the tail check keeps every element readable.
        const uint8_t elementKind = cfg.data_type == 2 ? 2 : (cfg.data_type == 3 ? 3 : 4);
        const uint32_t capacity = elementKind == 2 ? 720 : (elementKind == 3 ? 240 : 100);
        const uint32_t head_ = cfg.head_index, tail = cfg.tail_index;
        if (tail < head_ || tail >= capacity) {
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：管道%u头尾配置非法(头%u 尾%u 容量%lu)", head, node, ln, what, route,
                             unsigned(pipe), head_, tail, static_cast<unsigned long>(capacity));
            return 1;
        }
        // This register only admits the line: it must hold a position between head and tail, so it
        // needs a starting value before first use. Where data really goes is worked out from the
        // entry count, and the register is then overwritten.
        uint32_t p = m_banks.mb_get_Greg(cfg.location_index);
        if (p < head_ || p > tail) {
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：数据位置G%u=%u 不在管道区间[%u..%u]内，请给数据位置变量赋初值=数据尾序号",
                             head, node, ln, what, route, cfg.location_index, p, head_, tail);
            return 1;
        }
        // A limit of 0 marks the kinds that have no fixed size here; they are left to the general
        // operand functions.
        const uint32_t registerLimit = kind == 2 ? 720 : (kind == 3 ? 240 : (kind == 4 ? 100 : 0));
        if (registerLimit && index >= registerLimit) {
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：%s寄存器%u越界(最大%lu)", head, node, ln, what, route,
                             logic_reg_type_name(kind), index, static_cast<unsigned long>(registerLimit - 1));
            return 1;
        }
        // The queue keeps its entries at the tail end, oldest at the tail; the
        // count of entries says where the first free element is.
        uint32_t& entries = m_fifoEntries[size_t(pipe - 1)];
        // Both ends belong to the pipe, so head 10 and tail 14 give room for 5 entries.
        const uint32_t size = tail - head_ + 1;
        // Moves elements one place toward the tail, working from the tail down and overwriting the
        // value there. The element at "from" is copied but not changed, so the caller has to fill
        // it afterwards.
        auto shiftTowardTail = [&](uint32_t from) {
            for (uint32_t i = tail; i > from; --i)
                fifo_carrier_shift_down(elementKind, uint16_t(i));
        };
        // With tail 14 and 2 entries the next free element is 12. A full pipe reports its head,
        // since tail minus entries would be one below it and the position check would refuse the
        // next line.
        auto freePosition = [&]() { return entries >= size ? head_ : tail - entries; };
        if (mode == 2) {
            uint32_t value = 0;
            if (!fifo_reg_read32(kind, index, &value)) {
                plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：入管寄存器 %s%u 不支持或越界", head, node, ln, what, route,
                                 logic_reg_type_name(kind), index);
                return 1;
            }
            const bool wasFull = entries >= size;
            // While there is room, the new value goes just in front of the others and nothing
            // moves. When the pipe is full, all elements shift toward the tail, the oldest value
            // drops out, the new one enters at the head, and the count stays the same.
            if (!wasFull) {
                fifoWrite32(elementKind, uint16_t(tail - entries), value);
                ++entries;
            } else {
                shiftTowardTail(head_);
                fifoWrite32(elementKind, uint16_t(head_), value);
            }
            cfg.full = entries >= size ? 1 : 0;
            p = freePosition();
            m_banks.mb_set_Greg(cfg.location_index, uint16_t(p));
            // The flag is 1 while the pipe holds data and 0 when it is empty.
            m_banks.mb_set_Mreg(cfg.empty_flag, 1);
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 入管值=%lu 数据位置G%u=%u%s", head, node, ln, what, route,
                             static_cast<unsigned long>(value), cfg.location_index, p, cfg.full ? " 管道已满" : "");
            return 1;
        }
        // Data out of an empty pipe is refused: nothing is returned.
        if (entries == 0) {
            m_banks.mb_set_Mreg(cfg.empty_flag, 0);
            plc_executor_log("%s%u_%u[管道_%s_%s]--> 失败：管道%u为空", head, node, ln, what, route, unsigned(pipe));
            return 1;
        }
        uint32_t value = 0;
        // Must be read before the shift, which overwrites the tail with the element in front of
        // it.
        fifo_reg_read32(elementKind, uint16_t(tail), &value);
        // This is the used element nearest the head, the one added last. With tail 14 and 3
        // entries it is 12: elements 13 and 12 move to 14 and 13, then 12 is cleared and becomes
        // the free position again.
        const uint32_t oldest = tail - entries + 1;
        shiftTowardTail(oldest);
        fifoWrite32(elementKind, uint16_t(oldest), 0);
        --entries;
        cfg.full = 0;
        p = freePosition();
        m_banks.mb_set_Greg(cfg.location_index, uint16_t(p));
        const bool empty = entries == 0;
        if (empty)
            m_banks.mb_set_Mreg(cfg.empty_flag, 0);
        // The target register may be of another kind than the pipe, so a G target keeps only the
        // low 16 bits of a W or V element.
        fifoWrite32(kind, index, value);
        plc_executor_log("%s%u_%u[管道_%s_%s]--> 出管值=%lu 数据位置G%u=%u%s", head, node, ln, what, route,
                         static_cast<unsigned long>(value), cfg.location_index, p, empty ? " 管道已空" : "");
        return 1;
    }
    plc_executor_log("%s%u_%u[管道]--> 失败：模式 %u 暂不支持仿真", head, node, ln, unsigned(mode));
    return 1;
}

} // namespace Tessary
