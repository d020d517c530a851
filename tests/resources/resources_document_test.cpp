/*
 * Checks that the registry survives being written as JSON and read back, and what reading does
 * with damaged or conflicting input. Round trips go through saveClearLoad() and compare the
 * serialized form before and after, as a whole or one entry at a time through element(). Other
 * tests build a document by hand, load it and check the registry, the signal order, the log and
 * the list of repair messages that deserialize() fills. Constructing a component registers its
 * default devices at once, so tests that need only its JSON reset the registry before loading.
 * Reading adds to what is registered, so a reset is also needed wherever a clean start matters.
 */
#include "resources/resource_manager.h"

#include "qt_print.h"
#include "registry_fixture.h"
#include "resources/component_kinds.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

namespace {

class ResourcesDocumentTest : public FreshRegistry {
protected:
    // Writes the registry, empties it and reads the text back.
    static QJsonDocument saveClearLoad()
    {
        // Goes through text and not just the document object, so that writing and parsing are
        // covered as well.
        const QByteArray text = registry()->serialize().toJson();
        registry()->resetForTesting();
        const QJsonDocument document = QJsonDocument::fromJson(text);
        registry()->deserialize(document);
        return document;
    }

    // Serializes the whole registry on each call, so it shows the present state. An id that is not
    // found gives an empty object.
    static QJsonObject element(const char* section, const QString& id)
    {
        for (const QJsonValue& v : registry()->serialize().object().value(QLatin1String(section)).toArray()) {
            if (v.toObject().value("id").toString() == id)
                return v.toObject();
        }
        return {};
    }
};

// Lets a test pass a braced list of keys and values straight in as the root object.
QJsonDocument documentOf(const QJsonObject& root)
{
    return QJsonDocument(root);
}

} // namespace

TEST_F(ResourcesDocumentTest, EmptyRegistryWritesThreeEmptyArrays)
{
    // The three keys are written even when there is nothing to list.
    const QJsonObject expected{{"actuators", QJsonArray()}, {"sensors", QJsonArray()}, {"components", QJsonArray()}};
    EXPECT_EQ(registry()->serialize().object(), expected);
}

TEST_F(ResourcesDocumentTest, WrittenInIdOrderAndReadBackAsItWas)
{
    for (const char* id : {"m_2", "m_10", "M_3"})
        registry()->registerActuator(BaseActuator::createActuator(BaseActuator::LED, id, "灯"));
    registry()->registerSensor(std::make_shared<TemperatureSensor>("temp", "温度"));
    auto slide = std::make_shared<ElectricSlideComponent>("slide", "滑台");
    // Stroke length and axis count are set on purpose, so that the checks at the end can look for
    // these values in the rebuilt components.
    slide->setStrokeLength(400);
    registry()->registerComponent(slide);
    auto arm = std::make_shared<RobotArmComponent>("arm", "臂");
    arm->setDOF(5);
    registry()->registerComponent(arm);
    // Switched off through the registry after registering; the checks after loading look at the
    // registry's flag and, for the sensor, at the device's own as well.
    registry()->setSensorEnabled("temp", false);
    registry()->setComponentEnabled("arm", false);

    const QJsonObject before = registry()->serialize().object();
    QStringList ids;
    for (const QJsonValue& v : before.value("actuators").toArray())
        ids << v.toObject().value("id").toString();
    // Devices that a component brought along are saved in the same arrays as the others. Capitals
    // sort first, so "M_3" leads, and the arm's servos come before "m_10" and "m_2".
    EXPECT_EQ(ids.mid(0, 3), (QStringList{"M_3", "arm_axis1_servo", "arm_axis2_servo"}));
    // The arm was registered after the slide but is written first: order follows the id here too.
    EXPECT_EQ(before.value("components").toArray().at(0).toObject().value("id").toString(), "arm");

    saveClearLoad();
    EXPECT_EQ(registry()->serialize().object(), before);
    EXPECT_FALSE(registry()->isSensorEnabled("temp"));
    EXPECT_FALSE(registry()->getSensor("temp")->isEnabled());
    EXPECT_FALSE(registry()->isComponentEnabled("arm"));
    EXPECT_TRUE(registry()->isActuatorEnabled("m_2"));
    // The cast succeeds only if the saved type text led back to the right class.
    auto slideBack = std::dynamic_pointer_cast<ElectricSlideComponent>(registry()->getComponent("slide"));
    ASSERT_NE(slideBack, nullptr);
    EXPECT_DOUBLE_EQ(slideBack->getStrokeLength(), 400.0);
    EXPECT_EQ(std::dynamic_pointer_cast<RobotArmComponent>(registry()->getComponent("arm"))->getDOF(), 5);
}

