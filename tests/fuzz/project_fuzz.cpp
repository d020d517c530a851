// A project file's bytes loaded into a scene, as opening the file does, and
// the program image built from it, as the dump and the download do.
#include "fuzz_support.h"

#include "app/default_devices.h"
#include "app/image_text.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    static const bool installed = [] {
        DefaultDevices::create();
        QDMNodeContentWidget::installAsNodeContent();
        return true;
    }();
    (void)installed;
    if (size > 256 * 1024)
        return 0;

    const QString path = fuzzsupport::writeScratchFile(QStringLiteral("project.json"), data, size);

    // Read once, as the window opens a project: the document with its
    // interfaces, then the image.
    rapidjson::Document document;
    QString error;
    if (!Scene::readProjectFile(path.toStdString(), document, error))
        return 0;
    auto scene = std::make_shared<Scene>();
    Node::m_count = 0;
    if (!scene->loadProject(document))
        return 0;
    if (const std::optional<QByteArray> commBytes = scene->commInterfaces().assemble())
        buildProgramImage(scene, *commBytes);
    return 0;
}
