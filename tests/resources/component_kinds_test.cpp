/*
 * Builds components through BaseComponent::createComponent or directly, then compares what they
 * report with tables of expected texts, numbers and signals. The table-driven tests walk their
 * rows with a component built for the row, so a row describes a change from the defaults and not
 * from the row before. The call and read helpers turn typed member functions into uniform
 * callbacks, which lets one loop drive setters of several kinds. Signal spies, the registry
 * recorder and log captures have to exist before the action they watch. Later tests take the same
 * settings through JSON and check that loading keeps the limits the setters apply.
 */
#include "resources/base_component.h"

#include "qt_print.h"
#include "registry_fixture.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Type = BaseComponent::ComponentType;

class ComponentKindsTest : public FreshRegistry {};

// One default device as the registry saw it arrive.
struct DeviceRowExpectation {
    // These pointers own nothing: they refer to string literals or to the static texts in
    // armDevices. The id is the full device id, with the component id "k" already in front, as in
    // "k_motor".
    const char* id;
    const char* name;
    const char* type;
    const char* description;
    const char* unit;  // nullptr for actuators
};

// The devices are listed in the order in which the constructor registers them, actuators and
// sensors mixed, because the test compares the whole event sequence and not just the set of ids.
struct KindDevicesCase {
    Type type;
    const char* description;
    std::vector<DeviceRowExpectation> devices;
};

// Returns 14 rows: a servo and a position sensor for axes 1 to 6, then the gripper and the force
// sensor. The result borrows its characters from a static vector, so a second call clears the
// texts that rows from the first call still point to. Use one result at a time.
std::vector<DeviceRowExpectation> armDevices()
{
    static std::vector<std::string> texts;  // keeps the generated rows alive
    std::vector<DeviceRowExpectation> rows;
    texts.clear();
    texts.reserve(64);
    // This pass adds six strings per axis, 36 in total, and takes no pointers yet. A std::string
    // may keep short text inside itself, so a pointer taken while the vector could still grow
    // might be left dangling by a reallocation.
    for (int axis = 1; axis <= 6; ++axis) {
        const std::string a = std::to_string(axis);
        texts.push_back("k_axis" + a + "_servo");
        texts.push_back("N_轴" + a + "伺服电机");
        texts.push_back("机械臂第" + a + "轴伺服电机");
        texts.push_back("k_axis" + a + "_position");
        texts.push_back("N_轴" + a + "位置传感器");
        texts.push_back("机械臂第" + a + "轴位置反馈");
    }
    for (int axis = 0; axis < 6; ++axis) {
        // The axis counts from 0 here but the texts were numbered from 1. For axis 2 the block
        // starts at index 12 and holds "k_axis3_servo" up to the description of the third position
        // sensor. Adding a text per axis means changing the 6 here as well.
        const std::string* t = &texts[axis * 6];
        rows.push_back({t[0].c_str(), t[1].c_str(), "Servo", t[2].c_str(), nullptr});
        rows.push_back({t[3].c_str(), t[4].c_str(), "Distance", t[5].c_str(), "度"});
    }
    rows.push_back({"k_gripper", "N_夹爪电机", "Motor", "机械臂末端夹爪", nullptr});
    rows.push_back({"k_force", "N_力传感器", "Pressure", "检测末端执行器受力", "N"});
    return rows;
}

} // namespace

