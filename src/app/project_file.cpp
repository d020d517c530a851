#include "app/project_file.h"

#include "graph/graph_json.h"
#include "graph/node_scene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace projectfile {

bool writeProject(Scene& scene, const QString& path, const QJsonArray& commInterfaces, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };

    const rapidjson::Document document = scene.serialize();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);

    QJsonParseError parseError;
    QJsonDocument json = QJsonDocument::fromJson(QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())),
                                                 &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return fail(QStringLiteral("项目文档无法转换为JSON: %1").arg(parseError.errorString()));
    QJsonObject root = json.object();
    root.insert(QStringLiteral("commInterfaces"), commInterfaces);

    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法打开文件进行写入: %1（%2）").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("写入文件失败: %1（%2）").arg(path, reason));
    }
    return true;
}

bool readCommInterfaces(const rapidjson::Value& root, std::optional<CommInterfaceList>& interfaces, QString* error)
{
    interfaces.reset();
    const rapidjson::Value* array = graphjson::arrayMember(root, "commInterfaces");
    if (!array)
        return true;
    const std::optional<QJsonDocument> document = graphjson::toQtDocument(*array);
    if (!document || !document->isArray())
        return true;
    CommInterfaceList list;
    if (!list.deserialize(document->array(), error))
        return false;
    interfaces = list;
    return true;
}

QStringList withRecentFile(QStringList recent, const QString& path)
{
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kMaxRecentFiles)
        recent.removeLast();
    return recent;
}

QString windowTitle(const QString& product, const QString& projectPath, bool modified)
{
    QString title = product;
    if (!projectPath.isEmpty()) {
        QString name = QFileInfo(projectPath).fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            name.truncate(dot);
        title += QStringLiteral(" - ") + name;
    } else {
        title += QStringLiteral(" - 未命名项目");
    }
    if (modified)
        title += QStringLiteral(" *");
    return title;
}

QString autoSaveFileName(const QDateTime& when)
{
    return QStringLiteral("autosave_%1.json").arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QString documentsProjectFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("OrvantaProjects"));
}

} // namespace projectfile
