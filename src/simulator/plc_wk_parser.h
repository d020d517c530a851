#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The controller-side reader of the program image. It checks the header
// and the four parts (bounds, separators, counts, CRCs), and fills one
// record through which the executor reaches every thread row, action record
// and instruction record by index. Every offset, length, count and id taken
// from the image is checked against the bytes that are there; an image that
// does not fit is refused with a message that names what is out of bounds.
// Instruction records are split into their fields with the writer's own
// width rules, so operands are read by field, never by guessed byte offset.
namespace Tessary {

constexpr int kMaxThreads = 68;
constexpr int kMaxActions = 256;
constexpr int kMaxInstructions = 8192;
constexpr int kMaxNodes = 32;
constexpr int kMaxDevices = 32;
constexpr int kMaxFifos = 4;

uint16_t plc_wk_read_uint16_be(const uint8_t* p);
uint32_t plc_wk_read_uint32_be(const uint8_t* p);

// One instruction record: its bytes inside the image and its fields as the
// writer laid them out (field 0 the line's thread number, 1 its line number,
// 2 the type code, 3 the object type or section marker, operands after).
// A record whose bytes no reading with the writer's widths fits has no
// fields: the image still loads, and that one instruction fails when it
// runs.
struct plc_wk_instruction_t {
    const uint8_t* ptr = nullptr;
    uint32_t size = 0;
    std::vector<int32_t> fields;

    // Field k, 0 when the record has fewer fields.
    int32_t f(size_t k) const { return k < fields.size() ? fields[k] : 0; }
    // The type code and the object type (or section marker). They are fields
    // 2 and 3, not fixed bytes: a line number of 256 or more takes two bytes.
    uint8_t type() const { return uint8_t(f(2)); }
    uint8_t object() const { return uint8_t(f(3)); }
    size_t fieldCount() const { return fields.size(); }
    bool readable() const { return !fields.empty(); }
};

uint8_t plc_wk_instr_get_type(const plc_wk_instruction_t* instr);
uint8_t plc_wk_instr_obj_type(const plc_wk_instruction_t* instr);

struct plc_wk_part_t {
    uint32_t offset = 0;   // absolute offset in the image
    uint32_t length = 0;
};

struct plc_wk_thread_t {
    const uint8_t* row = nullptr;   // 8 bytes: node id, thread number, start, end (1-based)
    bool is_sequential = false;
};

// The state and action masks of one node trigger header.
struct plc_wk_node_header_t {
    uint16_t node_id = 0;
    uint8_t state_count = 0;
    uint32_t state_mask = 0;   // bit i for the i-th sorted state name
    uint8_t action_count = 0;
};

struct plc_wk_data_t {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint8_t magic[2] = {0, 0};
    uint8_t version = 0;
    uint8_t part_count = 0;
    plc_wk_part_t parts[4];
    uint32_t header_crc = 0;
    bool header_crc_ok = false;
    const uint8_t* sensors[kMaxDevices] = {};
    uint32_t sensor_count = 0;
    const uint8_t* actuators[kMaxDevices] = {};
    uint32_t actuator_count = 0;
    plc_wk_node_header_t node_headers[kMaxNodes];
    uint32_t node_count = 0;
    const uint8_t* fifos[kMaxFifos] = {};
    uint16_t fifo_count = 0;
    uint32_t resource_crc = 0;
    bool resource_crc_ok = false;
    uint32_t thread_count = 0;
    const uint8_t* thread_index = nullptr;   // the thread part's offset table
    plc_wk_thread_t threads[kMaxThreads];
    uint32_t thread_crc = 0;
    bool thread_crc_ok = false;
    uint32_t action_count = 0;
    const uint8_t* action_index = nullptr;   // the action part's offset table
    const uint8_t* actions[kMaxActions] = {};
    uint32_t action_crc = 0;
    bool action_crc_ok = false;
    uint32_t instruction_count = 0;
    const uint8_t* instruction_index = nullptr;   // the program part's offset table
    std::vector<plc_wk_instruction_t> instructions;
    uint32_t program_crc = 0;
    bool program_crc_ok = false;
    char error[128] = {0};

