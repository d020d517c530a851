#include "app/default_devices.h"

#include "graph/node_node.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/device_properties.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <spdlog/spdlog.h>

#include <vector>

QString DeviceTypeNames::convertActuatorTypeString(const QString& plcType)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("DO"), QStringLiteral("LED")},
        {QStringLiteral("AO"), QStringLiteral("Motor")},
        {QStringLiteral("PWM"), QStringLiteral("Motor")},
        {QStringLiteral("STEPPER"), QStringLiteral("Motor")},
        {QStringLiteral("SERVO"), QStringLiteral("Servo")},
        {QStringLiteral("ETHERCAT"), QStringLiteral("Motor")},
        {QStringLiteral("STEPPER_MOTOR"), QStringLiteral("Motor")},
        {QStringLiteral("SERVO_MOTOR"), QStringLiteral("Servo")},
        {QStringLiteral("DC_MOTOR"), QStringLiteral("Motor")},
        {QStringLiteral("PNEUMATIC_CYLINDER"), QStringLiteral("Motor")},
        {QStringLiteral("HYDRAULIC_CYLINDER"), QStringLiteral("Motor")},
        {QStringLiteral("HEATER"), QStringLiteral("Motor")},
        {QStringLiteral("COOLER"), QStringLiteral("Motor")},
        {QStringLiteral("VALVE"), QStringLiteral("LED")},
        {QStringLiteral("PUMP"), QStringLiteral("Motor")},
        {QStringLiteral("GRIPPER"), QStringLiteral("Servo")},
    };
    return table.value(plcType, QStringLiteral("Motor"));
}

QString DeviceTypeNames::convertSensorTypeString(const QString& plcType)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("DI"), QStringLiteral("Proximity")},
        {QStringLiteral("AI"), QStringLiteral("Temperature")},
        {QStringLiteral("ENCODER"), QStringLiteral("Position")},
        {QStringLiteral("PULSE"), QStringLiteral("Custom")},
        {QStringLiteral("COMM"), QStringLiteral("Custom")},
        {QStringLiteral("DISTANCE"), QStringLiteral("Distance")},
        {QStringLiteral("TEMPERATURE"), QStringLiteral("Temperature")},
        {QStringLiteral("PRESSURE"), QStringLiteral("Pressure")},
        {QStringLiteral("VELOCITY"), QStringLiteral("Velocity")},
        {QStringLiteral("POSITION"), QStringLiteral("Position")},
        {QStringLiteral("FORCE"), QStringLiteral("Force")},
        {QStringLiteral("VIBRATION"), QStringLiteral("Vibration")},
        {QStringLiteral("LIMIT_SWITCH"), QStringLiteral("LimitSwitch")},
        {QStringLiteral("PHOTOELECTRIC"), QStringLiteral("Photoelectric")},
        {QStringLiteral("MAGNETIC"), QStringLiteral("Magnetic")},
    };
    return table.value(plcType, QStringLiteral("Custom"));
}

// --- device variables ---------------------------------------------------------

namespace {

struct KindRule {
    bool actuator;            // actuators claim Pa and Ao, sensors Ai, Pe and Se
    QStringList signalTypes;  // "plcSignalType" values that claim
    QString numberKey;        // configuration member holding the number
    QStringList typeCodes;    // the variables of one number
};

const KindRule& ruleOf(DeviceVariables::Kind kind)
{
    static const KindRule axis{true, {QStringLiteral("STEPPER"), QStringLiteral("ETHERCAT")},
                               QStringLiteral("axisNumber"), {QStringLiteral("Pa")}};
    static const KindRule analogOut{true, {QStringLiteral("AO")}, QStringLiteral("aoIndex"), {QStringLiteral("Ao")}};
    static const KindRule analogIn{false, {QStringLiteral("AI")}, QStringLiteral("aiIndex"), {QStringLiteral("Ai")}};
    static const KindRule encoder{false, {QStringLiteral("ENCODER")}, QStringLiteral("encoderNumber"),
                                  {QStringLiteral("Pe"), QStringLiteral("Se")}};
    switch (kind) {
    case DeviceVariables::Kind::Axis:
        return axis;
    case DeviceVariables::Kind::AnalogOutput:
        return analogOut;
    case DeviceVariables::Kind::AnalogInput:
        return analogIn;
    case DeviceVariables::Kind::Encoder:
        break;
    }
    return encoder;
}

template <typename Device>
bool deviceClaims(const Device& device, const KindRule& rule, int number)
{
    const QString signalType = device.getParameter(QStringLiteral("plcSignalType"), QString()).toString();
    if (!rule.signalTypes.contains(signalType))
        return false;
    return device.getConfig().value(rule.numberKey).toInt(0) == number;
}

void announceVariableCount()
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    emit store->variableCountChanged(int(store->getAllVariables().size()));
}

} // namespace

