// Auto-save: the project is written at a chosen interval of whole minutes;
// an untitled project with nodes gets a time-stamped file at its first one.
#include "app/mainwindow.h"

#include "app/held_edits_text.h"
#include "app/wheel_guard.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_scene.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

#include <spdlog/spdlog.h>

namespace {
// Both keys are read by loadAutoSaveSettings and written by saveAutoSaveSettings; changing the
// text of either makes the next load fall back to its default, off or 5 minutes.
const QString kEnabledKey = QStringLiteral("AutoSave/Enabled");
const QString kIntervalKey = QStringLiteral("AutoSave/IntervalMinutes");
constexpr int kMillisecondsPerMinute = 60000;
} // namespace

// Builds the controls and the idle timer. Nothing starts here: the box is unchecked and the timer
// is started only through updateGlobalAutoSaveTimer.
void MainWindow::setupAutoSaveControls()
{
    // An expanding empty widget takes up the free width and so pushes the auto-save controls to
    // the far end of the tool bar.
    auto* spacer = new QWidget(debugToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    debugToolBar->addWidget(spacer);
    debugToolBar->addWidget(new QLabel(QStringLiteral("自动保存："), debugToolBar));

    autoSaveCheckBox = new QCheckBox(QStringLiteral("启用"), debugToolBar);
    autoSaveCheckBox->setToolTip(QStringLiteral("勾选后将按照设定的时间间隔自动保存项目文件"));
    connect(autoSaveCheckBox, &QCheckBox::toggled, this, &MainWindow::onAutoSaveToggled);
    debugToolBar->addWidget(autoSaveCheckBox);

    autoSaveIntervalSpinBox = new QSpinBox(debugToolBar);
    // Range and value are set before valueChanged is connected. Otherwise these calls would reach
    // onAutoSaveIntervalChanged, which would write the defaults over the stored settings.
    autoSaveIntervalSpinBox->setRange(1, 240);
    autoSaveIntervalSpinBox->setValue(5);
    autoSaveIntervalSpinBox->setSuffix(QStringLiteral(" 分钟"));
    autoSaveIntervalSpinBox->setToolTip(QStringLiteral("设置自动保存的时间间隔（1-240分钟）"));
    autoSaveIntervalSpinBox->setEnabled(false);
    installOwnWheelGuard(autoSaveIntervalSpinBox);
    connect(autoSaveIntervalSpinBox, &QSpinBox::valueChanged, this, &MainWindow::onAutoSaveIntervalChanged);
    debugToolBar->addWidget(autoSaveIntervalSpinBox);

    globalAutoSaveTimer = new QTimer(this);
    // The timer repeats, so one start gives a tick per interval until it is stopped.
    globalAutoSaveTimer->setSingleShot(false);
    connect(globalAutoSaveTimer, &QTimer::timeout, this, &MainWindow::onGlobalAutoSaveTimer);
}

// Needs the controls from setupAutoSaveControls and returns without effect if they are missing.
void MainWindow::loadAutoSaveSettings()
{
    if (!autoSaveCheckBox || !autoSaveIntervalSpinBox)
        return;
    QSettings settings;
    const bool enabled = settings.value(kEnabledKey, false).toBool();
    const int minutes = settings.value(kIntervalKey, 5).toInt();
    // With signals on, setValue would run onAutoSaveIntervalChanged and store the box's old state
    // before the loaded one is applied. Blocking keeps loading from writing settings.
    const bool boxWasBlocked = autoSaveCheckBox->blockSignals(true);
    const bool spinWasBlocked = autoSaveIntervalSpinBox->blockSignals(true);
    // The spin box clamps what was stored: 500 becomes 240 and 0 becomes 1. The clamped number
    // reaches the settings at the next save.
    autoSaveIntervalSpinBox->setValue(minutes);
    autoSaveCheckBox->setChecked(enabled);
    autoSaveIntervalSpinBox->blockSignals(spinWasBlocked);
    autoSaveCheckBox->blockSignals(boxWasBlocked);
    // The blocked toggled signal did not run onAutoSaveToggled, so its two visible effects,
    // enabling the spin box and updating the timer, are done by hand.
    autoSaveIntervalSpinBox->setEnabled(enabled);
    updateGlobalAutoSaveTimer();
}

void MainWindow::saveAutoSaveSettings()
{
    if (!autoSaveCheckBox || !autoSaveIntervalSpinBox)
        return;
    QSettings settings;
    settings.setValue(kEnabledKey, autoSaveCheckBox->isChecked());
    settings.setValue(kIntervalKey, autoSaveIntervalSpinBox->value());
    settings.sync();
}

// Brings the timer in line with the controls; call it after any change to either of them.
void MainWindow::updateGlobalAutoSaveTimer()
{
    if (!globalAutoSaveTimer)
        return;
    if (autoSaveCheckBox && autoSaveCheckBox->isChecked() && autoSaveIntervalSpinBox) {
        const int minutes = autoSaveIntervalSpinBox->value();
        if (minutes <= 0)
            return;
        // Five minutes give 5 * 60000 = 300000 ms, and the upper limit of 240 gives 14400000, well
        // within int. On a running timer setInterval begins the wait anew, so a changed interval
        // counts from now.
        globalAutoSaveTimer->setInterval(minutes * kMillisecondsPerMinute);
        if (!globalAutoSaveTimer->isActive())
            globalAutoSaveTimer->start();
    } else if (globalAutoSaveTimer->isActive()) {
        globalAutoSaveTimer->stop();
    }
}

void MainWindow::onAutoSaveToggled(bool checked)
{
    if (autoSaveIntervalSpinBox)
        autoSaveIntervalSpinBox->setEnabled(checked);
    updateGlobalAutoSaveTimer();
    saveAutoSaveSettings();
}

void MainWindow::onAutoSaveIntervalChanged(int)
{
    updateGlobalAutoSaveTimer();
    saveAutoSaveSettings();
}

void MainWindow::onGlobalAutoSaveTimer()
{
    // A failure box runs its own event loop; ticks delivered there would
    // open box after box.
    if (autoSaveTickRunning)
        return;
    // autoSaveTick returns from several places; setting and clearing the flag around the call
    // covers them all.
    autoSaveTickRunning = true;
    autoSaveTick();
    autoSaveTickRunning = false;
}

void MainWindow::tellAutoSaved(const QString& file)
{
    // Without a box, which would come back at every tick: the status bar
    // says what the file lacks of what node edit dialogs show.
    const QString saved = QStringLiteral("已自动保存: %1").arg(QFileInfo(file).fileName());
    const QList<HeldEdit> held = heldEdits();
    showStatus(held.isEmpty() ? saved : saved + QStringLiteral("，") + heldedits::notSavedNote(held));
}

void MainWindow::autoSaveTick()
{
    // Only an untitled project with nodes gets a generated file name. An untitled empty one falls
    // through to the path check below and is not written.
    if (scene && !scene->getNodes().isEmpty() && currentProjectPath.isEmpty()) {
        const QString folder = getDocumentsOrvantaPath();
        const QString file = QDir(folder).filePath(generateAutoSaveFileName());
        if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
            spdlog::error("[全局自动保存] 失败：无法创建目录 {}", folder.toStdString());
            showStatus(QStringLiteral("自动保存失败：无法创建目录"));
            dialogs().warning(this, QStringLiteral("自动保存失败"), QStringLiteral("无法创建默认保存目录:\n%1").arg(folder));
            return;
        }
        if (!writeProjectFile(file)) {
            showStatus(QStringLiteral("自动保存失败"));
            spdlog::error("[全局自动保存] saveToFile 失败: {}", file.toStdString());
            dialogs().warning(this, QStringLiteral("自动保存失败"), QStringLiteral("无法保存项目文件到:\n%1").arg(file));
            return;
        }
        // The path is taken over only after the write succeeded. After a failure the project stays
        // untitled and the next tick tries again with a newly generated name; after a success
        // later ticks go through saveToCurrentPath.
        currentProjectPath = file;
        lastSaveDir = folder;
        addToRecentFiles(file);
        projectModified = false;
        updateWindowTitle();
        tellAutoSaved(file);
        spdlog::info("[自动保存] 成功: {}", file.toStdString());
        return;
    }
    if (currentProjectPath.isEmpty())
        return;
    // Reached by projects that already have a file, with or without nodes. projectModified is not
    // consulted here.
    if (saveToCurrentPath()) {
        tellAutoSaved(currentProjectPath);
        spdlog::info("[自动保存] 成功: {}", currentProjectPath.toStdString());
    }
}
