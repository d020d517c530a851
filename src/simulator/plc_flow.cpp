// Wait, trigger, if, delay, count, condition, state and frame-loop lines.
#include "simulator/plc_executor.h"

#include <cstdio>

namespace Tessary {

using Bit = RegisterBanks::BitBank;

namespace {

// A node's state s (1-based) in a mask.
bool stateBit(uint32_t mask, int32_t state) { return state >= 1 && state <= 32 && ((mask >> (state - 1)) & 1); }

} // namespace

// The own condition of one wait record; *known false for a form that has none.
bool PlcExecutor::waitCondition(const plc_wk_instruction_t& r, const plc_thread_state_t& t, bool* known) const
{
    *known = true;
    // Field 4 is the object's number and field 5 the level or state expected. Inputs, outputs and
    // sensors are numbered from 1, so input 1 reads index 0 and number 0 fails the test. Flags are
    // numbered from 0 and go to the bank unchanged.
    const int32_t a = r.f(4), s = r.f(5);
    switch (r.f(3)) {
    case 1: return a >= 1 && m_banks.plc_get_input_state(uint8_t(a - 1)) == s;
    case 2: return a >= 1 && m_banks.mb_get_Yreg(uint32_t(a - 1)) == s;
    case 3: return m_banks.mb_get_Mreg(uint32_t(a)) == s;
    case 4: {
        // The sensor value entry whose id + 1 is the number.
        for (const DeviceValue& d : m_banks.sensors())
            if (d.used && d.id + 1 == a)
                return d.value == s;
        // A number that no used entry carries counts as a sensor reading 0, so a wait for 0 holds
        // and a wait for any other value does not.
        return s == 0;
    }
    // Here the number is a node and the expected value a state 1-32. stateBit answers false for a
    // state outside that range, so the shift stays within the 32-bit mask.
    case 5: return a >= 1 && a <= kMaxNodes && stateBit(m_stateMasks[size_t(a - 1)], s);
    // This form looks at the thread's own node: field 4 is the state, and field 5 says whether it
    // must be set (non-zero) or clear (0).
    case 6: return stateBit(nodeStateMask(t.node_id), a) == (s != 0);
    // The action-table form is a known one that does not hold, so a caller can tell it from a
    // refused form.
    case 7: return false;
    default: *known = false; return false;
    }
}

// Returns 0 when the wait is met, 4 while it is not, 1 for a line it refuses and 3 for a bad node
// or state number. A joined line resolves the rest of its chain by calling itself on pc + 1, so
// joins nest to the right: A and B or C is taken as A and (B or C). The depth limit ends that
// recursion.
uint32_t PlcExecutor::plc_instr_wait_execute(uint16_t pc, const plc_thread_state_t& t, uint8_t* skip, int depth)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r || r->type() != 3 || depth > 64)
        return 1;
    // The line's own thread is found in the thread table, whatever the slot
    // numbering of the node.
    const int slot = slotOf(t.node_id, uint16_t(r->f(0)));
    if (slot < 0 || m_threads[size_t(slot)].id != t.id)
        return 1;
    if (r->f(3) == 7) {
        *skip = 0;
        return 4;
    }
    // The value handed back through skip is limited to 100 by this test. Each further chain line
    // that gets this far writes it again, so after a joined wait it comes from the last line
    // evaluated, not from the first.
    const int32_t k = r->f(9);
    if (k > 100)
        return 1;
    *skip = uint8_t(k);
    // A wait on another node's state names a node and a state 1-32.
    if (r->f(3) == 5 && (r->f(4) < 1 || r->f(4) > kMaxNodes || r->f(5) < 1 || r->f(5) > 32))
        return 3;
    bool known = false;
    const bool own = waitCondition(*r, t, &known);
    if (!known)
        return 1;
    // Join codes: 0 stands alone, 1 is AND with the next line, 2 is OR with the next line, 3
    // negates this line. Another code is refused with 1.
    const int32_t join = r->f(8);
    auto nextResult = [&]() { return plc_instr_wait_execute(uint16_t(pc + 1), t, skip, depth + 1); };
    if (own) {
        switch (join) {
        // Only a 4 from the next line keeps an AND waiting. When no wait line follows, the call
        // returns 1 and this line's own condition decides, so an AND at the end of a chain is met
        // by itself.
        case 1: return nextResult() == 4 ? 4 : 0;
        case 3: return 4;
        // An OR whose own condition holds is met at once. The lines after it are not evaluated and
        // skip keeps this line's value.
        case 0:
        case 2: return 0;
        default: return 1;
        }
    }
    switch (join) {
    case 0:
    case 1: return 4;
    // An OR needs a plain 0 from the next line. A following line that is refused (1 or 3) leaves
    // the wait unmet, the opposite of how AND treats it.
    case 2: return nextResult() == 0 ? 0 : 4;
    case 3: return 0;
    default: return 1;
    }
}

