/*
 * Builds the main window around one shared scene: a canvas page in the central stack, docks on
 * both sides, and the connections that carry scene changes to the status bar, the title and the
 * panels. The constructor installs the services that nodes depend on, then initUI makes the scene
 * and the widgets, and only then is the first node added. Document data stays in the scene and the
 * resource registry; the lists here are refilled from them when they signal a change. Dialogs, key
 * presses on the resource lists and scene files opened from the canvas are all routed through the
 * window, so they follow the same paths as its own commands.
 */
#include "app/mainwindow.h"
#include "app/simulation_client.h"
#include "app/insertion_commands.h"

#include "app/default_devices.h"
#include "app/project_services.h"
#include "assistant/ai_chat_widget.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_editor/node_edit_dialog.h"
#include "project_tree/project_manager.h"
#include "resources/resource_manager.h"
#include "variable_dialogs/typed_variable_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDockWidget>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

// The services are installed before initUI and addNode, because the first node is made here and
// has to get its content and editor like later ones. The insertion commands hold a guarded pointer
// to the window, so after it has gone they get a null scene instead of a dangling one.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/img/app.ico")));
    spdlog::info("MainWindow create sucess");
    // Every node of this window gets the real node content, and a project
    // read from a file keeps the variables of its devices.
    installProjectServices();
    installNodeEditor();
    installVariableManagerOpener();
    // The module wizard and the check of composed lines.
    installInsertionCommands([window = QPointer<MainWindow>(this)] { return window ? window->getScene() : nullptr; });

    initUI();
    createDefaultActuators();
    addNode();
    // The first node is itself an addition to the document, whose signals are connected by now.
    // Resetting the flag makes a new window start as unmodified, and the title is updated
    // afterwards so that it shows this.
    projectModified = false;
    updateWindowTitle();
    loadAutoSaveSettings();
}

MainWindow::~MainWindow()
{
    // The guarded pointer reads null when no client was installed or when it was already deleted
    // elsewhere, and deleting null does nothing.
    delete simulationClient.data();
    spdlog::info("MainWindow delete sucess");
}

QString MainWindow::productTitle()
{
    return QStringLiteral("Orvanta");
}

// The assistant panel, the project tree and the variable pages each hold their own share of the
// dialogs, so a replacement has to be handed to each one that exists. A part that has not been
// made yet is skipped.
void MainWindow::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    userDialogs.set(std::move(dialogs));
    if (aiChatWidget)
        aiChatWidget->setUserDialogs(userDialogs.shared());
    if (projectManager)
        projectManager->setUserDialogs(userDialogs.shared());
    // The global variable page is made with the window.
    for (TypedVariableDialog* page : {globalVariablePage, nodeVariablePage})
        if (page)
            page->setUserDialogs(userDialogs.shared());
}

// Null once the view has been deleted, because the member is a guarded pointer.
QGraphicsView* MainWindow::getView() const
{
    return view.data();
}

// --- construction --------------------------------------------------------------

namespace {

// The central page stack. Only the page shown sizes the central area, which
// takes the room the docks leave: a page out of view (the variable manager,
// the node editor) would otherwise widen it by its own minimum and push the
// docks past the window's edge on a small screen.
class CentralPages : public QStackedWidget {
public:
    explicit CentralPages(QWidget* parent) : QStackedWidget(parent)
    {
        // A page switch changes which page may size the stack, so the policies are set again each
        // time.
        connect(this, &QStackedWidget::currentChanged, this, &CentralPages::sizeByShownPage);
    }

protected:
    // A page joins the stack out of view (the first one is shown next); the
    // stack's layout asks to be laid out again once it has the page.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            sizeByShownPage();
        return QStackedWidget::event(event);
    }

private:
    // Gives the current page Expanding and the others Ignored in both directions, which keeps
    // their size hints out of the stack's minimum. With three pages and index 1, pages 0 and 2 are
    // ignored. This overwrites a policy that a page set for itself. Setting a policy that is
    // already in place does nothing in Qt, so the layout requests caused from here die out instead
    // of repeating.
    void sizeByShownPage()
    {
        for (int i = 0; i < count(); ++i) {
            const QSizePolicy::Policy policy = i == currentIndex() ? QSizePolicy::Expanding : QSizePolicy::Ignored;
            widget(i)->setSizePolicy(policy, policy);
        }
    }
};

} // namespace

