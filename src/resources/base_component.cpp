/*
 * Gives every kind of machine component its common behaviour: descriptive fields, a configuration
 * object, named parameters and two maps of member devices keyed by id. A device is added through
 * takeMember, which may register it with the ResourceManager, and only then do the hook, the
 * signal and the log follow. A process-wide count of ids in use, kept by the constructor, the
 * destructor and takeId, is handed to the id generator. Setters announce their changes, while
 * deserialize writes the fields silently and restores no devices, so the members have to be bound
 * afterwards with replaceDevices.
 */
#include "resources/base_component.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/device_type_names.h"
#include "resources/resource_manager.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>

#include <spdlog/spdlog.h>

namespace {

// spdlog's formatter takes std::string but not QString; the conversion yields UTF-8, so Chinese
// names reach the log intact.
std::string str(const QString& text)
{
    return text.toStdString();
}

// The entries stand in the order of ComponentType, from ELECTRIC_SLIDE = 0 to CUSTOM = 14, so a
// new enum value needs its name at the same position. The texts are also what serialize writes as
// "type"; data saved under a text that is later changed would no longer match it.
const char* const kTypeNames[] = {"电动滑台", "机械臂", "传送带",   "夹具",     "旋转台",
                                  "气缸",     "泵系统", "阀组",     "传感器阵列", "驱动单元",
                                  "控制单元", "电子凸轮", "电机模组", "数据管道", "自定义"};

// Ids held by components that exist right now, with the number of holders,
// so that a generated id names no other living component either. Never
// destroyed: the registry's components are released at process exit,
// after function-local statics are gone.
QHash<QString, int>& liveIds()
{
    static auto* ids = new QHash<QString, int>;
    return *ids;
}

// operator[] creates a missing entry with 0, so the first holder brings it to 1. A second
// component with the same id brings it to 2, and the id stays in use until both have let go.
void holdId(const QString& id)
{
    ++liveIds()[id];
}

void releaseId(const QString& id)
{
    // An id nobody holds is ignored. The entry is erased once its count reaches 0, because the
    // constructor passes the keys of this map on as the ids in use: 2 falls to 1 and stays, 1
    // falls to 0 and goes.
    auto it = liveIds().find(id);
    if (it != liveIds().end() && --it.value() <= 0)
        liveIds().erase(it);
}

// The list ascends by id, as the map does, and shares ownership, so a device in it outlives its
// removal from the component.
template <class Device>
QList<std::shared_ptr<Device>> valuesOf(const QMap<QString, std::shared_ptr<Device>>& map)
{
    return map.values();
}

template <class Device>
using Members = QMap<QString, std::shared_ptr<Device>>;

// The log texts and registry calls of one member kind.
template <class Device>
struct MemberKind {
    // These texts are format patterns whose placeholders must match, in number and order, the
    // arguments takeMember passes. They go through fmt::runtime, so the compiler does not check
    // them.
    const char* nullDevice;          // component id
    const char* alreadyMember;       // component id, device id
    const char* registerFailed;      // device id
    const char* autoRegistered;      // device id
    // Pointers to member functions let one takeMember template serve both kinds, each with its own
    // pair of registry calls.
    bool (ResourceManager::*isRegistered)(const QString&) const;
    bool (ResourceManager::*registerOne)(std::shared_ptr<Device>);
};

const MemberKind<BaseActuator> kActuatorMembers{"组件 {}: 尝试添加空执行器", "组件 {}: 执行器 {} 已存在",
                                                "执行器 {} 注册到全局资源管理器失败",
                                                "执行器 {} 已自动注册到全局资源管理器",
                                                &ResourceManager::isActuatorExists,
                                                &ResourceManager::registerActuator};
const MemberKind<BaseSensor> kSensorMembers{"组件 {}: 尝试添加空传感器", "组件 {}: 传感器 {} 已存在",
                                            "传感器 {} 注册到全局资源管理器失败",
                                            "传感器 {} 已自动注册到全局资源管理器",
                                            &ResourceManager::isSensorExists, &ResourceManager::registerSensor};

// Takes a device into the member map: refused when null or already a
// member; a device whose id the registry does not know is registered first
// (and marked as registered by this component), and refused when the
// registry refuses it. The caller runs its hook and signal after a take.
template <class Device>
bool takeMember(const QString& componentId, Members<Device>& members, QSet<QString>& autoRegistered,
                const std::shared_ptr<Device>& device, const MemberKind<Device>& kind)
{
    // The null check has to come first, since the next step calls getId on the device.
    if (!device) {
        spdlog::warn(fmt::runtime(kind.nullDevice), str(componentId));
        return false;
    }
    // The id read here becomes the map key. A device whose id changes later would stay under the
    // old key until the maps are rebuilt.
    const QString deviceId = device->getId();
    if (members.contains(deviceId)) {
        spdlog::warn(fmt::runtime(kind.alreadyMember), str(componentId), str(deviceId));
        return false;
    }
    ResourceManager* registry = ResourceManager::getInstance();
    // Registration comes before the insert, so a refusal leaves both the map and the marks as they
    // were. A device whose id is already known skips this block and gets no mark.
    if (!(registry->*kind.isRegistered)(deviceId)) {
        if (!(registry->*kind.registerOne)(device)) {
            spdlog::error(fmt::runtime(kind.registerFailed), str(deviceId));
            return false;
        }
        autoRegistered.insert(deviceId);
        spdlog::info(fmt::runtime(kind.autoRegistered), str(deviceId));
    }
    members.insert(deviceId, device);
    return true;
}

// Removes a member and its registered-by-this-component mark; the removed
// device, or null when the id is no member.
template <class Device>
std::shared_ptr<Device> dropMember(Members<Device>& members, QSet<QString>& autoRegistered, const QString& deviceId)
{
    // An unknown id gives null, by which the callers know to skip hook and signal. The registry is
    // not told of the removal.
    const auto it = members.find(deviceId);
    if (it == members.end())
        return nullptr;
    // The pointer is copied before the erase, which ends the iterator and drops the map's own
    // reference; the caller still needs the device's name for its log.
    const std::shared_ptr<Device> device = it.value();
    members.erase(it);
    autoRegistered.remove(deviceId);
    return device;
}

// Null entries are skipped, and of two devices with the same id the later one in the list wins,
// since insert replaces.
template <class Device>
Members<Device> keyedById(const QList<std::shared_ptr<Device>>& devices)
{
    Members<Device> members;
    for (const auto& device : devices) {
        if (device)
            members.insert(device->getId(), device);
    }
    return members;
}

// An id stays marked as registered by the component only while the
// component still holds the object it registered.
template <class Device>
void keepMarksOfHeld(QSet<QString>& autoRegistered, const Members<Device>& before, const Members<Device>& after)
{
    // The comparison is by pointer, and value gives null for an absent id. If "a1" pointed to
    // object X before, the mark stays when "a1" still points to X, and goes when it points to Y or
    // is absent. erase returns the next position, so the iterator is advanced by hand only when
    // nothing was erased.
    for (auto it = autoRegistered.begin(); it != autoRegistered.end();) {
        if (after.value(*it) != before.value(*it))
            it = autoRegistered.erase(it);
        else
            ++it;
    }
}

// QSet iterates in no fixed order; sorting makes repeated calls return the same list.
QStringList sortedIds(const QSet<QString>& ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list;
}

// Stops at the first null or invalid device; an empty map counts as valid.
template <class Device>
bool allValid(const Members<Device>& members)
{
    for (const auto& device : members) {
        if (!device || !device->validate())
            return false;
    }
    return true;
}

// Runs every member's self test, in id order; a failure is logged with
// `failed` (component id, device id) and does not stop the others.
template <class Device>
bool allPassSelfTest(const QString& componentId, const Members<Device>& members, const char* failed)
{
    bool passed = true;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        // A null entry counts as a failed test, and the check before the call keeps selfTest from
        // running on it.
        if (!it.value() || !it.value()->selfTest()) {
            spdlog::error(fmt::runtime(failed), str(componentId), str(it.key()));
            passed = false;
        }
    }
    return passed;
}

} // namespace

