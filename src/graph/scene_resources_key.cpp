#include "graph/scene_resources_key.h"

// The device registry is not part of the tree yet: until it is, a project
// carries no "resources" key and a file's "resources" are not applied.
namespace sceneresources {

std::optional<QJsonObject> registryObject()
{
    return std::nullopt;
}

bool replaceRegistry(const QJsonDocument&)
{
    return false;
}

} // namespace sceneresources
