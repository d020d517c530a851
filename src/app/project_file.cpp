#include "app/project_file.h"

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

bool writeProject(Scene& scene, const QString& path, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };

    const rapidjson::Document document = scene.serializeProject();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);

    QJsonParseError parseError;
    QJsonDocument json = QJsonDocument::fromJson(QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())),
                                                 &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return fail(QStringLiteral("项目文档无法转换为JSON: %1").arg(parseError.errorString()));
    const QByteArray bytes = json.toJson(QJsonDocument::Indented);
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
