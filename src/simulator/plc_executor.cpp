/*
 * Turns the rows of a parsed image into thread slots and steps those threads scan by scan.
 * Initialising empties the slots, so the order is init, create threads, start, then a tick and a
 * schedule call for each scan; the schedule reads the tick counter but does not advance it.
 * Threads affect each other through the shared register banks, the axes and the slot table, which
 * thread control edits in place. The result code of an instruction handler decides whether a
 * sequential thread moves on, jumps or tries the same line again next scan.
 */
#include "simulator/plc_executor.h"

#include <cstdarg>
#include <cstdio>

namespace Tessary {

// The executor keeps references only, so the banks, the axes and the config must outlive it.
PlcExecutor::PlcExecutor(RegisterBanks& banks, AxisMotion& axes, plc_controller_config_t& config)
    : m_banks(banks), m_axes(axes), m_config(config)
{
}

void PlcExecutor::plc_executor_log(const char* format, ...)
{
    // Without a callback nothing is formatted. With one, the text is cut to 511 bytes plus the
    // terminator, and the pointer handed over is valid only during the call.
    if (!m_log)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_log(text);
}

// Leaves the executor stopped at tick 0 with no threads, so threads have to be created again
// before a scan does any program work. The log callback, the image pointer, the interpolation
// accel, decel and speed and the coordinates are kept.
void PlcExecutor::plc_executor_init()
{
    m_running = false;
    m_tick = 0;
    m_threads = {};
    m_nodes = {};
    m_stateMasks = {};
    m_axes.plc_axis_motion_reset_runtime();
    m_recoveryPosition = {};
    m_recoveryRate = {};
    m_homeResult = {};
    m_interpFreeRate = 100;
    m_interpEndRate = 0;
    // The default is written into the config the caller owns; a nonzero time base is left as it
    // is.
    if (m_config.sys_parm.interp_time_base == 0)
        m_config.sys_parm.interp_time_base = 1000;
    m_banks.clearForInit();
    m_inputsD1 = {};
    m_outputsD1 = {};
    m_flagsD1 = {};
    // The full marks live in the config and the entry counts in the executor, so both are cleared
    // here to agree on empty pipes.
    for (plc_fifo_config_t& f : m_config.sfbasic.fifo_config)
        f.full = 0;
    m_fifoEntries = {};
    m_follow = {};
    m_frameLoopRecordsReached = false;
}

// Clears values but not program progress: each thread keeps its PC, its active flag and any delay
// it is in, and the tick, the running flag and the pipe entries stay too. Use init to drop the
// threads as well.
void PlcExecutor::plc_executor_reset_states()
{
    m_banks.clearForReset();
    // The last-scan copies go to 0, so a bit that is 1 at the next scan is reported as a rising
    // edge.
    m_inputsD1 = {};
    m_outputsD1 = {};
    m_flagsD1 = {};
    m_stateMasks = {};
    for (plc_thread_state_t& t : m_threads)
        std::fill(std::begin(t.count_values), std::end(t.count_values), uint16_t(0));
    m_axes.plc_axis_motion_reset_runtime();
    m_recoveryPosition = {};
    m_recoveryRate = {};
    m_homeResult = {};
    m_interpFreeRate = 100;
    m_interpEndRate = 0;
}

// Node ids count from 1 and the array from 0, so node 1 is entry 0. An id out of range reads as 0,
// and the setter ignores it.
uint32_t PlcExecutor::nodeStateMask(uint16_t nodeId) const
{
    return nodeId >= 1 && nodeId <= kMaxNodes ? m_stateMasks[nodeId - 1u] : 0;
}

void PlcExecutor::setNodeStateMask(uint16_t nodeId, uint32_t mask)
{
    if (nodeId >= 1 && nodeId <= kMaxNodes)
        m_stateMasks[nodeId - 1u] = mask;
}

const plc_wk_instruction_t* PlcExecutor::record(uint16_t pc) const { return m_data ? m_data->instruction(pc) : nullptr; }

// Thread numbers are looked up together with the node, not alone. Unused slots have id 0 and are
// skipped, the lowest matching slot wins, and -1 means there is none.
int PlcExecutor::slotOf(uint16_t nodeId, uint16_t threadNumber) const
{
    for (int i = 0; i < kMaxThreads; ++i)
        if (m_threads[size_t(i)].id && m_threads[size_t(i)].node_id == nodeId
            && m_threads[size_t(i)].thread_number == threadNumber)
            return i;
    return -1;
}

// Action record: [u16 node][u16 thread number][node start][action number]
// [action index][state index][index difference]; the action runs from its
// action line to the state line that ends it.
bool PlcExecutor::actionInProgress(uint16_t nodeId, uint16_t action, ActionRun* run) const
{
    if (!m_data)
        return false;
    // The first record with this node and action decides the answer; later ones are not tried. The
    // output is written only when the result is true.
    for (uint32_t j = 0; j < m_data->action_count && j < uint32_t(kMaxActions); ++j) {
        const uint8_t* a = m_data->actions[j];
        if (!a || plc_wk_read_uint16_be(a) != nodeId || a[5] != action)
            continue;
        const int slot = slotOf(nodeId, plc_wk_read_uint16_be(a + 2));
        if (slot < 0)
            return false;
        const plc_thread_state_t& thread = m_threads[size_t(slot)];
        const unsigned start = a[6], end = a[7];
        // Both ends of the range count as inside. A combinational thread has no moving PC to
        // compare, so it never counts as running an action.
        if (thread.is_combinational || thread.pc < start || thread.pc > end)
            return false;
        *run = {start, end, thread.pc};
        return true;
    }
    return false;
}

// Builds the slot table, with slot t coming from row t. The result is true as soon as the image
// has a thread, even if rows were left out, and each new thread is active at its first line.
bool PlcExecutor::plc_executor_create_threads(plc_wk_data_t* data)
{
    if (!data)
        return false;
    m_data = data;
    plc_executor_log("[CREATE] nodeCount=%u threadCount=%u", data->node_count, data->thread_count);
    if (data->thread_count == 0) {
        plc_executor_log("[CREATE] ERROR: no threads");
        return false;
    }
    m_threads = {};
    m_nodes = {};
    plc_resources_init(data);

    for (uint32_t t = 0; t < data->thread_count && t < uint32_t(kMaxThreads); ++t) {
        const uint8_t* row = data->threads[t].row;
        plc_executor_log("[CREATE] thread=%u data=%p", t, static_cast<const void*>(data));
        plc_executor_log("[CREATE] thread=%u raw bytes: 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X", t, row[0],
                         row[1], row[2], row[3], row[4], row[5], row[6], row[7]);
        const uint16_t nodeId = plc_wk_read_uint16_be(row);
        const uint16_t number = plc_wk_read_uint16_be(row + 2);
        const uint16_t rawStart = plc_wk_read_uint16_be(row + 4);
        const uint16_t rawEnd = plc_wk_read_uint16_be(row + 6);
        plc_executor_log("[CREATE] thread=%u nodeId=%u raw_start=%u raw_end=%u start=%u end=%u", t, nodeId, rawStart,
                         rawEnd, rawStart - 1u, rawEnd - 1u);
        // A row outside the instruction table or the node table is left out.
        if (rawStart < 1 || rawEnd < rawStart || rawEnd > data->instruction_count || nodeId < 1 || nodeId > kMaxNodes) {
            plc_executor_log("[CREATE] thread=%u ignored: row out of range", t);
            // The slot stays empty with id 0 rather than being reused, so the later threads keep
            // slot = row and id = row + 1, which thread control depends on.
            continue;
        }
        // Rows count from 1 and the PC from 0: a raw range of 5 to 9 becomes start 4 and end 8.
        const uint16_t start = uint16_t(rawStart - 1), end = uint16_t(rawEnd - 1);
        const plc_wk_instruction_t& head = data->instructions[start];
        // The kind of a thread is read from its first record alone: type 0 with object 0xFD marks
        // a combinational thread.
        const bool combinational = head.type() == 0 && head.object() == 0xFD;
        plc_node_state_t& node = m_nodes[nodeId - 1u];
        if (combinational) {
            if (!node.has_combinational)
                node.first_combinational = uint16_t(t);
            node.has_combinational = true;
            // The count matters as well as the flag, because the schedule runs the combinational
            // thread only when the node has exactly one.
            ++node.combinational_count;
        } else {
            if (!node.has_sequential)
                node.first_sequential = uint16_t(t);
            node.has_sequential = true;
            // Rows are visited in rising order, so this ends as the highest sequential slot. Slots
            // between first and last may belong to other nodes or be combinational, which is why
            // the schedule checks each one.
            node.last_sequential = uint16_t(t);
        }
        plc_thread_state_t& s = m_threads[t];
        s.id = uint16_t(t + 1);
        s.node_id = nodeId;
        s.thread_number = number;
        s.pc = s.start = start;
        s.end = end;
        s.active = 1;
        s.is_combinational = combinational ? 1 : 0;
    }
    return true;
}

// Only the first byte of each device item is used, and items past kMaxDevices are left out.
void PlcExecutor::plc_resources_init(const plc_wk_data_t* data)
{
    m_banks.resetDevices();
    for (uint32_t i = 0; i < data->sensor_count && i < uint32_t(kMaxDevices); ++i)
        m_banks.addSensor(data->sensors[i][0]);
    for (uint32_t i = 0; i < data->actuator_count && i < uint32_t(kMaxDevices); ++i)
        m_banks.addActuator(data->actuators[i][0]);
}

// The controller's own hold-timer and counter steps, which no line of this
// system's programs reaches (the combinational pass has its own elements).
uint8_t PlcExecutor::Comframe_INPUT_DELAY_V3(uint32_t i)
{
    if (i >= uint32_t(RegisterBanks::kTimers))
        return 4;
    RegisterBanks::Runtime& rt = m_banks.runtime();
    // An idle timer starts here, but the counting is done in the schedule, which clears active and
    // sets done once the preset is reached.
    if (!rt.timerActive[i] && !rt.timerDone[i]) {
        rt.timerActive[i] = 1;
        rt.timerElapsed[i] = 0;
        return 0;
    }
    if (rt.timerActive[i] && !rt.timerDone[i])
        return 2;
    // Taking the done mark returns the timer to idle, so the next call starts it again. The pulse
    // stays up until the counter step takes it.
    rt.timerDone[i] = 0;
    rt.timerPulse[i] = 1;
    return 1;
}

uint8_t PlcExecutor::Comframe_COUNT_TRIGGER_V3(uint32_t i)
{
    if (i >= uint32_t(RegisterBanks::kTimers))
        return 4;
    RegisterBanks::Runtime& rt = m_banks.runtime();
    // The pulse is cleared as it is read, so one expiry counts once however often this is called.
    if (rt.timerPulse[i]) {
        rt.timerPulse[i] = 0;
        if (!rt.counterStarted[i]) {
            rt.counterStarted[i] = 1;
            rt.counterCount[i] = 1;
        } else {
            ++rt.counterCount[i];
        }
    }
    if (rt.counterCount[i] < m_banks.mb_get_Greg(i))
        return 2;
    // Only the started mark is dropped; the count stays until the next pulse sets it to 1. With a
    // preset of 3, the third pulse gives 1 and a fourth begins a new round with 2.
    rt.counterStarted[i] = 0;
    return 1;
}

// Edge code: 2 rising, 3 falling, 0 none.
static uint8_t edgeCode(uint8_t before, uint8_t now)
{
    // For bits held as 0 and 1: 0 then 1 gives 2, 1 then 0 gives 3, and no change gives 0.
    if (before != 1 && now)
        return 2;
    if (now != 1 && before)
        return 3;
    return 0;
}

// Compares each bit with its copy from the last scan and then replaces the copy, so a second call
// in the same scan would wipe out the edges. A bit that a thread changes during a scan shows its
// edge in the next one.
void PlcExecutor::takeEdges()
{
    RegisterBanks::Runtime& rt = m_banks.runtime();
    for (int i = 0; i < RegisterBanks::kBits; ++i) {
        const uint8_t now = m_banks.plc_get_input_state(uint8_t(i));
        rt.inputEdge[size_t(i)] = edgeCode(m_inputsD1[size_t(i)], now);
        m_inputsD1[size_t(i)] = now;
    }
    for (int w = 0; w < RegisterBanks::kBitWords; ++w) {
        const uint16_t y = m_banks.bitWord(RegisterBanks::BitBank::Y, w);
        const uint16_t m = m_banks.bitWord(RegisterBanks::BitBank::M, w);
        // Each word carries 8 bits, in its low half: word 2, bit 3 is index 19.
        for (int b = 0; b < 8; ++b) {
            rt.outputEdge[size_t(8 * w + b)] = edgeCode((m_outputsD1[size_t(w)] >> b) & 1, (y >> b) & 1);
            rt.flagEdge[size_t(8 * w + b)] = edgeCode((m_flagsD1[size_t(w)] >> b) & 1, (m >> b) & 1);
        }
        m_outputsD1[size_t(w)] = y;
        m_flagsD1[size_t(w)] = m;
    }
}

void PlcExecutor::plc_executor_schedule(plc_wk_data_t* data)
{
    if (!m_running || !data)
        return;
    m_data = data;
    // One copy of the tick serves the whole scan, so all sequential threads judge their deadlines
    // by the same time.
    const uint32_t tick = m_tick;
    // The axes and the hold timers advance before any node runs, and do so even when the image has
    // no nodes.
    m_axes.plc_axis_motion_tick(10000);
    RegisterBanks::Runtime& rt = m_banks.runtime();
    for (int i = 0; i < RegisterBanks::kTimers; ++i) {
        if (rt.timerActive[size_t(i)] && !rt.timerDone[size_t(i)]) {
            // The count goes up before the comparison, so a preset of 3 is done on the third scan,
            // and presets of 0 and 1 both on the first.
            if (++rt.timerElapsed[size_t(i)] >= m_banks.mb_get_Treg(uint32_t(i))) {
                rt.timerElapsed[size_t(i)] = 0;
                rt.timerActive[size_t(i)] = 0;
                rt.timerDone[size_t(i)] = 1;
            }
        }
    }
    if (data->node_count == 0)
        return;
    // Edges are taken once per scan: every node sees the same edges.
    takeEdges();
    for (uint32_t h = 0; h < data->node_count; ++h) {
        const uint16_t nodeId = data->node_headers[h].node_id;
        if (nodeId < 1 || nodeId > kMaxNodes)
            continue;
        const plc_node_state_t& node = m_nodes[nodeId - 1u];
        // A node with two or more combinational threads runs none of them.
        if (node.has_combinational && node.combinational_count == 1) {
            plc_thread_state_t& c = m_threads[node.first_combinational];
            if (c.active && m_running)
                runCombinational(c);
        }
        if (!node.has_sequential)
            continue;
        for (int slot = node.first_sequential; slot <= node.last_sequential; ++slot) {
            plc_thread_state_t& t = m_threads[size_t(slot)];
            // The active flag is read just before each step, so a thread switched by an earlier
            // slot is affected within the same scan.
            if (t.id && t.node_id == nodeId && !t.is_combinational && t.active)
                stepSequential(t, tick);
        }
    }
}

void PlcExecutor::stepSequential(plc_thread_state_t& t, uint32_t tick)
{
    if (!t.active)
        return;
    // During a delay the PC stays on the delay line. When the deadline comes the PC moves on and
    // the line after it runs in this same step.
    if (t.delay_wait) {
        if (tick < t.deadline)
            return;
        t.delay_wait = 0;
        ++t.pc;
        if (t.pc >= t.end) {
            t.pc = t.start;
            return;
        }
    }
    if (t.pc >= t.end) {
        t.pc = t.start;
        return;
    }
    const plc_wk_instruction_t* r = record(t.pc);
    // With no record at this PC the thread starts over instead of staying stuck.
    if (!r) {
        t.pc = t.start;
        return;
    }
    // The controller passes over a record whose first byte is 0x27.
    if (r->ptr && r->size && r->ptr[0] == 0x27) {
        ++t.pc;
        return;
    }
    if (!r->readable()) {
        traceUnreadRecord(*r, "L", t.node_id, line(t.pc, t));
        ++t.pc;
        return;
    }
    const uint16_t pc = t.pc;
    const uint16_t ln = line(pc, t);
    // Set before the handler runs so that it can be cleared on the way: a stop command sends the
    // PC to the start and zeroes this flag, and the step then must not add 1 to that PC.
    t.advance = 1;
    const uint8_t type = r->type();
    auto next = [&]() {
        if (t.advance)
            ++t.pc;
    };
    switch (type) {
    // A type 0 record does nothing but still uses up one step.
    case 0: ++t.pc; return;
    case 1:
        // Result 1 holds the thread on this line, so the handler is called again next scan.
        if (plc_instr_state_execute(pc, t) == 1)
            return;
        ++t.pc;
        return;
    case 2:
        plc_executor_log("[执行成功] L%u_%u[动作_%u]", t.node_id, ln, unsigned(r->f(3)));
        ++t.pc;
        return;
    case 3: {
        uint8_t skip = 0;
        // A nonzero result means the wait is not met yet. The trace below comes before the PC
        // changes because it describes the line at the old PC.
        if (plc_instr_wait_execute(pc, t, &skip) != 0)
            return;
        traceSatisfiedWait(pc, t);
        // A skip of 0 or 1 moves on one line, while a skip of 3 moves on three.
        t.pc = uint16_t(t.pc + (skip > 1 ? skip : 1));
        return;
    }
    case 4:
        plc_instr_trigger_execute(pc, t, nullptr);
        ++t.pc;
        return;
    case 5: {
        uint32_t ticks = 0;
        const uint32_t result = plc_instr_delay_execute(pc, t, &ticks);
        traceDelay(*r, t.node_id, ln, ticks);
        // Only result 0 begins a wait; others pass the line at once. A delay of 50 read at tick
        // 100 ends in the first scan whose tick is 150 or more.
        if (result == 0) {
            t.deadline = tick + ticks;
            t.delay_wait = 1;
            return;
        }
        ++t.pc;
        return;
    }
    case 6: {
        uint16_t frame = 0;
        uint8_t flag = 0;
        plc_instr_condition_execute(pc, t, &frame, &flag);
        const int32_t obj = r->f(3), a = r->f(4);
        char object[32];
        // Bits count from 1 in the record but print as byte and bit: 10 becomes 9 / 8 and 9 % 8,
        // shown as 1.1.
        if ((obj == 1 || obj == 2) && a >= 1)
            std::snprintf(object, sizeof object, "%s%d.%d", obj == 1 ? "DI" : "DO", (a - 1) / 8, (a - 1) % 8);
        else if (obj == 3)
            std::snprintf(object, sizeof object, "B%d", a);
        else
            std::snprintf(object, sizeof object, "类型%d", obj);
        plc_executor_log("L%u_%u[条件_%s]-->|%s|F%u-->", t.node_id, ln, object, r->f(5) == 1 ? "通" : "断", frame);
        // The frame is relative to the thread's start: start 4 and frame 3 lead to PC 7. Frame 0
        // or a frame past the end falls through to the next line.
        if (flag == 1 && frame != 0 && uint32_t(t.start) + frame <= t.end) {
            t.pc = uint16_t(t.start + frame);
            return;
        }
        ++t.pc;
        return;
    }
    case 7: {
        uint16_t target = 0;
        // The target here is an absolute PC, unlike the frame of the condition line, so it is
        // checked against both ends of the thread.
        if (plc_instr_count_execute(pc, t, &target) == 0 && target >= t.start && target <= t.end) {
            t.pc = target;
            return;
        }
        ++t.pc;
        return;
    }
    case 8: {
        // The sum is kept in 32 bits so that a large frame cannot wrap back into range: 4 + 65535
        // is 65539, where 16 bits would give 3.
        const uint32_t target = uint32_t(t.start) + uint32_t(r->f(4));
        if (target <= t.end) {
            plc_executor_log("L%u_%u[跳转]-->F%u(PC=%u)", t.node_id, ln, unsigned(r->f(4)), target);
            t.pc = uint16_t(target);
        } else {
            plc_executor_log("L%u_%u[跳转]--> 失败：目标帧号%u(PC=%u)越界[%u-%u]", t.node_id, ln, unsigned(r->f(4)),
                             target, t.start, t.end);
            t.pc = t.end;   // the next step restarts the thread
        }
        return;
    }
    case 11:
        // Result 4 keeps the thread on the line for another try next scan.
        if (plc_instr_logic_execute(pc, t, nullptr) == 4)
            return;
        next();
        return;
    case 12:
        // Clearing the delay along with the PC means a later run command starts at the first line
        // with no old wait left over.
        t.active = 0;
        t.pc = t.start;
        t.delay_wait = 0;
        t.deadline = 0;
        plc_executor_log("L%u_%u[停止_时序停止]-->", t.node_id, ln);
        return;
    case 13:
        traceFrameLoop(*r, t.node_id, ln);
        // From here on the frame-loop forms of the combinational threads
        // reach the records too.
        m_frameLoopRecordsReached = true;
        // On a nonzero result the PC is left as it stands after the handler, be it on this line or
        // elsewhere.
        if (plc_instr_thread_execute(pc, t) == 0)
            next();
        return;
    case 14:
        // The line is called again each scan until it returns 1; the interpolation line below
        // works the same way.
        if (plc_instr_motor_execute(pc, t) == 1)
            ++t.pc;
        return;
    case 15:
        if (plc_instr_interpolation_execute(pc, t) == 1)
            ++t.pc;
        return;
    case 19:
        // The result is not looked at: the thread moves on even if the pipe refuses the operation.
        plc_instr_fifo_execute(pc, t);
        ++t.pc;
        return;
    case 21:
        plc_instr_encode_execute(pc, t);
        ++t.pc;
        return;
    default: ++t.pc; return;
    }
}

// A record no reading fits has no instruction to run: the line fails each
// time its thread reaches it, and the thread goes on.
void PlcExecutor::traceUnreadRecord(const plc_wk_instruction_t& r, const char* head, uint16_t nodeId, uint16_t ln)
{
    plc_executor_log("%s%u_%u[指令记录_%u字节]--> 失败：字节不符合记录的字段宽度，指令不执行", head, nodeId, ln,
                     r.size);
}

// One text per delay mode; `ticks` is the delay the line asks for.
void PlcExecutor::traceDelay(const plc_wk_instruction_t& r, uint16_t nodeId, uint16_t ln, uint32_t ticks)
{
    switch (r.f(3)) {
    case 1: plc_executor_log("L%u_%u[延时_数值模式_%u]-->", nodeId, ln, ticks); return;
    // This mode prints the four fields as the record holds them, not parts worked out from the
    // ticks.
    case 2:
        plc_executor_log("L%u_%u[延时_数值时分模式_%u:%u:%u:%u]-->", nodeId, ln, unsigned(r.f(4)), unsigned(r.f(5)),
                         unsigned(r.f(6)), unsigned(r.f(7)));
        return;
    case 3: plc_executor_log("L%u_%u[延时_单寄存器模式_G%u(=%u)]-->", nodeId, ln, unsigned(r.f(5)), ticks); return;
    // For 3723004 ticks the parts print as 1:2:3:4.
    case 4:
        // The controller splits the tick count itself into these four parts.
        plc_executor_log("L%u_%u[延时_寄存器时分模式_G%u_%u:%u:%u:%u]-->", nodeId, ln, unsigned(uint16_t(r.f(5))),
                         ticks / 3600000, ticks % 3600000 / 60000, ticks % 60000 / 1000, ticks % 1000);
        return;
    default: plc_executor_log("L%u_%u[延时_%u]-->", nodeId, ln, ticks); return;
    }
}

// The frame-loop line as the sequential step announces it, before it runs.
void PlcExecutor::traceFrameLoop(const plc_wk_instruction_t& r, uint16_t nodeId, uint16_t ln)
{
    // Only 0 and 2 have texts of their own; other codes print as run.
    auto operation = [](int32_t op) { return op == 0 ? "暂停" : (op == 2 ? "停止" : "运行"); };
    switch (r.f(3)) {
    case 0: plc_executor_log("L%u_%u[帧环_等待_%u_%u]-->", nodeId, ln, unsigned(r.f(4)), unsigned(r.f(5))); return;
    case 1: plc_executor_log("L%u_%u[帧环_跳转_%u_%u]-->", nodeId, ln, unsigned(r.f(4)), unsigned(r.f(5))); return;
    case 2:
        if (r.f(4) == 1)
            plc_executor_log("L%u_%u[帧环_控制_多线程操作_%u_%u_%s]-->", nodeId, ln, unsigned(r.f(5)), unsigned(r.f(6)),
                             operation(r.f(7)));
        else
            plc_executor_log("L%u_%u[帧环_控制_单线程操作_%u_%s]-->", nodeId, ln, unsigned(r.f(5)), operation(r.f(6)));
        return;
    default: return;
    }
}

// Takes slot + 1 as the id; 0 pauses, 1 runs and 2 stops. Unknown ids, empty slots and higher
// commands are ignored.
void PlcExecutor::plc_thread_ctrl_apply(uint16_t threadId, uint8_t command)
{
    if (threadId < 1 || threadId > kMaxThreads)
        return;
    plc_thread_state_t& t = m_threads[threadId - 1u];
    if (!t.id || command > 2)
        return;
    if (t.is_combinational) {
        // A combinational thread keeps no place or delay, so pausing and stopping it are the same.
        t.active = command == 1 ? 1 : 0;
        return;
    }
    if (command == 1) {
        // Acting only on a real change of state keeps the deadline from being converted twice by
        // repeated commands.
        if (!t.active) {
            t.active = 1;
            if (t.delay_wait && t.deadline) {
                // While paused, the deadline holds the ticks still to wait, and here it becomes an
                // absolute tick again: 30 left at tick 500 gives 530. The 64-bit sum shows when
                // that would no longer fit in 32 bits.
                const uint64_t due = uint64_t(t.deadline) + m_tick;
                if (due <= 0xFFFFFFFFull)
                    t.deadline = uint32_t(due);
            }
        }
    } else if (command == 0) {
        if (t.active) {
            t.active = 0;
            if (t.delay_wait)
                t.deadline = t.deadline > m_tick ? t.deadline - m_tick : 0;
        }
    } else {
        t.active = 0;
        t.pc = t.start;
        t.delay_wait = 0;
        // Matters when a thread stops itself in the middle of a line: the step sees 0 and leaves
        // the PC at the start.
        t.advance = 0;
        t.deadline = 0;
    }
}

// These values are only stored here, and neither init nor a state reset clears them.
void PlcExecutor::plc_interp_set_param(uint32_t accel, uint32_t decel, uint32_t speed)
{
    m_interpAccel = accel;
    m_interpDecel = decel;
    m_interpSpeed = speed;
}

void PlcExecutor::plc_interp_set_coordinate(uint16_t index, float a, float b, float c, float d)
{
    // Coordinates 0 to 31 exist; a higher index is dropped without a log line.
    if (index < 32)
        m_coords[index] = {a, b, c, d};
}

} // namespace Tessary
