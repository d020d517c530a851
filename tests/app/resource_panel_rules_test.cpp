/*
 * Checks how actuators and sensors are ordered in lists, how the text of an output or input point
 * is split into module and bit, how a number is read from the end of an id, and how free ids are
 * proposed. The order tests register devices in the ResourceManager singleton in a scrambled order
 * and compare the whole sorted id list. The proposer tests reuse those helpers after replacing the
 * clock, which is static state and so has to be put back when each test ends. The parsing tests
 * work on plain strings and leave the registry alone.
 */
#include "app/resource_panel_rules.h"
#include "app_fixture.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "support/case_name.h"

#include <QJsonObject>

namespace {

class DeviceListOrderTest : public AppStateTest {
protected:
    static ResourceManager& registry() { return *ResourceManager::getInstance(); }

    // An empty name falls back to the id. An empty signalType leaves plcSignalType unset, which is
    // how a test makes an untyped device.
    static void actuator(const QString& id, const QString& signalType, const QJsonObject& config = {},
                         const QString& name = QString())
    {
        auto device = BaseActuator::createActuator(BaseActuator::MOTOR, id, name.isEmpty() ? id : name);
        if (!signalType.isEmpty())
            device->setParameter("plcSignalType", signalType);
        device->setConfig(config);
        registry().registerActuator(device);
    }

