// Named device states behave alike on actuators and sensors; each case runs
// on both, with the log word of the device kind.
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"

#include "qt_print.h"
#include "support/log_capture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// What one run of the typed tests needs to know about a device kind. The tests reach these members
// by name through TypeParam, so SensorKind has to offer the same three.
struct ActuatorKind {
    using Device = BaseActuator;
    // Both kinds use the id Dev_1, so that expected log lines differ only in the word for the
    // kind.
    static std::shared_ptr<BaseActuator> make() { return BaseActuator::createActuator(BaseActuator::MOTOR, "Dev_1", "设备"); }
    static QString word() { return QStringLiteral("执行器"); }
};

// The sensor side of the same interface; a member added to one kind and used in a typed test is
// needed here too.
struct SensorKind {
    using Device = BaseSensor;
    static std::shared_ptr<BaseSensor> make() { return BaseSensor::createSensor(BaseSensor::DISTANCE, "Dev_1", "设备"); }
    static QString word() { return QStringLiteral("传感器"); }
};

// Records the state signals of a device in the order they arrive.
template <typename Device>
struct StateSignals {
    QStringList events;
    // The connections capture this and have no context object, so they last as long as the device.
    // The recorder must therefore stay at its address and still exist whenever the device sends
    // one of these signals.
    explicit StateSignals(Device* device)
    {
        QObject::connect(device, &Device::currentStateChanged, [this](const QString& oldState, const QString& newState) {
            events << QStringLiteral("current:%1->%2").arg(oldState, newState);
        });
        // Only the number of states is kept, so a two-state configuration reads config:2.
        QObject::connect(device, &Device::stateConfigChanged, [this](const StateConfig& config) {
            events << QStringLiteral("config:%1").arg(config.getStateCount());
        });
    }
};

// Sets just the name and value; the other members keep their defaults.
StateDefinition named(const QString& name, const QVariant& value)
{
    StateDefinition s;
    s.name = name;
    s.value = value;
    return s;
}

template <typename Kind>
class DeviceStateTest : public ::testing::Test {
protected:
    // Puts the kind's log word in place of %1. Tests call it as this->line(), because the base
    // class depends on the template parameter and a plain name would not be looked up there.
    QString line(const char* pattern) const { return QString::fromUtf8(pattern).arg(Kind::word()); }
};

using Kinds = ::testing::Types<ActuatorKind, SensorKind>;
// Runs each typed test once per kind, and has to precede the tests themselves.
TYPED_TEST_SUITE(DeviceStateTest, Kinds);

} // namespace

TYPED_TEST(DeviceStateTest, FreshDeviceIsUnconfigured)
{
    auto device = TypeParam::make();
    testsupport::LogCapture capture;
    EXPECT_FALSE(device->hasStateConfig());
    EXPECT_TRUE(device->getCurrentState().isEmpty());
    // An unconfigured device still returns a usable configuration: no states, but enabled and
    // discrete. The enabled flag alone therefore does not tell whether states are configured.
    const StateConfig config = device->getStateConfig();
    EXPECT_EQ(config.getStateCount(), 0);
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.type, DISCRETE);

    StateSignals<typename TypeParam::Device> spy(device.get());
    // Without a configuration no name can be checked, so the call changes nothing, sends nothing
    // and leaves one warning.
    device->setCurrentState("开");
    EXPECT_TRUE(device->getCurrentState().isEmpty());
    EXPECT_TRUE(spy.events.isEmpty());
    EXPECT_EQ(capture.texts("warning"), QStringList{this->line("%1 Dev_1 未配置状态系统")});
}

