#pragma once

#include "simulator/plc_axis_motion.h"
#include "simulator/plc_wk_parser.h"
#include "simulator/register_banks.h"

#include <array>
#include <string>
#include <cstdint>
#include <functional>

// The scan of the simulated controller over a parsed image: once per 10 ms
// tick the axes advance, the hold timers count, the input, output and flag
// edges are taken, and every node the image holds evaluates its
// combinational thread as rungs and lets each of its sequential threads take
// one step. The instruction handlers live in the plc_*.cpp files beside this
// one; each returns a small result code whose meaning the step decides.
namespace Tessary {

struct plc_thread_state_t {
    uint16_t id = 0;   // slot + 1; 0 unused
    uint16_t node_id = 0;
    uint16_t thread_number = 0;
    uint16_t pc = 0;
    uint16_t start = 0;
    uint16_t end = 0;
    uint8_t active = 0;
    uint8_t is_combinational = 0;
    uint8_t delay_wait = 0;
    uint8_t advance = 0;
    uint32_t deadline = 0;
    uint16_t count_values[20] = {};
    uint16_t count_keys[20] = {};
};

// Which slots belong to a node. Each kind has an explicit "set" flag, so
// slot 0 is never taken for a thread the node does not have.
struct plc_node_state_t {
    bool has_combinational = false;
    bool has_sequential = false;
    uint16_t combinational_count = 0;
    uint16_t first_combinational = 0;
    uint16_t first_sequential = 0, last_sequential = 0;
};

// Controller entry points that do nothing here; nothing calls them.
uint32_t plc_trigger_action();
uint32_t plc_trigger_state();
uint32_t plc_check_action();
uint32_t plc_sensor_data_process();

class PlcExecutor {
public:
    using LogCallback = std::function<void(const char*)>;

    PlcExecutor(RegisterBanks& banks, AxisMotion& axes, plc_controller_config_t& config);

    void plc_executor_init();
    void plc_executor_set_log_callback(LogCallback callback) { m_log = std::move(callback); }
    // The executor keeps the record it is given: the encode line writes the
    // reason it refuses a line into the record's error text.
    bool plc_executor_create_threads(plc_wk_data_t* data);
    void plc_executor_start() { m_running = true; }
    void plc_executor_stop() { m_running = false; }
    bool plc_executor_is_running() const { return m_running; }
    void plc_executor_tick_isr() { ++m_tick; }
    uint32_t plc_executor_get_tick() const { return m_tick; }
    void plc_executor_schedule(plc_wk_data_t* data);
    void plc_executor_reset_states();
    // The sensor and actuator value tables from the image's device items.
    void plc_resources_init(const plc_wk_data_t* data);
    // Helpers of the controller that nothing calls: a hold timer's step
    // (0 started, 2 counting, 1 done, 4 no such timer) and a counter's step
    // on the timer's pulse (2 below its preset G[i], 1 reached, 4 no such).
    uint8_t Comframe_INPUT_DELAY_V3(uint32_t i);
    uint8_t Comframe_COUNT_TRIGGER_V3(uint32_t i);

    void plc_thread_ctrl_apply(uint16_t threadId, uint8_t command);
    void plc_interp_set_param(uint32_t accel, uint32_t decel, uint32_t speed);
    void plc_interp_set_coordinate(uint16_t index, float a, float b, float c, float d);

    const plc_thread_state_t& thread(int slot) const { return m_threads[size_t(slot)]; }
    uint32_t nodeStateMask(uint16_t nodeId) const;
    void setNodeStateMask(uint16_t nodeId, uint32_t mask);

    // Operand access shared by the logic, motion and pipe instructions.
    bool logic_read_operand(uint8_t kind, uint16_t index, int64_t* out) const;
    bool logic_write_operand(uint8_t kind, uint16_t index, int64_t value);
    static const char* logic_reg_type_name(uint8_t kind);

    // The instruction handlers (argument conventions as the step passes them).
    uint32_t plc_instr_wait_execute(uint16_t pc, const plc_thread_state_t& t, uint8_t* skip, int depth = 0);
    uint32_t plc_instr_trigger_execute(uint16_t pc, const plc_thread_state_t& t, const uint8_t* condition);
    uint32_t plc_instr_if_execute(uint16_t pc, const plc_thread_state_t& t);
    uint32_t plc_instr_delay_execute(uint16_t pc, const plc_thread_state_t& t, uint32_t* ticks);
    uint32_t plc_instr_count_execute(uint16_t pc, plc_thread_state_t& t, uint16_t* target);
    uint32_t plc_instr_condition_execute(uint16_t pc, const plc_thread_state_t& t, uint16_t* target, uint8_t* flag);
    uint32_t plc_instr_state_execute(uint16_t pc, const plc_thread_state_t& t);
    // Not called: the sequential step handles jump and stop lines itself.
    // Jump: 0 with the thread's PC set to its start + frame, 1 for a record
    // that is no jump. Stop: 0, or 1 for a thread id outside 1-68.
    uint32_t plc_instr_jump_execute(plc_thread_state_t& t, uint16_t* target);
    uint32_t plc_instr_stop_execute(uint16_t pc, uint16_t threadId);
    // One trigger mode applied to Y bit n or M bit n, and the trace line of
    // a trigger record.
    void trigger_apply_out(uint32_t n, uint8_t mode);
    void trigger_apply_flag(uint32_t n, uint8_t mode);
    void trigger_emit_log(const plc_wk_instruction_t& record, uint16_t nodeId, uint16_t line, bool combinational,
                          const uint8_t* condition);
    uint32_t plc_instr_thread_execute(uint16_t pc, const plc_thread_state_t& t);
    uint32_t plc_instr_logic_execute(uint16_t pc, plc_thread_state_t& t, const uint8_t* conditionOnly);
    uint32_t plc_instr_motor_execute(uint16_t pc, const plc_thread_state_t& t);
    uint32_t plc_instr_interpolation_execute(uint16_t pc, const plc_thread_state_t& t);
    uint32_t plc_instr_encode_execute(uint16_t pc, const plc_thread_state_t& t);
    uint32_t plc_instr_fifo_execute(uint16_t pc, const plc_thread_state_t& t);

