#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What one write of the machine graph's texts did.
struct GraphWriteReport {
    bool stateDiagramWritten = false;
    QStringList actionFiles;   // paths of the flowcharts written, in action name order
    QStringList failures;      // "无法写入文件：\n" + path, one per file not written
    QStringList removed;       // earlier flowcharts of this tool that were taken away
};

// Writes the state diagram and one ".mmd" flowchart per action into a
// folder and its "动作图" subfolder. Every file goes through QSaveFile, so a
// failed write leaves the old file whole; only what was written is counted,
// and every failure is reported. Files in the action folder that this tool
// did not write are never touched.
class MachineGraphFiles {
public:
    MachineGraphFiles() = delete;

    // The per-user folder for the analysis' latest results (the application
    // folder is often read-only).
    static QString dataFolder();

    static constexpr const char* kActionFolder = "动作图";

    // `previous`: the action files an earlier write of this tool reported;
    // those that this write does not produce again are removed.
    static GraphWriteReport write(const QString& folder, const QString& stateFileName, const QString& stateText,
                                  const QMap<QString, QString>& flows, const QStringList& previous = {});
};
