// The window's commands: menu bar, toolbars, status bar with its counters
// and the deferred byte count, and the view (zoom and grid) commands.
#include "app/mainwindow.h"

#include "app/command_icon.h"
#include "app/deferred_byte_count.h"
#include "app/image_text.h"
#include "dialogs/user_dialogs.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_scene.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using Slot = void (MainWindow::*)();

// A command's icon: the image the program would ship under that name, and
// the desktop theme's icon of the same meaning (either may be missing).
struct IconName {
    // Both default to null, so an entry may name just one: {"simulate"} sets the resource and
    // leaves the theme name null, and {} names no icon at all.
    const char* resource = nullptr;
    const char* theme = nullptr;
};

QIcon iconOf(const IconName& name)
{
    return commandIcon(name.resource, name.theme);
}

// One entry of a menu; an entry without text is a separator.
struct MenuEntry {
    // UTF-8 bytes, turned into a QString only when the menu is built. The & marks the access key.
    const char* text;
    QKeySequence shortcut;
    IconName icon;
    // A member function without arguments. A command that needs arguments, or an action that needs
    // more setup, cannot go in the table and is connected by hand.
    Slot slot;
};

// The platform's binding of a standard key, or where the platform binds
// none, the key the command's tool tip names. Save As has a standard key
// only under the KDE and GNOME platform themes (not on a plain X11 session,
// Windows or offscreen), yet the toolbar promises Ctrl+Shift+S everywhere.
QKeySequence standardKeyOr(QKeySequence::StandardKey key, const char* namedKey)
{
    const QKeySequence platform(key);
    return platform.isEmpty() ? QKeySequence(QString::fromLatin1(namedKey)) : platform;
}

// Adds one menu with its entries in the order given and returns it, so that the caller can append
// what the table cannot express, such as a submenu or a checkable action.
QMenu* addMenuOf(MainWindow* window, const char* title, std::initializer_list<MenuEntry> entries)
{
    QMenu* menu = window->menuBar()->addMenu(QString::fromUtf8(title));
    for (const MenuEntry& entry : entries) {
        // Tested first, since a separator's slot is null and must never be connected.
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(iconOf(entry.icon), QString::fromUtf8(entry.text));
        if (!entry.shortcut.isEmpty())
            action->setShortcut(entry.shortcut);
        // The entries live only as long as this call, while the action can fire much later, so the
        // lambda holds its own copy of the slot and no reference to the entry.
        const Slot slot = entry.slot;
        QObject::connect(action, &QAction::triggered, window, [window, slot]() { (window->*slot)(); });
    }
    return menu;
}

const MenuEntry kSeparator{nullptr, QKeySequence(), {}, nullptr};

// Gives null for a null view as well as for a view of another class, so each caller needs just one
// test.
FlowChartView* canvasViewOf(QGraphicsView* view)
{
    return qobject_cast<FlowChartView*>(view);
}

// Each level is a factor of 1.2, and level 0 is 100%. Adding 0.5 before the cut to int rounds to
// the nearest percent, which works because a power of 1.2 is always positive: level 3 is 172.8 and
// shows 173, level -1 is 83.33 and shows 83.
int zoomPercent(int level)
{
    return int(std::pow(1.2, level) * 100.0 + 0.5);
}

} // namespace