    static void sensor(const QString& id, const QString& signalType, const QJsonObject& config = {})
    {
        auto device = BaseSensor::createSensor(BaseSensor::POSITION, id, id);
        device->setParameter("plcSignalType", signalType);
        device->setConfig(config);
        registry().registerSensor(device);
    }
};

TEST_F(DeviceListOrderTest, ActuatorsListByTypeThenUntypedLast)
{
    actuator("a_ethercat", "ETHERCAT");
    actuator("a_do", "DO");
    actuator("a_servo", "SERVO");
    actuator("a_none", QString());
    actuator("a_ao", "AO");
    actuator("a_stepper", "STEPPER");
    // Types rank DO, AO, STEPPER, SERVO, ETHERCAT, with the untyped device last. Sorting by id
    // would put a_ao first, so the ids alone can't produce this list.
    EXPECT_EQ(DeviceListOrder::sortedActuatorIds(registry()),
              (QStringList{"a_do", "a_ao", "a_stepper", "a_servo", "a_ethercat", "a_none"}));
    EXPECT_EQ(DeviceListOrder::signalTypeOf(*registry().getActuator("a_none")), "Motor");
}

TEST_F(DeviceListOrderTest, DigitalOutputsByModuleThenBit)
{
    actuator("x_1", "DO", {{"outputIndex", "X1"}});
    actuator("x_2", "DO", {{"outputIndex", "DO1.10"}});
    actuator("x_3", "DO", {{"outputIndex", "DO2.7"}});
    actuator("x_4", "DO", {{"outputIndex", "DO1.2"}});
    actuator("x_5", "DO", {}, "DO1.0");   // no outputIndex: its name is read
    actuator("x_6", "DO", {{"outputIndex", "DO0.7"}});
    // Module and bit compare as numbers: DO0.7, DO1.0, DO1.2, DO1.10, DO2.7. Compared as text,
    // DO1.10 would come before DO1.2. X1 can't be read as a point and goes last.
    EXPECT_EQ(DeviceListOrder::sortedActuatorIds(registry()),
              (QStringList{"x_6", "x_5", "x_4", "x_2", "x_3", "x_1"}));
}

TEST_F(DeviceListOrderTest, AxesAndChannelsByNumberWithOneForMissing)
{
    actuator("s_a", "STEPPER", {{"axisNumber", 3}});
    actuator("s_b", "STEPPER", {{"axisNumber", 2}});
    actuator("s_c", "STEPPER");
    actuator("o_a", "AO", {{"aoIndex", 2}});
    actuator("o_b", "AO", {{"aoIndex", 1}});
    // s_c has no axisNumber and counts as axis 1, ahead of axes 2 and 3.
    EXPECT_EQ(DeviceListOrder::sortedActuatorIds(registry()), (QStringList{"o_b", "o_a", "s_c", "s_b", "s_a"}));
}

TEST_F(DeviceListOrderTest, SensorsWithoutARuleOrderByTheirIdNumber)
{
    sensor("pulse_10", "PULSE");
    sensor("pulse", "PULSE");
    sensor("pulse_2", "PULSE");
    sensor("di_b", "DI", {{"inputIndex", "DI1.5"}});
    sensor("di_a", "DI", {{"inputIndex", "DI0.9"}});
    sensor("enc_b", "ENCODER", {{"encoderNumber", 2}});
    sensor("enc_a", "ENCODER", {{"encoderNumber", 1}});
    sensor("ai", "AI", {{"aiIndex", 1}});
    // PULSE sensors are ordered by the number in the id: pulse gives 0, pulse_2 gives 2 and
    // pulse_10 gives 10.
    EXPECT_EQ(DeviceListOrder::sortedSensorIds(registry()),
              (QStringList{"di_a", "di_b", "ai", "enc_a", "enc_b", "pulse", "pulse_2", "pulse_10"}));
}

struct IoPointCase {
    const char* text;
    const char* prefix;
    int module;
    int bit;
};

void PrintTo(const IoPointCase& c, std::ostream* out) { testsupport::printCaseName(out, c.text, c.prefix); }

class IoPointTest : public ::testing::TestWithParam<IoPointCase> {};

TEST_P(IoPointTest, ReadsModuleAndBitOrSortsLast)
{
    const IoPointCase& c = GetParam();
    // The pair 999, 999 is the result for text that doesn't match. The prefix is case-sensitive,
    // and exactly one dot with a number on both sides is required.
    EXPECT_EQ(DeviceListOrder::ioPoint(c.text, c.prefix), qMakePair(c.module, c.bit)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, IoPointTest,
                         ::testing::Values(IoPointCase{"DO0.7", "DO", 0, 7}, IoPointCase{"DO1.10", "DO", 1, 10},
                                           IoPointCase{"DI2.3", "DI", 2, 3}, IoPointCase{"DI2.3", "DO", 999, 999},
                                           IoPointCase{"do1.2", "DO", 999, 999}, IoPointCase{"DO1", "DO", 999, 999},
                                           IoPointCase{"DO1.2.3", "DO", 999, 999},
                                           IoPointCase{"DOa.1", "DO", 999, 999}, IoPointCase{"X1", "DO", 999, 999},
                                           IoPointCase{"", "DO", 999, 999}));

TEST(DeviceListOrderIds, NumberAfterTheLastUnderscore)
{
    EXPECT_EQ(DeviceListOrder::idNumber("sensor_pulse_10"), 10);
    EXPECT_EQ(DeviceListOrder::idNumber("sensor"), 0);
    EXPECT_EQ(DeviceListOrder::idNumber("sensor_x"), 0);
    EXPECT_EQ(DeviceListOrder::idNumber("sensor_"), 0);
}

class DeviceIdProposerTest : public DeviceListOrderTest {
protected:
    void TearDown() override
    {
        // The clock is static, so a value left in place would reach the tests that run next in
        // this process.
        DeviceIdProposer::setClock({});
        DeviceListOrderTest::TearDown();
    }
    static void fixClock(qint64 ms)
    {
        DeviceIdProposer::setClock([ms] { return ms; });
    }
};

TEST_F(DeviceIdProposerTest, ClockMillisecondsModuloTenThousand)
{
    fixClock(1700000004821);
    // 1700000004821 modulo 10000 is 4821. The later 1700000000007 gives a plain 7, without leading
    // zeros.
    EXPECT_EQ(DeviceIdProposer::proposeActuatorId(registry()), "actuator_4821");
    EXPECT_EQ(DeviceIdProposer::proposeSensorId(registry()), "sensor_4821");
    fixClock(1700000000007);
    EXPECT_EQ(DeviceIdProposer::proposeActuatorId(registry()), "actuator_7");
}

TEST_F(DeviceIdProposerTest, ATakenIdIsNeverProposed)
{
    fixClock(1700000004821);
    actuator("actuator_4821", "DO");
    actuator("actuator_4822", "DO");
    sensor("sensor_4821", "DI");
    // 4821 and 4822 are taken, so the search moves up to 4823. Sensors are checked apart from
    // actuators: actuator_4822 doesn't block sensor_4822.
    EXPECT_EQ(DeviceIdProposer::proposeActuatorId(registry()), "actuator_4823");
    EXPECT_EQ(DeviceIdProposer::proposeSensorId(registry()), "sensor_4822");
    // The numbers wrap round below 10000.
    fixClock(9999);
    actuator("actuator_9999", "DO");
    EXPECT_EQ(DeviceIdProposer::proposeActuatorId(registry()), "actuator_0");
}

} // namespace
