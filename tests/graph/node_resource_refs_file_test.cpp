// A node's device references in the project file: written with the node
// when it has any, read back with their aliases, and files without them
// unchanged.
#include "graph_fixture.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace graphtest;

namespace {

// The device registry is a process-wide singleton, so it is emptied on both sides of each test.
// Otherwise a device registered by one test would still resolve in the next and change what counts
// as missing.
class NodeResourceRefsFileTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        quiet = std::make_unique<testsupport::LogCapture>();
        ResourceManager::getInstance()->resetForTesting();
        registry()->registerActuator(std::make_shared<MotorActuator>("m1", "电机"));
        registry()->registerSensor(std::make_shared<TemperatureSensor>("t1", "温度"));
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->resetForTesting();
        quiet.reset();
        GraphTest::TearDown();
    }
    static ResourceManager* registry() { return ResourceManager::getInstance(); }
    // Reads in the order deserializePre, initUi, deserializePost, with no user sockets requested.
    // Each call returns a separate node on the fixture's scene, so a test can load several
    // snippets.
    std::shared_ptr<Node> load(const char* json)
    {
        rapidjson::Document doc = parse(json);
        auto node = std::make_shared<Node>(scene, QStringLiteral("n"));
        node->deserializePre(doc);
        node->initUi({}, {});
        node->deserializePost(doc);
        return node;
    }
    std::unique_ptr<testsupport::LogCapture> quiet;
};

TEST_F(NodeResourceRefsFileTest, ReferencesSurviveASaveAndALoad)
{
    auto node = makeNode(QStringLiteral("上料"));
    ASSERT_TRUE(node->addActuatorReference("m1", QStringLiteral("主电机")));
    // An empty alias is accepted and comes back as the id itself, which is why "t1" is expected
    // after the load.
    ASSERT_TRUE(node->addSensorReference("t1", ""));
    QTemporaryDir dir;
    const std::string path = dir.filePath("refs.json").toStdString();
    ASSERT_TRUE(scene->saveToFile(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"resourceReferences\""));

    // The file is loaded into the scene that wrote it. A count of 1, not 2, shows that loading
    // replaces the nodes already there.
    ASSERT_TRUE(scene->loadFromFile(path));
    ASSERT_EQ(scene->getNodes().size(), 1);
    const std::shared_ptr<Node> read = scene->getNodes().first();
    EXPECT_EQ(read->getActuatorAlias("m1"), QStringLiteral("主电机"));
    EXPECT_EQ(read->getSensorAlias("t1"), "t1");
    EXPECT_TRUE(read->validateReferences());
}

TEST_F(NodeResourceRefsFileTest, NodesWithoutReferencesAreWrittenAsBefore)
{
    auto node = makeNode();
    EXPECT_EQ(compact(node->serialize()).find("resourceReferences"), std::string::npos);
    auto old = load(R"({"id": 3, "title": "旧"})");
    EXPECT_EQ(old->getActuatorReferenceCount(), 0);
    EXPECT_EQ(old->getSensorReferenceCount(), 0);
}

TEST_F(NodeResourceRefsFileTest, BadMembersAreSkippedAndMissingDevicesKept)
{
    // Of four actuator entries two survive: "m1", and "gone", which is a well-formed id without a
    // device. "bad id" is dropped for its space, "n" for an alias that is not text, and the whole
    // sensor list because it is an array.
    auto node = load(R"({"id": 3, "title": "t", "resourceReferences": {
        "actuators": {"m1": "a", "gone": "b", "bad id": "c", "n": 5},
        "sensors": ["t1"]}})");
    // The ids come back in alphabetical order, although the file names "m1" first.
    EXPECT_EQ(node->getReferencedActuators(), QStringList({"gone", "m1"}));
    EXPECT_EQ(node->getSensorReferenceCount(), 0);
    EXPECT_EQ(node->getMissingResources(), QStringList({"Actuator: gone"}));
    // A member that is not an object at all counts as no references, and the node still loads.
    EXPECT_EQ(load(R"({"id": 4, "resourceReferences": 7})")->getActuatorReferenceCount(), 0);
}

} // namespace
