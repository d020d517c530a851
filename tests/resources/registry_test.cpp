/*
 * Exercises the device and component registry: registering, replacing, unregistering, listing,
 * enabling and configuring. The small factories build members, a RegistryRecorder collects the
 * signals and a LogCapture the messages, and exact lists are compared, so order is pinned as well
 * as content. Recorder and capture see only what happens after they are created or cleared, so
 * their place in a test decides what the expected lists hold. Building a slide, or adding a device
 * to a component, already registers devices; setups therefore unregister, replace or clear before
 * they measure. Devices and components follow different rules for a repeated id: a device is
 * replaced, a component is refused.
 */
#include "resources/resource_manager.h"

#include "qt_print.h"
#include "registry_fixture.h"
#include "support/log_capture.h"

#include <QSignalSpy>

namespace {

class RegistryTest : public FreshRegistry {};

// The id goes in unchecked, so the refusal tests can build a device with an empty one.
std::shared_ptr<ScriptedActuator> actuator(const QString& id)
{
    return std::make_shared<ScriptedActuator>(id, QStringLiteral("执行器") + id);
}

std::shared_ptr<ScriptedSensor> sensor(const QString& id)
{
    return std::make_shared<ScriptedSensor>(id, QStringLiteral("传感器") + id);
}

// A pipeline brings no devices of its own, so a test meets only the members it adds itself. An
// electric slide, by contrast, comes with one motor and three sensors.
std::shared_ptr<DataPipelineComponent> pipeline(const QString& id)
{
    return std::make_shared<DataPipelineComponent>(id, QStringLiteral("管道") + id);
}

// An actuator whose own configuration keeps only the key "kept".
class PickyActuator : public ScriptedActuator {
public:
    using ScriptedActuator::ScriptedActuator;
    void setConfig(const QJsonObject& config) override
    {
        // {"kept":1,"dropped":2} becomes {"kept":1}. The device then holds something else than the
        // registry was handed, which lets a test tell the two copies apart.
        ScriptedActuator::setConfig(QJsonObject{{"kept", config.value("kept")}});
    }
};

} // namespace

TEST_F(RegistryTest, OneInstance)
{
    EXPECT_EQ(ResourceManager::getInstance(), ResourceManager::getInstance());
}

// Null and empty ids are refused with an error and no signal; an id already in use is accepted
// with a log entry, and the new object takes the place.
TEST_F(RegistryTest, DeviceRegistrationRefusalsAndReplacement)
{
    RegistryRecorder recorder;
    testsupport::LogCapture log;
    EXPECT_FALSE(registry()->registerActuator(nullptr));
    EXPECT_FALSE(registry()->registerSensor(nullptr));
    EXPECT_FALSE(registry()->registerActuator(actuator("")));
    EXPECT_FALSE(registry()->registerSensor(sensor("")));
    EXPECT_EQ(log.texts("error"), (QStringList{"Cannot register null actuator", "Cannot register null sensor",
                                               "Cannot register actuator with empty ID",
                                               "Cannot register sensor with empty ID"}));
    EXPECT_TRUE(recorder.events.isEmpty());

    log.clear();
    auto old = actuator("m1");
    auto holder = pipeline("p");
    // This call already registers "m1", which is why the registration further down counts as a
    // replacement. Its signals and log entries are cleared so that they don't mix with those of
    // the replacement.
    holder->addActuator(old);
    recorder.events.clear();
    log.clear();

    auto replacement = actuator("m1");
    // Flag and configuration are set before registering, so the checks below show that the
    // registry takes both over from the new device instead of keeping those of the old one.
    replacement->setEnabled(false);
    replacement->setConfig(QJsonObject{{"alias", "新"}});
    EXPECT_TRUE(registry()->registerActuator(replacement));
    EXPECT_EQ(log.texts(), QStringList{"Actuator m1 already exists, replacing"});
    // A replacement signals like a first registration: there is no actuatorUnregistered for the
    // object that went.
    EXPECT_EQ(recorder.events, QStringList{"actuatorRegistered(m1)"});
    EXPECT_EQ(registry()->getActuator("m1"), replacement);
    EXPECT_FALSE(registry()->isActuatorEnabled("m1"));
    EXPECT_EQ(registry()->getActuatorConfig("m1").value("alias").toString(), "新");
    // The component keeps its own pointer. After a replacement, registry and component hold two
    // different objects under "m1".
    EXPECT_EQ(holder->getActuator("m1"), old);

    // The same id as a sensor and a component lives in its own space.
    EXPECT_TRUE(registry()->registerSensor(sensor("m1")));
    EXPECT_TRUE(registry()->registerComponent(pipeline("m1")));
    EXPECT_EQ(registry()->getActuatorCount(), 1);
    EXPECT_EQ(registry()->getSensorCount(), 1);
    // One and not two: holder was built and given a device, but never registered itself.
    EXPECT_EQ(registry()->getComponentCount(), 1);
}