TYPED_TEST(DeviceStateTest, InvalidConfigurationsAreRefused)
{
    auto device = TypeParam::make();
    // A valid configuration goes in first, because the point is that a refused one leaves it and
    // its current state untouched. The spy starts afterwards and so sees only the refusals.
    device->setStateConfig(StateConfig::createMotorStates());
    StateSignals<typename TypeParam::Device> spy(device.get());
    testsupport::LogCapture capture;

    StateConfig missingDefault = StateConfig::createBinarySwitch();
    missingDefault.defaultState = QStringLiteral("ghost");
    // One configuration has no states, the other names a default that is not among its states.
    // Each is refused with one error, hence the two lines expected at the end.
    for (const StateConfig& bad : {StateConfig(), missingDefault}) {
        device->setStateConfig(bad);
        EXPECT_TRUE(device->hasStateConfig());
        EXPECT_EQ(device->getStateConfig().getStateNames(), (QStringList{"停止", "运行", "故障"}));
        EXPECT_EQ(device->getCurrentState(), QStringLiteral("停止"));
    }
    EXPECT_TRUE(spy.events.isEmpty());
    EXPECT_EQ(capture.texts("error"), QStringList(2, this->line("%1 Dev_1 的状态配置无效")));
}

TYPED_TEST(DeviceStateTest, SetCurrentStateChecksSignalsAndLogs)
{
    auto device = TypeParam::make();
    testsupport::LogCapture capture;
    device->setStateConfig(StateConfig::createBinarySwitch());
    EXPECT_TRUE(capture.contains(this->line("%1 Dev_1 设置状态配置，包含 2 个状态")));
    // Configuring makes the default state current without a separate call.
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("关"));

    StateSignals<typename TypeParam::Device> spy(device.get());
    capture.clear();
    // Repeating the current state is neither an error nor a change, so there is no signal and no
    // log line.
    device->setCurrentState("关");
    EXPECT_TRUE(spy.events.isEmpty());
    EXPECT_TRUE(capture.texts().isEmpty());

    device->setCurrentState("半开");
    EXPECT_EQ(capture.texts("warning"), QStringList{this->line("%1 Dev_1 的状态 '半开' 不存在")});
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("关"));

    capture.clear();
    device->setCurrentState("开");
    EXPECT_EQ(spy.events, QStringList{"current:关->开"});
    EXPECT_TRUE(capture.contains(this->line("%1 Dev_1 状态从 '关' 变更为 '开'")));

    // An empty name is accepted although no state has it: it means no current state. The signal
    // then carries an empty new name, where the unknown 半开 was refused.
    device->setCurrentState("");
    EXPECT_EQ(spy.events.last(), QStringLiteral("current:开->"));
    EXPECT_TRUE(device->getCurrentState().isEmpty());
}

TYPED_TEST(DeviceStateTest, ReceiversSeeTheNewStateStored)
{
    auto device = TypeParam::make();
    device->setStateConfig(StateConfig::createBinarySwitch());
    QString seen;
    auto* raw = device.get();
    // The lambda holds a raw pointer, since a shared one stored in the device's own connection
    // would keep the device alive. If the signal were sent before the state was stored, seen would
    // read 关.
    QObject::connect(raw, &TypeParam::Device::currentStateChanged,
                     [&seen, raw](const QString&, const QString&) { seen = raw->getCurrentState(); });
    device->setCurrentState("开");
    EXPECT_EQ(seen, QStringLiteral("开"));
}

TYPED_TEST(DeviceStateTest, MutexStatesAreLoggedOnActivation)
{
    auto device = TypeParam::make();
    StateConfig config = StateConfig::createMotorStates();
    // The states are in the order 停止, 运行, 故障, so index 2 is the fault state that excludes the
    // others and index 1 is the running state that gets disabled.
    config.states[2].mutexWith = {"停止", "运行"};
    config.states[1].enabled = false;
    device->setStateConfig(config);
    testsupport::LogCapture capture;
    device->setCurrentState("故障");
    EXPECT_TRUE(capture.contains(this->line("%1 Dev_1 激活状态 '故障'，注销互斥状态: 停止,运行")));
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("故障"));

    // A disabled state can be made current directly but is never selected.
    device->setCurrentState("运行");
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("运行"));
    // With 运行 disabled the value cannot select it, and the device goes to 停止 instead of staying
    // where it was.
    device->updateStateFromValue(QStringLiteral("RUNNING"));
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("停止"));
}

