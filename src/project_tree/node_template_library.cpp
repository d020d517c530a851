#include "project_tree/node_template_library.h"

#include "graph/node_node.h"
#include "project_tree/builtin_node_templates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace {

QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

bool nonEmptyText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() && !value.toString().isEmpty();
}

QString newUserId()
{
    return QStringLiteral("user.%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QJsonObject skeleton()
{
    const QJsonObject nodeObject{
        {"title", QStringLiteral("新模板节点")}, {"nodeType", QStringLiteral("FLOWCHART")},
        {"inputs", 1}, {"outputs", 1}, {"properties", QJsonArray()}, {"states", QJsonArray()},
        {"actions", QJsonArray()},
    };
    return QJsonObject{
        {"name", QStringLiteral("新模板")}, {"category", QString::fromUtf8(NodeTemplateLibrary::kMyTemplates)},
        {"description", QString()}, {"tags", QJsonArray()}, {"requiredActuators", QJsonArray()},
        {"requiredSensors", QJsonArray()}, {"requiredVariables", QJsonArray()}, {QLatin1String(NodeTemplateLibrary::kNodeObjectKey), nodeObject},
    };
}

// Keeps an unreadable user file beside the original name so that saving
// cannot destroy it (moved, or copied when part of it was read); the name
// says when. Empty when that failed.
QString keepFileAside(const QString& path, bool move)
{
    const QString aside =
        path + QStringLiteral(".broken-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool kept = move ? QFile::rename(path, aside) : QFile::copy(path, aside);
    return kept ? aside : QString();
}

} // namespace

void NodeTemplateLibrary::addBuiltinTemplates()
{
    m_templates.append(nodetemplates::builtinTemplates());
}

bool NodeTemplateLibrary::isBuiltin(const QJsonObject& entry)
{
    return entry.value(QStringLiteral("builtin")).toBool(false);
}

std::optional<QJsonObject> NodeTemplateLibrary::sanitized(const QJsonObject& entry, QString* why)
{
    auto refuse = [&](const QString& reason) -> std::optional<QJsonObject> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QLatin1String nodeKey(NodeTemplateLibrary::kNodeObjectKey);
    const QLatin1String formerKey(NodeTemplateLibrary::kFormerNodeObjectKey);
    QJsonObject out = entry;
    // Only an entry that lacks the node key is moved over; where both are
    // there, the other one is a key like any this library does not know and
    // travels with the template unchanged.
    if (!out.contains(nodeKey) && out.contains(formerKey)) {
        out.insert(nodeKey, out.value(formerKey));
        out.remove(formerKey);
    }
    const QJsonValue nodeValue = out.value(nodeKey);
    if (nodeValue.isUndefined())
        return out;
    if (!nodeValue.isObject())
        return refuse(QStringLiteral("模板 \"%1\" 的 %2 不是对象").arg(textOf(entry, "name"), nodeKey));
    QJsonObject nodeObject = nodeValue.toObject();
    for (const char* key : {"properties", "states", "actions"}) {
        const QJsonValue list = nodeObject.value(QLatin1String(key));
        if (!list.isUndefined() && !list.isArray())
            return refuse(QStringLiteral("模板 \"%1\" 的 %2 不是数组").arg(textOf(entry, "name"), QLatin1String(key)));
    }
    // Socket counts are bounded as a project file's are: a node never gets
    // more sockets than its editor allows.
    for (const char* key : {"inputs", "outputs"}) {
        const QJsonValue count = nodeObject.value(QLatin1String(key));
        if (count.isUndefined())
            continue;
        if (!count.isDouble() || !std::isfinite(count.toDouble()))
            return refuse(QStringLiteral("模板 \"%1\" 的 %2 不是数字").arg(textOf(entry, "name"), QLatin1String(key)));
        const double bounded = std::clamp(std::floor(count.toDouble()), double(Node::kMinSocketCount),
                                          double(Node::kMaxSocketCount));
        nodeObject.insert(QLatin1String(key), int(bounded));
    }
    out.insert(nodeKey, nodeObject);
    return out;
}

NodeTemplateLibrary::LoadOutcome NodeTemplateLibrary::loadUserFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return LoadOutcome::Missing;
    auto keepAside = [&](const std::string& reason, bool move) {
        spdlog::warn("[NodeTemplateLibrary] 用户模板文件解析失败: {}", reason);
        file.close();
        m_keptAside = keepFileAside(path, move);
        m_mayWrite = !m_keptAside.isEmpty();
        return m_mayWrite ? LoadOutcome::KeptAside : LoadOutcome::Protected;
    };
    if (!file.open(QIODevice::ReadOnly)) {
        spdlog::warn("[NodeTemplateLibrary] 无法打开用户模板文件: {}", path.toStdString());
        // What cannot be read must not be replaced by what little we hold.
        m_mayWrite = false;
        return LoadOutcome::Protected;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return keepAside(error.errorString().toStdString(), true);
    if (!document.isArray())
        return keepAside(error.errorString().toStdString(), true);

    const QJsonArray array = document.array();
    QString rejected;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        QString why;
        std::optional<QJsonObject> entry = sanitized(element.toObject(), &why);
        if (!entry) {
            rejected = why;
            continue;
        }
        entry->insert(QStringLiteral("builtin"), false);
        if (!nonEmptyText(*entry, "category"))
            entry->insert(QStringLiteral("category"), QString::fromUtf8(kMyTemplates));
        m_templates.append(*entry);
    }
    spdlog::info("[NodeTemplateLibrary] 加载用户模板 {} 条", array.size());
    // The next save would drop what was refused: the file as it was stays.
    if (!rejected.isEmpty())
        return keepAside(rejected.toStdString(), false);
    return LoadOutcome::Loaded;
}

bool NodeTemplateLibrary::saveUserFile(const QString& path, QString* error) const
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!m_mayWrite) {
        const QString reason = QStringLiteral("用户模板文件无法读取，为保护其中的模板不覆盖它: %1").arg(path);
        spdlog::warn("[NodeTemplateLibrary] {}", reason.toStdString());
        return fail(reason);
    }
    QJsonArray array;
    for (const QJsonObject& entry : m_templates)
        if (!isBuiltin(entry))
            array.append(entry);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        spdlog::warn("[NodeTemplateLibrary] 无法写入用户模板文件");
        return fail(QStringLiteral("无法写入用户模板文件: %1").arg(path));
    }
    file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        spdlog::warn("[NodeTemplateLibrary] 用户模板保存 commit 失败");
        return fail(QStringLiteral("用户模板保存失败: %1").arg(path));
    }
    return true;
}