TEST_F(RegistryTest, UnregisteringLeavesComponentsAlone)
{
    auto holder = pipeline("p");
    ASSERT_TRUE(registry()->registerComponent(holder));
    holder->addActuator(actuator("a"));
    holder->addSensor(sensor("s"));
    RegistryRecorder recorder;
    testsupport::LogCapture log;

    // No registerActuator() call comes before this; adding "a" to the pipeline registered it.
    EXPECT_TRUE(registry()->unregisterActuator("a"));
    EXPECT_TRUE(registry()->unregisterSensor("s"));
    // The second attempt finds nothing: it returns false and warns, but sends no signal, so the
    // recorder holds just the two successful removals.
    EXPECT_FALSE(registry()->unregisterActuator("a"));
    EXPECT_FALSE(registry()->unregisterSensor("zz"));
    EXPECT_EQ(recorder.events, (QStringList{"actuatorUnregistered(a)", "sensorUnregistered(s)"}));
    EXPECT_EQ(log.texts("warning"),
              (QStringList{"Actuator a not found for unregistration", "Sensor zz not found for unregistration"}));
    EXPECT_EQ(holder->getActuatorIds(), QStringList{"a"});
    // Once a device is gone, its id reads as disabled and with an empty configuration, just like
    // an id that was never known.
    EXPECT_FALSE(registry()->isActuatorEnabled("a"));
    EXPECT_TRUE(registry()->getActuatorConfig("a").isEmpty());
}

// Clearing sends one resourcesCleared and no unregistered signal for the single entries. A
// listener that tracks ids must handle this signal too, or it keeps entries that are gone.
TEST_F(RegistryTest, ClearSignalsOnceForEverything)
{
    registry()->registerActuator(actuator("a"));
    registry()->registerSensor(sensor("s"));
    registry()->registerComponent(pipeline("p"));
    RegistryRecorder recorder;
    registry()->clear();
    EXPECT_EQ(recorder.events, QStringList{"resourcesCleared"});
    EXPECT_EQ(registry()->getActuatorCount() + registry()->getSensorCount() + registry()->getComponentCount(), 0);
    EXPECT_FALSE(registry()->isComponentEnabled("p"));
}

