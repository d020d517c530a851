#include "resources/resource_manager.h"

#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/saved_values.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QSaveFile>
#include <QSet>

#include <optional>

#include <spdlog/spdlog.h>

std::unique_ptr<ResourceManager> ResourceManager::s_instance;
std::once_flag ResourceManager::s_onceFlag;

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

// The log texts of the registration routine that actuators and sensors
// share; components register through their own routine and texts.
struct DeviceTexts {
    const char* nullDevice;
    const char* emptyId;
    const char* replacing;
    const char* notFound;
    const char* unregistered;
};
const DeviceTexts kActuatorTexts{"Cannot register null actuator", "Cannot register actuator with empty ID",
                                 "Actuator {} already exists, replacing",
                                 "Actuator {} not found for unregistration",
                                 "Actuator {} unregistered successfully"};
const DeviceTexts kSensorTexts{"Cannot register null sensor", "Cannot register sensor with empty ID",
                               "Sensor {} already exists, replacing", "Sensor {} not found for unregistration",
                               "Sensor {} unregistered successfully"};

// What differs between the device kinds in the routines they share: the
// registration texts, the signals, and whether the registry's copy of a
// flag or configuration is written before the device's own setter runs
// (for components it is, so a listener of the component's own signal
// already reads the new value).
struct RegistryKind {
    const DeviceTexts* texts;
    void (ResourceManager::*registered)(const QString&);
    void (ResourceManager::*unregistered)(const QString&);
    void (ResourceManager::*stateChanged)(const QString&, bool);
    void (ResourceManager::*configChanged)(const QString&, const QJsonObject&);
    bool storeBeforeSetter;
};
const RegistryKind kActuatorKind{&kActuatorTexts, &ResourceManager::actuatorRegistered,
                                 &ResourceManager::actuatorUnregistered, &ResourceManager::actuatorStateChanged,
                                 &ResourceManager::actuatorConfigChanged, false};
const RegistryKind kSensorKind{&kSensorTexts, &ResourceManager::sensorRegistered,
                               &ResourceManager::sensorUnregistered, &ResourceManager::sensorStateChanged,
                               &ResourceManager::sensorConfigChanged, false};
const RegistryKind kComponentKind{nullptr, &ResourceManager::componentRegistered,
                                  &ResourceManager::componentUnregistered, &ResourceManager::componentStateChanged,
                                  &ResourceManager::componentConfigChanged, true};

template <class Device>
void storeEntry(RegistryTable<Device>& table, const QString& id, const std::shared_ptr<Device>& device)
{
    table.devices.insert(id, device);
    table.enabled.insert(id, device->isEnabled());
    table.configs.insert(id, device->getConfig());
}

template <class Device>
void removeEntry(RegistryTable<Device>& table, const QString& id)
{
    table.devices.remove(id);
    table.enabled.remove(id);
    table.configs.remove(id);
}

// Devices first, then the flags, then the configurations.
template <class A, class B, class C>
void clearTables(RegistryTable<A>& first, RegistryTable<B>& second, RegistryTable<C>& third)
{
    first.devices.clear();
    second.devices.clear();
    third.devices.clear();
    first.enabled.clear();
    second.enabled.clear();
    third.enabled.clear();
    first.configs.clear();
    second.configs.clear();
    third.configs.clear();
}

template <class Device>
bool registerDevice(ResourceManager& registry, RegistryTable<Device>& table, const std::shared_ptr<Device>& device,
                    const RegistryKind& kind)
{
    if (!device) {
        spdlog::error(fmt::runtime(kind.texts->nullDevice));
        return false;
    }
    const QString id = device->getId();
    if (id.isEmpty()) {
        spdlog::error(fmt::runtime(kind.texts->emptyId));
        return false;
    }
    if (table.devices.contains(id))
        spdlog::warn(fmt::runtime(kind.texts->replacing), str(id));
    storeEntry(table, id, device);
    emit (registry.*kind.registered)(id);
    return true;
}

