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

#include <gtest/gtest.h>

namespace {

// The variable manager is one instance shared by the whole process, so its tables are emptied
// before and after each test. gtest builds a new fixture for every test, so the banks start fresh
// too.
class VariableSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager()->clearAll();
        manager()->initialize(0x10000);
    }
    void TearDown() override { manager()->clearAll(); }
    static TypedVariableManager* manager() { return TypedVariableManager::getInstance(); }

    // addVariable gets no value here; it is written afterwards into the entry found by name, so
    // names must differ within a table. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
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

// Each value, as an unsigned number cut to 16 bits, lands in word `index`
// of the bank of its own letter, and only there.
TEST_F(VariableSyncTest, EachValueLandsInWordIndexOfItsOwnBank)
{
    using WB = Tessary::RegisterBanks::WordBank;
    struct Case {
        const char* code;
        int index;
        QVariant value;
        WB bank;
        uint16_t word;
    };
    // 70000 - 65536 leaves 4464, 0x12345678 keeps its low half 0x5678, and 65535 is the largest
    // value that passes uncut. F6 holds a text that has to arrive as the number 12.
    const Case cases[] = {
        {"G", 3, 1234, WB::G, 1234},
        {"G", 4, 70000, WB::G, 4464},   // cut to 16 bits
        {"W", 5, 7, WB::W, 7},
        {"W", 7, 0x12345678u, WB::W, 0x5678},
        {"T", 2, 50, WB::T, 50},
        {"V", 1, 7, WB::V, 7},
        {"F", 2, 9, WB::F, 9},
        {"F", 6, QStringLiteral("12"), WB::F, 12},
        {"Ai", 0, 5, WB::Ai, 5},
        {"Ao", 9, 6, WB::Ao, 6},
        {"Pe", 10, 8, WB::Pe, 8},
        {"Se", 11, 65535, WB::Se, 65535},
    };
    // All variables exist before the single sync, so a value that strays into another case's word
    // can show there.
    for (const Case& c : cases)
        add(QLatin1String(c.code), QStringLiteral("%1_%2").arg(QLatin1String(c.code)).arg(c.index), c.index, c.value);
    const Tessary::VariableSyncCounts counts = Tessary::syncVariableValues(banks);

    for (const Case& c : cases)
        EXPECT_EQ(banks.word(c.bank, uint32_t(c.index)), c.word) << c.code << c.index;
    // Nothing reaches the words 2 x index and 2 x index + 1.
    for (uint32_t w : {10u, 11u, 14u, 15u})
        EXPECT_EQ(banks.mb_get_Wreg(w), 0) << "W" << w;
    // Taking an index for a double word would put F2 into words 4 and 5 and F6 into 12 and 13; the
    // W words above follow from W5 and W7 in the same way.
    for (uint32_t f : {4u, 5u, 12u, 13u})
        EXPECT_EQ(banks.mb_get_Freg(f), 0) << "F" << f;
    EXPECT_EQ(counts.g, 2);
    EXPECT_EQ(counts.w, 2);
    EXPECT_EQ(counts.t, 1);
    EXPECT_EQ(counts.others, 7);
}

TEST_F(VariableSyncTest, EmptyTablesWriteNothing)
{
    EXPECT_FALSE(Tessary::syncVariableValues(banks).any());
}

TEST(CoordinateSync, SendsKeysZeroToThirtyOneOnly)
{
    // The table is static and outlives a test, hence the clearing here and at the end. Keys 0 and
    // 31 are the ends of the range and 40 lies past it, so two of three entries count.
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
    // The stepper is registered first with a speed of its own, so 500 instead of 7 shows that the
    // signal type decides, not the order.
    auto stepper = std::make_shared<ServoActuator>("a1", "步进");
    stepper->setParameter("plcSignalType", "STEPPER");
    stepper->setConfigValue("speed", 7);
    auto servo = std::make_shared<ServoActuator>("b2", "伺服");
    servo->setParameter("plcSignalType", "SERVO");
    servo->setConfigValue("speed", 500);
    // The two acceleration keys hold different numbers, so the result tells which one wins.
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
