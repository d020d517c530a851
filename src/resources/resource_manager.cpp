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

// The log texts of the two device kinds that share one registration routine.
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

template <class Device>
QString typeOf(const QMap<QString, std::shared_ptr<Device>>& devices, const QString& id)
{
    const auto it = devices.constFind(id);
    return it == devices.constEnd() ? QString() : it.value()->getTypeString();
}

template <class Device>
QStringList idsOfType(const QMap<QString, std::shared_ptr<Device>>& devices, const QString& type)
{
    QStringList ids;
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it) {
        if (it.value()->getTypeString() == type)
            ids << it.key();
    }
    return ids;
}

template <class Device>
QMap<QString, int> countByType(const QMap<QString, std::shared_ptr<Device>>& devices)
{
    QMap<QString, int> counts;
    for (const auto& device : devices)
        ++counts[device->getTypeString()];
    return counts;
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
    if (!actuator) {
        spdlog::error(kActuatorTexts.nullDevice);
        return false;
    }
    const QString id = actuator->getId();
    if (id.isEmpty()) {
        spdlog::error(kActuatorTexts.emptyId);
        return false;
    }
    if (m_actuators.contains(id))
        spdlog::warn(fmt::runtime(kActuatorTexts.replacing), str(id));
    m_actuators.insert(id, actuator);
    m_actuatorEnabled.insert(id, actuator->isEnabled());
    m_actuatorConfigs.insert(id, actuator->getConfig());
    emit actuatorRegistered(id);
    return true;
}

bool ResourceManager::registerSensor(std::shared_ptr<BaseSensor> sensor)
{
    if (!sensor) {
        spdlog::error(kSensorTexts.nullDevice);
        return false;
    }
    const QString id = sensor->getId();
    if (id.isEmpty()) {
        spdlog::error(kSensorTexts.emptyId);
        return false;
    }
    if (m_sensors.contains(id))
        spdlog::warn(fmt::runtime(kSensorTexts.replacing), str(id));
    m_sensors.insert(id, sensor);
    m_sensorEnabled.insert(id, sensor->isEnabled());
    m_sensorConfigs.insert(id, sensor->getConfig());
    emit sensorRegistered(id);
    return true;
}

bool ResourceManager::unregisterActuator(const QString& id)
{
    if (!m_actuators.contains(id)) {
        spdlog::warn(fmt::runtime(kActuatorTexts.notFound), str(id));
        return false;
    }
    m_actuators.remove(id);
    m_actuatorEnabled.remove(id);
    m_actuatorConfigs.remove(id);
    spdlog::info(fmt::runtime(kActuatorTexts.unregistered), str(id));
    emit actuatorUnregistered(id);
    return true;
}

bool ResourceManager::unregisterSensor(const QString& id)
{
    if (!m_sensors.contains(id)) {
        spdlog::warn(fmt::runtime(kSensorTexts.notFound), str(id));
        return false;
    }
    m_sensors.remove(id);
    m_sensorEnabled.remove(id);
    m_sensorConfigs.remove(id);
    spdlog::info(fmt::runtime(kSensorTexts.unregistered), str(id));
    emit sensorUnregistered(id);
    return true;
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
    if (m_components.contains(id)) {
        spdlog::warn("ResourceManager: 组件ID {} 已存在", str(id));
        rollBackMembers(*component);
        return false;
    }

    m_components.insert(id, component);
    m_componentEnabled.insert(id, component->isEnabled());
    m_componentConfigs.insert(id, component->getConfig());

    for (const auto& actuator : component->getActuators()) {
        if (!actuator || m_actuators.contains(actuator->getId()))
            continue;
        if (registerActuator(actuator))
            spdlog::info("自动注册组件 {} 的执行器: {}", str(id), str(actuator->getId()));
    }
    for (const auto& sensor : component->getSensors()) {
        if (!sensor || m_sensors.contains(sensor->getId()))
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
    const auto it = m_components.constFind(id);
    if (it == m_components.constEnd()) {
        spdlog::warn("ResourceManager: 组件ID {} 不存在", str(id));
        return false;
    }
    const std::shared_ptr<BaseComponent> component = it.value();

    for (const auto& actuator : component->getActuators()) {
        if (!actuator || !m_actuators.contains(actuator->getId()))
            continue;
        unregisterActuator(actuator->getId());
        spdlog::info("自动注销组件 {} 的执行器: {}", str(id), str(actuator->getId()));
    }
    for (const auto& sensor : component->getSensors()) {
        if (!sensor || !m_sensors.contains(sensor->getId()))
            continue;
        unregisterSensor(sensor->getId());
        spdlog::info("自动注销组件 {} 的传感器: {}", str(id), str(sensor->getId()));
    }

    m_components.remove(id);
    m_componentEnabled.remove(id);
    m_componentConfigs.remove(id);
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
        const auto registered = m_actuators.value(deviceId);
        if (!member || registered != member
            || heldByRegisteredComponent(m_components, member.get(), &BaseComponent::getActuator))
            continue;
        unregisterActuator(deviceId);
        spdlog::info("撤销组件 {} 自动注册的执行器: {}", str(component.getId()), str(deviceId));
    }
    for (const QString& deviceId : component.getAutoRegisteredSensorIds()) {
        const auto member = component.getSensor(deviceId);
        const auto registered = m_sensors.value(deviceId);
        if (!member || registered != member
            || heldByRegisteredComponent(m_components, member.get(), &BaseComponent::getSensor))
            continue;
        unregisterSensor(deviceId);
        spdlog::info("撤销组件 {} 自动注册的传感器: {}", str(component.getId()), str(deviceId));
    }
}