void MainWindow::initUI()
{
    projectModified = false;
    gridVisible = true;
    minimapVisible = fullscreenMode = runMode = false;

    scene = std::make_shared<Scene>(nullptr, 30000.0, 30000.0);
    scene->initUI(this);
    // The property holds a further shared reference, so code that knows only the widget can reach
    // the scene. Dynamic properties go with the QObject base, so the scene lives on until after
    // the window's own members are destroyed.
    setProperty("scene", QVariant::fromValue(scene));

    view = createCanvasView();
    centralStack = new CentralPages(this);
    // The first page added to an empty stack becomes the current one, so the window opens on the
    // canvas.
    centralStack->addWidget(view);
    setCentralWidget(centralStack);
    setupNodeEditorPage();

    if (QPointer<FlowChartScene> canvas = scene->getFcScene())
        canvas->setGridVisible(gridVisible);

    // Menus come before the docks, which add their show and hide actions to viewMenu and skip that
    // step while it is null. The assistant panel follows the docks because it joins the tab group
    // of the resource dock.
    setupMenus();
    setupToolbars();
    setupStatusBar();
    setupDockWidgets();
    setupAIChatPanel();
    connectSignals();
    setupProjectManager();

    setWindowTitle(productTitle() + QStringLiteral(" - 未命名项目"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {1200, 800});
    window_size::resizeWithinScreen(this, {1600, 1000});

    // Saved values are applied after the default sizes, so they win when present; on a first run
    // they are empty and the defaults stay.
    QSettings settings;
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // restoreState matches docks and toolbars by object name, so all of them have to exist by now.
    // It also rejects a state that was saved under a version number other than the 0 given here.
    const QByteArray state = settings.value(QStringLiteral("windowState")).toByteArray();
    if (!state.isEmpty())
        restoreState(state, 0);
    lastSaveDir = settings.value(QStringLiteral("lastSaveDir")).toString();
    lastOpenDir = settings.value(QStringLiteral("lastOpenDir")).toString();
}

// The canvas page. A scene file read from the canvas ("读取场景", Ctrl+L)
// becomes the open project through the same path as File > Open, so the
// unsaved-changes question comes first and the next Save writes to the file
// that was read.
QGraphicsView* MainWindow::createCanvasView()
{
    auto* canvasView = new FlowChartView(scene, this);
    canvasView->setSceneOpener([this](const QString& path) {
        // Nothing has been changed yet at this point, so a cancelled question leaves the open
        // project as it was.
        if (!askSaveChanges())
            return SceneOpenResult{SceneOpenOutcome::Cancelled, QString()};
        // From here on the old project's workbench is cleared, even if reading the file then
        // fails. The canvas receives the reason for a failure through lastLoadError.
        clearWorkbenchForOpen();
        if (!openProjectFile(path))
            return SceneOpenResult{SceneOpenOutcome::Failed, lastLoadError};
        return SceneOpenResult{SceneOpenOutcome::Opened, QString()};
    });
    return canvasView;
}

namespace {
// The object name is the key under which Qt saves and restores the dock's place. Each dock needs
// its own, and renaming one makes saved layouts lose track of that dock.
QDockWidget* makeDock(const QString& title, const QString& objectName, QWidget* parent)
{
    auto* dock = new QDockWidget(title, parent);
    dock->setObjectName(objectName);
    return dock;
}

QTreeWidget* makePropertyTree(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    return tree;
}
} // namespace

void MainWindow::setupDockWidgets()
{
    nodeExplorerDock = makeDock(QStringLiteral("项目结构"), QStringLiteral("NodeExplorerDock"), this);
    projectTree = new QTreeWidget(nodeExplorerDock);
    projectTree->setColumnCount(1);
    projectTree->setHeaderLabels({QStringLiteral("项目结构")});
    nodeExplorerDock->setWidget(projectTree);
    addDockWidget(Qt::LeftDockWidgetArea, nodeExplorerDock);

    toolboxDock = makeDock(QStringLiteral("工具箱"), QStringLiteral("ToolboxDock"), this);
    toolboxDock->setWidget(setupNodeToolbox());
    addDockWidget(Qt::LeftDockWidgetArea, toolboxDock);

    logDock = makeDock(QStringLiteral("日志"), QStringLiteral("LogDock"), this);
    logDock->setWidget(setupLogPanel());
    addDockWidget(Qt::LeftDockWidgetArea, logDock);

    outputDock = makeDock(QStringLiteral("输出"), QStringLiteral("OutputDock"), this);
    outputView = new QTextEdit(outputDock);
    outputView->setReadOnly(true);
    outputView->setMaximumHeight(150);
    outputDock->setWidget(outputView);
    addDockWidget(Qt::LeftDockWidgetArea, outputDock);

    propertiesDock = makeDock(QStringLiteral("属性"), QStringLiteral("PropertiesDock"), this);
    propertiesTabs = new QTabWidget(propertiesDock);
    nodePropertiesTree = makePropertyTree(propertiesTabs);
    connectionPropertiesTree = makePropertyTree(propertiesTabs);
    scenePropertiesTree = makePropertyTree(propertiesTabs);
    propertiesTabs->addTab(nodePropertiesTree, QStringLiteral("节点属性"));
    propertiesTabs->addTab(connectionPropertiesTree, QStringLiteral("连接属性"));
    propertiesTabs->addTab(scenePropertiesTree, QStringLiteral("场景属性"));
    propertiesDock->setWidget(propertiesTabs);
    addDockWidget(Qt::RightDockWidgetArea, propertiesDock);

    globalResourceDock = makeDock(QStringLiteral("全局资源管理"), QStringLiteral("GlobalResourceDock"), this);
    setupGlobalResourcePanel();
    addDockWidget(Qt::RightDockWidgetArea, globalResourceDock);

    // The log group goes below the explorer group. Splitting moves a dock
    // out of its tab group, so the split comes before the tabs are formed.
    splitDockWidget(nodeExplorerDock, logDock, Qt::Vertical);
    // On the left this gives two groups: explorer with toolbox above, log with output below.
    // tabifyDockWidget lays its second dock over the first, so raise() is needed to bring the
    // explorer and the log back to the front.
    tabifyDockWidget(nodeExplorerDock, toolboxDock);
    nodeExplorerDock->raise();
    tabifyDockWidget(logDock, outputDock);
    logDock->raise();
    tabifyDockWidget(propertiesDock, globalResourceDock);

    // toggleViewAction belongs to the dock and follows its visibility, so the menu's check marks
    // stay right even when a dock is closed by its own button.
    if (viewMenu) {
        viewMenu->addSeparator();
        panelMenu = viewMenu->addMenu(QStringLiteral("面板(&P)"));
        for (QDockWidget* dock :
             {nodeExplorerDock, toolboxDock, logDock, outputDock, propertiesDock, globalResourceDock})
            panelMenu->addAction(dock->toggleViewAction());
    }

    // Comes last because the search dock adds its toggle to the panel menu and is tabbed with the
    // resource dock, and both have to exist.
    setupGlobalInstructionSearchDock();
}

QWidget* MainWindow::setupNodeToolbox()
{
    auto* toolbox = new QWidget(this);
    auto* layout = new QVBoxLayout(toolbox);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    auto* libraryButton = new QPushButton(QIcon(QStringLiteral(":/icons/data.png")), QStringLiteral("指令库"), toolbox);
    libraryButton->setToolTip(QStringLiteral("打开指令库"));
    connect(libraryButton, &QPushButton::clicked, this, [this]() { showModuleLibrary(); });
    layout->addWidget(libraryButton);
    // Takes up the free height, so the button stays at the top of the dock.
    layout->addStretch();
    return toolbox;
}

QWidget* MainWindow::setupLogPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("日志级别:"), panel));
    logLevelCombo = new QComboBox(panel);
    logLevelCombo->addItems({QStringLiteral("全部"), QStringLiteral("调试"), QStringLiteral("信息"),
                             QStringLiteral("警告"), QStringLiteral("错误")});
    // Chosen before the signal is connected below, so the starting level does not put a message
    // into the status bar.
    logLevelCombo->setCurrentText(QStringLiteral("信息"));
    row->addWidget(logLevelCombo);
    row->addStretch();
    auto* clearButton = new QPushButton(QStringLiteral("清空"), panel);
    row->addWidget(clearButton);
    layout->addLayout(row);
    connect(logLevelCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onLogLevelChanged);
    connect(clearButton, &QPushButton::clicked, this, &MainWindow::clearLog);

    logView = new QTextEdit(panel);
    logView->setReadOnly(true);
    layout->addWidget(logView, 1);
    return panel;
}