// The flag written is the device's own, also when it was switched off
// without the registry knowing.
TEST_F(ResourcesDocumentTest, DeviceSwitchedOffDirectlyComesBackOff)
{
    auto motor = BaseActuator::createActuator(BaseActuator::MOTOR, "m", "电机");
    registry()->registerActuator(motor);
    auto slide = std::make_shared<ElectricSlideComponent>("s", "滑台");
    registry()->registerComponent(slide);
    // Calls the objects directly, past the registry, whose own flag for the motor stays true as
    // checked below.
    motor->setEnabled(false);
    slide->setEnabled(false);
    EXPECT_TRUE(registry()->isActuatorEnabled("m"));

    // The default of true matters: were the "enabled" key missing, toBool(true) would give true
    // and the check would fail.
    EXPECT_FALSE(element("actuators", "m").value("enabled").toBool(true));
    EXPECT_FALSE(element("components", "s").value("enabled").toBool(true));
    saveClearLoad();
    EXPECT_FALSE(registry()->getActuator("m")->isEnabled());
    // After loading, the registry's flag agrees with the device again, since both now come from
    // the saved value.
    EXPECT_FALSE(registry()->isActuatorEnabled("m"));
    EXPECT_FALSE(registry()->getComponent("s")->isEnabled());
}

