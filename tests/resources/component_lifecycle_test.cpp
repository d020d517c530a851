/*
 * Drives components through initialize, start, stop and reset and checks the resulting states,
 * signals, log lines and device calls. Scripted devices append "id:operation" to a shared list,
 * which shows which devices an operation reaches and in what order. State changes are recorded as
 * number pairs: 0 is IDLE, 2 READY, 3 WORKING, 4 COMPONENT_ERROR and 6 MAINTENANCE, with 1 held
 * while initialize runs. A start needs READY, which either a successful initialize or a plain stop
 * provides.
 */
#include "resources/base_component.h"

#include "qt_print.h"
#include "registry_fixture.h"
#include "support/log_capture.h"

#include <QSignalSpy>

namespace {

using Type = BaseComponent::ComponentType;
using State = BaseComponent::ComponentState;

class ComponentLifecycleTest : public FreshRegistry {};

// The state changes of a component as "old->new" numbers.
struct StateRecorder {
    // The connection lives as long as the component, while the lambda points to this recorder. The
    // component must therefore not change state once the recorder is gone, and a copy of the
    // recorder would receive nothing.
    explicit StateRecorder(BaseComponent& c)
    {
        QObject::connect(&c, &BaseComponent::stateChanged, &c, [this](State now, State before) {
            // The signal passes the new state first, and the text turns the pair round: going from
            // IDLE to READY is written as "0->2".
            changes << QStringLiteral("%1->%2").arg(int(before)).arg(int(now));
        });
    }
    QStringList changes;
};

// The notReady text is also the argument of the error signal and carries no component name. The
// other four are log lines and include it.
struct KindTextsCase {
    Type type;
    const char* initialized;
    const char* started;
    const char* notReady;
    const char* stopped;
    const char* reset;
};

// The name "N" is part of these texts, so they match only a component created with that name.
const KindTextsCase kKindTexts[] = {
    {Type::ELECTRIC_SLIDE, "电动滑台 N 初始化完成", "电动滑台 N 开始工作", "电动滑台未就绪，无法启动",
     "电动滑台 N 停止工作", "电动滑台 N 重置完成"},
    {Type::ROBOT_ARM, "机械臂 N 初始化完成", "机械臂 N 开始工作", "机械臂未就绪，无法启动", "机械臂 N 停止工作",
     "机械臂 N 重置完成"},
    {Type::CONVEYOR_BELT, "传送带 N 初始化完成", "传送带 N 开始工作", "传送带未就绪，无法启动",
     "传送带 N 停止工作", "传送带 N 重置完成"},
    {Type::ELECTRONIC_CAM, "电子凸轮 N 初始化完成", "电子凸轮 N 开始同步运动", "电子凸轮未就绪，无法启动",
     "电子凸轮 N 停止同步", "电子凸轮 N 重置完成"},
    {Type::MOTOR_MODULE, "电机模组 N 初始化完成", "电机模组 N 开始运行", "电机模组未就绪，无法启动",
     "电机模组 N 停止运行", "电机模组 N 重置完成"},
    {Type::DATA_PIPELINE, "数据管道 N 初始化完成", "数据管道 N 开始传输数据", "数据管道未就绪，无法启动",
     "数据管道 N 停止传输", "数据管道 N 重置完成"},
};

} // namespace

