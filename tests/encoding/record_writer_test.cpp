#include "encoding/record_writer.h"
#include "node_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using encoding::writeRecord;


struct RecordCase {
    const char* line;
    const char* bytes;   // upper-case hex separated by blanks
    const char* rule;
};

// Every width rule of the image's record writer, with lines whose values
// fit their fields: the encoder hands on exactly the bytes the image holds.
const RecordCase kRecords[] = {
    {"0,1,0,255", "00 00 01 00 FF", "section record: thread two bytes, the rest compact"},
    {"01,2,12,234", "00 01 02 0C EA", "zero-padded field 0 reads as a number"},
    {"65535,1,2,3", "FF FF 01 02 03", "field 0 holds 16 bits"},
    {"1,300,5,0,7", "00 01 01 2C 05 00 07", "a frame number above 255 takes two compact bytes"},
    // 状态: the state mask is two bytes when the line declares two mask bytes.
    {"1,2,1,4,2,258", "00 01 02 01 04 02 01 02", "state mask in two bytes"},
    {"1,2,1,3,02,258", "00 01 02 01 03 02 01 02", "mask byte count written %02d"},
    {"1,2,1,1,01,6", "00 01 02 01 01 01 06", "one mask byte: compact"},
    {"1,2,1,4,5,258", "00 01 02 01 04 05 01 02", "other mask byte counts: compact"},
    // 等待
    {"1,2,3,3,300,1", "00 01 02 03 03 01 2C 01", "wait on a flag: field 4 two bytes"},
    {"1,2,3,5,7,1,0,0,0,0", "00 01 02 03 05 00 07 01 00 00 00 00 00 00", "wait on an object, ten fields"},
    {"1,2,3,1,5,0,100,200,1,1", "00 01 02 03 01 05 00 00 64 00 C8 01 01", "ten fields: fields 6 and 7 two bytes"},
    {"1,2,3,1,5,0,100,200,1", "00 01 02 03 01 05 00 00 64 00 C8 01", "nine fields: fields 6 and 7 two bytes"},
    {"1,2,3,3,7", "00 01 02 03 03 07", "five fields: flag number compact"},
    // 触发 / 组合触发
    {"1,2,4,3,1,5,300,1", "00 01 02 04 03 01 00 05 01 2C 01", "flag range: first and last two bytes"},
    {"1,2,4,3,0,300,1", "00 01 02 04 03 00 01 2C 01", "single flag: first two bytes"},
    {"1,2,4,2,1,5,30,1", "00 01 02 04 02 01 05 1E 01", "output range: compact"},
    {"1,2,18,5,0,7,2", "00 01 02 12 05 00 00 07 02", "object trigger: node id two bytes"},
    // 延时
    {"1,1,5,1,300,0", "00 01 01 05 01 01 2C 00", "delay value mode: count two bytes"},
    {"1,1,5,3,2,300", "00 01 01 05 03 02 01 2C", "delay register mode: index two bytes"},
    {"1,1,5,4,2,300", "00 01 01 05 04 02 01 2C", "delay register time mode: index two bytes"},
    {"1,1,5,2,3,4", "00 01 01 05 02 03 04", "delay value time mode: compact"},
    // 条件 / 如果
    {"1,1,6,3,300,1", "00 01 01 06 03 01 2C 01", "condition on a flag"},
    {"1,5,6,1,4,1,3", "00 01 05 06 01 04 01 00 03", "condition: field 6 always two bytes"},
    {"1,1,9,5,7,1", "00 01 01 09 05 00 07 01", "if on an object"},
    {"1,1,9,5,7", "00 01 01 09 05 07", "if with five fields: compact"},
    // 计数 / 组合计数
    {"1,1,7,0,1,300", "00 01 01 07 00 01 01 2C", "count fixed preset"},
    {"1,1,16,0,2,3,300", "00 01 01 10 00 02 03 01 2C", "combinational count register index"},
    // 保持 and the other fixed layouts
    {"1,2,10,1,300", "00 01 02 0A 01 01 2C", "hold: field 4 two bytes, the rest one byte"},
    {"1,1, 10,0,3,4", "00 01 01 0A 00 00 03 04", "field 2 with a blank is no type code"},
    {"1,1,22,1,2,1,1,10", "00 01 01 16 01 02 01 01 00 0A", "slow press: register number two bytes"},
    {"1,1,26,0,1,1,13,1,10", "00 01 01 1A 00 01 01 0D 01 00 0A", "FPGA: fields 8 and 10 two bytes"},
    // 逻辑 / 运算
    {"1,1,11,0,1,2,300,400,5,6,700", "00 01 01 0B 00 01 02 01 2C 01 90 05 06 02 BC", "function assignment"},
    {"1,1,11,0,2,3,300,4,500,6,7,800", "00 01 01 0B 00 02 03 01 2C 04 01 F4 06 07 03 20", "assignment"},
    {"1,1,11,1,2,300,3,4,500,6,700", "00 01 01 0B 01 02 01 2C 03 04 01 F4 06 02 BC", "logic comparison"},
    {"1,1,17,1,2,300,3,4,500,6,7", "00 01 01 11 01 02 01 2C 03 04 01 F4 06 00 07", "operation comparison"},
    {"1,1,17,0,1,2,300,400,5,6,700", "00 01 01 11 00 01 02 01 2C 01 90 05 06 02 BC", "operation function assignment"},
    {"300,2,11,0,500,600,700", "01 2C 02 0B 00 01 F4 02 58 02 BC", "compact operands take two bytes above 255"},
    // 帧环 / 组合帧环
    {"1,5,13,0,300,1", "00 01 05 0D 00 01 2C 01", "frame loop target thread"},
    {"1,5,23,2,0,300,1", "00 01 05 17 02 00 01 2C 01", "single-thread control"},
    {"1,5,13,2,1,12,13,2", "00 01 05 0D 02 01 00 0C 00 0D 02", "thread range"},
    {"1,5,13,2,1,12,13", "00 01 05 0D 02 01 0C 0D", "thread range with seven fields"},
    // 运动
    {"1,2,14,0,2,3,4,1,0,300", "00 01 02 0E 00 02 03 04 01 00 01 2C", "speed control, axes 3 and 4"},
    {"1,2,14,0,2,1,2,1,0,300", "00 01 02 0E 00 02 01 02 01 00 01 2C", "speed control, axes 1 and 2"},
    {"1,2,14,0,2,1,2,1,1,3,5", "00 01 02 0E 00 02 01 02 01 01 00 03 00 05", "speed control from a register"},
    {"1,1,14,1,3,1,1,0,1000", "00 01 01 0E 01 03 01 01 00 00 00 03 E8", "single axis: constant in four bytes"},
    {"1,2,14,5,1,0,0,100000,1", "00 01 02 0E 05 01 00 00 00 01 86 A0 01", "EtherCAT speed value four bytes"},
    {"1,2,14,5,1,0,1,7,300", "00 01 02 0E 05 01 00 01 07 01 2C", "EtherCAT speed register two bytes"},
    {"1,2,14,5,1,1,0,0,0,0,70000,1", "00 01 02 0E 05 01 01 00 00 00 00 00 01 11 70 01", "EtherCAT position value"},
    {"1,2,14,5,1,1,0,0,0,1,9,300", "00 01 02 0E 05 01 01 00 00 00 01 09 01 2C", "EtherCAT position register"},
    // 插补
    {"1,1,15,0,1,2,3,300,4", "00 01 01 0F 00 01 02 03 01 2C 00 04", "interpolation long form"},
    {"1,1,15,3,8,300", "00 01 01 0F 03 08 01 2C", "short coordinate switch"},
    {"1,1,15,3,1,4,8,300,2,0", "00 01 01 0F 03 01 00 04 08 01 2C 02 00", "long form with coordinate switch"},
    // 编码, 控制, 管道
    {"1,1,21,1,2,3,4,300,5,400", "00 01 01 15 01 02 03 04 01 2C 05 01 90", "encode: speed ratio registers"},
    {"1,1,24,300,1", "00 01 01 18 01 2C 01", "control: object id two bytes"},
    {"1,1,24,300", "00 01 01 18 01 2C", "control with four fields: compact"},
    {"1,1,19,2,1,5,7", "00 01 01 13 02 01 00 05 00 07", "pipe input: register index and pipe two bytes"},
    {"1,1,99,200,5", "00 01 01 63 C8 05", "unknown type: compact"},
};