// Saved, read back into an empty registry and saved again, a data
// pipeline's element is the one first written and its status text what it
// was: the pipeline keeps a flag of its own beside the registry's, so a new
// one is saved with "pipelineEnabled" false and "enabled" true.
TEST_F(ResourcesDocumentTest, APipelineReadBackIsSavedAsItWas)
{
    struct Case {
        const char* what;
        std::function<void()> fill;
        const char* status;
    };
    // Builds and registers the pipeline under one fixed id. The cases call it by reference, so it
    // has to stay in scope while they run.
    const auto pipe = [] {
        auto made = std::make_shared<DataPipelineComponent>("pipe", "管道1");
        registry()->registerComponent(made);
        return made;
    };
    const Case cases[] = {
        {"a new pipeline", [&] { pipe(); }, "禁用"},
        {"switched on through the registry",
         [&] {
             pipe();
             registry()->setComponentEnabled("pipe", true);
         },
         "启用"},
        {"switched off through the registry",
         [&] {
             pipe();
             registry()->setComponentEnabled("pipe", false);
         },
         "禁用"},
        {"its own flag on while the registry's is off",
         [&] {
             // Sets the two flags against each other by editing a saved element: "enabled" false,
             // "pipelineEnabled" true. The expected status shows that the text follows the
             // pipeline's own flag.
             QJsonObject element = pipe()->serialize();
             element.insert("enabled", false);
             element.insert("pipelineEnabled", true);
             // pipe() has registered "pipe". Without the reset, the edited element would be
             // refused as a duplicate and the case would test the unedited pipeline.
             registry()->resetForTesting();
             registry()->deserialize(documentOf({{"components", QJsonArray{element}}}));
         },
         "启用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry()->resetForTesting();
        c.fill();
        // The status is taken along with the text, before the registry is emptied, as the object
        // is rebuilt on loading.
        const QByteArray saved = registry()->serialize().toJson();
        const QString status = registry()->getComponent("pipe")->getStatusString();
        EXPECT_TRUE(status.endsWith(QStringLiteral("状态: %1").arg(QString::fromUtf8(c.status))))
            << status.toStdString();

        saveClearLoad();
        // Compares the written text itself. Qt writes the keys of an object in sorted order, so
        // equal content gives equal text.
        EXPECT_EQ(registry()->serialize().toJson(), saved);
        EXPECT_EQ(registry()->getComponent("pipe")->getStatusString(), status);
    }
}

// A device given a parameter and then a configuration without it (a new
// device's signal type before its settings, the settings of its former
// kind after an edit to another one) reads back with the parameter in its
// configuration as well. Mirrored into the configuration first, the device
// is read back as it was saved, and its parameters stay what they were.
TEST_F(ResourcesDocumentTest, ADeviceWithItsParametersMirroredReadsBackAsSaved)
{
    struct Case {
        const char* what;
        const char* section;
        std::function<void()> fill;   // registers the device "d"
    };
    // Each case registers its device as "d", so the loop below can find it without knowing its
    // kind.
    const auto actuator = [](BaseActuator::ActuatorType type) {
        auto made = BaseActuator::createActuator(type, "d", "设备");
        registry()->registerActuator(made);
        return made;
    };
    const Case cases[] = {
        {"an output given its signal type before its settings", "actuators",
         [&] {
             auto output = actuator(BaseActuator::LED);
             // The order matters: setConfig() comes second and its object has no "plcSignalType",
             // so the signal type is left in the parameters alone. Loading then puts "DO" into the
             // configuration too.
             output->setParameter("plcSignalType", "DO");
             output->setConfig({{"outputIndex", "DO0.1"}, {"alias", ""}});
         }},
        {"an input given its signal type before its settings", "sensors",
         [&] {
             auto input = BaseSensor::createSensor(BaseSensor::PROXIMITY, "d", "设备");
             registry()->registerSensor(input);
             input->setParameter("plcSignalType", "DI");
             input->setConfig({{"inputIndex", "DI0.3"}, {"alias", ""}});
         }},
        {"an axis whose settings an output's replaced", "actuators",
         [&] {
             auto axis = actuator(BaseActuator::MOTOR);
             axis->setParameter("plcSignalType", "STEPPER");
             axis->setConfig({{"axisNumber", 3}, {"speed", 1000}});
             axis->setParameter("plcSignalType", "DO");
             axis->setConfig({{"outputIndex", "DO0.2"}});
         }},
        {"a configuration holding another signal type than the parameter", "actuators",
         [&] {
             auto axis = actuator(BaseActuator::MOTOR);
             // Here both places hold a signal type, but different ones: STEPPER as parameter,
             // SERVO in the configuration.
             axis->setParameter("plcSignalType", "STEPPER");
             axis->setConfigValue("plcSignalType", "SERVO");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry()->resetForTesting();
        c.fill();
        const QJsonObject unmirrored = element(c.section, "d");
        saveClearLoad();
        // The first pass proves that the case really is one that changes on reading; without this,
        // the second pass could succeed for a device that never needed mirroring.
        EXPECT_NE(element(c.section, "d"), unmirrored);

        // The load has already altered the device, so the case is set up anew before mirroring.
        registry()->resetForTesting();
        c.fill();
        // One of the two lookups finds "d", depending on the case's section; the other gives null
        // and is skipped.
        if (auto device = registry()->getActuator("d"))
            mirrorParametersIntoConfig(*device);
        if (auto device = registry()->getSensor("d"))
            mirrorParametersIntoConfig(*device);
        const QJsonObject saved = element(c.section, "d");
        // Mirroring may change the configuration only. The parameters have to equal those saved
        // without it.
        EXPECT_EQ(saved.value("parameters"), unmirrored.value("parameters"));
        saveClearLoad();
        EXPECT_EQ(element(c.section, "d"), saved);
    }
}

// After a load the component works on the registry's own devices, so an
// edit made through it is what gets saved.
TEST_F(ResourcesDocumentTest, LoadedComponentIsBoundToTheSavedDevices)
{
    auto slide = std::make_shared<ElectricSlideComponent>("s", "滑台");
    registry()->registerComponent(slide);
    // The slide and the registry share the motor object, so this edit ends up in the saved
    // actuators array.
    slide->getActuator("s_motor")->setDescription("改过的电机");
    saveClearLoad();

    const auto loaded = registry()->getComponent("s");
    ASSERT_NE(loaded, nullptr);
    // Compares pointers, not contents. Building the slide creates default devices of its own; if
    // it kept those, edits made through it would never reach the registry and would be missing
    // from the next save.
    for (const QString& id : loaded->getActuatorIds())
        EXPECT_EQ(loaded->getActuator(id), registry()->getActuator(id)) << id.toStdString();
    for (const QString& id : loaded->getSensorIds())
        EXPECT_EQ(loaded->getSensor(id), registry()->getSensor(id)) << id.toStdString();
    EXPECT_EQ(loaded->getActuator("s_motor")->getDescription(), "改过的电机");

    // The same binding seen from the other side: a change made through the component shows up in
    // what the registry writes.
    loaded->getSensor("s_zero")->setDescription("零点（新）");
    EXPECT_EQ(element("sensors", "s_zero").value("description").toString(), "零点（新）");
    // These sensors came from the document, so the component does not list them as registered by
    // itself.
    EXPECT_EQ(loaded->getAutoRegisteredSensorIds(), QStringList());
}

TEST_F(ResourcesDocumentTest, DefaultsRemovedBeforeSavingStayRemoved)
{
    auto slide = std::make_shared<ElectricSlideComponent>("s", "滑台");
    registry()->registerComponent(slide);
    // Removed in both places, since the component writes the list of its member ids and the
    // registry writes the sensors array.
    slide->removeSensor("s_zero");
    registry()->unregisterSensor("s_zero");
    const QJsonObject before = registry()->serialize().object();

    RegistryRecorder recorder;
    saveClearLoad();
    // Rebuilding the slide creates its three default sensors again; the saved member list must win
    // over them, in the component as well as in the registry.
    EXPECT_FALSE(registry()->isSensorExists("s_zero"));
    EXPECT_EQ(registry()->getComponent("s")->getSensorIds(), (QStringList{"s_limit_end", "s_limit_start"}));
    EXPECT_EQ(registry()->serialize().object(), before);
}

TEST_F(ResourcesDocumentTest, SavedMembersMissingFromTheArraysAreRebuiltOrReported)
{
    // The temporary slide serves only for its JSON, but its constructor registers devices, which
    // the reset then removes.
    QJsonObject slide = ElectricSlideComponent("s", "滑台").serialize();
    registry()->resetForTesting();
    // Three sorts of member: "s_motor" is a default that the constructor can rebuild, "s_extra" is
    // found nowhere and gets reported, and 7 is no text and does not become a member.
    slide.insert("actuatorIds", QJsonArray{"s_motor", "s_extra", 7});
    slide.insert("sensorIds", QJsonArray{"s_zero"});
    testsupport::LogCapture log;
    registry()->deserialize(documentOf({{"components", QJsonArray{slide}}}));

    const auto loaded = registry()->getComponent("s");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getActuatorIds(), QStringList{"s_motor"});
    EXPECT_EQ(loaded->getSensorIds(), QStringList{"s_zero"});
    EXPECT_EQ(registry()->getActuator("s_motor"), loaded->getActuator("s_motor"));
    // The two limit sensors are left out of the saved list, so they leave the registry too and not
    // just the component.
    EXPECT_EQ(registry()->getSensorIds(), QStringList{"s_zero"});
    EXPECT_TRUE(log.contains("组件 s: 找不到已保存的执行器 s_extra"));

    // Without member lists (an older file) the defaults stay.
    registry()->resetForTesting();
    slide.remove("actuatorIds");
    slide.remove("sensorIds");
    registry()->deserialize(documentOf({{"components", QJsonArray{slide}}}));
    EXPECT_EQ(registry()->getComponent("s")->getSensorIds().size(), 3);
    EXPECT_EQ(registry()->getSensorCount(), 3);
}

// Actuators are read first, then sensors, then components, so that the devices are there when a
// component looks for its members; resourcesLoaded comes last.
TEST_F(ResourcesDocumentTest, ReadingSignalsInOrder)
{
    QJsonObject root{
        {"actuators", QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}, {"type", "Motor"}, {"enabled", true}}}},
        {"sensors", QJsonArray{QJsonObject{{"id", "t"}, {"name", "T"}, {"type", "Temperature"}}}},
        {"components",
         QJsonArray{QJsonObject{{"id", "p"}, {"name", "P"}, {"type", "数据管道"}, {"enabled", false}}}},
    };
    RegistryRecorder recorder;
    testsupport::LogCapture log;
    registry()->deserialize(documentOf(root));
    // A state signal follows only where the element has an "enabled" key: "a" and "p" have one,
    // the sensor "t" has none and is just registered.
    EXPECT_EQ(recorder.events,
              (QStringList{"actuatorRegistered(a)", "actuatorStateChanged(a,true)", "sensorRegistered(t)",
                           "componentRegistered(p)", "componentStateChanged(p,false)", "resourcesLoaded"}));
    EXPECT_EQ(registry()->getActuator("a")->getTypeString(), "Motor");
    EXPECT_EQ(registry()->getComponentType("p"), "数据管道");
}

