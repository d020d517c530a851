/*
 * Checks how devices and global variables are set up together in two process-wide stores, the
 * resource registry and the typed variable manager. DefaultDevices::create fills both, and running
 * it again must add nothing twice. DeviceVariables then ties a numbered variable to the devices
 * that claim its number: a device is unregistered first, and releasing its number removes the
 * variable once no other device claims it. SampleDevices::create fills the registry alone and
 * gives sample nodes aliases for their devices. The exact counts hold only when both stores start
 * empty.
 */
#include "app/default_devices.h"
#include "app_fixture.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"

#include <QJsonObject>
#include <QSignalSpy>

namespace {

class DefaultDevicesTest : public AppStateTest {
protected:
    static TypedVariableManager* store() { return TypedVariableManager::getInstance(); }
    static ResourceManager* registry() { return ResourceManager::getInstance(); }

    // The first two letters of a name select its table, so "Pa2" is looked up in "Pa". A missing
    // table and a missing variable both give null, which lets the tests use it to check for
    // absence as well.
    static VariableEntry* variable(const QString& name)
    {
        TypedVariableTable* table = store()->getTable(name.left(2));
        return table ? table->getVariableByName(name) : nullptr;
    }

    // The class is MOTOR whatever the signal type; for claims the plcSignalType parameter and the
    // numbers in the config matter. Both are set before the device is registered. Callers may drop
    // the returned pointer, since the registry keeps the device alive.
    static std::shared_ptr<BaseActuator> addActuator(const QString& id, const QString& signalType,
                                                     const QJsonObject& config)
    {
        auto actuator = BaseActuator::createActuator(BaseActuator::MOTOR, id, id);
        actuator->setParameter("plcSignalType", signalType);
        actuator->setConfig(config);
        registry()->registerActuator(actuator);
        return actuator;
    }

