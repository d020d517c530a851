#include "resources/resource_manager.h"

#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"

#include <QFile>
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

// What differs between the device kinds in the routines they share: the
// log texts of registration (actuators and sensors only), the signals, and
// whether the registry's copy of a flag or configuration is written before
// the device's own setter runs.
struct RegistryKind {
    const char* nullDevice;
    const char* emptyId;
    const char* replacing;
    const char* notFound;
    const char* unregistered;
    void (ResourceManager::*registered)(const QString&);
    void (ResourceManager::*unregisteredSignal)(const QString&);
    void (ResourceManager::*stateChanged)(const QString&, bool);
    void (ResourceManager::*configChanged)(const QString&, const QJsonObject&);
    bool storeBeforeSetter;
};

const RegistryKind kActuatorKind{"Cannot register null actuator",
                                 "Cannot register actuator with empty ID",
                                 "Actuator {} already exists, replacing",
                                 "Actuator {} not found for unregistration",
                                 "Actuator {} unregistered successfully",
                                 &ResourceManager::actuatorRegistered,
                                 &ResourceManager::actuatorUnregistered,
                                 &ResourceManager::actuatorStateChanged,
                                 &ResourceManager::actuatorConfigChanged,
                                 false};
const RegistryKind kSensorKind{"Cannot register null sensor",
                               "Cannot register sensor with empty ID",
                               "Sensor {} already exists, replacing",
                               "Sensor {} not found for unregistration",
                               "Sensor {} unregistered successfully",
                               &ResourceManager::sensorRegistered,
                               &ResourceManager::sensorUnregistered,
                               &ResourceManager::sensorStateChanged,
                               &ResourceManager::sensorConfigChanged,
                               false};
// Components register through their own routine (with its own texts); for
// them the flag and the configuration are stored before the component's own
// setter runs, so a listener of its signal already reads the new value.
const RegistryKind kComponentKind{nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  &ResourceManager::componentRegistered,
                                  &ResourceManager::componentUnregistered,
                                  &ResourceManager::componentStateChanged,
                                  &ResourceManager::componentConfigChanged,
                                  true};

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
        spdlog::error(fmt::runtime(kind.nullDevice));
        return false;
    }
    const QString id = device->getId();
    if (id.isEmpty()) {
        spdlog::error(fmt::runtime(kind.emptyId));
        return false;
    }
    if (table.devices.contains(id))
        spdlog::warn(fmt::runtime(kind.replacing), str(id));
    storeEntry(table, id, device);
    emit (registry.*kind.registered)(id);
    return true;
}