// A given id is taken as it stands, even when another component holds it already; only an empty
// one is generated. The id is held after generation, so the generator sees just the ids of other
// components.
BaseComponent::BaseComponent(const QString& id, const QString& name, ComponentType type, QObject* parent)
    : QObject(parent), m_name(name), m_type(type)
{
    // A generated id follows the registry's "<prefix>_<n>" scheme, so it is
    // the same on every run and carries nothing of the process into files.
    m_id = id.isEmpty() ? ResourceManager::getInstance()->generateUniqueComponentId(QStringLiteral("comp"),
                                                                                     liveIds().keys())
                        : id;
    holdId(m_id);
    spdlog::info("组件创建: {} (ID: {}, 类型: {})", str(m_name), str(m_id), str(getTypeString()));
}

BaseComponent::~BaseComponent()
{
    // Balances the hold taken by the constructor or by the last takeId. Member devices are not
    // taken out of the registry here.
    releaseId(m_id);
}

void BaseComponent::takeId(const QString& id)
{
    // Each component keeps exactly one hold. Going from "comp_1" to "slide_2", the count of the
    // first drops by one and that of the second rises by one. Whether another component already
    // uses the new id is not checked.
    if (id == m_id)
        return;
    releaseId(m_id);
    m_id = id;
    holdId(m_id);
}

