/*
 * Drives components through naming, signals, device membership, self-test, diagnostics and JSON,
 * and checks returned values, signal counts and log texts side by side. A device added to a
 * component normally lands in the process-wide registry too, so several tests compare what the
 * component holds with what the registry holds. The fixture empties that registry around its
 * tests, which is why exact generated ids and registry counts can be expected. Spies and log
 * captures often start after the setup steps, so that they record only the calls under test.
 */
#include "resources/base_component.h"

#include "qt_print.h"
#include "registry_fixture.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

using Type = BaseComponent::ComponentType;
using State = BaseComponent::ComponentState;

// An empty id is passed on as it is, which makes the component generate its own. The shared
// pointer is the form registerComponent() takes.
std::shared_ptr<DataPipelineComponent> pipeline(const QString& id, const QString& name = QStringLiteral("管道"))
{
    return std::make_shared<DataPipelineComponent>(id, name);
}

class ComponentTest : public FreshRegistry {};

} // namespace

TEST(ComponentTypeNames, BothDirectionsAndFallbacks)
{
    // The position is the enum value: 0 is 电动滑台 and 14 is 自定义. A type inserted in the middle of
    // the enum shifts the later names and fails here.
    const char* names[] = {"电动滑台", "机械臂", "传送带", "夹具", "旋转台", "气缸", "泵系统", "阀组",
                           "传感器阵列", "驱动单元", "控制单元", "电子凸轮", "电机模组", "数据管道", "自定义"};
    // The bound is written out, so a name added to the table is checked only once the bound grows
    // with it.
    for (int value = 0; value < 15; ++value) {
        EXPECT_EQ(BaseComponent::componentTypeToString(static_cast<Type>(value)), QString::fromUtf8(names[value]));
        EXPECT_EQ(BaseComponent::stringToComponentType(QString::fromUtf8(names[value])), static_cast<Type>(value));
    }
    // 15 is one past the last name and -1 one before the first; both ends fall back to the same
    // text.
    EXPECT_EQ(BaseComponent::componentTypeToString(static_cast<Type>(15)), "未知");
    EXPECT_EQ(BaseComponent::componentTypeToString(static_cast<Type>(-1)), "未知");
    // Matching is exact: a trailing space or newline or the enum's own identifier finds nothing.
    // The fallback text is no name either, so value 15 becomes 未知 and reads back as CUSTOM.
    for (const char* other : {"电动滑台 ", "ELECTRIC_SLIDE", "未知", "", "机械臂\n"})
        EXPECT_EQ(BaseComponent::stringToComponentType(QString::fromUtf8(other)), Type::CUSTOM) << other;
}

TEST_F(ComponentTest, EmptyIdGetsReproducibleNumberedId)
{
    testsupport::LogCapture quiet;
    auto first = pipeline(QString());
    auto second = pipeline(QString());
    EXPECT_EQ(first->getId(), "comp_1");
    EXPECT_EQ(second->getId(), "comp_2");

    // A freed number is handed out again; a registered component keeps its.
    first.reset();
    // The pointer just reset was the only reference, so number 1 is free while second still
    // occupies 2. The temporary built here dies with its statement and frees 1 once more.
    EXPECT_EQ(pipeline(QString())->getId(), "comp_1");
    // No pointer is kept here, so only the registry can hold comp_1 from now on.
    ASSERT_TRUE(registry()->registerComponent(pipeline(QStringLiteral("comp_1"))));
    second.reset();
    // Number 1 belongs to the registered component and 2 has just been released, so 2 is the
    // lowest free number. Had the registration not counted, this would be comp_1.
    EXPECT_EQ(pipeline(QString())->getId(), "comp_2");
}

TEST_F(ComponentTest, GeneratedIdIsInPlaceBeforeDefaultDevicesAreBuilt)
{
    ElectricSlideComponent slide(QString(), QStringLiteral("滑台"));
    EXPECT_EQ(slide.getId(), "comp_1");
    // The device ids are the component id plus a suffix. Built before the id was generated, they
    // would start with an empty prefix.
    EXPECT_EQ(slide.getActuatorIds(), QStringList{"comp_1_motor"});
    EXPECT_TRUE(registry()->isSensorExists("comp_1_zero"));
}

