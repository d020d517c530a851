#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class BaseActuator;
class BaseSensor;

// A composite machine component (slide, arm, belt, cam, motor module, data
// pipeline): descriptive fields, a configuration object, named parameters
// and the actuators and sensors it is made of, keyed by id in ascending
// QString order. The kinds supply the lifecycle and the status text.
class BaseComponent : public QObject {
    Q_OBJECT

public:
    enum class ComponentType {
        ELECTRIC_SLIDE = 0,
        ROBOT_ARM = 1,
        CONVEYOR_BELT = 2,
        GRIPPER = 3,
        ROTARY_TABLE = 4,
        PNEUMATIC_CYLINDER = 5,
        PUMP_SYSTEM = 6,
        VALVE_UNIT = 7,
        SENSOR_ARRAY = 8,
        DRIVE_UNIT = 9,
        CONTROLLER_UNIT = 10,
        ELECTRONIC_CAM = 11,
        MOTOR_MODULE = 12,
        DATA_PIPELINE = 13,
        CUSTOM = 14
    };
    Q_ENUM(ComponentType)

    enum class ComponentState {
        IDLE = 0,
        INITIALIZING = 1,
        READY = 2,
        WORKING = 3,
        COMPONENT_ERROR = 4,
        DISABLED = 5,
        MAINTENANCE = 6
    };
    Q_ENUM(ComponentState)

    // An empty id is replaced by "comp_<n>", the smallest n whose id no
    // registered and no living component has.
    BaseComponent(const QString& id, const QString& name, ComponentType type, QObject* parent = nullptr);
    ~BaseComponent() override;

    // Builds one of the six kinds with its default devices; null for a type
    // without a class.
    static std::shared_ptr<BaseComponent> createComponent(ComponentType type, const QString& id,
                                                          const QString& name);
    static QString componentTypeToString(ComponentType type);
    static ComponentType stringToComponentType(const QString& text);
    QString getTypeString() const;

    // Descriptive fields
    QString getId() const { return m_id; }
    QString getName() const { return m_name; }
    QString getDescription() const { return m_description; }
    QString getManufacturer() const { return m_manufacturer; }
    QString getModel() const { return m_model; }
    QString getSerialNumber() const { return m_serialNumber; }
    QString getLocation() const { return m_location; }
    ComponentType getType() const { return m_type; }
    ComponentState getState() const { return m_state; }
    bool isEnabled() const { return m_enabled; }

    void setName(const QString& name);
    void setDescription(const QString& description);
    void setLocation(const QString& location);
    void setManufacturer(const QString& manufacturer);
    void setModel(const QString& model);
    void setSerialNumber(const QString& serialNumber);

    // State
    void setState(ComponentState newState);
    void emitStateChanged(ComponentState newState);
    void emitError(const QString& message);

    // Virtual operations, in this order
    virtual void setEnabled(bool enabled);
    virtual void setConfig(const QJsonObject& config);
    virtual QJsonObject getConfig() const;
    virtual bool initialize() = 0;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual bool reset() = 0;
    virtual QString getStatusString() const = 0;
    virtual bool validate() const;
    virtual QStringList getDiagnosticInfo() const;
    virtual bool selfTest();
    virtual QJsonObject serialize() const;
    virtual void deserialize(const QJsonObject& object);

    // Configuration and parameters
    void setConfigValue(const QString& key, const QVariant& value);
    QVariant getConfigValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setParameter(const QString& key, const QVariant& value);
    QVariant getParameter(const QString& key, const QVariant& defaultValue = QVariant()) const;
    QStringList getParameterKeys() const;
    void clearParameters();

    // Member devices
    void addActuator(std::shared_ptr<BaseActuator> actuator);
    void addSensor(std::shared_ptr<BaseSensor> sensor);
    void removeActuator(const QString& actuatorId);
    void removeSensor(const QString& sensorId);
    void clearDevices();
    std::shared_ptr<BaseActuator> getActuator(const QString& actuatorId) const;
    std::shared_ptr<BaseSensor> getSensor(const QString& sensorId) const;
    QList<std::shared_ptr<BaseActuator>> getActuators() const;
    QList<std::shared_ptr<BaseSensor>> getSensors() const;
    QStringList getActuatorIds() const;
    QStringList getSensorIds() const;

    // Replaces the member maps as a whole, with no hook, signal or registry
    // call; the registry uses it to bind a component it reads to the devices
    // saved for it.
    void replaceDevices(const QList<std::shared_ptr<BaseActuator>>& actuators,
                        const QList<std::shared_ptr<BaseSensor>>& sensors);
    // Ids of the members that addActuator / addSensor put into the registry
    // themselves (their id was free), ascending.
    QStringList getAutoRegisteredActuatorIds() const;
    QStringList getAutoRegisteredSensorIds() const;

signals:
    void stateChanged(BaseComponent::ComponentState newState, BaseComponent::ComponentState oldState);
    void enabledChanged(bool enabled);
    void configChanged(const QJsonObject& newConfig);
    void parameterChanged(const QString& key, const QVariant& value);
    void nameChanged(const QString& newName);
    void descriptionChanged(const QString& newDescription);
    void locationChanged(const QString& newLocation);
    void actuatorAdded(const QString& actuatorId);
    void actuatorRemoved(const QString& actuatorId);
    void sensorAdded(const QString& sensorId);
    void sensorRemoved(const QString& sensorId);
    void error(const QString& errorMessage);

protected:
    virtual void onConfigChanged() {}
    virtual void onParameterChanged(const QString& key, const QVariant& value)
    {
        Q_UNUSED(key)
        Q_UNUSED(value)
    }
    virtual void onActuatorAdded(std::shared_ptr<BaseActuator> actuator) { Q_UNUSED(actuator) }
    virtual void onActuatorRemoved(const QString& actuatorId) { Q_UNUSED(actuatorId) }
    virtual void onSensorAdded(std::shared_ptr<BaseSensor> sensor) { Q_UNUSED(sensor) }
    virtual void onSensorRemoved(const QString& sensorId) { Q_UNUSED(sensorId) }

    // Writes a parameter entry while reading, with no hook and no signal.
    void restoreParameter(const QString& key, const QVariant& value);

private:
    void takeId(const QString& id);

    QString m_id;
    QString m_name;
    QString m_description;
    QString m_manufacturer;
    QString m_model;
    QString m_serialNumber;
    QString m_location;
    ComponentType m_type;
    ComponentState m_state = ComponentState::IDLE;
    bool m_enabled = true;
    QJsonObject m_config;
    QMap<QString, QVariant> m_parameters;
    QMap<QString, std::shared_ptr<BaseActuator>> m_actuators;
    QMap<QString, std::shared_ptr<BaseSensor>> m_sensors;
    QSet<QString> m_autoRegisteredActuators;
    QSet<QString> m_autoRegisteredSensors;
};

// The six kinds are declared beside the base so that one include gives the
// whole component model.
#include "resources/component_kinds.h"