void ResourceManager::clear()
{
    m_actuators.clear();
    m_sensors.clear();
    m_components.clear();
    m_actuatorEnabled.clear();
    m_sensorEnabled.clear();
    m_componentEnabled.clear();
    m_actuatorConfigs.clear();
    m_sensorConfigs.clear();
    m_componentConfigs.clear();
    emit resourcesCleared();
    spdlog::info("All resources cleared");
}

void ResourceManager::resetForTesting()
{
    disconnect(this, nullptr, nullptr, nullptr);
    // Components go first: their destructors free their ids for reuse.
    m_components.clear();
    m_actuators.clear();
    m_sensors.clear();
    m_actuatorEnabled.clear();
    m_sensorEnabled.clear();
    m_componentEnabled.clear();
    m_actuatorConfigs.clear();
    m_sensorConfigs.clear();
    m_componentConfigs.clear();
}

// ---------------------------------------------------------------------------
// Lookups

std::shared_ptr<BaseActuator> ResourceManager::getActuator(const QString& id) const
{
    return m_actuators.value(id);
}

std::shared_ptr<BaseSensor> ResourceManager::getSensor(const QString& id) const
{
    return m_sensors.value(id);
}

std::shared_ptr<BaseComponent> ResourceManager::getComponent(const QString& id) const
{
    return m_components.value(id);
}

bool ResourceManager::isActuatorExists(const QString& id) const { return m_actuators.contains(id); }
bool ResourceManager::isSensorExists(const QString& id) const { return m_sensors.contains(id); }
bool ResourceManager::isComponentExists(const QString& id) const { return m_components.contains(id); }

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

QList<std::shared_ptr<BaseActuator>> ResourceManager::getAllActuators() const { return m_actuators.values(); }
QList<std::shared_ptr<BaseSensor>> ResourceManager::getAllSensors() const { return m_sensors.values(); }
QList<std::shared_ptr<BaseComponent>> ResourceManager::getAllComponents() const
{
    return m_components.values();
}

QStringList ResourceManager::getActuatorIds() const { return m_actuators.keys(); }
QStringList ResourceManager::getSensorIds() const { return m_sensors.keys(); }
QStringList ResourceManager::getComponentIds() const { return m_components.keys(); }

int ResourceManager::getActuatorCount() const { return int(m_actuators.size()); }
int ResourceManager::getSensorCount() const { return int(m_sensors.size()); }
int ResourceManager::getComponentCount() const { return int(m_components.size()); }

// ---------------------------------------------------------------------------
// Enabled flags and configurations

void ResourceManager::setActuatorEnabled(const QString& id, bool enabled)
{
    const auto actuator = m_actuators.value(id);
    if (!actuator)
        return;
    actuator->setEnabled(enabled);
    m_actuatorEnabled.insert(id, enabled);
    emit actuatorStateChanged(id, enabled);
}

void ResourceManager::setSensorEnabled(const QString& id, bool enabled)
{
    const auto sensor = m_sensors.value(id);
    if (!sensor)
        return;
    sensor->setEnabled(enabled);
    m_sensorEnabled.insert(id, enabled);
    emit sensorStateChanged(id, enabled);
}

// For components the flag is stored before the component's own setter
// runs, so a listener of its enabledChanged already reads the new flag.
void ResourceManager::setComponentEnabled(const QString& id, bool enabled)
{
    const auto component = m_components.value(id);
    if (!component)
        return;
    m_componentEnabled.insert(id, enabled);
    component->setEnabled(enabled);
    emit componentStateChanged(id, enabled);
}

bool ResourceManager::isActuatorEnabled(const QString& id) const { return m_actuatorEnabled.value(id, false); }
bool ResourceManager::isSensorEnabled(const QString& id) const { return m_sensorEnabled.value(id, false); }
bool ResourceManager::isComponentEnabled(const QString& id) const { return m_componentEnabled.value(id, false); }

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
    const auto actuator = m_actuators.value(id);
    if (!actuator)
        return;
    actuator->setConfig(config);
    m_actuatorConfigs.insert(id, config);
    emit actuatorConfigChanged(id, config);
}

void ResourceManager::setSensorConfig(const QString& id, const QJsonObject& config)
{
    const auto sensor = m_sensors.value(id);
    if (!sensor)
        return;
    sensor->setConfig(config);
    m_sensorConfigs.insert(id, config);
    emit sensorConfigChanged(id, config);
}