template <class Device>
bool unregisterDevice(ResourceManager& registry, RegistryTable<Device>& table, const QString& id,
                      const RegistryKind& kind)
{
    if (!table.devices.contains(id)) {
        spdlog::warn(fmt::runtime(kind.texts->notFound), str(id));
        return false;
    }
    removeEntry(table, id);
    spdlog::info(fmt::runtime(kind.texts->unregistered), str(id));
    emit (registry.*kind.unregistered)(id);
    return true;
}

template <class Device>
void setDeviceEnabled(ResourceManager& registry, RegistryTable<Device>& table, const QString& id, bool enabled,
                      const RegistryKind& kind)
{
    const auto device = table.devices.value(id);
    if (!device)
        return;
    if (kind.storeBeforeSetter)
        table.enabled.insert(id, enabled);
    device->setEnabled(enabled);
    if (!kind.storeBeforeSetter)
        table.enabled.insert(id, enabled);
    emit (registry.*kind.stateChanged)(id, enabled);
}

// A saved flag, read after its device read its whole object: the registry
// takes the flag over and tells it as any change, but the device's setter
// runs only where the device holds another flag. Run anyway, it would undo
// what a kind reads beside the flag: a data pipeline's setter also sets the
// pipeline's own flag, so a new pipeline saved with "pipelineEnabled"
// false came back enabled.
template <class Device>
void takeReadFlag(ResourceManager& registry, RegistryTable<Device>& table, const QString& id, bool enabled,
                  const RegistryKind& kind)
{
    const auto device = table.devices.value(id);
    if (device && device->isEnabled() != enabled) {
        setDeviceEnabled(registry, table, id, enabled, kind);
        return;
    }
    table.enabled.insert(id, enabled);
    emit (registry.*kind.stateChanged)(id, enabled);
}

const RegistryKind& kindOf(const RegistryTable<BaseActuator>&) { return kActuatorKind; }
const RegistryKind& kindOf(const RegistryTable<BaseSensor>&) { return kSensorKind; }
const RegistryKind& kindOf(const RegistryTable<BaseComponent>&) { return kComponentKind; }

// One call per registered device in id order, also where the flag does not
// change. The id list is copied first: a listener may change the maps.
template <class Device>
void setAllEnabled(ResourceManager& registry, RegistryTable<Device>& table, bool enabled, const RegistryKind& kind)
{
    const QStringList ids = table.devices.keys();
    for (const QString& id : ids)
        setDeviceEnabled(registry, table, id, enabled, kind);
}

template <class Device>
void setDeviceConfig(ResourceManager& registry, RegistryTable<Device>& table, const QString& id,
                     const QJsonObject& config, const RegistryKind& kind)
{
    const auto device = table.devices.value(id);
    if (!device)
        return;
    if (kind.storeBeforeSetter)
        table.configs.insert(id, config);
    device->setConfig(config);
    if (!kind.storeBeforeSetter)
        table.configs.insert(id, config);
    emit (registry.*kind.configChanged)(id, config);
}

template <class Device>
QString typeOf(const RegistryTable<Device>& table, const QString& id)
{
    const auto it = table.devices.constFind(id);
    return it == table.devices.constEnd() ? QString() : it.value()->getTypeString();
}

template <class Device>
QStringList idsOfType(const RegistryTable<Device>& table, const QString& type)
{
    QStringList ids;
    for (auto it = table.devices.constBegin(); it != table.devices.constEnd(); ++it) {
        if (it.value()->getTypeString() == type)
            ids << it.key();
    }
    return ids;
}

template <class Device>
QMap<QString, int> countByType(const RegistryTable<Device>& table)
{
    QMap<QString, int> counts;
    for (const auto& device : table.devices)
        ++counts[device->getTypeString()];
    return counts;
}

// Each entry carries the device's own enabled flag: a device switched off
// directly (not through the registry) must come back switched off.
template <class Device>
QJsonArray sectionOf(const RegistryTable<Device>& table)
{
    QJsonArray section;
    for (const auto& device : table.devices) {
        QJsonObject object = device->serialize();
        object.insert(QStringLiteral("enabled"), device->isEnabled());
        section.append(object);
    }
    return section;
}