void PlcExecutor::trigger_apply_out(uint32_t n, uint8_t mode)
{
    triggerApply(Bit::Y, Bit::YH, n, mode);
}

void PlcExecutor::trigger_apply_flag(uint32_t n, uint8_t mode)
{
    triggerApply(Bit::M, Bit::MH, n, mode);
}

// Modes 0 and 1 clear and set the bit, 2 inverts it, 3 copies it into the hold bank and 4 copies
// the held bit back. The two wrappers above choose the pair of banks. Mode 5 has to be turned into
// 0 or 1 by applyTrigger first, since here it would fall to the default and change nothing.
void PlcExecutor::triggerApply(Bit bank, Bit hold, uint32_t n, uint8_t mode)
{
    switch (mode) {
    case 0: m_banks.setBit(bank, n, 0); break;
    case 1: m_banks.setBit(bank, n, 1); break;
    case 2: m_banks.setBit(bank, n, m_banks.bit(bank, n) ? 0 : 1); break;
    case 3: m_banks.setBit(hold, n, m_banks.bit(bank, n)); break;
    case 4: m_banks.setBit(bank, n, m_banks.bit(hold, n)); break;
    default: break;
    }
}

// Every trigger line is traced once it has been looked at, also when its
// operands are refused.
uint32_t PlcExecutor::plc_instr_trigger_execute(uint16_t pc, const plc_thread_state_t& t, const uint8_t* condition)
{
    const uint32_t result = applyTrigger(pc, condition);
    if (const plc_wk_instruction_t* r = record(pc))
        trigger_emit_log(*r, t.node_id, line(pc, t), t.is_combinational != 0, condition);
    return result;
}

// Returns 0 when the trigger is accepted, 1 when its operands are refused and 3 for an object or
// range code without a meaning here. The checks all come before the first bit is written, so a
// refused line leaves the banks as they were.
uint32_t PlcExecutor::applyTrigger(uint16_t pc, const uint8_t* condition)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return 1;
    const int32_t obj = r->f(3), range = r->f(4);
    // Another node's action: node 1-32 and a non-zero action number; it
    // changes nothing here.
    if (obj == 5)
        return r->f(5) >= 1 && r->f(5) <= kMaxNodes && r->f(6) != 0 ? 0 : 1;
    // These two object types are accepted without any effect on the banks; what remains of them is
    // the trace line.
    if (obj == 4 || obj == 6)
        return 0;
    if (obj != 2 && obj != 3)
        return 3;
    if (range != 0 && range != 1)
        return 3;
    const bool output = obj == 2;
    const int32_t first = r->f(5);
    // The range form has one more operand, which moves the mode from field 6 to field 7. A single
    // trigger is treated as a range whose ends are equal, so one loop serves both.
    const int32_t last = range == 1 ? r->f(6) : first;
    uint8_t mode = uint8_t(range == 1 ? r->f(7) : r->f(6));
    // Outputs are numbered 1 to kBits and flags 0 to kBits - 1, hence the different upper limits.
    // The loop below takes 1 off for outputs: a range 1~8 drives bits 0 to 7.
    if (output) {
        if (first < 1 || last < first || last > RegisterBanks::kBits)
            return 1;
    } else if (last < first || last >= RegisterBanks::kBits) {
        return 1;
    }
    // Mode 5 follows the condition value given by the caller: non-zero switches on, zero switches
    // off. Without such a value there is nothing to follow and the line is refused.
    if (mode == 5) {
        if (!condition)
            return 1;
        mode = *condition ? 1 : 0;
    }
    for (int32_t n = first; n <= last; ++n) {
        if (output)
            trigger_apply_out(uint32_t(n - 1), mode);
        else
            trigger_apply_flag(uint32_t(n), mode);
    }
    return 0;
}