template <class Device>
bool unregisterDevice(ResourceManager& registry, RegistryTable<Device>& table, const QString& id,
                      const RegistryKind& kind)
{
    if (!table.devices.contains(id)) {
        spdlog::warn(fmt::runtime(kind.notFound), str(id));
        return false;
    }
    removeEntry(table, id);
    spdlog::info(fmt::runtime(kind.unregistered), str(id));
    emit (registry.*kind.unregisteredSignal)(id);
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

// Whether any registered component holds exactly this object as a member.
template <class Device>
bool heldByRegisteredComponent(const QMap<QString, std::shared_ptr<BaseComponent>>& components,
                               const Device* device, std::shared_ptr<Device> (BaseComponent::*member)(const QString&) const)
{
    for (const auto& component : components) {
        if ((component.get()->*member)(device->getId()).get() == device)
            return true;
    }
    return false;
}

// The section's elements that are objects holding the keys "type", "id"
// and "name" (a value that is not a string reads as empty); everything else
// is passed over without a word.
struct Element {
    QJsonObject object;
    QString type;
    QString id;
    QString name;
};

QList<Element> elementsOf(const QJsonValue& section)
{
    QList<Element> elements;
    if (!section.isArray())
        return elements;
    for (const QJsonValue& value : section.toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        if (!object.contains(QLatin1String("type")) || !object.contains(QLatin1String("id"))
            || !object.contains(QLatin1String("name")))
            continue;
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

    for (const auto& actuator : component->getActuators()) {
        if (!actuator || m_actuators.devices.contains(actuator->getId()))
            continue;
        if (registerActuator(actuator))
            spdlog::info("自动注册组件 {} 的执行器: {}", str(id), str(actuator->getId()));
    }
    for (const auto& sensor : component->getSensors()) {
        if (!sensor || m_sensors.devices.contains(sensor->getId()))
            continue;
        if (registerSensor(sensor))
            spdlog::info("自动注册组件 {} 的传感器: {}", str(id), str(sensor->getId()));
    }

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

    for (const auto& actuator : component->getActuators()) {
        if (!actuator || !m_actuators.devices.contains(actuator->getId()))
            continue;
        unregisterActuator(actuator->getId());
        spdlog::info("自动注销组件 {} 的执行器: {}", str(id), str(actuator->getId()));
    }
    for (const auto& sensor : component->getSensors()) {
        if (!sensor || !m_sensors.devices.contains(sensor->getId()))
            continue;
        unregisterSensor(sensor->getId());
        spdlog::info("自动注销组件 {} 的传感器: {}", str(id), str(sensor->getId()));
    }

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
    for (const QString& deviceId : component.getAutoRegisteredActuatorIds()) {
        const auto member = component.getActuator(deviceId);
        const auto registered = m_actuators.devices.value(deviceId);
        if (!member || registered != member
            || heldByRegisteredComponent(m_components.devices, member.get(), &BaseComponent::getActuator))
            continue;
        unregisterActuator(deviceId);
        spdlog::info("撤销组件 {} 自动注册的执行器: {}", str(component.getId()), str(deviceId));
    }
    for (const QString& deviceId : component.getAutoRegisteredSensorIds()) {
        const auto member = component.getSensor(deviceId);
        const auto registered = m_sensors.devices.value(deviceId);
        if (!member || registered != member
            || heldByRegisteredComponent(m_components.devices, member.get(), &BaseComponent::getSensor))
            continue;
        unregisterSensor(deviceId);
        spdlog::info("撤销组件 {} 自动注册的传感器: {}", str(component.getId()), str(deviceId));
    }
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

// The id lists are copied first: a listener may change the maps.
void ResourceManager::enableAllActuators()
{
    for (const QString& id : getActuatorIds())
        setActuatorEnabled(id, true);
}

void ResourceManager::disableAllActuators()
{
    for (const QString& id : getActuatorIds())
        setActuatorEnabled(id, false);
}

void ResourceManager::enableAllSensors()
{
    for (const QString& id : getSensorIds())
        setSensorEnabled(id, true);
}

void ResourceManager::disableAllSensors()
{
    for (const QString& id : getSensorIds())
        setSensorEnabled(id, false);
}

void ResourceManager::enableAllComponents()
{
    for (const QString& id : getComponentIds())
        setComponentEnabled(id, true);
}

void ResourceManager::disableAllComponents()
{
    for (const QString& id : getComponentIds())
        setComponentEnabled(id, false);
}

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
    const QJsonArray actuators = sectionOf(m_actuators);
    const QJsonArray sensors = sectionOf(m_sensors);
    const QJsonArray components = sectionOf(m_components);
    QJsonObject root;
    root.insert(QStringLiteral("actuators"), actuators);
    root.insert(QStringLiteral("sensors"), sensors);
    root.insert(QStringLiteral("components"), components);
    return QJsonDocument(root);
}

void ResourceManager::deserialize(const QJsonDocument& document)
{
    if (!document.isObject())
        return;
    const QJsonObject root = document.object();
    readActuators(root.value(QLatin1String("actuators")));
    readSensors(root.value(QLatin1String("sensors")));
    readComponents(root.value(QLatin1String("components")));
    emit resourcesLoaded();
    spdlog::info("Resources deserialized from JSON");
}

void ResourceManager::readActuators(const QJsonValue& section)
{
    readSection(section, m_actuators, &BaseActuator::createActuator, &BaseActuator::stringToActuatorType,
                &ResourceManager::registerActuator, &ResourceManager::setActuatorEnabled);
}

void ResourceManager::readSensors(const QJsonValue& section)
{
    readSection(section, m_sensors, &BaseSensor::createSensor, &BaseSensor::stringToSensorType,
                &ResourceManager::registerSensor, &ResourceManager::setSensorEnabled);
}

void ResourceManager::readComponents(const QJsonValue& section)
{
    readSection(section, m_components, &BaseComponent::createComponent, &BaseComponent::stringToComponentType,
                &ResourceManager::registerComponent, &ResourceManager::setComponentEnabled,
                &ResourceManager::bindComponentMembers);
}

// Each element is built from its type, id and name, reads the rest of its
// object, (for a component) is bound to the registry's devices, and is
// registered; a saved "enabled" then goes through the registry, and the
// registry keeps the configuration the device ended up with.
template <class Device, class Type>
void ResourceManager::readSection(const QJsonValue& section, RegistryTable<Device>& table,
                                  std::shared_ptr<Device> (*create)(Type, const QString&, const QString&),
                                  Type (*typeFromText)(const QString&),
                                  bool (ResourceManager::*registerOne)(std::shared_ptr<Device>),
                                  void (ResourceManager::*setEnabledOne)(const QString&, bool),
                                  void (ResourceManager::*bind)(Device&, const QJsonObject&))
{
    for (const Element& element : elementsOf(section)) {
        const std::shared_ptr<Device> device = create(typeFromText(element.type), element.id, element.name);
        if (!device)
            continue;
        device->deserialize(element.object);
        if (bind)
            (this->*bind)(*device, element.object);
        if (!(this->*registerOne)(device))
            continue;
        const QString id = device->getId();
        if (element.object.contains(QLatin1String("enabled")))
            (this->*setEnabledOne)(id, element.object.value(QLatin1String("enabled")).toBool(false));
        table.configs.insert(id, device->getConfig());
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
    const std::optional<QStringList> actuatorIds = savedIds(element, "actuatorIds");
    const std::optional<QStringList> sensorIds = savedIds(element, "sensorIds");

    QList<std::shared_ptr<BaseActuator>> actuators;
    for (const QString& deviceId : actuatorIds.value_or(component.getActuatorIds())) {
        if (auto registered = m_actuators.devices.value(deviceId))
            actuators << registered;
        else if (auto own = component.getActuator(deviceId))
            actuators << own;
        else
            spdlog::warn("组件 {}: 找不到已保存的执行器 {}", str(component.getId()), str(deviceId));
    }
    QList<std::shared_ptr<BaseSensor>> sensors;
    for (const QString& deviceId : sensorIds.value_or(component.getSensorIds())) {
        if (auto registered = m_sensors.devices.value(deviceId))
            sensors << registered;
        else if (auto own = component.getSensor(deviceId))
            sensors << own;
        else
            spdlog::warn("组件 {}: 找不到已保存的传感器 {}", str(component.getId()), str(deviceId));
    }

    // Defaults that are no longer members and that only this construction
    // put into the registry.
    QStringList droppedActuators;
    for (const QString& deviceId : component.getAutoRegisteredActuatorIds()) {
        if (actuatorIds && !actuatorIds->contains(deviceId)
            && m_actuators.devices.value(deviceId) == component.getActuator(deviceId))
            droppedActuators << deviceId;
    }
    QStringList droppedSensors;
    for (const QString& deviceId : component.getAutoRegisteredSensorIds()) {
        if (sensorIds && !sensorIds->contains(deviceId)
            && m_sensors.devices.value(deviceId) == component.getSensor(deviceId))
            droppedSensors << deviceId;
    }

    component.replaceDevices(actuators, sensors);
    for (const QString& deviceId : droppedActuators)
        unregisterActuator(deviceId);
    for (const QString& deviceId : droppedSensors)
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
