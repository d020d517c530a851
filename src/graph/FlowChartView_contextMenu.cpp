// The canvas menu of FlowChartView: the five node kinds, the scene file
// commands (also behind Ctrl+S and Ctrl+L), selection and clearing.

#include "graph/FlowChartView.h"

#include "graph/FlowChartScene.h"
#include "graph/canvas_prompts.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>


#include <spdlog/spdlog.h>

namespace {

// Two semicolons part the entries of a Qt file filter, so the dialogs offer the JSON files first
// and every file second.
const QString kSceneFileFilter = QStringLiteral("JSON文件 (*.json);;所有文件 (*.*)");

// The texts of one command that writes the scene to a file.
struct SceneWriteTexts {
    // The two log texts each hold one {} that takes the path. The titles and texts go to message
    // boxes and pass through QString::fromUtf8 first.
    const char* successLog;
    const char* successTitle;
    const char* successText;
    const char* failureLog;
    const char* failureTitle;
    const char* failureText;
};

// The values are row numbers of kSceneWriteTexts, so a new command needs its row at the same place
// in that table.
enum SceneWriteCommand { kSave = 0, kSaveAs = 1 };

// Row 0 serves kSave and row 1 kSaveAs; within a row the texts follow the field order of
// SceneWriteTexts.
const SceneWriteTexts kSceneWriteTexts[] = {
    {"场景已保存到: {}", "保存成功", "场景已成功保存到:", "保存场景失败: {}", "保存失败", "保存场景时发生错误"},
    {"场景已另存为: {}", "另存为成功", "场景已成功另存为:", "另存为场景失败: {}", "另存为失败", "另存为场景时发生错误"},
};

// Puts the reason on a line of its own below the text; an empty reason adds no line break.
QString withReason(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace

// Builds the menu anew on each call, so a pointer taken from getContextMenu() before the call is
// no longer valid after it. The point is ignored: new nodes are placed by m_lastRightClickPos.
void FlowChartView::createContextMenu(const QPointF&)
{
    // Deleting the old menu takes its submenus and actions with it, and their shortcuts too, so
    // that no key is registered twice. On the first call the pointer is null and delete does
    // nothing.
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);

    QMenu* add = m_contextMenu->addMenu(QStringLiteral("添加节点"));
    add->addAction(QStringLiteral("流程图节点"), this, &FlowChartView::createBasicNode);
    add->addAction(QStringLiteral("状态图节点"), this, &FlowChartView::createStateMachineNode);
    add->addAction(QStringLiteral("区域节点"), this, &FlowChartView::createRegionNode);
    add->addAction(QStringLiteral("急停节点"), this, &FlowChartView::createEmergencyStopNode);
    add->addAction(QStringLiteral("暂停节点"), this, &FlowChartView::createPauseNode);
    m_contextMenu->addSeparator();

    QMenu* file = m_contextMenu->addMenu(QStringLiteral("文件操作"));
    QAction* save = file->addAction(QStringLiteral("保存场景"), this, &FlowChartView::saveSceneToChosenFile);
    save->setShortcut(QKeySequence::Save);
    QAction* open = file->addAction(QStringLiteral("读取场景"), this, &FlowChartView::readSceneFromChosenFile);
    open->setShortcut(QKeySequence::Open);
    file->addAction(QStringLiteral("另存为..."), this, &FlowChartView::saveSceneAsChosenFile);
    m_contextMenu->addSeparator();

    QMenu* edit = m_contextMenu->addMenu(QStringLiteral("编辑操作"));
    QAction* remove = edit->addAction(QStringLiteral("删除选中项"), this, &FlowChartView::delteSelected);
    remove->setShortcut(QKeySequence::Delete);
    // The default context covers the whole window. This one ties the key to the focus of the
    // widget holding the action, so that Delete typed in another field is not taken for the
    // canvas; select-all below is limited likewise.
    remove->setShortcutContext(Qt::WidgetShortcut);
    QAction* all = edit->addAction(QStringLiteral("全选"), this, &FlowChartView::selectAllNodes);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    edit->addAction(QStringLiteral("取消选择"), this, &FlowChartView::clearSelection);
    edit->addAction(QStringLiteral("清空场景"), this, &FlowChartView::clearWholeScene);
}

void FlowChartView::showAddNodeMenu(const QPoint& viewPoint)
{
    // Does nothing until createContextMenu() has run. The point is in the view's own coordinates,
    // while a popup is placed in screen coordinates.
    if (m_contextMenu)
        m_prompts->showMenu(m_contextMenu, mapToGlobal(viewPoint));
}

// ---- node kinds -------------------------------------------------------

void FlowChartView::createNodeOfKind(canvaskinds::Kind kind)
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    // A refusal has already been shown to the user by the time it returns true. Nodes added one
    // after another without a new right-click are all given the same scene point.
    if (!refuseNodeAdd(scene))
        canvaskinds::createNode(scene, kind, m_lastRightClickPos);
}