// The menus appear in the order of these calls. The separator that ends a table divides it from
// the entries added by hand after it.
void MainWindow::setupMenus()
{
    fileMenu = addMenuOf(this, "文件(&F)",
                         {{"新建项目(&N)", QKeySequence::New, {"new", "document-new"}, &MainWindow::newProject},
                          {"打开项目(&O)...", QKeySequence::Open, {"open", "document-open"}, &MainWindow::openProject},
                          kSeparator,
                          {"保存项目(&S)", QKeySequence::Save, {"save", "document-save"}, &MainWindow::saveProject},
                          {"另存为(&A)...", standardKeyOr(QKeySequence::SaveAs, "Ctrl+Shift+S"), {}, &MainWindow::saveProjectAs},
                          kSeparator});
    // The member is set before updateRecentFilesMenu runs, so the menu to be filled already exists
    // at that first call.
    recentFilesMenu = fileMenu->addMenu(QStringLiteral("最近的文件(&R)"));
    updateRecentFilesMenu();
    QAction* model = fileMenu->addAction(QStringLiteral("型号选择(&M)..."));
    connect(model, &QAction::triggered, this, [this]() { showModelSelectionDialog(); });
    fileMenu->addSeparator();
    QAction* exitAction = fileMenu->addAction(QStringLiteral("退出(&X)"));
    exitAction->setShortcut(QKeySequence::Quit);
    connect(exitAction, &QAction::triggered, this, [this]() { exitApplication(); });

    editMenu = addMenuOf(this, "编辑(&E)",
                         {{"剪切(&T)", QKeySequence::Cut, {"cut", "edit-cut"}, &MainWindow::cutSelection},
                          {"复制(&C)", QKeySequence::Copy, {"copy", "edit-copy"}, &MainWindow::copySelection},
                          {"粘贴(&P)", QKeySequence::Paste, {"paste", "edit-paste"}, &MainWindow::pasteSelection},
                          {"删除(&D)", QKeySequence(), {"delete", "edit-delete"}, &MainWindow::deleteSelection},
                          kSeparator,
                          {"全选(&A)", QKeySequence(), {}, &MainWindow::selectAllNodes}});

    viewMenu = addMenuOf(this, "视图(&V)",
                         {{"放大(&I)", QKeySequence(QStringLiteral("Ctrl+=")), {"zoom_in", "zoom-in"}, &MainWindow::zoomIn},
                          {"缩小(&O)", QKeySequence::ZoomOut, {"zoom_out", "zoom-out"}, &MainWindow::zoomOut},
                          {"适合窗口(&F)", QKeySequence(QStringLiteral("Ctrl+0")), {}, &MainWindow::zoomFit},
                          {"实际大小(&A)", QKeySequence(QStringLiteral("Ctrl+1")), {}, &MainWindow::zoomActual},
                          kSeparator});
    // Added by hand because a table entry cannot be checkable.
    QAction* grid = viewMenu->addAction(QStringLiteral("显示网格(&G)"));
    grid->setCheckable(true);
    // The mark starts from gridVisible. From then on a click makes Qt flip the mark and toggleGrid
    // flip the flag, so the two stay in step only if they start out equal.
    grid->setChecked(gridVisible);
    connect(grid, &QAction::triggered, this, [this]() { toggleGrid(); });
    // Ctrl and + zooms in as well as Ctrl and =.
    auto* zoomInPlus = new QAction(this);
    zoomInPlus->setShortcut(QKeySequence(QStringLiteral("Ctrl++")));
    connect(zoomInPlus, &QAction::triggered, this, [this]() { zoomIn(); });
    // The action belongs to no menu, and a shortcut works only for an action that some widget
    // holds, so the window itself takes it.
    addAction(zoomInPlus);

    addMenuOf(this, "变量(&B)",
              {{"变量管理(&M)", QKeySequence(QStringLiteral("Ctrl+M")), {"variable"}, &MainWindow::onManageVariables},
               {"返回节点编辑(&N)", QKeySequence(QStringLiteral("Ctrl+Shift+M")), {"nodes"},
                &MainWindow::onShowNodeEditor}});

    nodeMenu = addMenuOf(this, "节点(&N)",
                         {{"添加节点(&A)", QKeySequence(), {"add_node", "list-add"}, &MainWindow::addNode},
                          {"选择资源(&R)...", QKeySequence(), {}, &MainWindow::selectResourcesForSelectedNode}});

    toolsMenu = addMenuOf(this, "工具(&T)",
                          {{"打开仿真软件(&M)", QKeySequence(), {"simulate"}, &MainWindow::openSimulator},
                           kSeparator,
                           {"查看全局编码(&G)", QKeySequence(), {"data"}, &MainWindow::showGlobalEncoding},
                           {"指令库(&L)", QKeySequence(), {"data"}, &MainWindow::showModuleLibrary},
                           {"节点模板库(&N)", QKeySequence(), {"data"}, &MainWindow::showNodeModuleLibrary},
                           kSeparator,
                           {"设置(&S)...", QKeySequence(), {"settings", "preferences-system"}, &MainWindow::showSettings}});

    exportMenu = addMenuOf(this, "导出(&P)",
                           {{"导出数据集(&D)...", QKeySequence(), {"export"}, &MainWindow::exportProject},
                            {"导出程序代码(&C)...", QKeySequence(), {"export"}, &MainWindow::exportProgramCode},
                            {"导出下载包(&E)...", QKeySequence(), {"export"}, &MainWindow::exportDownloadPackage},
                            {"AI 精简程序代码...", QKeySequence(), {}, &MainWindow::openAiSimplifyDialog},
                            {"需求补充文档(&R)...", QKeySequence(), {}, &MainWindow::openContractDialog},
                            {"导出状态机(&M)...", QKeySequence(), {}, &MainWindow::openMachineGraphDialog}});

    helpMenu = addMenuOf(this, "帮助(&H)",
                         {{"用户指南(&U)", QKeySequence(), {"help", "help-browser"}, &MainWindow::showUserGuide},
                          {"关于(&A)...", QKeySequence(), {}, &MainWindow::showAbout}});
}

