// Byte records of sensors for the program image, checked byte by byte.
#include "resources/base_sensor.h"
#include "resources/component_config_dialog.h"

#include "qt_print.h"
#include "support/log_capture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

using IoList = QList<ComponentConfigDialog::IoConfig>;

// Builds a state list whose names count up from the first value: {true, 5} gives s0 = true and s1
// = 5. The refusal table quotes the name s0 in its expected messages, so the numbering must start
// at 0.
StateConfig valuedStates(const QList<QVariant>& values)
{
    StateConfig config;
    int i = 0;
    for (const QVariant& value : values) {
        StateDefinition s;
        s.name = QStringLiteral("s%1").arg(i++);
        s.value = value;
        config.addState(s);
    }
    return config;
}

// The value 1 fits a byte, so a record built from these states can be refused for their number or
// for the total length, but not for a value.
StateConfig manyStates(int count)
{
    QList<QVariant> values;
    for (int i = 0; i < count; ++i)
        values.append(1);
    return valuedStates(values);
}

// Stores the addresses with empty notes as a typed list in the ioConfigs parameter. An address is
// not checked here, so malformed text reaches the encoder as it stands.
void points(BaseSensor& s, const QStringList& addresses)
{
    IoList list;
    for (const QString& address : addresses)
        list.append({address, QString()});
    s.setParameter("ioConfigs", QVariant::fromValue(list));
}

// One row of the encoding table: setup prepares a fresh sensor, and hex is the whole expected
// record in upper case with single spaces.
struct Case {
    const char* what;
    std::function<void(BaseSensor&)> setup;
    int deviceIndex;
    const char* hex;
};

} // namespace

// A record starts with the device index, a kind byte (1 digital, 2 analog, 3 encoder) and the
// number of bytes that follow. A digital body is point count, points, state count, state values.
// An analog body is always 21 bytes (hex 15): number, convert flag, a 3-byte operand, the byte 0A,
// the number again, two more 3-byte operands, then digital maximum and minimum as 4 bytes each,
// high byte first.
TEST(SensorRecord, TableOfDevices)
{
    const Case cases[] = {
        {"no parameters: empty digital input", [](BaseSensor&) {}, 1, "01 01 02 00 00"},
        {"digital input with points and states",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "DI");
             // A point becomes module * 10 + bit: DI0.3 is 03 and DI1.7 is 17, hex 11. X5 does not
             // match the pattern, yet it keeps its place as 00, so the count stays 3. The length
             // is 1 + 3 + 1 + 2 = 7.
             points(s, {"DI0.3", "DI1.7", "X5"});
             s.setStateConfig(valuedStates({true, 5}));
         },
         2, "02 01 07 03 03 11 00 02 01 05"},
        {"point bytes at the edges",
         [](BaseSensor& s) { points(s, {"DI25.5", "di0.3", "DI3", "", "DI3.5x", "XDI1.2", "DI1.2DI3.4", "DI0.0"}); }, 1,
         "01 01 0A 08 FF 00 00 00 23 00 0C 00 00"},
        {"state value bytes",
         [](BaseSensor& s) { s.setStateConfig(valuedStates({255, QStringLiteral("abc"), true, false, 2.6})); }, 1,
         "01 01 07 00 05 FF 00 01 00 03"},
        {"input index without points", [](BaseSensor& s) { s.setConfig(QJsonObject{{"inputIndex", "DI2.1"}}); }, 1,
         "01 01 02 00 00"},
        {"encoder without parameters", [](BaseSensor& s) { s.setParameter("plcSignalType", "ENCODER"); }, 4,
         "04 03 02 01 00"},
        {"encoder writes only the state count",
         [](BaseSensor& s) {
             s.setConfig(QJsonObject{{"plcSignalType", "ENCODER"}, {"encoderNumber", 2}});
             // Three states are configured, but the encoder body holds just the encoder number 02
             // and the count 03, without their values.
             s.setStateConfig(StateConfig::createTemperatureStates());
         },
         4, "04 03 02 02 03"},
        {"analog input with defaults", [](BaseSensor& s) { s.setParameter("plcSignalType", "AI"); }, 1,
         "01 02 15 01 00 FF 00 00 0A 01 FF 00 00 FF 00 00 00 00 0F FF 00 00 00 00"},
        {"analog input with operands",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "AI");
             s.setParameter("aiIndex", 2);
             s.setParameter("needConvert", "是");
             // An operand is one type byte and a two-byte index: W10 gives 03 00 0A. An operand
             // that is not set, like the sensor minimum here, gives FF 00 00.
             s.setParameter("actualValueVar", "W10");
             s.setParameter("sensorMaxVar", "F3");
         },
         3, "03 02 15 02 01 03 00 0A 0A 02 05 00 03 FF 00 00 00 00 0F FF 00 00 00 00"},
        {"analog input configured through its dialog keys",
         [](BaseSensor& s) {
             // setConfig stores actualValue, sensorMaxValue and sensorMinValue under the parameter
             // names the encoder reads, so D100 arrives as 01 00 64. The minimum of -100 is
             // written in two's complement as FF FF FF 9C.
             s.setConfig(QJsonObject{{"plcSignalType", "AI"},
                                     {"aiIndex", 1},
                                     {"needConvert", "否"},
                                     {"actualValue", "D100"},
                                     {"sensorMaxValue", "V2"},
                                     {"sensorMinValue", "Pa7"},
                                     {"digitalMax", 10000},
                                     {"digitalMin", -100}});
         },
         1, "01 02 15 01 00 01 00 64 0A 01 04 00 02 09 00 07 00 00 27 10 FF FF FF 9C"},
        {"analog input with its limits reached",
         [](BaseSensor& s) {
             // These are the largest values that still fit: 255 in a byte, 65535 in a word and
             // 2147483647 in a signed 32-bit field.
             s.setParameter("plcSignalType", "AI");
             s.setParameter("aiIndex", 255);
             s.setParameter("actualValueVar", "G65535");
             s.setParameter("digitalMin", -1);
             s.setParameter("digitalMax", 2147483647);
         },
         1, "01 02 15 FF 00 02 FF FF 0A FF FF 00 00 FF 00 00 7F FF FF FF FF FF FF FF"},
        {"pulse input", [](BaseSensor& s) { s.setParameter("plcSignalType", "PULSE"); }, 5, "05 01 02 00 00"},
        {"communication input", [](BaseSensor& s) { s.setParameter("plcSignalType", "COMM"); }, 5, "05 01 02 00 00"},
        {"lower-case di",
         [](BaseSensor& s) {
             // The signal type is compared with its case. For "di" the point and the states are
             // left out and the record is the empty digital one, as for PULSE and COMM.
             s.setParameter("plcSignalType", "di");
             points(s, {"DI1.1"});
             s.setStateConfig(StateConfig::createBinarySwitch());
         },
         5, "05 01 02 00 00"},
    };
    for (const Case& c : cases) {
        DistanceSensor sensor("S", "s");
        c.setup(sensor);
        // Capturing starts after setup, so messages logged while parameters are set do not count.
        testsupport::LogCapture capture;
        const QByteArray record = sensor.generateDataEncoding(c.deviceIndex);
        EXPECT_TRUE(capture.texts("error").isEmpty()) << c.what;
        EXPECT_EQ(sensor.getDataEncodingHex(c.deviceIndex), QString::fromLatin1(c.hex)) << c.what;
        // The length byte leaves out the three header bytes. The cast to quint8 matters because a
        // plain char may be signed and would turn lengths above 127 negative.
        EXPECT_EQ(record.size(), quint8(record.at(2)) + 3) << c.what;
    }
}

