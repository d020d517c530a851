// The plain rules of the controller tools: the clock's register bytes and
// report texts, the address frames and their judgement, the monitor's
// addresses and texts, and the variable-write frame.
#include "app/controller_clock.h"
#include "app/controller_network_address.h"
#include "app/online_monitor.h"
#include "app/variable_write.h"
#include "app_fixture.h"
#include "encoding/checksums.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Puts the checksum behind the frame, low byte first. The frame is taken by value, so the caller's
// bytes stay unchanged. The read of register 260 below has checksum 0x3404 and therefore ends in
// 04 34.
QByteArray withCrc(QByteArray frame)
{
    const uint16_t crc = encoding::crc16Modbus(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Seven registers of two bytes are expected, year to second and then the weekday. The year 2025 is
// 0x07E9 and goes out as 07 E9; 23:59:59 becomes 00 17, 00 3B, 00 3B.
TEST(ControllerClock, TimeRegistersGoHighByteFirstWithTheIsoWeekday)
{
    struct Case {
        QDateTime time;
        const char* bytes;
    };
    const Case cases[] = {
        {at(2025, 3, 5, 14, 7, 9), "07E9 0003 0005 000E 0007 0009 0003"},    // a Wednesday
        {at(2025, 3, 9, 0, 0, 0), "07E9 0003 0009 0000 0000 0000 0007"},     // a Sunday is 7
        {at(2024, 12, 30, 23, 59, 59), "07E8 000C 001E 0017 003B 003B 0001"}, // a Monday is 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(controllerclock::timeBytes(controllerclock::registersFor(c.time)).toHex(), hexBytes(c.bytes).toHex())
            << c.bytes;
    EXPECT_EQ(controllerclock::triggerBytes(false), hexBytes("0001"));
    EXPECT_EQ(controllerclock::triggerBytes(true), hexBytes("0002"));
}

// readRequest turns the dialog's texts into typed values and refuses nothing itself; inputProblem
// then judges the result and returns the message to show, or an empty string when the request is
// acceptable.
TEST(ControllerClock, InputsAreReadAndCheckedAsTheDialogOffersThem)
{
    using controllerclock::inputProblem;
    using controllerclock::readRequest;
    const QString parityProblem = S("当前校验位「%1」Qt 串口不支持（仅支持 None/Odd/Even）。\n请改用 0_None / 1_Odd / 3_Even。");
    const QString badInputs = S("串口 / 工作站号 / 波特率 参数不合法，请检查。");
    struct Case {
        const char* port;
        const char* station;
        const char* baud;
        const char* parity;
        QString problem;
    };
    // Spaces around a port name are dropped, so a name of blanks counts as missing. Stations 1 to
    // 247 pass, and one that is not a number gets the same message as one out of range. Mark and
    // space parity have a message of their own that quotes the chosen item.
    const Case cases[] = {
        {" COM1 ", "1", "19200", "3_Even", QString()},
        {"COM1", "247", "9600", "0_None", QString()},
        {"COM1", "16", "115200", "1_Odd", QString()},
        {"COM1", "1", "19200", "2_Mark", parityProblem.arg(S("2_Mark"))},
        {"COM1", "1", "19200", "4_Space", parityProblem.arg(S("4_Space"))},
        {"COM1", "0", "19200", "3_Even", badInputs},
        {"COM1", "248", "19200", "3_Even", badInputs},
        {"COM1", "x", "19200", "3_Even", badInputs},
        {"  ", "1", "19200", "3_Even", badInputs},
        {"COM1", "1", "0", "3_Even", badInputs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inputProblem(readRequest(S(c.port), S(c.station), S(c.baud), S(c.parity), "0", S("否"))), c.problem)
            << c.port << " " << c.station << " " << c.parity;

    // A pause that is negative or not a number becomes 0 instead of an error: "-5" and "abc" both
    // read as 0, while "500" stays 500.
    const controllerclock::ClockRequest request = readRequest(" COM3 ", "7", "38400", "1_Odd", "-5", S("是"));
    EXPECT_EQ(request.portName, "COM3");
    EXPECT_EQ(request.station, 7);
    EXPECT_EQ(request.baudRate, 38400);
    EXPECT_EQ(request.pauseMs, 0);
    EXPECT_TRUE(request.initial);
    EXPECT_EQ(readRequest("COM3", "7", "38400", "1_Odd", "abc", S("否")).pauseMs, 0);
    EXPECT_EQ(readRequest("COM3", "7", "38400", "1_Odd", "500", S("否")).pauseMs, 500);
}

TEST(ControllerClock, PortItemsAddTheMissingComPorts)
{
    // Found ports keep their order at the front, and those of COM1 to COM5 not yet listed follow.
    // In the second case COM2 is already there, so it is not added again.
    EXPECT_EQ(controllerclock::portItems({}), (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5"}));
    EXPECT_EQ(controllerclock::portItems({"ttyUSB0", "COM2"}),
              (QStringList{"ttyUSB0", "COM2", "COM1", "COM3", "COM4", "COM5"}));
}

TEST(ControllerClock, ReportsNameEveryValueAndStep)
{
    controllerclock::ClockOutcome outcome;
    outcome.time = at(2025, 3, 5, 14, 7, 9);
    outcome.registers = controllerclock::registersFor(outcome.time);
    outcome.request = controllerclock::readRequest("COM4", "2", "19200", "3_Even", "0", S("是"));
    outcome.timeWritten = outcome.triggerWritten = true;
    // The weekday name depends on the default locale, so the expected text is built with the same
    // format string. The check after it pins the part in front of that name.
    const QString timeText = QLocale().toString(outcome.time, "yyyy-MM-dd HH:mm:ss (dddd)");
    EXPECT_TRUE(timeText.startsWith("2025-03-05 14:07:09 ("));
    EXPECT_EQ(controllerclock::successText(outcome),
              S("校准时间指令下发成功！\n\n当前系统时间：\n  %1\n\n写入时间寄存器 284~290：\n  年=2025  月=3  日=5\n"
                "  时=14  分=7  秒=9\n  星期(ISO)=3\n\n写入触发寄存器 280 = 2 （初始校时：清除补偿时间）\n"
                "串口：COM4  站号：2  波特率：19200\n")
                  .arg(timeText));
    outcome.request.initial = false;
    EXPECT_TRUE(controllerclock::successText(outcome).contains(S("写入触发寄存器 280 = 1 \n")));

    // Works on the outcome by reference and leaves its changes in place. The trigger step has
    // failed in both calls, so the parameter chooses between a failure halfway and one where
    // neither write went through.
    const auto failure = [&](bool timeWritten, const char* lastError) {
        outcome.timeWritten = timeWritten;
        outcome.triggerWritten = false;
        outcome.lastError = S(lastError);
        return controllerclock::failureText(outcome);
    };
    const QString text = failure(true, "写触发寄存器失败");
    EXPECT_TRUE(text.startsWith(S("校准时间指令下发失败。\n\n当前系统时间：\n  %1\n\n步骤：写时间寄存器(284~290) → 成功\n"
                                  "步骤：写触发寄存器(280)     → 失败\n\n最后错误：\n写触发寄存器失败\n\n建议排查：\n")
                                    .arg(timeText)));
    EXPECT_TRUE(text.endsWith(S("  4. 目标设备 PLC 端是否已运行并开启 Modbus 从站。")));
    EXPECT_TRUE(failure(false, "x").contains(S("→ 失败\n步骤：写触发寄存器(280)     → 失败")));
}

TEST(ControllerClock, NowComesFromTheInstalledSource)
{
    // The source outlives this test. Setting an empty function below brings the system clock back;
    // without that, later tests in the same process would keep reading 2030.
    controllerclock::setNowSource([] { return at(2030, 1, 2, 3, 4, 5); });
    EXPECT_EQ(controllerclock::now(), at(2030, 1, 2, 3, 4, 5));
    controllerclock::setNowSource({});
    EXPECT_LE(qAbs(controllerclock::now().secsTo(QDateTime::currentDateTime())), 2);
}

TEST(NetworkAddressFrames, RequestsCarryRegisterCountAndCrc)
{
    // This checksum is written out as literal bytes, which ties the CRC and its byte order to a
    // fixed value; the frames below lean on withCrc. Register 260 is 0x0104, and the value 8080 is
    // 0x1F90.
    EXPECT_EQ(netaddress::readRequest(260, 4), hexBytes("01 03 01 04 00 04 04 34"));
    EXPECT_EQ(netaddress::readRequest(264, 1), withCrc(hexBytes("01 03 01 08 00 01")));
    EXPECT_EQ(netaddress::writeRequest(299, 1), withCrc(hexBytes("01 06 01 2B 00 01")));
    EXPECT_EQ(netaddress::writeRequest(264, 8080), withCrc(hexBytes("01 06 01 08 1F 90")));
}

TEST(NetworkAddressFrames, ReadRepliesAreJudgedWholeBeforeAByteIsUsed)
{
    struct Case {
        const char* what;
        QByteArray reply;
        bool accepted;
    };
    // Four registers make 8 data bytes, so a full reply has 3 + 8 + 2 = 13. Where a header field
    // is under test the frame gets a fresh checksum, so the refusal must come from that field and
    // not from the CRC.
    const QByteArray good = withCrc(hexBytes("01 03 08 00 C0 00 A8 00 01 00 0A"));
    QByteArray badCrc = good;
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x55);
    const Case cases[] = {
        {"good", good, true},
        {"bad crc", badCrc, false},
        {"other slave", withCrc(hexBytes("02 03 08 00 C0 00 A8 00 01 00 0A")), false},
        {"other function", withCrc(hexBytes("01 04 08 00 C0 00 A8 00 01 00 0A")), false},
        {"byte count of another read", withCrc(hexBytes("01 03 06 00 C0 00 A8 00 01 00 0A")), false},
        {"exception", withCrc(hexBytes("01 83 02")), false},
        {"short", good.left(good.size() - 1), false},
        {"longer than asked", good + char(0), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        // The second argument is the number of registers asked for. An accepted reply yields the
        // data bytes alone, without header or checksum.
        const std::optional<QByteArray> data = netaddress::judgeReadReply(c.reply, 4);
        EXPECT_EQ(data.has_value(), c.accepted) << c.what;
        if (data) {
            EXPECT_EQ(*data, hexBytes("00 C0 00 A8 00 01 00 0A"));
        }
    }
}

TEST(NetworkAddressFrames, WriteRepliesMustEchoTheWrite)
{
    const QByteArray good = withCrc(hexBytes("01 06 01 04 00 C0"));
    // Register 260 is 01 04 on the wire. Besides a wrong field, a frame cut to 7 bytes and one
    // that ends in two zeros instead of its checksum are refused too.
    const std::pair<QByteArray, bool> cases[] = {
        {good, true},
        {withCrc(hexBytes("01 06 01 05 00 C0")), false},   // another register
        {withCrc(hexBytes("01 06 01 04 00 C1")), false},   // another value
        {withCrc(hexBytes("03 06 01 04 00 C0")), false},
        {withCrc(hexBytes("01 86 02")), false},
        {good.left(7), false},
        {hexBytes("01 06 01 04 00 C0 00 00"), false},
    };
    for (const auto& [reply, accepted] : cases)
        EXPECT_EQ(netaddress::judgeWriteReply(reply, 260, 0xC0), accepted) << reply.toHex().constData();
}

TEST(NetworkAddressFrames, OctetsComeFromTheLowBytes)
{
    // The high byte of a register is ignored, not treated as an error: 0x0140 gives 64 and 0xFF01
    // gives 1.
    EXPECT_EQ(netaddress::addressFromRegisters(hexBytes("01 40 00 A8 FF 01 00 0A")), "64.168.1.10");
}

TEST(NetworkAddressEntries, RefusalsComeInTheDialogsOrder)
{
    struct Case {
        const char* address;
        const char* port;
        const char* problem;
    };
    // A refused row has one bad field, so the message shows which check stopped it. An address
    // needs four numeric parts of at most 255, and a port must be a whole number, which rules out
    // "80x" as well as 0 and 70000.
    const Case cases[] = {
        {"", "8080", "请输入IP地址"},
        {"192.168.1.10", "", "请输入端口号"},
        {"192.168.1", "8080", "请输入有效的IP地址"},
        {"192.168.1.256", "8080", "请输入有效的IP地址"},
        {"192.168.1.1a", "8080", "请输入有效的IP地址"},
        {"192.168.1.10", "0", "请输入有效的端口号（1-65535）"},
        {"192.168.1.10", "70000", "请输入有效的端口号（1-65535）"},
        {"192.168.1.10", "80x", "请输入有效的端口号（1-65535）"},
        {"192.168.1.10", "8080", ""},
        {"0.0.0.0", "65535", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(netaddress::checkEntries(S(c.address), S(c.port)).problem, S(c.problem)) << c.address << " " << c.port;
    const netaddress::NetworkEntries entries = netaddress::checkEntries("10.0.20.255", "502");
    EXPECT_EQ(entries.address.addressText(), "10.0.20.255");
    EXPECT_EQ(entries.address.port, 502);
}

TEST(OnlineMonitorRules, BlocksOfFiveRegistersPerThreadStayInRange)
{
    struct Case {
        int node;
        int thread;
        std::optional<uint16_t> address;
    };
    // The start address is (node - 1) * 1000 + (thread - 1) * 10, so node 2, thread 3 gives 1000 +
    // 20 = 1020. Node 66, thread 54 covers 65530 to 65534 and still fits. Node 67 would start at
    // 66000, which cut to 16 bits is 464.
    const Case cases[] = {
        {1, 1, 0}, {2, 3, 1020}, {3, 2, 2010}, {66, 1, 65000}, {66, 54, 65530},
        {66, 55, std::nullopt},   // the block would pass 65535
        {67, 1, std::nullopt},    // would wrap onto node 1's registers
        {200, 9, std::nullopt}, {0, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onlinemonitor::registerAddress(c.node, c.thread), c.address) << c.node << "/" << c.thread;
}

TEST(OnlineMonitorRules, ThreadNumbersComeFromSectionHeadersOnce)
{
    struct Case {
        const char* code;
        QList<int> threads;
    };
    // A header is L or C, a number, _T, the thread number and an opening bracket. Thread 0 is left
    // out, repeats are merged and the result is ascending: T3, T1, T12 gives 1, 3, 12.
    const Case cases[] = {
        {"L1_T2(\nX\nL3_T2(\n", {2}},
        {"L5_T0(\nC2_T4(\n", {4}},
        {"C1_T3( L1_T1( L2_T12(", {1, 3, 12}},
        {"T2( L_T3( LX_T4(", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onlinemonitor::threadNumbers(S(c.code)), c.threads) << c.code;
}

TEST(OnlineMonitorRules, ReadingsAndTheirTexts)
{
    // Five registers arrive as 10 bytes, high byte first, and the last two join into one 32-bit
    // value: 0x0001E240 is 123456. A reply one byte short yields no reading at all, not a partial
    // one.
    const std::optional<onlinemonitor::ThreadReading> reading =
        onlinemonitor::decodeReading(hexBytes("00 01 00 0A 00 03 00 01 E2 40"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->status, 1);
    EXPECT_EQ(reading->totalFrames, 10);
    EXPECT_EQ(reading->currentFrame, 3);
    EXPECT_EQ(reading->delayValue, 123456u);   // A+3 is the high word
    EXPECT_FALSE(onlinemonitor::decodeReading(hexBytes("00 01 00 0A 00 03 00 01 E2")));
    EXPECT_EQ(onlinemonitor::decodeReading(hexBytes("FF FF FF FF FF FF FF FF FF FF"))->delayValue, 0xFFFFFFFFu);

    const std::pair<int, const char*> states[] = {{0, "停止"}, {1, "运行"}, {2, "等待"}, {3, "暂停"},
                                                  {4, "完成"}, {5, "未知"}, {7, "未知"}, {65535, "未知"}};
    for (const auto& [code, text] : states)
        EXPECT_EQ(onlinemonitor::stateText(code), S(text)) << code;
    // The value counts hundredths, and two decimals are printed even for whole numbers. The
    // largest 32-bit value must keep all its digits, which single-precision arithmetic would lose.
    const std::pair<uint32_t, const char*> delays[] = {
        {12345, "123.45"}, {5, "0.05"}, {0, "0.00"}, {100, "1.00"}, {4294967295u, "42949672.95"}};
    for (const auto& [value, text] : delays)
        EXPECT_EQ(onlinemonitor::delayText(value), text) << value;

    onlinemonitor::NodeThreadInfo info;
    info.nodeId = 3;
    info.nodeTitle = "Belt";
    EXPECT_EQ(onlinemonitor::rowLabel(info), "3-Belt");
    info.nodeTitle.clear();
    EXPECT_EQ(onlinemonitor::rowLabel(info), "3");
}

// A frame is the station byte, 0x72, the ASCII code of the type letter, the address high byte
// first, a byte count and the data. No checksum follows.
TEST(VariableWrite, FramesByTypeCode)
{
    struct Case {
        const char* type;
        QVariant value;
        int reg;
        const char* frame;
    };
    // The type decides width and byte order. W sends 70000 as 32 bits, high byte first. F sends
    // 1.5, which is 0x3FC00000 as a float, low byte first. G, V, T and C send 16 bits, so G cuts
    // 70000 to 11 70. A code outside these goes out with count 0 and no data, its value dropped.
    const Case cases[] = {
        {"W", 70000, 258, "01 72 57 01 02 04 00 01 11 70"},
        {"F", 1.5, 258, "01 72 46 01 02 04 00 00 C0 3F"},
        {"G", 70000, 0x1234, "01 72 47 12 34 02 11 70"},
        {"V", 7, 1, "01 72 56 00 01 02 00 07"},
        {"T", 65535, 1, "01 72 54 00 01 02 FF FF"},
        {"C", 1, 0x10002, "01 72 43 00 02 02 00 01"},   // only the low 16 bits of the address
        {"Ai", 5, 3, "01 72 41 00 03 00"},
        {"g", 5, 3, "01 72 67 00 03 00"},                 // letter case counts
        {"", 5, 3, "01 72 00 00 03 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(variablewrite::buildFrame(1, c.reg, c.value, S(c.type)).toHex(' '), hexBytes(c.frame).toHex(' '))
            << c.type;
    // Station 0x1FF keeps its low byte alone. The cast makes that byte compare as 255 even where
    // char is signed.
    EXPECT_EQ(uint8_t(variablewrite::buildFrame(0x1FF, 0, 1, "G").at(0)), 0xFF);
}

} // namespace
