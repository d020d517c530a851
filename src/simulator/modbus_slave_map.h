#pragma once

#include "simulator/register_banks.h"

#include <QByteArray>
#include <cstdint>

// What an outside Modbus master sees of the simulated controller, and the
// answer to one RTU request.
//
// Holding registers: windows of 16-bit words, one per bank (G at 0x0000, W
// at 0x1000, V at 0x2000, X, Y words, Z, U, T and C at 0x3000 to 0x47FF in
// steps of 0x400, F, Ai, Ao, Pe and Se at 0x4800 to 0x4CFF in steps of
// 0x100). Words of a window beyond its bank read 0 and ignore writes.
// Coils: 0-27 are the outputs Y0-Y27, 28 onwards the M bits; the map ends
// with the M bank. Discrete inputs: 0-23 are the simulated inputs, higher
// addresses read 0.
namespace Tessary {

class SlaveRegisterMap {
public:
    static constexpr int kOutputCoils = 28;
    static constexpr int kCoils = kOutputCoils + RegisterBanks::kBits;
    static constexpr int kInputs = 24;

    explicit SlaveRegisterMap(RegisterBanks& banks) : m_banks(banks) {}

    // 0 where no bank answers; ok (when given) is always set to true.
    uint16_t readRegisterByModbusAddr(uint16_t address, bool* ok = nullptr) const;
    // Whether the address lies in a window (the word may still be unbacked).
    bool writeRegisterByModbusAddr(uint16_t address, uint16_t value);

    static bool coilMapped(uint32_t address) { return address < uint32_t(kCoils); }
    // ok (when given) is cleared for an address outside the map.
    uint8_t readCoilByModbusAddr(uint16_t address, bool* ok = nullptr) const;
    bool writeCoilByModbusAddr(uint16_t address, bool on);

    uint8_t readInput(uint16_t address) const;

private:
    RegisterBanks& m_banks;
};

// The reply to one complete RTU request addressed to `slaveAddress`, CRC
// appended; empty when the request must go unanswered (short, for another
// address, or with a wrong CRC). Quantities, byte counts and address ranges
// are checked before anything is read or written: a request that breaks
// them gets exception 02 or 03 and changes nothing.
QByteArray answerRtuRequest(const QByteArray& request, uint8_t slaveAddress, RegisterBanks& banks);

// Milliseconds of line silence that close a request at this baud rate.
int rtuFrameTimeoutMs(int baud);

} // namespace Tessary
