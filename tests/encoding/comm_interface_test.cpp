// The communication-interface records, their bytes and the project array.
#include "encoding/comm_interface_list.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QByteArray hexBytes(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

CommInterfaceConfig serialMaster(int rows)
{
    QVariantList list;
    for (int i = 0; i < rows; ++i)
        list.append(QVariantMap{{"seq", QString::number(i + 1)}});
    return {{"name", "M"}, {"mode", "serial"}, {"devmode", S("主机")}, {"configRows", list}};
}

CommInterfaceConfig canWithRows(int rows)
{
    QVariantList list;
    for (int i = 0; i < rows; ++i)
        list.append(QVariantMap());
    return {{"name", "C"}, {"mode", "can"}, {"canConfigRows", list}};
}

TEST(CommInterfaceEncodingTest, RecordsAsLaidOut)
{
    struct Case {
        const char* what;
        CommInterfaceConfig config;
        const char* bytes;
    };
    QVariantMap row{{"enable", "B79"},        {"localData", "D100"}, {"direction", S("字:写4x")},
                    {"slaveData", "4x100"},   {"length", 2},         {"slaveStation", 300},
                    {"errorFlag", "B1000"}};
    QVariantMap canRow{{"enable", "B3"},   {"direction", S("发送")}, {"extFunction", S("编码器扩展")},
                       {"extAddress", "X[3*10]=X30"}, {"stdId", "258"}, {"length", 8}, {"errorFlag", "B4"}};
    const Case cases[] = {
        {"default A1B1", CommInterfaceList::defaultInterface(1, 19200, "Even", S("从机")).config,
         "00 0C 01 01 00 00 4B 00 08 01 02 01 01 00"},
        {"default A2B2", CommInterfaceList::defaultInterface(2, 9600, "None", S("从机")).config,
         "00 0C 01 02 00 00 25 80 08 01 00 01 01 00"},
        {"every key absent", {}, "00 0C 01 01 00 00 4B 00 08 01 00 01 01 00"},
        {"slave ignores its rows",
         {{"devmode", S("从机")}, {"configRows", QVariantList{row, row, row}}},
         "00 0C 01 01 00 00 4B 00 08 01 00 01 01 00"},
        {"master with one row",
         {{"devmode", S("主机")}, {"station", 300}, {"configRows", QVariantList{row}}},
         "00 19 01 01 00 00 4B 00 08 01 00 00 2C 01"
         " 00 4F 00 64 04 00 00 00 64 02 2C 03 E8"},
        {"other device mode: byte 11 is 0, no rows",
         {{"devmode", "x"}, {"configRows", QVariantList{row}}}, "00 0C 01 01 00 00 4B 00 08 01 00 00 01 00"},
        {"unknown parity", {{"parity", "Mark"}}, "00 0C 01 01 00 00 4B 00 08 01 FF 01 01 00"},
        {"integer fields given as text", {{"com", "3"}, {"baud", "115200"}},
         "00 0C 01 03 00 01 C2 00 08 01 00 01 01 00"},
        {"row that is not a map takes every default",
         {{"devmode", S("主机")}, {"configRows", QVariantList{QString("junk")}}},
         "00 19 01 01 00 00 4B 00 08 01 00 00 01 01 00 00 00 00 00 00 00 00 00 01 01 00 00"},
        {"CAN without rows", {{"mode", "can"}, {"canBaud", "100Kbps"}}, "00 04 02 00 64 00"},
        {"CAN defaults", {{"mode", "can"}}, "00 04 02 00 64 00"},
        {"CAN with one row", {{"mode", "can"}, {"canBaud", "125Kbps"}, {"canConfigRows", QVariantList{canRow}}},
         "00 0F 02 00 7D 01 00 03 01 02 00 03 01 02 08 00 04"},
        {"CAN in capitals is serial", {{"mode", "CAN"}}, "00 0C 01 01 00 00 4B 00 08 01 00 01 01 00"},
    };
    for (const Case& c : cases) {
        const CommInterfaceEncoding::Result result = CommInterfaceEncoding::encode(c.config);
        EXPECT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.bytes.toHex(' ').toUpper(), hexBytes(c.bytes).toHex(' ').toUpper()) << c.what;
    }
}

TEST(CommInterfaceEncodingTest, MasterRecordLengthAndCount)
{
    const QByteArray bytes = CommInterfaceEncoding::encode(serialMaster(3)).bytes;
    ASSERT_EQ(bytes.size(), 14 + 3 * 13);
    EXPECT_EQ(quint8(bytes[0]), 0x00);
    EXPECT_EQ(quint8(bytes[1]), 0x33);
    EXPECT_EQ(quint8(bytes[13]), 0x03);
}