TEST_F(ComponentTest, DescriptiveSettersSignalOnlyRealChanges)
{
    auto c = pipeline("p1", "A");
    QSignalSpy names(c.get(), &BaseComponent::nameChanged);
    QSignalSpy descriptions(c.get(), &BaseComponent::descriptionChanged);
    QSignalSpy locations(c.get(), &BaseComponent::locationChanged);
    testsupport::LogCapture log;

    // Setting the value already held neither signals nor logs.
    c->setName("A");
    EXPECT_EQ(names.count(), 0);
    EXPECT_TRUE(log.texts().isEmpty());
    c->setName("B");
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), "B");
    EXPECT_TRUE(log.contains("组件 p1 名称更改: A -> B"));
    EXPECT_EQ(c->getId(), "p1");

    // Of these five calls three write what is already there: the description onto itself, the
    // empty location of a new component, and the second L1. That leaves one signal for each
    // property.
    c->setDescription(c->getDescription());
    c->setDescription("d");
    c->setLocation("");
    c->setLocation("L1");
    c->setLocation("L1");
    EXPECT_EQ(descriptions.count(), 1);
    EXPECT_EQ(locations.count(), 1);

    c->setManufacturer("M");
    c->setModel("X");
    c->setSerialNumber("S");
    EXPECT_EQ(c->getManufacturer(), "M");
    EXPECT_EQ(c->getModel(), "X");
    EXPECT_EQ(c->getSerialNumber(), "S");
}

TEST_F(ComponentTest, ConfigAndParametersSignalEveryCall)
{
    auto c = pipeline("p1");
    // Starts from no parameters, so the exact key list expected below does not depend on what
    // construction put there.
    c->clearParameters();
    QSignalSpy configs(c.get(), &BaseComponent::configChanged);
    QSignalSpy parameters(c.get(), &BaseComponent::parameterChanged);

    QJsonObject config{{"a", 1}};
    c->setConfig(config);
    c->setConfig(config);
    c->setConfigValue("b", QVariant(QStringLiteral("x")));
    // Two identical setConfig() calls and one setConfigValue() make three: unlike the descriptive
    // setters, these do not compare with the old value.
    EXPECT_EQ(configs.count(), 3);
    // The signal carries the whole configuration after the change, not just the key that was set.
    EXPECT_EQ(configs.last().at(0).toJsonObject(), (QJsonObject{{"a", 1}, {"b", "x"}}));
    EXPECT_EQ(c->getConfigValue("b").toString(), "x");
    EXPECT_EQ(c->getConfigValue("missing", 7).toInt(), 7);

    c->setParameter("z", 1);
    c->setParameter("z", 1);
    c->setParameter("Y", 2);
    EXPECT_EQ(parameters.count(), 3);
    // Keys come back sorted, not in the order they were set: z was first.
    EXPECT_EQ(c->getParameterKeys(), (QStringList{"Y", "z"}));
    EXPECT_EQ(c->getParameter("none", "dflt").toString(), "dflt");
    c->clearParameters();
    EXPECT_TRUE(c->getParameterKeys().isEmpty());
    // Clearing sends no parameterChanged, so the count stays at the three from the setters.
    EXPECT_EQ(parameters.count(), 3);
}

TEST_F(ComponentTest, AddingDevicesRegistersFreeIdsOnly)
{
    auto c = pipeline("p1");
    QSignalSpy added(c.get(), &BaseComponent::actuatorAdded);
    testsupport::LogCapture log;

    auto first = std::make_shared<ScriptedActuator>("a1", "一号");
    c->addActuator(first);
    EXPECT_EQ(registry()->getActuator("a1"), first);
    EXPECT_EQ(c->getActuator("a1"), first);

    // The same id again: the first object stays.
    c->addActuator(std::make_shared<ScriptedActuator>("a1", "二号"));
    // The component decides by id alone, so the second object is dropped with a warning and
    // without an added signal.
    EXPECT_EQ(c->getActuator("a1"), first);
    EXPECT_EQ(log.texts("warning"), QStringList{"组件 p1: 执行器 a1 已存在"});
    EXPECT_EQ(added.count(), 1);

    // An id the registry holds under another object: nothing is registered.
    auto theirs = std::make_shared<ScriptedActuator>("a2", "他们的");
    // Has to come before the component adds its own a2, or the component would register that
    // object itself.
    registry()->registerActuator(theirs);
    log.clear();
    auto ours = std::make_shared<ScriptedActuator>("a2", "我们的");
    c->addActuator(ours);
    // The component still keeps its object, so the id a2 now names two actuators: ours through the
    // component, theirs through the registry.
    EXPECT_EQ(c->getActuator("a2"), ours);
    EXPECT_EQ(registry()->getActuator("a2"), theirs);
    EXPECT_FALSE(log.containsPart("已自动注册"));
    // Lists only what this component put into the registry, so a2 is absent although it is a
    // member.
    EXPECT_EQ(c->getAutoRegisteredActuatorIds(), QStringList{"a1"});

    log.clear();
    c->addActuator(nullptr);
    c->addSensor(nullptr);
    EXPECT_EQ(log.texts("warning"), (QStringList{"组件 p1: 尝试添加空执行器", "组件 p1: 尝试添加空传感器"}));
}

