// A node's combinational thread, evaluated once per scan as a cascade of
// rungs: condition lines build a chain joined by AND or OR, the next action
// line closes it and acts only while the thread is energised.
#include "simulator/plc_executor.h"

#include <QDateTime>

#include <iterator>

namespace Tessary {

namespace {

// Invalid means that a condition gave no usable answer, and the chain then stays as it was.
enum class Result { False, True, Invalid };

// State of one pass through the thread: run says whether it is still energised, cond is the value
// of the open chain. Once run has dropped it stays off for the rest of the pass.
struct Pass {
    bool run = true;
    bool cond = true;
    bool chainOpen = false;
    // Relation to the next condition, 2 for OR and anything else for AND.
    int32_t prevMode = 1;

    // Joins a condition to the chain with the relation stored by the condition before it; its own
    // mode applies to the one after. With A false and mode 2 followed by B true, A sets cond to
    // false and B turns it true. The first condition of a chain is combined with run.
    void extend(Result r, int32_t mode)
    {
        if (r == Result::Invalid)
            return;
        const bool d = chainOpen ? cond : run;
        if (prevMode == 2)
            cond = r == Result::True ? true : d;
        else
            cond = r == Result::False ? false : d;
        prevMode = mode;
        chainOpen = true;
    }
    void close()
    {
        if (chainOpen) {
            // The chain result is folded into run, so one failed rung also blocks the rungs below
            // it.
            run = run && cond;
            prevMode = 1;
        }
        chainOpen = false;
    }
    // A result that stands for the rung itself (timer, counter).
    void setResult(bool value)
    {
        if (chainOpen)
            cond = value;
        else
            run = value;
    }
};

// Code 0 means true and 4 means false; other codes leave the chain unchanged.
Result fromCode(uint32_t code) { return code == 0 ? Result::True : (code == 4 ? Result::False : Result::Invalid); }

// Serves the log line only. A type without a name here prints as UNKNOWN, and that has no effect
// on how it is executed.
const char* recordTypeName(uint8_t type)
{
    switch (type) {
    case 1: return "STATE";
    case 2: return "ACTION";
    case 3: return "WAIT";
    case 4: return "TRIGGER";
    case 5: return "DELAY";
    case 6: return "CONDITION";
    case 7: return "COUNT";
    case 8: return "JUMP";
    case 9: return "IF";
    case 10: return "HOLD";
    case 11: return "LOGIC";
    case 12: return "STOP";
    case 13: return "TREAD_CTRL";
    case 20: return "FIFO_COMB";
    case 23: return "TREAD_CTRL_COMB";
    default: return "UNKNOWN";
    }
}

const char* recordObjectName(uint8_t object)
{
    static const char* const kNames[] = {"UNKNOWN", "IN", "OUT", "FLAG", "SENSOR", "OBJECT", "STATE", "ACTION"};
    return object < std::size(kNames) ? kNames[object] : "UNKNOWN";
}

} // namespace

// Compares the local time with six conditions stored from field 3 on, in the order second, minute,
// hour, day, month and weekday. Each begins with a kind followed by as many operands as that kind
// needs, so the read position depends on what came before. All six have to match, and a record
// that ends too early never does.
bool PlcExecutor::clockMatches(const plc_wk_instruction_t& r) const
{
    // Read once, so that all six values belong to the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    const int current[6] = {now.time().second(), now.time().minute(), now.time().hour(),
                            now.date().day(),    now.date().month(),  now.date().dayOfWeek()};
    // Weekdays run from 1 for Monday to 7 for Sunday, as Qt counts them.
    static const int kMin[6] = {0, 0, 0, 1, 1, 1};
    static const int kMax[6] = {59, 59, 23, 31, 12, 7};
    size_t at = 3;
    for (int field = 0; field < 6; ++field) {
        if (at >= r.fieldCount())
            return false;
        const int32_t kind = r.f(at++);
        auto inRange = [&](int32_t v) { return v >= kMin[field] && v <= kMax[field]; };
        bool match = false;
        switch (kind) {
        case 0: match = true; break;
        case 1: {
            if (at >= r.fieldCount())
                return false;
            const int32_t v = r.f(at++);
            match = inRange(v) && v == current[field];
            break;
        }
        case 2: {
            if (at + 1 >= r.fieldCount())
                return false;
            const int32_t low = r.f(at++), high = r.f(at++);
            // A range cannot wrap around: hours 22 to 6 match nothing, because no hour is both at
            // least 22 and at most 6.
            match = low >= kMin[field] && high <= kMax[field] && low <= current[field] && current[field] <= high;
            break;
        }
        case 3: {
            if (at >= r.fieldCount())
                return false;
            const int32_t n = r.f(at++);
            if (n < 1 || at + size_t(n) > r.fieldCount())
                return false;
            bool allValid = true;
            // The loop goes through the whole list even after a hit, as the read position must end
            // behind it. One value out of range rejects the list.
            for (int32_t k = 0; k < n; ++k) {
                const int32_t v = r.f(at++);
                allValid = allValid && inRange(v);
                match = match || v == current[field];
            }
            match = match && allValid;
            break;
        }
        case 4: {
            if (at >= r.fieldCount())
                return false;
            const int32_t step = r.f(at++);
            // Steps count from the smallest value of the field: 15 for minutes matches 0, 15, 30
            // and 45, while 3 for months matches 1, 4, 7 and 10. Testing for 0 first avoids a
            // division by zero.
            match = step != 0 && ((current[field] - kMin[field]) & 0xFF) % step == 0;
            break;
        }
        default: return false;
        }
        if (!match)
            return false;
    }
    // Fields left over behind the sixth condition mean a malformed record, which does not match.
    return at == r.fieldCount();
}