    // The counterpart for sensors, with POSITION as the fixed class. The id serves as the name
    // too.
    static std::shared_ptr<BaseSensor> addSensor(const QString& id, const QString& signalType,
                                                 const QJsonObject& config)
    {
        auto sensor = BaseSensor::createSensor(BaseSensor::POSITION, id, id);
        sensor->setParameter("plcSignalType", signalType);
        sensor->setConfig(config);
        registry()->registerSensor(sensor);
        return sensor;
    }
};

// One servo, four motors, 3 * 8 = 24 digital outputs and two analog outputs make 31. The list is
// sorted because it is compared with the registry's ids as a whole, order included.
QStringList expectedActuatorIds()
{
    QStringList ids{"actuator_servo_1"};
    for (int n = 1; n <= 4; ++n)
        ids << QString("actuator_motor_%1").arg(n);
    for (int m = 0; m <= 2; ++m)
        for (int b = 0; b <= 7; ++b)
            ids << QString("actuator_do_%1_%2").arg(m).arg(b);
    ids << "actuator_ao_1" << "actuator_ao_2";
    ids.sort();
    return ids;
}

// Three single sensors and 3 * 8 = 24 digital inputs make 27.
QStringList expectedSensorIds()
{
    QStringList ids{"sensor_ai_1", "sensor_ai_2", "sensor_encoder_1"};
    for (int m = 0; m <= 2; ++m)
        for (int b = 0; b <= 7; ++b)
            ids << QString("sensor_di_%1_%2").arg(m).arg(b);
    ids.sort();
    return ids;
}

TEST_F(DefaultDevicesTest, RegistersTheFixedDeviceSet)
{
    testsupport::LogCapture quiet;
    DefaultDevices::create();

    EXPECT_EQ(registry()->getActuatorIds(), expectedActuatorIds());
    EXPECT_EQ(registry()->getSensorIds(), expectedSensorIds());

    struct Case {
        const char* id;
        const char* name;
        const char* signal;
        const char* typeString;
    };
    // Signal type and class are separate matters: the SERVO device is built as a Motor and a
    // digital output as an LED. Code that needs the kind of signal has to read plcSignalType, not
    // the type string.
    const Case actuators[] = {
        {"actuator_servo_1", "插补轴", "SERVO", "Motor"},
        {"actuator_motor_3", "轴3", "STEPPER", "Motor"},
        {"actuator_do_1_5", "DO1.5", "DO", "LED"},
        {"actuator_ao_2", "模拟量输出2", "AO", "Motor"},
    };
    for (const Case& c : actuators) {
        auto a = registry()->getActuator(c.id);
        ASSERT_TRUE(a) << c.id;
        EXPECT_EQ(a->getName(), S(c.name)) << c.id;
        EXPECT_EQ(a->getParameter("plcSignalType").toString(), c.signal) << c.id;
        EXPECT_EQ(a->getTypeString(), c.typeString) << c.id;
    }
    EXPECT_EQ(registry()->getActuator("actuator_do_1_5")->getConfig().value("outputIndex").toString(), "DO1.5");
    const QJsonObject servo = registry()->getActuator("actuator_servo_1")->getConfig();
    // The servo's axis number really is 0, the value toInt gives for a missing key by default. The
    // fallback of -1 tells the two apart.
    EXPECT_EQ(servo.value("axisNumber").toInt(-1), 0);
    EXPECT_EQ(servo.value("emergencyDecel").toInt(), 500);
    EXPECT_EQ(servo.value("decimalPlaces").toInt(), 1);
    EXPECT_FALSE(servo.contains("accelerationTime"));
    // The steppers spell the key emergencyDeceleration where the servo has emergencyDecel, so a
    // reader of the config must know which of the two it holds.
    const QJsonObject stepper = registry()->getActuator("actuator_motor_4")->getConfig();
    EXPECT_EQ(stepper.value("axisNumber").toInt(), 4);
    EXPECT_EQ(stepper.value("emergencyDeceleration").toInt(), 1000);
    EXPECT_EQ(stepper.value("homingFastSpeed").toInt(), 2000);

    const Case sensors[] = {
        {"sensor_ai_1", "模拟量输入1", "AI", "Temperature"},
        {"sensor_di_2_0", "DI2.0", "DI", "Proximity"},
        {"sensor_encoder_1", "编码器1", "ENCODER", "Position"},
    };
    for (const Case& c : sensors) {
        auto s = registry()->getSensor(c.id);
        ASSERT_TRUE(s) << c.id;
        EXPECT_EQ(s->getName(), S(c.name)) << c.id;
        EXPECT_EQ(s->getParameter("plcSignalType").toString(), c.signal) << c.id;
        EXPECT_EQ(s->getTypeString(), c.typeString) << c.id;
    }
    EXPECT_EQ(registry()->getSensor("sensor_di_2_0")->getConfig().value("inputIndex").toString(), "DI2.0");
    EXPECT_EQ(registry()->getSensor("sensor_ai_2")->getConfig().value("maxValue").toInt(), 100);
}

TEST_F(DefaultDevicesTest, CreatesTenGlobalVariablesWithoutAddress)
{
    // The spy must exist before the devices are created, or the first signals would be missed.
    QSignalSpy counts(store(), &TypedVariableManager::variableCountChanged);
    DefaultDevices::create();

    struct Case {
        const char* name;
        const char* alias;
        int index;
    };
    const Case cases[] = {
        {"Pa1", "轴1物理位置", 1}, {"Pa2", "轴2物理位置", 2},   {"Pa3", "轴3物理位置", 3},
        {"Pa4", "轴4物理位置", 4}, {"Ao1", "模拟量输出1", 1},   {"Ao2", "模拟量输出2", 2},
        {"Ai1", "原始ADC值1", 1},  {"Ai2", "原始ADC值2", 2},   {"Pe1", "编码器1位置", 1},
        {"Se1", "编码器1速度", 1},
    };
    for (const Case& c : cases) {
        VariableEntry* entry = variable(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->alias, S(c.alias)) << c.name;
        EXPECT_EQ(entry->index, c.index) << c.name;
        EXPECT_TRUE(entry->isGlobal) << c.name;
        EXPECT_EQ(entry->address, -1) << c.name;
        // This holds for Pe1 and Se1 too, unlike the encoder variables that
        // DeviceVariables::create makes, which are read-only.
        EXPECT_FALSE(entry->readOnly) << c.name;
    }
    EXPECT_EQ(store()->getAllVariables().size(), 10);
    // One count per Pa, Ao and Ai variable, one after the encoder's pair.
    ASSERT_EQ(counts.size(), 9);
    // The last signal carries the final total, so it was sent after both encoder variables were in
    // the store.
    EXPECT_EQ(counts.last().at(0).toInt(), 10);
}

TEST_F(DefaultDevicesTest, RunningAgainReplacesDevicesAndKeepsVariables)
{
    // A Pa2 that exists beforehand, with an alias of its own. Its address is noted here because it
    // must survive both runs, while a newly made variable such as Pa3 has -1.
    store()->addVariable("Pa", "Pa2", S("我的轴"), true, QString(), 2);
    const int address = variable("Pa2")->address;

    DefaultDevices::create();
    DefaultDevices::create();

    // The counts equal those of a single run, so the second run replaced devices under their ids.
    // The total stays 10 because the existing Pa2 takes the place of the default one.
    EXPECT_EQ(registry()->getActuatorCount(), 31);
    EXPECT_EQ(registry()->getSensorCount(), 27);
    EXPECT_EQ(store()->getAllVariables().size(), 10);
    EXPECT_EQ(variable("Pa2")->alias, S("我的轴"));
    EXPECT_EQ(variable("Pa2")->address, address);
    EXPECT_EQ(variable("Pa3")->address, -1);
}

TEST_F(DefaultDevicesTest, TypeNamesOfSignalTypes)
{
    struct Case {
        const char* code;
        const char* actuatorKind;
        const char* sensorKind;
    };
    // Letter case counts: "do" falls through to the defaults, Motor for actuators and Custom for
    // sensors, as does a code of the other side, such as DI asked as an actuator. These names need
    // not match the class a default device is built with, since SERVO gives Servo here.
    const Case cases[] = {
        {"DO", "LED", "Custom"},          {"AO", "Motor", "Custom"},         {"SERVO", "Servo", "Custom"},
        {"GRIPPER", "Servo", "Custom"},   {"VALVE", "LED", "Custom"},        {"DI", "Motor", "Proximity"},
        {"AI", "Motor", "Temperature"},   {"ENCODER", "Motor", "Position"},  {"LIMIT_SWITCH", "Motor", "LimitSwitch"},
        {"do", "Motor", "Custom"},        {"", "Motor", "Custom"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceTypeNames::convertActuatorTypeString(c.code), c.actuatorKind) << c.code;
        EXPECT_EQ(DeviceTypeNames::convertSensorTypeString(c.code), c.sensorKind) << c.code;
    }
}

TEST_F(DefaultDevicesTest, DeviceVariablesFollowTheirClaims)
{
    // No number, no claim.
    addActuator("zero", "STEPPER", {{"axisNumber", 0}});
    addActuator("none", "STEPPER", {});
    // A number of 0 means that no axis is assigned, so there is nothing to release even though a
    // device carries it.
    EXPECT_FALSE(DeviceVariables::release(DeviceVariables::Kind::Axis, 0, "zero"));

    // Two axis-2 devices of both axis kinds share Pa2.
    addActuator("a", "STEPPER", {{"axisNumber", 2}});
    addActuator("b", "ETHERCAT", {{"axisNumber", 2}});
    EXPECT_TRUE(DeviceVariables::create("Pa", 2, S("轴2物理位置")));
    // create returns true only when it adds a variable. The second call finds Pa2, leaves its
    // alias alone and returns false.
    EXPECT_FALSE(DeviceVariables::create("Pa", 2, S("另一个")));
    ASSERT_NE(variable("Pa2"), nullptr);
    EXPECT_EQ(variable("Pa2")->alias, S("轴2物理位置"));
    EXPECT_EQ(variable("Pa2")->address, -1);

    // The last argument names a device to leave out of the search. With "a" ignored, "b" still
    // claims axis 2.
    EXPECT_TRUE(DeviceVariables::isClaimed(DeviceVariables::Kind::Axis, 2, "a"));
    registry()->unregisterActuator("a");
    EXPECT_FALSE(DeviceVariables::release(DeviceVariables::Kind::Axis, 2, "a"));
    EXPECT_NE(variable("Pa2"), nullptr);
    registry()->unregisterActuator("b");
    QSignalSpy counts(store(), &TypedVariableManager::variableCountChanged);
    // With the last claimant gone the release deletes Pa2, returns true and reports a single
    // change of count.
    EXPECT_TRUE(DeviceVariables::release(DeviceVariables::Kind::Axis, 2, "b"));
    EXPECT_EQ(variable("Pa2"), nullptr);
    EXPECT_EQ(counts.size(), 1);

    // A sensor never claims an actuator kind and the other way round.
    addSensor("s", "AI", {{"axisNumber", 3}, {"aiIndex", 3}});
    EXPECT_FALSE(DeviceVariables::isClaimed(DeviceVariables::Kind::Axis, 3, QString()));
    EXPECT_TRUE(DeviceVariables::isClaimed(DeviceVariables::Kind::AnalogInput, 3, QString()));
    EXPECT_FALSE(DeviceVariables::isClaimed(DeviceVariables::Kind::AnalogInput, 3, "s"));
}

TEST_F(DefaultDevicesTest, EncoderVariablesAreReadOnlyAndGoTogether)
{
    addSensor("enc", "ENCODER", {{"encoderNumber", 1}});
    DeviceVariables::create("Pe", 1, S("编码器1位置"));
    DeviceVariables::create("Se", 1, S("编码器1速度"));
    ASSERT_NE(variable("Pe1"), nullptr);
    ASSERT_NE(variable("Se1"), nullptr);
    EXPECT_TRUE(variable("Pe1")->readOnly);
    EXPECT_TRUE(variable("Se1")->readOnly);
    EXPECT_EQ(variable("Se1")->address, -1);

    // "enc" is still registered and claims encoder 1, so a release on behalf of another device
    // changes nothing. After it is unregistered, one release removes the position and the speed
    // variable together.
    EXPECT_FALSE(DeviceVariables::release(DeviceVariables::Kind::Encoder, 1, "other"));
    registry()->unregisterSensor("enc");
    EXPECT_TRUE(DeviceVariables::release(DeviceVariables::Kind::Encoder, 1, "enc"));
    EXPECT_EQ(variable("Pe1"), nullptr);
    EXPECT_EQ(variable("Se1"), nullptr);
}

TEST_F(DefaultDevicesTest, AnIndexTakenUnderAnotherNameAddsNothing)
{
    // Index 5 of the table is taken, though under a different name. create must check the index as
    // well as the name, or two variables would share one number.
    store()->addVariable("Pa", "Pa_custom", S("手工"), true, QString(), 5);
    const int before = int(store()->getAllVariables().size());
    EXPECT_FALSE(DeviceVariables::create("Pa", 5, S("轴5物理位置")));
    EXPECT_EQ(variable("Pa5"), nullptr);
    EXPECT_EQ(int(store()->getAllVariables().size()), before);
}

} // namespace