TEST_F(ComponentKindsTest, DefaultDevicesOfEveryKind)
{
    // A null unit marks an actuator and picks the branch taken in the loop below. The encoder
    // description contains the default resolution of 2500, and the pipeline row has an empty list
    // because that kind creates no devices of its own.
    const KindDevicesCase cases[] = {
        {Type::ELECTRIC_SLIDE,
         "电动滑台，用于精确的直线运动控制",
         {{"k_motor", "N_步进电机", "Motor", "电动滑台驱动电机", nullptr},
          {"k_limit_start", "N_起始限位传感器", "Distance", "检测滑台起始位置", "mm"},
          {"k_limit_end", "N_终点限位传感器", "Distance", "检测滑台终点位置", "mm"},
          {"k_zero", "N_零点传感器", "Distance", "检测滑台零点位置", "mm"}}},
        {Type::ROBOT_ARM, "多轴机械臂，用于复杂的抓取和搬运操作", armDevices()},
        {Type::CONVEYOR_BELT,
         "传送带系统，用于物料输送",
         {{"k_drive_motor", "N_驱动电机", "Motor", "传送带驱动电机", nullptr},
          {"k_speed_sensor", "N_速度传感器", "Distance", "检测传送带运行速度", "mm/s"},
          {"k_material_sensor", "N_物料检测传感器", "Distance", "检测传送带上的物料", "mm"},
          {"k_tension_sensor", "N_张力传感器", "Pressure", "检测传送带张力", "N"}}},
        {Type::ELECTRONIC_CAM,
         "电子凸轮，用于主从轴同步运动控制",
         {{"k_master_pos", "N_主轴位置传感器", "Distance", "检测主轴位置", "脉冲"},
          {"k_slave_pos", "N_从轴位置传感器", "Distance", "检测从轴位置", "脉冲"},
          {"k_sync_error", "N_同步误差传感器", "Distance", "检测主从轴同步误差", "脉冲"},
          {"k_slave_servo", "N_从轴伺服", "Servo", "从轴伺服控制器", nullptr}}},
        {Type::MOTOR_MODULE,
         "电机模组，集成电机、驱动器、编码器的完整驱动单元",
         {{"k_servo", "N_伺服电机", "Servo", "电机模组主电机", nullptr},
          {"k_encoder", "N_编码器", "Distance", "编码器，分辨率: 2500 pulses/rev", "脉冲"},
          {"k_speed", "N_速度传感器", "Distance", "检测电机转速", "rpm"},
          {"k_temp", "N_温度传感器", "Temperature", "监测电机温度", "℃"},
          {"k_current", "N_电流传感器", "Pressure", "监测电机电流", "A"}}},
        {Type::DATA_PIPELINE, "数据传输管道，用于管理数据流的配置", {}},
    };

    for (const KindDevicesCase& c : cases) {
        // The rounds share the component id "k", so the registry is reset before the next kind
        // registers its devices. The recorder comes after the reset and before the component,
        // since the registrations it has to see happen during construction.
        registry()->resetForTesting();
        RegistryRecorder recorder;
        testsupport::LogCapture quiet;
        const auto component = BaseComponent::createComponent(c.type, "k", "N");
        // A fatal assertion, because the next line already dereferences the pointer. It ends the
        // whole test, so the kinds further down the table are then not checked.
        ASSERT_NE(component, nullptr);
        SCOPED_TRACE(component->getTypeString().toStdString());
        EXPECT_EQ(component->getType(), c.type);
        EXPECT_EQ(component->getDescription(), QString::fromUtf8(c.description));

        QStringList expectedOrder;
        for (const DeviceRowExpectation& row : c.devices) {
            const QString id = QString::fromUtf8(row.id);
            // Rebuilds the event text from the row: the motor of the slide gives
            // "actuatorRegistered(k_motor)" and its first limit switch
            // "sensorRegistered(k_limit_start)".
            expectedOrder << QStringLiteral("%1Registered(%2)").arg(row.unit ? "sensor" : "actuator", id);
            if (row.unit) {
                const auto sensor = component->getSensor(id);
                ASSERT_NE(sensor, nullptr) << row.id;
                EXPECT_EQ(sensor->getName(), QString::fromUtf8(row.name));
                EXPECT_EQ(sensor->getTypeString(), QString::fromUtf8(row.type));
                EXPECT_EQ(sensor->getDescription(), QString::fromUtf8(row.description));
                EXPECT_EQ(sensor->getUnit(), QString::fromUtf8(row.unit));
                // Compares pointers, not contents: the component and the registry have to hand out
                // the same sensor object. A copy with equal texts would fail here.
                EXPECT_EQ(registry()->getSensor(id), sensor);
            } else {
                const auto actuator = component->getActuator(id);
                ASSERT_NE(actuator, nullptr) << row.id;
                EXPECT_EQ(actuator->getName(), QString::fromUtf8(row.name));
                EXPECT_EQ(actuator->getTypeString(), QString::fromUtf8(row.type));
                EXPECT_EQ(actuator->getDescription(), QString::fromUtf8(row.description));
                EXPECT_EQ(registry()->getActuator(id), actuator);
            }
        }
        // Checked after the rows so that a wrong name or unit is reported first. An additional,
        // missing or reordered registration shows up here even when the devices themselves are
        // right.
        EXPECT_EQ(recorder.events, expectedOrder);
        // The rows prove that the expected devices exist; the total proves that the component
        // holds no others. For the pipeline this is the check that both collections are empty.
        EXPECT_EQ(component->getActuators().size() + component->getSensors().size(), int(c.devices.size()));
    }
}