// QString compares by character code, so capitals come before small letters and digits are
// compared one by one: "M_3" < "Z" < "a" < "m_10" < "m_2", since '1' comes before '2'. Ids are
// registered in other orders, so insertion order would not pass.
TEST_F(RegistryTest, EveryListIsInQStringOrder)
{
    for (const char* id : {"m_2", "m_10", "M_3", "Z", "a"})
        registry()->registerActuator(actuator(id));
    const QStringList expected{"M_3", "Z", "a", "m_10", "m_2"};
    EXPECT_EQ(registry()->getActuatorIds(), expected);
    QStringList fromDevices;
    for (const auto& device : registry()->getAllActuators())
        fromDevices << device->getId();
    EXPECT_EQ(fromDevices, expected);
    EXPECT_EQ(registry()->getActuatorsByType("Custom"), expected);
    // Types are matched by case: "Custom" finds all five actuators, "custom" none.
    EXPECT_TRUE(registry()->getActuatorsByType("custom").isEmpty());

    registry()->registerSensor(std::make_shared<TemperatureSensor>("t2", "T"));
    registry()->registerSensor(std::make_shared<TemperatureSensor>("t1", "T"));
    registry()->registerSensor(std::make_shared<DistanceSensor>("d", "D"));
    EXPECT_EQ(registry()->getSensorsByType("Temperature"), (QStringList{"t1", "t2"}));
    const QMap<QString, int> counts{{"Distance", 1}, {"Temperature", 2}};
    EXPECT_EQ(registry()->getSensorTypeCount(), counts);
    EXPECT_EQ(registry()->getSensorType("d"), "Distance");
    EXPECT_EQ(registry()->getSensorType("none"), "");

    registry()->registerComponent(pipeline("p2"));
    registry()->registerComponent(pipeline("P1"));
    registry()->registerComponent(std::make_shared<ElectricSlideComponent>("s", "S"));
    EXPECT_EQ(registry()->getComponentIds(), (QStringList{"P1", "p2", "s"}));
    // Components are looked up by their Chinese type text, so changing that text changes what
    // these calls find.
    EXPECT_EQ(registry()->getComponentsByType("数据管道"), (QStringList{"P1", "p2"}));
    EXPECT_EQ(registry()->getComponentType("s"), "电动滑台");
    EXPECT_EQ(registry()->getComponentTypeCount(), (QMap<QString, int>{{"数据管道", 2}, {"电动滑台", 1}}));
    EXPECT_EQ(registry()->getAllComponents().first()->getId(), "P1");
}

// The two generators look at different sets: one at actuators and sensors together, the other at
// components plus a list of ids passed in.
TEST_F(RegistryTest, UniqueIdsLookAtActuatorsAndSensorsOnly)
{
    EXPECT_EQ(registry()->generateUniqueId("servo"), "servo_1");
    registry()->registerComponent(pipeline("led_1"));
    // The component named "led_1" does not block the number for a device.
    EXPECT_EQ(registry()->generateUniqueId("led"), "led_1");
    registry()->registerActuator(actuator("led_1"));
    registry()->registerActuator(actuator("led_2"));
    registry()->registerSensor(sensor("led_3"));
    // Actuators hold 1 and 2 and a sensor holds 3, so both kinds share one row of numbers and 4 is
    // the first free.
    EXPECT_EQ(registry()->generateUniqueId("led"), "led_4");
    // Only the component "led_1" counts here, so 2 is free although an actuator is called "led_2".
    // With "led_2" in the list as well, the next free number is 3.
    EXPECT_EQ(registry()->generateUniqueComponentId("led", {}), "led_2");
    EXPECT_EQ(registry()->generateUniqueComponentId("led", {"led_2"}), "led_3");
}

