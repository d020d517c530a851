// Project data pushed into the simulated controller: variable values into
// the banks, coordinates into the interpolation, servo settings.
#include "resources/base_actuator.h"
#include "resources/resource_manager.h"
#include "simulator/controller_simulator.h"
#include "simulator/simulator_sync.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

class VariableSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager()->clearAll();
        manager()->initialize(0x10000);
    }
    void TearDown() override { manager()->clearAll(); }
    static TypedVariableManager* manager() { return TypedVariableManager::getInstance(); }

    void add(const QString& code, const QString& name, int index, const QVariant& value)
    {
        ASSERT_GE(manager()->addVariable(code, name, QString(), true, QString(), index), 0) << name.toStdString();
        TypedVariableTable* table = manager()->getTable(code);
        ASSERT_NE(table, nullptr);
        for (VariableEntry* e : table->getAllVariables())
            if (e->name == name)
                e->value = value;
    }

    Tessary::RegisterBanks banks;
};

TEST_F(VariableSyncTest, WritesEveryIndexedValueIntoItsBank)
{
    add("G", "G3", 3, 1234);
    add("G", "G4", 4, 70000);   // a 16-bit bank keeps the low word
    add("T", "T2", 2, 50);
    add("V", "V1", 1, 7);
    add("W", "W2", 2, 0x12345678u);
    add("F", "F1", 1, 1.5);
    const Tessary::VariableSyncCounts counts = Tessary::syncVariableValues(banks);

    EXPECT_EQ(banks.mb_get_Greg(3), 1234);
    EXPECT_EQ(banks.mb_get_Greg(4), 4464);
    EXPECT_EQ(banks.mb_get_Treg(2), 50);
    EXPECT_EQ(banks.mb_get_Vreg(1), 7);
    // W keeps all 32 bits in two words, low word first.
    EXPECT_EQ(banks.mb_get_Wreg(4), 0x5678);
    EXPECT_EQ(banks.mb_get_Wreg(5), 0x1234);
    // F keeps the single-precision bits exactly.
    const float f = 1.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    EXPECT_EQ(banks.mb_get_Freg(2), bits & 0xFFFF);
    EXPECT_EQ(banks.mb_get_Freg(3), bits >> 16);
    EXPECT_EQ(counts.g, 2);
    EXPECT_EQ(counts.w, 1);
    EXPECT_EQ(counts.t, 1);
    EXPECT_EQ(counts.others, 2);
}

TEST_F(VariableSyncTest, EmptyTablesWriteNothing)
{
    EXPECT_FALSE(Tessary::syncVariableValues(banks).any());
}

TEST(CoordinateSync, SendsKeysZeroToThirtyOneOnly)
{
    CoordinateTable::clearAllCoordinates();
    CoordinateTable::setCoordinate(0, 1, 2, 3, 4);
    CoordinateTable::setCoordinate(31, 5, 6, 7, 8);
    CoordinateTable::setCoordinate(40, 9, 9, 9, 9);
    Tessary::ControllerSimulator sim;
    EXPECT_EQ(Tessary::syncCoordinates(sim.executor()), 2);
    CoordinateTable::clearAllCoordinates();
}

TEST(InterpolationSync, WithoutAServoEverythingIsZero)
{
    ResourceManager::getInstance()->resetForTesting();
    const Tessary::InterpolationParams p = Tessary::interpolationParamsFromServos();
    EXPECT_EQ(p.speed, 0u);
    EXPECT_EQ(p.acceleration, 0u);
    EXPECT_EQ(p.deceleration, 0u);
}

TEST(InterpolationSync, TakesTheFirstServoWithItsPreferredKeys)
{
    ResourceManager* registry = ResourceManager::getInstance();
    registry->resetForTesting();
    auto stepper = std::make_shared<ServoActuator>("a1", "步进");
    stepper->setParameter("plcSignalType", "STEPPER");
    stepper->setConfigValue("speed", 7);
    auto servo = std::make_shared<ServoActuator>("b2", "伺服");
    servo->setParameter("plcSignalType", "SERVO");
    servo->setConfigValue("speed", 500);
    servo->setConfigValue("accelerationTime", 30);
    servo->setConfigValue("accelTime", 99);
    servo->setConfigValue("decelTime", -40);
    ASSERT_TRUE(registry->registerActuator(stepper));
    ASSERT_TRUE(registry->registerActuator(servo));
    const Tessary::InterpolationParams p = Tessary::interpolationParamsFromServos();
    EXPECT_EQ(p.speed, 500u);
    EXPECT_EQ(p.acceleration, 30u);
    EXPECT_EQ(p.deceleration, 0u) << "a negative setting goes as 0";
    registry->resetForTesting();
}

} // namespace