namespace {

// Mode 5 has its own word only on a combinational line, where a condition value is expected; on a
// sequential line it is traced as "?".
const char* triggerModeWord(int32_t mode, bool combinational)
{
    switch (mode) {
    case 0: return "断";
    case 1: return "通";
    case 2: return "取反";
    case 3: return "存入";
    case 4: return "取出";
    case 5: return combinational ? "线网" : "?";
    default: return "?";
    }
}

const char* stateOperationWord(int32_t op)
{
    static const char* const kWords[] = {"复位", "置位", "翻转", "存入", "取出"};
    return op >= 0 && op <= 4 ? kWords[op] : "OP?";
}

} // namespace

// One trace line for a trigger, in the words of the line it came from.
void PlcExecutor::trigger_emit_log(const plc_wk_instruction_t& record, uint16_t nodeId, uint16_t lineNumber,
                                   bool comb, const uint8_t* condition)
{
    const plc_wk_instruction_t* r = &record;
    const char* head = comb ? "C" : "L";
    const unsigned node = nodeId, ln = lineNumber;
    char suffix[32] = "";
    if (condition)
        std::snprintf(suffix, sizeof suffix, " 线网值=%u", unsigned(*condition));
    const int32_t obj = r->f(3), range = r->f(4);
    const bool isRange = range == 1;
    const int32_t first = r->f(5), last = isRange ? r->f(6) : first;
    const char* mode = triggerModeWord(isRange ? r->f(7) : r->f(6), comb);
    switch (obj) {
    case 2: {
        // The trace shows outputs as byte.bit counted from 0, while the record numbers them from
        // 1: output 10 becomes index 9 and is shown as DO1.1.
        const unsigned a = unsigned(first - 1), b = unsigned(last - 1);
        if (isRange)
            plc_executor_log("%s%u_%u[触发_输出_DO%u.%u~DO%u.%u_%s]-->%s", head, node, ln, a / 8, a % 8, b / 8, b % 8, mode,
                             suffix);
        else
            plc_executor_log("%s%u_%u[触发_输出_DO%u.%u_%s]-->%s", head, node, ln, a / 8, a % 8, mode, suffix);
        return;
    }
    case 3:
        if (isRange)
            plc_executor_log("%s%u_%u[触发_标志_B%u~B%u_%s]-->%s", head, node, ln, unsigned(first), unsigned(last), mode,
                             suffix);
        else
            plc_executor_log("%s%u_%u[触发_标志_B%u_%s]-->%s", head, node, ln, unsigned(first), mode, suffix);
        return;
    case 4:
        plc_executor_log("%s%u_%u[触发_传感器_SN%u_SUB%u_ACT%u]--> 传感器为只读对象，触发指令通常忽略", head, node, ln,
                         unsigned(r->f(5)), unsigned(range), unsigned(r->f(6)));
        return;
    case 5:
        plc_executor_log("%s%u_%u[触发_对象_NODE%u_ACTION%u_SUB%u]--> 执行器动作（仿真环境字段已解析，待扩展硬件联动）", head,
                         node, ln, unsigned(r->f(5)), unsigned(r->f(6)), unsigned(range));
        return;
    case 6:
        plc_executor_log("%s%u_%u[触发_状态_NODE%u_S%u_%s]-->%s", head, node, ln, unsigned(r->f(4)), unsigned(r->f(5)),
                         stateOperationWord(r->f(4)), suffix);
        return;
    case 7:
        if (isRange)
            plc_executor_log("%s%u_%u[触发_动作表_A%u~A%u]--> 引用全局动作表范围（字段已解析）", head, node, ln,
                             unsigned(first), unsigned(last));
        else
            plc_executor_log("%s%u_%u[触发_动作表_A%u]--> 引用全局动作表单条（字段已解析）", head, node, ln, unsigned(first));
        return;
    default:
        plc_executor_log("%s%u_%u[触发_未知类型%u]--> 对象类型码未在 plc_instr_trigger_execute 中定义", head, node, ln,
                         unsigned(obj));
        return;
    }
}

