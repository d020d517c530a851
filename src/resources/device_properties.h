#pragma once

#include "resources/named_state_tracker.h"
#include "resources/state_config.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaEnum>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The members that actuators and sensors hold alike: identity, the enabled
// flag, the configuration object and the named parameters, with the rules
// both follow (every stored parameter is mirrored into the configuration;
// a parameter read falls back to the configuration). The device keeps its
// own type and run state, and emits its own signals around these calls.
class DeviceProperties {
public:
    DeviceProperties(const QString& deviceId, const QString& deviceName) : id(deviceId), name(deviceName) {}

    // Stores the text in one of the text fields; true when it changed, so
    // the caller emits the field's change signal.
    static bool assign(QString& field, const QString& text);

    // Parameter map and configuration
    void storeParameter(const QString& key, const QVariant& value);
    QVariant parameter(const QString& key, const QVariant& defaultValue) const;
    QVariant configValue(const QString& key, const QVariant& defaultValue) const;
    // A copy of the configuration with one key set, for the device to apply.
    QJsonObject configWith(const QString& key, const QVariant& value) const;

    // JSON: "id", "name", "type", "description", "location", "enabled",
    // "state"; then, when not empty, "config" and "parameters".
    void writeIdentity(QJsonObject& json, const QString& typeString, int state) const;
    void writeSettings(QJsonObject& json) const;
    // The members of a saved "parameters" object as the device stores them,
    // in key order ("ioConfigs" given as an array becomes IO point records).
    static QList<QPair<QString, QVariant>> parametersFromJson(const QJsonObject& parameters);
    // Whether a stored run state is one of `states`; warns when it is not.
    static bool isRunState(const QMetaEnum& states, int value, const QString& deviceId);

    // "ID", "Name", "Type", "State", "Enabled" lines, and the optional
    // "Description" and "Location" lines that close the list.
    QStringList diagnosticHead(const QString& typeString, int state) const;
    void appendDiagnosticTail(QStringList& lines) const;

    QString id;
    QString name;
    QString description;
    QString location;
    bool enabled = true;
    QJsonObject config;
    QMap<QString, QVariant> parameters;
};

// Reading the device JSON object that actuators and sensors share. Each key
// is optional (a missing key keeps the current value) and goes through the
// device's own setters, so their signals follow in the order of the keys.

// "name", "description", "location", "enabled", "state". A "state" that
// names no run state of the device is refused with a warning: the device
// keeps the state it has (a loaded device its default).
template <class Device>
void readIdentityJson(Device& device, const QJsonObject& json)
{
    auto has = [&](const char* key) { return json.contains(QLatin1String(key)); };
    auto at = [&](const char* key) { return json.value(QLatin1String(key)); };
    if (has("name"))
        device.setName(at("name").toString());
    if (has("description"))
        device.setDescription(at("description").toString());
    if (has("location"))
        device.setLocation(at("location").toString());
    if (has("enabled"))
        device.setEnabled(at("enabled").toBool(false));
    if (has("state")) {
        using State = decltype(device.getState());
        const int state = at("state").toInt(0);
        if (DeviceProperties::isRunState(QMetaEnum::fromType<State>(), state, device.getId()))
            device.setState(static_cast<State>(state));
    }
}

// "config", then every member of "parameters" in key order.
template <class Device>
void readSettingsJson(Device& device, const QJsonObject& json)
{
    if (json.contains(QLatin1String("config")))
        device.setConfig(json.value(QLatin1String("config")).toObject());
    if (json.contains(QLatin1String("parameters"))) {
        const QJsonObject parameters = json.value(QLatin1String("parameters")).toObject();
        for (const auto& [key, value] : DeviceProperties::parametersFromJson(parameters))
            device.setParameter(key, value);
    }
}

// Every parameter into the configuration again, as reading the device's
// saved object mirrors each saved parameter: `setConfig` replaces the
// configuration whole and leaves out the parameters it does not name (the
// signal type a command set before it, a setting of the device's former
// kind), which a project saved and opened again would then carry in its
// configuration as well. A command that gives a device its parameters and
// configuration calls this last, so that what it saves reads back the same.
template <class Device>
void mirrorParametersIntoConfig(Device& device)
{
    const QJsonObject config = device.getConfig();
    for (const QString& key : device.getParameterKeys()) {
        const QVariant value = device.getParameter(key);
        if (config.value(key) != QJsonValue::fromVariant(value))
            device.setParameter(key, value);
    }
}

// "stateConfig", and only with it "currentState". Only a state of the
// configuration just taken over may become current; a refused
// configuration leaves the device as it was.
template <class Device>
void readStateJson(Device& device, NamedStateTracker& states, const QString& deviceId, const QJsonObject& json)
{
    if (!json.contains(QLatin1String("stateConfig")))
        return;
    StateConfig config;
    config.fromJson(json.value(QLatin1String("stateConfig")).toObject());
    device.setStateConfig(config);
    if (config.validate() && json.contains(QLatin1String("currentState")))
        states.restoreCurrent(deviceId, json.value(QLatin1String("currentState")).toString());
}
