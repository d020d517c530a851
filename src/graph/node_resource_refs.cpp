// A node's references to devices of the registry: actuators and sensors
// under aliases local to the node, and the device events the node follows.
#include "graph/node_node.h"

#include "graph/graph_json.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

#include <spdlog/spdlog.h>

namespace {

ResourceManager& registry()
{
    return *ResourceManager::getInstance();
}

// An empty alias falls back to the id: adding "pump1" with alias "" stores "pump1" -> "pump1".
// QMap::insert overwrites, so adding an id again replaces its alias instead of making a second
// entry.
bool addReference(QMap<QString, QString>& references, const QString& id, const QString& alias)
{
    references.insert(id, alias.isEmpty() ? id : alias);
    return true;
}

// The reference test comes first, so a device the node does not refer to reads "Not Referenced"
// even when it exists. `found` is used only when both flags are true, which lets callers pass an
// empty string for an absent device.
QString statusOf(bool referenced, const QString& found, bool exists)
{
    if (!referenced)
        return QStringLiteral("Not Referenced");
    return exists ? found : QStringLiteral("Not Found");
}

// The references are stored as {"actuators": {id: alias}, "sensors": {...}}.
const char* const kReferencesKey = "resourceReferences";
// Pairs each JSON key with the map it fills. Writing and reading both loop over this table, so the
// two directions keep the same keys; a row changed here changes the saved format.
const std::pair<const char*, QMap<QString, QString> Node::*> kReferenceMaps[] = {
    {"actuators", &Node::actuatorReferences},
    {"sensors", &Node::sensorReferences},
};

} // namespace