namespace {

// The join follows the wait's own text in the trace; a standalone line, code 0, gets an empty
// suffix.
const char* joinSuffix(int32_t join)
{
    switch (join) {
    case 1: return "_与";
    case 2: return "_或";
    case 3: return "_非";
    default: return "";
    }
}

} // namespace

// One wait line as the trace shows it.
void PlcExecutor::traceWaitLine(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return;
    const unsigned node = t.node_id, ln = line(pc, t);
    const int32_t a = r->f(4), s = r->f(5);
    const unsigned value = unsigned(r->f(6)), flag = unsigned(r->f(7));
    const char* join = joinSuffix(r->f(8));
    const char* state = s == 1 ? "通" : "断";
    switch (r->f(3)) {
    case 1:
    case 2: {
        // Number 0 is traced as index 0 instead of wrapping to a huge unsigned value. The index is
        // then split into byte.bit: number 12 gives 11, shown as 1.3.
        const unsigned n = unsigned(a >= 1 ? a - 1 : 0);
        plc_executor_log(r->f(3) == 1 ? "L%u_%u[等待_输入_DI%u.%u_%s_%u_B%u%s]-->" : "L%u_%u[等待_输出_DO%u.%u_%s_%u_B%u%s]-->",
                         node, ln, n / 8, n % 8, state, value, flag, join);
        return;
    }
    case 3: plc_executor_log("L%u_%u[等待_标志_B%u_%s_%u_B%u%s]-->", node, ln, unsigned(a), state, value, flag, join); return;
    case 5:
        plc_executor_log("L%u_%u[等待_对象_节点%u_状态%u_%u_B%u%s]-->", node, ln, unsigned(a), unsigned(s), value, flag,
                         join);
        return;
    case 7: plc_executor_log("L%u_%u[等待_动作表]-->", node, ln); return;
    default: plc_executor_log("L%u_%u[等待]-->", node, ln); return;
    }
}

// A satisfied wait traces the lines that satisfied it: the whole chain of an
// AND, the first line of an OR chain whose own condition holds (the first
// line when none does), otherwise the line itself. A chain is the following
// wait lines of the same object type up to the thread's end.
void PlcExecutor::traceSatisfiedWait(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return;
    const int32_t join = r->f(8), obj = r->f(3);
    // The thread's end is tested before the record is used, so a chain does not run into the next
    // thread's lines. Lines of another instruction or object type end it as well.
    auto inChain = [&](uint16_t p) {
        const plc_wk_instruction_t* w = record(p);
        return p < t.end && w && w->type() == 3 && w->f(3) == obj;
    };
    if (join == 1) {
        for (uint16_t p = pc; inChain(p); ++p) {
            traceWaitLine(p, t);
            // The line whose join is not AND still belongs to the chain, being the right-hand side
            // of the AND before it. It is therefore traced first and the loop left afterwards.
            if (record(p)->f(8) != 1)
                break;
        }
        return;
    }
    if (join == 2) {
        for (uint16_t p = pc; inChain(p); ++p) {
            bool known = false;
            // Only a line's own condition counts here, without its join. The first one that holds
            // is the line that gets the credit in the trace.
            if (waitCondition(*record(p), t, &known) && known) {
                traceWaitLine(p, t);
                return;
            }
            if (record(p)->f(8) != 2)
                break;
        }
    }
    traceWaitLine(pc, t);
}