bool DeviceVariables::create(const QString& typeCode, int number, const QString& alias)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    const QString name = typeCode + QString::number(number);
    if (TypedVariableTable* table = store->getTable(typeCode); table && table->getVariableByName(name))
        return false;
    const int position = store->addVariable(typeCode, name, alias, true, QString(), number);
    bool created = false;
    if (TypedVariableTable* table = store->getTable(typeCode)) {
        if (VariableEntry* entry = table->getVariable(position)) {
            entry->address = -1;
            if (typeCode == QStringLiteral("Pe") || typeCode == QStringLiteral("Se"))
                entry->readOnly = true;
            created = true;
        }
    }
    announceVariableCount();
    return created;
}

bool DeviceVariables::isClaimingType(Kind kind, const QString& signalType)
{
    return ruleOf(kind).signalTypes.contains(signalType);
}

QString DeviceVariables::numberKeyOf(Kind kind)
{
    return ruleOf(kind).numberKey;
}

bool DeviceVariables::claims(const BaseActuator& actuator, Kind kind, int number)
{
    const KindRule& rule = ruleOf(kind);
    return rule.actuator && deviceClaims(actuator, rule, number);
}

bool DeviceVariables::claims(const BaseSensor& sensor, Kind kind, int number)
{
    const KindRule& rule = ruleOf(kind);
    return !rule.actuator && deviceClaims(sensor, rule, number);
}

bool DeviceVariables::isClaimed(Kind kind, int number, const QString& exceptDeviceId)
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (ruleOf(kind).actuator) {
        for (const auto& actuator : registry->getAllActuators()) {
            if (actuator && actuator->getId() != exceptDeviceId && claims(*actuator, kind, number))
                return true;
        }
    } else {
        for (const auto& sensor : registry->getAllSensors()) {
            if (sensor && sensor->getId() != exceptDeviceId && claims(*sensor, kind, number))
                return true;
        }
    }
    return false;
}

DeviceVariables::Release DeviceVariables::release(Kind kind, int number, const QString& exceptDeviceId)
{
    Release outcome;
    if (number < 1)
        return outcome;
    if (isClaimed(kind, number, exceptDeviceId)) {
        outcome.claimed = true;
        return outcome;
    }
    TypedVariableManager* store = TypedVariableManager::getInstance();
    for (const QString& typeCode : ruleOf(kind).typeCodes) {
        const QString name = typeCode + QString::number(number);
        TypedVariableTable* table = store->getTable(typeCode);
        if (table && table->removeVariableByName(name))
            outcome.removed << name;
        else
            outcome.missing << name;
    }
    if (outcome)
        announceVariableCount();
    return outcome;
}

void DeviceVariables::createForRegisteredDevices()
{
    // The aliases the default devices give their variables.
    struct Variable { Kind kind; const char* typeCode; const char* alias; };
    static const Variable kVariables[] = {
        {Kind::Axis, "Pa", "轴%1物理位置"},          {Kind::AnalogOutput, "Ao", "模拟量输出%1"},
        {Kind::AnalogInput, "Ai", "原始ADC值%1"},    {Kind::Encoder, "Pe", "编码器%1位置"},
        {Kind::Encoder, "Se", "编码器%1速度"},
    };
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return;
    const auto createFor = [](const auto& device, const Variable& variable) {
        const KindRule& rule = ruleOf(variable.kind);
        if (!rule.signalTypes.contains(device.getParameter(QStringLiteral("plcSignalType"), QString()).toString()))
            return;
        const int number = device.getConfig().value(rule.numberKey).toInt(0);
        if (number < 1)
            return;
        create(QString::fromLatin1(variable.typeCode), number, QString::fromUtf8(variable.alias).arg(number));
    };
    for (const Variable& variable : kVariables) {
        if (ruleOf(variable.kind).actuator) {
            for (const auto& actuator : registry->getAllActuators())
                if (actuator)
                    createFor(*actuator, variable);
        } else {
            for (const auto& sensor : registry->getAllSensors())
                if (sensor)
                    createFor(*sensor, variable);
        }
    }
}