TYPED_TEST(DeviceStateTest, UpdateFromValueFollowsTheConfiguration)
{
    auto device = TypeParam::make();
    device->updateStateFromValue(true);   // unconfigured: nothing, no log
    EXPECT_TRUE(device->getCurrentState().isEmpty());

    device->setStateConfig(StateConfig::createTemperatureStates());
    StateSignals<typename TypeParam::Device> spy(device.get());
    // Three updates give two events: 35.0 moves from 正常 to 高温, 36.0 stays in 高温 and is silent, and
    // 20.0 moves back.
    device->updateStateFromValue(35.0);
    device->updateStateFromValue(36.0);
    device->updateStateFromValue(20.0);
    EXPECT_EQ(spy.events, (QStringList{"current:正常->高温", "current:高温->正常"}));

    StateConfig noDefault;
    noDefault.addState(named("one", 1));
    device->setStateConfig(noDefault);
    device->setCurrentState("one");
    // The value 2 matches no state and there is no default to fall back on, so the current state
    // is emptied and one is not kept.
    device->updateStateFromValue(2);
    EXPECT_TRUE(device->getCurrentState().isEmpty());

    StateConfig disabled = StateConfig::createTemperatureStates();
    // A disabled configuration switches off only the selection by value. Naming a state directly
    // still works, and 20.0, which gave 正常 above, now changes nothing.
    disabled.enabled = false;
    device->setStateConfig(disabled);
    device->setCurrentState("高温");
    device->updateStateFromValue(20.0);
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("高温"));
}

TYPED_TEST(DeviceStateTest, ClearKeepsKindAndEnabledAndEmitsNothing)
{
    auto device = TypeParam::make();
    StateConfig config = StateConfig::createLevelStates();
    config.enabled = false;
    device->setStateConfig(config);
    StateSignals<typename TypeParam::Device> spy(device.get());
    testsupport::LogCapture capture;
    device->clearStateConfig();
    // Clearing empties the current state without either signal, so a listener does not learn of it
    // this way.
    EXPECT_TRUE(spy.events.isEmpty());
    EXPECT_TRUE(capture.contains(this->line("%1 Dev_1 清除状态配置")));
    EXPECT_FALSE(device->hasStateConfig());
    EXPECT_TRUE(device->getCurrentState().isEmpty());
    const StateConfig left = device->getStateConfig();
    EXPECT_EQ(left.getStateCount(), 0);
    EXPECT_TRUE(left.defaultState.isEmpty());
    // What remains differs from a new device, which reports a discrete and enabled configuration:
    // the kind and the flag of the old configuration stay.
    EXPECT_EQ(left.type, ANALOG_COMPARE);
    EXPECT_FALSE(left.enabled);
}

TYPED_TEST(DeviceStateTest, ReachableThroughTheInterface)
{
    auto device = TypeParam::make();
    // The calls go through the interface and the result is read from the device, which shows that
    // both work on the same state.
    IStateConfigurable* configurable = device.get();
    configurable->setStateConfig(StateConfig::createProximitySwitch());
    configurable->updateStateFromValue(true);
    EXPECT_EQ(device->getCurrentState(), QStringLiteral("通"));
    EXPECT_TRUE(configurable->hasStateConfig());
}

TYPED_TEST(DeviceStateTest, StoredCurrentStateIsRestoredOnlyFromAnAcceptedConfiguration)
{
    struct Case {
        const char* what;
        QJsonObject stateConfig;
        QString currentState;
        bool configured;
        QString expected;
    };
    // Its default names no state, so deserialize() meets the same refusal as setStateConfig().
    StateConfig broken = StateConfig::createBinarySwitch();
    broken.defaultState = QStringLiteral("ghost");
    // A stored empty state replaces the default 关, while an unknown one leaves it. When the
    // configuration itself is refused, the stored state is not applied even though its name would
    // fit.
    const Case cases[] = {
        {"accepted, stored state", StateConfig::createBinarySwitch().toJson(), "开", true, "开"},
        {"accepted, empty state", StateConfig::createBinarySwitch().toJson(), "", true, ""},
        {"accepted, unknown state keeps the default", StateConfig::createBinarySwitch().toJson(), "半开", true, "关"},
        {"refused configuration", broken.toJson(), "开", false, ""},
    };
    for (const Case& c : cases) {
        auto device = TypeParam::make();
        testsupport::LogCapture capture;
        device->deserialize(QJsonObject{{"stateConfig", c.stateConfig}, {"currentState", c.currentState}});
        EXPECT_EQ(device->hasStateConfig(), c.configured) << c.what;
        EXPECT_EQ(device->getCurrentState(), c.expected) << c.what;
        // Only the row with the unknown state is expected to log this warning, and it is found by
        // its description, so that text has to keep the word.
        if (QString::fromUtf8(c.what).contains("unknown")) {
            EXPECT_TRUE(capture.contains(this->line("%1 Dev_1 的状态 '半开' 不存在")));
        }
    }

    // "currentState" without "stateConfig" is ignored.
    auto device = TypeParam::make();
    device->deserialize(QJsonObject{{"currentState", "开"}});
    EXPECT_TRUE(device->getCurrentState().isEmpty());
}