// Builds the main, view and node bars here and leaves the debug bar to setupDebugToolBar. The
// members set on the way, the zoom slider and the grid box, are used later by the zoom and grid
// commands.
void MainWindow::setupToolbars()
{
    mainToolBar = addToolBar(QStringLiteral("主工具栏"));
    // QMainWindow tells its toolbars apart by object name when it saves and restores their layout,
    // so each bar needs a name of its own that stays the same between runs.
    mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    struct ToolEntry {
        const char* text;
        IconName icon;
        const char* toolTip;
        Slot slot;
    };
    for (const ToolEntry& entry :
         {ToolEntry{"新建", {"new", "document-new"}, nullptr, &MainWindow::newProject},
          ToolEntry{"打开", {"open", "document-open"}, nullptr, &MainWindow::openProject},
          ToolEntry{"保存", {"save", "document-save"}, "保存项目（Ctrl+S）", &MainWindow::saveProject},
          ToolEntry{"另存为", {"save", "document-save-as"}, "另存为新的项目文件（Ctrl+Shift+S）",
                    &MainWindow::saveProjectAs}}) {
        QAction* action = mainToolBar->addAction(iconOf(entry.icon), QString::fromUtf8(entry.text));
        // Without a tip of its own, an action shows its text as the tool tip.
        if (entry.toolTip)
            action->setToolTip(QString::fromUtf8(entry.toolTip));
        // Copied for the same reason as in addMenuOf: the entry is gone after the loop, but the
        // lambda is not.
        const Slot slot = entry.slot;
        connect(action, &QAction::triggered, this, [this, slot]() { (this->*slot)(); });
    }
    mainToolBar->addSeparator();

    viewToolBar = addToolBar(QStringLiteral("视图工具栏"));
    viewToolBar->setObjectName(QStringLiteral("ViewToolBar"));
    viewToolBar->addWidget(new QLabel(QStringLiteral("缩放: "), viewToolBar));
    zoomSlider = new QSlider(Qt::Horizontal, viewToolBar);
    // The slider counts in zoom levels, not percent, so its value can be passed to the canvas as
    // it is. Its limits are the canvas's own constants, and onViewZoomLevelChanged bounds by the
    // same two.
    zoomSlider->setRange(FlowChartView::kMinZoomLevel, FlowChartView::kMaxZoomLevel);
    zoomSlider->setValue(0);
    zoomSlider->setFixedWidth(100);
    zoomSlider->setToolTip(QStringLiteral("缩放级别"));
    // Connected after the range and the value are set, so setting up the slider does not reach
    // onZoomSliderChanged.
    connect(zoomSlider, &QSlider::valueChanged, this, &MainWindow::onZoomSliderChanged);
    viewToolBar->addWidget(zoomSlider);
    viewToolBar->addSeparator();
    viewToolBar->addWidget(new QLabel(QStringLiteral("网格: "), viewToolBar));
    gridSpacingSpinBox = new QSpinBox(viewToolBar);
    gridSpacingSpinBox->setRange(10, 100);
    gridSpacingSpinBox->setValue(20);
    gridSpacingSpinBox->setSuffix(QStringLiteral(" px"));
    gridSpacingSpinBox->setToolTip(QStringLiteral("网格间距"));
    // Connected after the value is set: the canvas keeps its own grid size
    // until the user changes the box.
    connect(gridSpacingSpinBox, &QSpinBox::valueChanged, this, &MainWindow::onGridSpacingChanged);
    viewToolBar->addWidget(gridSpacingSpinBox);

    nodeToolBar = addToolBar(QStringLiteral("节点工具栏"));
    nodeToolBar->setObjectName(QStringLiteral("NodeToolBar"));
    QAction* add = nodeToolBar->addAction(iconOf({"add_node", "list-add"}), QStringLiteral("添加节点"));
    connect(add, &QAction::triggered, this, [this]() { addNode(); });

    // Has to come before the loop below, which reads debugToolBar; by then the other three bars
    // have their contents too.
    setupDebugToolBar();
    for (QToolBar* bar : {mainToolBar, viewToolBar, nodeToolBar, debugToolBar})
        showTextWhereNoIcon(bar);
}

