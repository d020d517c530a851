#pragma once

#include "resources/state_config.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// Value records of a component configuration. The records are used by the
// device model (the "ioConfigs" parameter of actuators and sensors) as well
// as by the component configuration dialog (ComponentConfigurationDialog in
// resource_dialogs), whose device lists carry one DeviceConfig per row.
class ComponentConfigDialog {
public:
    // One IO point: its id (such as a digital input "DI%1.%2") and a note.
    struct IoConfig {
        QString address;
        QString note;

        bool operator==(const IoConfig& other) const
        {
            return address == other.address && note == other.note;
        }
        bool operator!=(const IoConfig& other) const { return !(*this == other); }
    };

    // One actuator or sensor of a component as the dialog holds it. `type`
    // is the signal type code ("STEPPER", "AI", ...) that the resource panel
    // stores as the device's "plcSignalType".
    struct DeviceConfig {
        QString id;
        QString name;
        QString type;
        QString description;
        QJsonObject config;
        bool enabled = false;
        StateConfig stateConfig;
        bool hasStateConfig = false;   // stateConfig is to be applied to the device
    };
};

Q_DECLARE_METATYPE(ComponentConfigDialog::IoConfig)
Q_DECLARE_METATYPE(QList<ComponentConfigDialog::IoConfig>)
Q_DECLARE_METATYPE(ComponentConfigDialog::DeviceConfig)
