#include "resources/base_actuator.h"
#include "resources/component_config_dialog.h"

#include "qt_print.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>
#include <limits>

namespace {

using IoList = QList<ComponentConfigDialog::IoConfig>;

// Every signal of an actuator, as text, in arrival order.
struct ActuatorEvents {
    QStringList events;
    explicit ActuatorEvents(BaseActuator* a)
    {
        QObject::connect(a, &BaseActuator::stateChanged, [this](BaseActuator::ActuatorState n, BaseActuator::ActuatorState o) {
            events << QStringLiteral("state:%1<-%2").arg(int(n)).arg(int(o));
        });
        QObject::connect(a, &BaseActuator::enabledChanged, [this](bool e) { events << QStringLiteral("enabled:%1").arg(e); });
        QObject::connect(a, &BaseActuator::configChanged, [this](const QJsonObject&) { events << "config"; });
        QObject::connect(a, &BaseActuator::parameterChanged, [this](const QString& k, const QVariant& v) {
            events << QStringLiteral("param:%1=%2").arg(k, v.toString());
        });
        QObject::connect(a, &BaseActuator::nameChanged, [this](const QString& t) { events << "name:" + t; });
        QObject::connect(a, &BaseActuator::descriptionChanged, [this](const QString& t) { events << "description:" + t; });
        QObject::connect(a, &BaseActuator::locationChanged, [this](const QString& t) { events << "location:" + t; });
        QObject::connect(a, &BaseActuator::executed, [this](const QString& c, const QVariant& v, bool ok) {
            events << QStringLiteral("executed:%1:%2:%3").arg(c, v.toString()).arg(ok);
        });
        QObject::connect(a, &BaseActuator::error, [this](const QString& m) { events << "error:" + m; });
        QObject::connect(a, &BaseActuator::currentStateChanged, [this](const QString& o, const QString& n) {
            events << QStringLiteral("current:%1->%2").arg(o, n);
        });
        QObject::connect(a, &BaseActuator::stateConfigChanged, [this](const StateConfig&) { events << "stateConfig"; });
    }
};

QJsonObject reparse(const QJsonObject& json)
{
    return QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
}

} // namespace

TEST(ActuatorTypes, NamesInBothDirections)
{
    const char* names[] = {"Motor", "Servo", "Pneumatic", "Hydraulic", "LED", "Relay",
                           "Speaker", "Heater", "Cooler", "Valve", "Pump", "Custom"};
    for (int code = 0; code < 12; ++code) {
        const auto type = static_cast<BaseActuator::ActuatorType>(code);
        EXPECT_EQ(BaseActuator::actuatorTypeToString(type), names[code]);
        EXPECT_EQ(BaseActuator::stringToActuatorType(names[code]), type);
    }
    EXPECT_EQ(BaseActuator::actuatorTypeToString(static_cast<BaseActuator::ActuatorType>(12)), "Unknown");
    for (const char* other : {"servo", "motor", "Unknown", ""})
        EXPECT_EQ(BaseActuator::stringToActuatorType(other), BaseActuator::CUSTOM) << other;
}

TEST(ActuatorFactory, ClassesAndGenericTypes)
{
    struct Case {
        BaseActuator::ActuatorType type;
        const char* typeString;
        bool generic;
    };
    const Case cases[] = {
        {BaseActuator::MOTOR, "Motor", false},   {BaseActuator::SERVO, "Servo", false},
        {BaseActuator::LED, "LED", false},       {BaseActuator::PUMP, "Pump", true},
        {BaseActuator::VALVE, "Valve", true},    {BaseActuator::RELAY, "Relay", true},
        {BaseActuator::CUSTOM, "Custom", true},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture quiet;
        auto actuator = BaseActuator::createActuator(c.type, "A_1", "执行器一");
        ASSERT_TRUE(actuator);
        EXPECT_EQ(actuator->parent(), nullptr);
        EXPECT_EQ(actuator->getType(), c.type);
        EXPECT_EQ(actuator->getTypeString(), c.typeString);
        EXPECT_EQ(actuator->serialize().value("type").toString(), c.typeString);
        if (c.generic) {
            EXPECT_NE(dynamic_cast<MotorActuator*>(actuator.get()), nullptr) << c.typeString;
        }
    }
    auto servo = BaseActuator::createActuator(BaseActuator::SERVO, "S", "s");
    ASSERT_NE(dynamic_cast<ServoActuator*>(servo.get()), nullptr);
    auto led = BaseActuator::createActuator(BaseActuator::LED, "L", "l");
    ASSERT_NE(dynamic_cast<LedActuator*>(led.get()), nullptr);

    // A pump written and read back through its type text is a pump again.
    auto pump = BaseActuator::createActuator(BaseActuator::PUMP, "P", "泵");
    const QJsonObject json = reparse(pump->serialize());
    auto again = BaseActuator::createActuator(BaseActuator::stringToActuatorType(json.value("type").toString()), "P", "泵");
    EXPECT_EQ(again->getType(), BaseActuator::PUMP);
}

