// Byte records of actuators for the program image, checked byte by byte.
#include "resources/base_actuator.h"

#include "qt_print.h"
#include "support/log_capture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

StateDefinition entry(const QString& name, StateCondition condition, const QVariant& value)
{
    StateDefinition s;
    s.name = name;
    s.condition = condition;
    s.value = value;
    return s;
}

StateConfig statesOf(const QList<StateDefinition>& list)
{
    StateConfig config;
    for (const StateDefinition& s : list)
        config.addState(s);
    return config;
}

StateConfig manyStates(int count)
{
    StateConfig config;
    for (int i = 0; i < count; ++i)
        config.addState(entry(QStringLiteral("s%1").arg(i), EQUAL, i));
    return config;
}

void signal(BaseActuator& a, const char* type)
{
    a.setConfigValue("plcSignalType", type);
}

struct Case {
    const char* what;
    std::function<void(BaseActuator&)> setup;
    int deviceIndex;
    const char* hex;
};

} // namespace

TEST(ActuatorRecord, TableOfDevices)
{
    const Case cases[] = {
        {"empty digital output", [](BaseActuator&) {}, 1, "01 01 01 00"},
        {"stepper with defaults", [](BaseActuator& a) { signal(a, "STEPPER"); }, 1,
         "01 03 32 01 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 07 D0 00 00 01 F4 00 00 00 01 "
         "00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"servo with defaults", [](BaseActuator& a) { signal(a, "SERVO"); }, 1,
         "01 04 14 00 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 01 F4 00 01 00"},
        {"bus axis with defaults", [](BaseActuator& a) { signal(a, "ETHERCAT"); }, 1,
         "01 05 23 01 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 07 D0 00 00 01 F4 00 02 00 00 00 00 27 10 "
         "00 00 03 E8 03 E8"},
        {"bus axis ignores its states",
         [](BaseActuator& a) {
             signal(a, "ETHERCAT");
             a.setStateConfig(StateConfig::createMotorStates());
         },
         1,
         "01 05 23 01 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 07 D0 00 00 01 F4 00 02 00 00 00 00 27 10 "
         "00 00 03 E8 03 E8"},
        {"digital output with two states",
         [](BaseActuator& a) {
             a.setStateConfig(statesOf({entry("high", GREATER, 100), entry("on", EQUAL, true)}));
         },
         2, "02 01 11 02 02 00 00 00 64 00 00 00 00 00 00 00 01 00 00 00"},
        {"analog output with a negative compare value",
         [](BaseActuator& a) {
             signal(a, "AO");
             StateDefinition band = entry("band", IN_RANGE, -5);
             band.rangeMin = -10.0;
             band.rangeMax = 10.0;
             a.setStateConfig(statesOf({band}));
         },
         3, "03 02 09 01 06 FF FF FF FB 00 00 00"},
        {"lower-case stepper is an unknown type", [](BaseActuator& a) { signal(a, "stepper"); }, 1, "01 00 01 00"},
        {"PWM is an unknown type", [](BaseActuator& a) { signal(a, "PWM"); }, 1, "01 00 01 00"},
        {"signal type as a parameter",
         [](BaseActuator& a) { a.setParameter("plcSignalType", "AO"); }, 9, "09 02 01 00"},
        {"stepper with every field set",
         [](BaseActuator& a) {
             a.setConfig(QJsonObject{{"plcSignalType", "STEPPER"},
                                     {"axisNumber", 2},
                                     {"speed", 5000},
                                     {"accelerationTime", 200},
                                     {"decelerationTime", 300},
                                     {"emergencyDeceleration", 50},
                                     {"homingFastSpeed", 1000},
                                     {"homingSlowSpeed", 100},
                                     {"electronicGearNumerator", 2},
                                     {"electronicGearDenominator", 3},
                                     {"reverseGap", 7},
                                     {"useLmtLimitSwitch", true},
                                     {"useLmtRecordPos", true},
                                     {"merryReg", 100},
                                     {"spacingReg", 200},
                                     {"accelTime", 9}});
             a.setStateConfig(statesOf({entry("low", LESS, 0)}));
         },
         1,
         "01 03 3A 02 00 00 13 88 00 00 00 C8 00 00 01 2C 00 00 00 32 00 00 03 E8 00 00 00 64 00 00 00 02 "
         "00 00 00 03 00 00 00 07 00 00 00 03 00 00 00 64 00 00 00 C8 01 04 00 00 00 00 00 00 00"},
        {"stepper enable flags with only the soft limit",
         [](BaseActuator& a) {
             signal(a, "STEPPER");
             a.setConfigValue("useLmtSoftLimit", true);
         },
         1,
         "01 03 32 01 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 07 D0 00 00 01 F4 00 00 00 01 "
         "00 00 00 01 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00"},
        {"servo uses the short keys",
         [](BaseActuator& a) {
             a.setConfig(QJsonObject{{"plcSignalType", "SERVO"},
                                     {"axisNumber", 3},
                                     {"speed", 2000},
                                     {"accelTime", 100},
                                     {"decelTime", 150},
                                     {"emergencyDecel", 20},
                                     {"decimalPlaces", 3},
                                     {"accelerationTime", 5}});
             a.setStateConfig(StateConfig::createBinarySwitch());
         },
         1,
         "01 04 24 03 00 00 07 D0 00 00 00 64 00 00 00 96 00 00 00 14 00 03 02 00 00 00 00 00 00 00 00 00 "
         "00 00 00 01 00 00 00"},
        {"bus axis with its limits reached",
         [](BaseActuator& a) {
             a.setConfig(QJsonObject{{"plcSignalType", "ETHERCAT"},
                                     {"axisNumber", 255},
                                     {"speed", 100000},
                                     {"homingAcceleration", 1},
                                     {"homingTimeout", 65535},
                                     {"emergencyDeceleration", 9}});
         },
         255,
         "FF 05 23 FF 00 01 86 A0 00 00 03 E8 00 00 03 E8 00 00 07 D0 00 00 01 F4 00 02 00 00 00 00 27 10 "
         "00 00 00 01 FF FF"},
        {"numeric text set as a parameter",
         [](BaseActuator& a) {
             signal(a, "SERVO");
             a.setParameter("speed", "4096");
         },
         1, "01 04 14 00 00 00 10 00 00 00 03 E8 00 00 03 E8 00 00 01 F4 00 01 00"},
        {"compare values: text, fraction, condition outside the table",
         [](BaseActuator& a) {
             StateDefinition odd = entry("odd", static_cast<StateCondition>(9), 7);
             a.setStateConfig(statesOf({entry("text", EQUAL, QStringLiteral("RUNNING")), entry("frac", LESS, 2.7),
                                        odd}));
         },
         1, "01 01 19 03 00 00 00 00 00 00 00 00 04 00 00 00 03 00 00 00 00 00 00 00 07 00 00 00"},
        {"31 states still fit", [](BaseActuator& a) { a.setStateConfig(manyStates(31)); }, 1, nullptr},
    };
    for (const Case& c : cases) {
        MotorActuator actuator("A", "a");
        c.setup(actuator);
        testsupport::LogCapture capture;
        const QByteArray record = actuator.generateDataEncoding(c.deviceIndex);
        EXPECT_TRUE(capture.texts("error").isEmpty()) << c.what;
        if (!c.hex) {
            ASSERT_EQ(record.size(), 4 + 31 * 8) << c.what;
            EXPECT_EQ(quint8(record.at(2)), 249);
            EXPECT_EQ(quint8(record.at(3)), 31);
            continue;
        }
        EXPECT_EQ(actuator.getDataEncodingHex(c.deviceIndex), QString::fromLatin1(c.hex)) << c.what;
        EXPECT_EQ(record.size(), quint8(record.at(2)) + 3) << c.what;
    }
}

