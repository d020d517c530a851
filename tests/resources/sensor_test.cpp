/*
 * Checks the sensors from creation to saving: type names, simulated readings, range check and
 * rounding, timed sampling, configuration, status texts and JSON. Readings scripted by the test
 * replace random ones where exact values matter, and a recorder turns signals into an ordered list
 * of texts, so the order of notifications is checked as well as their content. A triggered reading
 * passes the range check and rounding before it is stored, announced and mapped to a named state.
 * JSON tests go through text where the kinds of values after parsing matter.
 */
#include "resources/base_sensor.h"
#include "resources/component_config_dialog.h"

#include "qt_print.h"
#include "support/log_capture.h"
#include "support/event_wait.h"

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

// A sensor whose readings are given by the test, one per readValue.
class ScriptedSensor : public BaseSensor {
public:
    // The identifier Scripted appears in the expected warnings, and the name 脚本 is the one that
    // the identity test sets again. No range is given, so tests that need limits call setRange.
    explicit ScriptedSensor(QList<QVariant> readings = {}) : BaseSensor("Scripted", "脚本", CUSTOM), m_readings(readings) {}
    void queue(const QVariant& value) { m_readings.append(value); }
    // Counts calls of readValue, which lets a test show that a disabled sensor is not read at all.
    int reads = 0;

    bool initialize() override { setState(IDLE); return true; }
    QVariant readValue() override
    {
        ++reads;
        // The change to READING and back to IDLE puts two state events ahead of whatever the
        // caller emits for the reading.
        setState(READING);
        // An empty queue gives 5.0 instead of failing, because a running timer may ask for more
        // readings than a test has queued.
        const QVariant value = m_readings.isEmpty() ? QVariant(5.0) : m_readings.takeFirst();
        setState(IDLE);
        return value;
    }
    bool calibrate() override { return true; }
    bool reset() override { return true; }
    QString getStatusString() const override { return {}; }

private:
    QList<QVariant> m_readings;
};

// Writes each connected signal as one text, new value before old, in the order of arrival. The
// lambdas hold this and the connections have no receiver object, so the recorder must stay in
// place as long as the sensor can emit.
struct SensorEvents {
    QStringList events;
    explicit SensorEvents(BaseSensor* s)
    {
        QObject::connect(s, &BaseSensor::valueChanged, [this](const QVariant& n, const QVariant& o) {
            events << QStringLiteral("value:%1<-%2").arg(n.toString(), o.toString());
        });
        QObject::connect(s, &BaseSensor::stateChanged, [this](BaseSensor::SensorState n, BaseSensor::SensorState o) {
            // States appear as numbers: 0 idle, 1 reading, 2 error, 3 disabled, and 4 while
            // calibrating.
            events << QStringLiteral("state:%1<-%2").arg(int(n)).arg(int(o));
        });
        QObject::connect(s, &BaseSensor::enabledChanged, [this](bool e) { events << QStringLiteral("enabled:%1").arg(e); });
        // Records that the configuration changed, without its content.
        QObject::connect(s, &BaseSensor::configChanged, [this](const QJsonObject&) { events << "config"; });
        QObject::connect(s, &BaseSensor::parameterChanged, [this](const QString& k, const QVariant& v) {
            events << QStringLiteral("param:%1=%2").arg(k, v.toString());
        });
        QObject::connect(s, &BaseSensor::nameChanged, [this](const QString& t) { events << "name:" + t; });
        QObject::connect(s, &BaseSensor::calibrationCompleted, [this](bool ok) { events << QStringLiteral("calibrated:%1").arg(ok); });
        QObject::connect(s, &BaseSensor::error, [this](const QString& m) { events << "error:" + m; });
        QObject::connect(s, &BaseSensor::dataReady, [this](const QVariant& v) { events << "data:" + v.toString(); });
        QObject::connect(s, &BaseSensor::currentStateChanged, [this](const QString& o, const QString& n) {
            events << QStringLiteral("current:%1->%2").arg(o, n);
        });
    }
};

// Sends the object through JSON text, so its values come back with the kinds the parser gives
// them, as after loading a file.
QJsonObject reparse(const QJsonObject& json)
{
    return QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
}

} // namespace