// Returns 0 when the condition holds, 4 when it does not and 3 when the line cannot be evaluated.
// Unlike the wait lines, inputs and outputs are numbered from 0 here, so field 4 is used as the
// index without taking 1 off.
uint32_t PlcExecutor::plc_instr_if_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return 3;
    const RegisterBanks::Runtime& rt = m_banks.runtime();
    const int32_t a = r->f(4), e = r->f(5);
    // Field 5 selects the test: 0 and 1 compare the present level, 2 and 3 compare the recorded
    // edge code. With e = 2 the level is ignored, and the line holds only while the edge entry
    // equals 2.
    auto level = [&](uint8_t value, uint8_t edge) -> uint32_t {
        if (e == 0 || e == 1)
            return value == e ? 0 : 4;
        if (e == 2 || e == 3)
            return edge == e ? 0 : 4;
        return 3;
    };
    switch (r->f(3)) {
    case 1:
        if (a < 0 || a >= RegisterBanks::kBits)
            return 3;
        return level(m_banks.plc_get_input_state(uint8_t(a)), rt.inputEdge[size_t(a)]);
    case 2:
        if (a < 0 || a >= RegisterBanks::kBits)
            return 3;
        return level(m_banks.mb_get_Yreg(uint32_t(a)), rt.outputEdge[size_t(a)]);
    case 3:
        // A flag number past the bank is not an error: it acts as a flag that stays at 0 and has
        // no edges. Expecting 0 therefore holds (0), while expecting 1 or an edge does not (4).
        if (a >= RegisterBanks::kBits)
            return (e == 2 || e == 3) ? 4 : level(0, 0);
        return level(m_banks.mb_get_Mreg(uint32_t(a)), rt.flagEdge[size_t(a)]);
    case 5:
        // The node's live state, as waits see it.
        if (a < 1 || a > kMaxNodes || e < 1 || e > 32)
            return 3;
        return stateBit(m_stateMasks[size_t(a - 1)], e) ? 0 : 4;
    default: (void)t; return 3;
    }
}

// One tick is 10 ms and c counts ticks directly. 1 min, 2 s and c = 5 give (60000 + 2000 + 50) /
// 10 = 6205 ticks. The sum is formed in 64 bits because the hours term alone passes 32 bits from
// 1194 hours on.
static uint32_t timeTicks(uint32_t h, uint32_t m, uint32_t s, uint32_t c)
{
    return uint32_t((uint64_t(h) * 3600000 + uint64_t(m) * 60000 + uint64_t(s) * 1000 + uint64_t(c) * 10) / 10);
}

// Works out the delay's length and hands it back in ticks; waiting it out is left to the caller.
// Modes 1 and 2 take the time from the record, 3 and 4 from G registers at run time. On a return
// of 2, ticks has not been written.
uint32_t PlcExecutor::plc_instr_delay_execute(uint16_t pc, const plc_thread_state_t&, uint32_t* ticks)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return 2;
    switch (r->f(3)) {
    case 1: *ticks = uint32_t(r->f(4)); return 0;
    case 2: *ticks = timeTicks(uint32_t(r->f(4)), uint32_t(r->f(5)), uint32_t(r->f(6)), uint32_t(r->f(7))); return 0;
    case 3: *ticks = m_banks.mb_get_Greg(uint32_t(r->f(5))); return 0;
    case 4: {
        // The four time parts lie in consecutive G registers, hours first. With g = 20 they are
        // G20, G21, G22 and G23. The 16-bit cast makes the number wrap to 0 after 65535.
        const uint32_t g = uint32_t(r->f(5));
        *ticks = timeTicks(m_banks.mb_get_Greg(uint16_t(g)), m_banks.mb_get_Greg(uint16_t(g + 1)),
                           m_banks.mb_get_Greg(uint16_t(g + 2)), m_banks.mb_get_Greg(uint16_t(g + 3)));
        return 0;
    }
    default: return 2;
    }
}

