/*
 * Checks the static lookups of VariableTypeCodes against a table of expected rows, one for each
 * variable type. The first test fetches each row by its type and feeds the fetched strings back
 * into the reverse lookups, so the directions have to agree with one another; the icon test walks
 * the same table and loads the images. The remaining tests cover input that has no row, the
 * listings, the integer and float classes with their default values, and the text shown for a
 * value. Everything is called statically, so no object has to be set up first.
 */
#include "variables/variable_type_codes.h"

#include <QIcon>
#include <QImage>
#include <QMetaType>
#include <gtest/gtest.h>

using VTC = VariableTypeCodes;

namespace {

// Holds plain data only: text stays a UTF-8 literal and the colour stays three channels, so the
// array needs no Qt object built before main. The tests convert with QString::fromUtf8 and QColor
// at the point of comparison, which keeps the Chinese names intact.
struct CatalogueCase {
    VTC::Type type;
    const char* code;
    const char* name;
    const char* englishName;
    int size;
    int red, green, blue;
    const char* iconPath;
};

// The values are written out here instead of being taken from the library, so a changed row there
// must be changed here as well, and an added type also alters the count of 18 in the Listings
// test. Colour and icon do not identify a type: "F" and "Ax" share 150, 255, 150 and type_f.png.
const CatalogueCase kCatalogue[] = {
    {VTC::UNKNOWN, "?", "未知", "UNKNOWN", 0, 128, 128, 128, ":/icons/type_unknown.png"},
    {VTC::FLAG, "B", "标志变量", "FLAG", 1, 0, 120, 215, ":/icons/type_b.png"},
    {VTC::UINT16, "G", "无符号16位", "UINT16", 2, 100, 180, 255, ":/icons/type_g.png"},
    {VTC::UINT32, "W", "无符号32位", "UINT32", 4, 120, 200, 255, ":/icons/type_w.png"},
    {VTC::INTERMEDIATE, "V", "中间变量", "INTERMEDIATE", 2, 255, 220, 150, ":/icons/type_v.png"},
    {VTC::FLOAT32, "F", "单精度浮点", "FLOAT32", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VTC::TIMER, "T", "定时器", "TIMER", 2, 200, 150, 255, ":/icons/type_t.png"},
    {VTC::COUNTER, "C", "计数器", "COUNTER", 2, 255, 180, 200, ":/icons/type_c.png"},
    {VTC::COORDINATE, "K", "坐标变量", "COORDINATE", 2, 200, 255, 200, ":/icons/type_k.png"},
    {VTC::COORD_AXIS_X, "Ax", "坐标X分量", "COORD_AXIS_X", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VTC::COORD_AXIS_Y, "Ay", "坐标Y分量", "COORD_AXIS_Y", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VTC::COORD_AXIS_Z, "Az", "坐标Z分量", "COORD_AXIS_Z", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VTC::COORD_AXIS_U, "Au", "坐标U分量", "COORD_AXIS_U", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VTC::AXIS_PHYSICAL_POSITION, "Pa", "轴物理位置", "AXIS_PHYSICAL_POSITION", 4, 255, 180, 100, ":/icons/type_f.png"},
    {VTC::ANALOG_INPUT, "Ai", "模拟量输入", "ANALOG_INPUT", 4, 180, 255, 180, ":/icons/type_f.png"},
    {VTC::ANALOG_OUTPUT, "Ao", "模拟量输出", "ANALOG_OUTPUT", 4, 255, 180, 180, ":/icons/type_f.png"},
    {VTC::ENCODER_POSITION, "Pe", "编码器位置", "ENCODER_POSITION", 4, 200, 200, 255, ":/icons/type_f.png"},
    {VTC::ENCODER_SPEED, "Se", "编码器速度", "ENCODER_SPEED", 4, 180, 200, 255, ":/icons/type_f.png"},
};

} // namespace

