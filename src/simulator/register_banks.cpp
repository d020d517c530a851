/*
 * Holds the simulated controller's registers as word banks, bit banks and two device tables. Word
 * access takes its limit from one size table and its storage from a switch, while bits are reached
 * singly or as whole words over the same array. Out-of-range reads give 0 and out-of-range writes
 * are dropped. Sensors and actuators must be added before a read or write by id can find them.
 */
#include "simulator/register_banks.h"

namespace Tessary {

namespace {

struct BankInfo {
    const char* name;
    int words;
};

// Rows are indexed by the numeric value of WordBank, so their order must follow that enum. The
// sizes are the bounds that word() and setWord() check, so none may exceed its bank's array.
constexpr BankInfo kBanks[] = {
    {"G", 720}, {"W", 480}, {"T", 68}, {"C", 68}, {"X", 128}, {"Y16", 128}, {"Z", 128}, {"U", 128},
    {"CLK", 360}, {"V", 512}, {"F", 256}, {"Ai", 128}, {"Ao", 128}, {"Pe", 128}, {"Se", 128},
};

} // namespace

int RegisterBanks::wordCount(WordBank bank) { return kBanks[int(bank)].words; }
const char* RegisterBanks::wordBankName(WordBank bank) { return kBanks[int(bank)].name; }

uint16_t* RegisterBanks::bankData(WordBank bank)
{
    switch (bank) {
    case WordBank::G: return m_G.data();
    case WordBank::W: return m_W.data();
    case WordBank::T: return m_T.data();
    case WordBank::C: return m_C.data();
    case WordBank::X: return m_X.data();
    case WordBank::Y16: return m_Y16.data();
    case WordBank::Z: return m_Z.data();
    case WordBank::U: return m_U.data();
    case WordBank::CLK: return m_CLK.data();
    case WordBank::V: return m_V.data();
    case WordBank::F: return m_F.data();
    case WordBank::Ai: return m_Ai.data();
    case WordBank::Ao: return m_Ao.data();
    case WordBank::Pe: return m_Pe.data();
    case WordBank::Se: return m_Se.data();
    case WordBank::Count: break;
    }
    return nullptr;
}

uint16_t RegisterBanks::word(WordBank bank, uint32_t index) const
{
    return index < uint32_t(wordCount(bank)) ? bankData(bank)[index] : 0;
}

void RegisterBanks::setWord(WordBank bank, uint32_t index, uint16_t value)
{
    if (index < uint32_t(wordCount(bank)))
        bankData(bank)[index] = value;
}

// Bit numbers beyond the 256 bits of a bank read 0 and are not written.
uint8_t RegisterBanks::bit(BitBank bank, uint32_t n) const
{
    if (n >= uint32_t(kBits))
        return 0;
    // A word carries only eight bits, in its low byte: bit 19 is bit 3 of word 2.
    return (m_bits[int(bank)][n / 8] >> (n % 8)) & 1;
}

void RegisterBanks::setBit(BitBank bank, uint32_t n, uint8_t value)
{
    if (n >= uint32_t(kBits))
        return;
    // Changes one bit in place, so the word's other bits stay, including a high byte stored
    // through setBitWord().
    uint16_t& w = m_bits[int(bank)][n / 8];
    if (value)
        w = uint16_t(w | (1u << (n % 8)));
    else
        w = uint16_t(w & ~(1u << (n % 8)));
}

uint16_t RegisterBanks::bitWord(BitBank bank, int word) const
{
    return word >= 0 && word < kBitWords ? m_bits[int(bank)][word] : 0;
}

void RegisterBanks::setBitWord(BitBank bank, int word, uint16_t value)
{
    if (word >= 0 && word < kBitWords)
        m_bits[int(bank)][word] = value;
}

DeviceValue* RegisterBanks::plc_find_sensor_value(uint8_t id)
{
    // The used test keeps a free slot's leftover id from matching.
    for (DeviceValue& d : m_sensors)
        if (d.used && d.id == id)
            return &d;
    return nullptr;
}

DeviceValue* RegisterBanks::plc_find_actuator_value(uint8_t id)
{
    for (DeviceValue& d : m_actuators)
        if (d.used && d.id == id)
            return &d;
    return nullptr;
}

int RegisterBanks::plc_read_sensor(uint8_t id, uint8_t* value)
{
    DeviceValue* d = plc_find_sensor_value(id);
    // An unknown id returns 1 and leaves the caller's value as it was.
    if (!d)
        return 1;
    if (value)
        *value = d->value;
    return 0;
}

int RegisterBanks::plc_write_actuator(uint8_t id, uint8_t value)
{
    DeviceValue* d = plc_find_actuator_value(id);
    if (!d)
        return 1;
    d->value = value;
    return 0;
}

void RegisterBanks::resetDevices()
{
    m_sensors = {};
    m_actuators = {};
}

void RegisterBanks::addSensor(uint8_t id)
{
    // Takes the first free slot; with none free, the id is not added.
    for (DeviceValue& d : m_sensors)
        if (!d.used) {
            d = {id, 0, 1};
            return;
        }
}

void RegisterBanks::addActuator(uint8_t id)
{
    for (DeviceValue& d : m_actuators)
        if (!d.used) {
            d = {id, 0, 1};
            return;
        }
}

void RegisterBanks::clearForInit()
{
    // G, W, T, V, F, the analog banks, Pe, Se, inputs and devices keep their contents here.
    m_bits = {};
    m_runtime = {};
    m_C = {};
    m_X = {};
    m_Y16 = {};
    m_Z = {};
    m_U = {};
    m_CLK = {};
}

void RegisterBanks::clearForReset()
{
    // Unlike clearForInit(), this clears the inputs and leaves every word bank alone.
    m_bits = {};
    m_runtime = {};
    m_inputs = {};
}

} // namespace Tessary