TEST_F(ResourcesDocumentTest, MalformedPartsAreSkipped)
{
    RegistryRecorder recorder;
    // A root that is an array, or no document at all, is ignored without even resourcesLoaded. An
    // empty object counts as a valid document with nothing in it, so it does signal.
    registry()->deserialize(QJsonDocument(QJsonArray{QJsonObject{{"actuators", QJsonArray()}}}));
    registry()->deserialize(QJsonDocument());
    EXPECT_TRUE(recorder.events.isEmpty());

    registry()->deserialize(documentOf({}));
    EXPECT_EQ(recorder.events, QStringList{"resourcesLoaded"});

    testsupport::LogCapture log;
    recorder.events.clear();
    // Of the five actuators, the first lacks a name, the second is no object and the third lacks
    // an id. The fourth stays, but its "enabled" of 1 is not a bool and reads as false. The fifth
    // has an id, but the number 3 reads as empty text, so it fails only at registration, which
    // gives the one logged error. The other two sections are not arrays.
    const QJsonObject root{
        {"actuators",
         QJsonArray{QJsonObject{{"id", "noname"}, {"type", "Motor"}}, 5, QJsonObject{{"name", "x"}, {"type", "LED"}},
                    QJsonObject{{"id", "one"}, {"name", "N"}, {"type", "Motor"}, {"enabled", 1}},
                    QJsonObject{{"id", QJsonValue(3)}, {"name", "N"}, {"type", "Motor"}}}},
        {"sensors", QJsonObject{{"id", "x"}}},
        {"components", "none"},
    };
    QStringList repairs;
    registry()->deserialize(documentOf(root), &repairs);
    EXPECT_EQ(registry()->getActuatorIds(), QStringList{"one"});
    EXPECT_FALSE(registry()->isActuatorEnabled("one"));
    EXPECT_FALSE(registry()->getActuator("one")->isEnabled());
    EXPECT_EQ(log.texts("warning"), QStringList());
    EXPECT_EQ(log.texts("error"), QStringList{"Cannot register actuator with empty ID"});
    // Every part passed over is told, and so is a value the device did not
    // keep as saved.
    EXPECT_EQ(repairs, (QStringList{"设备资源中的第 1 个执行器缺少“name”，已丢弃", "设备资源中的第 2 个执行器不是JSON对象，已丢弃",
                                    "设备资源中的第 3 个执行器缺少“id”，已丢弃", "执行器“one”的“enabled”为 1，已改为 false",
                                    "执行器“”未能注册（ID为空），已丢弃",
                                    "设备资源中的传感器列表“sensors”不是数组，其中的传感器未读取",
                                    "设备资源中的组件列表“components”不是数组，其中的组件未读取"}));
}

