#include "app/dump_mode.h"

#include "app/image_text.h"
#include "app/project_services.h"
#include "graph/node_scene.h"
#include "graph/project_loader.h"

#include <QFileInfo>

#include <optional>

namespace dumpmode {

int runDump(const QString& path, std::FILE* out)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return NoSuchFile;

    // The project is read as the window reads its first one: with the
    // application's node content and the fixed device set, which a file
    // without devices keeps.
    installProjectServices();
    startProjectStores();
    projectloader::LoadedProject loaded;
    try {
        loaded = projectloader::load(path);
    } catch (...) {
        return LoadFailed;
    }
    if (!loaded)
        return LoadFailed;
    if (loaded.project->getNodes().isEmpty())
        return NoNodes;

    ProgramImageResult image;
    try {
        const std::optional<QByteArray> commBytes = loaded.project->commInterfaces().assemble();
        if (!commBytes)
            return EncodingFailed;
        image = buildProgramImage(loaded.project, *commBytes);
    } catch (...) {
        return EncodingFailed;
    }
    if (!image.ok)
        return EncodingFailed;

    const QByteArray line = image.text.toUtf8() + '\n';
    if (std::fwrite(line.constData(), 1, size_t(line.size()), out) != size_t(line.size()) || std::fflush(out) != 0)
        return EncodingFailed;
    return Printed;
}

} // namespace dumpmode