QString BaseComponent::componentTypeToString(ComponentType type)
{
    return deviceTypeName(kTypeNames, type, QStringLiteral("未知"));
}

// "自定义" is the last name and the fallback alike.
BaseComponent::ComponentType BaseComponent::stringToComponentType(const QString& text)
{
    return deviceTypeFromName(kTypeNames, text, ComponentType::CUSTOM);
}

QString BaseComponent::getTypeString() const
{
    return componentTypeToString(m_type);
}

// ---------------------------------------------------------------------------
// Descriptive fields and state

void BaseComponent::setName(const QString& name)
{
    if (name == m_name)
        return;
    // The old name is kept for the log, which is written after the signal; m_name is already the
    // new one when slots run.
    const QString oldName = m_name;
    m_name = name;
    emit nameChanged(m_name);
    spdlog::info("组件 {} 名称更改: {} -> {}", str(m_id), str(oldName), str(m_name));
}

void BaseComponent::setDescription(const QString& description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit descriptionChanged(m_description);
}

void BaseComponent::setLocation(const QString& location)
{
    if (location == m_location)
        return;
    m_location = location;
    emit locationChanged(m_location);
}

// Unlike name, description and location, these three fields change without a signal, so a view has
// to read them again by itself.
void BaseComponent::setManufacturer(const QString& manufacturer) { m_manufacturer = manufacturer; }
void BaseComponent::setModel(const QString& model) { m_model = model; }
void BaseComponent::setSerialNumber(const QString& serialNumber) { m_serialNumber = serialNumber; }

// Accepts a change from any state to any other. The field is set before the signal, so a slot
// calling getState sees the new state.
void BaseComponent::setState(ComponentState newState)
{
    if (newState == m_state)
        return;
    const ComponentState oldState = m_state;
    m_state = newState;
    emit stateChanged(newState, oldState);
    spdlog::info("组件 {} 状态改变: {} -> {}", str(m_id), static_cast<int>(oldState), static_cast<int>(newState));
}

// Announces a state without storing it: m_state stays as it is and goes out as the old state. To
// change the state, use setState.
void BaseComponent::emitStateChanged(ComponentState newState)
{
    emit stateChanged(newState, m_state);
}