// Counts one pass of this line and returns 0 with a jump target while the count is short, 2 to go
// on to the next line, and 3 on an error. The counters live in the thread, keyed by line number,
// so several count lines in one thread do not disturb each other.
uint32_t PlcExecutor::plc_instr_count_execute(uint16_t pc, plc_thread_state_t& t, uint16_t* target)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return 3;
    const int32_t mode = r->f(4);
    uint32_t preset = 0, frame = 0;
    if (mode == 1) {
        preset = uint32_t(r->f(5));
        frame = uint32_t(r->f(6));
    } else if (mode == 2) {
        // In this form the preset comes from a register, and G, code 2, is the one bank accepted.
        // The extra field for the bank moves the jump frame from field 6 to field 7.
        if (r->f(5) != 2)
            return 3;
        preset = m_banks.mb_get_Greg(uint32_t(r->f(6)));
        frame = uint32_t(r->f(7));
    } else {
        return 2;
    }
    const uint16_t ln = line(pc, t);
    int slot = -1;
    for (int i = 0; i < 20; ++i)
        if (t.count_keys[i] == ln && (ln != 0 || i == 0)) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (ln == 0)
            slot = 0;
        else
            for (int i = 1; i < 20 && slot < 0; ++i)
                if (t.count_keys[i] == 0) {
                    slot = i;
                    t.count_keys[i] = ln;
                }
        if (slot < 0)
            return 3;
    }
    // The pass is counted before the comparison. With a preset of 3, passes one and two jump back,
    // and on the third 3 < 3 is false, so the count is complete. Presets 0 and 1 both complete on
    // the first pass.
    const uint16_t count = ++t.count_values[slot];
    plc_executor_log("L%u_%u[计数_模式%u(已计=%u/%u)]-->", t.node_id, ln, unsigned(mode), count, preset);
    if (count < preset) {
        if (frame == 0)
            return 3;
        *target = uint16_t(t.start + frame);
        plc_executor_log("跳帧号%u(PC=%u)继续累计", frame, *target);
        return 0;
    }
    // Clearing the value lets the next round start from 0, and clearing the key frees the slot for
    // another line. Both are needed, since a slot claimed later is not reset when it is taken.
    t.count_values[slot] = 0;
    if (ln != 0)
        t.count_keys[slot] = 0;
    plc_executor_log("计满清零，前进下一帧");
    return 2;
}

// Reports the result through flag and returns 0 in every case, so the caller must look at flag.
// Target is written only for a known object type, whether the condition holds or not, and it is
// the raw field 6 without the thread's start added.
uint32_t PlcExecutor::plc_instr_condition_execute(uint16_t pc, const plc_thread_state_t&, uint16_t* target,
                                                  uint8_t* flag)
{
    *flag = 0;
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return 0;
    const int32_t a = r->f(4), s = r->f(5);
    bool holds = false;
    switch (r->f(3)) {
    case 1: holds = a >= 1 && m_banks.plc_get_input_state(uint8_t(a - 1)) == s; break;
    case 2: holds = a >= 1 && m_banks.mb_get_Yreg(uint32_t(a - 1)) == s; break;
    case 3: holds = m_banks.mb_get_Mreg(uint32_t(a)) == s; break;
    case 4: {
        uint8_t value = 0;
        for (const DeviceValue& d : m_banks.sensors())
            if (d.used && d.id + 1 == a) {
                value = d.value;
                break;
            }
        holds = value == s;
        break;
    }
    case 5: holds = a >= 1 && a <= kMaxNodes && stateBit(m_stateMasks[size_t(a - 1)], s); break;
    default: return 0;
    }
    *flag = holds ? 1 : 0;
    *target = uint16_t(r->f(6));
    return 0;
}

// The jump and stop lines as operations of their own; the sequential step
// does the same itself and calls neither.
uint32_t PlcExecutor::plc_instr_jump_execute(plc_thread_state_t& t, uint16_t* target)
{
    const plc_wk_instruction_t* r = record(t.pc);
    if (!r || r->type() != 8)
        return 1;
    // The operand counts lines from the thread's start: with start 40 and operand 3, pc becomes
    // 43.
    t.pc = uint16_t(t.start + uint32_t(r->f(4)));
    if (target)
        *target = t.pc;
    return 0;
}

// Takes the thread's position in the table counted from 1, not its number within a node. The pc
// goes back to the start and the pending delay is dropped, so a thread activated again does not
// resume in the middle or sit out an old deadline.
uint32_t PlcExecutor::plc_instr_stop_execute(uint16_t, uint16_t threadId)
{
    if (threadId < 1 || threadId > kMaxThreads)
        return 1;
    plc_thread_state_t& t = m_threads[threadId - 1u];
    t.active = 0;
    t.pc = t.start;
    t.delay_wait = 0;
    t.deadline = 0;
    return 0;
}

uint32_t plc_trigger_action() { return 0; }
uint32_t plc_trigger_state() { return 0; }
uint32_t plc_check_action() { return 0; }
uint32_t plc_sensor_data_process() { return 0; }