void MainWindow::setupGlobalResourcePanel()
{
    resourceTabs = new QTabWidget(globalResourceDock);
    setupDeviceResourceTabs();
    auto* page = new QWidget(resourceTabs);
    auto* layout = new QVBoxLayout(page);
    commInterfaceTree = new QTreeWidget(page);
    commInterfaceTree->setColumnCount(3);
    commInterfaceTree->setHeaderLabels({QStringLiteral("接口名称"), QStringLiteral("通信模式"), QStringLiteral("连接参数")});
    commInterfaceTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the window's eventFilter turn Delete and Backspace on this list into a click on its
    // remove button.
    commInterfaceTree->installEventFilter(this);
    layout->addWidget(commInterfaceTree);
    auto* commButtons = new QHBoxLayout;
    auto* addComm = new QPushButton(QStringLiteral("添加通信接口"), page);
    auto* removeComm = new QPushButton(QStringLiteral("移除通信接口"), page);
    auto* editComm = new QPushButton(QStringLiteral("编辑通信接口"), page);
    // eventFilter looks this button up by its object name, so the name has to be changed in both
    // places or in neither.
    removeComm->setObjectName(QStringLiteral("removeCommInterfaceButton"));
    editComm->setObjectName(QStringLiteral("editCommInterfaceButton"));
    // Nothing is selected in a new list. The selection handler connected below takes over from
    // here.
    removeComm->setEnabled(false);
    editComm->setEnabled(false);
    commButtons->addWidget(addComm);
    commButtons->addWidget(removeComm);
    commButtons->addWidget(editComm);
    commButtons->addStretch();
    layout->addLayout(commButtons);
    connect(addComm, &QPushButton::clicked, this, &MainWindow::addNewCommInterface);
    connect(removeComm, &QPushButton::clicked, this, &MainWindow::removeSelectedCommInterface);
    connect(editComm, &QPushButton::clicked, this, &MainWindow::editSelectedCommInterface);
    connect(commInterfaceTree, &QTreeWidget::itemDoubleClicked, this, &MainWindow::editSelectedCommInterface);
    connect(commInterfaceTree, &QTreeWidget::itemSelectionChanged, this,
            &MainWindow::onCommInterfaceSelectionChanged);
    // The tree only shows the document's list: changes are made in the scene and come back through
    // this signal. The direct call that follows fills the tree with what the scene holds already,
    // for which no signal will arrive.
    connect(scene.get(), &Scene::commInterfacesChanged, this, &MainWindow::showCommInterfaces);
    showCommInterfaces();
    resourceTabs->addTab(page, QStringLiteral("通信接口"));
    setupVariableOverviewTab();
    globalResourceDock->setWidget(resourceTabs);
    setupVariableManagementTab();
    connectResourceRegistry();
    // The registry's signals cover later changes only, so the lists are filled once by hand with
    // the devices it already holds.
    refreshActuatorList();
    refreshSensorList();
    refreshComponentList();
    spdlog::debug("变量列表刷新请求（由TypedVariableDialog自动处理）");
    refreshGlobalVariableTree();
    // Runs when the tree is connected to the scene, so interfaces added to the document here show
    // up in it through commInterfacesChanged.
    createDefaultCommInterfaces();
    spdlog::info("全局资源管理面板初始化完成");
}