TEST_F(ResourcesDocumentTest, DuplicatesInOneDocument)
{
    const QJsonObject root{
        {"actuators", QJsonArray{QJsonObject{{"id", "m"}, {"name", "第一"}, {"type", "Motor"}},
                                 QJsonObject{{"id", "m"}, {"name", "第二"}, {"type", "Servo"}}}},
        {"components",
         QJsonArray{QJsonObject{{"id", "p"}, {"name", "一"}, {"type", "数据管道"}, {"enabled", true},
                                {"config", QJsonObject{{"v", 1}}}},
                    QJsonObject{{"id", "p"}, {"name", "二"}, {"type", "数据管道"}, {"enabled", false},
                                {"config", QJsonObject{{"v", 2}}}}}},
    };
    testsupport::LogCapture log;
    QStringList repairs;
    registry()->deserialize(documentOf(root), &repairs);
    // The two kinds settle a repeated id in opposite ways: the last actuator wins, by replacement,
    // while the first component wins and later ones are refused.
    EXPECT_EQ(repairs, (QStringList{"执行器“m”出现了 2 次，只保留了最后一个", "组件“p”未能注册（ID已被前面的组件使用），已丢弃"}));
    EXPECT_EQ(registry()->getActuator("m")->getName(), "第二");
    EXPECT_TRUE(log.contains("Actuator m already exists, replacing"));
    EXPECT_TRUE(log.contains("ResourceManager: 组件ID p 已存在"));
    // Name, flag and configuration are each checked, because the refused element carries other
    // values for all three and none of them may reach the entry already there.
    EXPECT_EQ(registry()->getComponent("p")->getName(), "一");
    EXPECT_TRUE(registry()->isComponentEnabled("p"));
    EXPECT_EQ(registry()->getComponentConfig("p"), (QJsonObject{{"v", 1}}));
}

