#pragma once

#include <array>
#include <cstdint>

// The program-visible data of the simulated controller: four bit banks of
// 32 words (bit n in word n / 8 at position n % 8), the word banks, the
// executor's edge codes, hold timers and counters, the simulated digital
// inputs and the sensor and actuator value tables. Reads beyond a bank give
// 0 and writes there are dropped.
namespace Tessary {

struct DeviceValue {
    uint8_t id = 0;
    uint8_t value = 0;
    uint8_t used = 0;
};

// The controller's basic-data class; nothing constructs it.
class basicdata {
public:
    basicdata() {}
};

class RegisterBanks {
public:
    static constexpr int kBitWords = 32;
    static constexpr int kBits = 256;
    static constexpr int kTimers = 68;
    static constexpr int kDevices = 32;

    enum class WordBank { G, W, T, C, X, Y16, Z, U, CLK, V, F, Ai, Ao, Pe, Se, Count };
    enum class BitBank { M, MH, Y, YH };

    // The words of a bank and its name in dumps ("G", "Ai", ...).
    static int wordCount(WordBank bank);
    static const char* wordBankName(WordBank bank);

    uint16_t word(WordBank bank, uint32_t index) const;
    void setWord(WordBank bank, uint32_t index, uint16_t value);
    uint8_t bit(BitBank bank, uint32_t n) const;
    void setBit(BitBank bank, uint32_t n, uint8_t value);
    uint16_t bitWord(BitBank bank, int word) const;
    void setBitWord(BitBank bank, int word, uint16_t value);

    // The accessors by bank name.
    uint16_t mb_get_Greg(uint32_t i) const { return word(WordBank::G, i); }
    int mb_set_Greg(uint32_t i, uint16_t v) { setWord(WordBank::G, i, v); return 0; }
    uint16_t mb_get_Wreg(uint32_t i) const { return word(WordBank::W, i); }
    int mb_set_Wreg(uint32_t i, uint16_t v) { setWord(WordBank::W, i, v); return 0; }
    uint16_t mb_get_Treg(uint32_t i) const { return word(WordBank::T, i); }
    int mb_set_Treg(uint32_t i, uint16_t v) { setWord(WordBank::T, i, v); return 0; }
    uint16_t mb_get_Creg(uint32_t i) const { return word(WordBank::C, i); }
    int mb_set_Creg(uint32_t i, uint16_t v) { setWord(WordBank::C, i, v); return 0; }
    uint16_t mb_get_Xreg(uint32_t i) const { return word(WordBank::X, i); }
    int mb_set_Xreg(uint32_t i, uint16_t v) { setWord(WordBank::X, i, v); return 0; }
    uint16_t mb_get_Yreg16(uint32_t i) const { return word(WordBank::Y16, i); }
    int mb_set_Yreg16(uint32_t i, uint16_t v) { setWord(WordBank::Y16, i, v); return 0; }
    uint16_t mb_get_Zreg(uint32_t i) const { return word(WordBank::Z, i); }
    int mb_set_Zreg(uint32_t i, uint16_t v) { setWord(WordBank::Z, i, v); return 0; }
    uint16_t mb_get_Ureg(uint32_t i) const { return word(WordBank::U, i); }
    int mb_set_Ureg(uint32_t i, uint16_t v) { setWord(WordBank::U, i, v); return 0; }
    uint16_t mb_get_CLKreg(uint32_t i) const { return word(WordBank::CLK, i); }
    int mb_set_CLKreg(uint32_t i, uint16_t v) { setWord(WordBank::CLK, i, v); return 0; }
    uint16_t mb_get_Vreg(uint32_t i) const { return word(WordBank::V, i); }
    int mb_set_Vreg(uint32_t i, uint16_t v) { setWord(WordBank::V, i, v); return 0; }
    uint16_t mb_get_Freg(uint32_t i) const { return word(WordBank::F, i); }
    int mb_set_Freg(uint32_t i, uint16_t v) { setWord(WordBank::F, i, v); return 0; }
    uint16_t mb_get_Aireg(uint32_t i) const { return word(WordBank::Ai, i); }
    int mb_set_Aireg(uint32_t i, uint16_t v) { setWord(WordBank::Ai, i, v); return 0; }
    uint16_t mb_get_Aoreg(uint32_t i) const { return word(WordBank::Ao, i); }
    int mb_set_Aoreg(uint32_t i, uint16_t v) { setWord(WordBank::Ao, i, v); return 0; }
    uint16_t mb_get_Pereg(uint32_t i) const { return word(WordBank::Pe, i); }
    int mb_set_Pereg(uint32_t i, uint16_t v) { setWord(WordBank::Pe, i, v); return 0; }
    uint16_t mb_get_Sereg(uint32_t i) const { return word(WordBank::Se, i); }
    int mb_set_Sereg(uint32_t i, uint16_t v) { setWord(WordBank::Se, i, v); return 0; }
    uint8_t mb_get_Mreg(uint32_t n) const { return bit(BitBank::M, n); }
    int mb_set_Mreg(uint32_t n, uint8_t v) { setBit(BitBank::M, n, v); return 0; }
    uint8_t mb_get_Yreg(uint32_t n) const { return bit(BitBank::Y, n); }
    int mb_set_Yreg(uint32_t n, uint8_t v) { setBit(BitBank::Y, n, v); return 0; }
    uint8_t mb_get_MHreg(uint32_t n) const { return bit(BitBank::MH, n); }
    int mb_set_MHreg(uint32_t n, uint8_t v) { setBit(BitBank::MH, n, v); return 0; }
    uint8_t mb_get_YHreg(uint32_t n) const { return bit(BitBank::YH, n); }
    int mb_set_YHreg(uint32_t n, uint8_t v) { setBit(BitBank::YH, n, v); return 0; }

