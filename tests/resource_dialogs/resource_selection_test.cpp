/*
 * Checks the logic behind the selection dialog without opening a window: building and filtering
 * rows, remembering a choice across filters, writing it to a node and wording the messages. Rows
 * are read from the registry, a DeviceChoice collects ids and aliases from what is shown and
 * marked, and applyToNode turns two such choices into references and reports what was refused. The
 * registry is shared by the whole process, so the fixture empties it around each test.
 */
#include "resource_dialogs/resource_selection.h"

#include "graph/node_node.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

using namespace resourceselection;

class ResourceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quiet = std::make_unique<testsupport::LogCapture>();
        registry()->resetForTesting();
    }
    void TearDown() override
    {
        registry()->resetForTesting();
        quiet.reset();
    }
    static ResourceManager* registry() { return ResourceManager::getInstance(); }
    // Registers a distance sensor whose name equals its id. A negative aiIndex leaves the
    // configuration unset, which differs from an index of 0.
    static std::shared_ptr<BaseSensor> addSensor(const char* id, const char* signal, int aiIndex = -1)
    {
        auto sensor = BaseSensor::createSensor(BaseSensor::DISTANCE, QString::fromUtf8(id), QString::fromUtf8(id));
        sensor->setParameter("plcSignalType", QString::fromUtf8(signal));
        if (aiIndex >= 0)
            sensor->setConfig(QJsonObject{{"aiIndex", aiIndex}});
        registry()->registerSensor(sensor);
        return sensor;
    }
    static QStringList ids(const QList<DeviceRow>& rows)
    {
        QStringList result;
        for (const DeviceRow& row : rows)
            result << row.id;
        return result;
    }
    std::unique_ptr<testsupport::LogCapture> quiet;
};

TEST_F(ResourceSelectionTest, RowsCarryTheDeviceAndAnalogueInputsComeFirstByNumber)
{
    auto motor = BaseActuator::createActuator(BaseActuator::MOTOR, "m2", QStringLiteral("电机"));
    motor->setEnabled(false);
    registry()->registerActuator(motor);
    registry()->registerActuator(BaseActuator::createActuator(BaseActuator::LED, "m1", "灯"));
    const QList<DeviceRow> actuators = actuatorRows(*registry());
    ASSERT_EQ(ids(actuators), QStringList({"m1", "m2"}));
    EXPECT_EQ(actuators[0].typeName, "LED");
    EXPECT_EQ(actuators[1].name, QStringLiteral("电机"));
    EXPECT_FALSE(actuators[1].enabled);

    addSensor("a", "DI");
    addSensor("b", "AI", 3);
    addSensor("c", "AI", 1);
    addSensor("d", "AI");
    addSensor("e", "ENCODER");
    // Analogue inputs lead, ordered by aiIndex: d has none and comes before c with 1 and b with 3.
    // The other signal types follow, here a and e. Sorting by id alone would give a, b, c, d, e.
    EXPECT_EQ(ids(sensorRows(*registry())), QStringList({"d", "c", "b", "a", "e"}));
}