// The array follows the numeric order of the types, 0 to 21, so moving an enumerator breaks names
// and codes together. Names are matched with their case: "temperature" and "PH" fall back to
// CUSTOM, as does "Unknown", the text for a code outside the list.
TEST(SensorTypes, NamesInBothDirections)
{
    const char* names[] = {"Temperature", "Pressure", "Distance", "Light", "Humidity", "Gyroscope", "Accelerometer",
                           "Magnetic", "Sound", "Vibration", "Proximity", "Motion", "Current", "Voltage", "Flow",
                           "Level", "pH", "Gas", "Force", "Torque", "Position", "Custom"};
    for (int code = 0; code < 22; ++code) {
        const auto type = static_cast<BaseSensor::SensorType>(code);
        EXPECT_EQ(BaseSensor::sensorTypeToString(type), names[code]);
        EXPECT_EQ(BaseSensor::stringToSensorType(names[code]), type);
    }
    EXPECT_EQ(BaseSensor::sensorTypeToString(static_cast<BaseSensor::SensorType>(22)), "Unknown");
    for (const char* other : {"temperature", "PH", "Unknown", ""})
        EXPECT_EQ(BaseSensor::stringToSensorType(other), BaseSensor::CUSTOM) << other;
}

// Temperature and pressure have classes and defaults of their own. Light, level and custom sensors
// get the distance defaults, and light is shown to be a DistanceSensor, yet they report and save
// their own type.
TEST(SensorFactory, ClassesDefaultsAndGenericTypes)
{
    struct Case {
        BaseSensor::SensorType type;
        const char* typeName;
        const char* unit;
        double low;
        double high;
        double precision;
    };
    const Case cases[] = {
        {BaseSensor::TEMPERATURE, "Temperature", "°C", -40.0, 125.0, 0.1},
        {BaseSensor::PRESSURE, "Pressure", "Pa", 0.0, 1000000.0, 100.0},
        {BaseSensor::DISTANCE, "Distance", "cm", 2.0, 400.0, 0.1},
        {BaseSensor::LIGHT, "Light", "cm", 2.0, 400.0, 0.1},
        {BaseSensor::LEVEL, "Level", "cm", 2.0, 400.0, 0.1},
        {BaseSensor::CUSTOM, "Custom", "cm", 2.0, 400.0, 0.1},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture capture;
        auto sensor = BaseSensor::createSensor(c.type, "S_1", "传感器一");
        ASSERT_TRUE(sensor);
        // The returned smart pointer owns the sensor; a QObject parent would be a second owner and
        // delete it too.
        EXPECT_EQ(sensor->parent(), nullptr);
        EXPECT_EQ(sensor->getType(), c.type);
        EXPECT_EQ(sensor->getTypeString(), c.typeName);
        EXPECT_EQ(sensor->serialize().value("type").toString(), c.typeName);
        EXPECT_EQ(sensor->getUnit(), QString::fromUtf8(c.unit));
        EXPECT_EQ(sensor->getMinValue().metaType().id(), QMetaType::Double);
        EXPECT_EQ(sensor->getMinValue().toDouble(), c.low);
        EXPECT_EQ(sensor->getMaxValue().toDouble(), c.high);
        EXPECT_EQ(sensor->getPrecision(), c.precision);
        EXPECT_EQ(sensor->getResolution(), 0.001);
        EXPECT_EQ(sensor->getSampleRate(), 1000);
        EXPECT_FALSE(sensor->isAutoSampling());
        EXPECT_EQ(sensor->getState(), BaseSensor::IDLE);
        EXPECT_FALSE(sensor->getCurrentValue().isValid());
    }
    auto light = BaseSensor::createSensor(BaseSensor::LIGHT, "L", "l");
    EXPECT_NE(dynamic_cast<DistanceSensor*>(light.get()), nullptr);
    EXPECT_NE(dynamic_cast<TemperatureSensor*>(BaseSensor::createSensor(BaseSensor::TEMPERATURE, "T", "t").get()), nullptr);
    EXPECT_NE(dynamic_cast<PressureSensor*>(BaseSensor::createSensor(BaseSensor::PRESSURE, "P", "p").get()), nullptr);
}

TEST(SensorReadings, SimulatedRangesAndSteps)
{
    TemperatureSensor temperature("T", "t");
    DistanceSensor distance("D", "d");
    PressureSensor pressure("P", "p");
    for (int i = 0; i < 400; ++i) {
        const double t = temperature.readValue().toDouble();
        EXPECT_GE(t, 10.0 - 1e-9);
        EXPECT_LE(t, 29.9 + 1e-9);
        const double d = distance.readValue().toDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LE(d, 9.9 + 1e-9);
        // Tenths have no exact binary form, so ten times the reading is compared with the nearest
        // whole number within a tolerance.
        EXPECT_NEAR(d * 10.0, std::round(d * 10.0), 1e-6);
        const double p = pressure.readValue().toDouble();
        EXPECT_GE(p, 91325.0);
        EXPECT_LE(p, 111324.0);
        EXPECT_EQ(p, std::round(p));
    }
    EXPECT_EQ(distance.getState(), BaseSensor::IDLE);

    SensorEvents spy(&temperature);
    temperature.readValue();
    EXPECT_EQ(spy.events, (QStringList{"state:1<-0", "state:0<-1"}));

    // A maximum range of 0.05 is smaller than the 0.1 step, which leaves 0.0 as the reading. A
    // negative range also gives 0.0, not a negative distance.
    distance.setMaxRange(0.05);
    EXPECT_EQ(distance.readValue().toDouble(), 0.0);
    distance.setMaxRange(-3.0);
    EXPECT_EQ(distance.readValue().toDouble(), 0.0);
}