// DI2.4 becomes 24, hex 18, followed by the two switch states 00 and 01. The reload goes through
// JSON text into a new sensor, so nothing of the first one can help the second record match.
TEST(SensorRecord, SameForEverySensorClassAndAfterReload)
{
    for (auto type : {BaseSensor::TEMPERATURE, BaseSensor::PRESSURE, BaseSensor::DISTANCE, BaseSensor::GAS}) {
        auto sensor = BaseSensor::createSensor(type, "S", "s");
        points(*sensor, {"DI2.4"});
        sensor->setStateConfig(StateConfig::createProximitySwitch());
        EXPECT_EQ(sensor->getDataEncodingHex(1), QStringLiteral("01 01 05 01 18 02 00 01"));

        // Boolean state values keep their kind in the project file.
        const QJsonObject json = QJsonDocument::fromJson(QJsonDocument(sensor->serialize()).toJson()).object();
        auto again = BaseSensor::createSensor(type, "S", "s");
        again->deserialize(json);
        EXPECT_EQ(again->getDataEncodingHex(1), QStringLiteral("01 01 05 01 18 02 00 01"));
    }
}

TEST(SensorRecord, FieldsThatDoNotFitRefuseTheRecord)
{
    struct Refusal {
        const char* what;
        std::function<void(BaseSensor&)> setup;
        int deviceIndex;
        const char* field;
        const char* value;
    };
    const Refusal cases[] = {
        {"device index above a byte", [](BaseSensor&) {}, 256, "设备索引", "256"},
        {"point beyond one byte", [](BaseSensor& s) { points(s, {"DI0.1", "DI31.7"}); }, 1, "IO点 DI31.7", "模块 31, 位 7"},
        {"point DI26.0", [](BaseSensor& s) { points(s, {"DI26.0"}); }, 1, "IO点 DI26.0", "模块 26, 位 0"},
        {"bit of two digits", [](BaseSensor& s) { points(s, {"DI1.12"}); }, 1, "IO点 DI1.12", "模块 1, 位 12"},
        {"module beyond an int", [](BaseSensor& s) { points(s, {"DI99999999999.1"}); }, 1, "IO点 DI99999999999.1", "模块 99999999999, 位 1"},
        {"state value above a byte", [](BaseSensor& s) { s.setStateConfig(valuedStates({300})); }, 1, "状态 's0' 的值",
         "300"},
        {"negative state value", [](BaseSensor& s) { s.setStateConfig(valuedStates({-1})); }, 1, "状态 's0' 的值", "-1"},
        {"length of a digital input above a byte",
         [](BaseSensor& s) {
             // Every single byte fits here; the total does not: 1 + 200 points + 1 + 60 states =
             // 262.
             QStringList many;
             for (int i = 0; i < 200; ++i)
                 many << "DI1.1";
             points(s, many);
             s.setStateConfig(manyStates(60));
         },
         1, "长度", "262"},
        {"encoder state count above a byte",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "ENCODER");
             s.setStateConfig(manyStates(256));
         },
         1, "状态数量", "256"},
        {"encoder number above a byte",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "ENCODER");
             s.setParameter("encoderNumber", 256);
         },
         1, "encoderNumber", "256"},
        {"analog input number above a byte",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "AI");
             s.setParameter("aiIndex", 300);
         },
         1, "aiIndex", "300"},
        {"negative analog input number",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "AI");
             s.setParameter("aiIndex", -2);
         },
         1, "aiIndex", "-2"},
        {"register index above a word",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "AI");
             s.setParameter("sensorMinVar", "D70000");
         },
         1, "sensorMinVar", "70000"},
        {"digital maximum beyond 32 bits",
         [](BaseSensor& s) {
             s.setParameter("plcSignalType", "AI");
             // The LL suffix makes the number a long long on every platform, a type QVariant takes
             // directly.
             s.setParameter("digitalMax", 5000000000LL);
         },
         1, "digitalMax", "5000000000"},
    };
    for (const Refusal& c : cases) {
        DistanceSensor sensor("Level_2", "s");
        c.setup(sensor);
        testsupport::LogCapture capture;
        EXPECT_TRUE(sensor.generateDataEncoding(c.deviceIndex).isEmpty()) << c.what;
        // The whole list is compared, so a second message would fail too. This must come before
        // the hex call below, which encodes again.
        EXPECT_EQ(capture.texts("error"),
                  QStringList{QStringLiteral("传感器 Level_2 的数据编码字段 %1 超出范围: %2").arg(c.field, c.value)})
            << c.what;
        EXPECT_TRUE(sensor.getDataEncodingHex(c.deviceIndex).isEmpty());
    }
}