// Logs and announces only; the state does not become COMPONENT_ERROR by this call.
void BaseComponent::emitError(const QString& message)
{
    spdlog::error("组件 {} 错误: {}", str(m_id), str(message));
    emit error(message);
}

// Touches the flag alone and leaves m_state as it is.
void BaseComponent::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
    spdlog::info("组件 {} {}", str(m_id), enabled ? "启用" : "禁用");
}

// ---------------------------------------------------------------------------
// Configuration and parameters

void BaseComponent::setConfig(const QJsonObject& config)
{
    // There is no comparison with the old configuration, so setting an equal one runs hook and
    // signal again. The hook comes before the signal, so a derived kind has adapted by the time
    // observers react.
    m_config = config;
    onConfigChanged();
    emit configChanged(m_config);
}

QJsonObject BaseComponent::getConfig() const
{
    return m_config;
}

void BaseComponent::setConfigValue(const QString& key, const QVariant& value)
{
    // Replaces one key and keeps the others. It does not pass through the virtual setConfig, so an
    // override of that is not run; the hook and the signal are the same.
    m_config.insert(key, QJsonValue::fromVariant(value));
    onConfigChanged();
    emit configChanged(m_config);
}

QVariant BaseComponent::getConfigValue(const QString& key, const QVariant& defaultValue) const
{
    // Testing for the key, not for its value, means that a key stored as null returns that null
    // and not the default.
    return m_config.contains(key) ? m_config.value(key).toVariant() : defaultValue;
}

void BaseComponent::setParameter(const QString& key, const QVariant& value)
{
    // The value is stored first, so both the hook and the slots can read it back with
    // getParameter.
    m_parameters.insert(key, value);
    onParameterChanged(key, value);
    emit parameterChanged(key, value);
}

QVariant BaseComponent::getParameter(const QString& key, const QVariant& defaultValue) const
{
    return m_parameters.value(key, defaultValue);
}

QStringList BaseComponent::getParameterKeys() const
{
    return m_parameters.keys();
}

// Runs neither onParameterChanged nor a signal for the entries that vanish.
void BaseComponent::clearParameters()
{
    m_parameters.clear();
}

void BaseComponent::restoreParameter(const QString& key, const QVariant& value)
{
    m_parameters.insert(key, value);
}

// ---------------------------------------------------------------------------
// Member devices

void BaseComponent::addActuator(std::shared_ptr<BaseActuator> actuator)
{
    // When this fails the device was refused and takeMember has logged why. From here on the
    // device is in the map, so the hook can already find it through getActuator.
    if (!takeMember(m_id, m_actuators, m_autoRegisteredActuators, actuator, kActuatorMembers))
        return;
    const QString deviceId = actuator->getId();
    onActuatorAdded(actuator);
    emit actuatorAdded(deviceId);
    spdlog::info("组件 {}: 添加执行器 {} ({})", str(m_id), str(actuator->getName()), str(deviceId));
}

// Follows the same path as addActuator with the sensor map and texts. The maps are separate, so
// within the component an actuator and a sensor may carry the same id.
void BaseComponent::addSensor(std::shared_ptr<BaseSensor> sensor)
{
    if (!takeMember(m_id, m_sensors, m_autoRegisteredSensors, sensor, kSensorMembers))
        return;
    const QString deviceId = sensor->getId();
    onSensorAdded(sensor);
    emit sensorAdded(deviceId);
    spdlog::info("组件 {}: 添加传感器 {} ({})", str(m_id), str(sensor->getName()), str(deviceId));
}

void BaseComponent::removeActuator(const QString& actuatorId)
{
    // The returned pointer keeps the device alive through the hook, the signal and the log,
    // although getActuator no longer finds it. An unknown id ends here without a log line.
    const auto actuator = dropMember(m_actuators, m_autoRegisteredActuators, actuatorId);
    if (!actuator)
        return;
    onActuatorRemoved(actuatorId);
    emit actuatorRemoved(actuatorId);
    spdlog::info("组件 {}: 移除执行器 {} ({})", str(m_id), str(actuator->getName()), str(actuatorId));
}

