// The instruction records of the program image and their companions.
#include "encoding/global_data_encoder.h"
#include "encoding/image_record_writer.h"

#include <gtest/gtest.h>

namespace img = encoding::image;

namespace {

// Gives upper-case hex pairs split by blanks, so a failed comparison shows at once which byte
// differs.
QString spaced(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

} // namespace

// Field widths depend on more than the type: the number of fields and the values of earlier fields
// count too. In the type 14 lines starting with subtype 1, a 0 before 500 selects a four-byte
// constant (00 00 01 F4), while a 1 there selects a register code and a compact index (01 02 01
// 2C). With subtype 0 the same 500 takes two bytes.
TEST(ImageRecordWriter, RecordsOfEveryRuleFamily)
{
    struct Case {
        const char* line;
        const char* bytes;
    };
    // A compact field takes one byte up to 255 and two above, so frame 2 is 02 and frame 300 is 01
    // 2C. Fixed fields keep their width: type 10 writes a fifth field of 1 as 00 01. Too large a
    // value keeps its low 16 bits in a fixed two-byte field (70000 is 0x11170, written 11 70) but
    // becomes FF FF in a compact one. Blank or non-numeric fields are written as 0.
    const Case cases[] = {
        {"1,2,10,1,300", "00 01 02 0A 01 01 2C"},                              // 保持
        {"1,2,3,5,-1,300,70000,-300,5", "00 01 02 03 05 FF FF 01 2C 11 70 FE D4 05"},
        {"1,2,3,5,-1,300,70000,-300", "00 01 02 03 05 FF FF 01 2C 11 70 00"},  // N = 8: field 7 compact
        {"1,2,3,5,7,", "00 01 02 03 05 00 07 00"},
        {" ,x,3,5", "00 00 03 05"},
        {"1,300,5,0,7", "00 01 01 2C 05 00 07"},
        {"1,,x,70000", "00 01 00 00 FF FF"},
        {"1,1,011,0,1", "00 01 01 0B 00 01"},                                  // not a logic line
        {"1,1,1,3,02,1005", "00 01 01 01 03 02 03 ED"},
        {"1,1,14,1,4,0,0,0,500", "00 01 01 0E 01 04 00 00 00 00 00 01 F4"},
        {"1,1,14,1,4,0,0,1,2,300", "00 01 01 0E 01 04 00 00 01 02 01 2C"},
        {"1,1,14,0,1,3,1,0,500", "00 01 01 0E 00 01 03 01 00 01 F4"},
        {"5,4,10,1,1", "00 05 04 0A 01 00 01"},                               // trigger header, 保持 widths
        {"5,4,3,1,1", "00 05 04 03 01 01"},
        {"1,2,0,255", "00 01 02 00 FF"},                                       // section head
        {"1,2,22,1,3,1,2,300", "00 01 02 16 01 03 01 02 01 2C"},               // 慢压指令
        {"1,2,11,0,0,1,300,2,400", "00 01 02 0B 00 00 01 01 2C 02 01 90"},      // 赋值运算
        {"1,2,11,1,1,300,2,3,400,1,500", "00 01 02 0B 01 01 01 2C 02 03 01 90 01 01 F4"},
        {"1,2,5,1,300", "00 01 02 05 01 01 2C"},                               // 延时 numeric
        {"1,2,19,2,2,10,3", "00 01 02 13 02 02 00 0A 00 03"},                  // 数据入管
        {"1,2,15,3,8,2", "00 01 02 0F 03 08 00 02"},                           // 坐标切换
        {"1,2,14,5,1,0,0,100", "00 01 02 0E 05 01 00 00 00 00 00 64"},              // EtherCAT speed, constant
        {"1,2,24,1,7", "00 01 02 18 00 01 07"},                                // 控制
        {"// comment", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spaced(img::encodeCSVLineToBinary(QString::fromUtf8(c.line))), QLatin1String(c.bytes)) << c.line;
    // The member writes the same bytes.
    EXPECT_EQ(GlobalDataEncoder::encodeCSVLineToBinary(QStringLiteral("1,2,10,1,300")), img::encodeCSVLineToBinary(QStringLiteral("1,2,10,1,300")));
}

// Being reported and being written are separate: -1 in field 4 of a type 3 line is listed here
// although the test above shows it written as FF FF. The reported positions count from zero.
TEST(ImageRecordWriter, ReportsFieldsThatDoNotFit)
{
    struct Case {
        const char* line;
        QList<int> fields;   // positions reported
    };
    const Case cases[] = {
        {"1,2,10,1,300", {}},
        {"1,2,10,256,300", {3}},              // U8 field of 256
        {"70000,1,12,234", {0}},              // thread of 70000 (U16)
        {"1,70000,12,234", {1}},              // compact above 65535
        {"1,-2,12,234", {1}},                 // negative
        {"1,2,3,5,-1,300,70000,-300", {4, 6, 7}},
        {"1,1,14,1,4,0,0,0,-500", {}},        // U32 takes the full signed range
        {"1,,12,234", {1}},                   // a field without value
    };
    for (const Case& c : cases) {
        QList<img::FieldProblem> problems;
        img::encodeCSVLineToBinary(QString::fromUtf8(c.line), &problems);
        QList<int> fields;
        for (const auto& p : problems)
            fields.append(p.field);
        EXPECT_EQ(fields, c.fields) << c.line;
    }
    QList<img::FieldProblem> problems;
    // The stored position is 3, but the message says field 4, because describe() counts from one
    // for the reader.
    img::encodeCSVLineToBinary(QStringLiteral("1,2,10,256,300"), &problems);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].describe(), QStringLiteral("第 4 个字段的值 256 超出 1 字节范围 (0-255)"));
}

