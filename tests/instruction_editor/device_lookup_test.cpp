// The device registry as the signal pages read it.
#include <gtest/gtest.h>

#include <QComboBox>

#include "instruction_editor/device_lookup.h"
#include "instruction_editor/page_helpers.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "resources/state_config.h"

namespace {

// Registers sensors in the shared ResourceManager and checks what the device lookup and the input
// combo make of them. The helper builds a sensor from parameters, configuration values and state
// names; the test then reads the result through defaultDeviceLookup(), so both sides meet in that
// one instance. It is cleared before and after the test, since a leftover sensor would change the
// counts and positions.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

class RegistryLookupTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::getInstance()->clear(); }

    void addSensor(const char* id, const char* name, std::initializer_list<std::pair<const char*, const char*>> parameters,
                   std::initializer_list<std::pair<const char*, const char*>> config = {}, QStringList states = {})
    {
        auto sensor = BaseSensor::createSensor(BaseSensor::PROXIMITY, S(id), S(name));
        ASSERT_TRUE(sensor);
        for (const auto& [key, value] : parameters)
            sensor->setParameter(S(key), S(value));
        for (const auto& [key, value] : config)
            sensor->setConfigValue(S(key), S(value));
        StateConfig states_;
        for (const QString& s : states) {
            StateDefinition d;
            d.name = s;
            states_.addState(d);
        }
        // Set even when no names were given, so such a sensor has an empty list of states.
        sensor->setStateConfig(states_);
        ASSERT_TRUE(ResourceManager::getInstance()->registerSensor(sensor));
    }
};

TEST_F(RegistryLookupTest, SensorsInIdOrderWithTheirPointsAliasesAndStates)
{
    ResourceManager::getInstance()->clear();
    // S2 is registered first and must still come out second.
    addSensor("S2", "门限", {{"plcSignalType", "DI"}, {"inputIndex", "DI1.1"}, {"alias", ""}}, {{"alias", "门"}});
    // The blanks around DI have to be trimmed away by the lookup.
    addSensor("S1", "光电", {{"plcSignalType", " DI "}, {"inputIndex", "DI0.3"}, {"alias", "启动按钮"}}, {},
              {S("有料"), S("无料")});
    const QList<DeviceSignal> sensors = defaultDeviceLookup()->sensors();
    ASSERT_EQ(sensors.size(), 2);
    EXPECT_EQ(sensors.at(0).name, S("光电"));
    EXPECT_EQ(sensors.at(0).signalType, S("DI"));
    EXPECT_EQ(sensors.at(0).states, (QStringList{S("有料"), S("无料")}));
    EXPECT_EQ(sensors.at(1).alias, S("门")) << "an empty parameter falls back to the configuration";

    QComboBox inputs;
    populateDiComboWithAliases(&inputs, defaultDeviceLookup());
    // Each group holds eight points, so DI0.3 is row 3 and DI1.1 is row 8 + 1 = 9.
    EXPECT_EQ(inputs.itemText(3), S("DI0.3 启动按钮"));
    EXPECT_EQ(inputs.itemData(3).toString(), S("DI0.3"));
    EXPECT_EQ(inputs.itemText(9), S("DI1.1 门"));
}

}  // namespace
