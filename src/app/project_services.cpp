#include "app/project_services.h"

#include "app/default_devices.h"
#include "graph/scene_resources_key.h"
#include "node_content/node_content_widget.h"

void installProjectServices()
{
    QDMNodeContentWidget::installAsNodeContent();
    sceneresources::setDeviceVariablesHook([] { DeviceVariables::createForRegisteredDevices(); });
}

void startProjectStores()
{
    DefaultDevices::create();
}