// Once either map has an entry, both lists are written, the empty one as {}. One actuator "a" with
// alias "b" and no sensors gives {"actuators": {"a": "b"}, "sensors": {}}.
void Node::writeResourceReferences(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const
{
    // Nodes without references are written as before.
    if (actuatorReferences.isEmpty() && sensorReferences.isEmpty())
        return;
    rapidjson::Value references(rapidjson::kObjectType);
    for (const auto& [key, map] : kReferenceMaps) {
        rapidjson::Value aliases(rapidjson::kObjectType);
        const QMap<QString, QString>& held = this->*map;
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            aliases.AddMember(graphjson::stringValue(it.key(), allocator), graphjson::stringValue(it.value(), allocator),
                              allocator);
        // StringRef stores the pointer without copying, which holds because the keys are string
        // literals that outlive the document. AddMember moves `aliases` out, so each pass builds a
        // new object.
        references.AddMember(rapidjson::StringRef(key), aliases, allocator);
    }
    out.AddMember(rapidjson::StringRef(kReferencesKey), references, allocator);
}

// Entries are merged into the maps, which are not cleared first; an id that is already there, or
// repeated in the file, ends with the alias read last. Unlike the add methods, this does not ask
// the registry whether the device exists, and it keeps an empty alias as it stands.
void Node::readResourceReferences(const rapidjson::Value& value, const std::function<void(const QString&)>& tell)
{
    // A node keeps what it reads, as it keeps references to devices that
    // left the registry: validateReferences tells which are missing. What
    // it cannot take (a list that is no object, an id no device can have,
    // an alias that is no text) is dropped and told.
    const auto note = [&tell](const QString& text) {
        // `tell` is empty by default, and calling an empty std::function throws.
        if (tell)
            tell(text);
    };
    const rapidjson::Value* references = graphjson::objectMember(value, kReferencesKey);
    if (!references) {
        // A missing key is normal for a node without references and stays silent; only a key that
        // is present with another JSON type is told.
        if (graphjson::member(value, kReferencesKey))
            note(QStringLiteral("设备引用“resourceReferences”不是JSON对象，未读取"));
        return;
    }
    bool any = false;
    for (const auto& [key, map] : kReferenceMaps) {
        const rapidjson::Value* aliases = graphjson::objectMember(*references, key);
        if (!aliases) {
            if (graphjson::member(*references, key))
                note(QStringLiteral("设备引用“resourceReferences”中的“%1”不是JSON对象，未读取").arg(QString::fromUtf8(key)));
            continue;
        }
        for (auto it = aliases->MemberBegin(); it != aliases->MemberEnd(); ++it) {
            const QString id = QString::fromUtf8(it->name.GetString(), int(it->name.GetStringLength()));
            // The type test must precede the GetString call on the value below, which RapidJSON
            // allows only for strings. In the message a value that is no string takes precedence
            // over an invalid id.
            if (!it->value.IsString() || !isValidResourceId(id)) {
                note(QStringLiteral("设备引用“%1”中的“%2”%3，已丢弃")
                         .arg(QString::fromUtf8(key), id,
                              it->value.IsString() ? QStringLiteral("不是有效的设备ID")
                                                   : QStringLiteral("的别名不是字符串")));
                continue;
            }
            (this->*map).insert(id, QString::fromUtf8(it->value.GetString(), int(it->value.GetStringLength())));
            any = true;
        }
    }
    if (!any)
        return;
    // Subscribing before following means that a sensor registered later is picked up through
    // sensorRegistered, while the loop covers those registered already.
    connectToResourceSignals();
    for (const QString& id : sensorReferences.keys())
        followSensor(id);
}

// Checks only the form of the id, not whether a device has it: "pump1" passes, while "" and "pump
// 1" do not.
bool Node::isValidResourceId(const QString& id) const
{
    return !id.isEmpty() && !id.contains(QLatin1Char(' ')) && !id.contains(QLatin1Char('\t'))
           && !id.contains(QLatin1Char('\n'));
}

bool Node::addActuatorReference(const QString& id, const QString& alias)
{
    // Adding needs a device that is registered now; otherwise the maps and subscriptions stay
    // untouched.
    if (!isValidResourceId(id) || !registry().isActuatorExists(id))
        return false;
    addReference(actuatorReferences, id, alias);
    connectToResourceSignals();
    return true;
}

bool Node::addSensorReference(const QString& id, const QString& alias)
{
    if (!isValidResourceId(id) || !registry().isSensorExists(id))
        return false;
    addReference(sensorReferences, id, alias);
    connectToResourceSignals();
    // A sensor registered before it was referenced is followed at once too.
    followSensor(id);
    return true;
}

bool Node::removeActuatorReference(const QString& id)
{
    return actuatorReferences.remove(id) > 0;
}

bool Node::removeSensorReference(const QString& id)
{
    // Only the map entry goes. The subscriptions stay, and onSensorValueChanged drops values for
    // ids no longer in the map.
    return sensorReferences.remove(id) > 0;
}

bool Node::hasActuatorReference(const QString& id) const
{
    return actuatorReferences.contains(id);
}

bool Node::hasSensorReference(const QString& id) const
{
    return sensorReferences.contains(id);
}

QString Node::getActuatorAlias(const QString& id) const
{
    // An id without a reference comes back as its own alias, so the result does not tell whether
    // the node refers to it.
    return actuatorReferences.value(id, id);
}

QString Node::getSensorAlias(const QString& id) const
{
    return sensorReferences.value(id, id);
}

void Node::setActuatorAlias(const QString& id, const QString& alias)
{
    // Without this test operator[] would insert an entry and so create a reference that skipped
    // the checks of addActuatorReference.
    if (actuatorReferences.contains(id))
        actuatorReferences[id] = alias;
}

void Node::setSensorAlias(const QString& id, const QString& alias)
{
    if (sensorReferences.contains(id))
        sensorReferences[id] = alias;
}

QStringList Node::getReferencedActuators() const
{
    return actuatorReferences.keys();
}

QStringList Node::getReferencedSensors() const
{
    return sensorReferences.keys();
}

int Node::getActuatorReferenceCount() const
{
    return int(actuatorReferences.size());
}

int Node::getSensorReferenceCount() const
{
    return int(sensorReferences.size());
}

// False covers three cases: the node has no reference to the actuator, the registry has no such
// actuator, or execute itself returned false.
bool Node::executeActuator(const QString& id, const QString& command, const QVariant& params)
{
    if (!hasActuatorReference(id))
        return false;
    const std::shared_ptr<BaseActuator> actuator = registry().getActuator(id);
    return actuator && actuator->execute(command, params);
}

QString Node::getActuatorStatus(const QString& id) const
{
    const std::shared_ptr<BaseActuator> actuator = hasActuatorReference(id) ? registry().getActuator(id) : nullptr;
    return statusOf(hasActuatorReference(id), actuator ? actuator->getStatusString() : QString(), bool(actuator));
}

QVariant Node::readSensor(const QString& id)
{
    const std::shared_ptr<BaseSensor> sensor = hasSensorReference(id) ? registry().getSensor(id) : nullptr;
    // An invalid QVariant stands for both an unreferenced and an unregistered sensor;
    // getSensorStatus tells the two apart.
    return sensor ? sensor->readValue() : QVariant();
}

QString Node::getSensorStatus(const QString& id) const
{
    const std::shared_ptr<BaseSensor> sensor = hasSensorReference(id) ? registry().getSensor(id) : nullptr;
    return statusOf(hasSensorReference(id), sensor ? sensor->getStatusString() : QString(), bool(sensor));
}

void Node::startSensorAutoSampling(const QString& id)
{
    if (const std::shared_ptr<BaseSensor> sensor = hasSensorReference(id) ? registry().getSensor(id) : nullptr)
        sensor->startAutoSampling();
}

void Node::stopSensorAutoSampling(const QString& id)
{
    if (const std::shared_ptr<BaseSensor> sensor = hasSensorReference(id) ? registry().getSensor(id) : nullptr)
        sensor->stopAutoSampling();
}

bool Node::validateReferences() const
{
    return getMissingResources().isEmpty();
}

// Lists actuators before sensors, each in the id order of its QMap. The prefix keeps an actuator
// and a sensor with the same id distinct.
QStringList Node::getMissingResources() const
{
    QStringList missing;
    for (const QString& id : actuatorReferences.keys())
        if (!registry().isActuatorExists(id))
            missing << QStringLiteral("Actuator: %1").arg(id);
    for (const QString& id : sensorReferences.keys())
        if (!registry().isSensorExists(id))
            missing << QStringLiteral("Sensor: %1").arg(id);
    return missing;
}

void Node::clearInvalidReferences()
{
    // keys() returns a separate list, so removing from the map inside the loop does not disturb
    // the iteration.
    for (const QString& id : actuatorReferences.keys())
        if (!registry().isActuatorExists(id))
            actuatorReferences.remove(id);
    for (const QString& id : sensorReferences.keys())
        if (!registry().isSensorExists(id))
            sensorReferences.remove(id);
}

void Node::connectToResourceSignals()
{
    // Connections to lambdas are not deduplicated by Qt, so a second pass would run each handler
    // twice per signal. The add methods and the reader can therefore call this freely.
    if (m_registrySubscribed)
        return;
    m_registrySubscribed = true;
    ResourceManager* manager = ResourceManager::getInstance();
    // Passing `this` as the context object makes Qt drop the connection when the node is
    // destroyed, so the captured pointer is not used afterwards.
    connect(manager, &ResourceManager::actuatorStateChanged, this,
            [this](const QString& id, bool) { onActuatorStateChanged(id); });
    connect(manager, &ResourceManager::sensorRegistered, this, [this](const QString& id) {
        // The registry announces every sensor; only those the node refers to are followed.
        if (hasSensorReference(id))
            followSensor(id);
    });
}

// Follows the value changes of the sensor now registered under `id`; a
// sensor registered anew replaces the one followed before.
void Node::followSensor(const QString& id)
{
    const std::shared_ptr<BaseSensor> sensor = registry().getSensor(id);
    if (!sensor)
        return;
    // The old connection has to go before the new one takes its place in the hash, or following
    // the same sensor twice would deliver each value twice.
    if (auto old = m_sensorConnections.find(id); old != m_sensorConnections.end())
        disconnect(old.value());
    m_sensorConnections.insert(id, connect(sensor.get(), &BaseSensor::valueChanged, this,
                                           [this, id](const QVariant& value, const QVariant&) {
                                               onSensorValueChanged(id, value);
                                           }));
}

void Node::disconnectFromResourceSignals()
{
    // The null signal and slot act as wildcards: all connections from the manager to this node
    // end, both lambdas included.
    if (ResourceManager* manager = ResourceManager::getInstance())
        disconnect(manager, nullptr, this, nullptr);
    for (const QMetaObject::Connection& connection : std::as_const(m_sensorConnections))
        disconnect(connection);
    m_sensorConnections.clear();
    // Resetting the flag lets connectToResourceSignals subscribe again. That call restores only
    // the manager's signals; connections to sensors come back through followSensor.
    m_registrySubscribed = false;
}

void Node::refreshConnectedObjects()
{
    // The order matters: getContentWidget makes the view on first request, whereas getContent only
    // returns one already made. Without a view there is nothing to refresh.
    if (getContentWidget())
        if (INodeContent* content = getContent())
            content->updateConnectedObjects();
}

void Node::onActuatorStateChanged(const QString& id)
{
    // The manager's signal carries the id of any actuator, so changes of devices foreign to this
    // node are filtered out here.
    if (!hasActuatorReference(id))
        return;
    spdlog::debug("Node {} received actuator state change notification for {}", m_title.toStdString(), id.toStdString());
    refreshConnectedObjects();
}

void Node::onSensorValueChanged(const QString& id, const QVariant& value)
{
    if (!hasSensorReference(id))
        return;
    spdlog::debug("Node {} received sensor value change: {} = {}", m_title.toStdString(), id.toStdString(),
                  value.toString().toStdString());
    refreshConnectedObjects();
}