// How the registry reaches one member kind of a component (actuators or
// sensors) when it registers, unregisters, rolls back or rebinds the
// component's members, with the log texts of each step.
template <class Device>
struct MemberSide {
    QList<std::shared_ptr<Device>> (BaseComponent::*members)() const;
    std::shared_ptr<Device> (BaseComponent::*member)(const QString&) const;
    QStringList (BaseComponent::*memberIds)() const;
    QStringList (BaseComponent::*autoRegisteredIds)() const;
    bool (ResourceManager::*registerOne)(std::shared_ptr<Device>);
    bool (ResourceManager::*unregisterOne)(const QString&);
    const char* savedKey;
    const char* autoRegistered;    // component id, device id
    const char* autoUnregistered;  // component id, device id
    const char* rolledBack;        // component id, device id
    const char* savedMissing;      // component id, device id
};

const MemberSide<BaseActuator> kActuatorSide{&BaseComponent::getActuators,
                                             &BaseComponent::getActuator,
                                             &BaseComponent::getActuatorIds,
                                             &BaseComponent::getAutoRegisteredActuatorIds,
                                             &ResourceManager::registerActuator,
                                             &ResourceManager::unregisterActuator,
                                             "actuatorIds",
                                             "自动注册组件 {} 的执行器: {}",
                                             "自动注销组件 {} 的执行器: {}",
                                             "撤销组件 {} 自动注册的执行器: {}",
                                             "组件 {}: 找不到已保存的执行器 {}"};
const MemberSide<BaseSensor> kSensorSide{&BaseComponent::getSensors,
                                         &BaseComponent::getSensor,
                                         &BaseComponent::getSensorIds,
                                         &BaseComponent::getAutoRegisteredSensorIds,
                                         &ResourceManager::registerSensor,
                                         &ResourceManager::unregisterSensor,
                                         "sensorIds",
                                         "自动注册组件 {} 的传感器: {}",
                                         "自动注销组件 {} 的传感器: {}",
                                         "撤销组件 {} 自动注册的传感器: {}",
                                         "组件 {}: 找不到已保存的传感器 {}"};

// Registers the members whose ids the registry does not know yet; the log
// names the component by the id it is registered under.
template <class Device>
void registerMembers(ResourceManager& registry, const RegistryTable<Device>& table, const QString& componentId,
                     const BaseComponent& component, const MemberSide<Device>& side)
{
    for (const auto& device : (component.*side.members)()) {
        if (!device || table.devices.contains(device->getId()))
            continue;
        if ((registry.*side.registerOne)(device))
            spdlog::info(fmt::runtime(side.autoRegistered), str(componentId), str(device->getId()));
    }
}

// Unregisters every member id the registry knows, whatever object it holds.
template <class Device>
void unregisterMembers(ResourceManager& registry, const RegistryTable<Device>& table, const QString& componentId,
                       const BaseComponent& component, const MemberSide<Device>& side)
{
    for (const auto& device : (component.*side.members)()) {
        if (!device || !table.devices.contains(device->getId()))
            continue;
        (registry.*side.unregisterOne)(device->getId());
        spdlog::info(fmt::runtime(side.autoUnregistered), str(componentId), str(device->getId()));
    }
}

// Whether any registered component holds exactly this object as a member.
template <class Device>
bool heldByRegisteredComponent(const QMap<QString, std::shared_ptr<BaseComponent>>& components,
                               const Device* device, const MemberSide<Device>& side)
{
    for (const auto& component : components) {
        if ((component.get()->*side.member)(device->getId()).get() == device)
            return true;
    }
    return false;
}

