#include "app/resource_panel_rules.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

const QString kSignalType = QStringLiteral("plcSignalType");

int orderIn(const QHash<QString, int>& table, const QString& signalType)
{
    return table.value(signalType, 10);
}

// How two devices of one type are told apart: by an integer member of
// their configuration, or by the IO point in a text member.
struct TieRule {
    QStringList types;   // both devices' types must be in this group
    QString key;
    QString ioPrefix;    // empty: `key` holds an integer (default 1)
};

template <typename Device>
bool goesBefore(const Device& a, const Device& b, const QHash<QString, int>& orders,
                const std::initializer_list<TieRule>& rules)
{
    const QString typeA = DeviceListOrder::signalTypeOf(a);
    const QString typeB = DeviceListOrder::signalTypeOf(b);
    const int orderA = orderIn(orders, typeA);
    const int orderB = orderIn(orders, typeB);
    if (orderA != orderB)
        return orderA < orderB;
    for (const TieRule& rule : rules) {
        if (!rule.types.contains(typeA) || !rule.types.contains(typeB))
            continue;
        if (rule.ioPrefix.isEmpty())
            return a.getConfigValue(rule.key, 1).toInt() < b.getConfigValue(rule.key, 1).toInt();
        const auto pointOf = [&rule](const Device& device) {
            QString text = device.getConfigValue(rule.key, QString()).toString();
            if (text.isEmpty())
                text = device.getName();
            return DeviceListOrder::ioPoint(text, rule.ioPrefix);
        };
        return pointOf(a) < pointOf(b);
    }
    return DeviceListOrder::idNumber(a.getId()) < DeviceListOrder::idNumber(b.getId());
}

template <typename Lookup, typename Before>
QStringList sortedIds(QStringList ids, Lookup lookup, Before before)
{
    std::stable_sort(ids.begin(), ids.end(), [&](const QString& idA, const QString& idB) {
        const auto a = lookup(idA);
        const auto b = lookup(idB);
        if (!a || !b)
            return bool(a) && !b;
        return before(*a, *b);
    });
    return ids;
}

const QHash<QString, int>& actuatorOrders()
{
    static const QHash<QString, int> table{{QStringLiteral("DO"), 1}, {QStringLiteral("AO"), 2},
                                           {QStringLiteral("STEPPER"), 3}, {QStringLiteral("SERVO"), 4},
                                           {QStringLiteral("ETHERCAT"), 5}};
    return table;
}

const QHash<QString, int>& sensorOrders()
{
    static const QHash<QString, int> table{{QStringLiteral("DI"), 1}, {QStringLiteral("AI"), 2},
                                           {QStringLiteral("ENCODER"), 3}, {QStringLiteral("PULSE"), 4},
                                           {QStringLiteral("COMM"), 5}};
    return table;
}

DeviceIdProposer::Clock& clockSlot()
{
    static DeviceIdProposer::Clock clock;
    return clock;
}

template <typename Taken>
QString propose(const QString& prefix, Taken taken)
{
    const int start = int(DeviceIdProposer::now() % 10000);
    for (int step = 0; step < 10000; ++step) {
        const QString id = prefix + QString::number((start + step) % 10000);
        if (!taken(id))
            return id;
    }
    // Every short number is taken: a longer one cannot be.
    return prefix + QString::number(DeviceIdProposer::now());
}

} // namespace

int DeviceListOrder::actuatorTypeOrder(const QString& signalType)
{
    return orderIn(actuatorOrders(), signalType);
}

int DeviceListOrder::sensorTypeOrder(const QString& signalType)
{
    return orderIn(sensorOrders(), signalType);
}

QPair<int, int> DeviceListOrder::ioPoint(const QString& text, const QString& prefix)
{
    const QPair<int, int> unreadable{999, 999};
    if (!text.startsWith(prefix))
        return unreadable;
    const QStringList parts = text.mid(prefix.size()).split(QLatin1Char('.'));
    if (parts.size() != 2)
        return unreadable;
    bool moduleOk = false;
    bool bitOk = false;
    const int module = parts[0].toInt(&moduleOk);
    const int bit = parts[1].toInt(&bitOk);
    if (!moduleOk || !bitOk)
        return unreadable;
    return {module, bit};
}

int DeviceListOrder::idNumber(const QString& id)
{
    const QStringList parts = id.split(QLatin1Char('_'));
    return parts.size() >= 2 ? parts.last().toInt() : 0;
}

QString DeviceListOrder::signalTypeOf(const BaseActuator& actuator)
{
    const QString type = actuator.getParameter(kSignalType, QString()).toString();
    return type.isEmpty() ? actuator.getTypeString() : type;
}

QString DeviceListOrder::signalTypeOf(const BaseSensor& sensor)
{
    const QString type = sensor.getParameter(kSignalType, QString()).toString();
    return type.isEmpty() ? sensor.getTypeString() : type;
}

bool DeviceListOrder::actuatorGoesBefore(const BaseActuator& a, const BaseActuator& b)
{
    return goesBefore(a, b, actuatorOrders(),
                      {{{QStringLiteral("ETHERCAT")}, QStringLiteral("axisNumber"), QString()},
                       {{QStringLiteral("STEPPER"), QStringLiteral("SERVO")}, QStringLiteral("axisNumber"), QString()},
                       {{QStringLiteral("DO")}, QStringLiteral("outputIndex"), QStringLiteral("DO")},
                       {{QStringLiteral("AO")}, QStringLiteral("aoIndex"), QString()}});
}

bool DeviceListOrder::sensorGoesBefore(const BaseSensor& a, const BaseSensor& b)
{
    return goesBefore(a, b, sensorOrders(),
                      {{{QStringLiteral("DI")}, QStringLiteral("inputIndex"), QStringLiteral("DI")},
                       {{QStringLiteral("AI")}, QStringLiteral("aiIndex"), QString()},
                       {{QStringLiteral("ENCODER")}, QStringLiteral("encoderNumber"), QString()}});
}

QStringList DeviceListOrder::sortedActuatorIds(const ResourceManager& registry)
{
    return sortedIds(
        registry.getActuatorIds(), [&registry](const QString& id) { return registry.getActuator(id); },
        &DeviceListOrder::actuatorGoesBefore);
}

QStringList DeviceListOrder::sortedSensorIds(const ResourceManager& registry)
{
    return sortedIds(
        registry.getSensorIds(), [&registry](const QString& id) { return registry.getSensor(id); },
        &DeviceListOrder::sensorGoesBefore);
}

void DeviceIdProposer::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

qint64 DeviceIdProposer::now()
{
    const Clock& clock = clockSlot();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

QString DeviceIdProposer::proposeActuatorId(const ResourceManager& registry)
{
    return propose(QStringLiteral("actuator_"), [&registry](const QString& id) { return registry.isActuatorExists(id); });
}

QString DeviceIdProposer::proposeSensorId(const ResourceManager& registry)
{
    return propose(QStringLiteral("sensor_"), [&registry](const QString& id) { return registry.isSensorExists(id); });
}
