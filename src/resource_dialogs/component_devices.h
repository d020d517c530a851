#pragma once

#include "resources/component_config_dialog.h"

#include <QList>
#include <QString>
#include <QStringList>

using DeviceConfig = ComponentConfigDialog::DeviceConfig;

// Rules over the device records of one component: ids for new devices and
// the global variables that belong to its axes and analogue inputs.
namespace componentdevices {

// "%1_%2_%3" (type code in lower case, "actuator" or "sensor", n) with the
// smallest n from `start` on that no record uses as its id.
QString proposeDeviceId(const QString& typeCode, const QString& word, int start, const QList<DeviceConfig>& records);

// A global variable that a device needs: the axis position "Pa%1" of a
// stepper or EtherCAT axis, the analogue input "Ai%1" of an AI sensor.
struct DeviceVariable {
    QString typeCode;
    QString name;
    QString alias;
    int index = 0;

    bool operator==(const DeviceVariable& other) const
    {
        return typeCode == other.typeCode && index == other.index;
    }
};

bool isAxisActuator(const DeviceConfig& record);   // "STEPPER" or "ETHERCAT"
QList<DeviceVariable> variablesOf(const QList<DeviceConfig>& actuators, const QList<DeviceConfig>& sensors);

struct VariableChanges {
    QStringList created;   // names
    QStringList removed;
};

// Brings the store in step with an accepted edit of the component: variables
// the devices needed before and need no longer are removed, variables they
// need now are created (global, address -1) unless they exist. Variables
// that no device of this component needed before are never removed.
VariableChanges applyVariableChanges(const QList<DeviceVariable>& before, const QList<DeviceVariable>& after);

} // namespace componentdevices