template <class Device>
void rollBackSide(ResourceManager& registry, const RegistryTable<Device>& table,
                  const QMap<QString, std::shared_ptr<BaseComponent>>& components, const BaseComponent& component,
                  const MemberSide<Device>& side)
{
    for (const QString& deviceId : (component.*side.autoRegisteredIds)()) {
        const auto member = (component.*side.member)(deviceId);
        const auto registered = table.devices.value(deviceId);
        if (!member || registered != member || heldByRegisteredComponent(components, member.get(), side))
            continue;
        (registry.*side.unregisterOne)(deviceId);
        spdlog::info(fmt::runtime(side.rolledBack), str(component.getId()), str(deviceId));
    }
}

// The keys a device writes whenever it has them (see valuesNotKept).
const QStringList kOptionalDeviceKeys{QStringLiteral("config"),       QStringLiteral("parameters"),
                                      QStringLiteral("stateConfig"),  QStringLiteral("currentState"),
                                      QStringLiteral("currentValue"), QStringLiteral("minValue"),
                                      QStringLiteral("maxValue")};

void tell(QStringList* repairs, const QString& text)
{
    if (repairs)
        repairs->append(text);
}

// The section's elements that are objects holding the keys "type", "id"
// and "name" (a value that is not a string reads as empty); everything else
// is passed over, and told to `repairs` as dropped.
struct Element {
    QJsonObject object;
    QString type;
    QString id;
    QString name;
};

QList<Element> elementsOf(const QJsonValue& section, const ResourceManager::SectionWords& words,
                          QStringList* repairs)
{
    QList<Element> elements;
    const QString noun = QString::fromUtf8(words.noun);
    if (!section.isArray()) {
        if (!section.isUndefined())
            tell(repairs, QStringLiteral("设备资源中的%1列表“%2”不是数组，其中的%1未读取")
                              .arg(noun, QString::fromUtf8(words.key)));
        return elements;
    }
    int position = 0;
    for (const QJsonValue& value : section.toArray()) {
        ++position;
        const QString entry = QStringLiteral("设备资源中的第 %1 个%2").arg(position).arg(noun);
        if (!value.isObject()) {
            tell(repairs, entry + QStringLiteral("不是JSON对象，已丢弃"));
            continue;
        }
        const QJsonObject object = value.toObject();
        const char* missing = nullptr;
        for (const char* key : {"type", "id", "name"}) {
            if (!missing && !object.contains(QLatin1String(key)))
                missing = key;
        }
        if (missing) {
            tell(repairs, QStringLiteral("%1缺少“%2”，已丢弃").arg(entry, QString::fromUtf8(missing)));
            continue;
        }
        elements.append({object, object.value(QLatin1String("type")).toString(),
                         object.value(QLatin1String("id")).toString(),
                         object.value(QLatin1String("name")).toString()});
    }
    return elements;
}

// The ids of a saved member list, in saved order, without repeats; null
// when the key is missing or not an array.
std::optional<QStringList> savedIds(const QJsonObject& element, const char* key)
{
    const QJsonValue value = element.value(QLatin1String(key));
    if (!value.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue& entry : value.toArray()) {
        if (entry.isString() && !entry.toString().isEmpty() && !ids.contains(entry.toString()))
            ids << entry.toString();
    }
    return ids;
}

// One member kind of a component read back: its new member list and the
// defaults to unregister once the list is in place.
template <class Device>
struct Rebinding {
    QList<std::shared_ptr<Device>> members;
    QStringList dropped;
};

// The members are the saved ids (or, without a saved list, the defaults'
// ids), each the registry's object where it has one, else the default
// built under that id. Dropped are the defaults that are no longer members
// and that only this construction put into the registry.
template <class Device>
Rebinding<Device> rebindSide(const RegistryTable<Device>& table, const BaseComponent& component,
                             const QJsonObject& element, const MemberSide<Device>& side)
{
    const std::optional<QStringList> saved = savedIds(element, side.savedKey);
    Rebinding<Device> result;
    for (const QString& deviceId : saved.value_or((component.*side.memberIds)())) {
        if (auto registered = table.devices.value(deviceId))
            result.members << registered;
        else if (auto own = (component.*side.member)(deviceId))
            result.members << own;
        else
            spdlog::warn(fmt::runtime(side.savedMissing), str(component.getId()), str(deviceId));
    }
    for (const QString& deviceId : (component.*side.autoRegisteredIds)()) {
        if (saved && !saved->contains(deviceId) && table.devices.value(deviceId) == (component.*side.member)(deviceId))
            result.dropped << deviceId;
    }
    return result;
}

} // namespace

