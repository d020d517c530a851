#pragma once

#include "resources/registry_table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class BaseActuator;
class BaseSensor;
class BaseComponent;

// The process-wide registry of the project's devices: every actuator,
// sensor and component under its id, each with an enabled flag and a
// configuration object. Every map and every list it returns is in ascending
// QString order of the ids. Used on the GUI thread only.
class ResourceManager : public QObject {
    Q_OBJECT

public:
    ~ResourceManager() override;

    static ResourceManager* getInstance();

    // Registration
    bool registerActuator(std::shared_ptr<BaseActuator> actuator);
    bool registerSensor(std::shared_ptr<BaseSensor> sensor);
    bool registerComponent(std::shared_ptr<BaseComponent> component);
    bool unregisterActuator(const QString& id);
    bool unregisterSensor(const QString& id);
    bool unregisterComponent(const QString& id);
    void clear();

    // Lookups
    std::shared_ptr<BaseActuator> getActuator(const QString& id) const;
    std::shared_ptr<BaseSensor> getSensor(const QString& id) const;
    std::shared_ptr<BaseComponent> getComponent(const QString& id) const;
    bool isActuatorExists(const QString& id) const;
    bool isSensorExists(const QString& id) const;
    bool isComponentExists(const QString& id) const;
    QString getActuatorType(const QString& id) const;
    QString getSensorType(const QString& id) const;
    QString getComponentType(const QString& id) const;
    QStringList getActuatorsByType(const QString& type) const;
    QStringList getSensorsByType(const QString& type) const;
    QStringList getComponentsByType(const QString& type) const;
    QMap<QString, int> getActuatorTypeCount() const;
    QMap<QString, int> getSensorTypeCount() const;
    QMap<QString, int> getComponentTypeCount() const;
    QList<std::shared_ptr<BaseActuator>> getAllActuators() const;
    QList<std::shared_ptr<BaseSensor>> getAllSensors() const;
    QList<std::shared_ptr<BaseComponent>> getAllComponents() const;
    QStringList getActuatorIds() const;
    QStringList getSensorIds() const;
    QStringList getComponentIds() const;
    int getActuatorCount() const;
    int getSensorCount() const;
    int getComponentCount() const;

    // Enabled flags and configurations kept by the registry
    void setActuatorEnabled(const QString& id, bool enabled);
    void setSensorEnabled(const QString& id, bool enabled);
    void setComponentEnabled(const QString& id, bool enabled);
    bool isActuatorEnabled(const QString& id) const;
    bool isSensorEnabled(const QString& id) const;
    bool isComponentEnabled(const QString& id) const;
    void enableAllActuators();
    void disableAllActuators();
    void enableAllSensors();
    void disableAllSensors();
    void enableAllComponents();
    void disableAllComponents();
    void setActuatorConfig(const QString& id, const QJsonObject& config);
    void setSensorConfig(const QString& id, const QJsonObject& config);
    void setComponentConfig(const QString& id, const QJsonObject& config);
    QJsonObject getActuatorConfig(const QString& id) const;
    QJsonObject getSensorConfig(const QString& id) const;
    QJsonObject getComponentConfig(const QString& id) const;

    // Ids
    bool isValidId(const QString& id) const;
    // "<prefix>_<n>" with the smallest n from 1 that names no actuator and
    // no sensor.
    QString generateUniqueId(const QString& prefix) const;
    // "<prefix>_<n>" with the smallest n from 1 that names no registered
    // component and is not in `alsoTaken` (ids of live, unregistered ones).
    QString generateUniqueComponentId(const QString& prefix, const QStringList& alsoTaken) const;

    void removeUnusedResources();
    void emitActuatorChanged(const QString& id);
    void emitSensorChanged(const QString& id);

    // The project's "resources" document
    QJsonDocument serialize() const;
    // What it had to drop or could not keep as saved (an element that is no
    // object or lacks "type", "id" or "name", a device it could not build
    // or register, one replaced by a later element of its id, a value the
    // device did not keep) is appended to `repairs`, when given, one line
    // each in the user's words.
    void deserialize(const QJsonDocument& document, QStringList* repairs = nullptr);
    bool saveToFile(const QString& path);
    bool loadFromFile(const QString& path);

    // Brings the single instance back to the state it had when it was
    // created: all maps empty and every signal connection dropped, with no
    // signal and no log line. Meant for tests, so that none of them sees
    // another's devices or listeners.
    void resetForTesting();

signals:
    void actuatorRegistered(const QString& id);
    void actuatorUnregistered(const QString& id);
    void sensorRegistered(const QString& id);
    void sensorUnregistered(const QString& id);
    void componentRegistered(const QString& id);
    void componentUnregistered(const QString& id);
    void actuatorStateChanged(const QString& id, bool enabled);
    void sensorStateChanged(const QString& id, bool enabled);
    void componentStateChanged(const QString& id, bool enabled);
    void actuatorConfigChanged(const QString& id, const QJsonObject& config);
    void sensorConfigChanged(const QString& id, const QJsonObject& config);
    void componentConfigChanged(const QString& id, const QJsonObject& config);
    void resourcesCleared();
    void resourcesLoaded();

public:
    // How a load names one device kind for the user: its section key
    // ("actuators") and its noun ("执行器").
    struct SectionWords {
        const char* key;
        const char* noun;
    };

private:
    explicit ResourceManager(QObject* parent = nullptr);

    void readActuators(const QJsonValue& section, QStringList* repairs);
    void readSensors(const QJsonValue& section, QStringList* repairs);
    void readComponents(const QJsonValue& section, QStringList* repairs);
    template <class Device, class Type>
    void readSection(const QJsonValue& section, const SectionWords& words, QStringList* repairs,
                     RegistryTable<Device>& table,
                     std::shared_ptr<Device> (*create)(Type, const QString&, const QString&),
                     Type (*typeFromText)(const QString&),
                     bool (ResourceManager::*registerOne)(std::shared_ptr<Device>),
                     void (ResourceManager::*bind)(Device&, const QJsonObject&) = nullptr);
    // Binds a component just read to the registry's devices named by its
    // saved member ids; see the definition.
    void bindComponentMembers(BaseComponent& component, const QJsonObject& element);
    // Unregisters the devices that the component's own construction put
    // into the registry and that no registered component holds.
    void rollBackMembers(const BaseComponent& component);

    static std::unique_ptr<ResourceManager> s_instance;
    static std::once_flag s_onceFlag;

    RegistryTable<BaseActuator> m_actuators;
    RegistryTable<BaseSensor> m_sensors;
    RegistryTable<BaseComponent> m_components;
};