// Follows one queue of readings through triggerRead. A reading out of range still causes the two
// state events but is neither stored nor announced, so the previous value stays.
TEST(SensorReadings, TriggerReadChecksRoundsAndFollowsStates)
{
    ScriptedSensor sensor({1.0, 12.346, 150, QStringLiteral("x"), 40.0});
    sensor.setRange(2.0, 100.0);
    sensor.setStateConfig(StateConfig::createTemperatureStates());
    SensorEvents spy(&sensor);

    sensor.triggerRead();   // 1.0 below the range: dropped
    EXPECT_FALSE(sensor.getCurrentValue().isValid());
    EXPECT_EQ(spy.events, (QStringList{"state:1<-0", "state:0<-1"}));
    spy.events.clear();

    sensor.triggerRead();   // 12.346 rounds to 12.35 and is low
    EXPECT_NEAR(sensor.getCurrentValue().toDouble(), 12.35, 1e-9);
    // Two state events, then value, data and current state. The size is asserted because the next
    // lines index into the list.
    ASSERT_EQ(spy.events.size(), 5);
    // Just the start is compared, since a rounded double can print with extra digits at the end.
    EXPECT_TRUE(spy.events[2].startsWith("value:12.35"));
    EXPECT_TRUE(spy.events[3].startsWith("data:12.35"));
    EXPECT_EQ(spy.events[4], QStringLiteral("current:正常->低温"));

    sensor.triggerRead();   // an int above the range: dropped
    EXPECT_NEAR(sensor.getCurrentValue().toDouble(), 12.35, 1e-9);
    sensor.triggerRead();   // text counts as 0: below the range
    sensor.triggerRead();   // 40.0: high
    EXPECT_EQ(sensor.getCurrentState(), QStringLiteral("高温"));

    sensor.setEnabled(false);
    // The count is taken after disabling, so an unchanged count shows that triggerRead stops
    // before it calls readValue.
    const int reads = sensor.reads;
    sensor.triggerRead();
    EXPECT_EQ(sensor.reads, reads);
}

// Both ends of the range are valid. Text counts as 0, which lies within -40 to 125, and NaN passes
// because its comparisons with the limits are false.
TEST(SensorReadings, RangeCheckAndRounding)
{
    TemperatureSensor temperature("T", "t");
    struct RangeCase {
        QVariant value;
        bool valid;
    };
    const RangeCase ranges[] = {{-40.0, true}, {125.0, true}, {125.01, false}, {-40.01, false},
                                {QStringLiteral("abc"), true}, {std::numeric_limits<double>::quiet_NaN(), true}};
    for (const RangeCase& c : ranges)
        EXPECT_EQ(temperature.isValueValid(c.value), c.valid) << c.value.toString().toStdString();
    // Without a range any size of number is accepted.
    ScriptedSensor unbounded;
    EXPECT_TRUE(unbounded.isValueValid(1e300));
    EXPECT_TRUE(unbounded.isValueValid(-1e300));

    PressureSensor pressure("P", "p");
    // With a precision of 100, 149 / 100 = 1.49 rounds to 1 and gives 100, while 150 gives 1.5,
    // then 2, then 200. Halves go away from zero, so -150 becomes -200.
    EXPECT_EQ(pressure.processRawValue(149.0).toDouble(), 100.0);
    EXPECT_EQ(pressure.processRawValue(150.0).toDouble(), 200.0);
    EXPECT_EQ(pressure.processRawValue(-150.0).toDouble(), -200.0);
    // Rounding applies to doubles. An int or a text is handed back with its kind and value
    // unchanged.
    EXPECT_EQ(pressure.processRawValue(149).metaType().id(), QMetaType::Int);
    EXPECT_EQ(pressure.processRawValue(149).toInt(), 149);
    EXPECT_EQ(pressure.processRawValue(QStringLiteral("149")).toString(), QStringLiteral("149"));

    // A step of zero or less has nothing to round to.
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        pressure.setPrecision(step);
        EXPECT_EQ(pressure.processRawValue(149.37).toDouble(), 149.37);
    }
}