ResourceManager::ResourceManager(QObject* parent) : QObject(parent)
{
    spdlog::info("ResourceManager initialized");
}

ResourceManager::~ResourceManager() = default;

ResourceManager* ResourceManager::getInstance()
{
    std::call_once(s_onceFlag, [] { s_instance.reset(new ResourceManager(nullptr)); });
    return s_instance.get();
}

// ---------------------------------------------------------------------------
// Registration

bool ResourceManager::registerActuator(std::shared_ptr<BaseActuator> actuator)
{
    return registerDevice(*this, m_actuators, actuator, kActuatorKind);
}

bool ResourceManager::registerSensor(std::shared_ptr<BaseSensor> sensor)
{
    return registerDevice(*this, m_sensors, sensor, kSensorKind);
}

bool ResourceManager::unregisterActuator(const QString& id)
{
    return unregisterDevice(*this, m_actuators, id, kActuatorKind);
}

bool ResourceManager::unregisterSensor(const QString& id)
{
    return unregisterDevice(*this, m_sensors, id, kSensorKind);
}

bool ResourceManager::registerComponent(std::shared_ptr<BaseComponent> component)
{
    if (!component) {
        spdlog::warn("ResourceManager: 尝试注册空组件");
        return false;
    }
    const QString id = component->getId();
    if (id.isEmpty() || !isValidId(id)) {
        spdlog::warn("ResourceManager: 无效的组件ID: {}", str(id));
        rollBackMembers(*component);
        return false;
    }
    if (m_components.devices.contains(id)) {
        spdlog::warn("ResourceManager: 组件ID {} 已存在", str(id));
        rollBackMembers(*component);
        return false;
    }

    storeEntry(m_components, id, component);

    registerMembers(*this, m_actuators, id, *component, kActuatorSide);
    registerMembers(*this, m_sensors, id, *component, kSensorSide);

    emit componentRegistered(id);
    spdlog::info("ResourceManager: 注册组件 {} ({})", str(component->getName()), str(id));
    return true;
}

bool ResourceManager::unregisterComponent(const QString& id)
{
    const auto it = m_components.devices.constFind(id);
    if (it == m_components.devices.constEnd()) {
        spdlog::warn("ResourceManager: 组件ID {} 不存在", str(id));
        return false;
    }
    const std::shared_ptr<BaseComponent> component = it.value();

    unregisterMembers(*this, m_actuators, id, *component, kActuatorSide);
    unregisterMembers(*this, m_sensors, id, *component, kSensorSide);

    removeEntry(m_components, id);
    emit componentUnregistered(id);
    spdlog::info("ResourceManager: 注销组件 {} ({})", str(component->getName()), str(id));
    return true;
}

// A refused component must not leave behind the devices that its own
// construction registered: they belong to nothing the registry knows. A
// device that a registered component holds, or that the registry holds as
// another object, stays.
void ResourceManager::rollBackMembers(const BaseComponent& component)
{
    rollBackSide(*this, m_actuators, m_components.devices, component, kActuatorSide);
    rollBackSide(*this, m_sensors, m_components.devices, component, kSensorSide);
}

void ResourceManager::clear()
{
    clearTables(m_actuators, m_sensors, m_components);
    emit resourcesCleared();
    spdlog::info("All resources cleared");
}

void ResourceManager::resetForTesting()
{
    disconnect(this, nullptr, nullptr, nullptr);
    // Components go first: their destructors free their ids for reuse.
    clearTables(m_components, m_actuators, m_sensors);
}

// ---------------------------------------------------------------------------
// Lookups

std::shared_ptr<BaseActuator> ResourceManager::getActuator(const QString& id) const
{
    return m_actuators.devices.value(id);
}

