/*
 * Reads sensors and actuators out of the ResourceManager and flattens each one into a DeviceSignal
 * for the parameter pages. Both lists take the same path: drop null entries, sort by id, then copy
 * the name, texts and states. One pointer shared by the getter and the setter at the end decides
 * whether callers get this registry reader or a lookup installed in its place.
 */
#include "instruction_editor/device_lookup.h"

#include <QJsonObject>
#include <algorithm>

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

namespace {

// A parameter as text, or the same key of the configuration when the
// parameter is empty.
template <typename Device>
QString deviceText(const Device& device, const QString& key)
{
    // Trimmed before the test, so a parameter of blanks counts as empty and falls through to the
    // configuration. When neither place has the key, the result is an empty string.
    const QString parameter = device.getParameter(key, QString()).toString().trimmed();
    if (!parameter.isEmpty())
        return parameter;
    return device.getConfig().value(key).toVariant().toString().trimmed();
}

// Takes the list by value, so the sort reorders a copy. Devices with equal ids keep their incoming
// order.
template <typename Device>
QList<std::shared_ptr<Device>> byId(QList<std::shared_ptr<Device>> devices)
{
    // Nulls must go before the sort, because the comparator and the callers' loops dereference
    // every entry.
    devices.removeAll(nullptr);
    std::stable_sort(devices.begin(), devices.end(),
                     [](const std::shared_ptr<Device>& a, const std::shared_ptr<Device>& b) { return a->getId() < b->getId(); });
    return devices;
}

class RegistryDeviceLookup : public DeviceLookup {
public:
    QList<DeviceSignal> sensors() const override
    {
        QList<DeviceSignal> out;
        // Asked for on each call, so a change in the registry shows at the next read. Without a
        // registry the list is empty.
        ResourceManager* registry = ResourceManager::getInstance();
        if (!registry)
            return out;
        for (const auto& sensor : byId(registry->getAllSensors())) {
            DeviceSignal d;
            d.name = sensor->getName();
            d.signalType = deviceText(*sensor, QStringLiteral("plcSignalType"));
            d.point = deviceText(*sensor, QStringLiteral("inputIndex"));
            d.alias = deviceText(*sensor, QStringLiteral("alias"));
            if (sensor->hasStateConfig())
                d.states = sensor->getStateConfig().getStateNames();
            out << d;
        }
        return out;
    }

    QList<DeviceSignal> actuators() const override
    {
        QList<DeviceSignal> out;
        ResourceManager* registry = ResourceManager::getInstance();
        if (!registry)
            return out;
        for (const auto& actuator : byId(registry->getAllActuators())) {
            DeviceSignal d;
            d.name = actuator->getName();
            d.signalType = deviceText(*actuator, QStringLiteral("plcSignalType"));
            d.point = deviceText(*actuator, QStringLiteral("outputIndex"));
            d.alias = deviceText(*actuator, QStringLiteral("alias"));
            if (actuator->hasStateConfig()) {
                const StateConfig config = actuator->getStateConfig();
                for (const QString& state : config.getStateNames())
                    if (config.getState(state).enabled)
                        d.states << state;
            }
            out << d;
        }
        return out;
    }
};

// Returns the pointer itself by reference: setDefaultDeviceLookup assigns through it and
// defaultDeviceLookup reads it. Null means nothing is installed.
const DeviceLookup*& installedLookup()
{
    static const DeviceLookup* lookup = nullptr;
    return lookup;
}

}  // namespace

const DeviceLookup* defaultDeviceLookup()
{
    static const RegistryDeviceLookup registry;
    const DeviceLookup* installed = installedLookup();
    return installed ? installed : &registry;
}

// Stores the pointer without taking ownership, so the lookup must outlive its use here. Passing
// null brings the registry reader back.
void setDefaultDeviceLookup(const DeviceLookup* lookup)
{
    installedLookup() = lookup;
}