// Covers calibration, self test, reset and error handling, with the signals they send. The self
// test checks one reading against the range and reports the result without storing the value.
TEST(SensorLifecycle, CalibrateSelfTestResetAndErrors)
{
    DistanceSensor distance("D", "d");
    SensorEvents spy(&distance);
    EXPECT_TRUE(distance.calibrate());
    EXPECT_EQ(spy.events, (QStringList{"state:4<-0", "state:0<-4", "calibrated:1"}));

    // A new distance sensor reads 0.0 to 9.9 but accepts only 2.0 and more.
    int passed = 0;
    // Each round draws a new random reading, so the test can only ask that both outcomes occur
    // among the 300.
    for (int i = 0; i < 300; ++i)
        passed += distance.selfTest() ? 1 : 0;
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 300);
    EXPECT_FALSE(distance.getCurrentValue().isValid());

    ScriptedSensor scripted({1.0, 50.0});
    scripted.setRange(2.0, 100.0);
    EXPECT_FALSE(scripted.selfTest());
    EXPECT_TRUE(scripted.selfTest());

    // The first call makes 3.0 the current value. The second then shows that valueChanged is sent
    // even when old and new are equal.
    distance.emitValueChanged(3.0);
    spy.events.clear();
    distance.emitValueChanged(3.0);
    EXPECT_EQ(spy.events, QStringList{"value:3<-3"});
    EXPECT_TRUE(distance.reset());
    EXPECT_FALSE(distance.getCurrentValue().isValid());
    distance.emitError("断线");
    EXPECT_EQ(distance.getState(), BaseSensor::SENSOR_ERROR);
    // Skipping the first event leaves exactly these two, which also shows that reset sent none of
    // the recorded signals. The state changes before the error is announced, so a listener already
    // sees SENSOR_ERROR.
    EXPECT_EQ(spy.events.mid(1), (QStringList{"state:2<-0", "error:断线"}));
    // Initializing brings the sensor out of the error state.
    EXPECT_TRUE(distance.initialize());
    EXPECT_EQ(distance.getState(), BaseSensor::IDLE);
}

// Setting the name it already has sends nothing. Disabling an idle sensor leaves its state alone;
// disabling one that is reading moves it to DISABLED before enabledChanged is sent.
TEST(SensorLifecycle, EnablingAndIdentity)
{
    ScriptedSensor sensor;
    SensorEvents spy(&sensor);
    sensor.setName("脚本");
    EXPECT_TRUE(spy.events.isEmpty());
    sensor.setEnabled(false);
    EXPECT_EQ(spy.events, QStringList{"enabled:0"});
    EXPECT_EQ(sensor.getState(), BaseSensor::IDLE);

    sensor.setEnabled(true);
    // Stands in for a reading in progress, the case in which disabling changes the state.
    sensor.setState(BaseSensor::READING);
    spy.events.clear();
    sensor.setEnabled(false);
    EXPECT_EQ(spy.events, (QStringList{"state:3<-1", "enabled:0"}));
    sensor.setEnabled(true);
    // Enabling sets the flag but not the state, so DISABLED stays until something else changes it.
    EXPECT_EQ(sensor.getState(), BaseSensor::DISABLED);
}

// Neither way of starting works on a disabled sensor, and an interval of -1 means that no timer
// runs.
TEST(SensorSampling, FlagTimerAndIntervals)
{
    ScriptedSensor sensor;
    sensor.setEnabled(false);
    sensor.setAutoSampling(true);
    EXPECT_FALSE(sensor.isAutoSampling());
    EXPECT_EQ(sensor.samplingIntervalMs(), -1);
    sensor.startAutoSampling();
    EXPECT_FALSE(sensor.isAutoSampling());

    sensor.setEnabled(true);
    struct RateCase {
        int rate;
        int interval;
    };
    // The interval is 1000 / rate in whole milliseconds, so a rate of 3 gives 333 and 2000 gives
    // 0. An interval of 0 still counts as running.
    for (const RateCase& c : {RateCase{4, 250}, RateCase{3, 333}, RateCase{1000, 1}, RateCase{2000, 0}}) {
        sensor.setSampleRate(c.rate);
        sensor.setAutoSampling(true);
        EXPECT_TRUE(sensor.isAutoSampling());
        EXPECT_EQ(sensor.samplingIntervalMs(), c.interval) << c.rate;
        sensor.setAutoSampling(false);
        EXPECT_FALSE(sensor.isAutoSampling());
        EXPECT_EQ(sensor.samplingIntervalMs(), -1);
    }

    sensor.setSampleRate(4);
    sensor.startAutoSampling();
    // Changing the rate while sampling retimes the running timer to 1000 / 10 = 100 ms. After the
    // stop, a new rate must not start it again.
    sensor.setSampleRate(10);
    EXPECT_EQ(sensor.samplingIntervalMs(), 100);
    sensor.stopAutoSampling();
    EXPECT_FALSE(sensor.isAutoSampling());
    sensor.setSampleRate(20);
    EXPECT_EQ(sensor.samplingIntervalMs(), -1);
}