std::shared_ptr<BaseSensor> ResourceManager::getSensor(const QString& id) const
{
    return m_sensors.devices.value(id);
}

std::shared_ptr<BaseComponent> ResourceManager::getComponent(const QString& id) const
{
    return m_components.devices.value(id);
}

bool ResourceManager::isActuatorExists(const QString& id) const { return m_actuators.devices.contains(id); }
bool ResourceManager::isSensorExists(const QString& id) const { return m_sensors.devices.contains(id); }
bool ResourceManager::isComponentExists(const QString& id) const { return m_components.devices.contains(id); }

QString ResourceManager::getActuatorType(const QString& id) const { return typeOf(m_actuators, id); }
QString ResourceManager::getSensorType(const QString& id) const { return typeOf(m_sensors, id); }
QString ResourceManager::getComponentType(const QString& id) const { return typeOf(m_components, id); }

QStringList ResourceManager::getActuatorsByType(const QString& type) const { return idsOfType(m_actuators, type); }
QStringList ResourceManager::getSensorsByType(const QString& type) const { return idsOfType(m_sensors, type); }
QStringList ResourceManager::getComponentsByType(const QString& type) const
{
    return idsOfType(m_components, type);
}

QMap<QString, int> ResourceManager::getActuatorTypeCount() const { return countByType(m_actuators); }
QMap<QString, int> ResourceManager::getSensorTypeCount() const { return countByType(m_sensors); }
QMap<QString, int> ResourceManager::getComponentTypeCount() const { return countByType(m_components); }

QList<std::shared_ptr<BaseActuator>> ResourceManager::getAllActuators() const
{
    return m_actuators.devices.values();
}
QList<std::shared_ptr<BaseSensor>> ResourceManager::getAllSensors() const { return m_sensors.devices.values(); }
QList<std::shared_ptr<BaseComponent>> ResourceManager::getAllComponents() const
{
    return m_components.devices.values();
}

QStringList ResourceManager::getActuatorIds() const { return m_actuators.devices.keys(); }
QStringList ResourceManager::getSensorIds() const { return m_sensors.devices.keys(); }
QStringList ResourceManager::getComponentIds() const { return m_components.devices.keys(); }

int ResourceManager::getActuatorCount() const { return int(m_actuators.devices.size()); }
int ResourceManager::getSensorCount() const { return int(m_sensors.devices.size()); }
int ResourceManager::getComponentCount() const { return int(m_components.devices.size()); }

// ---------------------------------------------------------------------------
// Enabled flags and configurations

void ResourceManager::setActuatorEnabled(const QString& id, bool enabled)
{
    setDeviceEnabled(*this, m_actuators, id, enabled, kActuatorKind);
}

void ResourceManager::setSensorEnabled(const QString& id, bool enabled)
{
    setDeviceEnabled(*this, m_sensors, id, enabled, kSensorKind);
}

void ResourceManager::setComponentEnabled(const QString& id, bool enabled)
{
    setDeviceEnabled(*this, m_components, id, enabled, kComponentKind);
}

bool ResourceManager::isActuatorEnabled(const QString& id) const { return m_actuators.enabled.value(id, false); }
bool ResourceManager::isSensorEnabled(const QString& id) const { return m_sensors.enabled.value(id, false); }
bool ResourceManager::isComponentEnabled(const QString& id) const { return m_components.enabled.value(id, false); }

void ResourceManager::enableAllActuators() { setAllEnabled(*this, m_actuators, true, kActuatorKind); }
void ResourceManager::disableAllActuators() { setAllEnabled(*this, m_actuators, false, kActuatorKind); }
void ResourceManager::enableAllSensors() { setAllEnabled(*this, m_sensors, true, kSensorKind); }
void ResourceManager::disableAllSensors() { setAllEnabled(*this, m_sensors, false, kSensorKind); }
void ResourceManager::enableAllComponents() { setAllEnabled(*this, m_components, true, kComponentKind); }
void ResourceManager::disableAllComponents() { setAllEnabled(*this, m_components, false, kComponentKind); }