// Every kind: a start before anything is refused, stop makes it ready,
// initialise, start, a second start, reset; each with the kind's text.
TEST_F(ComponentLifecycleTest, EveryKindRunsTheSharedStateMachine)
{
    for (const KindTextsCase& c : kKindTexts) {
        registry()->resetForTesting();
        const auto component = BaseComponent::createComponent(c.type, "k", "N");
        SCOPED_TRACE(component->getTypeString().toStdString());
        // A cam refuses to initialise until both axis ids are set, so it needs them to follow the
        // same path as the other kinds.
        if (auto* cam = dynamic_cast<ElectronicCamComponent*>(component.get())) {
            cam->setMasterAxisId("X");
            cam->setSlaveAxisId("Y");
        }
        QSignalSpy errors(component.get(), &BaseComponent::error);
        StateRecorder states(*component);
        testsupport::LogCapture log;

        // A refused start reports an error through the signal and the log but leaves the state at
        // IDLE. It does not move to COMPONENT_ERROR as a failed initialize does.
        EXPECT_FALSE(component->start());
        EXPECT_EQ(component->getState(), State::IDLE);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.at(0).at(0).toString(), QString::fromUtf8(c.notReady));
        EXPECT_TRUE(log.contains(QStringLiteral("组件 k 错误: %1").arg(QString::fromUtf8(c.notReady))));

        // Stop has no guard either: called on an idle component it leads straight to READY, and
        // the start below succeeds without an initialize.
        EXPECT_TRUE(component->stop());
        EXPECT_EQ(component->getState(), State::READY);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.stopped)));
        EXPECT_TRUE(component->start());
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.started)));
        // WORKING is not READY, so a second start is refused and raises the second error. The
        // component goes on working, as the "3->1" below shows.
        EXPECT_FALSE(component->start());
        EXPECT_EQ(errors.count(), 2);

        // initialize has no guard: it runs from WORKING too.
        EXPECT_TRUE(component->initialize());
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.initialized)));
        EXPECT_TRUE(component->reset());
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.reset)));
        EXPECT_EQ(component->getState(), State::IDLE);
        // Stop gives "0->2", start "2->3", initialize "3->1" and "1->2", reset "2->0". The two
        // refused starts leave no entry.
        EXPECT_EQ(states.changes, (QStringList{"0->2", "2->3", "3->1", "1->2", "2->0"}));
        EXPECT_TRUE(log.contains("组件 k 状态改变: 2 -> 3"));
    }
}

TEST_F(ComponentLifecycleTest, FailingActuatorStopsInitialisation)
{
    // The devices keep a pointer to this list, so it is declared before the component that holds
    // them and is destroyed after it.
    QStringList calls;
    DataPipelineComponent pipe("p", "管道");
    auto a1 = std::make_shared<ScriptedActuator>("a1", "一号", &calls);
    auto a2 = std::make_shared<ScriptedActuator>("a2", "二号", &calls);
    auto a3 = std::make_shared<ScriptedActuator>("a3", "三号", &calls);
    a2->initializeResult = false;
    // Added out of order on purpose: the calls below come in id order, a1 before a2, so insertion
    // order does not matter. After a2 fails, neither a3 nor the sensor is reached.
    for (const auto& a : {a3, a1, a2})
        pipe.addActuator(a);
    pipe.addSensor(std::make_shared<ScriptedSensor>("s1", "传", &calls));

    StateRecorder states(pipe);
    QStringList order;
    QObject::connect(&pipe, &BaseComponent::stateChanged, &pipe, [&](State now, State) {
        order << QStringLiteral("state %1").arg(int(now));
    });
    QObject::connect(&pipe, &BaseComponent::error, &pipe, [&](const QString& m) { order << m; });
    testsupport::LogCapture log;

    EXPECT_FALSE(pipe.initialize());
    EXPECT_EQ(calls, (QStringList{"a1:initialize", "a2:initialize"}));
    EXPECT_EQ(pipe.getState(), State::COMPONENT_ERROR);
    EXPECT_EQ(states.changes, (QStringList{"0->1", "1->4"}));
    // The state is already 4 when the error signal arrives, so a handler that reads it sees
    // COMPONENT_ERROR. The message quotes the device name, not its id.
    EXPECT_EQ(order, (QStringList{"state 1", "state 4", "执行器 二号 初始化失败"}));
    EXPECT_TRUE(log.contains("组件 p 错误: 执行器 二号 初始化失败"));
}