// The interval is a division by the rate, so a rate of zero must never reach it. A refused rate
// leaves the old one in force, here 50 with its 20 ms, and logs a warning with the rejected
// number.
TEST(SensorSampling, RatesOfZeroOrLessAreIgnored)
{
    ScriptedSensor sensor;
    sensor.setSampleRate(50);
    sensor.startAutoSampling();
    testsupport::LogCapture capture;
    for (int rate : {0, -5}) {
        sensor.setSampleRate(rate);
        EXPECT_EQ(sensor.getSampleRate(), 50);
        EXPECT_EQ(sensor.samplingIntervalMs(), 20);
    }
    EXPECT_EQ(capture.texts("warning"),
              (QStringList{"传感器 Scripted 的采样率 0 无效，已忽略", "传感器 Scripted 的采样率 -5 无效，已忽略"}));

    ScriptedSensor loaded;
    // Loading follows the same rule: the stored 0 is ignored, the default of 1000 remains, and
    // sampling starts at 1 ms.
    loaded.deserialize(QJsonObject{{"sampleRate", 0}, {"autoSampling", true}});
    EXPECT_EQ(loaded.getSampleRate(), 1000);
    EXPECT_EQ(loaded.samplingIntervalMs(), 1);
    loaded.stopAutoSampling();
}

// Runs the real timer in the event loop. The queued values 10, 20 and 35 fall in three different
// states, and the sensor starts in 正常, so each of them causes a state change.
TEST(SensorSampling, TimerTakesReadingsOnTheEventLoop)
{
    ScriptedSensor sensor;
    sensor.setStateConfig(StateConfig::createTemperatureStates());
    for (double v : {10.0, 20.0, 35.0})
        sensor.queue(v);
    // The spies exist before sampling starts, so the first reading cannot be missed.
    QSignalSpy data(&sensor, &BaseSensor::dataReady);
    QSignalSpy states(&sensor, &BaseSensor::currentStateChanged);
    sensor.setSampleRate(100);   // every 10 ms
    sensor.setAutoSampling(true);
    // One wait may end after a single reading, so it is repeated until three have come. On a
    // timeout wait returns false, the loop ends and the assertion below reports the shortfall.
    while (data.count() < 3 && data.wait(testsupport::kEventWaitMs)) {
    }
    sensor.stopAutoSampling();
    // More than three readings may arrive before the stop; the extra ones are 5.0 from the empty
    // queue, so the checks use the first three by index.
    ASSERT_GE(data.count(), 3);
    EXPECT_EQ(data.at(0).at(0).toDouble(), 10.0);
    EXPECT_EQ(data.at(2).at(0).toDouble(), 35.0);
    ASSERT_GE(states.count(), 3);
    EXPECT_EQ(states.at(0).at(1).toString(), QStringLiteral("低温"));
    EXPECT_EQ(states.at(1).at(1).toString(), QStringLiteral("正常"));
    EXPECT_EQ(states.at(2).at(1).toString(), QStringLiteral("高温"));

    // Disabling stops the timer: no further readings arrive.
    sensor.setAutoSampling(true);
    // Waiting for one more reading proves that the timer was running before the sensor is
    // disabled.
    ASSERT_TRUE(data.wait(testsupport::kEventWaitMs));
    sensor.setEnabled(false);
    EXPECT_FALSE(sensor.isAutoSampling());
    const int count = data.count();
    // 60 ms is six intervals of 10 ms, enough for a timer that was still running to show itself.
    EXPECT_FALSE(data.wait(60));
    EXPECT_EQ(data.count(), count);
}