// --- default devices ------------------------------------------------------------

namespace {

// Ensures one default variable; the log line and the count signal follow
// even when the store refuses the variable.
void ensureDefaultVariable(const QString& typeCode, const QString& alias, int index, const char* logFormat,
                           bool announce)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    const QString name = typeCode + QString::number(index);
    TypedVariableTable* table = store->getTable(typeCode);
    if (!table) {
        spdlog::info("{} type table not found, creating it automatically", typeCode.toStdString());
        store->addVariable(typeCode, name, alias, true, QString(), index);
        table = store->getTable(typeCode);
        if (!table)
            return;
    }
    if (table->getVariableByName(name))
        return;
    const int position = store->addVariable(typeCode, name, alias, true, QString(), index);
    if (VariableEntry* entry = table->getVariable(position))
        entry->address = -1;
    spdlog::info(fmt::runtime(logFormat), name.toStdString(), alias.toStdString());
    if (announce)
        announceVariableCount();
}

template <typename Device>
std::shared_ptr<Device> prepare(std::shared_ptr<Device> device, const QString& signalType, const QJsonObject& config)
{
    if (!device)
        return nullptr;
    device->setParameter(QStringLiteral("plcSignalType"), signalType);
    device->setConfig(config);
    // The configuration carries the signal type, as a saved default device
    // reads back.
    mirrorParametersIntoConfig(*device);
    return device;
}

std::shared_ptr<BaseActuator> makeActuator(BaseActuator::ActuatorType type, const QString& id, const QString& name,
                                           const QString& signalType, const QJsonObject& config)
{
    auto actuator = prepare(BaseActuator::createActuator(type, id, name), signalType, config);
    if (actuator)
        ResourceManager::getInstance()->registerActuator(actuator);
    return actuator;
}

std::shared_ptr<BaseActuator> makeActuator(const QString& id, const QString& name, const QString& signalType,
                                           const QJsonObject& config)
{
    const auto type = BaseActuator::stringToActuatorType(DeviceTypeNames::convertActuatorTypeString(signalType));
    return makeActuator(type, id, name, signalType, config);
}

std::shared_ptr<BaseSensor> makeSensor(const QString& id, const QString& name, const QString& signalType,
                                       const QJsonObject& config)
{
    const auto type = BaseSensor::stringToSensorType(DeviceTypeNames::convertSensorTypeString(signalType));
    auto sensor = prepare(BaseSensor::createSensor(type, id, name), signalType, config);
    if (sensor)
        ResourceManager::getInstance()->registerSensor(sensor);
    return sensor;
}

QJsonObject analogConfig(const char* indexKey, int n)
{
    return {{QLatin1String(indexKey), n}, {"minValue", 0}, {"maxValue", 100}, {"defaultValue", 0}};
}

} // namespace