TEST(ActuatorRecord, SameForEveryActuatorClass)
{
    for (auto type : {BaseActuator::MOTOR, BaseActuator::SERVO, BaseActuator::LED, BaseActuator::VALVE}) {
        auto actuator = BaseActuator::createActuator(type, "A", "a");
        actuator->setConfigValue("plcSignalType", "SERVO");
        EXPECT_EQ(actuator->getDataEncodingHex(1),
                  QStringLiteral("01 04 14 00 00 00 03 E8 00 00 03 E8 00 00 03 E8 00 00 01 F4 00 01 00"));
    }
}

TEST(ActuatorRecord, ReadingChangesNothing)
{
    MotorActuator actuator("A", "a");
    actuator.setConfigValue("plcSignalType", "STEPPER");
    const QJsonObject before = actuator.serialize();
    int signalsSeen = 0;
    QObject::connect(&actuator, &BaseActuator::parameterChanged, [&] { ++signalsSeen; });
    QObject::connect(&actuator, &BaseActuator::configChanged, [&] { ++signalsSeen; });
    actuator.generateDataEncoding(1);
    EXPECT_EQ(actuator.serialize(), before);
    EXPECT_EQ(signalsSeen, 0);
}

TEST(ActuatorRecord, FieldsThatDoNotFitRefuseTheRecord)
{
    struct Refusal {
        const char* what;
        std::function<void(BaseActuator&)> setup;
        int deviceIndex;
        const char* field;
        const char* value;
    };
    const Refusal cases[] = {
        {"device index above a byte", [](BaseActuator&) {}, 256, "设备索引", "256"},
        {"negative device index", [](BaseActuator&) {}, -1, "设备索引", "-1"},
        {"axis number above a byte",
         [](BaseActuator& a) { a.setConfig(QJsonObject{{"plcSignalType", "STEPPER"}, {"axisNumber", 300}}); }, 1,
         "axisNumber", "300"},
        {"servo decimal places above a word",
         [](BaseActuator& a) { a.setConfig(QJsonObject{{"plcSignalType", "SERVO"}, {"decimalPlaces", 65536}}); }, 1,
         "decimalPlaces", "65536"},
        {"homing time-out above a word",
         [](BaseActuator& a) { a.setConfig(QJsonObject{{"plcSignalType", "ETHERCAT"}, {"homingTimeout", 70000}}); }, 1,
         "homingTimeout", "70000"},
        {"negative speed in an unsigned field",
         [](BaseActuator& a) { a.setConfig(QJsonObject{{"plcSignalType", "STEPPER"}, {"speed", -1}}); }, 1, "speed",
         "-1"},
        {"32 states overflow the length of a digital output", [](BaseActuator& a) { a.setStateConfig(manyStates(32)); },
         1, "长度", "257"},
        {"26 states overflow the length of a stepper",
         [](BaseActuator& a) {
             a.setConfigValue("plcSignalType", "STEPPER");
             a.setStateConfig(manyStates(26));
         },
         1, "长度", "258"},
        {"30 states overflow the length of a servo",
         [](BaseActuator& a) {
             a.setConfigValue("plcSignalType", "SERVO");
             a.setStateConfig(manyStates(30));
         },
         1, "长度", "260"},
        {"300 states overflow the count byte", [](BaseActuator& a) { a.setStateConfig(manyStates(300)); }, 1,
         "状态数量", "300"},
        {"compare value beyond 32 bits",
         [](BaseActuator& a) { a.setStateConfig(statesOf({entry("big", GREATER, 3.0e9)})); }, 1,
         "状态 'big' 的比较值", "3000000000"},
    };
    for (const Refusal& c : cases) {
        MotorActuator actuator("Axis_7", "a");
        c.setup(actuator);
        testsupport::LogCapture capture;
        EXPECT_TRUE(actuator.generateDataEncoding(c.deviceIndex).isEmpty()) << c.what;
        EXPECT_EQ(capture.texts("error"),
                  QStringList{QStringLiteral("执行器 Axis_7 的数据编码字段 %1 超出范围: %2").arg(c.field, c.value)})
            << c.what;
        EXPECT_TRUE(actuator.getDataEncodingHex(c.deviceIndex).isEmpty());
    }

    // Limits themselves are fine: the servo's 29 states fill its length byte.
    MotorActuator servo("S", "s");
    servo.setConfigValue("plcSignalType", "SERVO");
    servo.setStateConfig(manyStates(29));
    EXPECT_EQ(servo.generateDataEncoding(1).size(), 3 + 20 + 29 * 8);
}