TEST_F(ResourceSelectionTest, FiltersNarrowByTypeNameAndSearchText)
{
    DeviceRow row;
    row.id = "motor_7";
    row.name = QStringLiteral("上料电机");
    row.typeName = "Motor";
    struct Case {
        const char* type;
        const char* search;
        bool shown;
    };
    // An empty text does not restrict. The type must match whole and in case, so "motor" fails
    // against "Motor". The search ignores case and outer blanks and looks into both id and name:
    // "MOTOR_" and "  7 " find motor_7. Both conditions must hold, so LED with 电机 is refused.
    const Case cases[] = {
        {"", "", true},         {"Motor", "", true},    {"Servo", "", false}, {"motor", "", false},
        {"", "上料", true},     {"", "MOTOR_", true},   {"", "  7 ", true},   {"", "下料", false},
        {"Motor", "电机", true}, {"LED", "电机", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowMatches(row, QString::fromUtf8(c.type), QString::fromUtf8(c.search)), c.shown)
            << c.type << "|" << c.search;
}

TEST_F(ResourceSelectionTest, HiddenRowsKeepTheirSelection)
{
    DeviceChoice choice;
    // The first list holds the ids shown, the second those of them that are marked. An id missing
    // from the first says nothing about its selection.
    choice.updateFromShown({"a", "b", "c"}, {"a", "c"});
    EXPECT_EQ(choice.selected(), QStringList({"a", "c"}));
    // There is a current id only while exactly one device is chosen, as after keepOnly below.
    EXPECT_TRUE(choice.currentId().isEmpty());
    // A search shows only b: a and c stay selected, b joins them.
    choice.updateFromShown({"b"}, {"b"});
    EXPECT_EQ(choice.selected(), QStringList({"a", "c", "b"}));
    // Deselecting a shown row drops it, hidden ones stay.
    choice.updateFromShown({"b", "c"}, {"b"});
    EXPECT_EQ(choice.selected(), QStringList({"a", "b"}));
    choice.keepOnly({"b"});
    EXPECT_EQ(choice.currentId(), "b");

    DeviceChoice single;
    single.setMultiSelection(false);
    single.updateFromShown({"a", "b"}, {"a"});
    // With single selection a new mark replaces the hidden a; merging as above would leave two
    // devices chosen.
    single.updateFromShown({"b"}, {"b"});
    EXPECT_EQ(single.selected(), QStringList({"b"}));
    // A search that hides the one selected row keeps it selected.
    single.updateFromShown({"a"}, {});
    EXPECT_EQ(single.selected(), QStringList({"b"}));
    // Deselecting it while it is shown drops it.
    single.updateFromShown({"a", "b"}, {});
    EXPECT_TRUE(single.selected().isEmpty());
}

// An alias never set and one set to empty are kept apart: the first reads as the id, the second
// stays empty.
TEST_F(ResourceSelectionTest, AliasesDefaultToTheIdAndKeepEmptyTexts)
{
    DeviceChoice choice;
    EXPECT_EQ(choice.aliasOf("m1"), "m1");
    choice.setAlias("m1", "");
    EXPECT_EQ(choice.aliasOf("m1"), "");
    EXPECT_EQ(choice.aliases().size(), 1);
}

TEST_F(ResourceSelectionTest, ApplyingCountsOnlyTheReferencesTheNodeTook)
{
    registry()->registerActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "m1", "电机"));
    addSensor("s1", "DI");
    Node node(std::weak_ptr<Scene>(), QStringLiteral("上料"));
    DeviceChoice actuators;
    // "gone" is chosen but was never registered, so the node refuses it. It must appear among the
    // refused ids and not in the count.
    actuators.updateFromShown({"m1", "gone"}, {"m1", "gone"});
    actuators.setAlias("m1", QStringLiteral("主电机"));
    DeviceChoice sensors;
    sensors.updateFromShown({"s1"}, {"s1"});

    const AppliedReferences applied = applyToNode(node, actuators, sensors);
    EXPECT_EQ(applied.actuators, 1);
    EXPECT_EQ(applied.sensors, 1);
    EXPECT_EQ(applied.refusedActuators, QStringList({"gone"}));
    EXPECT_EQ(node.getActuatorAlias("m1"), QStringLiteral("主电机"));
    EXPECT_EQ(node.getSensorAlias("s1"), "s1");
    EXPECT_FALSE(node.hasActuatorReference("gone"));
    EXPECT_EQ(appliedMessage(node.getTitle(), applied),
              QStringLiteral("已为节点 '上料' 添加 1 个执行器和 1 个传感器引用\n未添加（设备未注册或ID无效）: gone"));
    // Without refused ids the message has no second line.
    EXPECT_EQ(appliedMessage("n", AppliedReferences{2, 1, {}, {}}),
              QStringLiteral("已为节点 'n' 添加 2 个执行器和 1 个传感器引用"));
    // A title may itself contain a place marker. Filling the text with chained arg() calls would
    // put the count 2 into the title and give 阀2, so the title has to come through unchanged.
    EXPECT_EQ(appliedMessage("阀%2", AppliedReferences{2, 1, {}, {}}),
              QStringLiteral("已为节点 '阀%2' 添加 2 个执行器和 1 个传感器引用"));
}

TEST_F(ResourceSelectionTest, SummaryProposedIdsAndTakenIds)
{
    Node node(std::weak_ptr<Scene>(), QStringLiteral("节点A"));
    EXPECT_EQ(summaryText(0, 0, nullptr), QStringLiteral("共选择 0 个执行器和 0 个传感器\n"));
    EXPECT_EQ(summaryText(2, 1, &node), QStringLiteral("共选择 2 个执行器和 1 个传感器\n将应用到节点: 节点A"));
    // The number is reduced to its last four digits: 1234567 gives 4567. It is not padded, so
    // 20000 gives 0 and not 0000.
    EXPECT_EQ(proposedDeviceId("actuator", 1234567), "actuator_4567");
    EXPECT_EQ(proposedDeviceId("sensor", 20000), "sensor_0");
    registry()->registerActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "x1", "电机"));
    addSensor("x2", "DI");
    // Actuators and sensors share one range of ids: x1 is taken by an actuator, x2 by a sensor.
    EXPECT_TRUE(isDeviceIdTaken(*registry(), "x1"));
    EXPECT_TRUE(isDeviceIdTaken(*registry(), "x2"));
    EXPECT_FALSE(isDeviceIdTaken(*registry(), "x3"));
}

} // namespace
