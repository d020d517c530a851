/*
 * Checks how a download variable becomes a Modbus write frame, first for plain values and then for
 * K coordinates, and checks the type table with its start registers. The expected frames read unit
 * 01, function 10, register address, register count, byte count and data. Values of two registers
 * go out low word first.
 */
#include "communication/variable_download.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

DownloadVariable variable(const char* type, const char* name, int index, int size, QVariant value,
                          QVariant defaultValue = {})
{
    DownloadVariable v;
    v.typeCode = QString::fromLatin1(type);
    v.name = QString::fromLatin1(name);
    v.index = index;
    v.size = size;
    v.value = value;
    v.defaultValue = defaultValue;
    return v;
}

TEST(VariableFrames, ValueBytesPerType)
{
    struct Case {
        const char* name;
        DownloadVariable variable;
        QByteArray expected;
    };
    // W3 shows the address rule for two registers per index: 35000 + 3 * 2 = 35006, or 88BE. Its
    // value 100000 is 000186A0 and is sent as 86A0 0001. G takes one register per index, so G5
    // lands on 30005, or 7535.
    const Case cases[] = {
        {"W low register first", variable("W", "W3", 3, 4, 100000), hex("011088BE00020486A00001")},
        {"G one register", variable("G", "G5", 5, 2, 258), hex("0110753500010 20102")},
        {"C minus one", variable("C", "C0", 0, 2, -1), hex("0110EEAC000102FFFF")},
        {"F as single precision", variable("F", "F1", 1, 4, 1.5), hex("011011960002040000 3FC0")},
        // An empty value sends the default value, and zero without one, so
        // the byte count always matches the bytes that follow.
        {"empty value takes the default", variable("G", "G1", 1, 2, QVariant(), 7), hex("0110753100010 20007")},
        {"empty value without default", variable("W", "W0", 0, 4, QVariant()), hex("011088B80002040000 0000")},
        {"empty text without default", variable("V", "V2", 2, 2, QString()), hex("01100FA2000102 0000")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VariableDownload::variableFrame(1, c.variable).toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(VariableFrames, CoordinatesFromTextOrTable)
{
    // Adds 0.5 to the index it is asked for, so the X value tells which row was read.
    const auto table = [](int index) { return std::array<double, 4>{index + 0.5, 2.0, 3.0, 4.0}; };
    const QList<CoordinateInfo> fromText =
        VariableDownload::coordinates(variable("K", "K2", 2, 2, QStringLiteral("X:0.1 Y:-2 Z:0 U:90")), table);
    ASSERT_EQ(fromText.size(), 4);
    // Index 2 puts X at 11000 + 2 * 2 = 11004, or 2AFC; Y, Z and U use the same offset from 12000,
    // 13000 and 14000.
    EXPECT_EQ(VariableDownload::coordinateFrame(1, fromText[0]), hex("01102AFC000204CCCD3DCC"));
    EXPECT_EQ(VariableDownload::coordinateFrame(1, fromText[1]), hex("01102EE4000204 0000C000"));
    EXPECT_EQ(fromText[2].reg, 13004);
    EXPECT_EQ(fromText[3].reg, 14004);
    EXPECT_DOUBLE_EQ(fromText[3].value, 90.0);

    // Without all four markers the table is read under the name's number
    // (at most 31), while the registers follow the variable's index.
    const QList<CoordinateInfo> fromTable =
        VariableDownload::coordinates(variable("K", "K7", 1, 2, QStringLiteral("X:1 Y:2 Z:3")), table);
    EXPECT_DOUBLE_EQ(fromTable[0].value, 7.5);
    EXPECT_EQ(fromTable[0].reg, 11002);
    const QList<CoordinateInfo> capped = VariableDownload::coordinates(variable("K", "K40", 0, 2, QVariant()), table);
    EXPECT_DOUBLE_EQ(capped[0].value, 31.5);

    const QList<CoordinateInfo> blank =
        VariableDownload::coordinates(variable("K", "K1", 0, 2, QStringLiteral("X: 1.5 Y:2 Z:3 U:4")), table);
    // The space after "X:" makes that value 0 instead of 1.5. The text is still used, since its
    // four markers are present.
    EXPECT_DOUBLE_EQ(blank[0].value, 0.0);
    EXPECT_DOUBLE_EQ(blank[1].value, 2.0);
}

TEST(VariableFrames, TypeTable)
{
    EXPECT_EQ(VariableDownload::typeOrder(), (QStringList{"B", "G", "W", "V", "F", "Z", "T", "C", "K"}));
    // B has no registers, so -1 stands in place of an address.
    EXPECT_EQ(VariableDownload::startRegister("B"), -1);
    EXPECT_EQ(VariableDownload::startRegister("T"), 61000);
    EXPECT_EQ(VariableDownload::registersPerIndex("F"), 2);
}

} // namespace