TEST(VariableTypeCodes, CatalogueRowsAndLookupsInEveryDirection)
{
    for (const CatalogueCase& row : kCatalogue) {
        SCOPED_TRACE(row.englishName);
        const VTC::TypeInfo info = VTC::getTypeInfo(row.type);
        EXPECT_EQ(info.type, row.type);
        EXPECT_EQ(info.code, QString::fromUtf8(row.code));
        EXPECT_EQ(info.name, QString::fromUtf8(row.name));
        EXPECT_EQ(info.englishName, QString::fromUtf8(row.englishName));
        EXPECT_EQ(info.size, row.size);
        EXPECT_EQ(info.color, QColor(row.red, row.green, row.blue));
        EXPECT_EQ(info.color.alpha(), 255);
        EXPECT_EQ(info.iconPath, QString::fromUtf8(row.iconPath));
        EXPECT_FALSE(info.description.isEmpty());

        EXPECT_EQ(VTC::typeToCode(row.type), info.code);
        EXPECT_EQ(VTC::typeToString(row.type), info.englishName);
        // stringToType takes the English name, the display name or the code, whereas
        // getTypeInfoByName below is asked only for the two names; NameLookupsDoNotCompareCodes
        // pins that difference.
        EXPECT_EQ(VTC::stringToType(info.englishName), row.type);
        EXPECT_EQ(VTC::stringToType(info.name), row.type);
        EXPECT_EQ(VTC::stringToType(info.code), row.type);
        EXPECT_EQ(VTC::getTypeInfoByName(info.name).type, row.type);
        EXPECT_EQ(VTC::getTypeInfoByName(info.englishName).type, row.type);
        // UNKNOWN is left out because its "?" is a display code, not one to look up:
        // isValidCode("?") is false, as CodesOutsideTheCatalogue expects.
        if (row.type != VTC::UNKNOWN) {
            EXPECT_EQ(VTC::codeToType(info.code), row.type);
            EXPECT_TRUE(VTC::isValidCode(info.code));
            EXPECT_EQ(VTC::getTypeInfoByCode(info.code).type, row.type);
        }
    }
    // The loop only demands that a description is not empty; these two rows pin the exact wording.
    EXPECT_EQ(VTC::getTypeInfo(VTC::FLAG).description, QStringLiteral("标志变量（布尔型），值在变量总表中不显示"));
    EXPECT_EQ(VTC::getTypeInfo(VTC::COORD_AXIS_U).description, QStringLiteral("K坐标变量的U轴分量，系统自动创建/删除"));
}

// The images behind the icon paths ship with the library: every path of
// the catalogue names a drawable image, so no type shows an empty icon.
TEST(VariableTypeCodes, EveryIconPathNamesAShippedImage)
{
    for (const CatalogueCase& row : kCatalogue) {
        SCOPED_TRACE(row.englishName);
        const QImage image(QString::fromUtf8(row.iconPath));
        // A failed assertion leaves the whole test, so rows after the first missing image go
        // unchecked. The size checks below would mean nothing on a null image, whose width and
        // height are both 0.
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 16);
        EXPECT_EQ(image.width(), image.height());
        // Goes through QIcon and a pixmap as a widget would, which needs a running
        // QGuiApplication; the QImage load above does not.
        EXPECT_FALSE(QIcon(QString::fromUtf8(row.iconPath)).pixmap(QSize(16, 16)).isNull());
    }
}

