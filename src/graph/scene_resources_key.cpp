#include "graph/scene_resources_key.h"

#include "resources/resource_manager.h"

namespace sceneresources {

std::optional<QJsonObject> registryObject()
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return std::nullopt;
    return registry->serialize().object();
}

bool replaceRegistry(const QJsonDocument& document)
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return false;
    registry->clear();
    registry->deserialize(document);
    return true;
}

} // namespace sceneresources