TEST_F(RegistryTest, EnabledFlagsAndConfigurationsOfDevices)
{
    for (const char* id : {"s1", "s2", "s3"})
        registry()->registerSensor(sensor(id));
    RegistryRecorder recorder;
    registry()->enableAllSensors();
    // Switching all sensors sends one signal for each of them, in id order, and no signal for the
    // whole.
    EXPECT_EQ(recorder.events, (QStringList{"sensorStateChanged(s1,true)", "sensorStateChanged(s2,true)",
                                            "sensorStateChanged(s3,true)"}));
    registry()->disableAllSensors();
    EXPECT_FALSE(registry()->getSensor("s2")->isEnabled());
    EXPECT_FALSE(registry()->isSensorEnabled("s2"));

    // The device's own setter runs before the registry's map is written.
    auto a = std::make_shared<PickyActuator>("a", "A");
    registry()->registerActuator(a);
    bool flagSeenByDevice = true;
    // Reads the registry from inside the device's own signal. The flag seen there is still the old
    // one, true, and becomes false only after the device's setter has returned. Components work
    // the other way round, see ComponentFlagIsStoredBeforeTheComponentSignals.
    QObject::connect(a.get(), &BaseActuator::enabledChanged, a.get(),
                     [&](bool) { flagSeenByDevice = registry()->isActuatorEnabled("a"); });
    registry()->setActuatorEnabled("a", false);
    EXPECT_TRUE(flagSeenByDevice);
    EXPECT_FALSE(registry()->isActuatorEnabled("a"));
    registry()->enableAllActuators();
    EXPECT_TRUE(a->isEnabled());

    QSignalSpy configs(registry(), &ResourceManager::actuatorConfigChanged);
    const QJsonObject config{{"kept", 1}, {"dropped", 2}};
    registry()->setActuatorConfig("a", config);
    // The registry keeps the configuration as it was passed in, with both keys, while the device
    // kept one. getActuatorConfig() may thus differ from the device's getConfig().
    EXPECT_EQ(registry()->getActuatorConfig("a"), config);
    EXPECT_FALSE(a->getConfig().contains("dropped"));
    ASSERT_EQ(configs.count(), 1);
    // The signal's second argument is the configuration as handed to the registry, not what the
    // device made of it.
    EXPECT_EQ(configs.at(0).at(1).toJsonObject(), config);

    recorder.events.clear();
    // Setters given an unknown id do nothing: no signal, and no entry that a later getter would
    // find. The spy's count of 1 is still the call for "a".
    registry()->setActuatorEnabled("none", true);
    registry()->setSensorConfig("none", config);
    registry()->setComponentEnabled("none", true);
    registry()->setComponentConfig("none", config);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(configs.count(), 1);
    EXPECT_TRUE(registry()->getSensorConfig("none").isEmpty());
    EXPECT_TRUE(registry()->getComponentConfig("none").isEmpty());
    EXPECT_FALSE(registry()->isComponentEnabled("none"));
}