TYPED_TEST(DeviceStateTest, StoredRunStateMustBeOneOfTheDevicesStates)
{
    using Device = typename TypeParam::Device;
    const int last = int(Device::MAINTENANCE);   // the highest run state of either kind
    struct Case {
        int stored;
        int loaded;   // what the device holds and writes back
    };
    // The rows cover both ends of the range, one step past each, and the largest int. Refused
    // values load as 0, the run state a new device already has.
    const Case cases[] = {
        {0, 0}, {3, 3}, {last, last}, {last + 1, 0}, {8, 0}, {-1, 0}, {std::numeric_limits<int>::max(), 0},
    };
    for (const Case& c : cases) {
        auto device = TypeParam::make();
        testsupport::LogCapture capture;
        device->deserialize(QJsonObject{{"state", c.stored}});
        EXPECT_EQ(int(device->getState()), c.loaded) << c.stored;
        // The fallback -100 makes an absent or non-numeric state fail, where a plain toInt() would
        // give 0 and pass for the refused rows.
        EXPECT_EQ(device->serialize().value("state").toInt(-100), c.loaded) << c.stored;
        const QStringList warnings = capture.texts(QStringLiteral("warning"));
        // Equal numbers mark the accepted rows, which must not warn; the others must give exactly
        // one warning naming the stored number.
        if (c.stored == c.loaded)
            EXPECT_TRUE(warnings.isEmpty()) << c.stored;
        else
            EXPECT_EQ(warnings, QStringList{QStringLiteral("设备 Dev_1 的运行状态 %1 无效，已忽略").arg(c.stored)});
    }

    // A refused value leaves a state the device already has.
    auto device = TypeParam::make();
    device->deserialize(QJsonObject{{"state", 1}});
    // The earlier state 1 stays, so a refused number is ignored and does not reset the device to
    // 0.
    device->deserialize(QJsonObject{{"state", 99}});
    EXPECT_EQ(int(device->getState()), 1);
}

TEST(ActuatorState, NewConfigurationMakesDefaultCurrentWithoutChangeSignal)
{
    auto actuator = BaseActuator::createActuator(BaseActuator::MOTOR, "M", "m");
    actuator->setStateConfig(StateConfig::createBinarySwitch());
    actuator->setCurrentState("开");
    StateSignals<BaseActuator> spy(actuator.get());
    actuator->setStateConfig(StateConfig::createBinarySwitch());
    // The current state goes from 开 back to the default 关, yet only the configuration signal is
    // sent. A listener that shows the current state has to read it again on stateConfigChanged.
    EXPECT_EQ(spy.events, QStringList{"config:2"});
    EXPECT_EQ(actuator->getCurrentState(), QStringLiteral("关"));
}

TEST(SensorState, NewConfigurationIsMatchedAgainstTheCurrentValue)
{
    auto sensor = BaseSensor::createSensor(BaseSensor::PROXIMITY, "S", "s");
    // The value has to be there before the configuration, since it is what the new states are
    // matched against.
    sensor->emitValueChanged(true);
    StateSignals<BaseSensor> spy(sensor.get());
    sensor->setStateConfig(StateConfig::createBinarySwitch());
    // The configuration signal comes first, with the default 关 in force; then the value true
    // selects 开 and sends a normal change. An actuator stops after the first step.
    EXPECT_EQ(spy.events, (QStringList{"config:2", "current:关->开"}));
    EXPECT_EQ(sensor->getCurrentState(), QStringLiteral("开"));
}