TEST(RecordWriter, WritesEveryWidthRule)
{
    for (const RecordCase& c : kRecords) {
        const auto result = writeRecord(QString::fromUtf8(c.line));
        EXPECT_TRUE(result.ok()) << c.rule << ": " << result.error.toStdString();
        EXPECT_EQ(hexBytes(result.bytes).toStdString(), c.bytes) << c.rule << " (" << c.line << ")";
    }
}

TEST(RecordWriter, BlankAndCommentLinesHaveNoRecord)
{
    for (const char* line : {"", "   ", "// 0,1,0,255"}) {
        const auto result = writeRecord(QString::fromUtf8(line));
        EXPECT_TRUE(result.ok());
        EXPECT_TRUE(result.bytes.isEmpty()) << line;
    }
}

struct RefusedCase {
    const char* line;
    const char* error;
};

// A field that the image would cut, pin or write as a zero byte refuses the
// whole record: the controller would read another value, and a missing byte
// shifts everything it reads next.
const RefusedCase kRefused[] = {
    {"1,,x", "数值编码行「1,,x」第 2 个字段「」为空"},
    {"1,2,x", "数值编码行「1,2,x」第 3 个字段「x」不是 32 位十进制整数"},
    {"-1,256,255,1000", "数值编码行「-1,256,255,1000」第 1 个字段「-1」的值超出 2 字节的范围"},
    {"-32768,1,2,3", "数值编码行「-32768,1,2,3」第 1 个字段「-32768」的值超出 2 字节的范围"},
    {"65536,1,2", "数值编码行「65536,1,2」第 1 个字段「65536」的值超出 2 字节的范围"},
    {"3,4,10,0,300,400", "数值编码行「3,4,10,0,300,400」第 6 个字段「400」的值超出 1 字节的范围"},
    {"1,2,1,4,4,-2", "数值编码行「1,2,1,4,4,-2」第 6 个字段「-2」的值超出紧凑编码（0 到 65535）的范围"},
    {"1,2,1,4,3,65536", "数值编码行「1,2,1,4,3,65536」第 6 个字段「65536」的值超出紧凑编码（0 到 65535）的范围"},
    {"1,1,15,3,1,4,8,300,1.5,2,0,0", "数值编码行「1,1,15,3,1,4,8,300,1.5,2,0,0」第 9 个字段「1.5」不是 32 位十进制整数"},
    {"1,99999999999,3", "数值编码行「1,99999999999,3」第 2 个字段「99999999999」不是 32 位十进制整数"},
    {"1,2,3,1,5,0,70000,0,0,0", "数值编码行「1,2,3,1,5,0,70000,0,0,0」第 7 个字段「70000」的值超出 2 字节的范围"},
    {"1,2,4,3,ab:c", "数值编码行「1,2,4,3,ab:c」第 5 个字段「ab:c」不是 32 位十进制整数"},
    {"1,1,14,0,1,3,1,0,70000", "数值编码行「1,1,14,0,1,3,1,0,70000」第 9 个字段「70000」的值超出 2 字节的范围"},
};

