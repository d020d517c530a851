/*
 * Runs several kinds of component on one shared lifecycle, one settings path and one table-driven
 * device builder. A setter sends its value through applySetting to the kind's rule table and from
 * there to the parameter map, while serialize and deserialize carry the same table to and from
 * JSON. The run functions take a component through initialize (READY), start (WORKING), stop
 * (READY) and reset (IDLE), and start is refused unless the state is READY. The kinds differ by
 * their rules, texts and device rows, and by small callbacks called at fixed points of the
 * lifecycle.
 */
#include "resources/component_kinds.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"

#include <QJsonArray>
#include <QJsonValue>

#include <spdlog/spdlog.h>

#include <functional>
#include <limits>

namespace {

using Rule = ComponentSettings::Rule;
using Form = ComponentSettings::Form;
using Check = ComponentSettings::Check;
using State = BaseComponent::ComponentState;

// The log calls format std::string, so QString texts are converted here; toStdString yields UTF-8,
// which keeps Chinese names readable.
std::string str(const QString& text)
{
    return text.toStdString();
}

// Builds a rule for a floating-point setting. The two limits stay 0 because the checks used with
// it look at the sign, or at nothing, rather than at a range.
Rule real(const char* key, double initial, Check check)
{
    return Rule{QString::fromLatin1(key), Form::Real, check, initial, 0, 0, {}, {}};
}

// Builds a rule for an integer setting limited by low and high; whole("dof", 6, 1, 7) starts at 6
// with the limits 1 and 7.
Rule whole(const char* key, int initial, int low, int high)
{
    return Rule{QString::fromLatin1(key), Form::Whole, Check::Range, initial, low, high, {}, {}};
}

// Builds a rule for a text setting, with the check chosen from the list of allowed words.
Rule text(const char* key, const char* initial, QStringList allowed = {})
{
    // An empty list means free text, not "nothing allowed": masterAxisId passes no list and gets
    // Check::Any, while syncMode passes kAxisModes and gets Check::OneOf.
    const Check check = allowed.isEmpty() ? Check::Any : Check::OneOf;
    return Rule{QString::fromLatin1(key), Form::Text, check, QString::fromLatin1(initial), 0, 0, allowed, {}};
}

// Shared by the cam's syncMode and the motor module's controlMode, so a word added here becomes
// valid for both.
const QStringList kAxisModes{QStringLiteral("position"), QStringLiteral("velocity"), QStringLiteral("torque")};

// A setter: an accepted value goes into the table and, as the table holds
// it, into the parameter map (which signals every accepted call).
bool applySetting(BaseComponent& component, ComponentSettings& settings, const QString& key, const QVariant& value)
{
    // A refused value ends here, before the parameter map is touched, so table and map both keep
    // what they held.
    if (!settings.store(key, value))
        return false;
    // The value is read back from the table because storing may change it: a position of 150 on a
    // stroke of 100 is held as 100, and the map must show 100 too.
    component.setParameter(key, settings.value(key));
    return true;
}

// The component's object with every setting of the kind in "parameters",
// defaults included, so that it reads back as it was.
QJsonObject withSettings(QJsonObject object, const ComponentSettings& settings)
{
    // A missing "parameters" entry reads as an empty object. Entries under other keys survive,
    // while an entry under a setting's key is overwritten by the table's value.
    QJsonObject parameters = object.value(QLatin1String("parameters")).toObject();
    const QJsonObject values = settings.toJson();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        parameters.insert(it.key(), it.value());
    // toObject returned a copy, so the changed parameters have to be put back into the object.
    object.insert(QStringLiteral("parameters"), parameters);
    return object;
}

// Applies the saved settings through the table's rules, in rule order (a
// position is clamped to the stroke read before it); a setting that is
// missing, of another JSON type or refused keeps its current value. The
// parameter map then mirrors the table for every key that was saved.
void readSettings(ComponentSettings& settings, const QJsonObject& object,
                  const std::function<void(const QString&, const QVariant&)>& restore)
{
    const QJsonObject parameters = object.value(QLatin1String("parameters")).toObject();
    // The loop follows the table's keys rather than the JSON's, so unknown saved entries are
    // ignored here and the order does not depend on the file.
    for (const QString& key : settings.keys()) {
        if (!parameters.contains(key))
            continue;
        // The result of store is not needed: a saved slide speed of -5 fails the Positive check,
        // the table stays at 10, and the next line writes that 10 over the map's entry.
        settings.store(key, parameters.value(key).toVariant());
        restore(key, settings.value(key));
    }
}

// ---------------------------------------------------------------------------
// The lifecycle shared by all kinds; a kind supplies its texts and the
// additions at the places where it differs.

struct KindTexts {
    // Four of these texts are format strings with one {} for the component's name; notReady is the
    // exception. The initializers below are positional and must keep this field order.
    const char* initialized;
    const char* reset;
    const char* started;
    // Passed to emitError as it stands, without formatting, so it has no {} marker.
    const char* notReady;
    const char* stopped;
};

using Step = std::function<void()>;

// Brings a component to READY by initializing its actuators and then its sensors. The first
// failure ends the run with false; devices initialized before it are not undone. No particular
// starting state is required.
bool runInitialize(BaseComponent& c, const KindTexts& texts, const std::function<bool()>& kindCheck = {})
{
    c.setState(State::INITIALIZING);
    // An empty function counts as false, so kinds without a check go straight on. A kindCheck that
    // fails must set the error state and report the reason itself, since nothing more happens
    // here.
    if (kindCheck && !kindCheck())
        return false;
    for (const auto& actuator : c.getActuators()) {
        if (!actuator->initialize()) {
            // The state changes before the error is emitted, so code reacting to the error already
            // finds COMPONENT_ERROR.
            c.setState(State::COMPONENT_ERROR);
            c.emitError(QStringLiteral("执行器 %1 初始化失败").arg(actuator->getName()));
            return false;
        }
    }
    for (const auto& sensor : c.getSensors()) {
        if (!sensor->initialize()) {
            c.setState(State::COMPONENT_ERROR);
            c.emitError(QStringLiteral("传感器 %1 初始化失败").arg(sensor->getName()));
            return false;
        }
    }
    c.setState(State::READY);
    // The format text comes from a table and is not a compile-time constant, hence fmt::runtime,
    // which hands the check of the text over to run time.
    spdlog::info(fmt::runtime(texts.initialized), str(c.getName()));
    return true;
}

// Moves a READY component to WORKING. It sends no command to the devices; what a kind needs beyond
// the state change goes into the addition.
bool runStart(BaseComponent& c, const KindTexts& texts, const Step& addition = {})
{
    // A component that is already WORKING is refused as well. The refusal reports the text and
    // leaves the state as it was.
    if (c.getState() != State::READY) {
        c.emitError(QString::fromUtf8(texts.notReady));
        return false;
    }
    // Runs only after the state check has passed and before WORKING is set, so a refused start
    // leaves the kind's own fields alone.
    if (addition)
        addition();
    c.setState(State::WORKING);
    spdlog::info(fmt::runtime(texts.started), str(c.getName()));
    return true;
}

// Stops the actuators and ends in READY, from where start is accepted again without another
// initialize. The step `first` runs before the actuators are stopped, `second` after them, and
// both before the state changes. Results of the actuators are not examined, and the function
// returns true.
bool runStop(BaseComponent& c, const KindTexts& texts, const Step& first = {}, const Step& second = {})
{
    if (first)
        first();
    for (const auto& actuator : c.getActuators())
        actuator->stop();
    if (second)
        second();
    c.setState(State::READY);
    spdlog::info(fmt::runtime(texts.stopped), str(c.getName()));
    return true;
}

// Resets actuators, then sensors, and ends in IDLE. As runStart accepts READY only, a component
// that was reset needs initialize before its next start. The two steps sit around the device loops
// as in runStop.
bool runReset(BaseComponent& c, const KindTexts& texts, const Step& first = {}, const Step& second = {})
{
    if (first)
        first();
    for (const auto& actuator : c.getActuators())
        actuator->reset();
    for (const auto& sensor : c.getSensors())
        sensor->reset();
    if (second)
        second();
    c.setState(State::IDLE);
    spdlog::info(fmt::runtime(texts.reset), str(c.getName()));
    return true;
}

// Positional values in the order of KindTexts: initialized, reset, started, notReady, stopped.
// Swapping two of them still compiles but logs the wrong event.
const KindTexts kSlideTexts{"电动滑台 {} 初始化完成", "电动滑台 {} 重置完成", "电动滑台 {} 开始工作",
                            "电动滑台未就绪，无法启动", "电动滑台 {} 停止工作"};
const KindTexts kArmTexts{"机械臂 {} 初始化完成", "机械臂 {} 重置完成", "机械臂 {} 开始工作",
                          "机械臂未就绪，无法启动", "机械臂 {} 停止工作"};
const KindTexts kBeltTexts{"传送带 {} 初始化完成", "传送带 {} 重置完成", "传送带 {} 开始工作",
                           "传送带未就绪，无法启动", "传送带 {} 停止工作"};
const KindTexts kCamTexts{"电子凸轮 {} 初始化完成", "电子凸轮 {} 重置完成", "电子凸轮 {} 开始同步运动",
                          "电子凸轮未就绪，无法启动", "电子凸轮 {} 停止同步"};
const KindTexts kMotorTexts{"电机模组 {} 初始化完成", "电机模组 {} 重置完成", "电机模组 {} 开始运行",
                            "电机模组未就绪，无法启动", "电机模组 {} 停止运行"};
const KindTexts kPipelineTexts{"数据管道 {} 初始化完成", "数据管道 {} 重置完成", "数据管道 {} 开始传输数据",
                               "数据管道未就绪，无法启动", "数据管道 {} 停止传输"};

// ---------------------------------------------------------------------------
// Default devices as data: one row per device, built in row order.

enum class DeviceClass { Motor, Servo, Distance, Pressure, Temperature };

// One default device. The patterns are plain pointers to literals, whereas the description is an
// owned QString because some callers build it at run time, for example with the axis number.
struct DeviceRow {
    DeviceClass cls;
    const char* idPattern;    // %1 the component id, %2 the axis
    const char* namePattern;  // %1 the component name, %2 the axis
    QString description;
    const char* unit;         // sensors only
};

// Builds one device from its row and adds it to the component. An axis of 0 stands for a device
// without axis number; rows whose patterns contain %2 need an axis of 1 or more, or the marker
// stays in the text.
void addDefaultDevice(BaseComponent& c, const DeviceRow& row, int axis = 0)
{
    // arg replaces the lowest-numbered marker, so the component id must go in before the axis:
    // with id "arm1" and axis 2, "%1_axis%2_servo" becomes "arm1_%2"-style text first and
    // "arm1_axis2_servo" at the end.
    QString id = QString::fromUtf8(row.idPattern).arg(c.getId());
    QString name = QString::fromUtf8(row.namePattern).arg(c.getName());
    if (axis > 0) {
        id = id.arg(axis);
        name = name.arg(axis);
    }
    // The class decides between two branches, one for actuators and one for sensors. A new
    // DeviceClass value needs a case here, otherwise its row adds nothing.
    switch (row.cls) {
    case DeviceClass::Motor:
    case DeviceClass::Servo: {
        // Held through the base type so that both actuator classes share the description and add
        // steps below.
        std::shared_ptr<BaseActuator> actuator;
        if (row.cls == DeviceClass::Motor)
            actuator = std::make_shared<MotorActuator>(id, name);
        else
            actuator = std::make_shared<ServoActuator>(id, name);
        actuator->setDescription(row.description);
        c.addActuator(actuator);
        break;
    }
    case DeviceClass::Distance:
    case DeviceClass::Pressure:
    case DeviceClass::Temperature: {
        // Sensors get a unit in addition. It is set on the finished object, which lets one sensor
        // class serve several quantities.
        std::shared_ptr<BaseSensor> sensor;
        if (row.cls == DeviceClass::Distance)
            sensor = std::make_shared<DistanceSensor>(id, name);
        else if (row.cls == DeviceClass::Pressure)
            sensor = std::make_shared<PressureSensor>(id, name);
        else
            sensor = std::make_shared<TemperatureSensor>(id, name);
        sensor->setDescription(row.description);
        // Units such as 度 and ℃ are not Latin-1 text throughout, so the literal is decoded as
        // UTF-8.
        sensor->setUnit(QString::fromUtf8(row.unit));
        c.addSensor(sensor);
        break;
    }
    }
}

// For rows whose patterns use %1 only, as the axis keeps its default of 0. Numbered devices go
// through addDefaultDevice directly.
void addDefaultDevices(BaseComponent& c, const QList<DeviceRow>& rows)
{
    for (const DeviceRow& row : rows)
        addDefaultDevice(c, row);
}

// Shortens the device rows, whose description field takes a QString while the texts are UTF-8
// literals.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixed-point text without exponent: fixed(100.0, 1) gives "100.0" and fixed(3000.0, 0) gives
// "3000".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// ---------------------------------------------------------------------------
// The factory

std::shared_ptr<BaseComponent> BaseComponent::createComponent(ComponentType type, const QString& id,
                                                              const QString& name)
{
    // The objects are made without a QObject parent, which leaves the shared pointer in charge of
    // their lifetime; a parent would delete them as well.
    switch (type) {
    case ComponentType::ELECTRIC_SLIDE: return std::make_shared<ElectricSlideComponent>(id, name);
    case ComponentType::ROBOT_ARM: return std::make_shared<RobotArmComponent>(id, name);
    case ComponentType::CONVEYOR_BELT: return std::make_shared<ConveyorBeltComponent>(id, name);
    case ComponentType::ELECTRONIC_CAM: return std::make_shared<ElectronicCamComponent>(id, name);
    case ComponentType::MOTOR_MODULE: return std::make_shared<MotorModuleComponent>(id, name);
    case ComponentType::DATA_PIPELINE: return std::make_shared<DataPipelineComponent>(id, name);
    default: break;
    }
    // Reached for a type with no case above, such as a number cast to the enum. Callers have to
    // handle the null result.
    spdlog::warn("未知组件类型: {}", static_cast<int>(type));
    return nullptr;
}

// ---------------------------------------------------------------------------
// Electric slide

ElectricSlideComponent::ElectricSlideComponent(const QString& id, const QString& name, QObject* parent)
    : BaseComponent(id, name, ComponentType::ELECTRIC_SLIDE, parent),
      m_settings({real("strokeLength", 100.0, Check::Positive), real("speed", 10.0, Check::Positive),
                  Rule{QStringLiteral("currentPosition"), Form::Real, Check::ClampToBound, 0.0, 0, 0, {},
                       QStringLiteral("strokeLength")}})
{
    // By now the rule table exists. Its order matters: strokeLength stands before currentPosition,
    // so that loading restores the stroke first and clamps the position against the restored
    // value, not against the default of 100.
    setDescription(QStringLiteral("电动滑台，用于精确的直线运动控制"));
    createDefaultDevices();
}

// One motor and three distance sensors, the latter all measuring in mm. The counts in the log text
// are written by hand and have to follow the rows.
void ElectricSlideComponent::createDefaultDevices()
{
    addDefaultDevices(*this, {
        {DeviceClass::Motor, "%1_motor", "%1_步进电机", utf8("电动滑台驱动电机"), ""},
        {DeviceClass::Distance, "%1_limit_start", "%1_起始限位传感器", utf8("检测滑台起始位置"), "mm"},
        {DeviceClass::Distance, "%1_limit_end", "%1_终点限位传感器", utf8("检测滑台终点位置"), "mm"},
        {DeviceClass::Distance, "%1_zero", "%1_零点传感器", utf8("检测滑台零点位置"), "mm"},
    });
    spdlog::info("电动滑台 {} 创建了默认设备: 1个电机, 3个传感器", str(getName()));
}

// A length of 0 or below is refused without a message; the previous stroke stays in force.
void ElectricSlideComponent::setStrokeLength(double length)
{
    applySetting(*this, m_settings, QStringLiteral("strokeLength"), length);
}

void ElectricSlideComponent::setSpeed(double speed)
{
    applySetting(*this, m_settings, QStringLiteral("speed"), speed);
}

// The position depends on the stroke held at the time of the call, so when both change, set the
// stroke first: moving to 300 while the stroke is still 100 ends at 100.
void ElectricSlideComponent::setCurrentPosition(double position)
{
    applySetting(*this, m_settings, QStringLiteral("currentPosition"), position);
}

bool ElectricSlideComponent::initialize() { return runInitialize(*this, kSlideTexts); }
bool ElectricSlideComponent::start() { return runStart(*this, kSlideTexts); }
bool ElectricSlideComponent::stop() { return runStop(*this, kSlideTexts); }

bool ElectricSlideComponent::reset()
{
    // Runs as the second step, after the devices were reset and before IDLE is set. It uses the
    // setter, so the parameter map goes back to 0 together with the table.
    return runReset(*this, kSlideTexts, {}, [this] { setCurrentPosition(0.0); });
}

QString ElectricSlideComponent::getStatusString() const
{
    // The values are handed to arg in one call, which fills all markers in a single pass. With the
    // default settings the text reads "位置: 0.0/100.0mm, 速度: 10.0mm/s".
    return QStringLiteral("位置: %1/%2mm, 速度: %3mm/s")
        .arg(fixed(getCurrentPosition(), 1), fixed(getStrokeLength(), 1), fixed(getSpeed(), 1));
}

QJsonObject ElectricSlideComponent::serialize() const
{
    return withSettings(BaseComponent::serialize(), m_settings);
}

void ElectricSlideComponent::deserialize(const QJsonObject& object)
{
    // The base part is read first; readSettings then writes the checked table values over the map
    // entries of the saved settings. In the opposite order the base part could put unchecked
    // values back.
    BaseComponent::deserialize(object);
    readSettings(m_settings, object, [this](const QString& k, const QVariant& v) { restoreParameter(k, v); });
}

// ---------------------------------------------------------------------------
// Robot arm

RobotArmComponent::RobotArmComponent(const QString& id, const QString& name, QObject* parent)
    : BaseComponent(id, name, ComponentType::ROBOT_ARM, parent),
      m_settings({whole("dof", 6, 1, 7), real("payload", 5.0, Check::Positive),
                  real("reach", 800.0, Check::Positive)})
{
    // createDefaultDevices below reads the axis count from m_settings, which the initializer list
    // has already filled with 6.
    setDescription(QStringLiteral("多轴机械臂，用于复杂的抓取和搬运操作"));
    createDefaultDevices();
}

// Adds a servo and a position sensor per axis, then the gripper motor and the force sensor. With
// the default of 6 axes that makes 7 actuators and 7 sensors.
void RobotArmComponent::createDefaultDevices()
{
    // Read once, so the loop and the logged counts agree. The constructor calls this before any
    // setter or load can change dof.
    const int axes = getDOF();
    for (int axis = 1; axis <= axes; ++axis) {
        // Two levels of markers meet here: the caller fills the description's %1 with the axis,
        // while in the id and name patterns %1 is the component and %2 the axis.
        addDefaultDevice(*this, {DeviceClass::Servo, "%1_axis%2_servo", "%1_轴%2伺服电机",
                                 QStringLiteral("机械臂第%1轴伺服电机").arg(axis), ""},
                         axis);
        addDefaultDevice(*this, {DeviceClass::Distance, "%1_axis%2_position", "%1_轴%2位置传感器",
                                 QStringLiteral("机械臂第%1轴位置反馈").arg(axis), "度"},
                         axis);
    }
    addDefaultDevices(*this, {
        {DeviceClass::Motor, "%1_gripper", "%1_夹爪电机", utf8("机械臂末端夹爪"), ""},
        {DeviceClass::Pressure, "%1_force", "%1_力传感器", utf8("检测末端执行器受力"), "N"},
    });
    spdlog::info("机械臂 {} 创建了默认设备: {}个伺服电机, 1个夹爪, {}个位置传感器, 1个力传感器", str(getName()),
                 axes, axes);
}

// Accepts whole numbers within the rule's limits 1 and 7, so 8 leaves the old count. Only the
// number changes; devices are added by createDefaultDevices alone.
void RobotArmComponent::setDOF(int dof) { applySetting(*this, m_settings, QStringLiteral("dof"), dof); }
void RobotArmComponent::setPayload(double payload)
{
    applySetting(*this, m_settings, QStringLiteral("payload"), payload);
}
void RobotArmComponent::setReach(double reach) { applySetting(*this, m_settings, QStringLiteral("reach"), reach); }

bool RobotArmComponent::initialize() { return runInitialize(*this, kArmTexts); }
bool RobotArmComponent::start() { return runStart(*this, kArmTexts); }
bool RobotArmComponent::stop() { return runStop(*this, kArmTexts); }
bool RobotArmComponent::reset() { return runReset(*this, kArmTexts); }

QString RobotArmComponent::getStatusString() const
{
    // This form of arg takes strings only, so the integer axis count is converted first.
    return QStringLiteral("自由度: %1, 负载: %2kg, 工作半径: %3mm")
        .arg(QString::number(getDOF()), fixed(getPayload(), 1), fixed(getReach(), 1));
}

QJsonObject RobotArmComponent::serialize() const
{
    return withSettings(BaseComponent::serialize(), m_settings);
}

void RobotArmComponent::deserialize(const QJsonObject& object)
{
    BaseComponent::deserialize(object);
    readSettings(m_settings, object, [this](const QString& k, const QVariant& v) { restoreParameter(k, v); });
}

// ---------------------------------------------------------------------------
// Conveyor belt

ConveyorBeltComponent::ConveyorBeltComponent(const QString& id, const QString& name, QObject* parent)
    : BaseComponent(id, name, ComponentType::CONVEYOR_BELT, parent),
      m_settings({real("beltLength", 1000.0, Check::Positive), real("beltWidth", 200.0, Check::Positive),
                  real("speed", 50.0, Check::NonNegative)})
{
    // The speed rule is NonNegative, unlike the slide's Positive one: a belt may be set to 0, a
    // slide may not.
    setDescription(QStringLiteral("传送带系统，用于物料输送"));
    createDefaultDevices();
}

void ConveyorBeltComponent::createDefaultDevices()
{
    // DeviceClass has no entry for speed or tension, so a distance sensor with the unit mm/s and a
    // pressure sensor with the unit N stand in for them. Code reading these devices must go by the
    // unit, not by the class.
    addDefaultDevices(*this, {
        {DeviceClass::Motor, "%1_drive_motor", "%1_驱动电机", utf8("传送带驱动电机"), ""},
        {DeviceClass::Distance, "%1_speed_sensor", "%1_速度传感器", utf8("检测传送带运行速度"), "mm/s"},
        {DeviceClass::Distance, "%1_material_sensor", "%1_物料检测传感器", utf8("检测传送带上的物料"), "mm"},
        {DeviceClass::Pressure, "%1_tension_sensor", "%1_张力传感器", utf8("检测传送带张力"), "N"},
    });
    spdlog::info("传送带 {} 创建了默认设备: 1个驱动电机, 3个传感器", str(getName()));
}

void ConveyorBeltComponent::setBeltLength(double length)
{
    applySetting(*this, m_settings, QStringLiteral("beltLength"), length);
}
void ConveyorBeltComponent::setBeltWidth(double width)
{
    applySetting(*this, m_settings, QStringLiteral("beltWidth"), width);
}
// 0 is accepted as a standing belt; a negative speed is refused and the old one kept.
void ConveyorBeltComponent::setSpeed(double speed)
{
    applySetting(*this, m_settings, QStringLiteral("speed"), speed);
}

bool ConveyorBeltComponent::initialize() { return runInitialize(*this, kBeltTexts); }
bool ConveyorBeltComponent::start() { return runStart(*this, kBeltTexts); }
bool ConveyorBeltComponent::stop() { return runStop(*this, kBeltTexts); }
bool ConveyorBeltComponent::reset() { return runReset(*this, kBeltTexts); }

QString ConveyorBeltComponent::getStatusString() const
{
    // The defaults give "长度: 1000.0mm, 宽度: 200.0mm, 速度: 50.0mm/s".
    return QStringLiteral("长度: %1mm, 宽度: %2mm, 速度: %3mm/s")
        .arg(fixed(getBeltLength(), 1), fixed(getBeltWidth(), 1), fixed(getSpeed(), 1));
}

QJsonObject ConveyorBeltComponent::serialize() const
{
    return withSettings(BaseComponent::serialize(), m_settings);
}

void ConveyorBeltComponent::deserialize(const QJsonObject& object)
{
    BaseComponent::deserialize(object);
    readSettings(m_settings, object, [this](const QString& k, const QVariant& v) { restoreParameter(k, v); });
}

// ---------------------------------------------------------------------------
// Electronic cam

namespace {
// Reading a saved cam table stops at this many points, so that a broken
// file cannot make the tool allocate without bound.
constexpr int kMaxSavedCamPoints = 65536;
} // namespace

// The curve type and sync mode accept listed words only, while the axis ids take any text. The cam
// points are not part of the rules; they live in m_camTable and have their own load, clear and
// save code.
ElectronicCamComponent::ElectronicCamComponent(const QString& id, const QString& name, QObject* parent)
    : BaseComponent(id, name, ComponentType::ELECTRONIC_CAM, parent),
      m_settings({text("camCurveType", "linear",
                       {QStringLiteral("linear"), QStringLiteral("polynomial"), QStringLiteral("spline")}),
                  text("masterAxisId", ""), text("slaveAxisId", ""), real("gearRatio", 1.0, Check::Positive),
                  whole("camTableSize", 256, 1, 4096), text("syncMode", "position", kAxisModes)})
{
    setDescription(QStringLiteral("电子凸轮，用于主从轴同步运动控制"));
    createDefaultDevices();
}

void ElectronicCamComponent::createDefaultDevices()
{
    // The three position values are counted in pulses (脉冲), so they are distance sensors by class
    // only.
    addDefaultDevices(*this, {
        {DeviceClass::Distance, "%1_master_pos", "%1_主轴位置传感器", utf8("检测主轴位置"), "脉冲"},
        {DeviceClass::Distance, "%1_slave_pos", "%1_从轴位置传感器", utf8("检测从轴位置"), "脉冲"},
        {DeviceClass::Distance, "%1_sync_error", "%1_同步误差传感器", utf8("检测主从轴同步误差"), "脉冲"},
        {DeviceClass::Servo, "%1_slave_servo", "%1_从轴伺服", utf8("从轴伺服控制器"), ""},
    });
    spdlog::info("电子凸轮 {} 创建了默认设备: 1个伺服执行器, 3个传感器", str(getName()));
}

// The log line appears only for an accepted word. A word outside the three listed ones, such as
// "cubic", leaves the curve type unchanged and logs nothing.
void ElectronicCamComponent::setCamCurveType(const QString& type)
{
    if (applySetting(*this, m_settings, QStringLiteral("camCurveType"), type))
        spdlog::info("电子凸轮 {} 设置曲线类型: {}", str(getName()), str(type));
}

// Any text is stored, and no check is made that an axis of that id exists. An empty id is accepted
// here but makes initialize fail.
void ElectronicCamComponent::setMasterAxisId(const QString& axisId)
{
    if (applySetting(*this, m_settings, QStringLiteral("masterAxisId"), axisId))
        spdlog::info("电子凸轮 {} 设置主轴: {}", str(getName()), str(axisId));
}

void ElectronicCamComponent::setSlaveAxisId(const QString& axisId)
{
    if (applySetting(*this, m_settings, QStringLiteral("slaveAxisId"), axisId))
        spdlog::info("电子凸轮 {} 设置从轴: {}", str(getName()), str(axisId));
}

// The ratio must be above 0; it is a plain setting and is not applied to the points of the cam
// table.
void ElectronicCamComponent::setGearRatio(double ratio)
{
    applySetting(*this, m_settings, QStringLiteral("gearRatio"), ratio);
}

// Stores the number alone, within the limits 1 and 4096; the points already loaded are not cut or
// extended.
void ElectronicCamComponent::setCamTableSize(int size)
{
    applySetting(*this, m_settings, QStringLiteral("camTableSize"), size);
}

void ElectronicCamComponent::setSyncMode(const QString& mode)
{
    applySetting(*this, m_settings, QStringLiteral("syncMode"), mode);
}

void ElectronicCamComponent::loadCamTable(const QList<double>& table)
{
    // Replaces the earlier points instead of appending. The table bypasses applySetting, so no
    // parameter entry is written for it.
    m_camTable = table;
    spdlog::info("电子凸轮 {} 加载了 {} 个凸轮数据点", str(getName()), table.size());
}

void ElectronicCamComponent::clearCamTable()
{
    m_camTable.clear();
    spdlog::info("电子凸轮 {} 清除了凸轮数据表", str(getName()));
}

bool ElectronicCamComponent::initialize()
{
    // The check runs after INITIALIZING is set and before any device is touched. Both axis ids
    // must be non-empty, so set them before calling initialize.
    return runInitialize(*this, kCamTexts, [this] {
        if (!getMasterAxisId().isEmpty() && !getSlaveAxisId().isEmpty())
            return true;
        // runInitialize returns at once when this check fails, so the error state and the message
        // have to be set here.
        setState(State::COMPONENT_ERROR);
        emitError(QStringLiteral("主轴或从轴ID未设置"));
        return false;
    });
}

bool ElectronicCamComponent::start()
{
    // The flag turns true only when the component was READY, just before the state becomes
    // WORKING.
    return runStart(*this, kCamTexts, [this] { m_synchronized = true; });
}

bool ElectronicCamComponent::stop()
{
    // Passed as the first step, so the synchronization flag is already cleared while the actuators
    // are being stopped.
    return runStop(*this, kCamTexts, [this] { m_synchronized = false; });
}

bool ElectronicCamComponent::reset()
{
    // The flag is cleared before the devices are reset, in the same order as in stop.
    return runReset(*this, kCamTexts, [this] { m_synchronized = false; });
}

QString ElectronicCamComponent::getStatusString() const
{
    const QString unset = QStringLiteral("未设置");
    // Axis ids are free text and may contain something like "%3"; filling all markers in one arg
    // call keeps such text from being replaced by a later value.
    return QStringLiteral("主轴: %1, 从轴: %2, 传动比: %3, 同步: %4")
        .arg(getMasterAxisId().isEmpty() ? unset : getMasterAxisId(),
             getSlaveAxisId().isEmpty() ? unset : getSlaveAxisId(), fixed(getGearRatio(), 2),
             m_synchronized ? QStringLiteral("是") : QStringLiteral("否"));
}

// The cam table is saved under "camTable", one number per point.
QJsonObject ElectronicCamComponent::serialize() const
{
    // The points go beside "parameters" at the top level of the object, since the settings table
    // does not know them.
    QJsonObject object = withSettings(BaseComponent::serialize(), m_settings);
    QJsonArray table;
    for (double point : m_camTable)
        table.append(point);
    // An empty table is written as an empty array, not left out. Reading it back therefore clears
    // the points, whereas an absent key would keep them.
    object.insert(QStringLiteral("camTable"), table);
    return object;
}

// A saved table replaces the current one; entries that are not numbers are
// passed over. Without "camTable" the table stays as it is.
void ElectronicCamComponent::deserialize(const QJsonObject& object)
{
    BaseComponent::deserialize(object);
    readSettings(m_settings, object, [this](const QString& k, const QVariant& v) { restoreParameter(k, v); });
    const QJsonValue saved = object.value(QLatin1String("camTable"));
    // An absent key gives an undefined value, which is no array either, so both cases leave
    // through here with the settings already restored.
    if (!saved.isArray())
        return;
    QList<double> table;
    for (const QJsonValue& point : saved.toArray()) {
        // The limit counts accepted points, not array entries.
        if (table.size() >= kMaxSavedCamPoints)
            break;
        // Saved [0, "x", 1.5] gives the two points 0 and 1.5; later points move up, so positions
        // in the list can shift.
        if (point.isDouble())
            table << point.toDouble();
    }
    // Assigned once the whole array has been read, so the old points stay in place until the new
    // list is complete.
    m_camTable = table;
}

// ---------------------------------------------------------------------------
// Motor module

MotorModuleComponent::MotorModuleComponent(const QString& id, const QString& name, QObject* parent)
    : BaseComponent(id, name, ComponentType::MOTOR_MODULE, parent),
      m_settings({text("motorType", "servo",
                       {QStringLiteral("servo"), QStringLiteral("stepper"), QStringLiteral("dc"),
                        QStringLiteral("bldc")}),
                  real("ratedPower", 400.0, Check::Positive), real("ratedVoltage", 220.0, Check::Positive),
                  real("ratedCurrent", 2.0, Check::Positive), real("ratedSpeed", 3000.0, Check::Positive),
                  real("ratedTorque", 1.27, Check::Positive),
                  whole("encoderResolution", 2500, 1, std::numeric_limits<int>::max()),
                  text("controlMode", "position", kAxisModes), real("currentSpeed", 0.0, Check::Any),
                  real("currentTorque", 0.0, Check::Any), real("currentPosition", 0.0, Check::Any),
                  real("temperature", 25.0, Check::Any)})
{
    // The default ratings fit together: 3000 rpm is about 314 rad/s, and 400 W divided by 314
    // gives roughly 1.27 N·m. Each rating has its own rule, so changing one does not adjust the
    // others. The run values use Check::Any and may be negative, as for reverse rotation.
    setDescription(QStringLiteral("电机模组，集成电机、驱动器、编码器的完整驱动单元"));
    createDefaultDevices();
}

void MotorModuleComponent::createDefaultDevices()
{
    // The encoder's description takes its resolution from the settings at this moment, which gives
    // 2500 during construction. The text is not rebuilt when the resolution is set later. Speed in
    // rpm and current in A again use the distance and pressure classes.
    addDefaultDevices(*this, {
        {DeviceClass::Servo, "%1_servo", "%1_伺服电机", utf8("电机模组主电机"), ""},
        {DeviceClass::Distance, "%1_encoder", "%1_编码器",
         QStringLiteral("编码器，分辨率: %1 pulses/rev").arg(getEncoderResolution()), "脉冲"},
        {DeviceClass::Distance, "%1_speed", "%1_速度传感器", utf8("检测电机转速"), "rpm"},
        {DeviceClass::Temperature, "%1_temp", "%1_温度传感器", utf8("监测电机温度"), "℃"},
        {DeviceClass::Pressure, "%1_current", "%1_电流传感器", utf8("监测电机电流"), "A"},
    });
    // The first {} is the component's name, the second the motor type; the actuator itself is a
    // ServoActuator whatever the type says.
    spdlog::info("电机模组 {} 创建了默认设备: 1个{}执行器, 4个传感器", str(getName()), str(getMotorType()));
}

// Accepts "servo", "stepper", "dc" and "bldc", spelled exactly as in the rule. The actuator
// created at construction is not exchanged.
void MotorModuleComponent::setMotorType(const QString& type)
{
    if (applySetting(*this, m_settings, QStringLiteral("motorType"), type))
        spdlog::info("电机模组 {} 设置电机类型: {}", str(getName()), str(type));
}

void MotorModuleComponent::setRatedPower(double power)
{
    applySetting(*this, m_settings, QStringLiteral("ratedPower"), power);
}
void MotorModuleComponent::setRatedVoltage(double voltage)
{
    applySetting(*this, m_settings, QStringLiteral("ratedVoltage"), voltage);
}
void MotorModuleComponent::setRatedCurrent(double current)
{
    applySetting(*this, m_settings, QStringLiteral("ratedCurrent"), current);
}
void MotorModuleComponent::setRatedSpeed(double speed)
{
    applySetting(*this, m_settings, QStringLiteral("ratedSpeed"), speed);
}
void MotorModuleComponent::setRatedTorque(double torque)
{
    applySetting(*this, m_settings, QStringLiteral("ratedTorque"), torque);
}
// The upper limit is the largest int, so in effect any resolution from 1 upward passes.
void MotorModuleComponent::setEncoderResolution(int resolution)
{
    applySetting(*this, m_settings, QStringLiteral("encoderResolution"), resolution);
}
void MotorModuleComponent::setControlMode(const QString& mode)
{
    applySetting(*this, m_settings, QStringLiteral("controlMode"), mode);
}
// A run value, stored without comparison with ratedSpeed; negative numbers are accepted.
void MotorModuleComponent::setCurrentSpeed(double speed)
{
    applySetting(*this, m_settings, QStringLiteral("currentSpeed"), speed);
}
void MotorModuleComponent::setCurrentTorque(double torque)
{
    applySetting(*this, m_settings, QStringLiteral("currentTorque"), torque);
}
void MotorModuleComponent::setCurrentPosition(double position)
{
    applySetting(*this, m_settings, QStringLiteral("currentPosition"), position);
}
// Negative temperatures are accepted too; the value does not influence the state of the component.
void MotorModuleComponent::setTemperature(double temperature)
{
    applySetting(*this, m_settings, QStringLiteral("temperature"), temperature);
}

bool MotorModuleComponent::initialize() { return runInitialize(*this, kMotorTexts); }
bool MotorModuleComponent::start() { return runStart(*this, kMotorTexts); }

// Stop and reset write the run values straight into the fields: the
// parameter entries keep the last values the setters stored.
bool MotorModuleComponent::stop()
{
    // Second step: speed and torque drop to zero after the actuators were told to stop. Position
    // and temperature keep their values, as the motor still stands where it was.
    return runStop(*this, kMotorTexts, {}, [this] {
        // Saving after a stop still yields 0 even if the map shows an older speed, because
        // withSettings writes the table's values over the map's entries.
        m_settings.store(QStringLiteral("currentSpeed"), 0.0);
        m_settings.store(QStringLiteral("currentTorque"), 0.0);
    });
}

bool MotorModuleComponent::reset()
{
    // Clears position and temperature as well. The numbers repeat the initial values of the rules
    // in the constructor, so a changed default has to be changed here too.
    return runReset(*this, kMotorTexts, {}, [this] {
        m_settings.store(QStringLiteral("currentSpeed"), 0.0);
        m_settings.store(QStringLiteral("currentTorque"), 0.0);
        m_settings.store(QStringLiteral("currentPosition"), 0.0);
        m_settings.store(QStringLiteral("temperature"), 25.0);
    });
}

QString MotorModuleComponent::getStatusString() const
{
    // With the defaults this reads "类型: servo, 功率: 400W, 速度: 0/3000rpm, 扭矩: 0.00/1.27N·m, 温度:
    // 25.0℃"; speed and torque are shown as current value over rating.
    return QStringLiteral("类型: %1, 功率: %2W, 速度: %3/%4rpm, 扭矩: %5/%6N·m, 温度: %7℃")
        .arg(getMotorType(), fixed(getRatedPower(), 0), fixed(getCurrentSpeed(), 0), fixed(getRatedSpeed(), 0),
             fixed(getCurrentTorque(), 2), fixed(getRatedTorque(), 2), fixed(getTemperature(), 1));
}

QJsonObject MotorModuleComponent::serialize() const
{
    return withSettings(BaseComponent::serialize(), m_settings);
}

void MotorModuleComponent::deserialize(const QJsonObject& object)
{
    BaseComponent::deserialize(object);
    readSettings(m_settings, object, [this](const QString& k, const QVariant& v) { restoreParameter(k, v); });
}

// ---------------------------------------------------------------------------
// Data pipeline

namespace {
// Has to name the same keys as the rules in the constructor below, which uses it as serialize and
// deserialize do. A setting added to the rules alone would be saved inside "parameters" but not at
// the top level.
const char* const kPipelineKeys[] = {"dataHead", "dataTail", "dataLocation", "pipeEmptyFlag", "dataType"};
} // namespace

DataPipelineComponent::DataPipelineComponent(const QString& id, const QString& name, QObject* parent)
    : BaseComponent(id, name, ComponentType::DATA_PIPELINE, parent),
      m_settings({text("dataHead", "G32"), text("dataTail", "G40"), text("dataLocation", "G31"),
                  text("pipeEmptyFlag", "B80"), text("dataType", "G")})
{
    setDescription(QStringLiteral("数据传输管道，用于管理数据流的配置"));
    // Copies the defaults into the parameter map, so a lookup there finds them before any setter
    // was called. The other kinds do not do this in their constructors.
    for (const char* key : kPipelineKeys)
        setParameter(QString::fromLatin1(key), m_settings.value(QString::fromLatin1(key)));
    createDefaultDevices();
}

// Adds nothing, so for a pipeline without added devices the loops of the lifecycle functions have
// nothing to do and initialize goes straight to READY.
void DataPipelineComponent::createDefaultDevices()
{
    spdlog::info("数据管道 {} 创建完成（无需默认设备）", str(getName()));
}

// The pipeline's settings are free text without a list of allowed words, so their format is not
// checked here or in the setters below.
void DataPipelineComponent::setDataHead(const QString& head)
{
    applySetting(*this, m_settings, QStringLiteral("dataHead"), head);
}
void DataPipelineComponent::setDataTail(const QString& tail)
{
    applySetting(*this, m_settings, QStringLiteral("dataTail"), tail);
}
void DataPipelineComponent::setDataLocation(const QString& location)
{
    applySetting(*this, m_settings, QStringLiteral("dataLocation"), location);
}
void DataPipelineComponent::setPipeEmptyFlag(const QString& flag)
{
    applySetting(*this, m_settings, QStringLiteral("pipeEmptyFlag"), flag);
}
void DataPipelineComponent::setDataType(const QString& type)
{
    applySetting(*this, m_settings, QStringLiteral("dataType"), type);
}

void DataPipelineComponent::setEnabled(bool enabled)
{
    // The pipeline's own flag is set before the base call, so anything the base class triggers
    // already sees the new value in getStatusString.
    m_pipelineEnabled = enabled;
    BaseComponent::setEnabled(enabled);
}

bool DataPipelineComponent::initialize() { return runInitialize(*this, kPipelineTexts); }
// Depends on the READY state alone; the enabled flag is not consulted.
bool DataPipelineComponent::start() { return runStart(*this, kPipelineTexts); }
bool DataPipelineComponent::stop() { return runStop(*this, kPipelineTexts); }
bool DataPipelineComponent::reset() { return runReset(*this, kPipelineTexts); }

QString DataPipelineComponent::getStatusString() const
{
    // The last field shows the pipeline's own enabled flag and not the lifecycle state: a WORKING
    // pipeline can still read 禁用.
    return QStringLiteral("类型: %1, 数据头: %2, 数据尾: %3, 位置: %4, 空标志: %5, 状态: %6")
        .arg(getDataType(), getDataHead(), getDataTail(), getDataLocation(), getPipeEmptyFlag(),
             m_pipelineEnabled ? QStringLiteral("启用") : QStringLiteral("禁用"));
}

QJsonObject DataPipelineComponent::serialize() const
{
    QJsonObject object = withSettings(BaseComponent::serialize(), m_settings);
    // Each setting is written twice, inside "parameters" by withSettings and here at the top
    // level, where deserialize looks last.
    for (const char* key : kPipelineKeys)
        object.insert(QString::fromLatin1(key), m_settings.text(QString::fromLatin1(key)));
    object.insert(QStringLiteral("pipelineEnabled"), m_pipelineEnabled);
    return object;
}

// The pipeline's own keys win over the copies inside "parameters": a key
// that is present but not a string reads as the empty text.
void DataPipelineComponent::deserialize(const QJsonObject& object)
{
    BaseComponent::deserialize(object);
    readSettings(m_settings, object, [this](const QString& k, const QVariant& v) { restoreParameter(k, v); });
    // Has to follow readSettings, because the later store decides: with "A" inside "parameters"
    // and "B" at the top level, the table ends with "B".
    for (const char* key : kPipelineKeys) {
        const QString name = QString::fromLatin1(key);
        if (object.contains(name))
            m_settings.store(name, object.value(name).toString());
    }
    // An absent key keeps the current flag, and a value that is not a boolean reads as false. The
    // field is written directly, without a call of setEnabled.
    if (object.contains(QLatin1String("pipelineEnabled")))
        m_pipelineEnabled = object.value(QLatin1String("pipelineEnabled")).toBool(false);
}
