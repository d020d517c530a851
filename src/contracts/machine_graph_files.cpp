/*
 * Writes the diagrams as UTF-8 files and clears away flowcharts that are no longer produced. The
 * state diagram is saved first, then the flowcharts; old files are deleted last, once all paths of
 * this run are known. A failed write is recorded in the report and the work goes on.
 */
#include "contracts/machine_graph_files.h"

#include "contracts/action_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

bool writeUtf8(const QString& path, const QString& text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure too, and nothing replaces the target before commit
    // succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return false;
    }
    return true;
}

QString failure(const QString& path) { return QStringLiteral("无法写入文件：\n") + path; }

}  // namespace

QString MachineGraphFiles::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/状态机图");
}

GraphWriteReport MachineGraphFiles::write(const QString& folder, const QString& stateFileName, const QString& stateText,
                                          const QMap<QString, QString>& flows, const QStringList& previous)
{
    GraphWriteReport report;
    // A folder that can't be made shows up as failed writes below.
    QDir().mkpath(folder);
    const QString statePath = folder + QLatin1Char('/') + stateFileName;
    report.stateDiagramWritten = writeUtf8(statePath, stateText);
    if (!report.stateDiagramWritten)
        report.failures << failure(statePath);

    const QString actionFolder = folder + QLatin1Char('/') + QString::fromUtf8(kActionFolder);
    QDir().mkpath(actionFolder);
    const QMap<QString, QString> fileNames = ActionFileNames::forActions(flows.keys());
    QStringList produced;
    for (auto it = flows.cbegin(); it != flows.cend(); ++it) {
        const QString path = actionFolder + QLatin1Char('/') + fileNames.value(it.key());
        // Listed before the write is tried, so that a file whose update failed is not deleted
        // below as outdated.
        produced << QFileInfo(path).absoluteFilePath();
        if (writeUtf8(path, it.value()))
            report.actionFiles << path;
        else
            report.failures << failure(path);
    }

    const QString ownFolder = QFileInfo(actionFolder).absoluteFilePath();
    for (const QString& old : previous) {
        const QFileInfo info(old);
        // Paths are compared in absolute form, since previous may hold relative ones; files in
        // subfolders of the action folder are left alone.
        if (info.absolutePath() != ownFolder || produced.contains(info.absoluteFilePath()) || !info.isFile())
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            report.removed << old;
    }
    return report;
}