// Unlike the other bars, this one holds push buttons and not actions. A table row with null text
// is a separator, and a row with text but a null slot is the compile command.
void MainWindow::setupDebugToolBar()
{
    debugToolBar = addToolBar(QStringLiteral("调试工具栏"));
    debugToolBar->setObjectName(QStringLiteral("DebugToolBar"));
    struct ButtonEntry {
        const char* text;
        const char* icon;
        const char* toolTip;
        Slot slot;
    };
    const Slot compileAll = nullptr;   // compileProgram takes arguments
    const ButtonEntry buttons[] = {
        {"定位节点", nullptr, "定位到网格中的节点位置并显示", &MainWindow::locateNode},
        {nullptr, nullptr, nullptr, nullptr},
        {"编译", "build", "编译场景中所有节点的程序", compileAll},
        {"下发程序", nullptr, "下发程序到设备", &MainWindow::deployProgram},
        {"网口下载", nullptr, "通过网口下载程序到设备", &MainWindow::onNetworkDownload},
        {"校准时间", nullptr, "通过网口校准设备的时间为系统当前时间", &MainWindow::calibrateDeviceTime},
        {"查看网口IP与端口号", nullptr, "查看网口IP地址与端口号信息", &MainWindow::showNetworkInfo},
        {"修改IP地址与端口号", nullptr, "修改网口IP地址与端口号信息", &MainWindow::modifyNetworkInfo},
        {"在线监控", nullptr, "在线监控设备运行状态", &MainWindow::showOnlineMonitor},
    };
    for (const ButtonEntry& entry : buttons) {
        // The text decides and not the slot, because the compile entry has a null slot as well and
        // must still get its button.
        if (!entry.text) {
            debugToolBar->addSeparator();
            continue;
        }
        auto* button = new QPushButton(commandIcon(entry.icon, nullptr), QString::fromUtf8(entry.text), debugToolBar);
        button->setToolTip(QString::fromUtf8(entry.toolTip));
        const Slot slot = entry.slot;
        // The one entry without a slot starts compileProgram with neither a parent widget nor a
        // node, which is the call for the whole scene.
        if (slot)
            connect(button, &QPushButton::clicked, this, [this, slot]() { (this->*slot)(); });
        else
            connect(button, &QPushButton::clicked, this, [this]() { compileProgram(nullptr, nullptr); });
        debugToolBar->addWidget(button);
    }
    setupAutoSaveControls();
}

