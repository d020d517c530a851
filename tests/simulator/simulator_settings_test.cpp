// The simulator's settings store: keys, types, defaults and what a save
// leaves behind.
#include "simulator/simulator_settings.h"
#include "simulator/simulator_sync.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using Tessary::AxisSimParam;
using Tessary::SimulatorSettings;

// Gives each test an empty settings store. raw() opens the store that SimulatorSettings uses, so a
// test can plant values behind its back and see exactly which keys a save wrote.
class SimulatorSettingsTest : public ::testing::Test {
protected:
    // The sync writes the removal out before the test's first load.
    void SetUp() override
    {
        raw().clear();
        raw().sync();
    }
    void TearDown() override { raw().clear(); }
    static QSettings& raw()
    {
        // One object serves all tests, so a group opened on it stays open across calls until
        // endGroup().
        static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvanta", "SimulatorDialog");
        // Each access first writes out pending changes and takes in those made elsewhere. A value
        // set through the returned reference is still pending, which is why the tests sync again
        // after setValue.
        settings.sync();
        return settings;
    }
};

TEST_F(SimulatorSettingsTest, AnEmptyStoreGivesTheDefaults)
{
    const QMap<int, int> points = SimulatorSettings::loadAxisZeroPoints();
    // Zero points are input numbers counted from 1, so every axis starts at the first input.
    EXPECT_EQ(points, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    const QMap<int, AxisSimParam> params = SimulatorSettings::loadAxisSimParams();
    ASSERT_EQ(params.size(), 4);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(params[n], SimulatorSettings::defaultAxisSimParam(n));
    // The two slaves differ only in their port.
    const std::pair<int, const char*> slaves[] = {{1, "COM1"}, {2, "COM3"}};
    for (const auto& [slave, port] : slaves) {
        const SerialConfig c = SimulatorSettings::loadSlaveSerialConfig(slave);
        EXPECT_EQ(c.portName, port);
        EXPECT_EQ(c.baudRate, 19200);
        EXPECT_EQ(c.dataBits, QSerialPort::Data8);
        EXPECT_EQ(c.parity, QSerialPort::EvenParity);
        EXPECT_EQ(c.stopBits, QSerialPort::OneStop);
        EXPECT_EQ(c.flowControl, QSerialPort::NoFlowControl);
    }
}

TEST_F(SimulatorSettingsTest, ZeroPointsOutsideTheInputsLoadAsTheFirst)
{
    // The valid range is 1 to 24, and 24 itself is kept. The text abc does not convert to a number
    // and ends up at 1 like the values out of range.
    const std::pair<QVariant, int> cases[] = {{0, 1}, {25, 1}, {24, 24}, {9, 9}, {"abc", 1}, {-3, 1}};
    for (const auto& [stored, loaded] : cases) {
        raw().setValue("AxisZeroConfig/axis2", stored);
        raw().sync();
        EXPECT_EQ(SimulatorSettings::loadAxisZeroPoints().value(2), loaded) << stored.toString().toStdString();
    }
    // Only axis 2 is in the map; the axes it leaves out are saved with the default 1.
    SimulatorSettings::saveAxisZeroPoints({{2, 24}});
    raw().sync();
    EXPECT_EQ(raw().value("AxisZeroConfig/axis2").toInt(), 24);
    EXPECT_EQ(raw().value("AxisZeroConfig/axis4").toInt(), 1);   // all four keys are written
}

TEST_F(SimulatorSettingsTest, SavingTheParametersReplacesTheWholeGroup)
{
    // The planted values are a group beyond the four axes, a key no parameter uses, a speed above
    // 32 bits and an axis number that differs from its group. The first two must vanish with the
    // save, the last two must load as stored.
    raw().setValue("AxisSimParams/axis7/speed", 3);
    raw().setValue("AxisSimParams/axis1/oldKey", 3);
    raw().setValue("AxisSimParams/axis3/speed", qlonglong(5000000000LL));
    raw().setValue("AxisSimParams/axis2/axisNumber", 7);
    raw().sync();

    QMap<int, AxisSimParam> params = SimulatorSettings::loadAxisSimParams();
    EXPECT_EQ(params[3].speed, 5000000000LL);
    EXPECT_EQ(params[2].axisNumber, 7);
    // The store keeps a negative value as it is; clamping happens only in axisParamFor().
    params[1].gearNumerator = -5;
    // The save fills in the missing axis with its default, so four groups are still written.
    params.remove(4);
    SimulatorSettings::saveAxisSimParams(params);
    raw().sync();

    // Until the matching endGroup(), keys given to raw() are relative to this group, because the
    // object is shared.
    raw().beginGroup("AxisSimParams");
    EXPECT_EQ(raw().childGroups(), (QStringList{"axis1", "axis2", "axis3", "axis4"}));
    for (const QString& axis : raw().childGroups()) {
        raw().beginGroup(axis);
        // One key for each of the seven parameter fields; a surviving oldKey would make axis1
        // count eight.
        EXPECT_EQ(raw().childKeys().size(), 7) << axis.toStdString();
        raw().endGroup();
    }
    raw().endGroup();
    const QMap<int, AxisSimParam> again = SimulatorSettings::loadAxisSimParams();
    EXPECT_EQ(again[3].speed, 5000000000LL);
    EXPECT_EQ(again[1].gearNumerator, -5);
    EXPECT_EQ(again[4], SimulatorSettings::defaultAxisSimParam(4));
}

TEST_F(SimulatorSettingsTest, SerialSettingsComeBackAsStored)
{
    SerialConfig c;
    c.portName = "/dev/ttyUSB0";
    // Not a standard rate, so it comes back right only if the plain number is stored.
    c.baudRate = 12345;
    c.dataBits = QSerialPort::Data7;
    c.parity = QSerialPort::OddParity;
    c.stopBits = QSerialPort::OneAndHalfStop;
    c.flowControl = QSerialPort::SoftwareControl;
    SimulatorSettings::saveSlaveSerialConfig(2, c);
    raw().sync();
    // Parity and stop bits are stored as the QSerialPort enum values: OddParity is 3, and
    // OneAndHalfStop is also 3, not 2.
    EXPECT_EQ(raw().value("SerialConfigSlave2/parity").toInt(), 3);
    EXPECT_EQ(raw().value("SerialConfigSlave2/stopBits").toInt(), 3);
    const SerialConfig back = SimulatorSettings::loadSlaveSerialConfig(2);
    EXPECT_EQ(back.portName, c.portName);
    EXPECT_EQ(back.baudRate, 12345);
    EXPECT_EQ(back.dataBits, c.dataBits);
    EXPECT_EQ(back.parity, c.parity);
    EXPECT_EQ(back.stopBits, c.stopBits);
    EXPECT_EQ(back.flowControl, c.flowControl);
    // Each slave has its own group, so saving slave 2 leaves slave 1 at its default.
    EXPECT_EQ(SimulatorSettings::loadSlaveSerialConfig(1).portName, "COM1");
}

// These functions work on the maps and numbers passed in, so the test needs no store and no
// fixture.
TEST(SimulatorSettingsRules, AbsentEntriesMeanTheDefaults)
{
    EXPECT_EQ(SimulatorSettings::zeroPointOf({}, 5), 1);
    EXPECT_EQ(SimulatorSettings::axisSimParamOf({}, 5), SimulatorSettings::defaultAxisSimParam(5));
    EXPECT_EQ(SimulatorSettings::defaultAxisSimParam(5).axisNumber, 5);
    // Eight inputs share a byte, and points count from 1: point 9 is (9 - 1) / 8 = 1, remainder 0,
    // so DI1.0, and point 24 is DI2.7. Points out of range are named like the first.
    const std::pair<int, const char*> names[] = {{1, "DI0.0"}, {9, "DI1.0"}, {24, "DI2.7"}, {0, "DI0.0"}, {25, "DI0.0"}};
    for (const auto& [point, name] : names)
        EXPECT_EQ(SimulatorSettings::inputName(point), name);
}

TEST(AxisParamPush, ClampsNarrowsAndDerivesTheCreepSpeed)
{
    struct Case {
        int64_t speed;
        uint32_t creep;
    };
    // The creep speed is a tenth of the speed, but at least 1 for a positive one: 250 gives 25,
    // and 5 gives 0, raised to 1. Zero and negative speeds give 0.
    const Case cases[] = {{5, 1}, {0, 0}, {9, 1}, {10, 1}, {250, 25}, {-7, 0}};
    for (const Case& c : cases) {
        AxisSimParam p = SimulatorSettings::defaultAxisSimParam(1);
        p.speed = c.speed;
        EXPECT_EQ(Tessary::axisParamFor(p).creep_speed, c.creep) << c.speed;
    }
    // In order: axis number, speed, acceleration, deceleration, homing acceleration, gear
    // numerator and denominator. The negative acceleration becomes 0, and homing takes over the
    // run speed.
    AxisSimParam p{2, 1000, -5, 300, 40, 131072, 10000};
    const Tessary::plc_axis_param_t r = Tessary::axisParamFor(p);
    EXPECT_EQ(r.acc_time, 0u);
    EXPECT_EQ(r.dec_time, 300u);
    EXPECT_EQ(r.run_speed, 1000u);
    EXPECT_EQ(r.home_speed, 1000u);
    EXPECT_EQ(r.home_acc_time, 40u);
    EXPECT_EQ(r.gear_num, 131072u);
    EXPECT_EQ(r.gear_den, 10000u);
    EXPECT_EQ(r.backlash, 0u);
    p.speed = 5000000000LL;   // beyond 32 bits: cut
    // Unlike negative values, large ones are not clamped: 5000000000 - 4294967296 leaves
    // 705032704.
    EXPECT_EQ(Tessary::axisParamFor(p).run_speed, uint32_t(5000000000LL & 0xFFFFFFFF));
}

} // namespace