namespace {

TEST_F(DefaultDevicesTest, SampleDevicesAndTheReferencesOfTheSampleNodes)
{
    auto manipulator = std::make_shared<Node>(std::weak_ptr<Scene>(), S("机械手"));
    auto conveyor = std::make_shared<Node>(std::weak_ptr<Scene>(), S("传送带"));
    // The nodes go in a fixed order with the vision node last. An empty pointer skips that node's
    // references, but the vision devices are registered all the same, as the table below expects.
    SampleDevices::create({manipulator, conveyor, {}});   // no vision node

    struct Device {
        bool actuator;
        const char* id;
        const char* name;
        const char* description;
        const char* typeString;   // the class it was built as
    };
    // The type strings pin the class a device is built as, which may not follow from its name: the
    // brake is a Servo, the limit switches are Pressure and the camera is Temperature.
    const Device devices[] = {
        {true, "axis_x_motor", "X轴电机", "机械手X轴运动电机", "Motor"},
        {true, "axis_y_motor", "Y轴电机", "机械手Y轴运动电机", "Motor"},
        {true, "axis_z_motor", "Z轴电机", "机械手Z轴运动电机", "Motor"},
        {true, "gripper_servo", "抓手伺服", "机械手抓手控制伺服器", "Servo"},
        {true, "belt_motor", "传送带电机", "传送带驱动电机", "Motor"},
        {true, "belt_brake", "传送带制动器", "传送带电磁制动器", "Servo"},
        {true, "vision_light", "视觉光源", "工业视觉LED照明光源", "LED"},
        {false, "limit_x", "X轴限位开关", "X轴运动限位开关", "Pressure"},
        {false, "limit_y", "Y轴限位开关", "Y轴运动限位开关", "Pressure"},
        {false, "limit_z", "Z轴限位开关", "Z轴运动限位开关", "Pressure"},
        {false, "belt_photo", "传送带光电传感器", "传送带物料检测光电传感器", "Distance"},
        {false, "belt_encoder", "传送带编码器", "传送带速度反馈编码器", "Distance"},
        {false, "vision_camera", "工业相机", "视觉系统工业相机", "Temperature"},
        {false, "vision_trigger", "视觉触发开关", "视觉检测触发开关", "Pressure"},
    };
    for (const Device& d : devices) {
        // Generic because actuators and sensors are different classes that share these getters.
        // The empty config and the absent plcSignalType mean that a sample device has no number to
        // claim a variable with.
        const auto check = [&d](const auto& device) {
            EXPECT_EQ(device.getName(), S(d.name)) << d.id;
            EXPECT_EQ(device.getDescription(), S(d.description)) << d.id;
            EXPECT_EQ(device.getTypeString(), d.typeString) << d.id;
            EXPECT_TRUE(device.getConfig().isEmpty()) << d.id;
            EXPECT_FALSE(device.getParameterKeys().contains("plcSignalType")) << d.id;
        };
        if (d.actuator) {
            auto actuator = registry()->getActuator(d.id);
            ASSERT_TRUE(actuator) << d.id;
            check(*actuator);
        } else {
            auto sensor = registry()->getSensor(d.id);
            ASSERT_TRUE(sensor) << d.id;
            check(*sensor);
        }
    }
    EXPECT_EQ(registry()->getActuatorCount(), 7);
    EXPECT_EQ(registry()->getSensorCount(), 7);
    EXPECT_TRUE(store()->getAllVariables().isEmpty());

    struct Reference {
        Node* node;
        bool actuator;
        const char* id;
        const char* alias;
    };
    // An alias belongs to the reference a node holds, not to the device: gripper_servo is named
    // 抓手伺服 in the registry and 抓手控制 on its node.
    const Reference references[] = {
        {manipulator.get(), true, "axis_x_motor", "X轴电机"},  {manipulator.get(), true, "axis_y_motor", "Y轴电机"},
        {manipulator.get(), true, "axis_z_motor", "Z轴电机"},  {manipulator.get(), true, "gripper_servo", "抓手控制"},
        {manipulator.get(), false, "limit_x", "X轴限位"},      {manipulator.get(), false, "limit_y", "Y轴限位"},
        {manipulator.get(), false, "limit_z", "Z轴限位"},      {conveyor.get(), true, "belt_motor", "驱动电机"},
        {conveyor.get(), true, "belt_brake", "制动器"},        {conveyor.get(), false, "belt_photo", "物料检测"},
        {conveyor.get(), false, "belt_encoder", "速度反馈"},
    };
    for (const Reference& r : references)
        EXPECT_EQ(r.actuator ? r.node->getActuatorAlias(r.id) : r.node->getSensorAlias(r.id), S(r.alias)) << r.id;
    // The counts rule out references beyond the table: 4 + 3 + 2 + 2 = 11 for 14 devices, the
    // remaining three being the vision ones.
    EXPECT_EQ(manipulator->getActuatorReferenceCount(), 4);
    EXPECT_EQ(manipulator->getSensorReferenceCount(), 3);
    EXPECT_EQ(conveyor->getActuatorReferenceCount(), 2);
    EXPECT_EQ(conveyor->getSensorReferenceCount(), 2);
}

} // namespace