bool NodeTemplateLibrary::importObject(QJsonObject entry)
{
    QString why;
    std::optional<QJsonObject> checked = sanitized(entry, &why);
    if (!checked) {
        spdlog::warn("[NodeTemplateLibrary] 跳过无效模板: {}", why.toStdString());
        return false;
    }
    entry = *checked;
    entry.insert(QStringLiteral("builtin"), false);
    if (!nonEmptyText(entry, "id"))
        entry.insert(QStringLiteral("id"), newUserId());
    if (!nonEmptyText(entry, "category"))
        entry.insert(QStringLiteral("category"), QString::fromUtf8(kMyTemplates));
    m_templates.append(entry);
    return true;
}

int NodeTemplateLibrary::addCopyOf(int index)
{
    QJsonObject entry = isValidIndex(index) ? m_templates.at(index) : skeleton();
    entry.insert(QStringLiteral("id"), newUserId());
    entry.insert(QStringLiteral("builtin"), false);
    entry.insert(QStringLiteral("author"), QStringLiteral("用户"));
    entry.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    entry.insert(QStringLiteral("name"), textOf(entry, "name") + QStringLiteral(" (副本)"));
    m_templates.append(entry);
    return int(m_templates.size()) - 1;
}

bool NodeTemplateLibrary::remove(int index)
{
    if (!isValidIndex(index) || isBuiltin(m_templates.at(index)))
        return false;
    m_templates.removeAt(index);
    return true;
}

QJsonObject NodeTemplateLibrary::nodeObjectToInsert(int index) const
{
    if (!isValidIndex(index))
        return QJsonObject();
    const QJsonObject& entry = m_templates.at(index);
    QJsonObject nodeObject = entry.value(QLatin1String(NodeTemplateLibrary::kNodeObjectKey)).toObject();
    nodeObject.insert(QStringLiteral("__templateName"), textOf(entry, "name"));
    return nodeObject;
}

int NodeTemplateLibrary::countInCategory(const QString& category) const
{
    return int(std::count_if(m_templates.cbegin(), m_templates.cend(),
                             [&](const QJsonObject& t) { return textOf(t, "category") == category; }));
}

int NodeTemplateLibrary::userTemplateCount() const
{
    return int(std::count_if(m_templates.cbegin(), m_templates.cend(),
                             [](const QJsonObject& t) { return !isBuiltin(t); }));
}

QList<int> NodeTemplateLibrary::filtered(const QString& category, const QString& searchText) const
{
    const bool mine = category == QString::fromUtf8(kMyTemplates);
    const QString filter = searchText.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < m_templates.size(); ++i) {
        const QJsonObject& t = m_templates.at(i);
        const bool inCategory = mine ? !isBuiltin(t) : category.isEmpty() || textOf(t, "category") == category;
        if (!inCategory)
            continue;
        if (!filter.isEmpty()) {
            bool found = textOf(t, "name").toLower().contains(filter) ||
                         textOf(t, "description").toLower().contains(filter);
            for (const QJsonValue& tag : t.value(QStringLiteral("tags")).toArray())
                found = found || tag.toString().toLower().contains(filter);
            if (!found)
                continue;
        }
        out.append(i);
    }
    return out;
}

QString NodeTemplateLibrary::userTemplatesFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.orvanta");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/node_templates.json");
}