    const plc_wk_instruction_t* instruction(uint32_t index) const
    {
        return index < instructions.size() ? &instructions[index] : nullptr;
    }
};

// What the resource part configures besides the tables above.
struct plc_com_config_t {
    uint8_t valid = 0, length_low = 0, com = 0, kind = 0;
    uint32_t baud = 0;
    uint8_t data_bits = 0, stop_bits = 0, parity = 0, is_slave = 0, station = 0, row_count = 0;
};

struct plc_sys_parm_t {
    uint16_t com1_station = 0;
    uint32_t com1_baud = 0;
    uint16_t com1_data_bits = 0, com1_stop_bits = 0, com1_parity = 0;
    uint32_t com2_baud = 0;
    uint16_t com2_data_bits = 0, com2_stop_bits = 0, com2_parity = 0;
    uint16_t can_baud_kbps = 0;
    uint16_t interp_time_base = 0;   // coordinate units to pulses; 1000 when 0
};

struct plc_fifo_config_t {
    uint8_t valid = 0, data_type = 0, head_index = 0, tail_index = 0, location_index = 0, empty_flag = 0;
    uint8_t full = 0;   // run-time
};

struct plc_master_row_t {
    uint8_t direction = 0, enable = 0, error_flag = 0, length = 0;
    uint16_t slave_station = 0, slave_address = 0, local_index = 0;
};

struct plc_can_row_t {
    uint16_t std_id = 0;
    uint8_t ext_function = 0;
    uint16_t ext_address = 0;
    uint8_t data_length = 0;
    uint16_t enable = 0, error_flag = 0;
    uint8_t direction = 0;
};

struct plc_sfbasic_t {
    std::array<plc_can_row_t, kMaxThreads> can_rows{};
    uint8_t can_last_row = 0;   // 0xFF once a CAN block with no rows was read
    std::array<plc_fifo_config_t, kMaxFifos> fifo_config{};
    std::array<plc_master_row_t, kMaxThreads> com1_rows{}, com2_rows{};
    uint16_t com1_last_row = 0, com2_last_row = 0;
};

// The action fields of the per-node table.
struct plc_node_actions_t {
    uint16_t first_action = 0, last_action = 0, action_count = 0;
};

struct plc_controller_config_t {
    std::array<plc_com_config_t, 2> com{};
    plc_sys_parm_t sys_parm;
    plc_sfbasic_t sfbasic;
    std::array<plc_node_actions_t, kMaxNodes> node_actions{};
};

class PlcWkParser {
public:
    PlcWkParser();

    // Reads the image in place; the caller keeps the bytes alive while the
    // record is used. checkCrc false sets the four part flags without
    // computing them; the header CRC is checked in either case.
    bool parse(const uint8_t* bytes, uint32_t length, bool checkCrc);
    // Text of comma-separated hexadecimal bytes ("0XAA, 0X55, ..."), kept
    // in the parser.
    bool parseHexString(const QString& text, bool checkCrc);
    static QByteArray hexStringToBytes(const QString& text);

    const plc_wk_data_t& data() const { return m_data; }
    plc_wk_data_t& data() { return m_data; }
    plc_controller_config_t& config() { return m_config; }
    const plc_controller_config_t& config() const { return m_config; }
    QString errorText() const { return m_errorText; }

    // The controller's accessors of its configuration tables (nothing here
    // calls them): the two serial-interface records, the basic
    // configuration, the system parameters, the per-node action fields, and
    // a second image record that nothing fills.
    plc_com_config_t* getComConfig() { return m_config.com.data(); }
    plc_sfbasic_t* getSfBasic() { return &m_config.sfbasic; }
    plc_sys_parm_t* getSysParm() { return &m_config.sys_parm; }
    plc_node_actions_t* getNodeStates() { return m_config.node_actions.data(); }
    plc_wk_data_t* getPlcData() { return &m_plcData; }

private:
    bool fail(const char* format, ...);
    bool readResources(bool checkCrc);
    bool readFifos(const uint8_t* begin, const uint8_t* end);
    bool readComBlocks(const uint8_t* begin, const uint8_t* end);
    bool readDeviceItems(const uint8_t* begin, const uint8_t* end, bool sensors);
    bool readNodeHeaders(const uint8_t* begin, const uint8_t* end);
    bool readPartFrame(int part, uint8_t separator, const char* name, const uint8_t** dataStart, uint32_t* dataLength,
                       bool checkCrc, uint32_t* crc, bool* crcOk);
    bool readIndexedPart(int part, const char* name, uint32_t maxCount, uint32_t* count,
                         std::vector<std::pair<const uint8_t*, uint32_t>>* items, bool checkCrc, uint32_t* crc,
                         bool* crcOk);

    plc_wk_data_t m_data;
    plc_controller_config_t m_config;
    plc_wk_data_t m_plcData;
    QByteArray m_bytes;
    QString m_errorText;
};

} // namespace Tessary