    void plc_executor_log(const char* format, ...);

private:
    friend class CombinationalPass;

    const plc_wk_instruction_t* record(uint16_t pc) const;
    int slotOf(uint16_t nodeId, uint16_t threadNumber) const;
    // The program range of one node action (from its action record) and the
    // PC of the sequential thread that runs it.
    struct ActionRun {
        unsigned start = 0, end = 0, pc = 0;
    };
    bool actionInProgress(uint16_t nodeId, uint16_t action, ActionRun* run) const;
    uint16_t line(uint16_t pc, const plc_thread_state_t& t) const { return uint16_t(pc - t.start); }
    void takeEdges();
    void stepSequential(plc_thread_state_t& t, uint32_t tick);
    void runCombinational(plc_thread_state_t& t);
    bool frameReached(const plc_thread_state_t& t, uint16_t threadNumber, uint16_t frame) const;
    bool frameJump(const plc_thread_state_t& t, uint16_t threadNumber, uint16_t frame);
    void frameControl(const plc_thread_state_t& t, const plc_wk_instruction_t& r);
    bool waitCondition(const plc_wk_instruction_t& r, const plc_thread_state_t& t, bool* known) const;
    uint32_t applyTrigger(uint16_t pc, const uint8_t* condition);
    void triggerApply(RegisterBanks::BitBank bank, RegisterBanks::BitBank hold, uint32_t n, uint8_t mode);
    void traceUnreadRecord(const plc_wk_instruction_t& r, const char* head, uint16_t nodeId, uint16_t ln);
    void traceDelay(const plc_wk_instruction_t& r, uint16_t nodeId, uint16_t ln, uint32_t ticks);
    void traceFrameLoop(const plc_wk_instruction_t& r, uint16_t nodeId, uint16_t ln);
    void traceWaitLine(uint16_t pc, const plc_thread_state_t& t);
    void traceSatisfiedWait(uint16_t pc, const plc_thread_state_t& t);
    bool motor_axis_start_move(uint8_t axis, uint8_t type, uint8_t dir, uint32_t distance, uint32_t speed,
                               uint8_t constantDistance);
    bool readMotionRegister(const std::string& kindHead, const std::string& readHead, uint16_t line, uint8_t kind,
                            uint16_t index, int64_t* value, uint16_t nodeId);
    bool clockMatches(const plc_wk_instruction_t& r) const;
    bool fifo_reg_read32(uint8_t kind, uint16_t index, uint32_t* out) const;
    bool fifoWrite32(uint8_t kind, uint16_t index, uint32_t value);
    // Element n - 1 of a pipe's element kind copied into element n.
    void fifo_carrier_shift_down(uint8_t kind, uint16_t n);

    RegisterBanks& m_banks;
    AxisMotion& m_axes;
    plc_controller_config_t& m_config;
    plc_wk_data_t* m_data = nullptr;
    LogCallback m_log;
    bool m_running = false;
    uint32_t m_tick = 0;
    std::array<plc_thread_state_t, kMaxThreads> m_threads{};
    std::array<plc_node_state_t, kMaxNodes> m_nodes{};
    std::array<uint32_t, kMaxNodes> m_stateMasks{};
    std::array<uint8_t, RegisterBanks::kBits> m_inputsD1{};
    std::array<uint16_t, RegisterBanks::kBitWords> m_outputsD1{}, m_flagsD1{};
    // The controller reaches the records of frame-loop lines through a
    // pointer that only a sequential frame-loop line sets. Until one has
    // run, a combinational entry check finds no thread at its frame and a
    // combinational frame jump or control does nothing.
    bool m_frameLoopRecordsReached = false;

    // Motion instruction state.
    std::array<int32_t, AxisMotion::kAxes> m_recoveryPosition{};
    std::array<uint16_t, AxisMotion::kAxes> m_recoveryRate{};
    std::array<uint8_t, AxisMotion::kAxes> m_homeResult{};

    // Interpolation settings.
    uint32_t m_interpAccel = 0, m_interpDecel = 0, m_interpSpeed = 0;
    std::array<std::array<float, 4>, 32> m_coords{};
    uint16_t m_interpFreeRate = 100, m_interpEndRate = 0;

    // Entries held by each pipe: data out of an empty pipe is refused.
    std::array<uint32_t, kMaxFifos> m_fifoEntries{};

    struct EncoderFollow {
        bool active = false;
        uint8_t subMode = 0, encoder = 0;
        uint16_t numerator = 1, denominator = 1;
    };
    std::array<EncoderFollow, AxisMotion::kAxes> m_follow{};
};

} // namespace Tessary
