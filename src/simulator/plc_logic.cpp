// Logic (sequential) and operation (combinational) lines: assignment,
// comparison and free expression over the register banks.
#include "simulator/plc_executor.h"

#include <cmath>
#include <vector>

namespace Tessary {

using WB = RegisterBanks::WordBank;

// The register code is the position in the table, so the order must not change. Codes without a
// name, and those past the end, give "?". The strings are static, which lets OperandText keep the
// pointer.
const char* PlcExecutor::logic_reg_type_name(uint8_t kind)
{
    static const char* const kNames[] = {"?", "D", "G", "W", "V", "F", "?", "?", "?", "Pa",
                                         "Ai", "Ao", "Pe", "Se", "Ax", "Ay", "Az", "Au"};
    return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "?";
}

namespace {

// Banks whose index is used as it stands, counting from 0. On false the bank variable is left
// unset, so callers may use it only after true.
bool plainBank(uint8_t kind, WB* bank)
{
    switch (kind) {
    case 2: *bank = WB::G; return true;
    case 3: *bank = WB::W; return true;
    case 4: *bank = WB::V; return true;
    case 5: *bank = WB::F; return true;
    case 14: *bank = WB::X; return true;
    case 15: *bank = WB::Y16; return true;
    case 16: *bank = WB::Z; return true;
    case 17: *bank = WB::U; return true;
    default: return false;
    }
}

// Banks numbered from 1 in the program. Callers refuse index 0 and take 1 off, so Ai1 is word 0.
bool oneBasedBank(uint8_t kind, WB* bank)
{
    switch (kind) {
    case 10: *bank = WB::Ai; return true;
    case 11: *bank = WB::Ao; return true;
    case 12: *bank = WB::Pe; return true;
    case 13: *bank = WB::Se; return true;
    default: return false;
    }
}

// How a trace shows an operand, as "%s%u": a register as its bank name and
// index ("G12"), a constant as its number alone.
struct OperandText {
    const char* name;
    unsigned index;
    OperandText(uint8_t kind, uint16_t i) : name(kind == 0 ? "" : PlcExecutor::logic_reg_type_name(kind)), index(i) {}
};

// The position is the operation code in the record. In an assignment the last two stand for the
// indexed store and indexed load, not for bit operations; only the free expression uses those
// codes as AND and XOR.
const char* const kOperators[] = {"+", "-", "*", "/", "%", "&", "#"};
const char* const kComparators[] = {"==", "!=", ">", "<", ">=", "<="};

} // namespace

// Values are widened to 64 bits, so a difference can go below 0 and a product can pass 16 bits
// before the result is stored. On false, out is untouched and the caller reports the register
// type.
bool PlcExecutor::logic_read_operand(uint8_t kind, uint16_t index, int64_t* out) const
{
    WB bank;
    // A constant carries its value in the index field, so it ranges from 0 to 65535.
    if (kind == 0) {
        *out = index;
        return true;
    }
    if (plainBank(kind, &bank)) {
        *out = m_banks.word(bank, index);
        return true;
    }
    if (oneBasedBank(kind, &bank)) {
        if (index == 0)
            return false;
        *out = m_banks.word(bank, uint32_t(index - 1));
        return true;
    }
    // Axis positions are numbered 1 to 4 and come from the axis object instead of a word bank.
    if (kind == 9) {
        if (index < 1 || index > 4)
            return false;
        *out = m_axes.plc_axis_get_position(index - 1);
        return true;
    }
    return false;
}

// Constants cannot be written, and axis positions (code 9) are refused here as well: both callers
// handle those themselves, because the value must first go through the gear ratio.
bool PlcExecutor::logic_write_operand(uint8_t kind, uint16_t index, int64_t value)
{
    WB bank;
    if (plainBank(kind, &bank)) {
        // The value is cut to 16 bits, so 3 - 5 = -2 is stored as 65534 and 65536 as 0.
        m_banks.setWord(bank, index, uint16_t(value));
        return true;
    }
    if (oneBasedBank(kind, &bank)) {
        if (index == 0)
            return false;
        m_banks.setWord(bank, uint32_t(index - 1), uint16_t(value));
        return true;
    }
    return false;
}

// Field 3 picks the form: 0 assignment, 1 comparison, 3 free expression. Returns 0 when done or
// when a comparison holds, 4 when it does not hold or has jumped, 1 when the line cannot run and 3
// when an operand or code is refused. Only whether conditionOnly is null matters; the value behind
// it is not read.
uint32_t PlcExecutor::plc_instr_logic_execute(uint16_t pc, plc_thread_state_t& t, const uint8_t* conditionOnly)
{
    const plc_wk_instruction_t* r = record(pc);
    if (!m_running || !r)
        return 1;
    const uint8_t type = r->type();
    if (type != 11 && type != 17) {
        plc_executor_log("[逻辑] 指令类型错误 type=%u", type);
        return 1;
    }
    const char* head = type == 11 ? "L" : "C";
    const char* cat = type == 11 ? "逻辑" : "运算";
    const uint16_t ln = line(pc, t);
    const int32_t mode = r->f(3);

    if (mode == 0) {
        // Sub-mode 0 is the operation form; any other is a function.
        if (r->f(4) != 0) {
            plc_executor_log("%s%u_%u[%s_赋值运算_函数]--> 失败：函数子模式暂不支持仿真", head, t.node_id, ln, cat);
            return 3;
        }
        const uint8_t tk = uint8_t(r->f(5)), k1 = uint8_t(r->f(7)), k2 = uint8_t(r->f(10));
        const uint16_t ti = uint16_t(r->f(6)), i1 = uint16_t(r->f(8)), i2 = uint16_t(r->f(11));
        const int32_t op = r->f(9);
        const char* opText = op >= 0 && op <= 6 ? kOperators[op] : "?";
        const OperandText target(tk, ti), first(k1, i1), second(k2, i2);
        int64_t a = 0, b = 0;
        if (!logic_read_operand(k1, i1, &a)) {
            plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u_=_%s%u_%s_%s%u]--> 失败：参数1不支持的寄存器类型 %s(%u)", head,
                             t.node_id, ln, cat, target.name, target.index, first.name, first.index, opText, second.name,
                             second.index, logic_reg_type_name(k1), k1);
            return 3;
        }
        // Both operands are read before the operation is looked at, so the second must be readable
        // even for the indexed load, which then uses its index and not its value.
        if (!logic_read_operand(k2, i2, &b)) {
            plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u_=_%s%u_%s_%s%u]--> 失败：参数2不支持的寄存器类型 %s(%u)", head,
                             t.node_id, ln, cat, target.name, target.index, first.name, first.index, opText, second.name,
                             second.index, logic_reg_type_name(k2), k2);
            return 3;
        }
        const bool isFloat = k1 == 5 || k2 == 5;
        int64_t result = 0;
        uint16_t targetIndex = ti;
        bool loadedPosition = false;
        // A Pa target scales the quotient itself, not its truncation.
        float quotient = 0;
        switch (op) {
        case 0: result = a + b; break;
        case 1: result = a - b; break;
        case 2: result = a * b; break;
        case 3:
            if (b == 0) {
                plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u_=_%s%u_/_%s%u]--> 失败：除数为0", head, t.node_id, ln, cat,
                                 target.name, target.index, first.name, first.index, second.name, second.index);
                return 3;
            }
            // The division is done in floating point and truncated toward zero for ordinary
            // registers. 7 / 2 stores 3, while a Pa target goes on with 3.5: at a gear ratio of 10
            // that gives 35 rather than 30.
            quotient = float(a) / float(b);
            result = int64_t(quotient);
            break;
        case 4:
            if (b == 0) {
                plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u_=_%s%u_%%_%s%u]--> 失败：模数为0", head, t.node_id, ln, cat,
                                 target.name, target.index, first.name, first.index, second.name, second.index);
                return 3;
            }
            // The remainder takes the sign of the first operand, so a negative axis position can
            // give a negative result: -7 % 3 is -1.
            result = a % b;
            break;
        case 5:
            // Indexed store: the first operand's value is an offset added to the target index, and
            // the second operand is what gets written. Target index 10 with an offset of 3 writes
            // index 13.
            targetIndex = uint16_t(ti + a);
            result = b;
            break;
        case 6: {
            // Indexed load: the second operand's index plus the first operand's value selects the
            // source, which is read from the target's bank. Index 5 with an offset of 2 reads
            // entry 7. A source that cannot be read yields 0 and the line still succeeds.
            const uint16_t at = uint16_t(i2 + a);
            if (tk == 9) {
                result = at >= 1 && at - 1 < 4 ? m_axes.plc_axis_get_position(at - 1) : 0;
                loadedPosition = true;
            } else if (!logic_read_operand(tk, at, &result)) {
                result = 0;
            }
            break;
        }
        default:
            plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u]--> 失败：无效的运算操作码 %u", head, t.node_id, ln, cat,
                             target.name, target.index, unsigned(op));
            return 3;
        }
        // With an F operand the result passes through single precision, so large values are
        // rounded: 16777217 becomes 16777216. Division is left out because it already works in
        // float.
        if (isFloat && op <= 2)
            result = int64_t(float(result));
        bool written = false;
        if (tk == 9) {
            if (targetIndex >= 1 && targetIndex <= 4) {
                const plc_axis_param_t& p = m_axes.param(targetIndex - 1);
                const float scaled = op == 3 ? quotient : float(result);
                // A position loaded from another axis is already in the units of the stored
                // position and is copied as it is. Other values are multiplied by gear_num /
                // gear_den and truncated toward zero: 5 at 3/2 gives 7.
                const int32_t position = loadedPosition
                                             ? int32_t(result)
                                             : int32_t(std::trunc(scaled * (float(p.gear_num) / float(p.gear_den))));
                m_axes.setPosition(targetIndex - 1, position);
                // The logical target gets the same value as the position, so the two agree after
                // the assignment.
                m_axes.setLogicalTarget(targetIndex - 1, position);
                written = true;
            }
        } else {
            written = logic_write_operand(tk, targetIndex, result);
        }
        if (!written) {
            plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u_=_%s%u_%s_%s%u]--> 失败：赋值目标不支持的寄存器类型 %s(%u)", head,
                             t.node_id, ln, cat, target.name, target.index, first.name, first.index, opText, second.name,
                             second.index, logic_reg_type_name(tk), tk);
            return 3;
        }
        // The value shown is the result before the gear ratio or the cut to 16 bits, so it can
        // differ from what is stored: a result of -2 is traced as -2 while the register holds
        // 65534.
        plc_executor_log("%s%u_%u[%s_赋值运算_运算_%s%u_=_%s%u_%s_%s%u]--> %s%u=%lld", head, t.node_id, ln, cat,
                         target.name, target.index, first.name, first.index, opText, second.name, second.index,
                         logic_reg_type_name(tk), targetIndex, static_cast<long long>(result));
        return 0;
    }

    if (mode == 1) {
        const uint8_t k1 = uint8_t(r->f(4)), k2 = uint8_t(r->f(7));
        const uint16_t i1 = uint16_t(r->f(5)), i2 = uint16_t(r->f(8));
        const int32_t cmp = r->f(6);
        const OperandText first(k1, i1), second(k2, i2);
        const char* cmpText = cmp >= 0 && cmp <= 5 ? kComparators[cmp] : "?";
        int64_t a = 0, b = 0;
        if (!logic_read_operand(k1, i1, &a)) {
            plc_executor_log("%s%u_%u[%s_逻辑比较__%s%u_%s_%s%u]--> 失败：参数1不支持的寄存器类型 %s(%u)", head, t.node_id, ln,
                             cat, first.name, first.index, cmpText, second.name, second.index, logic_reg_type_name(k1), k1);
            return 3;
        }
        if (!logic_read_operand(k2, i2, &b)) {
            plc_executor_log("%s%u_%u[%s_逻辑比较__%s%u_%s_%s%u]--> 失败：参数2不支持的寄存器类型 %s(%u)", head, t.node_id, ln,
                             cat, first.name, first.index, cmpText, second.name, second.index, logic_reg_type_name(k2), k2);
            return 3;
        }
        // The code is checked before it is used as an index into the tables below. Operand errors
        // come first, so a line with both faults reports the operand.
        if (cmp < 0 || cmp > 5) {
            plc_executor_log("%s%u_%u[%s_逻辑比较__%s%u_?_%s%u]--> 失败：无效的比较操作码 %u", head, t.node_id, ln, cat,
                             first.name, first.index, second.name, second.index, unsigned(cmp));
            return 3;
        }
        bool holds = false;
        // One F operand is enough to compare both sides in single precision. Integers that differ
        // only beyond its 24 bits then count as equal, such as 16777217 and 16777216.
        if (k1 == 5 || k2 == 5) {
            const float x = float(a), y = float(b);
            const bool table[] = {x == y, x != y, x > y, x < y, x >= y, x <= y};
            holds = table[cmp];
        } else {
            const bool table[] = {a == b, a != b, a > b, a < b, a >= b, a <= b};
            holds = table[cmp];
        }
        plc_executor_log("%s%u_%u[%s_逻辑比较__%s%u_%s_%s%u]--> %lld %s %lld = %u", head, t.node_id, ln, cat,
                         first.name, first.index, cmpText, second.name, second.index, static_cast<long long>(a), cmpText,
                         static_cast<long long>(b), holds ? 1u : 0u);
        // A caller that only wants the condition gets the answer here, before the line can write
        // its flag or move the thread.
        if (conditionOnly)
            return holds ? 0 : 4;
        // Field 9 says what to do with the outcome: 0 returns it, 1 stores it in the flag named by
        // field 10, and 2 jumps to that frame when it holds. Storing returns 0 whatever the
        // outcome.
        switch (r->f(9)) {
        case 0: return holds ? 0 : 4;
        case 1: m_banks.mb_set_Mreg(uint32_t(r->f(10)), holds ? 1 : 0); return 0;
        case 2:
            if (!holds)
                return 0;
            // A combinational line has no sequence to move in, so the jump is ignored and the line
            // counts as done.
            if (t.id < 1 || t.is_combinational)
                return 0;
            // The frame counts from the thread's start. Clearing advance goes with setting pc
            // directly, as in frameJump, and the 4 returned here means that the jump was taken,
            // not that the comparison failed.
            t.pc = uint16_t(t.start + r->f(10));
            t.advance = 0;
            return 4;
        default: return 0;
        }
    }

    if (mode == 3) {
        // Field 4 is the number of variables, each a pair of register type and index from field 5
        // on. The upper limit of 10 matches the array below.
        const int32_t n = r->f(4);
        if (n < 1 || n > 10) {
            plc_executor_log("%s%u_%u[%s_自定义运算]--> 失败：变量个数 %u 超出范围", head, t.node_id, ln, cat, unsigned(n));
            return 3;
        }
        double vars[10];
        for (int i = 0; i < n; ++i) {
            int64_t v = 0;
            const uint8_t kind = uint8_t(r->f(size_t(5 + 2 * i)));
            if (!logic_read_operand(kind, uint16_t(r->f(size_t(6 + 2 * i))), &v)) {
                plc_executor_log("%s%u_%u[%s_自定义运算]--> 失败：变量%u 不支持的寄存器类型 %s(%u)", head, t.node_id, ln,
                                 cat, unsigned(i), logic_reg_type_name(kind), kind);
                return 3;
            }
            vars[i] = double(v);
        }
        // The symbol count follows the variable pairs. With n = 3 the pairs fill fields 5 to 10,
        // the count is field 11, the assignment sign must be field 13 and the expression starts at
        // field 14.
        const size_t symbolsAt = size_t(5 + 2 * n);
        const int32_t m = r->f(symbolsAt);
        if (m < 2) {
            plc_executor_log("%s%u_%u[%s_自定义运算]--> 失败：符号数量 %u 不足", head, t.node_id, ln, cat, unsigned(m));
            return 3;
        }
        // Tokens below n are variable numbers, and symbols are coded from n upward: n to n + 6 are
        // the operators, n + 7 the assignment, n + 8 and n + 9 the opening and closing brackets.
        // With n = 3, 3 is plus and 10 the assignment.
        if (r->f(symbolsAt + 2) != n + 7) {
            plc_executor_log("%s%u_%u[%s_自定义运算]--> 失败：缺少赋值符", head, t.node_id, ln, cat);
            return 3;
        }
        // Shunting-yard to postfix, then a stack evaluation.
        auto precedence = [n](int32_t tok) { return tok - n <= 1 ? 1 : 2; };
        std::vector<int32_t> output, ops;
        const size_t first = symbolsAt + 3;
        // Two of the n + m tokens lie before the expression, which leaves n + m - 2. For v0 = v1 +
        // v2, n = 3 and m = 2 give three tokens: 1, 3, 2. The field count ends the loop early when
        // the record is shorter.
        for (size_t k = first; k < first + size_t(n + m - 2) && k < r->fieldCount(); ++k) {
            const int32_t tok = r->f(k);
            if (tok < n) {
                output.push_back(tok);
            } else if (tok - n == 8) {
                ops.push_back(tok);
            } else if (tok - n == 9) {
                // A closing bracket releases the operators back to its opening bracket, which is
                // then dropped. Without a matching one the whole operator stack is emptied and the
                // parse goes on.
                while (!ops.empty() && ops.back() - n != 8) {
                    output.push_back(ops.back());
                    ops.pop_back();
                }
                if (!ops.empty())
                    ops.pop_back();
            } else if (tok - n >= 0 && tok - n <= 6) {
                // Equal precedence also pops, which makes operators group from the left: 8 - 3 - 2
                // is 3, not 7.
                while (!ops.empty() && ops.back() - n != 8 && precedence(ops.back()) >= precedence(tok)) {
                    output.push_back(ops.back());
                    ops.pop_back();
                }
                ops.push_back(tok);
            }
        }
        while (!ops.empty()) {
            // An opening bracket that was not closed is discarded, so it does not reach the
            // evaluation.
            if (ops.back() - n != 8)
                output.push_back(ops.back());
            ops.pop_back();
        }
        std::vector<double> stack;
        bool broken = false;
        for (int32_t tok : output) {
            if (tok < n) {
                stack.push_back(vars[tok]);
                continue;
            }
            // An operator lacking two operands stops the evaluation.
            if (stack.size() < 2) {
                broken = true;
                break;
            }
            // The right operand was pushed last and comes off first. The order matters for minus,
            // division and remainder.
            const double y = stack.back();
            stack.pop_back();
            const double x = stack.back();
            const int64_t xi = int64_t(x), yi = int64_t(y);
            double v = 0;
            switch (tok - n) {
            case 0: v = x + y; break;
            case 1: v = x - y; break;
            case 2: v = x * y; break;
            // Dividing by zero gives 0 here and the evaluation continues, whereas the assignment
            // form refuses the line with 3. The remainder, AND and XOR below work on both operands
            // truncated to integers.
            case 3: v = y == 0 ? 0 : x / y; break;
            case 4: v = yi == 0 ? 0 : double(xi % yi); break;
            case 5: v = double(xi & yi); break;
            case 6: v = double(xi ^ yi); break;
            default: break;
            }
            stack.back() = v;
        }
        // A broken expression, or one that leaves more or fewer than one value, counts as 0. That
        // 0 is still written to the target and the line reports success.
        const double result = broken || stack.size() != 1 ? 0 : stack.back();
        // The first variable is also the target. It has been read with the others, so its register
        // type must be readable as well as writable.
        const uint8_t tk = uint8_t(r->f(5));
        const uint16_t ti = uint16_t(r->f(6));
        bool written = false;
        int64_t stored = int64_t(result);
        if (tk == 9) {
            if (ti >= 1 && ti <= 4) {
                const plc_axis_param_t& p = m_axes.param(ti - 1);
                // The ratio is applied before truncation, so the fraction takes part: 2.5 at a
                // gear ratio of 2 gives 5, not 4. Since stored is replaced here, the trace shows
                // the scaled position.
                stored = int64_t(std::trunc(result * (double(p.gear_num) / double(p.gear_den))));
                m_axes.setPosition(ti - 1, int32_t(stored));
                m_axes.setLogicalTarget(ti - 1, int32_t(stored));
                written = true;
            }
        } else {
            written = logic_write_operand(tk, ti, stored);
        }
        if (!written) {
            plc_executor_log("%s%u_%u[%s_自定义运算]--> 失败：赋值目标不支持的寄存器类型 %s(%u)", head, t.node_id, ln, cat,
                             logic_reg_type_name(tk), tk);
            return 3;
        }
        plc_executor_log("%s%u_%u[%s_自定义运算]--> %s%u=%lld", head, t.node_id, ln, cat, logic_reg_type_name(tk), ti,
                         static_cast<long long>(stored));
        return 0;
    }

    plc_executor_log("%s%u_%u[%s]--> 失败：不支持的逻辑模式 %u", head, t.node_id, ln, cat, unsigned(mode));
    return 3;
}

} // namespace Tessary
