#pragma once

#include "resource_dialogs/device_signal_types.h"
#include "resources/state_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The byte record of a device that is still being edited: a temporary
// device of the device model gets the signal type, the configuration and the
// state configuration the way the resource panel stores them on a real
// device, so the record is the one the program image will carry (with
// device index 1).
struct DeviceDraft {
    devicetypes::DeviceKind kind = devicetypes::DeviceKind::Actuator;
    QString signalType;
    QJsonObject config;
    StateConfig stateConfig;
    bool hasStateConfig = false;
};

struct DeviceDraftRecord {
    bool made = false;   // false when the device model could not make the device
    QByteArray bytes;
    QString hex;         // "01 01 01 00"
};

DeviceDraftRecord recordOfDraft(const DeviceDraft& draft);

// "执行器" or "传感器".
QString deviceKindWord(devicetypes::DeviceKind kind);

// The name of byte 1 of a record ("电机", "模拟量", ...).
QString recordTypeName(devicetypes::DeviceKind kind, int code);

// One line per field of the record, byte positions in two digits, values in
// decimal; stops at the first field that does not fit in the record.
QStringList explainDeviceRecord(devicetypes::DeviceKind kind, const QByteArray& record);
