// The rules behind the interface dialog's configuration rows and the
// encoding viewer's explanation, as plain functions.
#include "encoding/comm_interface_encoding.h"
#include "encoding/comm_interface_list.h"
#include "app/comm_interface_rows.h"
#include "app/comm_interface_viewer.h"
#include "support/case_name.h"

#include <QVariantList>
#include <gtest/gtest.h>

using namespace comminterface;

namespace {

// One typed text with the result of both edit rules, since the local and the slave field react
// differently to the same input.
struct EditCase {
    const char* direction;
    const char* typed;
    const char* local;   // localDataAfterEdit
    const char* slave;   // slaveDataAfterEdit
};

// gtest finds this overload through the parameter's namespace and prints the direction and the
// typed text for a case instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { testsupport::printCaseName(out, c.direction, c.typed); }

class DataEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(DataEditTest, TypedDataKeepsTheDirectionsPrefix)
{
    const EditCase& c = GetParam();
    EXPECT_EQ(localDataAfterEdit(QString::fromUtf8(c.typed), QString::fromUtf8(c.direction)),
              QString::fromUtf8(c.local));
    EXPECT_EQ(slaveDataAfterEdit(QString::fromUtf8(c.typed), QString::fromUtf8(c.direction)),
              QString::fromUtf8(c.slave));
}

// The local rule keeps the digits and puts the direction's letter in front: "4x7" becomes G47. The
// slave rule recognises its own prefix, so "4x7" stays, and it keeps letters: "a-1.5" becomes
// 4xa15, while the minus and the point are dropped. An empty text gives the default, and an
// unknown direction leaves the text as typed.
INSTANTIATE_TEST_SUITE_P(Directions, DataEditTest,
                         ::testing::Values(
                             EditCase {"位:写0x", "M5", "B5", "0xM5"},
                             EditCase {"位:写0x", "", "B0", "0x0"},
                             EditCase {"位:写0x", "B12", "B12", "0xB12"},
                             EditCase {"字:读4x", "40010", "G40010", "4x40010"},
                             EditCase {"字:读4x", "x5", "G5", "4x5"},
                             EditCase {"字:读4x", "4x7", "G47", "4x7"},
                             EditCase {"双字:读4xD", "D12", "W12", "4xD12"},
                             EditCase {"浮点:写4xD", "a-1.5", "F15", "4xa15"},
                             EditCase {"双字:只读3xD", "٣", "W٣", "3x٣"},   // Arabic-Indic three is a digit
                             EditCase {"未知方向", "M5", "M5", "M5"}));

TEST(ConfigRowRules, DirectionsImplyTheirDataDefaults)
{
    const DirectionDefaults word = directionDefaults(QStringLiteral("字:写4x"));
    EXPECT_EQ(word.localPrefix, "G");
    EXPECT_EQ(word.slaveDefault, "4x0");
    EXPECT_EQ(word.slavePrefix, "4x");
    const SlaveAddressDefault dword = slaveAddressDefault(QStringLiteral("双字:只读3xD"));
    // The default 3xD0 is longer than the prefix 3x. A typed text is therefore completed with 3x
    // alone, and a D stays if it was typed, as in "D12" giving 4xD12 above.
    EXPECT_EQ(dword.defaultText, "3xD0");
    EXPECT_EQ(dword.prefix, "3x");
    // Every direction the encoder knows has defaults; a text with a blank
    // after it is another text.
    for (const QString& direction : CommInterfaceEncoding::directionTable())
        EXPECT_FALSE(directionDefaults(direction).localPrefix.isEmpty()) << direction.toStdString();
    EXPECT_TRUE(directionDefaults(QStringLiteral("位:写0x ")).localPrefix.isEmpty());
}

TEST(ConfigRowRules, FlagTextsAreBAndTheTypedDigits)
{
    // The digits are collected and a B is put in front, whatever stood there before. Nothing typed
    // leaves the bare B, and four digits pass without being cut.
    EXPECT_EQ(flagAfterEdit("12"), "B12");
    EXPECT_EQ(flagAfterEdit("Bx7"), "B7");
    EXPECT_EQ(flagAfterEdit(""), "B");
    EXPECT_EQ(flagAfterEdit("B1234"), "B1234");
    // Typing 1 into an empty box: B1 with the cursor after the 1.
    EXPECT_EQ(cursorAfterRewrite(1, 1, 2, 1), 2);
    // Deleting the B of B12 from the start: the cursor goes after the new B.
    EXPECT_EQ(cursorAfterRewrite(0, 2, 3, 1), 1);
    // A letter typed between digits is dropped: the cursor stays before the 2.
    EXPECT_EQ(cursorAfterRewrite(3, 4, 3, 1), 2);
    // An empty text becomes B with the cursor behind it. The four results keep the cursor's
    // distance from the end of the text: for the letter between digits the old distance is 4 - 3 =
    // 1, and in the new text of length 3 that gives position 2.
    EXPECT_EQ(cursorAfterRewrite(0, 0, 1, 1), 1);
}

// The two kinds of address editor share one table; a non-null text marks a case for the line edit.
struct CanCase {
    const char* function;
    QVariant stored;
    int spinValue;          // for spin-box address editors, else -1
    const char* text;       // for text address editors, else nullptr
};

void PrintTo(const CanCase& c, std::ostream* out) { testsupport::printCaseName(out, c.function, c.stored); }

class CanAddressTest : public ::testing::TestWithParam<CanCase> {};

TEST_P(CanAddressTest, StoredAddressGivesTheEditorsFirstValue)
{
    const CanCase& c = GetParam();
    const CanAddressEditor editor = canAddressEditor(QString::fromUtf8(c.function));
    // A case checks one of the two conversions, so spinValue is not looked at when a text is
    // given.
    if (c.text)
        EXPECT_EQ(canAddressText(editor, c.stored), QString::fromUtf8(c.text));
    else
        EXPECT_EQ(canAddressSpinValue(editor, c.stored), c.spinValue);
}

// A stored port text is reduced to its group: "X[5*10]=X50" and "X50" both give 5, and "X7" gives
// 0, as 7/10 rounds down. M3 likewise gives 3/8 = 0, but a plain number 3 stays 3. A missing value
// or the other port's letter gives 1. Text editors fall back to their first name, such as AO1 for
// "AI3" or EN1 for an "EN" without digits.
INSTANTIATE_TEST_SUITE_P(Functions, CanAddressTest,
                         ::testing::Values(CanCase {"输入端口扩展", QVariant("X[5*10]=X50"), 5, nullptr},
                                           CanCase {"输入端口扩展", QVariant("X50"), 5, nullptr},
                                           CanCase {"输入端口扩展", QVariant("X7"), 0, nullptr},
                                           CanCase {"输入端口扩展", QVariant(12), 12, nullptr},
                                           CanCase {"输入端口扩展", QVariant("12"), 12, nullptr},
                                           CanCase {"输入端口扩展", QVariant(), 1, nullptr},
                                           CanCase {"输出端口扩展", QVariant("Y[3*10]=Y30"), 3, nullptr},
                                           CanCase {"输出端口扩展", QVariant("X[3*10]=X30"), 1, nullptr},
                                           CanCase {"外部辅助标志扩展", QVariant("M3"), 0, nullptr},
                                           CanCase {"外部辅助标志扩展", QVariant(3), 3, nullptr},
                                           CanCase {"未知功能", QVariant("abc"), 0, nullptr},
                                           CanCase {"模拟量输入扩展", QVariant("AI3"), -1, "AI3"},
                                           CanCase {"模拟量输入扩展", QVariant(), -1, "AI1"},
                                           CanCase {"模拟量输出扩展", QVariant("AI3"), -1, "AO1"},
                                           CanCase {"编码器扩展", QVariant("EN"), -1, "EN1"},
                                           CanCase {"外部16位寄存器扩展", QVariant(), -1, "G0"},
                                           CanCase {"外部32位寄存器扩展", QVariant("W12"), -1, "W12"}));

TEST(ConfigRowRules, CanDisplaysFollowTheValue)
{
    const CanAddressEditor port = canAddressEditor(QStringLiteral("输入端口扩展"));
    // Joins prefix, number and suffix the way a spin box displays them: "X[", then 5, then
    // "*10]=X50". The suffix depends on the value and has to be worked out again when the value
    // changes.
    EXPECT_EQ(canAddressPrefix(port) + "5" + canAddressSuffix(port, 5), "X[5*10]=X50");
    const CanAddressEditor flags = canAddressEditor(QStringLiteral("外部辅助标志扩展"));
    EXPECT_EQ(canAddressPrefix(flags) + "3" + canAddressSuffix(flags, 3), "M3*8=M24");
    EXPECT_EQ(canAddressTextAfterEdit(canAddressEditor(QStringLiteral("编码器扩展")), "ENx4"), "EN4");

    EXPECT_EQ(canLengthSuffix(canLengthEditor(QStringLiteral("输出端口扩展")), 3), "*10=30");
    // The encoder is the one that divides: 4/2=2, while ports multiply by 10 and flags by 8.
    EXPECT_EQ(canLengthSuffix(canLengthEditor(QStringLiteral("编码器扩展")), 4), "/2=2");
    EXPECT_EQ(canLengthSuffix(canLengthEditor(QStringLiteral("外部辅助标志扩展")), 1), "*8=8");
    EXPECT_EQ(canLengthSuffix(canLengthEditor(QStringLiteral("未知")), 3), "");
    // An unknown function gets no suffix but still has an upper limit of 8.
    EXPECT_EQ(canLengthEditor(QStringLiteral("未知")).maximum, 8);
}

// The stored length may be a number or a display text, whose leading number counts: "4*10=40"
// gives 4. Values below the range become 1. A missing value gives the function's default: 1 for an
// input port, 2 for an encoder and 8 for an unknown function, whose maximum also cuts 20 to 8.
TEST(ConfigRowRules, CanLengthsFromTheStoredValue)
{
    struct Case {
        const char* function;
        QVariant stored;
        int expected;
    } cases[] = {
        {"输入端口扩展", 3, 3},           {"输入端口扩展", "4*10=40", 4}, {"输入端口扩展", "1*10=10", 1},
        {"输入端口扩展", QVariant(), 1},  {"模拟量输入扩展", 0, 1},       {"编码器扩展", QVariant(), 2},
        {"编码器扩展", 6, 6},             {"外部辅助标志扩展", 0, 1},     {"外部辅助标志扩展", -4, 1},
        {"外部辅助标志扩展", "x", 1},     {"未知", 20, 8},                {"未知", -3, 1},
        {"未知", QVariant(), 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canLengthValue(QString::fromUtf8(c.function), c.stored), c.expected)
            << c.function << " " << c.stored.toString().toStdString();
}

TEST(ConfigRowRules, SummariesOfTheList)
{
    // The expected text joins data bits, stop bits and parity without blanks and puts two blanks
    // before the device mode and the station.
    EXPECT_EQ(serialSummary(1, 19200, 8, 1, "Even", QStringLiteral("从机"), 1), "COM1 19200bps 81Even  从机  从站=1");
    // A text holding a placeholder is shown as it is.
    EXPECT_EQ(serialSummary(2, 9600, 8, 1, "%7", QStringLiteral("主机"), 3), "COM2 9600bps 81%7  主机  从站=3");
    EXPECT_EQ(canSummary("100Kbps"), "CAN 100Kbps");
}

// --- the encoding viewer ----------------------------------------------------

CommInterfaceConfig serialMaster(const QVariantList& rows)
{
    // A complete serial master record with the rows passed in. Tests that need another value
    // overwrite a key afterwards, as insert replaces what the map holds.
    return {{"name", "A2B2"}, {"mode", "serial"}, {"com", 2},        {"baud", 9600},      {"databits", 8},
            {"stopbits", 1},  {"parity", "None"}, {"devmode", "主机"}, {"station", 3}, {"configRows", rows}};
}

// The rows differ in nothing but the direction, so a difference between two explained rows comes
// from the direction or from the row's place.
QVariantMap serialRow(const char* direction)
{
    return {{"enable", "B79"}, {"localData", "G5"}, {"direction", direction}, {"slaveData", "4x40001"},
            {"length", 2},     {"slaveStation", 7}, {"errorFlag", "B78"}};
}

TEST(CommInterfaceViewer, DefaultInterfaceIsExplainedFieldByField)
{
    const CommInterfaceItem item = CommInterfaceList::defaultInterface(1, 19200, "Even", QStringLiteral("从机"));
    const CommInterfaceEncodingView view = explainCommInterfaceEncoding(item.config);
    // The length field counts the bytes after itself: 00 0C is 12 for 14 bytes in total. 4B 00 is
    // 19200 baud, and the last three bytes are slave 1, station 1 and no rows.
    EXPECT_EQ(view.hex, "00 0C 01 01 00 00 4B 00 08 01 02 01 01 00");
    EXPECT_TRUE(view.explanation.contains("字节 04-07: 波特率 = 19200 (19200 bps)\n"));
    EXPECT_TRUE(view.explanation.contains("字节 10: 校验位 = 2 (Even)\n"));
    EXPECT_TRUE(view.explanation.contains("字节 11: 设备模式 = 1 (从机)\n"));
    EXPECT_TRUE(view.explanation.startsWith("字节 00-01: 数据长度 = 12\n字节 02: 通信模式 = 1 (串口)\n"));
    // Ending on the row count proves that no row section follows for an interface without rows.
    EXPECT_TRUE(view.explanation.endsWith("字节 13: 配置行数 = 0\n"));
    // The headline gives the full 14 bytes, not the 12 of the length field.
    EXPECT_EQ(view.headline, "<b>通信接口名称：</b>A1B1<br><b>类型：</b>串口<br><b>编码长度：</b>14 字节");
}

TEST(CommInterfaceViewer, MasterRowsAreExplainedWhereTheEncoderWroteThem)
{
    const CommInterfaceConfig record = serialMaster({serialRow("字:写4x"), serialRow("浮点:读4xD")});
    const CommInterfaceEncodingView view = explainCommInterfaceEncoding(record);
    const QString& text = view.explanation;
    // The first row begins right after the 14-byte header. The numbers are what remains of the
    // stored texts: B79 gives 79, G5 gives 5 and 4x40001 gives 40001.
    EXPECT_TRUE(text.contains("\n--- 配置行 1 ---\n字节 14-15: 使能标志 = 79\n字节 16-17: 本机资料序号 = 5\n"
                              "字节 18: 传输方向 = 4 (字:写4x)\n字节 19-22: 从机资料地址 = 40001\n"
                              "字节 23: 长度 = 2\n字节 24: 从机站号 = 7\n字节 25-26: 错误标志 = 78\n"));
    // A row takes 13 bytes, so the second one begins at 14 + 13 = 27.
    EXPECT_TRUE(text.contains("\n--- 配置行 2 ---\n字节 27-28: 使能标志 = 79\n"));
    EXPECT_TRUE(text.contains("字节 31: 传输方向 = 10 (浮点:读4xD)\n"));
    // 40 bytes: the third line of hex starts at byte 32.
    EXPECT_EQ(view.hex.count('\n'), 2);
    // 14 + 2 * 13 = 40 bytes, less the length field itself, gives 38 or hex 26; 25 80 is 9600
    // baud.
    EXPECT_TRUE(view.hex.startsWith("00 26 01 02 00 00 25 80"));
}

TEST(CommInterfaceViewer, UnknownValuesAndCanRows)
{
    CommInterfaceConfig oddMode = serialMaster({serialRow("位:写0x ")});
    oddMode.insert("devmode", "主站");   // neither master nor slave: the encoder writes 0
    const QString odd = explainCommInterfaceEncoding(oddMode).explanation;
    // The explanation goes by the written byte: 0 is the code for master, so it names 主机 although
    // the record says 主站.
    EXPECT_TRUE(odd.contains("字节 11: 设备模式 = 0 (主机)\n"));
    EXPECT_TRUE(odd.contains("字节 13: 配置行数 = 0\n"));   // a slave's rows are not encoded

    const QVariantList canRows = {
        QVariantMap {{"enable", "B79"}, {"direction", "发送"}, {"extFunction", "模拟量输入扩展"},
                     {"extAddress", "AI3"}, {"stdId", 300}, {"length", 4}, {"errorFlag", "B78"}},
        QVariantMap {{"enable", "B1"}, {"direction", "接收"}, {"extFunction", "没有的功能"},
                     {"extAddress", 7}, {"stdId", 1}, {"length", 2}, {"errorFlag", "B2"}},
    };
    const CommInterfaceConfig can = {{"name", "CAN1"}, {"mode", "can"}, {"canBaud", "250Kbps"},
                                     {"canConfigRows", canRows}};
    // The CAN header takes 6 bytes and a row 11, so the rows begin at bytes 6 and 17. The function
    // code is the fourth byte of a row, which puts it at 9 and at 20.
    const CommInterfaceEncodingView view = explainCommInterfaceEncoding(can);
    EXPECT_TRUE(view.explanation.contains("字节 02: 通信模式 = 2 (CAN)\n字节 03-04: CAN波特率 = 250 (250Kbps)\n"
                                          "字节 05: 配置行数 = 2\n"));
    EXPECT_TRUE(view.explanation.contains("字节 08: 传送方向 = 1 (发送)\n字节 09: 扩展功能 = 1 (模拟量输入扩展)\n"
                                          "字节 10-11: 扩展地址 = 3 (AI3)\n字节 12-13: 匹配STDID = 300\n"));
    // The unknown function is written as 0, the code of the input port function. The explanation
    // therefore names that one and shows address 7 in its form, X[7*10]=X70.
    EXPECT_TRUE(view.explanation.contains("字节 20: 扩展功能 = 0 (输入端口扩展)\n"
                                          "字节 21-22: 扩展地址 = 7 (X[7*10]=X70)\n"));
    EXPECT_TRUE(view.headline.contains("<b>类型：</b>CAN<br>"));
}

TEST(CommInterfaceViewer, ShortAndRefusedRecords)
{
    // A CAN record with no rows has exactly its 6 header bytes, and they
    // are explained like any header.
    const CommInterfaceConfig emptyCan = {{"name", "CAN9"}, {"mode", "can"}};
    // The record has no canBaud and is encoded with 100, hex 64. The length field says 4 for the 6
    // bytes.
    const CommInterfaceEncodingView view = explainCommInterfaceEncoding(emptyCan);
    EXPECT_EQ(view.explanation, "字节 00-01: 数据长度 = 4\n字节 02: 通信模式 = 2 (CAN)\n"
                                "字节 03-04: CAN波特率 = 100 (100Kbps)\n字节 05: 配置行数 = 0\n");
    EXPECT_EQ(view.hex, "00 04 02 00 64 00");

    // A record the encoder refuses shows why, not a partial explanation.
    QVariantList tooMany;
    // 256 rows is one more than the single byte for the row count can hold, so this is the
    // smallest number that must be refused.
    for (int i = 0; i < 256; ++i)
        tooMany << serialRow("位:写0x");
    const CommInterfaceEncodingView refused = explainCommInterfaceEncoding(serialMaster(tooMany));
    // A refusal gives an empty hex text and the reason in place of the explanation, so no
    // incomplete bytes are shown.
    EXPECT_TRUE(refused.hex.isEmpty());
    EXPECT_TRUE(refused.explanation.contains("超过每个接口最多 255 行")) << refused.explanation.toStdString();

    // Names are shown as text in the rich-text headline.
    CommInterfaceConfig named = serialMaster({});
    // The name contains markup on purpose: the headline is rich text, so the name must be escaped
    // or it would appear as a bold x.
    named.insert("name", "<b>x</b>");
    EXPECT_TRUE(explainCommInterfaceEncoding(named).headline.contains("&lt;b&gt;x&lt;/b&gt;"));
}

TEST(CommInterfaceViewer, FieldPlacesCoverTheEncodersBytes)
{
    using Section = CommInterfaceEncoding::Section;
    // These sizes are the base of the byte numbers in the viewer tests: serial row n begins at 14
    // + 13 * (n - 1), and CAN row n at 6 + 11 * (n - 1). A field added to a section shifts the
    // numbers expected there.
    EXPECT_EQ(CommInterfaceEncoding::sectionSize(Section::SerialHeader), 14);
    EXPECT_EQ(CommInterfaceEncoding::sectionSize(Section::SerialRow), 13);
    EXPECT_EQ(CommInterfaceEncoding::sectionSize(Section::CanHeader), 6);
    EXPECT_EQ(CommInterfaceEncoding::sectionSize(Section::CanRow), 11);
    // Checks the declared sizes against real output: a header and one row give 27 bytes with
    // nothing in between or after.
    const QByteArray bytes = CommInterfaceEncoding::encode(serialMaster({serialRow("字:写4x")})).bytes;
    EXPECT_EQ(bytes.size(), 14 + 13);
}

} // namespace
