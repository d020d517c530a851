/*
 * Turns one RTU request into its reply and maps Modbus addresses onto the register banks.
 * answerRtuRequest() builds a short-lived RequestAnswer, which checks address and CRC, picks a
 * handler by function code, and lets it validate the request before touching the map.
 * SlaveRegisterMap then translates the address: registers through the window table, coils by a
 * split between outputs and M bits. Replies, exceptions included, are assembled by Reply, which
 * adds the CRC last.
 */
#include "simulator/modbus_slave_map.h"

#include "communication/modbus_crc.h"

namespace Tessary {

namespace {

using WB = RegisterBanks::WordBank;

struct RegisterWindow {
    uint32_t base;
    uint32_t size;
    WB bank;
};

// The windows adjoin without overlap, so at most one matches: 0x3405 is word 5 of Y16. From 0x4D00
// upwards there is none.
constexpr RegisterWindow kWindows[] = {
    {0x0000, 0x1000, WB::G},  {0x1000, 0x1000, WB::W},  {0x2000, 0x1000, WB::V},  {0x3000, 0x400, WB::X},
    {0x3400, 0x400, WB::Y16}, {0x3800, 0x400, WB::Z},   {0x3C00, 0x400, WB::U},   {0x4000, 0x400, WB::T},
    {0x4400, 0x400, WB::C},   {0x4800, 0x100, WB::F},   {0x4900, 0x100, WB::Ai},  {0x4A00, 0x100, WB::Ao},
    {0x4B00, 0x100, WB::Pe},  {0x4C00, 0x100, WB::Se},
};

const RegisterWindow* windowOf(uint16_t address)
{
    for (const RegisterWindow& w : kWindows)
        if (address >= w.base && address < w.base + w.size)
            return &w;
    return nullptr;
}

enum Exception : uint8_t { kIllegalFunction = 1, kIllegalAddress = 2, kIllegalValue = 3 };

// Modbus limits per request: what fits into one RTU frame of 256 bytes.
constexpr int kMaxReadBits = 2000;
// 125 registers are 250 data bytes, and address, function, byte count and CRC bring the reply to
// 255. A write of 123 registers carries 246 data bytes and 9 others, again 255.
constexpr int kMaxReadRegisters = 125;
constexpr int kMaxWriteCoils = 1968;
constexpr int kMaxWriteRegisters = 123;

class Reply {
public:
    Reply(uint8_t address, uint8_t function)
    {
        m_bytes.append(char(address));
        m_bytes.append(char(function));
    }
    void byte(unsigned value) { m_bytes.append(char(value & 0xFF)); }
    // Modbus sends the high byte of a data word first, unlike the CRC.
    void word(unsigned value)
    {
        byte(value >> 8);
        byte(value);
    }
    // Appends the CRC to the stored bytes themselves, so call it once, after the last byte.
    QByteArray close()
    {
        appendCrc16Modbus(m_bytes);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// The top bit of the function code marks an exception: a refused 0x03 comes back as 0x83, followed
// by the code.
QByteArray exception(uint8_t address, uint8_t function, uint8_t code)
{
    Reply reply(address, uint8_t(function | 0x80));
    reply.byte(code);
    return reply.close();
}

// Keeps a pointer into the request's bytes rather than a copy, so the request must outlive this
// object.
class RequestAnswer {
public:
    RequestAnswer(const QByteArray& request, uint8_t address, RegisterBanks& banks)
        : m_r(reinterpret_cast<const uint8_t*>(request.constData())), m_n(int(request.size())), m_address(address),
          m_map(banks)
    {
    }

    QByteArray answer()
    {
        // Four bytes are the least a frame can have: address, function and two CRC bytes.
        if (m_n < 4 || m_r[0] != m_address)
            return {};
        if (!hasValidCrc16Modbus(QByteArray::fromRawData(reinterpret_cast<const char*>(m_r), m_n)))
            return {};
        m_function = m_r[1];
        switch (m_function) {
        case 0x01: return buildRsp01H();
        case 0x02: return buildRsp02H();
        case 0x03: return buildRsp03H();
        case 0x05: return buildRsp05H();
        case 0x06: return buildRsp06H();
        case 0x0F: return buildRsp0FH();
        case 0x10: return buildRsp10H();
        default: return buildExceptionResponse(kIllegalFunction);
        }
    }

private:
    unsigned u16(int at) const { return unsigned(m_r[at]) << 8 | m_r[at + 1]; }
    unsigned start() const { return u16(2); }
    unsigned quantity() const { return u16(4); }
    QByteArray buildExceptionResponse(uint8_t code) const { return exception(m_address, m_function, code); }
    // A fixed-size request has exactly its 8 bytes; a write of many has the
    // 9-byte frame plus its data.
    bool fixedSize() const { return m_n == 8; }
    // The 9 bytes are address, function, start (2), quantity (2), byte count and CRC (2). The
    // count stated in byte 6 must agree both with the quantity and with the real length.
    bool dataSize(unsigned byteCount) const { return m_n >= 9 && m_r[6] == byteCount && m_n == int(9 + byteCount); }
    static bool fits(unsigned start, unsigned count, unsigned end) { return start + count <= end; }

    // One answer per function code, from the request's start address and
    // quantity or value.
    QByteArray buildRsp01H() const { return readBits(true); }
    QByteArray buildRsp02H() const { return readBits(false); }

    // Packs the first address into the lowest bit and leaves unused bits of the last byte 0.
    // Reading 10 coils from 20 gives (10 + 7) / 8 = 2 bytes: Y20 to Y27 in the first, M0 and M1 in
    // bits 0 and 1 of the second. Inputs may span the whole 16-bit address space, as unmapped ones
    // read 0.
    QByteArray readBits(bool coils) const
    {
        if (!fixedSize() || quantity() < 1 || quantity() > kMaxReadBits)
            return buildExceptionResponse(kIllegalValue);
        if (!fits(start(), quantity(), coils ? SlaveRegisterMap::kCoils : 0x10000))
            return buildExceptionResponse(kIllegalAddress);
        Reply reply(m_address, m_function);
        const unsigned bytes = (quantity() + 7) / 8;
        reply.byte(bytes);
        for (unsigned b = 0; b < bytes; ++b) {
            unsigned packed = 0;
            for (unsigned bit = 0; bit < 8 && b * 8 + bit < quantity(); ++bit) {
                const uint16_t address = uint16_t(start() + b * 8 + bit);
                if (coils ? m_map.readCoilByModbusAddr(address) : m_map.readInput(address))
                    packed |= 1u << bit;
            }
            reply.byte(packed);
        }
        return reply.close();
    }

    QByteArray buildRsp03H() const
    {
        if (!fixedSize() || quantity() < 1 || quantity() > kMaxReadRegisters)
            return buildExceptionResponse(kIllegalValue);
        // Keeps start plus offset within 16 bits, so the cast below cannot wrap round to address
        // 0.
        if (!fits(start(), quantity(), 0x10000))
            return buildExceptionResponse(kIllegalAddress);
        Reply reply(m_address, m_function);
        reply.byte(2 * quantity());
        for (unsigned i = 0; i < quantity(); ++i)
            reply.word(m_map.readRegisterByModbusAddr(uint16_t(start() + i)));
        return reply.close();
    }

    // Confirms a write with the request's bytes 2 to 5: start and value for a single write, start
    // and quantity for a write of many.
    QByteArray echo() const
    {
        Reply reply(m_address, m_function);
        reply.word(start());
        reply.word(quantity());
        return reply.close();
    }

    QByteArray buildRsp05H()
    {
        // Modbus allows two values for a single coil: 0xFF00 for on and 0x0000 for off.
        if (!fixedSize() || (quantity() != 0xFF00 && quantity() != 0x0000))
            return buildExceptionResponse(kIllegalValue);
        if (!SlaveRegisterMap::coilMapped(start()))
            return buildExceptionResponse(kIllegalAddress);
        m_map.writeCoilByModbusAddr(uint16_t(start()), quantity() == 0xFF00);
        return echo();
    }

    // The result of the write is not used, so an address outside the windows is confirmed as well,
    // without an exception.
    QByteArray buildRsp06H()
    {
        if (!fixedSize())
            return buildExceptionResponse(kIllegalValue);
        m_map.writeRegisterByModbusAddr(uint16_t(start()), uint16_t(quantity()));
        return echo();
    }

    QByteArray buildRsp0FH()
    {
        if (quantity() < 1 || quantity() > kMaxWriteCoils || !dataSize((quantity() + 7) / 8))
            return buildExceptionResponse(kIllegalValue);
        if (!fits(start(), quantity(), SlaveRegisterMap::kCoils))
            return buildExceptionResponse(kIllegalAddress);
        // Data begins at byte 7, lowest bit first: coil 9 of the request is bit 1 of byte 8.
        for (unsigned i = 0; i < quantity(); ++i)
            m_map.writeCoilByModbusAddr(uint16_t(start() + i), (m_r[7 + i / 8] >> (i % 8)) & 1);
        return echo();
    }

    QByteArray buildRsp10H()
    {
        if (quantity() < 1 || quantity() > kMaxWriteRegisters || !dataSize(2 * quantity()))
            return buildExceptionResponse(kIllegalValue);
        if (!fits(start(), quantity(), 0x10000))
            return buildExceptionResponse(kIllegalAddress);
        // Word i lies at bytes 7 + 2i and 8 + 2i, high byte first, so word 1 is read from bytes 9
        // and 10. Words outside the windows are skipped while the rest are written.
        for (unsigned i = 0; i < quantity(); ++i)
            m_map.writeRegisterByModbusAddr(uint16_t(start() + i), uint16_t(u16(7 + 2 * int(i))));
        return echo();
    }

    const uint8_t* m_r;
    int m_n;
    uint8_t m_address;
    uint8_t m_function = 0;
    SlaveRegisterMap m_map;
};

} // namespace

uint16_t SlaveRegisterMap::readRegisterByModbusAddr(uint16_t address, bool* ok) const
{
    if (ok)
        *ok = true;
    // The window is chosen by address alone; an offset past the end of the bank is passed on for
    // the bank to handle.
    const RegisterWindow* w = windowOf(address);
    return w ? m_banks.word(w->bank, address - w->base) : 0;
}

bool SlaveRegisterMap::writeRegisterByModbusAddr(uint16_t address, uint16_t value)
{
    const RegisterWindow* w = windowOf(address);
    if (!w)
        return false;
    m_banks.setWord(w->bank, address - w->base, value);
    return true;
}

uint8_t SlaveRegisterMap::readCoilByModbusAddr(uint16_t address, bool* ok) const
{
    if (ok)
        *ok = coilMapped(address);
    // Testing the outputs first keeps the subtraction below from going negative: 27 is Y27, and 28
    // becomes M0.
    if (address < kOutputCoils)
        return m_banks.mb_get_Yreg(address);
    if (coilMapped(address))
        return m_banks.mb_get_Mreg(address - kOutputCoils);
    return 0;
}

bool SlaveRegisterMap::writeCoilByModbusAddr(uint16_t address, bool on)
{
    if (address < kOutputCoils)
        m_banks.mb_set_Yreg(address, on ? 1 : 0);
    else if (coilMapped(address))
        m_banks.mb_set_Mreg(address - kOutputCoils, on ? 1 : 0);
    else
        return false;
    return true;
}

uint8_t SlaveRegisterMap::readInput(uint16_t address) const
{
    // The range test comes before the cast to 8 bits, without which address 256 would read input
    // 0.
    return address < kInputs ? m_banks.plc_get_input_state(uint8_t(address)) : 0;
}

QByteArray answerRtuRequest(const QByteArray& request, uint8_t slaveAddress, RegisterBanks& banks)
{
    return RequestAnswer(request, slaveAddress, banks).answer();
}

// The silence shrinks as the baud rate grows: 1200 gives 32 ms, 9600 gives 4 and 19200 gives 2.
// Above that the division would fall to 1 and then 0, so a fixed 2 ms is used. A rate of zero or
// less is caught before it can reach the division.
int rtuFrameTimeoutMs(int baud)
{
    if (baud > 19200)
        return 2;
    if (baud <= 0)
        return 1;
    const int ms = int(38500.0 / baud);
    return ms < 1 ? 1 : ms;
}

} // namespace Tessary