void ResourceManager::setComponentConfig(const QString& id, const QJsonObject& config)
{
    const auto component = m_components.value(id);
    if (!component)
        return;
    m_componentConfigs.insert(id, config);
    component->setConfig(config);
    emit componentConfigChanged(id, config);
}

QJsonObject ResourceManager::getActuatorConfig(const QString& id) const { return m_actuatorConfigs.value(id); }
QJsonObject ResourceManager::getSensorConfig(const QString& id) const { return m_sensorConfigs.value(id); }
QJsonObject ResourceManager::getComponentConfig(const QString& id) const { return m_componentConfigs.value(id); }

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
        if (!m_actuators.contains(candidate) && !m_sensors.contains(candidate))
            return candidate;
    }
}

QString ResourceManager::generateUniqueComponentId(const QString& prefix, const QStringList& alsoTaken) const
{
    const QSet<QString> taken(alsoTaken.cbegin(), alsoTaken.cend());
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(prefix).arg(n);
        if (!m_components.contains(candidate) && !taken.contains(candidate))
            return candidate;
    }
}

void ResourceManager::removeUnusedResources() {}
void ResourceManager::emitActuatorChanged(const QString&) {}
void ResourceManager::emitSensorChanged(const QString&) {}

// ---------------------------------------------------------------------------
// The "resources" document

// Each entry carries the device's own enabled flag: a device switched off
// directly (not through the registry) must come back switched off.
QJsonDocument ResourceManager::serialize() const
{
    QJsonArray actuators;
    for (const auto& actuator : m_actuators) {
        QJsonObject object = actuator->serialize();
        object.insert(QStringLiteral("enabled"), actuator->isEnabled());
        actuators.append(object);
    }
    QJsonArray sensors;
    for (const auto& sensor : m_sensors) {
        QJsonObject object = sensor->serialize();
        object.insert(QStringLiteral("enabled"), sensor->isEnabled());
        sensors.append(object);
    }
    QJsonArray components;
    for (const auto& component : m_components) {
        QJsonObject object = component->serialize();
        object.insert(QStringLiteral("enabled"), component->isEnabled());
        components.append(object);
    }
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
    for (const Element& element : elementsOf(section)) {
        const auto actuator = BaseActuator::createActuator(BaseActuator::stringToActuatorType(element.type),
                                                           element.id, element.name);
        if (!actuator)
            continue;
        actuator->deserialize(element.object);
        if (!registerActuator(actuator))
            continue;
        const QString id = actuator->getId();
        if (element.object.contains(QLatin1String("enabled")))
            setActuatorEnabled(id, element.object.value(QLatin1String("enabled")).toBool(false));
        m_actuatorConfigs.insert(id, actuator->getConfig());
    }
}

void ResourceManager::readSensors(const QJsonValue& section)
{
    for (const Element& element : elementsOf(section)) {
        const auto sensor =
            BaseSensor::createSensor(BaseSensor::stringToSensorType(element.type), element.id, element.name);
        if (!sensor)
            continue;
        sensor->deserialize(element.object);
        if (!registerSensor(sensor))
            continue;
        const QString id = sensor->getId();
        if (element.object.contains(QLatin1String("enabled")))
            setSensorEnabled(id, element.object.value(QLatin1String("enabled")).toBool(false));
        m_sensorConfigs.insert(id, sensor->getConfig());
    }
}

void ResourceManager::readComponents(const QJsonValue& section)
{
    for (const Element& element : elementsOf(section)) {
        const auto component = BaseComponent::createComponent(
            BaseComponent::stringToComponentType(element.type), element.id, element.name);
        if (!component)
            continue;
        component->deserialize(element.object);
        bindComponentMembers(*component, element.object);
        if (!registerComponent(component))
            continue;
        const QString id = component->getId();
        if (element.object.contains(QLatin1String("enabled")))
            setComponentEnabled(id, element.object.value(QLatin1String("enabled")).toBool(false));
        m_componentConfigs.insert(id, component->getConfig());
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
        if (auto registered = m_actuators.value(deviceId))
            actuators << registered;
        else if (auto own = component.getActuator(deviceId))
            actuators << own;
        else
            spdlog::warn("组件 {}: 找不到已保存的执行器 {}", str(component.getId()), str(deviceId));
    }
    QList<std::shared_ptr<BaseSensor>> sensors;
    for (const QString& deviceId : sensorIds.value_or(component.getSensorIds())) {
        if (auto registered = m_sensors.value(deviceId))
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
            && m_actuators.value(deviceId) == component.getActuator(deviceId))
            droppedActuators << deviceId;
    }
    QStringList droppedSensors;
    for (const QString& deviceId : component.getAutoRegisteredSensorIds()) {
        if (sensorIds && !sensorIds->contains(deviceId) && m_sensors.value(deviceId) == component.getSensor(deviceId))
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
