// The project file life cycle of the main window: new, open, recent files,
// save, save as, the unsaved-changes question, the title and the folders.
#include "app/held_edits_text.h"
#include "app/image_text.h"
#include "app/load_progress_dialog.h"
#include "app/mainwindow.h"
#include "app/project_file.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_scene.h"
#include "graph/project_loader.h"
#include "project_tree/project_manager.h"
#include "resources/resource_manager.h"
#include "variables/project_variable_keys.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStackedWidget>
#include <QTextEdit>

#include <spdlog/spdlog.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString fileFilter()
{
    return QString::fromUtf8(projectfile::kFileFilter);
}

// Runs `load` with the progress of the scene's load shown over `window`
// (the dump loads without it).
bool withLoadProgress(QWidget* window, const std::shared_ptr<Scene>& scene, const std::function<bool()>& load)
{
    if (!scene)
        return load();
    LoadProgressDialog progress(window, *scene);
    return load();
}

} // namespace

QList<HeldEdit> MainWindow::heldEdits() const
{
    return scene ? scene->heldEdits() : QList<HeldEdit>();
}

bool MainWindow::askSaveChanges()
{
    // An edit an open node edit dialog has not written back yet has not
    // marked the project either: taken now, it is asked about and saved
    // like any other, instead of going with the project unasked. What a
    // dialog could not write back is unsaved work as well, which saving
    // does not keep: the question names it.
    if (scene)
        scene->commitPendingEdits();
    const QList<HeldEdit> held = heldEdits();
    if (!projectModified && held.isEmpty())
        return true;
    switch (dialogs().askSaveChanges(this, QStringLiteral("保存更改"), heldedits::saveChangesQuestion(held))) {
    case QMessageBox::Save:
        // Saved without what the dialogs hold back, the project is still
        // not what the user sees: the command that asked stops.
        saveProject();
        return !projectModified && heldEdits().isEmpty();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::newProject()
{
    if (!askSaveChanges())
        return;
    closeAllSubWindows();
    closeNodeEditor();
    outputView->clear();
    logView->clear();

    // Clearing the document starts its node ids at 1 again.
    scene->clear();
    // Variables and coordinates go before the default devices re-create
    // theirs, so nothing of the previous project leaks into the new one.
    ProjectVariableKeys::resetForNewProject();
    ResourceManager::getInstance()->clear();
    createDefaultActuators();
    CommInterfaceList interfaces;
    interfaces.createDefaults();
    setCommInterfaces(interfaces);
    refreshGlobalVariableTree();

    currentProjectPath.clear();
    projectModified = false;
    updateWindowTitle();
    showStatus(QStringLiteral("新建项目"));
    spdlog::debug("变量列表刷新请求（由TypedVariableDialog自动处理）");

    centralStack->setCurrentIndex(0);
    updateStatusBar();
    projectModified = false;
    updateWindowTitle();
    startPropertiesOver();
    spdlog::info("创建新项目");
}

// Reads the file once. The open document (its interfaces included) and its
// stores are replaced together, and only once everything was read; a
// failure leaves all of them as they were, with the reason in lastLoadError.
bool MainWindow::loadSceneFile(const QString& path)
{
    lastLoadError.clear();
    if (!scene)
        return false;
    if (const projectloader::LoadedProject loaded = projectloader::load(path, scene); !loaded) {
        lastLoadError = loaded.error;
        return false;
    }
    if (projectManager)
        projectManager->refreshSystemParameterDisplay();
    spdlog::debug("变量列表刷新请求（由TypedVariableDialog自动处理）");
    refreshGlobalVariableTree();
    spdlog::info("传入 {} 成功:", utf8(path));
    return true;
}

QString MainWindow::withLoadError(const QString& text) const
{
    return lastLoadError.isEmpty() ? text : text + QLatin1Char('\n') + lastLoadError;
}

void MainWindow::clearWorkbenchForOpen()
{
    closeAllSubWindows();
    closeNodeEditor();
    outputView->clear();
    logView->clear();
}

void MainWindow::openProject()
{
    if (!askSaveChanges())
        return;
    clearWorkbenchForOpen();

    const QString path = dialogs().getOpenFileName(this, QStringLiteral("打开项目"), getDefaultOpenPath(), fileFilter());
    if (path.isEmpty())
        return;
    lastOpenDir = QFileInfo(path).absolutePath();

    if (!openProjectFile(path))
        dialogs().warning(this, QStringLiteral("错误"), withLoadError(QStringLiteral("无法打开项目文件!")));
}

// Loads `path` as the open project: the path, title and recent list follow
// the file. A failed load leaves the open project as it was.
bool MainWindow::openProjectFile(const QString& path)
{
    if (!withLoadProgress(this, scene, [&] { return loadSceneFile(path); })) {
        spdlog::error("项目加载失败: {}", utf8(path));
        return false;
    }
    currentProjectPath = path;
    addToRecentFiles(path);
    projectModified = false;
    updateWindowTitle();
    showStatus(QStringLiteral("项目加载成功"));


    centralStack->setCurrentIndex(0);
    updateStatusBar();
    projectModified = false;
    updateWindowTitle();
    startPropertiesOver();
    spdlog::info("项目加载成功: {}", utf8(path));
    reportLoadRepairs();
    return true;
}

// The loaded project differs from its file where the load dropped or
// repaired something; saving it silently would write the repaired form over
// the original, so the user is told what changed and the project counts as
// modified until the user saves (or discards) it.
void MainWindow::reportLoadRepairs()
{
    const QStringList repairs = scene ? scene->loadRepairs() : QStringList();
    if (repairs.isEmpty())
        return;
    constexpr int kListed = 20;
    QStringList lines;
    for (const QString& repair : repairs.mid(0, kListed))
        lines << QStringLiteral("· ") + repair;
    if (repairs.size() > kListed)
        lines << QStringLiteral("……另有 %1 项").arg(repairs.size() - kListed);
    projectModified = true;
    updateWindowTitle();
    spdlog::warn("项目加载时有 {} 处内容被丢弃或修复", repairs.size());
    dialogs().warning(this, QStringLiteral("项目已修复"),
                      QStringLiteral("项目文件中有以下内容无法按原样读取，已丢弃或修复：\n%1\n\n"
                                     "项目已标记为已修改：保存后，文件将以修复后的内容写入。")
                          .arg(lines.join(QLatin1Char('\n'))));
}

void MainWindow::recentFilesClicked()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    if (!askSaveChanges())
        return;
    closeAllSubWindows();
    closeNodeEditor();

    const QString path = action->data().toString();
    lastOpenDir = QFileInfo(path).absolutePath();
    if (!withLoadProgress(this, scene, [&] { return loadSceneFile(path); })) {
        dialogs().warning(this, QStringLiteral("错误"), withLoadError(QStringLiteral("无法打开最近的文件!")));
        return;
    }
    currentProjectPath = path;
    projectModified = false;
    updateWindowTitle();
    showStatus(QStringLiteral("项目加载成功"));

    centralStack->setCurrentIndex(0);
    updateStatusBar();
    startPropertiesOver();
    reportLoadRepairs();
}

bool MainWindow::loadProjectForDump(const QString& path)
{
    if (!scene)
        return false;
    if (!loadSceneFile(path))
        return false;
    currentProjectPath = path;
    return true;
}

bool MainWindow::writeProjectFile(const QString& path)
{
    QString error;
    if (!scene || !projectfile::writeProject(*scene, path, &error)) {
        spdlog::error("{}", utf8(error));
        return false;
    }
    return true;
}

void MainWindow::saveProject()
{
    if (currentProjectPath.isEmpty()) {
        saveProjectAs();
        return;
    }
    if (saveToCurrentPath())
        tellHeldEditsNotSaved();
}

bool MainWindow::saveToCurrentPath()
{
    lastSaveDir = QFileInfo(currentProjectPath).absolutePath();
    if (!writeProjectFile(currentProjectPath)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法保存项目文件!"));
        spdlog::error("项目保存失败: {}", utf8(currentProjectPath));
        return false;
    }
    projectModified = false;
    updateWindowTitle();
    if (showSavedStatus()) {
        spdlog::info("项目保存成功: {}", utf8(currentProjectPath));
        spdlog::debug("[保存成功] 文件路径: {}", utf8(currentProjectPath));
    }
    return true;
}

bool MainWindow::showSavedStatus()
{
    const QList<HeldEdit> held = heldEdits();
    if (held.isEmpty()) {
        showStatus(QStringLiteral("项目保存成功"));
        return true;
    }
    showStatus(heldedits::notSavedStatus(held));
    spdlog::warn("项目已保存，但有 {} 个节点编辑窗口中的修改未能写入节点，未保存", held.size());
    return false;
}

void MainWindow::tellHeldEditsNotSaved()
{
    const QList<HeldEdit> held = heldEdits();
    if (!held.isEmpty())
        dialogs().warning(this, heldedits::notSavedTitle(), heldedits::notSavedText(held));
}

void MainWindow::saveProjectAs()
{
    QString startPath = currentProjectPath;
    if (startPath.isEmpty()) {
        const QString folder = getDocumentsOrvantaPath();
        if (!QDir(folder).exists()) {
            if (QDir().mkpath(folder))
                spdlog::info("保存前已自动创建目录: {}", utf8(folder));
            else
                spdlog::warn("无法自动创建目录，将继续尝试保存: {}", utf8(folder));
        }
        startPath = QDir(folder).filePath(generateAutoSaveFileName());
    }

    QString name = dialogs().getSaveFileName(this, QStringLiteral("另存为"), startPath, fileFilter());
    if (name.isEmpty())
        return;
    if (!name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        name += QStringLiteral(".json");
    // The dialog does not ask about overwriting: the question is about the
    // name that is written, extension included.
    if (QFileInfo::exists(name)
        && !dialogs().confirmOverwrite(this, QStringLiteral("另存为"),
                                       QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(name).fileName())))
        return;

    const QString folder = QFileInfo(name).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法创建保存目录:\n%1").arg(folder));
        spdlog::error("保存失败：无法创建目录 {}", utf8(folder));
        return;
    }
    lastSaveDir = folder;
    if (!writeProjectFile(name)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法保存项目文件!"));
        spdlog::error("项目另存为失败: {}", utf8(name));
        return;
    }
    currentProjectPath = name;
    addToRecentFiles(name);
    projectModified = false;
    updateWindowTitle();
    spdlog::info("项目另存为: {}", utf8(name));
    if (!showSavedStatus()) {
        tellHeldEditsNotSaved();
        return;
    }
    spdlog::debug("[保存成功] 文件路径: {}", utf8(name));
}