void ResourceManager::setActuatorConfig(const QString& id, const QJsonObject& config)
{
    setDeviceConfig(*this, m_actuators, id, config, kActuatorKind);
}

void ResourceManager::setSensorConfig(const QString& id, const QJsonObject& config)
{
    setDeviceConfig(*this, m_sensors, id, config, kSensorKind);
}

void ResourceManager::setComponentConfig(const QString& id, const QJsonObject& config)
{
    setDeviceConfig(*this, m_components, id, config, kComponentKind);
}

QJsonObject ResourceManager::getActuatorConfig(const QString& id) const { return m_actuators.configs.value(id); }
QJsonObject ResourceManager::getSensorConfig(const QString& id) const { return m_sensors.configs.value(id); }
QJsonObject ResourceManager::getComponentConfig(const QString& id) const
{
    return m_components.configs.value(id);
}

// ---------------------------------------------------------------------------
// Ids and the no-op members

bool ResourceManager::isValidId(const QString& id) const
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

QString ResourceManager::generateUniqueId(const QString& prefix) const
{
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(prefix).arg(n);
        if (!m_actuators.devices.contains(candidate) && !m_sensors.devices.contains(candidate))
            return candidate;
    }
}

QString ResourceManager::generateUniqueComponentId(const QString& prefix, const QStringList& alsoTaken) const
{
    const QSet<QString> taken(alsoTaken.cbegin(), alsoTaken.cend());
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(prefix).arg(n);
        if (!m_components.devices.contains(candidate) && !taken.contains(candidate))
            return candidate;
    }
}

void ResourceManager::removeUnusedResources() {}
void ResourceManager::emitActuatorChanged(const QString&) {}
void ResourceManager::emitSensorChanged(const QString&) {}

// ---------------------------------------------------------------------------
// The "resources" document

QJsonDocument ResourceManager::serialize() const
{
    QJsonObject root;
    root.insert(QStringLiteral("actuators"), sectionOf(m_actuators));
    root.insert(QStringLiteral("sensors"), sectionOf(m_sensors));
    root.insert(QStringLiteral("components"), sectionOf(m_components));
    return QJsonDocument(root);
}

void ResourceManager::deserialize(const QJsonDocument& document, QStringList* repairs)
{
    if (!document.isObject())
        return;
    const QJsonObject root = document.object();
    readActuators(root.value(QLatin1String("actuators")), repairs);
    readSensors(root.value(QLatin1String("sensors")), repairs);
    readComponents(root.value(QLatin1String("components")), repairs);
    emit resourcesLoaded();
    spdlog::info("Resources deserialized from JSON");
}

void ResourceManager::readActuators(const QJsonValue& section, QStringList* repairs)
{
    readSection(section, {"actuators", "执行器"}, repairs, m_actuators, &BaseActuator::createActuator,
                &BaseActuator::stringToActuatorType, &ResourceManager::registerActuator);
}

void ResourceManager::readSensors(const QJsonValue& section, QStringList* repairs)
{
    readSection(section, {"sensors", "传感器"}, repairs, m_sensors, &BaseSensor::createSensor,
                &BaseSensor::stringToSensorType, &ResourceManager::registerSensor);
}

void ResourceManager::readComponents(const QJsonValue& section, QStringList* repairs)
{
    readSection(section, {"components", "组件"}, repairs, m_components, &BaseComponent::createComponent,
                &BaseComponent::stringToComponentType, &ResourceManager::registerComponent,
                &ResourceManager::bindComponentMembers);
}

