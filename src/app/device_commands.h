#pragma once

#include "resources/component_config_dialog.h"
#include "resources/state_config.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class BaseComponent;

// What the device dialog hands back for one actuator or sensor.
struct DeviceRecord {
    QString id;
    QString name;
    QString signalType;   // stored as the device's "plcSignalType"
    QString description;
    QJsonObject config;
    bool enabled = true;
    StateConfig stateConfig;
    bool hasStateConfig = false;
};

// The resource panel's actuator and sensor commands without their widgets:
// each changes the registry and keeps the device variables in step with it
// (Pa and Ao for actuators, Ai, Pe and Se for sensors). Failures come back
// as the text of the panel's "错误" box; a failed command changes nothing.
class DeviceCommands {
public:
    DeviceCommands() = delete;
    enum class DeviceClass { Actuator, Sensor };

    // Builds, registers and gives the new device its variables. A device
    // already registered under the id is never replaced.
    static QString add(DeviceClass deviceClass, const DeviceRecord& record);

    // The registered device's values for the edit dialog; its signal type
    // falls back to its kind name. False when the id is not registered.
    static bool read(DeviceClass deviceClass, const QString& id, DeviceRecord* record);

    // Applies the dialog's values to the registered device (its id stays)
    // and moves the Pa (actuators) or Ai (sensors) variable when the type
    // or the number changed.
    static QString edit(DeviceClass deviceClass, const QString& id, const DeviceRecord& record);

    // Unregisters the device and releases the variables that no other
    // device still claims. `shownName` is the name the list showed, which
    // the log names it by.
    static QString remove(DeviceClass deviceClass, const QString& id, const QString& shownName = QString());
};

// The component commands without their widgets.
class ComponentCommands {
public:
    ComponentCommands() = delete;
    using DeviceConfig = ComponentConfigDialog::DeviceConfig;

    struct PipelineFields {
        QString head;
        QString tail;
        QString location;
        QString emptyFlag;
        QString dataType;
    };

    // The component class of a type code; null for an unknown code.
    static std::shared_ptr<BaseComponent> build(const QString& typeCode, const QString& id, const QString& name);
    // Sets the fields when the component is a data pipeline; false for any
    // other component.
    static bool applyPipeline(BaseComponent& component, const PipelineFields& fields);

    // The refusal of applyDevices, told before anything changes: a new
    // record whose id is registered outside the component (registering it
    // would replace that device). Empty when the records can be applied.
    static QString foreignDeviceRefusal(const BaseComponent& component, const QList<DeviceConfig>& actuators,
                                        const QList<DeviceConfig>& sensors);

    // Adds, updates and removes the component's devices as the records say.
    // Records that foreignDeviceRefusal refuses are refused here too, before
    // anything changes.
    static QString applyDevices(BaseComponent& component, const QList<DeviceConfig>& actuators,
                                const QList<DeviceConfig>& sensors);

    // Stores a non-empty layout under "graphicalConfig".
    static void applyLayout(BaseComponent& component, const QJsonObject& layout);
};