void MainWindow::exitApplication()
{
    // Closing the window asks about unsaved changes (closeEvent); quitting
    // afterwards finds the window closed and asks nothing more. Asking here
    // as well would put the same question twice.
    if (close())
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!askSaveChanges()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    settings.setValue(QStringLiteral("lastSaveDir"), lastSaveDir);
    settings.setValue(QStringLiteral("lastOpenDir"), lastOpenDir);
    // The node edit dialogs and the other windows opened from here are
    // windows of their own, which would keep the program running after this
    // one is gone: they close with it, and the event loop ends even where
    // one of them stays open.
    closeAllSubWindows();
    event->accept();
    spdlog::info("应用程序正常退出");
    QCoreApplication::quit();
}

void MainWindow::addToRecentFiles(const QString& path)
{
    QSettings settings;
    const QStringList stored = settings.value(QStringLiteral("recentFiles")).toStringList();
    settings.setValue(QStringLiteral("recentFiles"), projectfile::withRecentFile(stored, path));
    updateRecentFilesMenu();
}

void MainWindow::updateRecentFilesMenu()
{
    if (!recentFilesMenu)
        return;
    recentFilesMenu->clear();
    recentFiles = QSettings().value(QStringLiteral("recentFiles")).toStringList();
    for (const QString& path : std::as_const(recentFiles)) {
        QAction* action = recentFilesMenu->addAction(QFileInfo(path).fileName());
        action->setData(path);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, &MainWindow::recentFilesClicked);
    }
    if (recentFiles.isEmpty())
        recentFilesMenu->addAction(QStringLiteral("无最近文件"))->setEnabled(false);
}

