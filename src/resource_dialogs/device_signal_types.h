#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The signal types a device can have and the rules that follow from them:
// the name a signal type gives a device, the free axis numbers, and the
// names of the codes in a device record.
namespace devicetypes {

enum class DeviceKind { Actuator = 0, Sensor = 1 };

struct SignalType {
    QString code;   // stored as the device's "plcSignalType"
    QString text;   // shown in the signal-type box
};

// In the order the signal-type box offers them; the first is the default.
const QList<SignalType>& signalTypesOf(DeviceKind kind);

// "DO0.0" ... "DO2.7": modules 0 to 2, bits 0 to 7, module by module.
QStringList ioPointIds(const QString& prefix);

// The name a device gets from its signal type and its form values. `fixed`
// devices are named by their point, axis or channel and the name field is
// read-only; the others keep a free name, `name` being the default. An empty
// name with fixed false means "leave the name as it is".
struct DerivedName {
    QString name;
    bool fixed = false;
};
DerivedName derivedDeviceName(DeviceKind kind, const QString& signalType, const QJsonObject& values);

// Whether a signal type keeps a free name that the user types.
bool keepsFreeName(DeviceKind kind, const QString& signalType);

// Axis numbers run from 1 to 16.
constexpr int kFirstAxis = 1;
constexpr int kLastAxis = 16;

// The "axisNumber" of a configuration as an integer; 0 when it is absent or
// not a whole number.
int axisNumberOf(const QJsonObject& config);

// The smallest axis from 1 to 16 that is not used; none when all are used.
std::optional<int> firstFreeAxis(const QList<int>& used);

// Names of the numbers in a device record.
QString registerTypeName(int code);   // 1 "D" ... 11 "Ao", else "未知"
QString stateConditionName(int code);
QString stateActionName(int code);

} // namespace devicetypes