TEST(VariableTypeCodes, CodesOutsideTheCatalogue)
{
    // Code lookup compares the whole string exactly: "pa" and "g" differ from "Pa" and "G" in case
    // only, "GG" merely starts with a code, and " G" shows that blanks are not trimmed.
    for (const char* text : {"pa", "", "?", "g", "GG", " G"}) {
        SCOPED_TRACE(text);
        const QString code = QString::fromUtf8(text);
        EXPECT_EQ(VTC::codeToType(code), VTC::UNKNOWN);
        EXPECT_FALSE(VTC::isValidCode(code));
        // A code that is not found yields the full UNKNOWN row, with its "?" and grey, so a caller
        // can display the result without testing it first.
        const VTC::TypeInfo info = VTC::getTypeInfoByCode(code);
        EXPECT_EQ(info.code, QStringLiteral("?"));
        EXPECT_EQ(info.name, QStringLiteral("未知"));
        EXPECT_EQ(info.color, QColor(128, 128, 128));
    }
    EXPECT_EQ(VTC::typeToCode(VTC::UNKNOWN), QStringLiteral("?"));

    // A number outside the enumeration behaves differently from an unknown code: the result has
    // type UNKNOWN but an empty code and an invalid colour, not the "?" row.
    const VTC::TypeInfo none = VTC::getTypeInfo(static_cast<VTC::Type>(99));
    EXPECT_EQ(none.type, VTC::UNKNOWN);
    EXPECT_TRUE(none.code.isEmpty());
    EXPECT_EQ(none.size, 0);
    EXPECT_FALSE(none.color.isValid());
    EXPECT_TRUE(VTC::typeToCode(static_cast<VTC::Type>(99)).isEmpty());
    EXPECT_TRUE(VTC::typeToString(static_cast<VTC::Type>(-1)).isEmpty());
    // The display text is code, " - ", name; with both parts empty only the separator is left.
    EXPECT_EQ(VTC::formatTypeDisplay(static_cast<VTC::Type>(99)), QStringLiteral(" - "));
}

TEST(VariableTypeCodes, NameLookupsDoNotCompareCodes)
{
    // "G" is a valid code and stringToType would resolve it to UINT16, but the name lookup misses
    // it and falls back to the "?" row.
    EXPECT_EQ(VTC::getTypeInfoByName(QStringLiteral("G")).type, VTC::UNKNOWN);
    EXPECT_EQ(VTC::getTypeInfoByName(QStringLiteral("G")).code, QStringLiteral("?"));
    // English names are case sensitive too: "UINT16" is found, "uint16" is not.
    EXPECT_EQ(VTC::getTypeInfoByName(QStringLiteral("uint16")).type, VTC::UNKNOWN);
    EXPECT_EQ(VTC::stringToType(QStringLiteral("uint16")), VTC::UNKNOWN);
    EXPECT_EQ(VTC::stringToType(QStringLiteral("nothing")), VTC::UNKNOWN);
}

TEST(VariableTypeCodes, Listings)
{
    // Lists eight one-letter codes in alphabetical order, not catalogue order, which would begin
    // B, G, W. Neither "?" nor a two-letter code such as "Ax" is among them.
    EXPECT_EQ(VTC::getAllCodes(), (QStringList{"B", "C", "F", "G", "K", "T", "V", "W"}));
    const QStringList names = VTC::getAllNames();
    // Asserted rather than expected, because first() and last() must not be called on an empty
    // list. The 18 names include the one of UNKNOWN.
    ASSERT_EQ(names.size(), 18);
    EXPECT_EQ(names.first(), QStringLiteral("未知"));
    EXPECT_EQ(names.last(), QStringLiteral("编码器速度"));
    const QList<VTC::TypeInfo> types = VTC::getAllTypes();
    ASSERT_EQ(types.size(), 18);
    // Position in the list equals the numeric value of the type, so inserting a type in the middle
    // shifts the positions after it.
    for (int value = 0; value < types.size(); ++value)
        EXPECT_EQ(types[value].type, value);
    EXPECT_EQ(VTC::formatTypeDisplay(VTC::ENCODER_SPEED), QStringLiteral("Se - 编码器速度"));
    EXPECT_EQ(VTC::formatTypeDisplay(VTC::UINT16), QStringLiteral("G - 无符号16位"));
}