void MainWindow::setupGlobalInstructionSearchDock()
{
    globalSearchDock = makeDock(QStringLiteral("全局指令搜索"), QStringLiteral("GlobalInstructionSearchDock"), this);
    globalSearchDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    globalSearchDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                  | QDockWidget::DockWidgetFloatable);
    globalSearchDock->setWidget(createGlobalInstructionSearchPanel(globalSearchDock));
    addDockWidget(Qt::RightDockWidgetArea, globalSearchDock);
    // During window set-up the assistant dock does not exist yet, so the search dock joins the
    // resource dock. setupAIChatPanel later tabs its own dock with the same one, and all of them
    // end up in a single group.
    tabifyDockWidget(aiChatDock ? aiChatDock : globalResourceDock, globalSearchDock);
    if (panelMenu)
        panelMenu->addAction(globalSearchDock->toggleViewAction());
    spdlog::info("Global Instruction Search Dock setup completed");
}

void MainWindow::setupAIChatPanel()
{
    spdlog::info("Setting up AI Chat Panel");
    aiChatDock = makeDock(QStringLiteral("🤖 AI编程助手"), QStringLiteral("AIChatDock"), this);
    aiChatDock->setWidget(createAIChatPanel(aiChatDock));
    addDockWidget(Qt::RightDockWidgetArea, aiChatDock);
    if (propertiesDock && globalResourceDock)
        tabifyDockWidget(globalResourceDock, aiChatDock);
    if (viewMenu) {
        // Finds the panel submenu by its text: setupDockWidgets names it "面板(&P)", which contains
        // the word searched for. If that title is changed to one without the word, no entry
        // matches and the assistant dock gets no toggle in the menu.
        for (QAction* action : viewMenu->actions()) {
            if (action->menu() && action->text().contains(QStringLiteral("面板"))) {
                action->menu()->addAction(aiChatDock->toggleViewAction());
                break;
            }
        }
    }
    spdlog::info("AI Chat Panel setup completed");
}