bool FlowChartView::refuseNodeAdd(const std::shared_ptr<Scene>& scene)
{
    // The scene's text is both the test and the message: empty means that a node can be added.
    const QString refusal = scene ? scene->nodeAddRefusal() : QString();
    if (refusal.isEmpty())
        return false;
    m_prompts->warning(this, QStringLiteral("错误"), refusal);
    return true;
}

void FlowChartView::createBasicNode()
{
    createNodeOfKind(canvaskinds::Kind::Flowchart);
}

void FlowChartView::createStateMachineNode()
{
    createNodeOfKind(canvaskinds::Kind::StateDiagram);
}

void FlowChartView::createRegionNode()
{
    createNodeOfKind(canvaskinds::Kind::Region);
}

void FlowChartView::createEmergencyStopNode()
{
    createNodeOfKind(canvaskinds::Kind::EmergencyStop);
}

void FlowChartView::createPauseNode()
{
    createNodeOfKind(canvaskinds::Kind::Pause);
}

// ---- scene files ------------------------------------------------------

QString FlowChartView::workingFolderSceneFile()
{
    // The working folder is looked up on every call, so the path follows a change of it. It is
    // absolute, so that the questions and messages show the full location.
    return QDir::current().absoluteFilePath(QStringLiteral("graph.json"));
}

// Shared end of the three save commands: writes the file, then logs and shows the outcome with the
// texts of the chosen command. commandIndex goes straight into the table as an index and must be
// kSave or kSaveAs. Without a document it returns false and shows nothing.
bool FlowChartView::writeSceneFile(const QString& path, int commandIndex)
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene)
        return false;
    const SceneWriteTexts& texts = kSceneWriteTexts[commandIndex];
    const std::string utf8 = path.toUtf8().toStdString();
    if (scene->saveToFile(utf8)) {
        // The format text comes from a table at run time, so it needs fmt::runtime; fmt otherwise
        // wants a format it can check while compiling.
        spdlog::info(fmt::runtime(texts.successLog), utf8);
        m_prompts->information(this, QString::fromUtf8(texts.successTitle),
                               QString::fromUtf8(texts.successText) + QLatin1Char('\n') + path);
        return true;
    }
    spdlog::error(fmt::runtime(texts.failureLog), utf8);
    m_prompts->warning(this, QString::fromUtf8(texts.failureTitle),
                       withReason(QString::fromUtf8(texts.failureText), scene->getLastError()));
    return false;
}

void FlowChartView::saveSceneToChosenFile()
{
    // Tested before the dialog, so that no file name is asked for when there is nothing to save.
    // writeSceneFile() locks the document again, as this test does not keep it alive while the
    // dialog is open.
    if (m_scene.expired())
        return;
    const QString path = m_prompts->saveFileName(this, QStringLiteral("保存场景文件"), QStringLiteral("graph.json"),
                                                 kSceneFileFilter);
    // An empty path means that no file was chosen; the command then ends without a message.
    if (!path.isEmpty())
        writeSceneFile(path, kSave);
}

