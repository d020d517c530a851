#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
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