// A refused component element leaves nothing of its own: neither an entry
// nor the default devices its construction registered. Devices that the
// document saved as ordinary entries stay.
TEST_F(ResourcesDocumentTest, RefusedComponentElementLeavesNoDevicesBehind)
{
    // The id has a space, so the component is refused on loading, after its constructor has
    // already built the default devices.
    QJsonObject slide = ElectricSlideComponent("slide 1", "滑台").serialize();
    registry()->resetForTesting();
    // Has the same id as the slide's default motor, but stands in the actuators array as an entry
    // of its own.
    const QJsonObject savedMotor{{"id", "slide 1_motor"}, {"name", "电机"}, {"type", "Motor"}};
    const QJsonObject root{{"actuators", QJsonArray{savedMotor}}, {"components", QJsonArray{slide}}};

    testsupport::LogCapture log;
    registry()->deserialize(documentOf(root));
    EXPECT_TRUE(log.contains("ResourceManager: 无效的组件ID: slide 1"));
    EXPECT_FALSE(registry()->isComponentExists("slide 1"));
    EXPECT_FALSE(registry()->isComponentEnabled("slide 1"));
    EXPECT_TRUE(registry()->getComponentConfig("slide 1").isEmpty());
    // The motor stays because the document lists it. The three sensors existed only through the
    // refused slide and go with it.
    EXPECT_EQ(registry()->getActuatorIds(), QStringList{"slide 1_motor"});
    EXPECT_EQ(registry()->getSensorCount(), 0);
}

// Loading does not empty the registry first: "keep" is untouched, and "same" is replaced by the
// object from the document.
TEST_F(ResourcesDocumentTest, ReadingAddsToWhatIsRegistered)
{
    registry()->registerActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "keep", "留"));
    auto old = BaseActuator::createActuator(BaseActuator::MOTOR, "same", "旧");
    registry()->registerActuator(old);
    registry()->deserialize(documentOf(
        {{"actuators", QJsonArray{QJsonObject{{"id", "same"}, {"name", "新"}, {"type", "Motor"}}}}}));
    EXPECT_EQ(registry()->getActuatorIds(), (QStringList{"keep", "same"}));
    EXPECT_EQ(registry()->getActuator("same")->getName(), "新");
}