void DefaultDevices::create()
{
    if (!ResourceManager::getInstance())
        return;

    if (auto servo = makeActuator(BaseActuator::MOTOR, QStringLiteral("actuator_servo_1"), QStringLiteral("插补轴"),
                                  QStringLiteral("SERVO"),
                                  {{"axisNumber", 0},
                                   {"speed", 1000},
                                   {"accelTime", 1000},
                                   {"decelTime", 1000},
                                   {"emergencyDecel", 500},
                                   {"decimalPlaces", 1}}))
        spdlog::info("创建默认插补电机执行器: {}", servo->getName().toStdString());

    for (int n = 1; n <= 4; ++n) {
        auto stepper = makeActuator(BaseActuator::MOTOR, QStringLiteral("actuator_motor_%1").arg(n),
                                    QStringLiteral("轴%1").arg(n), QStringLiteral("STEPPER"),
                                    {{"axisNumber", n},
                                     {"speed", 1000},
                                     {"accelerationTime", 1000},
                                     {"decelerationTime", 1000},
                                     {"emergencyDeceleration", 1000},
                                     {"homingFastSpeed", 2000},
                                     {"homingSlowSpeed", 500},
                                     {"electronicGearNumerator", 1},
                                     {"electronicGearDenominator", 1}});
        if (!stepper)
            continue;
        spdlog::info("创建默认电机执行器: {}", stepper->getName().toStdString());
        ensureDefaultVariable(QStringLiteral("Pa"), QStringLiteral("轴%1物理位置").arg(n), n,
                              "创建默认Pa轴物理位置变量: {} ({})", true);
    }

    for (int m = 0; m <= 2; ++m) {
        for (int b = 0; b <= 7; ++b) {
            const QString name = QStringLiteral("DO%1.%2").arg(m).arg(b);
            makeActuator(QStringLiteral("actuator_do_%1_%2").arg(m).arg(b), name, QStringLiteral("DO"),
                         {{"outputIndex", name}, {"alias", ""}});
        }
    }

    for (int n = 1; n <= 2; ++n) {
        auto output = makeActuator(QStringLiteral("actuator_ao_%1").arg(n), QStringLiteral("模拟量输出%1").arg(n),
                                   QStringLiteral("AO"), analogConfig("aoIndex", n));
        if (!output)
            continue;
        spdlog::info("创建默认模拟量输出执行器: {}", output->getName().toStdString());
        ensureDefaultVariable(QStringLiteral("Ao"), QStringLiteral("模拟量输出%1").arg(n), n,
                              "创建默认Ao模拟量输出变量: {} ({})", true);
    }

    for (int n = 1; n <= 2; ++n) {
        auto input = makeSensor(QStringLiteral("sensor_ai_%1").arg(n), QStringLiteral("模拟量输入%1").arg(n),
                                QStringLiteral("AI"), analogConfig("aiIndex", n));
        if (!input)
            continue;
        spdlog::info("创建默认模拟量输入传感器: {}", input->getName().toStdString());
        ensureDefaultVariable(QStringLiteral("Ai"), QStringLiteral("原始ADC值%1").arg(n), n,
                              "创建默认Ai模拟量输入变量: {} ({})", true);
    }

    for (int m = 0; m <= 2; ++m) {
        for (int b = 0; b <= 7; ++b) {
            const QString name = QStringLiteral("DI%1.%2").arg(m).arg(b);
            makeSensor(QStringLiteral("sensor_di_%1_%2").arg(m).arg(b), name, QStringLiteral("DI"),
                       {{"inputIndex", name}, {"alias", ""}});
        }
    }

    if (auto encoder = makeSensor(QStringLiteral("sensor_encoder_1"), QStringLiteral("编码器1"),
                                  QStringLiteral("ENCODER"), {{"encoderNumber", 1}})) {
        spdlog::info("创建默认正交编码器AB相传感器: {}", encoder->getName().toStdString());
        ensureDefaultVariable(QStringLiteral("Pe"), QStringLiteral("编码器1位置"), 1, "创建默认Pe编码器位置变量: {} ({})",
                              false);
        ensureDefaultVariable(QStringLiteral("Se"), QStringLiteral("编码器1速度"), 1, "创建默认Se编码器速度变量: {} ({})",
                              false);
        announceVariableCount();
    }
}

// --- sample devices -------------------------------------------------------------

