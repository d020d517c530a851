#include "resources/device_properties.h"

#include "resources/component_config_dialog.h"

#include <QJsonArray>
#include <QJsonValue>

#include <spdlog/spdlog.h>

namespace {

using IoConfigList = QList<ComponentConfigDialog::IoConfig>;

const QLatin1String kIoConfigs("ioConfigs");

QJsonArray ioConfigsToJson(const IoConfigList& list)
{
    QJsonArray array;
    for (const ComponentConfigDialog::IoConfig& io : list) {
        QJsonObject entry;
        entry.insert(QStringLiteral("address"), io.address);
        entry.insert(QStringLiteral("note"), io.note);
        array.append(entry);
    }
    return array;
}

IoConfigList ioConfigsFromJson(const QJsonArray& array)
{
    IoConfigList list;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        ComponentConfigDialog::IoConfig io;
        io.address = entry.value(QStringLiteral("address")).toString();
        io.note = entry.value(QStringLiteral("note")).toString();
        list.append(io);
    }
    return list;
}

} // namespace

bool DeviceProperties::isRunState(const QMetaEnum& states, int value, const QString& deviceId)
{
    if (states.valueToKey(value))
        return true;
    spdlog::warn("设备 {} 的运行状态 {} 无效，已忽略", deviceId.toStdString(), value);
    return false;
}

bool DeviceProperties::assign(QString& field, const QString& text)
{
    if (text == field)
        return false;
    field = text;
    return true;
}

void DeviceProperties::storeParameter(const QString& key, const QVariant& value)
{
    parameters.insert(key, value);
    config.insert(key, QJsonValue::fromVariant(value));
}

QVariant DeviceProperties::parameter(const QString& key, const QVariant& defaultValue) const
{
    const auto it = parameters.constFind(key);
    if (it != parameters.constEnd() && it.value().isValid())
        return it.value();
    return configValue(key, defaultValue);
}

QVariant DeviceProperties::configValue(const QString& key, const QVariant& defaultValue) const
{
    const auto it = config.constFind(key);
    if (it == config.constEnd())
        return defaultValue;
    return it.value().toVariant();
}

QJsonObject DeviceProperties::configWith(const QString& key, const QVariant& value) const
{
    QJsonObject copy = config;
    copy.insert(key, QJsonValue::fromVariant(value));
    return copy;
}

void DeviceProperties::writeIdentity(QJsonObject& json, const QString& typeString, int state) const
{
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("type"), typeString);
    json.insert(QStringLiteral("description"), description);
    json.insert(QStringLiteral("location"), location);
    json.insert(QStringLiteral("enabled"), enabled);
    json.insert(QStringLiteral("state"), state);
}

void DeviceProperties::writeSettings(QJsonObject& json) const
{
    if (!config.isEmpty())
        json.insert(QStringLiteral("config"), config);
    if (parameters.isEmpty())
        return;
    QJsonObject saved;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        if (it.key() == kIoConfigs) {
            // A value that is no list of IO points is left out rather than
            // written as something that reads back differently.
            if (it.value().canConvert<IoConfigList>())
                saved.insert(it.key(), ioConfigsToJson(it.value().value<IoConfigList>()));
            continue;
        }
        saved.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    json.insert(QStringLiteral("parameters"), saved);
}

QList<QPair<QString, QVariant>> DeviceProperties::parametersFromJson(const QJsonObject& saved)
{
    QList<QPair<QString, QVariant>> entries;
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        if (it.key() == kIoConfigs && it.value().isArray())
            entries.append({it.key(), QVariant::fromValue(ioConfigsFromJson(it.value().toArray()))});
        else
            entries.append({it.key(), it.value().toVariant()});
    }
    return entries;
}

QStringList DeviceProperties::diagnosticHead(const QString& typeString, int state) const
{
    QStringList lines;
    lines << QStringLiteral("ID: %1").arg(id) << QStringLiteral("Name: %1").arg(name)
          << QStringLiteral("Type: %1").arg(typeString) << QStringLiteral("State: %1").arg(state)
          << QStringLiteral("Enabled: %1").arg(enabled ? QStringLiteral("Yes") : QStringLiteral("No"));
    return lines;
}

void DeviceProperties::appendDiagnosticTail(QStringList& lines) const
{
    if (!description.isEmpty())
        lines << QStringLiteral("Description: %1").arg(description);
    if (!location.isEmpty())
        lines << QStringLiteral("Location: %1").arg(location);
}