// An empty id, a space, a tab and a line feed make an id invalid. A carriage return, '-', '.' and
// Chinese characters are accepted.
TEST_F(RegistryTest, ComponentIdRule)
{
    const struct {
        const char* id;
        bool valid;
    } cases[] = {{"arm_1", true}, {"机械臂1号", true}, {"a\rb", true}, {"a-b.c", true}, {"", false},
                 {"arm 1", false}, {"arm\t1", false}, {"arm\n1", false}, {" ", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(registry()->isValidId(QString::fromUtf8(c.id)), c.valid) << c.id;
        // A new capture for each case, so that a message about an earlier id cannot satisfy the
        // check.
        testsupport::LogCapture log;
        const bool registered = registry()->registerComponent(pipeline(QString::fromUtf8(c.id)));
        if (QString::fromUtf8(c.id).isEmpty())
            continue;  // an empty id is replaced by a generated one
        EXPECT_EQ(registered, c.valid) << c.id;
        if (!c.valid) {
            EXPECT_TRUE(log.contains(QStringLiteral("ResourceManager: 无效的组件ID: %1").arg(QString::fromUtf8(c.id))));
        }
    }
    testsupport::LogCapture log;
    EXPECT_FALSE(registry()->registerComponent(nullptr));
    EXPECT_TRUE(log.contains("ResourceManager: 尝试注册空组件"));
}

TEST_F(RegistryTest, RegisteringAComponentRegistersItsMissingMembers)
{
    auto c = pipeline("p");
    c->addActuator(actuator("a1"));
    c->addActuator(actuator("a2"));
    c->addSensor(sensor("s1"));
    // Adding the members registered them, so gaps have to be made by hand. Before the component is
    // registered, the registry holds a foreign object under "a1" and nothing under "a2" or "s1".
    registry()->unregisterActuator("a2");
    registry()->unregisterSensor("s1");
    auto other = actuator("a1");
    registry()->registerActuator(other);  // a different object under a member's id

    RegistryRecorder recorder;
    testsupport::LogCapture log;
    bool componentKnownDuringMemberSignal = false;
    // The lambda writes to a local variable by reference; with the recorder as context object, the
    // connection ends when the test does.
    QObject::connect(registry(), &ResourceManager::actuatorRegistered, &recorder,
                     [&](const QString&) { componentKnownDuringMemberSignal = registry()->isComponentExists("p"); });
    ASSERT_TRUE(registry()->registerComponent(c));
    EXPECT_EQ(recorder.events,
              (QStringList{"actuatorRegistered(a2)", "sensorRegistered(s1)", "componentRegistered(p)"}));
    // The component can be looked up while its members are being announced, although its own
    // componentRegistered comes last.
    EXPECT_TRUE(componentKnownDuringMemberSignal);
    // Members are matched by id, not by object: "a1" is taken, so the foreign actuator stays and
    // the component's own one is not registered.
    EXPECT_EQ(registry()->getActuator("a1"), other);
    EXPECT_TRUE(log.texts("warning").isEmpty());
    EXPECT_TRUE(registry()->isComponentEnabled("p"));

    // A second component under the same id changes nothing.
    recorder.events.clear();
    log.clear();
    auto twin = pipeline("p");
    // Switched off, so that a flag wrongly taken from the refused twin would show in the check
    // below.
    twin->setEnabled(false);
    EXPECT_FALSE(registry()->registerComponent(twin));
    // Registering the very same object again is refused and warned about like any other duplicate.
    EXPECT_FALSE(registry()->registerComponent(c));
    EXPECT_EQ(log.texts("warning"),
              (QStringList{"ResourceManager: 组件ID p 已存在", "ResourceManager: 组件ID p 已存在"}));
    EXPECT_EQ(registry()->getComponent("p"), c);
    EXPECT_TRUE(registry()->isComponentEnabled("p"));
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(registry()->getActuatorIds(), (QStringList{"a1", "a2"}));
}

TEST_F(RegistryTest, UnregisteringAComponentUnregistersItsMembersById)
{
    auto slide = std::make_shared<ElectricSlideComponent>("s", "滑台");
    ASSERT_TRUE(registry()->registerComponent(slide));
    // Of the four devices the slide registered, one is now missing and one is replaced by a
    // stranger.
    registry()->unregisterSensor("s_zero");
    registry()->registerActuator(actuator("s_motor"));  // another object, same id

    RegistryRecorder recorder;
    testsupport::LogCapture log;
    EXPECT_TRUE(registry()->unregisterComponent("s"));
    // Removal goes by id: the foreign "s_motor" goes too, and the missing "s_zero" is passed over
    // without a signal. Actuators come first, then sensors, and the component last.
    EXPECT_EQ(recorder.events,
              (QStringList{"actuatorUnregistered(s_motor)", "sensorUnregistered(s_limit_end)",
                           "sensorUnregistered(s_limit_start)", "componentUnregistered(s)"}));
    // Only the registry lets go of the devices; the slide still holds its motor and three sensors.
    EXPECT_EQ(slide->getActuators().size() + slide->getSensors().size(), 4);
    EXPECT_EQ(registry()->getActuatorCount() + registry()->getSensorCount(), 0);
    EXPECT_TRUE(registry()->getComponentConfig("s").isEmpty());

    EXPECT_FALSE(registry()->unregisterComponent("s"));
    EXPECT_TRUE(log.contains("ResourceManager: 组件ID s 不存在"));
}

TEST_F(RegistryTest, ComponentFlagIsStoredBeforeTheComponentSignals)
{
    auto c = std::make_shared<ElectricSlideComponent>("s", "S");
    c->setConfig(QJsonObject{{"graphicalConfig", QJsonObject()}});
    registry()->registerComponent(c);
    EXPECT_EQ(registry()->getComponentConfig("s"), c->getConfig());

    bool seen = true;
    QObject::connect(c.get(), &BaseComponent::enabledChanged, c.get(),
                     [&](bool) { seen = registry()->isComponentEnabled("s"); });
    RegistryRecorder recorder;
    registry()->setComponentEnabled("s", false);
    // For a component the registry writes its flag first, so a slot on the component's signal
    // already reads the new value.
    EXPECT_FALSE(seen);
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(c->getState(), BaseComponent::ComponentState::IDLE);
    registry()->disableAllComponents();
    // The component was already off when disableAllComponents() ran, yet the signal comes again:
    // it tells of a call, not of a change.
    EXPECT_EQ(recorder.events, (QStringList{"componentStateChanged(s,false)", "componentStateChanged(s,false)"}));

    QJsonObject storedWhenComponentSignalled;
    QObject::connect(c.get(), &BaseComponent::configChanged, c.get(),
                     [&](const QJsonObject&) { storedWhenComponentSignalled = registry()->getComponentConfig("s"); });
    QSignalSpy configs(registry(), &ResourceManager::componentConfigChanged);
    const QJsonObject config{{"x", 1}};
    registry()->setComponentConfig("s", config);
    // The same order holds for the configuration: it is stored before the component announces it.
    EXPECT_EQ(storedWhenComponentSignalled, config);
    EXPECT_EQ(c->getConfig(), config);
    EXPECT_EQ(configs.count(), 1);
}

// A component refused at registration takes back the devices that its own
// construction registered; devices that others hold stay.
TEST_F(RegistryTest, RefusedComponentRollsBackItsOwnRegistrations)
{
    RegistryRecorder recorder;
    // The space makes this id invalid for a component, but devices may have it, so the constructor
    // registers all four before registerComponent() can refuse.
    auto bad = std::make_shared<ElectricSlideComponent>("slide 1", "滑台");
    EXPECT_EQ(registry()->getActuatorCount() + registry()->getSensorCount(), 4);
    testsupport::LogCapture log;
    EXPECT_FALSE(registry()->registerComponent(bad));
    EXPECT_EQ(registry()->getActuatorCount() + registry()->getSensorCount(), 0);
    EXPECT_TRUE(recorder.events.contains("actuatorUnregistered(slide 1_motor)"));
    EXPECT_TRUE(recorder.events.contains("sensorUnregistered(slide 1_zero)"));
    EXPECT_EQ(bad->getActuators().size(), 1);  // the component itself keeps them

    // A duplicate id: the registered component's devices are not touched.
    auto first = std::make_shared<ElectricSlideComponent>("s", "一");
    ASSERT_TRUE(registry()->registerComponent(first));
    auto second = std::make_shared<ElectricSlideComponent>("s", "二");
    EXPECT_FALSE(registry()->registerComponent(second));
    EXPECT_FALSE(registry()->registerComponent(first));
    // The second slide uses the same device ids as the first. Its refusal must not remove devices
    // by id alone, or the registered slide would lose its own.
    EXPECT_EQ(registry()->getActuator("s_motor"), first->getActuator("s_motor"));
    EXPECT_EQ(registry()->getSensorCount(), 3);

    // A device that a registered component holds too stays registered.
    auto shared = actuator("shared");
    auto refused = pipeline("bad id");
    // The refused pipeline gets the device first and so is the one that registers it. Rolling back
    // must therefore ask who else holds the device, not just who registered it.
    refused->addActuator(shared);
    auto keeper = pipeline("keeper");
    keeper->addActuator(shared);
    ASSERT_TRUE(registry()->registerComponent(keeper));
    EXPECT_FALSE(registry()->registerComponent(refused));
    EXPECT_EQ(registry()->getActuator("shared"), shared);
}