namespace {

enum class SampleClass { Motor, Servo, Led, Pressure, Distance, Temperature };

struct SampleDevice {
    SampleClass deviceClass;
    const char* id;
    const char* name;
    const char* description;
};

const SampleDevice kSampleDevices[] = {
    {SampleClass::Motor, "axis_x_motor", "X轴电机", "机械手X轴运动电机"},
    {SampleClass::Motor, "axis_y_motor", "Y轴电机", "机械手Y轴运动电机"},
    {SampleClass::Motor, "axis_z_motor", "Z轴电机", "机械手Z轴运动电机"},
    {SampleClass::Servo, "gripper_servo", "抓手伺服", "机械手抓手控制伺服器"},
    {SampleClass::Motor, "belt_motor", "传送带电机", "传送带驱动电机"},
    {SampleClass::Servo, "belt_brake", "传送带制动器", "传送带电磁制动器"},
    {SampleClass::Led, "vision_light", "视觉光源", "工业视觉LED照明光源"},
    {SampleClass::Pressure, "limit_x", "X轴限位开关", "X轴运动限位开关"},
    {SampleClass::Pressure, "limit_y", "Y轴限位开关", "Y轴运动限位开关"},
    {SampleClass::Pressure, "limit_z", "Z轴限位开关", "Z轴运动限位开关"},
    {SampleClass::Distance, "belt_photo", "传送带光电传感器", "传送带物料检测光电传感器"},
    {SampleClass::Distance, "belt_encoder", "传送带编码器", "传送带速度反馈编码器"},
    {SampleClass::Temperature, "vision_camera", "工业相机", "视觉系统工业相机"},
    {SampleClass::Pressure, "vision_trigger", "视觉触发开关", "视觉检测触发开关"},
};

struct SampleReference {
    std::weak_ptr<Node> SampleDevices::Nodes::*node;
    bool actuator;
    const char* id;
    const char* alias;
};

const SampleReference kSampleReferences[] = {
    {&SampleDevices::Nodes::manipulator, true, "axis_x_motor", "X轴电机"},
    {&SampleDevices::Nodes::manipulator, true, "axis_y_motor", "Y轴电机"},
    {&SampleDevices::Nodes::manipulator, true, "axis_z_motor", "Z轴电机"},
    {&SampleDevices::Nodes::manipulator, true, "gripper_servo", "抓手控制"},
    {&SampleDevices::Nodes::manipulator, false, "limit_x", "X轴限位"},
    {&SampleDevices::Nodes::manipulator, false, "limit_y", "Y轴限位"},
    {&SampleDevices::Nodes::manipulator, false, "limit_z", "Z轴限位"},
    {&SampleDevices::Nodes::conveyor, true, "belt_motor", "驱动电机"},
    {&SampleDevices::Nodes::conveyor, true, "belt_brake", "制动器"},
    {&SampleDevices::Nodes::conveyor, false, "belt_photo", "物料检测"},
    {&SampleDevices::Nodes::conveyor, false, "belt_encoder", "速度反馈"},
    {&SampleDevices::Nodes::vision, true, "vision_light", "照明控制"},
    {&SampleDevices::Nodes::vision, false, "vision_camera", "图像采集"},
    {&SampleDevices::Nodes::vision, false, "vision_trigger", "触发检测"},
};

template <typename Device>
std::shared_ptr<Device> makeSample(const SampleDevice& sample)
{
    auto device = std::make_shared<Device>(QString::fromLatin1(sample.id), QString::fromUtf8(sample.name));
    device->setDescription(QString::fromUtf8(sample.description));
    return device;
}

void registerSample(ResourceManager& registry, const SampleDevice& sample)
{
    switch (sample.deviceClass) {
    case SampleClass::Motor:
        registry.registerActuator(makeSample<MotorActuator>(sample));
        break;
    case SampleClass::Servo:
        registry.registerActuator(makeSample<ServoActuator>(sample));
        break;
    case SampleClass::Led:
        registry.registerActuator(makeSample<LedActuator>(sample));
        break;
    case SampleClass::Pressure:
        registry.registerSensor(makeSample<PressureSensor>(sample));
        break;
    case SampleClass::Distance:
        registry.registerSensor(makeSample<DistanceSensor>(sample));
        break;
    case SampleClass::Temperature:
        registry.registerSensor(makeSample<TemperatureSensor>(sample));
        break;
    }
}

} // namespace

void SampleDevices::create(const Nodes& nodes)
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return;
    for (const SampleDevice& sample : kSampleDevices)
        registerSample(*registry, sample);
    for (const SampleReference& reference : kSampleReferences) {
        const std::shared_ptr<Node> node = (nodes.*reference.node).lock();
        if (!node)
            continue;
        const QString id = QString::fromLatin1(reference.id);
        const QString alias = QString::fromUtf8(reference.alias);
        reference.actuator ? node->addActuatorReference(id, alias) : node->addSensorReference(id, alias);
    }
}