void BaseComponent::removeSensor(const QString& sensorId)
{
    const auto sensor = dropMember(m_sensors, m_autoRegisteredSensors, sensorId);
    if (!sensor)
        return;
    onSensorRemoved(sensorId);
    emit sensorRemoved(sensorId);
    spdlog::info("组件 {}: 移除传感器 {} ({})", str(m_id), str(sensor->getName()), str(sensorId));
}

// Empties the maps without a hook or signal for each device. The marks must go as well, since they
// may name only current members.
void BaseComponent::clearDevices()
{
    m_actuators.clear();
    m_sensors.clear();
    m_autoRegisteredActuators.clear();
    m_autoRegisteredSensors.clear();
    spdlog::info("组件 {} 清除了所有设备", str(m_name));
}

// Gives null for an id that is no member.
std::shared_ptr<BaseActuator> BaseComponent::getActuator(const QString& actuatorId) const
{
    return m_actuators.value(actuatorId);
}

std::shared_ptr<BaseSensor> BaseComponent::getSensor(const QString& sensorId) const
{
    return m_sensors.value(sensorId);
}

QList<std::shared_ptr<BaseActuator>> BaseComponent::getActuators() const { return valuesOf(m_actuators); }
QList<std::shared_ptr<BaseSensor>> BaseComponent::getSensors() const { return valuesOf(m_sensors); }
// Ids and devices come from the same map order, so entry i of getActuatorIds belongs to entry i of
// getActuators.
QStringList BaseComponent::getActuatorIds() const { return m_actuators.keys(); }
QStringList BaseComponent::getSensorIds() const { return m_sensors.keys(); }

void BaseComponent::replaceDevices(const QList<std::shared_ptr<BaseActuator>>& actuators,
                                   const QList<std::shared_ptr<BaseSensor>>& sensors)
{
    const auto newActuators = keyedById(actuators);
    const auto newSensors = keyedById(sensors);
    // The marks are settled while the old maps are still in place, because keepMarksOfHeld
    // compares the old object with the new one. After the assignment nothing would differ.
    keepMarksOfHeld(m_autoRegisteredActuators, m_actuators, newActuators);
    keepMarksOfHeld(m_autoRegisteredSensors, m_sensors, newSensors);
    m_actuators = newActuators;
    m_sensors = newSensors;
}

QStringList BaseComponent::getAutoRegisteredActuatorIds() const { return sortedIds(m_autoRegisteredActuators); }
QStringList BaseComponent::getAutoRegisteredSensorIds() const { return sortedIds(m_autoRegisteredSensors); }

// ---------------------------------------------------------------------------
// Checks

bool BaseComponent::validate() const
{
    // A component without devices passes as long as its id and name are set.
    return !m_id.isEmpty() && !m_name.isEmpty() && allValid(m_actuators) && allValid(m_sensors);
}

bool BaseComponent::selfTest()
{
    spdlog::info("组件 {} 开始自检", str(m_id));
    // Both kinds are tested even after a failure among the actuators.
    const bool actuatorsPassed = allPassSelfTest(m_id, m_actuators, "组件 {} 执行器 {} 自检失败");
    const bool sensorsPassed = allPassSelfTest(m_id, m_sensors, "组件 {} 传感器 {} 自检失败");
    const bool passed = actuatorsPassed && sensorsPassed;
    spdlog::info("组件 {} 自检{}", str(m_id), passed ? "通过" : "失败");
    return passed;
}