void FlowChartView::saveSceneAsChosenFile()
{
    if (m_scene.expired())
        return;
    // The time makes each proposal differ from earlier ones: at 14:07:09 the name ends in
    // _140709.json. In the format, MM is the month and mm the minutes.
    const QString proposed =
        QStringLiteral("graph_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
        QStringLiteral(".json");
    const QString path = m_prompts->saveFileName(this, QStringLiteral("另存为场景文件"), proposed, kSceneFileFilter);
    if (!path.isEmpty())
        writeSceneFile(path, kSaveAs);
}

void FlowChartView::saveSceneToWorkingFolder()
{
    if (m_scene.expired())
        return;
    const QString path = workingFolderSceneFile();
    // This command shows no file dialog, so it asks about overwriting itself. A file that does not
    // exist yet is written without a question.
    if (QFileInfo::exists(path) &&
        !m_prompts->question(this, QStringLiteral("确认覆盖"),
                             QStringLiteral("文件已存在，确定要覆盖吗？\n%1").arg(path))) {
        spdlog::info("保存场景已取消，未覆盖: {}", path.toStdString());
        return;
    }
    writeSceneFile(path, kSave);
}

void FlowChartView::readSceneFromChosenFile()
{
    if (m_scene.expired())
        return;
    const QString path = m_prompts->openFileName(this, QStringLiteral("读取场景文件"), kSceneFileFilter);
    // Nothing has been asked so far, hence false: openSceneFile() then puts its own question if no
    // opener is installed.
    if (!path.isEmpty())
        openSceneFile(path, false);
}

void FlowChartView::readSceneFromWorkingFolder()
{
    if (m_scene.expired())
        return;
    const QString path = workingFolderSceneFile();
    // A missing file is reported before the question, so that the user is not asked to replace the
    // project with a file that cannot be read.
    if (!QFileInfo::exists(path)) {
        spdlog::error("读取场景失败: {}", path.toStdString());
        m_prompts->warning(this, QStringLiteral("读取失败"),
                           withReason(QStringLiteral("读取场景时发生错误"),
                                      QStringLiteral("找不到场景文件: %1").arg(path)));
        return;
    }
    if (!m_prompts->question(this, QStringLiteral("确认读取"),
                             QStringLiteral("确定要用场景文件替换当前项目吗？\n%1").arg(path)))
        return;
    // The user has just agreed, so openSceneFile() does not ask a second time. An installed opener
    // still goes through its own questions.
    openSceneFile(path, true);
}

// Reads the file through the installed opener or, without one, straight into the document. Both
// ways fill the same result, which is reported once at the end. `confirmed` counts only without an
// opener.
void FlowChartView::openSceneFile(const QString& path, bool confirmed)
{
    // The shared pointer keeps the document alive through the questions and the load.
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene)
        return;
    SceneOpenResult result;
    if (m_sceneOpener) {
        // The main window asks about unsaved changes and takes the file as
        // its project, so that the next save goes to this file.
        result = m_sceneOpener(path);
    } else {
        if (!confirmed &&
            !m_prompts->question(this, QStringLiteral("确认读取"),
                                 QStringLiteral("读取场景将替换当前的全部节点和连接，未保存的修改将丢失。确定要继续吗？")))
            return;
        const bool loaded = scene->loadFromFile(path.toUtf8().toStdString());
        result.outcome = loaded ? SceneOpenOutcome::Opened : SceneOpenOutcome::Failed;
        result.error = loaded ? QString() : scene->getLastError();
    }

    const std::string utf8 = path.toUtf8().toStdString();
    switch (result.outcome) {
    case SceneOpenOutcome::Opened:
        spdlog::info("场景已从文件读取: {}", utf8);
        m_prompts->information(this, QStringLiteral("读取成功"),
                               QStringLiteral("场景已成功从文件读取:") + QLatin1Char('\n') + path);
        break;
    // The user chose to keep the project, so neither a message nor a log entry follows.
    case SceneOpenOutcome::Cancelled:
        break;
    case SceneOpenOutcome::Failed:
        spdlog::error("读取场景失败: {}", utf8);
        m_prompts->warning(this, QStringLiteral("读取失败"), withReason(QStringLiteral("读取场景时发生错误"), result.error));
        break;
    }
}

// ---- selection and clearing -------------------------------------------

void FlowChartView::selectAllNodes()
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr;
    if (!canvas)
        return;
    // Clearing first drops selected edges as well, so that only nodes are selected afterwards.
    canvas->clearSelection();
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        // A node without a graphics item is passed over.
        if (QDMGraphicsNode* card = node->getGrNode())
            card->setSelected(true);
    }
}

void FlowChartView::clearSelection()
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (FlowChartScene* canvas = scene ? scene->getFcScene().data() : nullptr)
        canvas->clearSelection();
}

void FlowChartView::clearWholeScene()
{
    const std::shared_ptr<Scene> scene = m_scene.lock();
    if (!scene)
        return;
    // Asked first because clearing cannot be undone; the document locked above stays alive while
    // the question is open.
    if (!m_prompts->question(this, QStringLiteral("确认清空"), QStringLiteral("确定要清空整个场景吗？此操作不可撤销。")))
        return;
    scene->clear();
    spdlog::info("场景已清空");
}
