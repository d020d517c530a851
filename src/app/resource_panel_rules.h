#pragma once

#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class BaseActuator;
class BaseSensor;
class ResourceManager;

// The order of the resource panel's actuator and sensor lists: by signal
// type, then within one type by the channel the device drives (axis, IO
// point, analog channel, encoder), else by the number that ends its id.
class DeviceListOrder {
public:
    DeviceListOrder() = delete;

    // "DO" 1 ... "ETHERCAT" 5 for actuators, "DI" 1 ... "COMM" 5 for
    // sensors; any other type 10.
    static int actuatorTypeOrder(const QString& signalType);
    static int sensorTypeOrder(const QString& signalType);

    // An IO point "<prefix><module>.<bit>" as (module, bit); anything else
    // reads as (999, 999), so it sorts after every readable point.
    static QPair<int, int> ioPoint(const QString& text, const QString& prefix);

    // The number after the last "_" of an id, 0 without one.
    static int idNumber(const QString& id);

    // The device's "plcSignalType", or its kind name when that is empty.
    static QString signalTypeOf(const BaseActuator& actuator);
    static QString signalTypeOf(const BaseSensor& sensor);

    // Whether the first goes before the second.
    static bool actuatorGoesBefore(const BaseActuator& a, const BaseActuator& b);
    static bool sensorGoesBefore(const BaseSensor& a, const BaseSensor& b);

    // The registry's ids in list order; ids without a device go last.
    static QStringList sortedActuatorIds(const ResourceManager& registry);
    static QStringList sortedSensorIds(const ResourceManager& registry);
};

// The ids proposed for a new actuator or sensor: "actuator_%1" and
// "sensor_%1" with the clock's milliseconds modulo 10000. When that id is
// taken the next free number is proposed, so a proposal never names a
// registered device.
class DeviceIdProposer {
public:
    DeviceIdProposer() = delete;
    using Clock = std::function<qint64()>;   // milliseconds since the epoch

    // Tests fix the clock; an empty clock restores the system's.
    static void setClock(Clock clock);
    static qint64 now();

    static QString proposeActuatorId(const ResourceManager& registry);
    static QString proposeSensorId(const ResourceManager& registry);
};