TEST(ActuatorIdentity, SettersSignalOnlyRealChanges)
{
    MotorActuator motor("M", "电机");
    ActuatorEvents spy(&motor);
    motor.setName("电机");
    motor.setDescription("");
    motor.setLocation("");
    motor.setState(BaseActuator::IDLE);
    EXPECT_TRUE(spy.events.isEmpty());
    motor.setName("主电机");
    motor.setDescription("d");
    motor.setLocation("l");
    motor.emitStateChanged(BaseActuator::MAINTENANCE);
    motor.emitError("坏了");
    EXPECT_EQ(spy.events, (QStringList{"name:主电机", "description:d", "location:l", "state:4<-0", "state:2<-4",
                                       "error:坏了"}));
    EXPECT_TRUE(motor.validate());
    EXPECT_FALSE(MotorActuator("", "x").validate());
    EXPECT_FALSE(MotorActuator("x", "").validate());
}

TEST(ActuatorIdentity, DisablingAnActiveActuator)
{
    MotorActuator motor("M", "m");
    ActuatorEvents spy(&motor);
    motor.setState(BaseActuator::ACTIVE);
    spy.events.clear();
    motor.setEnabled(false);
    EXPECT_EQ(spy.events, (QStringList{"state:3<-1", "enabled:0"}));
    motor.setEnabled(false);
    EXPECT_EQ(spy.events.size(), 2);
    motor.setEnabled(true);
    EXPECT_EQ(spy.events.last(), QStringLiteral("enabled:1"));
    EXPECT_EQ(motor.getState(), BaseActuator::DISABLED);

    MotorActuator idle("I", "i");
    ActuatorEvents idleSpy(&idle);
    idle.setEnabled(false);
    EXPECT_EQ(idleSpy.events, QStringList{"enabled:0"});
}