// Devices written by the registry, and the hand-written sound device file,
// read back without a word; a value of the wrong type or out of range is
// told with what the device kept instead.
TEST_F(ResourcesDocumentTest, ReadingTellsOnlyWhatTheDevicesDidNotKeep)
{
    registry()->registerActuator(BaseActuator::createActuator(BaseActuator::SERVO, "servo", "伺服"));
    registry()->registerSensor(std::make_shared<TemperatureSensor>("temp", "温度"));
    // The list's type is spelled out because the components are of different classes; they need
    // the common pointer type to stand in one list.
    for (const auto& component : std::initializer_list<std::shared_ptr<BaseComponent>>{
             std::make_shared<ElectricSlideComponent>("slide", "滑台"), std::make_shared<RobotArmComponent>("arm", "臂"),
             std::make_shared<ConveyorBeltComponent>("belt", "皮带"), std::make_shared<ElectronicCamComponent>("cam", "凸轮"),
             std::make_shared<MotorModuleComponent>("module", "模组"), std::make_shared<DataPipelineComponent>("pipe", "管道")})
        registry()->registerComponent(component);
    const QJsonDocument written = registry()->serialize();
    registry()->resetForTesting();
    QStringList repairs;
    testsupport::LogCapture quiet;
    registry()->deserialize(written, &repairs);
    // An empty list means that each value written was also kept. A device or component that alters
    // a value on reading would show up here.
    EXPECT_EQ(repairs, QStringList());

    QFile file(testsupport::fixturePath("resources/devices.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonDocument devices = QJsonDocument::fromJson(file.readAll());
    registry()->resetForTesting();
    // Emptied before each further load, so that the messages belong to that load alone.
    repairs.clear();
    registry()->deserialize(devices, &repairs);
    EXPECT_EQ(repairs, QStringList());

    struct Case {
        const char* what;
        QJsonObject actuator;
        QStringList repairs;
    };
    // Each case spoils one value and names the message it should cause: the state 42 becomes 0,
    // the text "two" for an axis number becomes 0, and a "stateConfig" of 3 is dropped whole. The
    // speed "5000" is text but reads as a number, so it is accepted without a message.
    const Case cases[] = {
        {"a name that is a number", {{"id", "m"}, {"name", 5}, {"type", "Motor"}}, {"执行器“m”的“name”为 5，已改为“”"}},
        {"a run state it does not have", {{"id", "m"}, {"name", "M"}, {"type", "Motor"}, {"state", 42}},
         {"执行器“m”的“state”为 42，已改为 0"}},
        {"an integer setting that is no number",
         {{"id", "m"}, {"name", "M"}, {"type", "Motor"}, {"config", QJsonObject{{"axisNumber", "two"}}}},
         {"执行器“m”的“config.axisNumber”为“two”，已改为 0"}},
        {"numeric text is kept", {{"id", "m"}, {"name", "M"}, {"type", "Motor"}, {"config", QJsonObject{{"speed", "5000"}}}},
         {}},
        {"a state configuration that is no object", {{"id", "m"}, {"name", "M"}, {"type", "Motor"}, {"stateConfig", 3}},
         {"执行器“m”的“stateConfig”未能读取，已丢弃"}},
    };
    for (const Case& c : cases) {
        registry()->resetForTesting();
        repairs.clear();
        registry()->deserialize(documentOf({{"actuators", QJsonArray{c.actuator}}}), &repairs);
        EXPECT_EQ(repairs, c.repairs) << c.what;
    }
}

TEST_F(ResourcesDocumentTest, HandWrittenProjectResources)
{
    RegistryRecorder recorder;
    testsupport::LogCapture log;
    ASSERT_TRUE(registry()->loadFromFile(testsupport::fixturePath("resources/project_resources.json")));
    // Loading from a file sends resourcesLoaded twice, while deserialize() alone sends it once. A
    // slot connected to it has to cope with being called again.
    EXPECT_EQ(recorder.only("resourcesLoaded").size(), 2);
    // A component of unknown type is logged and left out; the others are still loaded.
    EXPECT_TRUE(log.contains("未知组件类型: 3"));

    EXPECT_EQ(registry()->getComponentIds(), (QStringList{"cam1", "slide1"}));
    auto slide = std::dynamic_pointer_cast<ElectricSlideComponent>(registry()->getComponent("slide1"));
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->getStatusString(), "位置: 120.0/300.0mm, 速度: 25.0mm/s");
    // Description and flag are the saved ones, so the motor from the document took the place of
    // the slide's default motor.
    EXPECT_EQ(slide->getActuator("slide1_motor")->getDescription(), "滑台主电机（已改）");
    EXPECT_FALSE(slide->getActuator("slide1_motor")->isEnabled());
    // The saved member list leaves out the zero sensor, so it is in neither the component nor the
    // registry, although a new slide would have one.
    EXPECT_EQ(slide->getSensorIds(), (QStringList{"slide1_limit_end", "slide1_limit_start"}));
    EXPECT_FALSE(registry()->isSensorExists("slide1_zero"));
    EXPECT_EQ(registry()->getComponentConfig("slide1"), (QJsonObject{{"graphicalConfig", QJsonObject{{"zoom", 2}}}}));

    auto cam = std::dynamic_pointer_cast<ElectronicCamComponent>(registry()->getComponent("cam1"));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->getCamTable(), (QList<double>{0, 0.5, 1.5, 3}));
    EXPECT_EQ(cam->getStatusString(), "主轴: X, 从轴: Y, 传动比: 2.50, 同步: 否");
    EXPECT_FALSE(registry()->isComponentEnabled("cam1"));
    EXPECT_EQ(cam->getSensorIds().size(), 3);  // no member lists saved: its defaults
    EXPECT_EQ(registry()->getActuatorType("pump_1"), "Pump");
    // An element without a name is dropped when it comes from a file too.
    EXPECT_FALSE(registry()->isActuatorExists("no_name"));
}

