#include "graph/project_loader.h"

#include "graph/node_scene.h"

#include <rapidjson/document.h>

namespace projectloader {

LoadedProject load(const QString& path, const std::shared_ptr<Scene>& document)
{
    rapidjson::Document file;
    QString error;
    QStringList textRepairs;
    if (!Scene::readProjectFile(path.toStdString(), file, error, &textRepairs))
        return {nullptr, error};
    std::shared_ptr<Scene> project = document ? document : std::make_shared<Scene>();
    // The document resets the id counters itself once it has taken the
    // file (nodes from 1, then after the largest ids read), so a refused
    // file leaves the open project's counters alone.
    if (!project->loadProject(file, textRepairs))
        return {nullptr, project->getLastError()};
    return {project, QString()};
}

} // namespace projectloader