// Needs the scene, the view and the status bar, so initUI calls it after they are made. Edits made
// before this point do not reach the handlers connected here.
void MainWindow::connectSignals()
{
    connect(scene.get(), &Scene::sceneChanged, this, &MainWindow::updateStatusBar);
    followProjectInProperties();
    connect(scene.get(), &Scene::nodeTitleChanged, this, &MainWindow::onNodeTitleChanged);
    // The view is kept under its Qt base type, so the cast is needed to reach the zoom signal; it
    // gives null, and no connection, for any other view.
    if (auto* canvasView = qobject_cast<FlowChartView*>(view.data()))
        connect(canvasView, &FlowChartView::zoomLevelChanged, this, &MainWindow::onViewZoomLevelChanged);
    // Every edit of the document, on the canvas or in a node's content.
    connect(scene.get(), &Scene::documentChanged, this, &MainWindow::onPropertyChanged);
    // The title's mark follows what open node edit dialogs hold back.
    connect(scene.get(), &Scene::heldEditsChanged, this, &MainWindow::updateWindowTitle);
    countBytesOnImageChanges();
}

// --- log panel and status bar ----------------------------------------------------

void MainWindow::showStatus(const QString& text)
{
    // Without the label the text is dropped, so this may be called before the status bar is set
    // up.
    if (statusLabel)
        statusLabel->setText(text);
}

