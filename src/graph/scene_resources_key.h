#pragma once

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// The device registry's share of the project file ("resources"), kept apart
// so that the scene does not depend on how the registry is reached.
namespace sceneresources {

// The registry's document root, or nothing when there is no registry.
std::optional<QJsonObject> registryObject();

// Clears the registry and registers the devices of the document; false when
// there is no registry.
bool replaceRegistry(const QJsonDocument& document);

} // namespace sceneresources