// Each element is built from its type, id and name, reads the rest of its
// object, (for a component) is bound to the registry's devices, and is
// registered; a saved "enabled" then goes through the registry, and the
// registry keeps the configuration the device ended up with. What the
// device did not keep as saved, and every element dropped or replaced by a
// later one of its id, is told to `repairs`.
template <class Device, class Type>
void ResourceManager::readSection(const QJsonValue& section, const SectionWords& words, QStringList* repairs,
                                  RegistryTable<Device>& table,
                                  std::shared_ptr<Device> (*create)(Type, const QString&, const QString&),
                                  Type (*typeFromText)(const QString&),
                                  bool (ResourceManager::*registerOne)(std::shared_ptr<Device>),
                                  void (ResourceManager::*bind)(Device&, const QJsonObject&))
{
    const QString noun = QString::fromUtf8(words.noun);
    QHash<QString, int> timesRead;
    QStringList readOrder;
    for (const Element& element : elementsOf(section, words, repairs)) {
        const QString named = QStringLiteral("%1“%2”").arg(noun, element.id);
        const std::shared_ptr<Device> device = create(typeFromText(element.type), element.id, element.name);
        if (!device) {
            tell(repairs, QStringLiteral("%1的类型“%2”无法创建，已丢弃").arg(named, element.type));
            continue;
        }
        device->deserialize(element.object);
        if (bind)
            (this->*bind)(*device, element.object);
        // What the device's own reading kept.
        const QStringList notKept =
            repairs ? valuesNotKept(element.object, device->serialize(), kOptionalDeviceKeys) : QStringList();
        const QString id = device->getId();
        const bool held = table.devices.contains(id);
        if (!(this->*registerOne)(device)) {
            const QString reason = id.isEmpty() ? QStringLiteral("ID为空")
                                   : held       ? QStringLiteral("ID已被前面的%1使用").arg(noun)
                                                : QStringLiteral("ID无效");
            tell(repairs, QStringLiteral("%1未能注册（%2），已丢弃").arg(named, reason));
            continue;
        }
        // An actuator or sensor of an id read before replaces that one.
        if (timesRead[id]++ == 0)
            readOrder.append(id);
        if (element.object.contains(QLatin1String("enabled")))
            takeReadFlag(*this, table, id, element.object.value(QLatin1String("enabled")).toBool(false), kindOf(table));
        table.configs.insert(id, device->getConfig());
        for (const QString& line : notKept)
            tell(repairs, QStringLiteral("%1的%2").arg(named, line));
    }
    for (const QString& id : readOrder) {
        if (timesRead.value(id) > 1)
            tell(repairs, QStringLiteral("%1“%2”出现了 %3 次，只保留了最后一个").arg(noun, id, QString::number(timesRead.value(id))));
    }
}

// A component read back must work on the very devices that the registry
// holds, encodes and saves, not on the defaults its construction built.
// With a saved member list, the members become exactly the listed ids: the
// registry's object where it has one, else the default built under that id;
// defaults that were not saved (removed before saving) are dropped again,
// from the registry too when their construction registered them. Without a
// list the defaults stay, each bound to the registry's object of its id.
void ResourceManager::bindComponentMembers(BaseComponent& component, const QJsonObject& element)
{
    const Rebinding<BaseActuator> actuators = rebindSide(m_actuators, component, element, kActuatorSide);
    const Rebinding<BaseSensor> sensors = rebindSide(m_sensors, component, element, kSensorSide);
    component.replaceDevices(actuators.members, sensors.members);
    for (const QString& deviceId : actuators.dropped)
        unregisterActuator(deviceId);
    for (const QString& deviceId : sensors.dropped)
        unregisterSensor(deviceId);
}

bool ResourceManager::saveToFile(const QString& path)
{
    const QByteArray text = serialize().toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        spdlog::error("Cannot open file {} for writing", str(path));
        return false;
    }
    if (file.write(text) != text.size() || !file.commit()) {
        spdlog::error("Cannot write file {}: {}", str(path), str(file.errorString()));
        file.cancelWriting();
        return false;
    }
    spdlog::info("Resources saved to {}", str(path));
    return true;
}

bool ResourceManager::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        spdlog::error("Cannot open file {} for reading", str(path));
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isNull()) {
        spdlog::error("Invalid JSON in file {}", str(path));
        return false;
    }
    deserialize(document);
    emit resourcesLoaded();
    spdlog::info("Resources loaded from {}", str(path));
    return true;
}