void MainWindow::onLogLevelChanged()
{
    showStatus(QStringLiteral("日志级别设置为: %1").arg(logLevelCombo->currentText()));
}

void MainWindow::clearLog()
{
    logView->clear();
    showStatus(QStringLiteral("日志已清空"));
}

// --- windows and keys ------------------------------------------------------------------

void MainWindow::closeAllSubWindows()
{
    // The dialogs are collected first and closed afterwards, so that closing one cannot change
    // which others are found. Hidden dialogs are left out, and so are top-level widgets that are
    // not dialogs, such as menus or floating docks.
    QList<QDialog*> visibleDialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this)
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            visibleDialogs.append(dialog);
    }
    for (QDialog* dialog : std::as_const(visibleDialogs)) {
        // The save question before this named what a node edit dialog holds
        // back, and the window goes on only once the user dropped it: the
        // dialog's own close would ask about it a second time.
        if (auto* editor = qobject_cast<NodeEditDialog*>(dialog))
            editor->closeForWindow();
        else
            dialog->close();
    }
}

// Climbs from the widget to the topmost parent and, in every tab widget on the way, selects the
// page that holds it. With nested tabs the inner one is switched first, then the outer one, so the
// widget ends up on the front page at each level. A null widget, or one outside any tabs, changes
// nothing.
void MainWindow::revealWidgetInTabStack(QWidget* widget)
{
    if (!widget)
        return;
    for (QObject* ancestor = widget->parent(); ancestor; ancestor = ancestor->parent()) {
        auto* tabs = qobject_cast<QTabWidget*>(ancestor);
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            // The widget may be the page itself or lie at any depth inside it; isAncestorOf alone
            // would miss the first case, as a widget is not its own ancestor.
            if (page == widget || page->isAncestorOf(widget)) {
                if (tabs->currentIndex() != i)
                    tabs->setCurrentIndex(i);
                break;
            }
        }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // True for the communication list and for the lists that have a registered remove button.
    // Events of other watched objects go on to the base class.
    const bool resourceList = (commInterfaceTree && watched == commInterfaceTree) || resourceRemoveButtonFor(watched);
    if (event->type() == QEvent::KeyPress && resourceList) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            // The list's remove button; the key is consumed even without it.
            QAbstractButton* remove = resourceRemoveButtonFor(watched);
            // resourceList was true, so a list without a registered button can only be the
            // communication list, whose button is found by name.
            if (!remove)
                remove = globalResourceDock->findChild<QAbstractButton*>(QStringLiteral("removeCommInterfaceButton"));
            // A click runs the same command as the mouse would. The button is disabled when
            // nothing can be removed, and then the key has no effect.
            if (remove && remove->isEnabled())
                remove->click();
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- devices -------------------------------------------------------------------------

void MainWindow::createDefaultActuators()
{
    // Makes no actuator itself; all the work is left to startProjectStores. The constructor calls
    // it before the first node is added.
    startProjectStores();
}

void MainWindow::createInitialGlobalResources()
{
    SampleDevices::create(sampleNodes);
    // The three lists are made by the resource panel. If one of them is missing, none is refreshed
    // here.
    if (actuatorTree && sensorTree && componentTree) {
        refreshActuatorList();
        refreshSensorList();
        refreshComponentList();
    }
    // The counts are the registry's totals, so devices registered before this call are included in
    // the message.
    const ResourceManager* registry = ResourceManager::getInstance();
    spdlog::info("已创建初始全局资源: {} 个执行器, {} 个传感器", registry->getActuatorCount(),
                 registry->getSensorCount());
}

QString MainWindow::convertActuatorTypeString(const QString& plcType)
{
    // The mapping is kept in DeviceTypeNames, as it is for sensors below, so a new type name is
    // added there and not in the window.
    return DeviceTypeNames::convertActuatorTypeString(plcType);
}

QString MainWindow::convertSensorTypeString(const QString& plcType)
{
    return DeviceTypeNames::convertSensorTypeString(plcType);
}
