/*
 * Checks how a node keeps references to actuators and sensors by id and reacts to their events.
 * The fixture fills the shared device registry with two actuators and one sensor, installs a
 * counting content view and makes one node. Tests then change either the node's references or the
 * registry and look at aliases, status texts and the refresh count. The registry is a singleton,
 * so it is reset before and after each test, and the content factory has to be set before the node
 * builds its view.
 */
#include "graph_fixture.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"

namespace {

using graphtest::FakeContent;

// A content view that counts how often the node asks it to rebuild its
// connected objects.
class CountingContent : public FakeContent {
public:
    using FakeContent::FakeContent;
    void updateConnectedObjects() override { ++refreshes; }
    int refreshes = 0;
};

class NodeResourceRefsTest : public graphtest::GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        quiet = std::make_unique<testsupport::LogCapture>();
        ResourceManager::getInstance()->resetForTesting();
        Node::setContentFactory([](std::weak_ptr<Node> node) -> INodeContent* { return new CountingContent(node); });
        registry()->registerActuator(std::make_shared<MotorActuator>("m1", "电机"));
        registry()->registerActuator(std::make_shared<MotorActuator>("m2", "电机二"));
        registry()->registerSensor(std::make_shared<TemperatureSensor>("t1", "温度"));
        node = makeNode();
    }
    void TearDown() override
    {
        // The node goes first, while the devices it refers to are still registered.
        node.reset();
        ResourceManager::getInstance()->resetForTesting();
        quiet.reset();
        GraphTest::TearDown();
    }
    static ResourceManager* registry() { return ResourceManager::getInstance(); }
    // The cast relies on the factory set in SetUp: with another kind of view it would give null
    // and the dereference would crash.
    int refreshes() { return dynamic_cast<CountingContent*>(node->getContentWidget())->refreshes; }

    std::unique_ptr<testsupport::LogCapture> quiet;
    std::shared_ptr<Node> node;
};

TEST_F(NodeResourceRefsTest, InvalidOrUnknownIdsAreRefused)
{
    // The first four ids are malformed, being empty or holding a space, tab or newline. "nope" is
    // well formed and refused only because no such actuator is registered.
    for (const char* id : {"", "m 1", "m\t1", "m\n1", "nope"})
        EXPECT_FALSE(node->addActuatorReference(QString::fromUtf8(id), "a")) << id;
    EXPECT_EQ(node->getActuatorReferenceCount(), 0);
    EXPECT_FALSE(node->addSensorReference("m1", "x")) << "an actuator is no sensor";
    EXPECT_TRUE(node->isValidResourceId("a-b.c"));
}

TEST_F(NodeResourceRefsTest, AliasesDefaultToTheIdAndFollowTheLastAdd)
{
    ASSERT_TRUE(node->addSensorReference("t1", ""));
    EXPECT_EQ(node->getSensorAlias("t1"), "t1");
    ASSERT_TRUE(node->addActuatorReference("m1", "左"));
    // Adding an id again replaces its alias and leaves the count at 1.
    ASSERT_TRUE(node->addActuatorReference("m1", "右"));
    EXPECT_EQ(node->getActuatorReferenceCount(), 1);
    EXPECT_EQ(node->getActuatorAlias("m1"), "右");
    EXPECT_EQ(node->getActuatorAlias("m9"), "m9");
    // Unlike an add, the setter stores an empty alias as it is and does not fall back to the id.
    node->setActuatorAlias("m1", "");
    EXPECT_EQ(node->getActuatorAlias("m1"), "");
    // Setting an alias does not create a reference for an id the node lacks.
    node->setActuatorAlias("m9", "x");
    EXPECT_FALSE(node->hasActuatorReference("m9"));
    // "m2" is registered, but the node does not refer to it, and that decides the status.
    EXPECT_EQ(node->getActuatorStatus("m2"), "Not Referenced");
    EXPECT_FALSE(node->readSensor("t9").isValid());
    EXPECT_TRUE(node->removeActuatorReference("m1"));
    EXPECT_FALSE(node->removeActuatorReference("m1"));
}

TEST_F(NodeResourceRefsTest, VanishedDevicesAreReportedAndCleared)
{
    ASSERT_TRUE(node->addActuatorReference("m2", ""));
    ASSERT_TRUE(node->addSensorReference("t1", ""));
    EXPECT_TRUE(node->validateReferences());
    // Unregistering leaves the node's references in place; they only turn invalid, until
    // clearInvalidReferences drops them.
    registry()->unregisterActuator("m2");
    registry()->unregisterSensor("t1");
    EXPECT_EQ(node->getActuatorStatus("m2"), "Not Found");
    EXPECT_EQ(node->getMissingResources(), (QStringList{"Actuator: m2", "Sensor: t1"}));
    EXPECT_FALSE(node->validateReferences());
    node->clearInvalidReferences();
    EXPECT_TRUE(node->validateReferences());
    EXPECT_TRUE(node->getMissingResources().isEmpty());
    EXPECT_EQ(node->getActuatorReferenceCount() + node->getSensorReferenceCount(), 0);
}

TEST_F(NodeResourceRefsTest, ReferencedDeviceEventsRefreshTheContentOnce)
{
    ASSERT_TRUE(node->addActuatorReference("m1", ""));
    // The repeated add must not subscribe twice, or the one event below would count as two
    // refreshes.
    ASSERT_TRUE(node->addActuatorReference("m1", "again"));
    registry()->setActuatorEnabled("m1", false);
    EXPECT_EQ(refreshes(), 1);
    registry()->setActuatorEnabled("m2", false);
    EXPECT_EQ(refreshes(), 1) << "an actuator the node does not refer to";

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(node->addSensorReference("t1", ""));
    // Holding the sensor here keeps it alive after it is unregistered, so it can still emit
    // further down.
    auto sensor = registry()->getSensor("t1");
    emit sensor->valueChanged(21.5, 20.0);
    EXPECT_EQ(refreshes(), 2) << "one reaction per value change";

    auto replacement = std::make_shared<TemperatureSensor>("t1", "新温度");
    registry()->unregisterSensor("t1");
    // The reference follows the id, so the new object is picked up without another add. The swap
    // itself refreshes nothing: 2 before it, 3 after one value change.
    registry()->registerSensor(replacement);
    emit replacement->valueChanged(1, 0);
    EXPECT_EQ(refreshes(), 3);
    emit sensor->valueChanged(2, 1);
    EXPECT_EQ(refreshes(), 3) << "the replaced sensor is no longer followed";

    node->removeSensorReference("t1");
    emit replacement->valueChanged(3, 1);
    EXPECT_EQ(refreshes(), 3);
}

} // namespace