TEST_F(ComponentTest, DeviceWithEmptyIdIsRefusedByTheRegistryAndNotAdded)
{
    auto c = pipeline("p1");
    QSignalSpy added(c.get(), &BaseComponent::sensorAdded);
    testsupport::LogCapture log;
    // Unlike a taken id, which still lets the device join the component, an empty id stops the
    // addition altogether.
    c->addSensor(std::make_shared<ScriptedSensor>("", "无名"));
    EXPECT_TRUE(c->getSensors().isEmpty());
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(log.contains("Cannot register sensor with empty ID"));
    // The two spaces are where the empty id is inserted into the message.
    EXPECT_TRUE(log.contains("传感器  注册到全局资源管理器失败"));
}

TEST_F(ComponentTest, RemovingAndClearingLeaveTheRegistryAlone)
{
    auto c = pipeline("p1", "管道甲");
    for (const char* id : {"m_2", "M_3", "m_10"})
        c->addActuator(std::make_shared<ScriptedActuator>(id, QStringLiteral("n")));
    c->addSensor(std::make_shared<ScriptedSensor>("s", "传感"));
    // The order is by character code: capital M comes before small m, and m_10 before m_2 because
    // 1 sorts before 2. Numbers inside ids are not compared as numbers.
    EXPECT_EQ(c->getActuatorIds(), (QStringList{"M_3", "m_10", "m_2"}));
    EXPECT_EQ(c->getActuators().first()->getId(), "M_3");

    QSignalSpy removed(c.get(), &BaseComponent::actuatorRemoved);
    testsupport::LogCapture log;
    c->removeActuator("m_10");
    c->removeActuator("nope");
    EXPECT_EQ(removed.count(), 1);
    // The complete log is compared, so this also shows that removing the unknown id nope writes
    // nothing.
    EXPECT_EQ(log.texts(), QStringList{"组件 p1: 移除执行器 n (m_10)"});
    EXPECT_TRUE(registry()->isActuatorExists("m_10"));
    EXPECT_EQ(c->getActuator("m_10"), nullptr);

    QSignalSpy sensorsRemoved(c.get(), &BaseComponent::sensorRemoved);
    // Clearing sends no signal per device: the actuator count stays at 1 from the earlier removal
    // and the sensor count at 0. Listeners cannot follow it through the removed signals.
    c->clearDevices();
    EXPECT_TRUE(c->getActuators().isEmpty());
    EXPECT_TRUE(c->getSensors().isEmpty());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(sensorsRemoved.count(), 0);
    // This message uses the component's name, while the removal message above uses its id.
    EXPECT_TRUE(log.contains("组件 管道甲 清除了所有设备"));
    // Still three, including m_10, which left the component earlier.
    EXPECT_EQ(registry()->getActuatorCount(), 3);
    EXPECT_EQ(registry()->getSensorCount(), 1);
}

TEST_F(ComponentTest, ValidateAndSelfTest)
{
    auto c = pipeline("p1");
    EXPECT_TRUE(c->validate());
    c->setName("");
    EXPECT_FALSE(c->validate());
    // The name is restored so that the later results depend on the devices alone.
    c->setName("P");

    QStringList calls;
    auto bad1 = std::make_shared<ScriptedActuator>("a1", "x", &calls);
    auto bad2 = std::make_shared<ScriptedActuator>("a2", "x", &calls);
    // Both actuators fail, so stopping at the first failure would show as a shorter call list
    // below.
    bad1->selfTestResult = bad2->selfTestResult = false;
    c->addActuator(bad1);
    c->addActuator(bad2);
    c->addSensor(std::make_shared<ScriptedSensor>("s1", "x", &calls));

    testsupport::LogCapture log;
    EXPECT_FALSE(c->selfTest());
    // Every device is tested despite the failures, actuators first and then sensors. The shared
    // list gives one order across both kinds.
    EXPECT_EQ(calls, (QStringList{"a1:selfTest", "a2:selfTest", "s1:selfTest"}));
    EXPECT_EQ(log.texts("error"), (QStringList{"组件 p1 执行器 a1 自检失败", "组件 p1 执行器 a2 自检失败"}));
    EXPECT_TRUE(log.contains("组件 p1 开始自检"));
    EXPECT_TRUE(log.contains("组件 p1 自检失败"));
    // A failed self-test is reported by the return value and the log; the component state stays
    // idle.
    EXPECT_EQ(c->getState(), State::IDLE);

    bad1->selfTestResult = bad2->selfTestResult = true;
    EXPECT_TRUE(c->selfTest());
    EXPECT_TRUE(log.contains("组件 p1 自检通过"));

    // A device that fails its own check fails the component's.
    c->addSensor(std::make_shared<ScriptedSensor>("s2", ""));
    EXPECT_FALSE(c->validate());
}