TEST(ImageRecordWriter, CompactValues)
{
    struct Case {
        int value;
        const char* bytes;
    };
    // The two edges of the compact form: 255 to 256 is where the second byte appears, high byte
    // first, and from 65535 on the result stays FF FF. Negative values come out as 00.
    const Case cases[] = {{0, "00"}, {255, "FF"}, {256, "01 00"}, {65535, "FF FF"}, {65536, "FF FF"}, {-1, "00"}};
    for (const Case& c : cases) {
        QByteArray out;
        GlobalDataEncoder::encodeValue(out, c.value);
        EXPECT_EQ(spaced(out), QLatin1String(c.bytes)) << c.value;
    }
}

TEST(ImageRecordWriter, ThreadRowsFieldCountsAndTypeNumbers)
{
    EXPECT_EQ(spaced(GlobalDataEncoder::encodeThreadTableRowToBinary(QStringLiteral("1,2,3,4"))),
              QStringLiteral("00 01 00 02 00 03 00 04"));
    // Thread rows hold four fixed two-byte fields, so 70000 wraps to 11 70 here instead of
    // stopping at FF FF as a compact value does.
    EXPECT_EQ(spaced(GlobalDataEncoder::encodeThreadTableRowToBinary(QStringLiteral("1,,x,70000"))),
              QStringLiteral("00 01 00 00 00 00 11 70"));
    EXPECT_TRUE(GlobalDataEncoder::encodeThreadTableRowToBinary(QStringLiteral("// x")).isEmpty());

    // Blank and comment lines add nothing, but the comma at the end of "4,5," opens one more empty
    // field: 3 + 3 = 6.
    EXPECT_EQ(GlobalDataEncoder::calculateFieldCount(QStringLiteral("1,2,3\n\n// c\n4,5,")), 6);
    EXPECT_EQ(GlobalDataEncoder::calculateFieldCount(QStringLiteral("\n\n")), 0);

    // Letters are matched with their case, so "G" is 2 while "g" gives 0, the same result as for
    // an empty name.
    const std::pair<const char*, int> types[] = {{"G", 2}, {"W", 3}, {"V", 4}, {"Pe", 12}, {"Se", 13}, {"g", 0}, {"", 0}};
    for (const auto& [letters, value] : types)
        EXPECT_EQ(img::typeCodeToValue(QString::fromLatin1(letters)), value) << letters;
}