TEST(CommInterfaceEncodingTest, FieldRules)
{
    struct Case {
        const char* what;
        quint32 actual;
        quint32 expected;
    };
    const Case cases[] = {
        {"register B79", CommInterfaceEncoding::registerNumber("B79"), 79},
        {"register B1000", CommInterfaceEncoding::registerNumber("B1000"), 1000},
        {"register 100Kbps", CommInterfaceEncoding::registerNumber("100Kbps"), 100},
        {"register low 16 bits", CommInterfaceEncoding::registerNumber("B70000"), 0x1170},
        {"register beyond 32 bits", CommInterfaceEncoding::registerNumber("B3000000000"), 0},
        {"register without digits", CommInterfaceEncoding::registerNumber("B"), 0},
        {"register full-width digits", CommInterfaceEncoding::registerNumber(S("B１２")), 12},
        {"slave 4x100", CommInterfaceEncoding::slaveAddress("4x100"), 100},
        {"slave 4X100", CommInterfaceEncoding::slaveAddress("4X100"), 100},
        {"slave 40001", CommInterfaceEncoding::slaveAddress("40001"), 40001},
        {"slave 0x1A is no hex", CommInterfaceEncoding::slaveAddress("0x1A"), 1},
        {"slave 3xD20 drops one prefix", CommInterfaceEncoding::slaveAddress(" 3xD20 "), 20},
        {"slave beyond 32 bits", CommInterfaceEncoding::slaveAddress("4x5000000000"), 0},
        {"slave empty", CommInterfaceEncoding::slaveAddress(""), 0},
        {"ext integer 12", CommInterfaceEncoding::extensionAddress(12), 12},
        {"ext X[3*10]=X30", CommInterfaceEncoding::extensionAddress("X[3*10]=X30"), 3},
        {"ext Y[4*10]=Y40", CommInterfaceEncoding::extensionAddress("Y[4*10]=Y40"), 4},
        {"ext X[3*10]=Y30 is no port form", CommInterfaceEncoding::extensionAddress("X[3*10]=Y30"), 31030},
        {"ext M5*8=M40", CommInterfaceEncoding::extensionAddress("M5*8=M40"), 5},
        {"ext AI7", CommInterfaceEncoding::extensionAddress("AI7"), 7},
        {"ext integer 70000", CommInterfaceEncoding::extensionAddress(70000), 0x1170},
        {"ext JSON number 70000", CommInterfaceEncoding::extensionAddress(70000.0), 0x1170},
        {"ext absent", CommInterfaceEncoding::extensionAddress(QVariant()), 0},
        {"parity None", CommInterfaceEncoding::parityCode("None"), 0},
        {"parity Odd", CommInterfaceEncoding::parityCode("Odd"), 1},
        {"parity Even", CommInterfaceEncoding::parityCode("Even"), 2},
        {"parity even", CommInterfaceEncoding::parityCode("even"), 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    // A direction with a trailing blank is not in the table.
    QVariantMap row{{"direction", S("位:写0x ")}};
    const QByteArray bytes =
        CommInterfaceEncoding::encode({{"devmode", S("主机")}, {"configRows", QVariantList{row}}}).bytes;
    EXPECT_EQ(quint8(bytes[14 + 4]), 0xFF);
}

TEST(CommInterfaceEncodingTest, RefusesWhatTheRecordCannotHold)
{
    EXPECT_TRUE(CommInterfaceEncoding::encode(serialMaster(255)).ok());
    EXPECT_EQ(CommInterfaceEncoding::encode(serialMaster(255)).bytes.size(), 14 + 255 * 13);
    EXPECT_TRUE(CommInterfaceEncoding::encode(canWithRows(255)).ok());

    const CommInterfaceEncoding::Result serial = CommInterfaceEncoding::encode(serialMaster(256));
    EXPECT_FALSE(serial.ok());
    EXPECT_TRUE(serial.bytes.isEmpty());
    EXPECT_EQ(serial.error, S("通信接口“M”有 256 个配置行，超过每个接口最多 255 行，无法编码"));

    const CommInterfaceEncoding::Result can = CommInterfaceEncoding::encode(canWithRows(6000));
    EXPECT_FALSE(can.ok());
    EXPECT_EQ(can.error, S("通信接口“C”有 6000 个配置行，超过每个接口最多 255 行，无法编码"));

    // The interface's name is told as it is, "%2" and all.
    CommInterfaceConfig named = serialMaster(256);
    named.insert(QStringLiteral("name"), S("主站%2"));
    EXPECT_EQ(CommInterfaceEncoding::encode(named).error, S("通信接口“主站%2”有 256 个配置行，超过每个接口最多 255 行，无法编码"));

    // A slave's rows are not encoded, so any number of them is fine.
    CommInterfaceConfig slave = serialMaster(400);
    slave["devmode"] = S("从机");
    EXPECT_TRUE(CommInterfaceEncoding::encode(slave).ok());

    // The whole list refuses with the record's reason.
    CommInterfaceList list;
    list.createDefaults();
    list.append({"M", S("串口"), "", serialMaster(256)});
    QString error;
    EXPECT_FALSE(list.assemble(&error).has_value());
    EXPECT_EQ(error, serial.error);
}

TEST(CommInterfaceListTest, DefaultsAreAddedOnlyWhenMissing)
{
    CommInterfaceList list;
    list.createDefaults();
    ASSERT_EQ(list.count(), 2);
    const CommInterfaceItem first = list.items().at(0);
    EXPECT_EQ(first.name, "A1B1");
    EXPECT_EQ(first.mode, S("串口"));
    EXPECT_EQ(first.summary, S("COM1 19200bps 81Even  从机  从站=1"));
    EXPECT_EQ(list.items().at(1).summary, S("COM2 9600bps 81None  从机  从站=1"));
    EXPECT_EQ(first.config.value("configRows").toList().size(), 0);

    list.createDefaults();
    EXPECT_EQ(list.count(), 2);

    CommInterfaceList partial;
    partial.append({"A1B1", "CAN", "", {{"mode", "can"}}});
    partial.createDefaults();
    ASSERT_EQ(partial.count(), 2);
    EXPECT_EQ(partial.items().at(0).mode, "CAN");
    EXPECT_EQ(partial.items().at(1).name, "A2B2");

    EXPECT_EQ(list.assemble()->toHex(' ').toUpper(),
              hexBytes("00 0C 01 01 00 00 4B 00 08 01 02 01 01 00 00 0C 01 02 00 00 25 80 08 01 00 01 01 00")
                  .toHex(' ')
                  .toUpper());
}

TEST(CommInterfaceListTest, ProjectArrayRoundTrip)
{
    CommInterfaceList list;
    list.createDefaults();
    QVariantMap row{{"seq", "1"}, {"enable", "B79"}, {"direction", S("字:读4x")}, {"slaveData", "4x100"}};
    list.append({"CAN1", "CAN", "125Kbps", {{"name", "CAN1"}, {"mode", "can"}, {"canBaud", "125Kbps"}}});
    list.append({"M1", S("串口"), "COM3", {{"name", "M1"}, {"devmode", S("主机")}, {"configRows", QVariantList{row}}}});
    list.append({"blank", "", "", {}});

    const QJsonArray array = list.serialize();
    ASSERT_EQ(array.size(), 5);
    EXPECT_EQ(array.at(0).toObject().value("__col2").toString(), S("COM1 19200bps 81Even  从机  从站=1"));
    EXPECT_EQ(array.at(0).toObject().value("baud").toInt(), 19200);
    EXPECT_EQ(array.at(4).toObject().keys(), (QStringList{"__col0", "__col1", "__col2"}));

    // Through the file's text form and back: numbers come back as JSON
    // numbers and still encode the same.
    const QJsonArray reread = QJsonDocument::fromJson(QJsonDocument(array).toJson()).array();
    CommInterfaceList back;
    back.deserialize(reread);
    ASSERT_EQ(back.count(), 5);
    EXPECT_EQ(back.items().at(3).name, "M1");
    EXPECT_FALSE(back.items().at(3).config.contains("__col0"));
    EXPECT_EQ(*back.assemble(), *list.assemble());
    // Every entry reads back as written; the blank one gains its mode text.
    QJsonArray expected = array;
    QJsonObject blank = expected.at(4).toObject();
    blank.insert("__col1", S("串口"));
    expected.replace(4, blank);
    EXPECT_EQ(QJsonDocument(back.serialize()).toJson(), QJsonDocument(expected).toJson());
}

TEST(CommInterfaceListTest, ReadingFillsMissingColumnsAndSkipsNonObjects)
{
    const QJsonArray array = QJsonDocument::fromJson(R"([
        {"name": "N1", "mode": "can"},
        {"name": "N2", "mode": "CAN"},
        {"__col0": "Shown", "name": "Stored", "__col2": ""}
    ])").array();
    CommInterfaceList list;
    list.append({"old", "", "", {{"name", "old"}}});

    // An element that is no record is skipped and told; the records around
    // it are read.
    for (const char* junk : {"7", R"("text")", "null", "[]", "true"}) {
        QJsonArray damaged = array;
        damaged.insert(1, QJsonDocument::fromJson(QByteArray("[") + junk + "]").array().at(0));
        damaged.append(damaged.at(1));
        QStringList repairs;
        list.deserialize(damaged, &repairs);
        EXPECT_EQ(repairs, (QStringList{S("通信接口“commInterfaces”的第 2 个元素不是JSON对象，已跳过"),
                                        S("通信接口“commInterfaces”的第 5 个元素不是JSON对象，已跳过")}))
            << junk;
        QStringList names;
        for (const CommInterfaceItem& item : list.items())
            names << item.name;
        EXPECT_EQ(names, (QStringList{"N1", "N2", "Shown"})) << junk;
    }

    QStringList repairs;
    list.deserialize(array, &repairs);
    EXPECT_TRUE(repairs.isEmpty());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.items().at(0).name, "N1");
    EXPECT_EQ(list.items().at(0).mode, "CAN");
    EXPECT_EQ(list.items().at(1).mode, S("串口"));
    EXPECT_EQ(list.items().at(2).name, "Shown");
    EXPECT_EQ(list.items().at(2).summary, "");

    list.deserialize(QJsonArray());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.assemble()->isEmpty());
    EXPECT_TRUE(list.serialize().isEmpty());
}

} // namespace