TEST_F(ComponentTest, DiagnosticLines)
{
    ElectricSlideComponent slide("s1", "滑台");
    // The state line prints the enum's number, not a name. The counts come from the devices the
    // slide builds for itself.
    const QStringList seven{"组件ID: s1", "组件名称: 滑台", "组件类型: 电动滑台", "组件状态: 0",
                            "是否启用: 是", "执行器数量: 1", "传感器数量: 3"};
    EXPECT_EQ(slide.getDiagnosticInfo(), seven);

    slide.setModel("X2");
    slide.setManufacturer("厂");
    slide.setLocation("一线");
    slide.setSerialNumber("SN");
    slide.setEnabled(false);
    QStringList ten = seven;
    ten[4] = "是否启用: 否";
    // The optional lines appear once their values are set, in this fixed order whatever the order
    // of the setters. The serial number is set too but adds no line, so seven become ten.
    ten << "位置: 一线" << "制造商: 厂" << "型号: X2";
    EXPECT_EQ(slide.getDiagnosticInfo(), ten);
}

TEST_F(ComponentTest, JsonObjectRoundTrip)
{
    auto source = pipeline("p1", "源");
    source->setDescription("说明");
    source->setManufacturer("厂");
    source->setModel("M");
    source->setSerialNumber("SN1");
    source->setLocation("L");
    source->setState(State::WORKING);
    source->setConfig(QJsonObject{{"graphicalConfig", QJsonObject{{"w", 3}}}});
    source->setParameter("extra", 2.5);
    source->addActuator(std::make_shared<ScriptedActuator>("b", "x"));
    source->addActuator(std::make_shared<ScriptedActuator>("a", "x"));

    const QJsonObject json = source->serialize();
    EXPECT_EQ(json.value("type").toString(), "数据管道");
    EXPECT_EQ(json.value("state").toInt(), 3);
    // The ids are written sorted, although b was added before a.
    EXPECT_EQ(json.value("actuatorIds").toArray(), (QJsonArray{"a", "b"}));
    EXPECT_EQ(json.value("sensorIds").toArray(), QJsonArray());
    EXPECT_EQ(json.value("parameters").toObject().value("extra").toDouble(), 2.5);

    // Starts with another id and name, so the values checked below must come from the document.
    auto target = pipeline("other", "目标");
    QSignalSpy anything(target.get(), &BaseComponent::parameterChanged);
    target->deserialize(json);
    EXPECT_EQ(target->getId(), "p1");
    EXPECT_EQ(target->getName(), "源");
    EXPECT_EQ(target->getDescription(), "说明");
    EXPECT_EQ(target->getManufacturer(), "厂");
    EXPECT_EQ(target->getModel(), "M");
    EXPECT_EQ(target->getSerialNumber(), "SN1");
    EXPECT_EQ(target->getLocation(), "L");
    EXPECT_EQ(target->getState(), State::WORKING);
    EXPECT_TRUE(target->isEnabled());
    EXPECT_EQ(target->getConfig(), source->getConfig());
    EXPECT_EQ(target->getParameter("extra").toDouble(), 2.5);
    // Reading restores the parameters without a parameterChanged, unlike setParameter().
    EXPECT_EQ(anything.count(), 0);
    // The member maps are the registry's business when a document is read.
    EXPECT_TRUE(target->getActuators().isEmpty());
}

TEST_F(ComponentTest, ReadingFallsBackForMissingOrWrongMembers)
{
    auto c = pipeline("p1", "名");
    // Id, config and parameters have the wrong JSON type, the state is out of range, and name,
    // type and enabled are absent. Old values do not survive this: p1 and 名 become empty, and the
    // pipeline type becomes CUSTOM.
    c->deserialize(QJsonObject{{"id", 5}, {"state", 99}, {"config", "text"}, {"parameters", QJsonArray{1}}});
    EXPECT_EQ(c->getId(), "");
    EXPECT_EQ(c->getName(), "");
    EXPECT_EQ(c->getType(), Type::CUSTOM);
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(c->getState(), State::IDLE);
    EXPECT_TRUE(c->getConfig().isEmpty());
    EXPECT_TRUE(c->getParameterKeys().isEmpty());
}