// setConfig keeps the object and also copies the keys it knows into parameters, in its own fixed
// order, with configChanged last. Numbers become integers: 4000.4 gives 4000 and the text "3"
// gives 3. The key "other" causes no parameter signal.
TEST(SensorConfig, CopiesKnownKeysIntoParameters)
{
    ScriptedSensor sensor;
    SensorEvents spy(&sensor);
    const QJsonObject config{{"aiIndex", 2},          {"needConvert", "是"},     {"actualValue", "W10"},
                             {"sensorMaxValue", ""},  {"sensorMinValue", 5},      {"digitalMax", 4000.4},
                             {"inputIndex", "DI1.2"}, {"encoderNumber", "3"},    {"other", 1}};
    sensor.setConfig(config);
    EXPECT_EQ(spy.events, (QStringList{"param:aiIndex=2", "param:needConvert=是", "param:actualValueVar=W10",
                                       "param:digitalMax=4000", "param:inputIndex=DI1.2", "param:encoderNumber=3",
                                       "config"}));
    // An empty text and a number where an operand text is expected are both passed over, so these
    // parameters do not come into being.
    EXPECT_FALSE(sensor.getParameterKeys().contains("sensorMaxVar"));
    EXPECT_FALSE(sensor.getParameterKeys().contains("sensorMinVar"));
    EXPECT_EQ(sensor.getConfig().value("actualValue").toString(), QStringLiteral("W10"));
    // getConfig shows the value under the configuration key and under the parameter name it was
    // copied to.
    EXPECT_EQ(sensor.getConfig().value("actualValueVar").toString(), QStringLiteral("W10"));

    testsupport::LogCapture capture;
    sensor.setConfig(QJsonObject{{"aiIndex", "abc"}});
    EXPECT_EQ(sensor.getParameter("aiIndex").toInt(), 0);
    // The fallback of -1 tells a real 0 from a missing key or a value left as the text "abc".
    EXPECT_EQ(sensor.getConfig().value("aiIndex").toInt(-1), 0);
    EXPECT_EQ(capture.texts("warning"), QStringList{"传感器 Scripted 的配置项 aiIndex 不是有效的整数: abc"});

    sensor.clearParameters();
    EXPECT_TRUE(sensor.getParameterKeys().isEmpty());
    EXPECT_EQ(sensor.getParameter("aiIndex").toInt(), 0);

    sensor.setConfigValue("plcSignalType", "AI");
    // The fallback DI would come back if setConfigValue had not reached the parameter as well.
    EXPECT_EQ(sensor.getParameter("plcSignalType", "DI").toString(), QStringLiteral("AI"));
    EXPECT_EQ(sensor.getConfigValue("nothing", 4).toInt(), 4);
}

// Status texts show 0.0 before the first reading and round for display: 21.26 gives 21.3, and
// pressure has no decimals. The diagnostic lines keep the stored 21.26.
TEST(SensorTexts, StatusAndDiagnostics)
{
    TemperatureSensor temperature("T", "温度");
    EXPECT_EQ(temperature.getStatusString(), QStringLiteral("Temperature: 0.0 °C"));
    temperature.emitValueChanged(21.26);
    EXPECT_EQ(temperature.getStatusString(), QStringLiteral("Temperature: 21.3 °C"));
    DistanceSensor distance("D", "d");
    distance.emitValueChanged(3.0);
    EXPECT_EQ(distance.getStatusString(), QStringLiteral("Distance: 3.0 cm (ultrasonic)"));
    PressureSensor pressure("P", "p");
    pressure.emitValueChanged(101325.4);
    EXPECT_EQ(pressure.getStatusString(), QStringLiteral("Pressure: 101325 Pa (gauge)"));

    EXPECT_EQ(temperature.getDiagnosticInfo(),
              (QStringList{"ID: T", "Name: 温度", "Type: Temperature", "State: 0", "Enabled: Yes",
                           "Current Value: 21.26 °C"}));
    temperature.setDescription("炉温");
    // A description adds one line to the six above; an empty one is left out.
    EXPECT_EQ(temperature.getDiagnosticInfo().size(), 7);
}

