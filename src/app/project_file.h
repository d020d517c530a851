#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Scene;

// The project file as the main window writes it, the recent list, the title
// and the folders.
namespace projectfile {

constexpr int kMaxRecentFiles = 10;
inline const char* const kFileFilter = "项目文件 (*.json);;所有文件 (*.*)";

// Writes the scene's whole document, its "commInterfaces" included, built
// in memory and written once through QSaveFile (indented, keys sorted), so a
// failed write leaves the previous file whole. False with the reason in
// `error` when the file could not be written.
bool writeProject(Scene& scene, const QString& path, QString* error = nullptr);

// The recent list with `path` moved to the front, duplicates dropped, at
// most kMaxRecentFiles entries.
QStringList withRecentFile(QStringList recent, const QString& path);

// "<product> - <file name without its last extension>" or " - 未命名项目",
// with " *" while modified.
QString windowTitle(const QString& product, const QString& projectPath, bool modified);

// "autosave_yyyyMMdd_HHmmss.json".
QString autoSaveFileName(const QDateTime& when);

// "OrvantaProjects" under the documents folder (or the home folder).
QString documentsProjectFolder();

} // namespace projectfile
