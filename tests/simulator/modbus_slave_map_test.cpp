// The simulated slave's answers, request by request, against the banks.
#include "encoding/checksums.h"
#include "simulator/modbus_slave.h"
#include "simulator/modbus_slave_map.h"
#include "support/case_name.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Tessary::RegisterBanks;

// Appends the checksum low byte first, the order on an RTU line: 0x0A84 goes out as 84 0A. The
// cases can thus be written without CRCs.
QByteArray withCrc(QByteArray frame)
{
    const uint16_t crc = encoding::crc16Modbus(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

// The spaces in the case texts only group the digits and are removed here. An empty text gives an
// empty array, which the test reads as "no answer".
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct SlaveCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* request;   // without CRC
    const char* reply;     // without CRC; empty: no answer
    // "G 5 1": word 5 of G reads 1 afterwards; "Y 4 0", "M 255 1" for bits.
    const char* effect;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const SlaveCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Coil addresses run through the outputs first and reach M at 0x1C = 28, so M255 is 28 + 255 =
// 0x11B and 0x11C is refused. A refusal answers with the function plus 0x80 and a code: 01
// function, 02 address, 03 value. Several refused writes also name a target in their effect, to
// show that nothing was written in part: coil 0x110 would be M244.
const SlaveCase kCases[] = {
    {"ReadsAHoldingRegister", "01 03 0000 0001", "01 03 02 1234", ""},
    {"ReadsAcrossTheWordsOfG", "01 03 0000 0002", "01 03 04 1234 ABCD", ""},
    {"ReadsWWordsFromTheirWindow", "01 03 1006 0002", "01 03 04 0007 0000", ""},
    {"UnbackedWordReadsZero", "01 03 02D0 0001", "01 03 02 0000", ""},
    {"ReadsAHundredAndTwentyFiveRegisters", "01 03 0000 007D", "", ""},
    {"MoreThan125RegistersIsRefused", "01 03 0000 007E", "01 83 03", ""},
    {"ZeroRegistersIsRefused", "01 03 0000 0000", "01 83 03", ""},
    {"RegistersPastTheLastAddressAreRefused", "01 03 FFFF 0002", "01 83 02", ""},
    {"UnknownFunction", "01 04 0000 0001", "01 84 01", ""},
    {"ReadsOutputCoils", "01 01 0000 0008", "01 01 01 08", ""},
    {"ReadsMBitsBehindTheOutputs", "01 01 001C 0002", "01 01 01 01", ""},
    {"ReadsTheLastMBit", "01 01 011B 0001", "01 01 01 01", ""},
    {"CoilsBeyondTheMBankAreRefused", "01 01 011C 0001", "01 81 02", ""},
    {"ARangeRunningOutOfTheMBankIsRefused", "01 01 0114 0010", "01 81 02", ""},
    {"MoreThan2000CoilsIsRefused", "01 01 0000 07D1", "01 81 03", ""},
    {"ReadsDiscreteInputs", "01 02 0000 0008", "01 02 01 04", ""},
    {"InputsAbove23ReadZero", "01 02 0018 0008", "01 02 01 00", ""},
    {"WritesACoilOn", "01 05 0004 FF00", "01 05 0004 FF00", "Y 4 1"},
    {"WritesAnMBitOff", "01 05 001C 0000", "01 05 001C 0000", "M 0 0"},
    {"ACoilValueOtherThanOnOrOffIsRefused", "01 05 0003 1234", "01 85 03", "Y 3 1"},
    {"ACoilBeyondTheMBankIsRefused", "01 05 011C FF00", "01 85 02", ""},
    {"WritesARegister", "01 06 1003 0009", "01 06 1003 0009", "W 3 9"},
    {"AnUnbackedRegisterWriteIsEchoed", "01 06 02D0 0009", "01 06 02D0 0009", "G 719 0"},
    {"WritesRegisters", "01 10 0005 0002 04 0001 0002", "01 10 0005 0002", "G 6 2"},
    {"AQuantityTheDataDoesNotHoldIsRefused", "01 10 0005 0004 04 0001 0002", "01 90 03", "G 5 0"},
    {"AByteCountTheFrameDoesNotHoldIsRefused", "01 10 0005 0002 06 0001 0002", "01 90 03", "G 5 0"},
    {"WritesCoils", "01 0F 0000 000A 02 FF 03", "01 0F 0000 000A", "Y 9 1"},
    {"WritesCoilsOnlyAsFarAsAsked", "01 0F 0000 000A 02 FF FF", "01 0F 0000 000A", "Y 10 0"},
    {"CoilsWithTooFewDataBytesAreRefused", "01 0F 0000 0010 01 FF", "01 8F 03", "Y 0 0"},
    {"CoilsRunningOutOfTheMBankAreRefused", "01 0F 0110 0010 02 FF FF", "01 8F 02", "M 244 0"},
    {"ARequestForAnotherSlaveIsIgnored", "02 03 0000 0001", "", ""},
    {"AFrameTooShortIsIgnored", "01", "", ""},
    {"AReadCutShortIsRefused", "01 03 0000", "01 83 03", ""},
};

class SlaveAnswer : public ::testing::TestWithParam<SlaveCase> {
protected:
    // Runs before each case on new banks. The values make the replies easy to tell apart: Y3 gives
    // the coil byte 08, input 2 gives 04, and M0 and M255 mark both ends of their bank.
    void SetUp() override
    {
        banks.mb_set_Greg(0, 0x1234);
        banks.mb_set_Greg(1, 0xABCD);
        banks.mb_set_Wreg(6, 7);
        banks.mb_set_Yreg(3, 1);
        banks.mb_set_Mreg(0, 1);
        banks.mb_set_Mreg(255, 1);
        banks.plc_set_input_state(2, true);
    }

    // Reads a bank by the letter used in an effect. Any letter other than G, W or Y ends at the M
    // bits, so a new bank needs its own branch.
    int read(const QString& bank, int index)
    {
        if (bank == "G")
            return banks.mb_get_Greg(uint32_t(index));
        if (bank == "W")
            return banks.mb_get_Wreg(uint32_t(index));
        if (bank == "Y")
            return banks.mb_get_Yreg(uint32_t(index));
        return banks.mb_get_Mreg(uint32_t(index));
    }

    RegisterBanks banks;
};

TEST_P(SlaveAnswer, AnswersAsModbusRequires)
{
    const SlaveCase& c = GetParam();
    // The slave's own address is 1, which is why the request that starts with 02 must stay without
    // an answer.
    const QByteArray reply = Tessary::answerRtuRequest(withCrc(hex(c.request)), 1, banks);
    const QByteArray head = hex(c.reply);
    // This case has an empty reply too, but means "too long to write out" and not "no answer". It
    // has to be caught before the branch for silence.
    if (head.isEmpty() && QByteArray(c.request).startsWith("01 03 0000 007D")) {
        // 125 words: the largest answer there is, 255 bytes with its CRC.
        ASSERT_EQ(reply.size(), 255);
        // 0xFA is 250, two bytes for each of the 125 registers; with 3 bytes in front and 2 of CRC
        // that makes 255.
        EXPECT_EQ(reply.left(3), hex("01 03 FA"));
        // The CRC over a frame that includes its own CRC, low byte first, comes to 0, so the sum
        // is checked without listing the data.
        EXPECT_EQ(encoding::crc16Modbus(reply), 0);
    } else if (head.isEmpty()) {
        EXPECT_TRUE(reply.isEmpty()) << reply.toHex(' ').toStdString();
    } else {
        // Compared as hex text, so a failure shows readable bytes.
        EXPECT_EQ(reply.toHex(' ').toStdString(), withCrc(head).toHex(' ').toStdString());
    }
    // An empty effect splits into no parts and the check is skipped; "G 5 1" gives bank, index and
    // expected value.
    const QStringList effect = QString::fromLatin1(c.effect).split(' ', Qt::SkipEmptyParts);
    if (effect.size() == 3) {
        EXPECT_EQ(read(effect[0], effect[1].toInt()), effect[2].toInt()) << c.effect;
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, SlaveAnswer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlaveAnswerCrc, ARequestWithAWrongCrcGoesUnanswered)
{
    RegisterBanks banks;
    // The CRC is written out here and not computed by withCrc, so the byte order is checked
    // against fixed bytes.
    const QByteArray good = hex("01 03 0000 0001 840A");
    EXPECT_FALSE(Tessary::answerRtuRequest(good, 1, banks).isEmpty());
    QByteArray swapped = good;
    // Bytes 6 and 7 are the CRC: 84 0A becomes 0A 84, the same sum in the wrong order.
    std::swap(swapped[6], swapped[7]);
    EXPECT_TRUE(Tessary::answerRtuRequest(swapped, 1, banks).isEmpty());
    // A write with a broken CRC changes nothing either.
    QByteArray write = withCrc(hex("01 06 0000 0005"));
    write[7] = char(write[7] ^ 0x01);
    EXPECT_TRUE(Tessary::answerRtuRequest(write, 1, banks).isEmpty());
    EXPECT_EQ(banks.mb_get_Greg(0), 0);
}

// The slave's CRC is the value whose low byte goes out first: 84 0A for
// the request 01 03 00 00 00 01, and 0xFFFF for no bytes at all.
TEST(SlaveAnswerCrc, TheSlavesCrcSendsItsLowByteFirst)
{
    const QByteArray request = hex("01 03 0000 0001");
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.constData());
    EXPECT_EQ(Tessary::ModbusSlave::crc16(bytes, uint8_t(request.size())), 0x0A84);
    EXPECT_EQ(Tessary::ModbusSlave::crc16(bytes, 0), 0xFFFF);
}

// Writes and reads through each window at base + 3, so an offset that is dropped or applied twice
// shows as well as a wrong bank.
TEST(SlaveRegisterMap, EveryWindowReachesItsBank)
{
    using WB = RegisterBanks::WordBank;
    const std::pair<uint16_t, WB> windows[] = {
        {0x0000, WB::G},  {0x1000, WB::W},  {0x2000, WB::V},  {0x3000, WB::X},  {0x3400, WB::Y16},
        {0x3800, WB::Z},  {0x3C00, WB::U},  {0x4000, WB::T},  {0x4400, WB::C},  {0x4800, WB::F},
        {0x4900, WB::Ai}, {0x4A00, WB::Ao}, {0x4B00, WB::Pe}, {0x4C00, WB::Se},
    };
    RegisterBanks banks;
    Tessary::SlaveRegisterMap map(banks);
    uint16_t value = 100;
    for (const auto& [base, bank] : windows) {
        // A different value for each window, from 101 upward: two windows that led to one bank
        // could not pass with a value left by the other.
        ++value;
        EXPECT_TRUE(map.writeRegisterByModbusAddr(uint16_t(base + 3), value));
        EXPECT_EQ(banks.word(bank, 3), value) << RegisterBanks::wordBankName(bank);
        EXPECT_EQ(map.readRegisterByModbusAddr(uint16_t(base + 3)), value);
    }
    // The first address past the F, Ai, Ao, Pe and Se windows, each 0x100 wide up to here: a write
    // reports false and a read gives 0.
    EXPECT_FALSE(map.writeRegisterByModbusAddr(0x4D00, 1));
    EXPECT_EQ(map.readRegisterByModbusAddr(0x4D00), 0);
}

TEST(SlaveFrameTimeout, FollowsTheBaudRate)
{
    // Up to 19200 baud the time equals 38400 / baud, for example 38400 / 9600 = 4 ms. Faster rates
    // stay at 2 ms, also for a rate that is not a usual one such as 50000, and zero or a negative
    // rate gives 1 ms.
    const std::pair<int, int> cases[] = {{1200, 32}, {2400, 16}, {4800, 8}, {9600, 4}, {19200, 2},
                                         {38400, 2}, {115200, 2}, {0, 1}, {-5, 1}, {50000, 2}};
    for (const auto& [baud, ms] : cases)
        EXPECT_EQ(Tessary::rtuFrameTimeoutMs(baud), ms) << baud;
}

} // namespace