TEST_F(ComponentLifecycleTest, FailingSensorAndTheDeviceOrderOfEachOperation)
{
    QStringList calls;
    DataPipelineComponent pipe("p", "管道");
    pipe.addActuator(std::make_shared<ScriptedActuator>("b", "B", &calls));
    pipe.addActuator(std::make_shared<ScriptedActuator>("A", "A", &calls));
    auto failing = std::make_shared<ScriptedSensor>("s2", "二号传感器", &calls);
    pipe.addSensor(failing);
    pipe.addSensor(std::make_shared<ScriptedSensor>("s1", "一号传感器", &calls));

    failing->initializeResult = false;
    QSignalSpy errors(&pipe, &BaseComponent::error);
    EXPECT_FALSE(pipe.initialize());
    // Actuators come before sensors, and both groups run in id order whatever order they were
    // added in. The failing s2 is last, so the devices before it have been initialised by then.
    EXPECT_EQ(calls, (QStringList{"A:initialize", "b:initialize", "s1:initialize", "s2:initialize"}));
    EXPECT_EQ(errors.at(0).at(0).toString(), "传感器 二号传感器 初始化失败");

    calls.clear();
    // Stop also leads out of COMPONENT_ERROR to READY. It calls the actuators and leaves the
    // sensors alone, whereas reset below reaches both groups.
    EXPECT_TRUE(pipe.stop());
    EXPECT_EQ(calls, (QStringList{"A:stop", "b:stop"}));
    EXPECT_EQ(pipe.getState(), State::READY);

    calls.clear();
    EXPECT_TRUE(pipe.reset());
    EXPECT_EQ(calls, (QStringList{"A:reset", "b:reset", "s1:reset", "s2:reset"}));

    // start touches no device.
    calls.clear();
    // The reset left the component IDLE, where start would be refused. Stop brings it to READY,
    // and the list is cleared again because stop itself calls the actuators.
    pipe.stop();
    calls.clear();
    EXPECT_TRUE(pipe.start());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ComponentLifecycleTest, CamNeedsBothAxesBeforeAnyDevice)
{
    QStringList calls;
    ElectronicCamComponent cam("c", "凸轮");
    cam.addActuator(std::make_shared<ScriptedActuator>("a", "A", &calls));
    cam.setMasterAxisId("X");
    QSignalSpy errors(&cam, &BaseComponent::error);
    StateRecorder states(cam);

    EXPECT_FALSE(cam.initialize());
    // The axis check runs after the state has moved to 1 but before the first device is touched.
    // The slave id is still missing here.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(errors.at(0).at(0).toString(), "主轴或从轴ID未设置");
    EXPECT_EQ(states.changes, (QStringList{"0->1", "1->4"}));

    cam.setSlaveAxisId("Y");
    // Initialising again works directly from COMPONENT_ERROR, with no reset in between.
    EXPECT_TRUE(cam.initialize());
    EXPECT_EQ(calls, QStringList{"a:initialize"});
    EXPECT_TRUE(cam.start());
    EXPECT_TRUE(cam.getStatusString().endsWith("同步: 是"));
    cam.stop();
    EXPECT_TRUE(cam.getStatusString().endsWith("同步: 否"));
    cam.start();
    cam.reset();
    EXPECT_TRUE(cam.getStatusString().endsWith("同步: 否"));
}