TEST(RecordWriter, RefusesFieldsThatDoNotFit)
{
    for (const RefusedCase& c : kRefused) {
        const auto result = writeRecord(QString::fromUtf8(c.line));
        EXPECT_TRUE(result.bytes.isEmpty()) << c.line;
        EXPECT_EQ(result.error.toStdString(), c.error);
    }
}

TEST(RecordWriter, EncoderLogsARefusedRecord)
{
    testsupport::LogCapture capture;
    InstructionEncoder encoder;
    EXPECT_TRUE(encoder.encodeCSVLineToBinary(QStringLiteral("1,,x")).isEmpty());
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[InstructionEncoder::encodeCSVLineToBinary] 数值编码行「1,,x」第 2 个字段「」为空")));
    QString error;
    EXPECT_EQ(hexBytes(encoder.encodeCSVLineToBinary(QStringLiteral("0,1,0,255"), &error)),
              QStringLiteral("00 00 01 00 FF"));
    EXPECT_TRUE(error.isEmpty());
}

TEST(RecordWriter, TriggerHeaderRecords)
{
    struct Case {
        const char* header;
        const char* bytes;
    };
    const Case cases[] = {
        {"7,0,0,0,0", "00 07 00 00 00 00"},
        // The first state mask byte reads as a type code: 10 is the hold layout.
        {"7,4,10,2,3", "00 07 04 0A 02 00 03"},
        {"5,4,10,1,1", "00 05 04 0A 01 00 01"},
        {"5,4,3,1,1", "00 05 04 03 01 01"},
        // Mask byte 1 with five actions: compact.
        {"7,9,1,0,5,31", "00 07 09 01 00 05 1F"},
        // Mask byte 1 with two actions: read as a two-byte state mask.
        {"7,9,1,0,2,3", "00 07 09 01 00 02 00 03"},
    };
    for (const Case& c : cases) {
        const auto result = encoding::writeTriggerHeaderRecord(QString::fromUtf8(c.header));
        EXPECT_TRUE(result.ok()) << c.header << ": " << result.error.toStdString();
        EXPECT_EQ(hexBytes(result.bytes).toStdString(), c.bytes) << c.header;
    }
    EXPECT_FALSE(encoding::writeTriggerHeaderRecord(QStringLiteral("70000,0,0,0,0")).ok());
}