// The enum has more values than the factory can build. For GRIPPER and CUSTOM it returns null and
// logs the numeric value, here 3 and 14, so renumbering the enum changes the expected texts.
TEST_F(ComponentKindsTest, FactoryBuildsOnlyTheSixKinds)
{
    testsupport::LogCapture log;
    EXPECT_EQ(BaseComponent::createComponent(Type::GRIPPER, "g", "G"), nullptr);
    EXPECT_TRUE(log.contains("未知组件类型: 3"));
    EXPECT_EQ(BaseComponent::createComponent(Type::CUSTOM, "c", "C"), nullptr);
    EXPECT_TRUE(log.contains("未知组件类型: 14"));

    // The smart pointer returned by the factory is a temporary that lives until the end of the
    // full expression, long enough for the cast and the comparison. The pipeline is kept in a
    // variable because more is asked of it afterwards.
    EXPECT_NE(dynamic_cast<ElectricSlideComponent*>(BaseComponent::createComponent(Type::ELECTRIC_SLIDE, "a", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<RobotArmComponent*>(BaseComponent::createComponent(Type::ROBOT_ARM, "b", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<ConveyorBeltComponent*>(BaseComponent::createComponent(Type::CONVEYOR_BELT, "c", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<ElectronicCamComponent*>(BaseComponent::createComponent(Type::ELECTRONIC_CAM, "d", "").get()), nullptr);
    EXPECT_NE(dynamic_cast<MotorModuleComponent*>(BaseComponent::createComponent(Type::MOTOR_MODULE, "e", "").get()), nullptr);
    const auto pipe = BaseComponent::createComponent(Type::DATA_PIPELINE, "f", "");
    EXPECT_NE(dynamic_cast<DataPipelineComponent*>(pipe.get()), nullptr);
    EXPECT_TRUE(pipe->getActuators().isEmpty());
    EXPECT_TRUE(pipe->getSensors().isEmpty());
}

TEST_F(ComponentKindsTest, OnlyThePipelinePutsParametersAtConstruction)
{
    // For these five kinds a default is readable through its getter while the parameter map is
    // still empty. Code that lists parameter keys therefore sees nothing for them on a new
    // component.
    for (Type type : {Type::ELECTRIC_SLIDE, Type::ROBOT_ARM, Type::CONVEYOR_BELT, Type::ELECTRONIC_CAM,
                      Type::MOTOR_MODULE})
        EXPECT_TRUE(BaseComponent::createComponent(type, "x", "X")->getParameterKeys().isEmpty());
    const auto pipe = BaseComponent::createComponent(Type::DATA_PIPELINE, "p", "P");
    // The comparison is ordered, so it fixes the alphabetical order of the keys as well as their
    // names.
    EXPECT_EQ(pipe->getParameterKeys(),
              (QStringList{"dataHead", "dataLocation", "dataTail", "dataType", "pipeEmptyFlag"}));
    EXPECT_EQ(pipe->getParameter("dataHead").toString(), "G32");
}

// One setter call: what it is given, whether the kind takes it and what
// the getter then reads.
struct SetterCase {
    // The type must be the kind that set and get were built for, since both cast the component
    // without a check. The key is the parameter name, used to check the signal argument and to
    // read the stored parameter.
    const char* what;
    Type type;
    std::function<void(BaseComponent&)> set;
    std::function<QVariant(BaseComponent&)> get;
    const char* key;
    // True means that the call stores a parameter and signals it, not that the value is kept as
    // given: position 150 is accepted and then reads 100. For a refused call the expected value is
    // the default.
    bool accepted;
    QVariant expected;  // the getter after the call
};

// Wraps a setter and its argument so that rows for different classes fit one std::function type.
// The overload follows from the parameter type of the setter, and the value is captured by copy.
// The static_cast is undefined behaviour if the component is not a Kind, so a row has to name the
// matching type.
template <class Kind>
std::function<void(BaseComponent&)> call(void (Kind::*setter)(double), double value)
{
    return [=](BaseComponent& c) { (static_cast<Kind&>(c).*setter)(value); };
}
template <class Kind>
std::function<void(BaseComponent&)> call(void (Kind::*setter)(int), int value)
{
    return [=](BaseComponent& c) { (static_cast<Kind&>(c).*setter)(value); };
}
// The closure keeps the pointer and converts the text when it runs, so the argument must outlive
// it. The string literals in the table do.
template <class Kind>
std::function<void(BaseComponent&)> call(void (Kind::*setter)(const QString&), const char* value)
{
    return [=](BaseComponent& c) { (static_cast<Kind&>(c).*setter)(QString::fromUtf8(value)); };
}
// Deduces the return type from the getter and wraps the result in a QVariant, so that double, int
// and QString getters share one column. It takes const member functions and casts unchecked, like
// call.
template <class Kind, class R>
std::function<QVariant(BaseComponent&)> read(R (Kind::*getter)() const)
{
    return [=](BaseComponent& c) { return QVariant::fromValue((static_cast<Kind&>(c).*getter)()); };
}

TEST_F(ComponentKindsTest, SettersAcceptOnlyValidValues)
{
    // NaN makes ordered comparisons false, so a guard written as "value <= 0" would let it
    // through. The NaN rows make sure that such a rewrite of a setter is noticed.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Slide = ElectricSlideComponent;
    using Arm = RobotArmComponent;
    using Belt = ConveyorBeltComponent;
    using Cam = ElectronicCamComponent;
    using Motor = MotorModuleComponent;
    using Pipe = DataPipelineComponent;
    // The rows sit on the edges of the valid ranges: 1 to 7 degrees of freedom, 1 to 4096 table
    // entries. Similar setters differ on purpose in the table: a belt takes speed 0 and a slide
    // does not, a current torque may be negative and a rated one may not. Position is clamped
    // instead of refused: with the default stroke of 100, 150 becomes 100, and both -5 and NaN
    // become 0. Mode names are case-sensitive, so "Position" is refused.
    const SetterCase cases[] = {
        {"stroke 0", Type::ELECTRIC_SLIDE, call(&Slide::setStrokeLength, 0.0), read(&Slide::getStrokeLength), "strokeLength", false, 100.0},
        {"stroke 250", Type::ELECTRIC_SLIDE, call(&Slide::setStrokeLength, 250.0), read(&Slide::getStrokeLength), "strokeLength", true, 250.0},
        {"slide speed 0", Type::ELECTRIC_SLIDE, call(&Slide::setSpeed, 0.0), read(&Slide::getSpeed), "speed", false, 10.0},
        {"slide speed -1", Type::ELECTRIC_SLIDE, call(&Slide::setSpeed, -1.0), read(&Slide::getSpeed), "speed", false, 10.0},
        {"slide speed NaN", Type::ELECTRIC_SLIDE, call(&Slide::setSpeed, nan), read(&Slide::getSpeed), "speed", false, 10.0},
        {"position 150", Type::ELECTRIC_SLIDE, call(&Slide::setCurrentPosition, 150.0), read(&Slide::getCurrentPosition), "currentPosition", true, 100.0},
        {"position -5", Type::ELECTRIC_SLIDE, call(&Slide::setCurrentPosition, -5.0), read(&Slide::getCurrentPosition), "currentPosition", true, 0.0},
        {"position NaN", Type::ELECTRIC_SLIDE, call(&Slide::setCurrentPosition, nan), read(&Slide::getCurrentPosition), "currentPosition", true, 0.0},
        {"position 42.5", Type::ELECTRIC_SLIDE, call(&Slide::setCurrentPosition, 42.5), read(&Slide::getCurrentPosition), "currentPosition", true, 42.5},
        {"dof 7", Type::ROBOT_ARM, call(&Arm::setDOF, 7), read(&Arm::getDOF), "dof", true, 7},
        {"dof 1", Type::ROBOT_ARM, call(&Arm::setDOF, 1), read(&Arm::getDOF), "dof", true, 1},
        {"dof 0", Type::ROBOT_ARM, call(&Arm::setDOF, 0), read(&Arm::getDOF), "dof", false, 6},
        {"dof 8", Type::ROBOT_ARM, call(&Arm::setDOF, 8), read(&Arm::getDOF), "dof", false, 6},
        {"payload 0", Type::ROBOT_ARM, call(&Arm::setPayload, 0.0), read(&Arm::getPayload), "payload", false, 5.0},
        {"reach 1200", Type::ROBOT_ARM, call(&Arm::setReach, 1200.0), read(&Arm::getReach), "reach", true, 1200.0},
        {"belt speed 0", Type::CONVEYOR_BELT, call(&Belt::setSpeed, 0.0), read(&Belt::getSpeed), "speed", true, 0.0},
        {"belt speed -1", Type::CONVEYOR_BELT, call(&Belt::setSpeed, -1.0), read(&Belt::getSpeed), "speed", false, 50.0},
        {"belt speed NaN", Type::CONVEYOR_BELT, call(&Belt::setSpeed, nan), read(&Belt::getSpeed), "speed", false, 50.0},
        {"belt width 0", Type::CONVEYOR_BELT, call(&Belt::setBeltWidth, 0.0), read(&Belt::getBeltWidth), "beltWidth", false, 200.0},
        {"table size 1", Type::ELECTRONIC_CAM, call(&Cam::setCamTableSize, 1), read(&Cam::getCamTableSize), "camTableSize", true, 1},
        {"table size 4096", Type::ELECTRONIC_CAM, call(&Cam::setCamTableSize, 4096), read(&Cam::getCamTableSize), "camTableSize", true, 4096},
        {"table size 0", Type::ELECTRONIC_CAM, call(&Cam::setCamTableSize, 0), read(&Cam::getCamTableSize), "camTableSize", false, 256},
        {"table size 4097", Type::ELECTRONIC_CAM, call(&Cam::setCamTableSize, 4097), read(&Cam::getCamTableSize), "camTableSize", false, 256},
        {"sync Position", Type::ELECTRONIC_CAM, call(&Cam::setSyncMode, "Position"), read(&Cam::getSyncMode), "syncMode", false, "position"},
        {"sync torque", Type::ELECTRONIC_CAM, call(&Cam::setSyncMode, "torque"), read(&Cam::getSyncMode), "syncMode", true, "torque"},
        {"curve empty", Type::ELECTRONIC_CAM, call(&Cam::setCamCurveType, ""), read(&Cam::getCamCurveType), "camCurveType", false, "linear"},
        {"curve spline", Type::ELECTRONIC_CAM, call(&Cam::setCamCurveType, "spline"), read(&Cam::getCamCurveType), "camCurveType", true, "spline"},
        {"gear 0", Type::ELECTRONIC_CAM, call(&Cam::setGearRatio, 0.0), read(&Cam::getGearRatio), "gearRatio", false, 1.0},
        {"master any", Type::ELECTRONIC_CAM, call(&Cam::setMasterAxisId, "轴 1"), read(&Cam::getMasterAxisId), "masterAxisId", true, "轴 1"},
        {"motor dc", Type::MOTOR_MODULE, call(&Motor::setMotorType, "dc"), read(&Motor::getMotorType), "motorType", true, "dc"},
        {"motor ac", Type::MOTOR_MODULE, call(&Motor::setMotorType, "ac"), read(&Motor::getMotorType), "motorType", false, "servo"},
        {"control Position", Type::MOTOR_MODULE, call(&Motor::setControlMode, "Position"), read(&Motor::getControlMode), "controlMode", false, "position"},
        {"encoder 0", Type::MOTOR_MODULE, call(&Motor::setEncoderResolution, 0), read(&Motor::getEncoderResolution), "encoderResolution", false, 2500},
        {"encoder 10000", Type::MOTOR_MODULE, call(&Motor::setEncoderResolution, 10000), read(&Motor::getEncoderResolution), "encoderResolution", true, 10000},
        {"torque -3", Type::MOTOR_MODULE, call(&Motor::setCurrentTorque, -3.0), read(&Motor::getCurrentTorque), "currentTorque", true, -3.0},
        {"rated torque -3", Type::MOTOR_MODULE, call(&Motor::setRatedTorque, -3.0), read(&Motor::getRatedTorque), "ratedTorque", false, 1.27},
        {"data head", Type::DATA_PIPELINE, call(&Pipe::setDataHead, "G100"), read(&Pipe::getDataHead), "dataHead", true, "G100"},
        {"data type empty", Type::DATA_PIPELINE, call(&Pipe::setDataType, ""), read(&Pipe::getDataType), "dataType", true, ""},
    };

    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto component = BaseComponent::createComponent(c.type, "k", "N");
        // Outside the pipeline nothing is stored under the key yet, so this is an invalid
        // QVariant. A refused call has to leave it that way and must not write the default.
        const QVariant before = component->getParameter(c.key);
        // Connected after construction, so the parameters a pipeline puts while it is built are
        // not counted.
        QSignalSpy changed(component.get(), &BaseComponent::parameterChanged);
        c.set(*component);
        EXPECT_EQ(changed.count(), c.accepted ? 1 : 0);
        const QVariant now = c.get(*component);
        if (c.expected.typeId() == QMetaType::QString || now.typeId() == QMetaType::QString)
            EXPECT_EQ(now.toString(), c.expected.toString());
        else
            EXPECT_DOUBLE_EQ(now.toDouble(), c.expected.toDouble());
        if (c.accepted) {
            // Guards the at(0) below, which needs a recorded signal. The count check above is not
            // fatal and would let the loop run on.
            ASSERT_FALSE(changed.isEmpty());
            EXPECT_EQ(changed.at(0).at(0).toString(), QString::fromLatin1(c.key));
            // The stored parameter has to match what the getter reads after clamping. For position
            // 150 that is 100 in both places, never the raw argument.
            EXPECT_EQ(component->getParameter(c.key), now);
        } else {
            EXPECT_EQ(component->getParameter(c.key), before);
        }
        // An accepted value signals again when set a second time.
        c.set(*component);
        EXPECT_EQ(changed.count(), c.accepted ? 2 : 0);
    }
}

TEST_F(ComponentKindsTest, StatusTextsOfNewComponents)
{
    // Taken before any setter runs, so these texts also fix the defaults and the number of
    // decimals, such as one for lengths and two for the gear ratio. The unset axes of a cam are
    // shown as "未设置".
    const struct {
        Type type;
        const char* status;
    } cases[] = {
        {Type::ELECTRIC_SLIDE, "位置: 0.0/100.0mm, 速度: 10.0mm/s"},
        {Type::ROBOT_ARM, "自由度: 6, 负载: 5.0kg, 工作半径: 800.0mm"},
        {Type::CONVEYOR_BELT, "长度: 1000.0mm, 宽度: 200.0mm, 速度: 50.0mm/s"},
        {Type::ELECTRONIC_CAM, "主轴: 未设置, 从轴: 未设置, 传动比: 1.00, 同步: 否"},
        {Type::MOTOR_MODULE, "类型: servo, 功率: 400W, 速度: 0/3000rpm, 扭矩: 0.00/1.27N·m, 温度: 25.0℃"},
        {Type::DATA_PIPELINE, "类型: G, 数据头: G32, 数据尾: G40, 位置: G31, 空标志: B80, 状态: 禁用"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseComponent::createComponent(c.type, "k", "N")->getStatusString(), QString::fromUtf8(c.status));

    // Placeholder texts are filled one at a time: a "%2" in a value stays.
    ElectronicCamComponent cam("c", "C");
    // Chained QString::arg calls would put "%2" in place of the first marker and then replace it
    // together with the real second one, showing "y" for both axes. The master id has to survive
    // as typed.
    cam.setMasterAxisId("%2");
    cam.setSlaveAxisId("y");
    cam.setGearRatio(2.345);
    EXPECT_EQ(cam.getStatusString(), "主轴: %2, 从轴: y, 传动比: 2.35, 同步: 否");
}

TEST_F(ComponentKindsTest, SettersLeaveTheDefaultDevicesAlone)
{
    RobotArmComponent arm("arm1", "A");
    arm.setDOF(7);
    // Six servos, six position sensors, the gripper and the force sensor make 14. Raising the
    // degrees of freedom to 7 changes the setting and the status text but adds no seventh axis.
    EXPECT_EQ(arm.getActuators().size() + arm.getSensors().size(), 14);
    EXPECT_TRUE(arm.getStatusString().startsWith("自由度: 7"));

    testsupport::LogCapture log;
    MotorModuleComponent motor("m", "M");
    // The device texts are composed during construction. The encoder still says 2500 after the
    // resolution becomes 5000, and the motor device stays a "Servo" although the module type is
    // now "dc".
    motor.setEncoderResolution(5000);
    motor.setMotorType("dc");
    EXPECT_TRUE(log.contains("电机模组 M 设置电机类型: dc"));
    EXPECT_EQ(motor.getSensor("m_encoder")->getDescription(), "编码器，分辨率: 2500 pulses/rev");
    EXPECT_EQ(motor.getActuator("m_servo")->getTypeString(), "Servo");

    // The log puts the kind before the component name. The name here is itself "凸轮", which is why
    // the word appears twice in the expected lines.
    ElectronicCamComponent cam("c", "凸轮");
    cam.setCamCurveType("polynomial");
    cam.setMasterAxisId("X");
    cam.setSlaveAxisId("Y");
    EXPECT_TRUE(log.contains("电子凸轮 凸轮 设置曲线类型: polynomial"));
    EXPECT_TRUE(log.contains("电子凸轮 凸轮 设置主轴: X"));
    EXPECT_TRUE(log.contains("电子凸轮 凸轮 设置从轴: Y"));
}

TEST_F(ComponentKindsTest, CamTableIsIndependentOfItsSize)
{
    ElectronicCamComponent cam("c", "凸轮");
    QSignalSpy changed(&cam, &BaseComponent::parameterChanged);
    testsupport::LogCapture log;
    QList<double> points;
    // Multiples of 0.5 have an exact binary form, so the lists can be compared with == and need no
    // tolerance. 1000 points are well past the default size of 256, which neither limits the load
    // nor follows it.
    for (int i = 0; i < 1000; ++i)
        points << i * 0.5;
    cam.loadCamTable(points);
    EXPECT_EQ(cam.getCamTable(), points);
    EXPECT_EQ(cam.getCamTableSize(), 256);
    EXPECT_TRUE(log.contains("电子凸轮 凸轮 加载了 1000 个凸轮数据点"));
    // The table is not a parameter: loading it sends no parameterChanged, so listeners on that
    // signal do not learn of new points.
    EXPECT_EQ(changed.count(), 0);

    cam.clearCamTable();
    // The second call finds the table already empty and still logs, hence the count of 2 below.
    cam.clearCamTable();
    EXPECT_TRUE(cam.getCamTable().isEmpty());
    EXPECT_EQ(log.texts().count("电子凸轮 凸轮 清除了凸轮数据表"), 2);
}

// A pipeline carries two flags. The inherited one starts true and is what isEnabled reads; the
// other starts false and is what the status text shows. setEnabled writes both, but the signal and
// the log line depend on a change of the inherited flag.
TEST_F(ComponentKindsTest, PipelineEnabledFlagIsItsOwn)
{
    DataPipelineComponent pipe("p", "管道");
    EXPECT_TRUE(pipe.isEnabled());
    QSignalSpy enabled(&pipe, &BaseComponent::enabledChanged);
    testsupport::LogCapture log;

    // The inherited flag is already true, so there is no signal and no log line, yet the
    // pipeline's own flag moves from off to on. Returning early on an unchanged inherited flag
    // would leave the status at "禁用".
    pipe.setEnabled(true);
    EXPECT_TRUE(pipe.getStatusString().endsWith("状态: 启用"));
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_TRUE(log.texts().isEmpty());

    pipe.setEnabled(false);
    EXPECT_FALSE(pipe.isEnabled());
    EXPECT_TRUE(pipe.getStatusString().endsWith("状态: 禁用"));
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_FALSE(enabled.at(0).at(0).toBool());
    // Compares the entire log, so the pipeline may not add a line of its own to the one written
    // for the inherited flag.
    EXPECT_EQ(log.texts(), QStringList{"组件 p 禁用"});
}

TEST_F(ComponentKindsTest, PipelineJsonCarriesItsVariablesAndFlag)
{
    DataPipelineComponent source("p", "管道");
    source.setDataTail("G41");
    source.setEnabled(true);
    const QJsonObject json = source.serialize();
    // The tail is written twice, at the top level and under "parameters". The cases below show
    // which of the two decides when they differ.
    EXPECT_EQ(json.value("dataTail").toString(), "G41");
    EXPECT_EQ(json.value("parameters").toObject().value("dataTail").toString(), "G41");
    EXPECT_TRUE(json.value("pipelineEnabled").toBool());

    // A missing key and a key of the wrong type behave differently. Without "dataTail" the target
    // keeps its default G40, while the number 5 is read as a string, which Qt turns into an empty
    // one. The text "true" is not a JSON boolean and counts as false.
    struct Case {
        const char* what;
        QJsonObject object;
        const char* tail;
        bool pipelineEnabled;
    } cases[] = {
        {"missing tail keeps it", QJsonObject{{"id", "p"}}, "G40", false},
        {"numeric tail empties it", QJsonObject{{"id", "p"}, {"dataTail", 5}}, "", false},
        {"string flag is false", QJsonObject{{"id", "p"}, {"pipelineEnabled", "true"}}, "G40", false},
        {"own key wins over parameters",
         QJsonObject{{"dataTail", "G50"}, {"parameters", QJsonObject{{"dataTail", "G60"}}}, {"pipelineEnabled", true}},
         "G50", true},
        {"saved object", json, "G41", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto target = BaseComponent::createComponent(Type::DATA_PIPELINE, "p", "管道");
        target->deserialize(c.object);
        auto& pipe = static_cast<DataPipelineComponent&>(*target);
        EXPECT_EQ(pipe.getDataTail(), QString::fromUtf8(c.tail));
        EXPECT_EQ(pipe.getStatusString().endsWith("状态: 启用"), c.pipelineEnabled);
    }
}

// A component written and read back into a fresh one of its kind holds
// the settings it was saved with, the defaults it never changed included.
TEST_F(ComponentKindsTest, KindSettingsAndCamTableComeBackAsSaved)
{
    // Entry i belongs to entry i of the types array below, and the casts rely on that pairing, so
    // a new kind has to go into both at the same place and the loop bound has to grow. The stroke
    // is set before the position: the other way round, 250 would be clamped to the default stroke
    // of 100.
    const std::function<void(BaseComponent&)> edits[] = {
        [](BaseComponent& c) {
            auto& s = static_cast<ElectricSlideComponent&>(c);
            s.setStrokeLength(300);
            s.setCurrentPosition(250);
        },
        [](BaseComponent& c) {
            auto& a = static_cast<RobotArmComponent&>(c);
            a.setDOF(4);
            a.setPayload(12.5);
        },
        [](BaseComponent& c) { static_cast<ConveyorBeltComponent&>(c).setSpeed(0); },
        [](BaseComponent& c) {
            auto& cam = static_cast<ElectronicCamComponent&>(c);
            cam.setMasterAxisId("X");
            cam.setSlaveAxisId("Y");
            cam.setGearRatio(2.5);
            cam.setCamTableSize(512);
            cam.setSyncMode("velocity");
            cam.loadCamTable({0.0, 1.5, 3.25});
        },
        [](BaseComponent& c) {
            auto& m = static_cast<MotorModuleComponent&>(c);
            m.setMotorType("bldc");
            m.setRatedPower(750);
            m.setCurrentSpeed(1200);
            m.setTemperature(40);
            m.setControlMode("torque");
        },
        [](BaseComponent& c) { static_cast<DataPipelineComponent&>(c).setDataHead("G7"); },
    };
    const Type types[] = {Type::ELECTRIC_SLIDE, Type::ROBOT_ARM,    Type::CONVEYOR_BELT,
                          Type::ELECTRONIC_CAM, Type::MOTOR_MODULE, Type::DATA_PIPELINE};

    for (int i = 0; i < 6; ++i) {
        registry()->resetForTesting();
        const auto source = BaseComponent::createComponent(types[i], "k", "N");
        SCOPED_TRACE(source->getTypeString().toStdString());
        edits[i](*source);
        const QJsonObject json = source->serialize();

        // Source and target share the id "k" and so their device ids, which is why the registry is
        // reset between them. The source stays alive because it is still compared with below.
        registry()->resetForTesting();
        const auto target = BaseComponent::createComponent(types[i], "k", "N");
        target->deserialize(json);
        EXPECT_EQ(target->getStatusString(), source->getStatusString());
        // Saving the target again must give the identical object. This covers the points of the
        // cam table, which are not parameters and so escape the key loop below.
        EXPECT_EQ(target->serialize(), json);
        for (const QString& key : source->getParameterKeys())
            EXPECT_EQ(target->getParameter(key), source->getParameter(key)) << key.toStdString();
    }
}

TEST_F(ComponentKindsTest, SavedSettingsAreCheckedLikeSetterValues)
{
    // The position 80 lies between the saved stroke of 50 and the default of 100, so a result of
    // 50 shows that the saved stroke took part in the clamping. The word "fast" stands for a value
    // of the wrong type.
    const QJsonObject saved{{"parameters", QJsonObject{{"strokeLength", 50},
                                                       {"speed", "fast"},
                                                       {"currentPosition", 80}}}};
    ElectricSlideComponent slide("s", "S");
    slide.deserialize(saved);
    EXPECT_DOUBLE_EQ(slide.getStrokeLength(), 50.0);
    EXPECT_DOUBLE_EQ(slide.getSpeed(), 10.0);
    EXPECT_DOUBLE_EQ(slide.getCurrentPosition(), 50.0);  // clamped to the stroke read before it
    // The rejected text must not remain in the parameter map either. Left there, "fast" would
    // convert to 0 and not to 10.
    EXPECT_DOUBLE_EQ(slide.getParameter("speed").toDouble(), 10.0);

    RobotArmComponent arm("a", "A");
    // A bad value does not stop the rest of the object from loading: 9 is outside 1 to 7 and is
    // dropped, while the reach next to it is applied.
    arm.deserialize(QJsonObject{{"parameters", QJsonObject{{"dof", 9}, {"reach", 2.5}}}});
    EXPECT_EQ(arm.getDOF(), 6);
    EXPECT_DOUBLE_EQ(arm.getReach(), 2.5);
    // A fractional count is refused and not truncated, so the value stays 6 and does not become 3.
    arm.deserialize(QJsonObject{{"parameters", QJsonObject{{"dof", 3.5}}}});
    EXPECT_EQ(arm.getDOF(), 6);

    ElectronicCamComponent cam("c", "C");
    cam.loadCamTable({1.0});
    // Entries that are not numbers are skipped, leaving 1 and 2.5. The result replaces the point
    // loaded before; appending would give three values.
    cam.deserialize(QJsonObject{{"camTable", QJsonArray{1, "x", 2.5, QJsonValue()}}});
    EXPECT_EQ(cam.getCamTable(), (QList<double>{1.0, 2.5}));
    // A "camTable" that is not an array is ignored and does not clear the points already held.
    cam.deserialize(QJsonObject{{"camTable", "none"}});
    EXPECT_EQ(cam.getCamTable(), (QList<double>{1.0, 2.5}));
}