// The ready label is an ordinary widget, which a temporary message may cover; the counters and the
// progress bar are permanent widgets and stay visible beside it. The labels must exist before
// updateStatusBar, showNodeCount or showConnectionCount runs with a scene, as these use the node
// and connection labels without a test.
void MainWindow::setupStatusBar()
{
    statusLabel = new QLabel(QStringLiteral("就绪"), this);
    statusBar()->addWidget(statusLabel);
    // Puts a divider in front of every counter and returns the label, which the status bar places
    // in the order of the calls.
    auto addCounter = [this](const QString& text, int minimumWidth) {
        statusBar()->addPermanentWidget(new QLabel(QStringLiteral(" | "), this));
        auto* label = new QLabel(text, this);
        label->setMinimumWidth(minimumWidth);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    totalBytesLabel = addCounter(QStringLiteral("总字节数: 0"), 140);
    zoomLabel = addCounter(QStringLiteral("缩放: 100%"), 80);
    // Of a fixed size that fits the text of any level: a label whose size
    // may change asks the status bar, and then the whole window with its
    // docks, to lay itself out again whenever its text changes, which every
    // zoom step would do. The status bar centres it as before.
    QSize zoomLabelSize(zoomLabel->minimumWidth(), 0);
    // Measures by really showing each level, which works only because zoomLabel is already set.
    // expandedTo keeps the larger width and the larger height apart, so the result fits the widest
    // and the tallest text even if they belong to different levels, and is never narrower than the
    // 80 given above.
    for (int level = FlowChartView::kMinZoomLevel; level <= FlowChartView::kMaxZoomLevel; ++level) {
        showZoomPercent(level);
        zoomLabelSize = zoomLabelSize.expandedTo(zoomLabel->sizeHint());
    }
    // The loop leaves the text of the highest level behind, so the label is put back to 100%.
    showZoomPercent(0);
    zoomLabel->setFixedSize(zoomLabelSize);
    nodeCountLabel = addCounter(QStringLiteral("节点: 0"), 60);
    connectionCountLabel = addCounter(QStringLiteral("连接: 0"), 60);
    statusProgressBar = new QProgressBar(this);
    statusProgressBar->setMaximumWidth(200);
    statusProgressBar->hide();
    statusBar()->addPermanentWidget(statusProgressBar);

    using Turn = DeferredByteCount::Turn;
    // The count runs in turns: the first function does a piece of work and says whether it is
    // done, must wait or has more to do, and the second shows the finished number. The shared
    // pointer keeps the progress between turns, and copies of the function go on with the same
    // count.
    byteCount = new DeferredByteCount(
        120,
        [this, count = std::make_shared<ProgramImageSizeCount>()](bool restart) -> Turn {
            if (!scene)
                return {Turn::State::Done, 0};
            // A project that is still loading holds only some of its nodes, so the turn asks to
            // wait and starts no count on it.
            if (scene->isLoading())
                return {Turn::State::Wait, 0};
            // The scene and the interface bytes are taken only at a restart; the later turns carry
            // on with that start. A refused interface record is logged and counts as no bytes.
            if (restart)
                count->start(scene, assembleCommInterfaceEncodings());
            // About a frame's worth of nodes per turn of the event loop.
            constexpr int kNodesPerTurn = 64;
            // A false answer means nodes are left, and the event loop runs before the next turn,
            // so the window stays responsive. A scene of 150 nodes takes at least three turns.
            if (!count->step(kNodesPerTurn))
                return {Turn::State::Continue, 0};
            return {Turn::State::Done, count->bytes()};
        },
        [this](qint64 bytes) {
            if (totalBytesLabel)
                totalBytesLabel->setText(QStringLiteral("总字节数: %1").arg(bytes));
        },
        this);
}

// Gives 0 before setupStatusBar has created the count.
int MainWindow::byteCountBuilds() const
{
    return byteCount ? byteCount->builds() : 0;
}

// Expects the scene and the resource manager to exist, since both are connected without a test.
// Afterwards a change to a device, a variable or an interface asks for a new byte total by way of
// updateStatusBar.
void MainWindow::countBytesOnImageChanges()
{
    // Each reaches the deferred count, so a burst of them (an added device
    // with its variables) still costs one image build.
    ResourceManager* registry = ResourceManager::getInstance();
    // The braces need signals of one and the same pointer type, which is why they are split into
    // several loops by their arguments. A signal with other arguments needs a loop or a connect of
    // its own. updateStatusBar takes none, so Qt drops them.
    for (auto signal : {&ResourceManager::actuatorRegistered, &ResourceManager::actuatorUnregistered,
                        &ResourceManager::sensorRegistered, &ResourceManager::sensorUnregistered,
                        &ResourceManager::componentRegistered, &ResourceManager::componentUnregistered})
        connect(registry, signal, this, &MainWindow::updateStatusBar);
    for (auto signal : {&ResourceManager::actuatorStateChanged, &ResourceManager::sensorStateChanged,
                        &ResourceManager::componentStateChanged})
        connect(registry, signal, this, &MainWindow::updateStatusBar);
    for (auto signal : {&ResourceManager::actuatorConfigChanged, &ResourceManager::sensorConfigChanged,
                        &ResourceManager::componentConfigChanged})
        connect(registry, signal, this, &MainWindow::updateStatusBar);
    for (auto signal : {&ResourceManager::resourcesCleared, &ResourceManager::resourcesLoaded})
        connect(registry, signal, this, &MainWindow::updateStatusBar);
    connect(TypedVariableManager::getInstance(), &TypedVariableManager::contentEdited, this,
            &MainWindow::updateStatusBar);
    // Bound to the Scene object held at this moment; if the member is ever given another scene,
    // that one needs its own connection.
    connect(scene.get(), &Scene::commInterfacesChanged, this, &MainWindow::updateStatusBar);
}

// The two counters are set at once, while the byte total is only requested and appears when the
// deferred count ends. Until then the label keeps its last number.
void MainWindow::updateStatusBar()
{
    if (!scene)
        return;
    nodeCountLabel->setText(QStringLiteral("节点: %1").arg(scene->nodeCount()));
    connectionCountLabel->setText(QStringLiteral("连接: %1").arg(scene->edgeCount()));
    // Both are still null while the window is being built, and the request is then left out.
    if (totalBytesLabel && byteCount)
        byteCount->request();
}

// Shows the number the caller passes in, without asking the scene and without starting a byte
// count as updateStatusBar does.
void MainWindow::showNodeCount(int count)
{
    nodeCountLabel->setText(QStringLiteral("节点: %1").arg(count));
}

void MainWindow::showConnectionCount(int count)
{
    connectionCountLabel->setText(QStringLiteral("连接: %1").arg(count));
}

void MainWindow::showTemporaryMessage(const QString& text)
{
    // The time is in milliseconds, so the message goes after two seconds.
    statusBar()->showMessage(text, 2000);
}

// --- zoom ------------------------------------------------------------------------

void MainWindow::showZoomPercent(int level)
{
    // Takes a level and not a percentage: 2 shows 144%.
    if (zoomLabel)
        zoomLabel->setText(QStringLiteral("缩放: %1%").arg(zoomPercent(level)));
}

void MainWindow::zoomIn()
{
    if (FlowChartView* canvasView = canvasViewOf(view))
        canvasView->zoomBySteps(1);
}

void MainWindow::zoomOut()
{
    if (FlowChartView* canvasView = canvasViewOf(view))
        canvasView->zoomBySteps(-1);
}

void MainWindow::zoomActual()
{
    // Level 0 is the unscaled view, the 100% of zoomPercent.
    if (FlowChartView* canvasView = canvasViewOf(view))
        canvasView->setZoomLevel(0);
}

void MainWindow::zoomFit()
{
    FlowChartView* canvasView = canvasViewOf(view);
    // Three things may be missing: the canvas view, the graphics scene it shows, and the document.
    // Each of them ends the command quietly.
    if (!canvasView || !canvasView->scene() || !scene)
        return;
    // What is fitted is the drawing: the cards with their sockets and the
    // edges. The canvas also keeps helper items (the cut line), which alone
    // would zoom an empty canvas all the way in.
    auto* canvas = qobject_cast<FlowChartScene*>(canvasView->scene());
    // A graphics scene of another class gives an empty rectangle and so takes the same way out as
    // an empty drawing, leaving the zoom as it was.
    const QRectF bounds = canvas ? canvas->graphBounds() : QRectF();
    if (bounds.isEmpty())
        return;
    if (!canvasView->zoomToFit(bounds))
        updateStatusBar();
}

void MainWindow::resetView()
{
    if (!view)
        return;
    view->resetTransform();
    view->centerOn(0, 0);
    updateStatusBar();
    schedulePropertiesRefill();
}

// The way back from the canvas to the controls: slider and label follow a level that was set
// elsewhere, for example by the wheel or a menu command, without setting it again.
void MainWindow::onViewZoomLevelChanged(int level)
{
    if (zoomSlider) {
        // Without the block, setValue would emit valueChanged and onZoomSliderChanged would send
        // the level to the canvas a second time. The earlier state is put back, not simply false,
        // so a block set by a caller stays in force.
        const bool wasBlocked = zoomSlider->blockSignals(true);
        // A level outside the range puts the slider at its nearest end, while the label below
        // still shows the level that was passed in.
        zoomSlider->setValue(qBound(FlowChartView::kMinZoomLevel, level, FlowChartView::kMaxZoomLevel));
        zoomSlider->blockSignals(wasBlocked);
    }
    showZoomPercent(level);
}

void MainWindow::onZoomSliderChanged(int value)
{
    FlowChartView* canvasView = canvasViewOf(view);
    if (!canvasView)
        return;
    canvasView->setZoomLevel(value);
    // Reads the level back from the canvas and does not trust the slider's value, so the label
    // shows what the canvas really took.
    showZoomPercent(canvasView->getZoomLevel());
}

// --- grid and window modes ---------------------------------------------------------

void MainWindow::toggleGrid()
{
    // The flag is flipped before it is used, so the canvas and the message both get the new state.
    // Without a scene the flag still changes and only the canvas call is left out.
    gridVisible = !gridVisible;
    if (QPointer<FlowChartScene> canvas = scene ? scene->getFcScene() : nullptr)
        canvas->setGridVisible(gridVisible);
    showStatus(gridVisible ? QStringLiteral("网格已显示") : QStringLiteral("网格已隐藏"));
    schedulePropertiesRefill();
}

void MainWindow::onGridSpacingChanged(int value)
{
    // The spacing comes from the box in the view toolbar, which keeps it between 10 and 100. The
    // message appears even when there is no canvas to take the value.
    if (QPointer<FlowChartScene> canvas = scene ? scene->getFcScene() : nullptr)
        canvas->setGridSize(value);
    showStatus(QStringLiteral("网格间距设置为 %1px").arg(value));
}

void MainWindow::toggleFullscreen()
{
    // The window's own flag decides and not Qt's window state, so each branch has to set it
    // together with the call that changes the window.
    if (fullscreenMode) {
        showNormal();
        fullscreenMode = false;
    } else {
        showFullScreen();
        fullscreenMode = true;
    }
}

void MainWindow::toggleMinimap()
{
    minimapVisible = !minimapVisible;
    showPlaceholder(QStringLiteral("小地图"));
}

void MainWindow::toggleRunMode()
{
    runMode = !runMode;
    // The button names what the next press will do and the status line names the present mode:
    // once the mode is on, the button reads 停止 and the status 运行模式.
    if (runModeButton)
        runModeButton->setText(runMode ? QStringLiteral("停止") : QStringLiteral("运行"));
    showStatus(runMode ? QStringLiteral("运行模式") : QStringLiteral("就绪"));
}

// --- help and placeholders -------------------------------------------------------------

// Without a browser (or any opener of web addresses) the user is told where
// the guide is instead of nothing happening.
void MainWindow::showUserGuide()
{
    const QUrl guide(QStringLiteral("https://orvanta.example/guide"));
    if (!QDesktopServices::openUrl(guide))
        dialogs().warning(this, QStringLiteral("用户指南"),
                          QStringLiteral("无法启动浏览器打开用户指南。\n请在浏览器中访问：%1").arg(guide.toString()));
}

void MainWindow::showAbout()
{
    dialogs().about(this, QStringLiteral("关于"),
                    productTitle() + QStringLiteral(" v1.6\n\n一个基于Qt的可视化工业控制编程工具\n"
                                                    "支持节点式编程和时序逻辑控制\n\n"
                                                    "© Orvanta"));
}

// Commands that are planned but have no function: one box naming them.
void MainWindow::showPlaceholder(const QString& feature)
{
    // The feature's name is both the title and the start of the text, so it should be a short
    // noun: 设置 gives "设置功能开发中...".
    dialogs().information(this, feature, QStringLiteral("%1功能开发中...").arg(feature));
}

// The settings entry of the tools menu leads here. A command that gets a real function needs only
// its body replaced, as menu entries refer to the method and not to the placeholder.
void MainWindow::showSettings() { showPlaceholder(QStringLiteral("设置")); }
void MainWindow::groupNodes() { showPlaceholder(QStringLiteral("组合节点")); }
void MainWindow::ungroupNodes() { showPlaceholder(QStringLiteral("取消组合")); }
void MainWindow::alignNodes() { showPlaceholder(QStringLiteral("对齐节点")); }
void MainWindow::distributeNodes() { showPlaceholder(QStringLiteral("分布节点")); }
void MainWindow::addConnection() { showPlaceholder(QStringLiteral("添加连接")); }
void MainWindow::deleteConnection() { showPlaceholder(QStringLiteral("删除连接")); }
void MainWindow::validateConnections() { showPlaceholder(QStringLiteral("验证连接")); }
void MainWindow::showConnectionProperties() { showPlaceholder(QStringLiteral("连接属性")); }
void MainWindow::autoLayout() { showPlaceholder(QStringLiteral("自动布局")); }
void MainWindow::showTutorials() { showPlaceholder(QStringLiteral("教程")); }
void MainWindow::showApiReference() { showPlaceholder(QStringLiteral("API参考")); }
