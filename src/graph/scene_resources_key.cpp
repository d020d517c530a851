/*
 * Turns the registry singleton into JSON and back, and keeps one process-wide hook that the two
 * hook functions share. A null registry is reported to the caller and not treated as an empty one.
 */
#include "graph/scene_resources_key.h"

#include "resources/resource_manager.h"

namespace sceneresources {

namespace {
DeviceVariablesHook& hookStorage()
{
    // Built on the first call, so a hook can be installed even during static initialisation.
    static DeviceVariablesHook hook;
    return hook;
}
} // namespace

void setDeviceVariablesHook(DeviceVariablesHook hook)
{
    hookStorage() = std::move(hook);
}

void ensureDeviceVariables()
{
    if (const DeviceVariablesHook& hook = hookStorage())
        hook();
}

std::optional<QJsonObject> registryObject()
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return std::nullopt;
    return registry->serialize().object();
}

bool replaceRegistry(const QJsonDocument& document, QStringList* repairs)
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return false;
    registry->clear();
    registry->deserialize(document, repairs);
    return true;
}

} // namespace sceneresources