TEST(ActuatorCommands, MotorServoAndLed)
{
    MotorActuator motor("M", "m");
    ActuatorEvents spy(&motor);
    motor.setEnabled(false);
    spy.events.clear();
    EXPECT_FALSE(motor.execute("setSpeed", 1500));
    EXPECT_TRUE(spy.events.isEmpty());
    EXPECT_EQ(motor.getSpeed(), 0.0);

    motor.setEnabled(true);
    spy.events.clear();
    EXPECT_TRUE(motor.execute("setSpeed", 1500));
    EXPECT_EQ(motor.getSpeed(), 1500.0);
    EXPECT_EQ(motor.getParameter("speed").toDouble(), 1500.0);
    EXPECT_EQ(motor.getConfigValue("speed").toDouble(), 1500.0);
    EXPECT_EQ(motor.getState(), BaseActuator::ACTIVE);
    EXPECT_EQ(spy.events, (QStringList{"state:1<-0", "param:speed=1500", "executed:setSpeed:1500:1"}));
    EXPECT_TRUE(motor.execute("setDirection", false));
    EXPECT_FALSE(motor.getDirection());
    EXPECT_EQ(motor.getParameter("clockwise").toBool(), false);
    EXPECT_EQ(motor.getStatusString(), QStringLiteral("Speed: 1500, Direction: CCW"));
    EXPECT_FALSE(motor.execute("SetSpeed", 1));
    EXPECT_EQ(spy.events.last(), QStringLiteral("executed:SetSpeed:1:0"));

    EXPECT_TRUE(motor.stop());
    EXPECT_EQ(motor.getSpeed(), 0.0);
    EXPECT_EQ(motor.getParameter("speed").toDouble(), 1500.0);
    EXPECT_TRUE(motor.reset());
    EXPECT_TRUE(motor.getDirection());
    EXPECT_EQ(motor.getState(), BaseActuator::IDLE);

    ServoActuator servo("S", "s");
    struct AngleCase {
        double angle;
        double storedAngle;
        double position;
    };
    const AngleCase angles[] = {{270, 180.0, 1.0}, {-5, 0.0, 0.0}, {90, 90.0, 0.5},
                                {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}};
    for (const AngleCase& c : angles) {
        servo.setAngle(c.angle);
        EXPECT_EQ(servo.getAngle(), c.storedAngle);
        EXPECT_EQ(servo.getPosition(), c.position);
    }
    servo.setAngle(45);
    servo.setPosition(0.5);
    EXPECT_EQ(servo.getAngle(), 45.0);
    EXPECT_EQ(servo.getPosition(), 0.5);
    servo.setPosition(1.5);
    EXPECT_EQ(servo.getPosition(), 1.0);
    servo.setPosition(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(servo.getPosition(), 0.0);
    EXPECT_TRUE(servo.execute("setAngle", "90"));
    EXPECT_EQ(servo.getStatusString(), QStringLiteral("Position: 0.50, Angle: 90.0°"));
    servo.reset();
    EXPECT_EQ(servo.getAngle(), 0.0);

    LedActuator led("L", "l");
    ActuatorEvents ledSpy(&led);
    EXPECT_FALSE(led.execute("On", QVariant()));
    EXPECT_EQ(ledSpy.events, (QStringList{"state:1<-0", "executed:On::0"}));
    EXPECT_TRUE(led.execute("on", QVariant()));
    EXPECT_EQ(led.getBrightness(), 255);
    led.setBrightness(300);
    EXPECT_EQ(led.getBrightness(), 255);
    led.setBrightness(-1);
    EXPECT_EQ(led.getBrightness(), 0);
    led.setBrightness(120);
    EXPECT_TRUE(led.execute("setColor", "red"));
    EXPECT_EQ(led.getStatusString(), QStringLiteral("Brightness: 120, Color: red"));
    led.reset();
    EXPECT_EQ(led.getBrightness(), 0);
    EXPECT_EQ(led.getColor(), QStringLiteral("white"));
    EXPECT_EQ(led.getParameter("brightness").toInt(), 120);
    led.setBrightness(80);
    led.stop();
    EXPECT_EQ(led.getParameter("brightness").toInt(), 0);
}

TEST(ActuatorLifecycle, SelfTestAndDiagnostics)
{
    MotorActuator motor("M", "m");
    motor.setState(BaseActuator::ACTIVE);
    ActuatorEvents spy(&motor);
    EXPECT_TRUE(motor.selfTest());
    EXPECT_EQ(spy.events, QStringList{"state:0<-1"});

    motor.setState(BaseActuator::ACTIVE);
    EXPECT_EQ(motor.getDiagnosticInfo(),
              (QStringList{"ID: M", "Name: m", "Type: Motor", "State: 1", "Enabled: Yes"}));
    motor.setLocation("A区");
    motor.setEnabled(false);
    EXPECT_EQ(motor.getDiagnosticInfo(),
              (QStringList{"ID: M", "Name: m", "Type: Motor", "State: 3", "Enabled: No", "Location: A区"}));
}

TEST(ActuatorConfig, KnownKeysBecomeParametersInListOrder)
{
    MotorActuator motor("M", "m");
    ActuatorEvents spy(&motor);
    QJsonObject seen;
    QObject::connect(&motor, &BaseActuator::configChanged, [&seen](const QJsonObject& c) { seen = c; });
    const QJsonObject config{{"useLmtSoftLimit", true}, {"speed", 12.5}, {"alias", "主轴"}, {"free", "x"}};
    motor.setConfig(config);
    EXPECT_EQ(spy.events, (QStringList{"param:alias=主轴", "param:speed=13", "param:useLmtSoftLimit=true", "config"}));
    EXPECT_EQ(seen, config);
    EXPECT_EQ(motor.getParameter("speed").toInt(), 13);
    EXPECT_EQ(motor.getConfig().value("speed").toDouble(), 13.0);
    EXPECT_EQ(motor.getConfig().value("free").toString(), QStringLiteral("x"));
    EXPECT_EQ(motor.getParameterKeys(), (QStringList{"alias", "speed", "useLmtSoftLimit"}));
}

TEST(ActuatorConfig, IntegerKeysAcceptTextAndRoundAndWarnOnTheRest)
{
    struct Case {
        QJsonValue given;
        int expected;
        bool warns;
    };
    const Case cases[] = {
        {1500, 1500, false},
        {12.5, 13, false},
        {-2.5, -3, false},
        {12.4, 12, false},
        {"1500", 1500, false},
        {" 7 ", 7, false},
        {"12.5", 13, false},
        {"abc", 0, true},
        {"", 0, true},
        {true, 0, true},
        {QJsonValue::Null, 0, true},
        {QJsonArray{1}, 0, true},
        {1e12, 0, true},
    };
    for (const Case& c : cases) {
        MotorActuator motor("M", "m");
        testsupport::LogCapture capture;
        motor.setConfig(QJsonObject{{"axisNumber", c.given}});
        EXPECT_EQ(motor.getParameter("axisNumber").toInt(), c.expected) << QJsonDocument(QJsonObject{{"v", c.given}}).toJson().toStdString();
        EXPECT_EQ(motor.getConfig().value("axisNumber").toInt(), c.expected);
        EXPECT_EQ(capture.texts("warning").size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_TRUE(capture.texts("warning").at(0).startsWith("执行器 M 的配置项 axisNumber 不是有效的整数: "));
        }
    }
}

TEST(ActuatorConfig, ConfigValuesAndParameterFallback)
{
    MotorActuator motor("M", "m");
    QSignalSpy configSpy(&motor, &BaseActuator::configChanged);
    QSignalSpy paramSpy(&motor, &BaseActuator::parameterChanged);
    motor.setConfigValue("plcSignalType", "SERVO");
    EXPECT_EQ(configSpy.count(), 1);
    EXPECT_EQ(paramSpy.count(), 0);
    EXPECT_FALSE(motor.getParameterKeys().contains("plcSignalType"));
    EXPECT_EQ(motor.getParameter("plcSignalType", "DO").toString(), QStringLiteral("SERVO"));
    EXPECT_EQ(motor.getConfigValue("missing", 7).toInt(), 7);

    motor.setParameter("speed", 10);
    motor.setParameter("speed", 10);
    EXPECT_EQ(paramSpy.count(), 2);
    motor.clearParameters();
    EXPECT_TRUE(motor.getParameterKeys().isEmpty());
    EXPECT_EQ(motor.getParameter("speed").toInt(), 10);
}

TEST(ActuatorJson, FreshActuatorHasSevenKeys)
{
    MotorActuator motor("M_1", "电机");
    const QJsonObject json = motor.serialize();
    EXPECT_EQ(json.keys(), (QStringList{"description", "enabled", "id", "location", "name", "state", "type"}));
    EXPECT_EQ(json.value("state").toInt(), 0);
    EXPECT_TRUE(json.value("enabled").toBool());
}

TEST(ActuatorJson, RoundTripOfEveryKind)
{
    for (int code = 0; code < 12; ++code) {
        const auto type = static_cast<BaseActuator::ActuatorType>(code);
        auto source = BaseActuator::createActuator(type, QStringLiteral("Dev_%1").arg(code), "设备");
        source->setDescription("描述");
        source->setLocation("工位3");
        source->setState(BaseActuator::MAINTENANCE);
        source->setEnabled(false);
        source->setConfig(QJsonObject{{"plcSignalType", "STEPPER"}, {"axisNumber", 3}, {"outputIndex", "DO1.2"}});
        source->setParameter("ioConfigs", QVariant::fromValue(IoList{{"DO1.2", "阀门"}, {"DO1.3", ""}}));
        source->setParameter("gain", 2.5);
        StateConfig states = StateConfig::createMotorStates();
        source->setStateConfig(states);
        source->setCurrentState("运行");

        const QJsonObject json = reparse(source->serialize());
        auto target = BaseActuator::createActuator(BaseActuator::stringToActuatorType(json.value("type").toString()),
                                                   json.value("id").toString(), "旧名");
        target->deserialize(json);

        EXPECT_EQ(target->getType(), type);
        // Read back as the original's own class; typeid is given references, as
        // a call in its operand (the pointer's operator*) would be evaluated.
        const BaseActuator& readBack = *target;
        const BaseActuator& original = *source;
        EXPECT_EQ(typeid(readBack), typeid(original));
        EXPECT_EQ(target->getName(), QStringLiteral("设备"));
        EXPECT_EQ(target->getDescription(), QStringLiteral("描述"));
        EXPECT_EQ(target->getLocation(), QStringLiteral("工位3"));
        EXPECT_FALSE(target->isEnabled());
        EXPECT_EQ(target->getState(), BaseActuator::MAINTENANCE);
        EXPECT_EQ(target->getParameter("axisNumber").toInt(), 3);
        EXPECT_EQ(target->getParameter("plcSignalType").toString(), QStringLiteral("STEPPER"));
        EXPECT_EQ(target->getParameter("gain").toDouble(), 2.5);
        const QVariant io = target->getParameter("ioConfigs");
        ASSERT_TRUE(io.canConvert<IoList>());
        EXPECT_EQ(io.value<IoList>(), (IoList{{"DO1.2", "阀门"}, {"DO1.3", ""}}));
        EXPECT_TRUE(target->hasStateConfig());
        EXPECT_EQ(target->getStateConfig().getStateNames(), states.getStateNames());
        EXPECT_EQ(target->getCurrentState(), QStringLiteral("运行"));
        EXPECT_EQ(target->getDataEncodingHex(1), source->getDataEncodingHex(1));
        EXPECT_EQ(reparse(target->serialize()), json);
    }
}

TEST(ActuatorJson, DeserializeSignalOrderAndWrongTypes)
{
    MotorActuator motor("M", "m");
    motor.setState(BaseActuator::ACTIVE);
    motor.setParameter("kept", 1);
    ActuatorEvents spy(&motor);
    const QJsonObject json{{"name", "n"},          {"description", 5},
                           {"enabled", false},     {"state", 4},
                           {"config", QJsonObject{{"speed", 9}}},
                           {"parameters", QJsonObject{{"b", 2}, {"a", 1}, {"ioConfigs", QJsonArray{QJsonObject{{"address", "DO0.1"}}, 3}}}},
                           {"stateConfig", StateConfig::createBinarySwitch().toJson()},
                           {"currentState", "开"}};
    motor.deserialize(json);
    ASSERT_GE(spy.events.size(), 10);
    EXPECT_EQ(spy.events.mid(0, 9), (QStringList{"name:n", "state:3<-1", "enabled:0", "state:4<-3", "param:speed=9",
                                                 "config", "param:a=1", "param:b=2", "param:ioConfigs="}));
    EXPECT_EQ(spy.events.last(), QStringLiteral("stateConfig"));
    EXPECT_EQ(motor.getDescription(), QString());
    EXPECT_EQ(motor.getParameter("kept").toInt(), 1);
    EXPECT_EQ(motor.getParameter("ioConfigs").value<IoList>(), (IoList{{"DO0.1", ""}}));
    EXPECT_EQ(motor.getCurrentState(), QStringLiteral("开"));

    // Without "parameters" the existing parameters stay; an ioConfigs that is
    // not an array is an ordinary parameter and is not written back.
    motor.deserialize(QJsonObject{{"parameters", QJsonObject{{"ioConfigs", "DO1.1"}}}});
    EXPECT_EQ(motor.getParameter("ioConfigs").toString(), QStringLiteral("DO1.1"));
    EXPECT_FALSE(motor.serialize().value("parameters").toObject().contains("ioConfigs"));
}