uint32_t PlcExecutor::plc_instr_state_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    const int32_t c = r ? r->f(3) : 0;
    if (!r || t.node_id < 1 || t.node_id > kMaxNodes || c < 1 || c > 32)
        return 1;
    const int32_t k = r->f(4);
    uint32_t& mask = m_stateMasks[t.node_id - 1u];
    // The old states are cleared before the new one is set, so the new state survives even when
    // the clear mask covers it. With states 1 and 4 set (mask 9), entering state 3 with clear mask
    // 7 gives 8, then 12: states 3 and 4.
    if (k >= 1 && k <= 4)
        mask &= ~uint32_t(r->f(5));
    mask |= 1u << (c - 1);
    plc_executor_log("[执行成功] L%u_%u[状态_%u]", t.node_id, t.id, unsigned(c));
    return 0;
}

// The node's sequential thread with this number, found in the thread table.
bool PlcExecutor::frameReached(const plc_thread_state_t& t, uint16_t number, uint16_t frame) const
{
    const int slot = slotOf(t.node_id, number);
    if (slot < 0 || m_threads[size_t(slot)].is_combinational)
        return false;
    const plc_thread_state_t& other = m_threads[size_t(slot)];
    // A thread in a delay is taken to stand on the line before its pc. With start 10 and pc 14 it
    // is at frame 3 while delaying and at frame 4 otherwise.
    const int at = other.delay_wait ? other.pc - 1 - other.start : other.pc - other.start;
    return at == frame;
}

// Moves another thread of the same node, or the calling one, to a frame. It returns true only when
// the caller moved itself; a refused jump and a jump of another thread both give false.
bool PlcExecutor::frameJump(const plc_thread_state_t& t, uint16_t number, uint16_t frame)
{
    const int slot = slotOf(t.node_id, number);
    if (slot < 0 || m_threads[size_t(slot)].is_combinational || frame < 1)
        return false;
    plc_thread_state_t& other = m_threads[size_t(slot)];
    // The frame must lie before the thread's end, otherwise pc would land in lines that belong to
    // another thread.
    if (uint32_t(other.start) + frame >= other.end)
        return false;
    other.pc = uint16_t(other.start + frame);
    // A delay still running belongs to the line being left, so it is dropped along with its
    // deadline.
    other.delay_wait = 0;
    other.deadline = 0;
    if (other.id == t.id)
        other.advance = 0;
    return other.id == t.id;
}

// Applies one command to a single thread number or a range, whose ends may come in either order.
// Numbers that the node does not have are passed over, and a code other than 0 or 2 is sent as
// command 1.
void PlcExecutor::frameControl(const plc_thread_state_t& t, const plc_wk_instruction_t& r)
{
    const bool range = r.f(4) == 1;
    int32_t first = r.f(5), last = range ? r.f(6) : first;
    const int32_t op = range ? r.f(7) : r.f(6);
    if (first > last)
        std::swap(first, last);
    const uint8_t command = op == 0 ? 0 : (op == 2 ? 2 : 1);
    for (int32_t n = first; n <= last && n <= kMaxThreads; ++n) {
        // Operands are thread numbers within the node, while the control call takes the table
        // position counted from 1, hence slot + 1.
        const int slot = slotOf(t.node_id, uint16_t(n));
        if (slot >= 0)
            plc_thread_ctrl_apply(uint16_t(slot + 1), command);
    }
}

// A return of 1 means that the awaited frame has not been reached, or that this thread has just
// moved its own pc. Everything else gives 0, including a missing record and an unknown operation.
uint32_t PlcExecutor::plc_instr_thread_execute(uint16_t pc, const plc_thread_state_t& t)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!r)
        return 0;
    switch (r->f(3)) {
    case 0: return frameReached(t, uint16_t(r->f(4)), uint16_t(r->f(5))) ? 0 : 1;
    case 1: return frameJump(t, uint16_t(r->f(4)), uint16_t(r->f(5))) ? 1 : 0;
    case 2: frameControl(t, *r); return 0;
    default: return 0;
    }
}

} // namespace Tessary