void MainWindow::updateWindowTitle()
{
    // What an open dialog could not write back is unsaved work too.
    const bool unsaved = projectModified || !heldEdits().isEmpty();
    setWindowTitle(projectfile::windowTitle(productTitle(), currentProjectPath, unsaved));
}

void MainWindow::setProjectModified(bool modified)
{
    projectModified = modified;
    updateWindowTitle();
}

void MainWindow::onPropertyChanged()
{
    projectModified = true;
    updateWindowTitle();
}

QString MainWindow::getDocumentsOrvantaPath() const
{
    return projectfile::documentsProjectFolder();
}

QString MainWindow::getDefaultOpenPath() const
{
    if (!lastOpenDir.isEmpty() && QDir(lastOpenDir).exists())
        return lastOpenDir;
    if (!lastSaveDir.isEmpty() && QDir(lastSaveDir).exists())
        return lastSaveDir;
    return getDocumentsOrvantaPath();
}

QString MainWindow::getDefaultSavePath() const
{
    if (!lastSaveDir.isEmpty() && QDir(lastSaveDir).exists())
        return lastSaveDir;
    return getDocumentsOrvantaPath();
}

QString MainWindow::generateAutoSaveFileName() const
{
    return projectfile::autoSaveFileName(QDateTime::currentDateTime());
}