TEST_F(ResourcesDocumentTest, FilesAreWrittenSafelyAndFailuresReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    registry()->registerComponent(std::make_shared<ConveyorBeltComponent>("belt", "皮带"));
    const QString path = dir.filePath("resources.json");
    testsupport::LogCapture log;
    ASSERT_TRUE(registry()->saveToFile(path));
    const QJsonObject saved = registry()->serialize().object();

    // Emptied first, so that the comparison can only succeed with what the file brought back.
    registry()->resetForTesting();
    ASSERT_TRUE(registry()->loadFromFile(path));
    EXPECT_EQ(registry()->serialize().object(), saved);

    // The parent folder does not exist, and saving does not create it: the call fails and names
    // the path.
    const QString noFolder = dir.filePath("missing/resources.json");
    EXPECT_FALSE(registry()->saveToFile(noFolder));
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot open file %1 for writing").arg(noFolder)));

    // A target that cannot be replaced: the save fails and says so.
    const QString folder = dir.filePath("taken");
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    // The earlier, successful save may have left its own messages. Cleared, the log shows that the
    // failing save reports an error and no success.
    log.clear();
    EXPECT_FALSE(registry()->saveToFile(folder));
    EXPECT_FALSE(log.texts("error").isEmpty());
    EXPECT_TRUE(log.texts("info").isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // Reading failures leave the registry as it was.
    QFile broken(dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The text breaks off inside an array. Together with the empty file and the path that does not
    // exist, this covers the three ways of failing to read.
    broken.write("{\"actuators\": [");
    broken.close();
    QFile empty(dir.filePath("empty.json"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    RegistryRecorder recorder;
    EXPECT_FALSE(registry()->loadFromFile(broken.fileName()));
    EXPECT_FALSE(registry()->loadFromFile(empty.fileName()));
    EXPECT_FALSE(registry()->loadFromFile(dir.filePath("none.json")));
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid JSON in file %1").arg(broken.fileName())));
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid JSON in file %1").arg(empty.fileName())));
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot open file %1 for reading").arg(dir.filePath("none.json"))));
    // A failed load sends no signal and changes nothing: the registry still serializes to what was
    // saved at the start.
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(registry()->serialize().object(), saved);
}

TEST_F(ResourcesDocumentTest, SavingReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.json");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Is not JSON, so if the save left any of it in the file, the parse at the end would fail.
    old.write("old text");
    old.close();
    ASSERT_TRUE(registry()->saveToFile(path));
    // Opens the path again after the save, so it reads the new content even if the file was
    // swapped for another one. The object was closed before, as an open QFile cannot be opened a
    // second time.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(old.readAll()).isObject());
}