    void plc_set_input_state(uint8_t index, bool on) { m_inputs[index] = on ? 1 : 0; }
    uint8_t plc_get_input_state(uint8_t index) const { return m_inputs[index]; }

    DeviceValue* plc_find_sensor_value(uint8_t id);
    DeviceValue* plc_find_actuator_value(uint8_t id);
    int plc_read_sensor(uint8_t id, uint8_t* value);
    int plc_write_actuator(uint8_t id, uint8_t value);
    // Rebuilt from the image when threads are created.
    void resetDevices();
    void addSensor(uint8_t id);
    void addActuator(uint8_t id);
    const std::array<DeviceValue, kDevices>& sensors() const { return m_sensors; }

    // What the executor's life cycle clears: init keeps G, W, T, V, F, Ai,
    // Ao, Pe and Se; reset keeps every word bank.
    void clearForInit();
    void clearForReset();

    // The executor's run-time arrays.
    struct Runtime {
        std::array<uint8_t, kBits> inputEdge{};
        std::array<uint8_t, kBits> outputEdge{};
        std::array<uint8_t, kBits> flagEdge{};
        std::array<uint8_t, kTimers> timerActive{};
        std::array<uint8_t, kTimers> timerDone{};
        std::array<uint32_t, kTimers> timerElapsed{};
        std::array<uint8_t, kTimers> timerPulse{};
        std::array<uint8_t, kTimers> counterStarted{};
        std::array<uint32_t, kTimers> counterCount{};
    };
    Runtime& runtime() { return m_runtime; }
    const Runtime& runtime() const { return m_runtime; }
    const std::array<uint8_t, kBits>& inputs() const { return m_inputs; }

private:
    std::array<std::array<uint16_t, kBitWords>, 4> m_bits{};
    std::array<uint16_t, 720> m_G{};
    std::array<uint16_t, 480> m_W{};
    std::array<uint16_t, 68> m_T{}, m_C{};
    std::array<uint16_t, 128> m_X{}, m_Y16{}, m_Z{}, m_U{};
    std::array<uint16_t, 360> m_CLK{};
    std::array<uint16_t, 512> m_V{};
    std::array<uint16_t, 256> m_F{};
    std::array<uint16_t, 128> m_Ai{}, m_Ao{}, m_Pe{}, m_Se{};
    Runtime m_runtime;
    std::array<uint8_t, kBits> m_inputs{};
    std::array<DeviceValue, kDevices> m_sensors{};
    std::array<DeviceValue, kDevices> m_actuators{};

    uint16_t* bankData(WordBank bank);
    const uint16_t* bankData(WordBank bank) const { return const_cast<RegisterBanks*>(this)->bankData(bank); }
};

} // namespace Tessary