QStringList BaseComponent::getDiagnosticInfo() const
{
    // Seven lines are always present; location, manufacturer and model appear only when they have
    // a text.
    QStringList lines;
    lines << QStringLiteral("组件ID: %1").arg(m_id) << QStringLiteral("组件名称: %1").arg(m_name)
          << QStringLiteral("组件类型: %1").arg(getTypeString())
          << QStringLiteral("组件状态: %1").arg(static_cast<int>(m_state))
          << QStringLiteral("是否启用: %1").arg(m_enabled ? QStringLiteral("是") : QStringLiteral("否"))
          << QStringLiteral("执行器数量: %1").arg(m_actuators.size())
          << QStringLiteral("传感器数量: %1").arg(m_sensors.size());
    if (!m_location.isEmpty())
        lines << QStringLiteral("位置: %1").arg(m_location);
    if (!m_manufacturer.isEmpty())
        lines << QStringLiteral("制造商: %1").arg(m_manufacturer);
    if (!m_model.isEmpty())
        lines << QStringLiteral("型号: %1").arg(m_model);
    return lines;
}

// ---------------------------------------------------------------------------
// JSON

QJsonObject BaseComponent::serialize() const
{
    // Member devices are written as ids only. deserialize does not read those two lists; the
    // caller has to find the devices and bind them.
    QJsonObject object;
    object.insert(QStringLiteral("id"), m_id);
    object.insert(QStringLiteral("name"), m_name);
    object.insert(QStringLiteral("description"), m_description);
    object.insert(QStringLiteral("manufacturer"), m_manufacturer);
    object.insert(QStringLiteral("model"), m_model);
    object.insert(QStringLiteral("serialNumber"), m_serialNumber);
    object.insert(QStringLiteral("location"), m_location);
    object.insert(QStringLiteral("type"), getTypeString());
    object.insert(QStringLiteral("state"), static_cast<int>(m_state));
    object.insert(QStringLiteral("enabled"), m_enabled);
    object.insert(QStringLiteral("config"), m_config);
    QJsonObject parameters;
    // Values pass through JSON types, so a parameter may come back with another variant type than
    // it was set with.
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        parameters.insert(it.key(), QJsonValue::fromVariant(it.value()));
    object.insert(QStringLiteral("parameters"), parameters);
    object.insert(QStringLiteral("actuatorIds"), QJsonArray::fromStringList(getActuatorIds()));
    object.insert(QStringLiteral("sensorIds"), QJsonArray::fromStringList(getSensorIds()));
    return object;
}

void BaseComponent::deserialize(const QJsonObject& object)
{
    // Reads the object as a whole: a missing key empties its field instead of keeping the current
    // value, so an object without "id" leaves an id that validate refuses. No hook or signal runs.
    // The id goes through takeId to keep the count of ids in use right.
    takeId(object.value(QLatin1String("id")).toString());
    m_name = object.value(QLatin1String("name")).toString();
    m_description = object.value(QLatin1String("description")).toString();
    m_manufacturer = object.value(QLatin1String("manufacturer")).toString();
    m_model = object.value(QLatin1String("model")).toString();
    m_serialNumber = object.value(QLatin1String("serialNumber")).toString();
    m_location = object.value(QLatin1String("location")).toString();
    m_type = object.contains(QLatin1String("type"))
                 ? stringToComponentType(object.value(QLatin1String("type")).toString())
                 : ComponentType::CUSTOM;
    // A number that names no state reads as IDLE.
    const int state = object.value(QLatin1String("state")).toInt(0);
    m_state = state >= 0 && state <= static_cast<int>(ComponentState::MAINTENANCE)
                  ? static_cast<ComponentState>(state)
                  : ComponentState::IDLE;
    // A missing key reads as disabled, although a newly built component starts enabled.
    m_enabled = object.value(QLatin1String("enabled")).toBool(false);
    m_config = object.value(QLatin1String("config")).toObject();
    // Without the clear, parameters absent from the object would survive the read.
    m_parameters.clear();
    const QJsonObject parameters = object.value(QLatin1String("parameters")).toObject();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        m_parameters.insert(it.key(), it.value().toVariant());
}