// The rung state is rebuilt on each call, so what lasts from scan to scan here are the timers and
// counters in the runtime banks.
void PlcExecutor::runCombinational(plc_thread_state_t& t)
{
    Pass s;
    RegisterBanks::Runtime& rt = m_banks.runtime();
    // A 32-bit counter can pass 65535, so a thread that ends at that record still leaves the loop.
    for (uint32_t pc = t.start; pc <= t.end; ++pc) {
        const plc_wk_instruction_t* r = record(uint16_t(pc));
        if (!r)
            break;
        // A record that cannot be read is traced and skipped, and an open chain carries on across
        // it.
        if (!r->readable()) {
            traceUnreadRecord(*r, "C", t.node_id, line(uint16_t(pc), t));
            continue;
        }
        const uint8_t type = r->type();
        if (type == 0 || type >= 252)
            continue;
        const uint16_t ln = line(uint16_t(pc), t);
        const int32_t obj = r->f(3);
        plc_executor_log("[Tick=%u] Node=%u Thread=%u(COMB) PC=%u/%u Type=%s Obj=%s", m_tick, t.node_id, t.id, pc,
                         unsigned(t.end), recordTypeName(type), recordObjectName(r->object()));
        switch (type) {
        case 9:
            // Conditions are not evaluated once the thread is off, so they cannot change the
            // result any more.
            if (s.run)
                s.extend(fromCode(plc_instr_if_execute(uint16_t(pc), t)), r->f(6));
            break;
        case 17:
            if (obj == 1) {
                if (s.run) {
                    const uint8_t only = 1;
                    s.extend(fromCode(plc_instr_logic_execute(uint16_t(pc), t, &only)), r->f(9));
                }
            } else if (obj == 0 || obj == 3) {
                // The chain has to be closed before run is tested, or the action would ignore the
                // conditions just above it.
                s.close();
                if (s.run) {
                    const uint8_t only = 1;
                    plc_instr_logic_execute(uint16_t(pc), t, &only);
                }
            }
            break;
        case 23:
            if (obj == 0) {
                if (s.run) {
                    // While m_frameLoopRecordsReached is off, frameReached() is not called and the
                    // condition counts as not met.
                    const bool reached =
                        m_frameLoopRecordsReached && frameReached(t, uint16_t(r->f(4)), uint16_t(r->f(5)));
                    plc_executor_log("C%u_%u[帧环_检测_%s]--> %u", t.node_id, ln, reached ? "满足" : "等待",
                                     reached ? 1u : 0u);
                    // The line's own relation (与 or 或) joins it to the chain.
                    s.extend(reached ? Result::True : Result::False, r->f(6) ? r->f(6) : 1);
                }
            } else if (obj == 1) {
                s.close();
                if (s.run) {
                    plc_executor_log("C%u_%u[帧环_跳转]-->", t.node_id, ln);
                    // Without that flag the jump is logged but not carried out.
                    if (m_frameLoopRecordsReached)
                        frameJump(t, uint16_t(r->f(4)), uint16_t(r->f(5)));
                }
            } else if (obj == 2) {
                s.close();
                if (s.run) {
                    plc_executor_log("C%u_%u[帧环_控制]-->", t.node_id, ln);
                    if (m_frameLoopRecordsReached)
                        frameControl(t, *r);
                }
            }
            break;
        case 25:
            if (s.run)
                s.extend(clockMatches(*r) ? Result::True : Result::False, 1);
            break;
        // On-delay timer that acts as a condition. If the rung is off, it is stopped and its time
        // is lost, so the delay has to run again from zero.
        case 10: {
            const int32_t n = r->f(4);
            // Timer numbers are 0 to 67; another number switches the rung off and keeps the arrays
            // below from being indexed out of range.
            if (n > 67 || n < 0) {
                plc_executor_log("C%u_%u[保持] 非法寄存器 index=%u", t.node_id, ln, unsigned(n));
                if (s.chainOpen)
                    s.cond = false;
                else
                    s.run = false;
                break;
            }
            const size_t i = size_t(n);
            auto stopTimer = [&]() { rt.timerActive[i] = rt.timerDone[i] = 0, rt.timerElapsed[i] = 0; };
            if (!s.run) {
                stopTimer();
                if (s.chainOpen)
                    s.cond = false;
                else
                    s.run = false;
                break;
            }
            if (s.chainOpen && !s.cond) {
                stopTimer();
                break;
            }
            bool result = false;
            unsigned code = 0;
            if (rt.timerDone[i]) {
                // The done flag is used up here, so one expiry energises the rung for a single
                // pass.
                rt.timerDone[i] = 0;
                rt.timerPulse[i] = 1;
                result = true;
                code = 1;
            } else if (rt.timerActive[i]) {
                code = 2;
            } else {
                rt.timerActive[i] = 1;
                rt.timerDone[i] = 0;
                rt.timerElapsed[i] = 0;
            }
            plc_executor_log("C%u_%u[保持_保持时间_T%u(=%u)]--> 已计=%u 结果=%u(0启动/1导通/2计时中)", t.node_id, ln,
                             unsigned(n), m_banks.mb_get_Treg(uint32_t(n)), rt.timerElapsed[i], code);
            s.setResult(result);
            break;
        }
        // Counts passes on which the rung is energised, not rising edges. Unlike the timer, it
        // keeps its count while the rung is off.
        case 16: {
            const int32_t n = r->f(6);
            const bool bad = n < 0 || n > 67;
            if (!s.run) {
                if (bad)
                    plc_executor_log("C%u_%u[计数] 非法 counter_reg=%u", t.node_id, ln, unsigned(n));
                break;
            }
            if (bad) {
                plc_executor_log("C%u_%u[计数] 非法 counter_reg=%u", t.node_id, ln, unsigned(n));
                if (s.chainOpen)
                    s.cond = false;
                else
                    s.run = false;
                break;
            }
            if (s.chainOpen && !s.cond)
                break;
            const size_t i = size_t(n);
            // With 1 in field 4 the preset is the constant in field 5, otherwise it comes from the
            // counter's C register.
            const uint32_t preset = r->f(4) == 1 ? uint32_t(r->f(5)) : m_banks.mb_get_Creg(uint32_t(n));
            bool result = false;
            // With a preset of 3, the first two passes give false, and the third gives true and
            // restarts the count at 0. A preset of 0 is met on every counted pass.
            if (++rt.counterCount[i] >= preset) {
                rt.counterCount[i] = 0;
                plc_executor_log("C%u_%u[计数_全局C%u(=%u)]--> 计满导通", t.node_id, ln, unsigned(n), preset);
                result = true;
            } else {
                plc_executor_log("C%u_%u[计数_全局C%u(已计=%u/%u)]--> 未计满", t.node_id, ln, unsigned(n),
                                 rt.counterCount[i], preset);
            }
            s.setResult(result);
            break;
        }
        case 18: {
            const int32_t range = r->f(4);
            // The position of the mode field depends on the range code in field 4.
            const int32_t mode = range == 1 ? r->f(7) : r->f(6);
            s.close();
            ActionRun busy;
            if (obj == 5 && actionInProgress(uint16_t(r->f(5)), uint16_t(r->f(6)), &busy)) {
                // Triggering an action while the target thread is still inside
                // it would restart it mid-way: the rung waits for it to finish.
                plc_executor_log("C%u_%u[触发_对象_NODE%u_ACTION%u]--> 动作执行中(SPC%u~EPC%u，当前PC%u)，跳过触发",
                                 t.node_id, ln, unsigned(r->f(5)), unsigned(r->f(6)), busy.start, busy.end, busy.pc);
            } else if ((obj == 2 || obj == 3) && mode == 5) {
                // Follow the rung: the bits go off when the thread is not energised.
                const uint8_t value = s.run ? 1 : 0;
                // This call is made with the rung off as well, because the bits have to be cleared
                // then. The other modes act only on an energised rung.
                plc_instr_trigger_execute(uint16_t(pc), t, &value);
            } else if (s.run) {
                plc_instr_trigger_execute(uint16_t(pc), t, nullptr);
            }
            break;
        }
        case 20:
            s.close();
            // Besides an energised rung, the executor itself has to be running.
            if (s.run && m_running)
                plc_instr_fifo_execute(uint16_t(pc), t);
            break;
        default: break;
        }
    }
}

} // namespace Tessary