TEST_F(ComponentLifecycleTest, SetStateAndEnabledFlag)
{
    DataPipelineComponent pipe("p", "管道");
    StateRecorder states(pipe);
    testsupport::LogCapture log;
    // Setting the state it already has is silent: no signal and no log line.
    pipe.setState(State::IDLE);
    EXPECT_TRUE(states.changes.isEmpty());
    EXPECT_TRUE(log.texts().isEmpty());

    pipe.setState(State::MAINTENANCE);
    EXPECT_EQ(states.changes, QStringList{"0->6"});
    EXPECT_EQ(log.texts(), QStringList{"组件 p 状态改变: 0 -> 6"});

    // emitStateChanged signals without storing.
    pipe.emitStateChanged(State::READY);
    // The signal pairs the given state with the stored one as the old value, so listeners hear
    // "6->2" while getState still answers MAINTENANCE.
    EXPECT_EQ(states.changes.last(), "6->2");
    EXPECT_EQ(pipe.getState(), State::MAINTENANCE);

    // The flag never moves the state, and a disabled component still runs.
    pipe.stop();
    ElectricSlideComponent slide("s", "S");
    QSignalSpy enabled(&slide, &BaseComponent::enabledChanged);
    slide.stop();
    slide.setEnabled(false);
    // The repeated call changes nothing, so the count stays at one signal.
    slide.setEnabled(false);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_TRUE(log.contains("组件 s 禁用"));
    EXPECT_EQ(slide.getState(), State::READY);
    EXPECT_TRUE(slide.start());
    // Disabling the component is not passed on to its devices.
    EXPECT_TRUE(slide.getActuator("s_motor")->isEnabled());
}

TEST_F(ComponentLifecycleTest, MotorModuleResetWritesFieldsOnly)
{
    MotorModuleComponent motor("m", "M");
    motor.setCurrentSpeed(1500);
    motor.setCurrentTorque(0.8);
    motor.setCurrentPosition(12);
    motor.setTemperature(60);
    QSignalSpy changed(&motor, &BaseComponent::parameterChanged);

    // Stop zeroes speed and torque but keeps position and temperature, which reset clears
    // afterwards. The temperature returns to its default of 25, not to 0.
    motor.stop();
    EXPECT_DOUBLE_EQ(motor.getCurrentSpeed(), 0.0);
    EXPECT_DOUBLE_EQ(motor.getCurrentTorque(), 0.0);
    EXPECT_DOUBLE_EQ(motor.getCurrentPosition(), 12.0);
    EXPECT_DOUBLE_EQ(motor.getTemperature(), 60.0);

    motor.reset();
    EXPECT_DOUBLE_EQ(motor.getCurrentPosition(), 0.0);
    EXPECT_DOUBLE_EQ(motor.getTemperature(), 25.0);
    // Stop and reset bypass the setters, so no parameterChanged is sent and the parameter map
    // keeps the last value set: getParameter still gives 1500 where the getter gives 0. For the
    // live value, use the getter.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_DOUBLE_EQ(motor.getParameter("currentSpeed").toDouble(), 1500.0);
    EXPECT_EQ(motor.getStatusString(), "类型: servo, 功率: 400W, 速度: 0/3000rpm, 扭矩: 0.00/1.27N·m, 温度: 25.0℃");
}

TEST_F(ComponentLifecycleTest, SlideResetMovesToZeroThroughItsSetter)
{
    ElectricSlideComponent slide("s", "S");
    slide.setCurrentPosition(40);
    // Needed for the "state 0" below: a new slide is already IDLE, and setting the same state
    // again sends no signal. It also runs before the handlers are connected, so its own changes
    // are not recorded.
    slide.initialize();
    QStringList order;
    QObject::connect(&slide, &BaseComponent::parameterChanged, &slide, [&](const QString& key, const QVariant& v) {
        order << QStringLiteral("%1=%2").arg(key).arg(v.toDouble());
    });
    QObject::connect(&slide, &BaseComponent::stateChanged, &slide,
                     [&](State now, State) { order << QStringLiteral("state %1").arg(int(now)); });
    slide.reset();
    // The position is set before the state, so a listener that reacts to IDLE already reads 0.
    // Unlike the motor module, the slide goes through its setter and its listeners hear of the
    // move.
    EXPECT_EQ(order, (QStringList{"currentPosition=0", "state 0"}));
    EXPECT_DOUBLE_EQ(slide.getCurrentPosition(), 0.0);
}