// The type comes from the leading letters, with their case, and 255 stands for no match: Pa1 is 9,
// but P1 and a W after a space are 255.
TEST(SensorRecord, RegisterOperands)
{
    DistanceSensor sensor("S", "s");
    struct TypeCase {
        QString operand;
        int code;
    };
    const TypeCase types[] = {{"W10", 3},  {"w10", 255}, {"Dx", 1},   {"D12", 1},   {"G1", 2},     {"V7", 4},
                              {"F3", 5},   {"Pa1", 9},   {"P1", 255}, {"Ai2", 10},  {"Ao1", 11},   {"AO1", 255},
                              {" W1", 255}, {"", 255},   {"Gx", 2},   {"Pb", 255},  {"A", 255}};
    for (const TypeCase& c : types)
        EXPECT_EQ(sensor.parseRegisterType(c.operand), c.code) << c.operand.toStdString();

    struct IndexCase {
        QString operand;
        int index;
    };
    // The index joins the digits wherever they stand, so D1.5 gives 15 and x0y7 gives 7. Twelve
    // digits overflow an int and give 0. D70000 is returned whole; the limit of a word is applied
    // when the record is built.
    const IndexCase indexes[] = {{"W10", 10}, {"D1.5", 15},        {"V-3", 3},   {"Ai", 0},
                                 {"", 0},     {"123456789012", 0}, {"D70000", 70000}, {"x0y7", 7}};
    for (const IndexCase& c : indexes)
        EXPECT_EQ(sensor.parseRegisterIndex(c.operand), c.index) << c.operand.toStdString();
}

// An analog sensor with no further parameters makes the encoder use its defaults. Those defaults
// must not be written back, or reading a record would alter the saved project.
TEST(SensorRecord, ReadingChangesNothing)
{
    DistanceSensor sensor("S", "s");
    sensor.setParameter("plcSignalType", "AI");
    const QJsonObject before = sensor.serialize();
    int signalsSeen = 0;
    // Connected after plcSignalType is set, so that change is not counted.
    QObject::connect(&sensor, &BaseSensor::parameterChanged, [&] { ++signalsSeen; });
    sensor.generateDataEncoding(1);
    sensor.getDataEncodingHex(2);
    EXPECT_EQ(sensor.serialize(), before);
    EXPECT_EQ(signalsSeen, 0);
}
