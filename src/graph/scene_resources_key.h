#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

// The device registry's share of the project file ("resources"), kept apart
// so that the scene does not depend on how the registry is reached.
namespace sceneresources {

// The registry's document root, or nothing when there is no registry.
std::optional<QJsonObject> registryObject();

// Clears the registry and registers the devices of the document; false when
// there is no registry. What the registry could not read as it stands is
// appended to `repairs`, when given.
bool replaceRegistry(const QJsonDocument& document, QStringList* repairs = nullptr);

// Creates the variables that the registered devices stand for where the
// store lacks them; installed by the layer that knows the devices' channels.
using DeviceVariablesHook = std::function<void()>;
void setDeviceVariablesHook(DeviceVariablesHook hook);
// Runs the installed hook (nothing without one); called once the registry
// and the variable store of a project are read.
void ensureDeviceVariables();

} // namespace sceneresources