TEST(VariableTypeCodes, ValueClassesAndDefaults)
{
    // Types are given as raw numbers so that values outside the enumeration fit the same table.
    struct Case {
        int value;
        bool isInteger;
        bool isFloat;
        int defaultMetaType;   // QMetaType::UnknownType for a null default
    };
    // 0 to 17 are the listed types; 18 and -3 lie just past the end and below the start, and must
    // act like 0, with no class and a null default. Value 1 has a Bool default yet belongs to
    // neither class, and 14 has neither class nor default although its neighbours 13 and 15 are
    // floats.
    const Case cases[] = {
        {0, false, false, QMetaType::UnknownType},  {1, false, false, QMetaType::Bool},
        {2, true, false, QMetaType::Int},           {3, true, false, QMetaType::Int},
        {4, true, false, QMetaType::Int},           {5, false, true, QMetaType::Float},
        {6, true, false, QMetaType::Int},           {7, true, false, QMetaType::Int},
        {8, true, false, QMetaType::Int},           {9, false, true, QMetaType::Float},
        {10, false, true, QMetaType::Float},        {11, false, true, QMetaType::Float},
        {12, false, true, QMetaType::Float},        {13, false, true, QMetaType::Float},
        {14, false, false, QMetaType::UnknownType}, {15, false, true, QMetaType::Float},
        {16, false, true, QMetaType::Float},        {17, false, true, QMetaType::Float},
        {18, false, false, QMetaType::UnknownType}, {-3, false, false, QMetaType::UnknownType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto type = static_cast<VTC::Type>(c.value);
        EXPECT_EQ(VTC::isIntegerType(type), c.isInteger);
        EXPECT_EQ(VTC::isFloatType(type), c.isFloat);
        // Numeric means integer or float and nothing else, so the Bool type 1 is not numeric.
        EXPECT_EQ(VTC::isNumericType(type), c.isInteger || c.isFloat);
        const QVariant initial = VTC::getDefaultValue(type);
        EXPECT_EQ(initial.metaType().id(), c.defaultMetaType);
        // A null default has no number to compare, so only real defaults must equal zero; false
        // converts to 0.0 and passes as well.
        if (initial.isValid()) {
            EXPECT_EQ(initial.toDouble(), 0.0);
        }
    }
}

TEST(VariableTypeCodes, FormatValueDisplay)
{
    struct Case {
        VTC::Type type;
        QVariant value;
        QString expected;
    };
    // Float types show two decimals even for text or integer input: "1.5" gives "1.50" and 0 gives
    // "0.00". A null value shows "-", while text that is no number, such as "abc", counts as 0 for
    // an integer type. 4294967295 exceeds a signed 32-bit int, so it must not be narrowed to one.
    // ANALOG_INPUT, UNKNOWN and numbers outside the enumeration show the value's own text, hence
    // "3.3" and not "3.30".
    const Case cases[] = {
        {VTC::FLOAT32, QVariant(QStringLiteral("1.5")), QStringLiteral("1.50")},
        {VTC::FLOAT32, QVariant(0), QStringLiteral("0.00")},
        {VTC::ENCODER_SPEED, QVariant(-2.345), QStringLiteral("-2.35")},
        {VTC::UINT16, QVariant(), QStringLiteral("-")},
        {VTC::UINT16, QVariant(42), QStringLiteral("42")},
        {VTC::UINT32, QVariant(4294967295LL), QStringLiteral("4294967295")},
        // Negative integers read as themselves, not as their unsigned image.
        {VTC::TIMER, QVariant(-5), QStringLiteral("-5")},
        {VTC::COUNTER, QVariant(QStringLiteral("-12")), QStringLiteral("-12")},
        {VTC::COORDINATE, QVariant(QStringLiteral("abc")), QStringLiteral("0")},
        {VTC::ANALOG_INPUT, QVariant(QStringLiteral("3.3")), QStringLiteral("3.3")},
        {VTC::UNKNOWN, QVariant(7), QStringLiteral("7")},
        {static_cast<VTC::Type>(40), QVariant(QStringLiteral("x")), QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(VTC::formatValueDisplay(c.type, c.value), c.expected);
    }
    // A FLAG never shows a value here, not even the "-" that a null value gets for UINT16. The
    // check is isNull, which is stricter than isEmpty: an empty but non-null string would fail.
    for (const QVariant& value : {QVariant(true), QVariant(), QVariant(3)}) {
        const QString shown = VTC::formatValueDisplay(VTC::FLAG, value);
        EXPECT_TRUE(shown.isNull());
    }
}