// Scale names are matched exactly. "kelvin" is refused and leaves scale and parameter untouched,
// while "Kelvin" changes scale, unit and parameter together.
TEST(TemperatureScale, ScalesAndConversions)
{
    TemperatureSensor sensor("T", "t");
    sensor.setTemperatureScale("kelvin");
    EXPECT_EQ(sensor.getTemperatureScale(), QStringLiteral("Celsius"));
    EXPECT_FALSE(sensor.getParameterKeys().contains("temperatureScale"));
    sensor.setTemperatureScale("Kelvin");
    EXPECT_EQ(sensor.getUnit(), QStringLiteral("K"));
    EXPECT_EQ(sensor.getParameter("temperatureScale").toString(), QStringLiteral("Kelvin"));

    struct Case {
        double value;
        const char* from;
        const char* to;
        double expected;
    };
    // 212 °F gives (212 - 32) * 5 / 9 = 100 °C, and 273.15 K gives 0 °C, then 32 °F. With an
    // unknown scale such as Rankine the value comes back unconverted.
    const Case cases[] = {{212.0, "Fahrenheit", "Celsius", 100.0}, {0.0, "Celsius", "Kelvin", 273.15},
                          {5.0, "Rankine", "Celsius", 5.0},         {100.0, "Celsius", "Fahrenheit", 212.0},
                          {300.0, "Kelvin", "Kelvin", 300.0},       {273.15, "Kelvin", "Fahrenheit", 32.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(sensor.convertTemperature(c.value, c.from, c.to), c.expected, 1e-9);

    // The stored value is read in the sensor's current scale, so 300 means kelvin: 300 - 273.15 =
    // 26.85 °C, and 26.85 * 1.8 + 32 = 80.33 °F.
    sensor.emitValueChanged(300.0);
    EXPECT_NEAR(sensor.getTemperatureInCelsius(), 26.85, 1e-9);
    EXPECT_NEAR(sensor.getTemperatureInKelvin(), 300.0, 1e-9);
    EXPECT_NEAR(sensor.getTemperatureInFahrenheit(), 80.33, 1e-9);
}

TEST(SensorJson, NewTemperatureSensorKeys)
{
    TemperatureSensor sensor("T", "t");
    const QJsonObject json = sensor.serialize();
    // QJsonObject returns its keys sorted. The exact list also shows what a new sensor leaves out,
    // such as parameters and a current value.
    EXPECT_EQ(json.keys(), (QStringList{"autoSampling", "description", "enabled", "id", "location", "maxValue",
                                        "minValue", "name", "precision", "resolution", "sampleRate", "state", "type",
                                        "unit"}));
    EXPECT_EQ(json.value("minValue").toDouble(), -40.0);
    EXPECT_EQ(json.value("maxValue").toDouble(), 125.0);
}

// Fields that belong to one class must survive loading and take effect there, not just reappear
// among the parameters.
TEST(SensorJson, ClassFieldsAreRestoredOnLoad)
{
    TemperatureSensor source("T", "t");
    source.setTemperatureScale("Fahrenheit");
    TemperatureSensor target("T", "t");
    target.deserialize(reparse(source.serialize()));
    EXPECT_EQ(target.getUnit(), QStringLiteral("°F"));
    EXPECT_EQ(target.getParameter("temperatureScale").toString(), QStringLiteral("Fahrenheit"));
    EXPECT_EQ(target.getTemperatureScale(), QStringLiteral("Fahrenheit"));
    // 212 converts to 100 °C only if the loaded scale is really used for the calculation.
    target.emitValueChanged(212.0);
    EXPECT_NEAR(target.getTemperatureInCelsius(), 100.0, 1e-9);

    // A stored scale that is none of the three is not taken.
    TemperatureSensor odd("T", "t");
    odd.deserialize(QJsonObject{{"parameters", QJsonObject{{"temperatureScale", "Rankine"}}}});
    EXPECT_EQ(odd.getTemperatureScale(), QStringLiteral("Celsius"));

    DistanceSensor distance("D", "d");
    distance.setMeasurementMethod("laser");
    distance.setMaxRange(50.0);
    DistanceSensor distanceBack("D", "d");
    distanceBack.deserialize(reparse(distance.serialize()));
    EXPECT_EQ(distanceBack.getMeasurementMethod(), QStringLiteral("laser"));
    EXPECT_EQ(distanceBack.getMaxRange(), 50.0);
    // The maximum range is also the upper limit of valid values, so both must read 50 after
    // loading.
    EXPECT_EQ(distanceBack.getMaxValue().toDouble(), 50.0);

    PressureSensor pressure("P", "p");
    pressure.setPressureType("absolute");
    pressure.setReferenceValue(101325.0);
    PressureSensor pressureBack("P", "p");
    pressureBack.deserialize(reparse(pressure.serialize()));
    EXPECT_EQ(pressureBack.getPressureType(), QStringLiteral("absolute"));
    EXPECT_EQ(pressureBack.getReferenceValue(), 101325.0);
}

// Gives a sensor of each type values that differ from the defaults, saves it through text and
// loads it into a new one. The fractions used, such as 0.25 and -1.5, are exact in binary, so they
// can be compared without a tolerance.
TEST(SensorJson, RoundTripOfEveryKind)
{
    for (int code = 0; code < 22; ++code) {
        const auto type = static_cast<BaseSensor::SensorType>(code);
        auto source = BaseSensor::createSensor(type, QStringLiteral("Sen_%1").arg(code), "传感器");
        source->setDescription("描述");
        source->setLocation("工位1");
        source->setState(BaseSensor::MAINTENANCE);
        source->setUnit("mm");
        source->setRange(-1.5, 99.5);
        source->setPrecision(0.5);
        source->setResolution(0.25);
        source->setSampleRate(20);
        source->emitValueChanged(12.5);
        source->setConfig(QJsonObject{{"plcSignalType", "DI"}, {"inputIndex", "DI0.1"}, {"aiIndex", 4}});
        source->setParameter("ioConfigs", QVariant::fromValue(IoList{{"DI0.1", "急停"}, {"DI2.3", ""}}));
        source->setStateConfig(StateConfig::createLevelStates());
        source->setCurrentState("高");

        const QJsonObject json = reparse(source->serialize());
        // Type and identifier are taken from the JSON before the object exists, as they decide
        // which class is created. The name 旧名 must be replaced by the stored one.
        auto target = BaseSensor::createSensor(BaseSensor::stringToSensorType(json.value("type").toString()),
                                               json.value("id").toString(), "旧名");
        target->deserialize(json);

        EXPECT_EQ(target->getType(), type);
        // Read back as the original's own class; typeid is given references, as
        // a call in its operand (the pointer's operator*) would be evaluated.
        const BaseSensor& readBack = *target;
        const BaseSensor& original = *source;
        EXPECT_EQ(typeid(readBack), typeid(original));
        EXPECT_EQ(target->getName(), QStringLiteral("传感器"));
        EXPECT_EQ(target->getDescription(), QStringLiteral("描述"));
        EXPECT_EQ(target->getLocation(), QStringLiteral("工位1"));
        EXPECT_EQ(target->getState(), BaseSensor::MAINTENANCE);
        EXPECT_EQ(target->getUnit(), QStringLiteral("mm"));
        EXPECT_EQ(target->getMinValue().toDouble(), -1.5);
        EXPECT_EQ(target->getMaxValue().toDouble(), 99.5);
        EXPECT_EQ(target->getPrecision(), 0.5);
        EXPECT_EQ(target->getResolution(), 0.25);
        EXPECT_EQ(target->getSampleRate(), 20);
        EXPECT_EQ(target->getCurrentValue().toDouble(), 12.5);
        EXPECT_EQ(target->getParameter("inputIndex").toString(), QStringLiteral("DI0.1"));
        EXPECT_EQ(target->getParameter("aiIndex").toInt(), 4);
        EXPECT_EQ(target->getParameter("ioConfigs").value<IoList>(), (IoList{{"DI0.1", "急停"}, {"DI2.3", ""}}));
        EXPECT_EQ(target->getStateConfig().getStateNames(), StateConfig::createLevelStates().getStateNames());
        EXPECT_EQ(target->getCurrentState(), QStringLiteral("高"));
        EXPECT_EQ(target->getDataEncodingHex(1), source->getDataEncodingHex(1));
        // Saving the loaded sensor again must give the same JSON, which also covers fields that
        // have no check of their own above.
        EXPECT_EQ(reparse(target->serialize()), json);
    }
}

// Wrong kinds do not stop the load; the field falls to an empty or zero value: the number 3 as a
// name gives an empty name, and "no" for enabled gives false. The state 1.5 is no whole number and
// gives IDLE.
TEST(SensorJson, ReaderToleratesWrongTypes)
{
    ScriptedSensor sensor;
    sensor.setParameter("kept", "yes");
    sensor.deserialize(QJsonObject{{"name", 3},
                                   {"enabled", "no"},
                                   {"state", 1.5},
                                   {"precision", "x"},
                                   {"parameters", QJsonObject{{"ioConfigs", QJsonArray{QJsonObject{{"address", "DI1.1"}, {"note", "n"}}, 7}}}}});
    EXPECT_EQ(sensor.getName(), QString());
    EXPECT_FALSE(sensor.isEnabled());
    EXPECT_EQ(sensor.getState(), BaseSensor::IDLE);
    EXPECT_EQ(sensor.getPrecision(), 0.0);
    // Loaded parameters are added to those already set, so "kept" survives.
    EXPECT_EQ(sensor.getParameter("kept").toString(), QStringLiteral("yes"));
    // The 7 in the list is not an object and is skipped, while the entry before it is kept.
    EXPECT_EQ(sensor.getParameter("ioConfigs").value<IoList>(), (IoList{{"DI1.1", "n"}}));
    // With precision 0 a reading is stored as it came.
    sensor.setEnabled(true);
    // The sensor had to be enabled first, since the load switched it off and triggerRead would not
    // have taken this value. Invalid limits then remove the range.
    sensor.queue(7.123);
    sensor.setRange(QVariant(), QVariant());
    sensor.triggerRead();
    EXPECT_EQ(sensor.getCurrentValue().toDouble(), 7.123);
}

// Parameters hold the point list as a QVariant, so it must come back as the same type. A plain
// text must not convert to it, or an address stored by mistake would pass as a list.
TEST(IoConfigRecord, HeldInAVariantUnderItsName)
{
    const IoList list{{"DI0.3", "门"}};
    const QVariant variant = QVariant::fromValue(list);
    EXPECT_TRUE(variant.canConvert<IoList>());
    EXPECT_EQ(qvariant_cast<IoList>(variant), list);
    EXPECT_FALSE(QVariant(QStringLiteral("DI0.3")).canConvert<IoList>());
    // The registered type names are compared literally, so renaming or moving the type shows up
    // here.
    EXPECT_STREQ(QMetaType::fromType<ComponentConfigDialog::IoConfig>().name(), "ComponentConfigDialog::IoConfig");
    EXPECT_STREQ(QMetaType::fromType<IoList>().name(), "QList<ComponentConfigDialog::IoConfig>");
    const ComponentConfigDialog::IoConfig empty;
    EXPECT_TRUE(empty.address.isEmpty());
    EXPECT_TRUE(empty.note.isEmpty());
}
