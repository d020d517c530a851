#pragma once

#include "app/default_devices.h"
#include "app/network_download.h"
#include "communication/modbus_tcp_timing.h"
#include "encoding/comm_interface_list.h"
#include "dialogs/user_dialogs.h"
#include "graph/held_edit.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class AIChatManager;
class BaseComponent;
class ComponentConfigurationDialog;
class AIChatWidget;
enum class ProjectItemType : int;
class GlobalInstructionSearchPanel;
class ModbusTcpClient;
class Node;
class Scene;
class Edge;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QToolBar;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class DeferredByteCount;
class TypedVariableDialog;   // variable manager
class SerialManager;
class SimulationClient;
class ProjectManager;        // project tree

// The one top-level window: the scene and its canvas in the central page
// stack, the docks, the log panel, the File commands and the project file
// life cycle, and the controller's communication-interface list.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString productTitle();

    std::shared_ptr<Scene> getScene() const { return scene; }
    // Closes every other window of the program; only after askSaveChanges
    // agreed, which asks about every edit a node edit dialog holds back.
    void closeAllSubWindows();
    static void revealWidgetInTabStack(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Loads a project as the window's own without any dialog (tests and
    // tools; the command-line dump reads its project without a window).
    bool loadProjectForDump(const QString& path);

    // Project file life cycle.
    bool askSaveChanges();
    void updateRecentFilesMenu();
    void addToRecentFiles(const QString& path);
    void updateWindowTitle();
    void setProjectModified(bool modified);
    QString getDocumentsOrvantaPath() const;
    QString getDefaultOpenPath() const;
    QString getDefaultSavePath() const;
    QString generateAutoSaveFileName() const;
    QString getCurrentProjectPath() const { return currentProjectPath; }
    bool isProjectModified() const { return projectModified; }
    // Writes the project and its communication interfaces in one step
    // (save, save-as and auto-save); false with the reason logged.
    bool writeProjectFile(const QString& path);

    // Communication interfaces; the list shows them and holds the records.
    QByteArray encodeCommInterfaceData(const QMap<QString, QVariant>& config) const;
    QByteArray assembleCommInterfaceEncodings() const;
    // As above, but nullopt with the reason when a record cannot be encoded.
    std::optional<QByteArray> tryAssembleCommInterfaceEncodings(QString* error) const;
    QJsonArray serializeCommInterfaces() const;
    void deserializeCommInterfaces(const QJsonArray& array);
    void createDefaultCommInterfaces();
    // The document's interfaces (Scene::commInterfaces); the tree of the
    // interface tab shows them.
    CommInterfaceList commInterfaces() const;
    void setCommInterfaces(const CommInterfaceList& list);
    // The interface dialog over the interface shown by `item`, or a new one
    // at the end when `item` is null; true when the document's list
    // changed. The viewer shows the bytes of one record.
    bool runCommInterfaceDialog(const QString& title, const QVariantMap& record, QTreeWidgetItem* item);
    void showCommInterfaceEncodingDialog(const QMap<QString, QVariant>& record);
    // The interface tab's buttons.
    void addNewCommInterface();
    void editSelectedCommInterface();
    void removeSelectedCommInterface();
    void onCommInterfaceSelectionChanged();
    // Brings the tree in line with the document's list.
    void showCommInterfaces();

    // Default devices and the type names of device signals.
    void createDefaultActuators();
    // Registers the sample machine's devices and gives the sample nodes
    // their references; no command of the window runs it.
    void createInitialGlobalResources();
    // A sample machine on the canvas (a manipulator, a conveyor belt and a
    // vision station, the first two joined), kept in the sample slots; no
    // command of the window runs it.
    void addDebugItems();
    static QString convertActuatorTypeString(const QString& plcType);
    static QString convertSensorTypeString(const QString& plcType);

    // Modal questions go through this seam (tests answer them).
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // Widgets for the other parts of the shell and for tests.
    QStackedWidget* getCentralStack() const { return centralStack; }
    QWidget* getNodeEditorPage() const { return nodeEditorPage; }
    // The text editor a node's program is edited in: kind 0 that of its
    // sequential instruction editor, 1 of its combinational one, 2 the
    // program editor of the node's edit dialog; null for any other kind or
    // when that editor is not there.
    static QTextEdit* getNodeInstructionEditor(const std::shared_ptr<Node>& node, int kind);
    QGraphicsView* getView() const;
    QTextEdit* getLogView() const { return logView; }
    QTextEdit* getOutputView() const { return outputView; }
    // AI assistant: the window's own chat service and the panel of its chat dock.
    AIChatManager* getAIChatManager() const { return aiChatManager; }
    AIChatWidget* getAIChatWidget() const { return aiChatWidget; }
    QComboBox* getLogLevelCombo() const { return logLevelCombo; }
    QLabel* getStatusLabel() const { return statusLabel; }
    QTreeWidget* getCommInterfaceTree() const { return commInterfaceTree; }
    QMenu* getFileMenu() const { return fileMenu; }
    QMenu* getViewMenu() const { return viewMenu; }
    QMenu* getRecentFilesMenu() const { return recentFilesMenu; }
    QMenu* getPanelMenu() const { return panelMenu; }
    QLabel* getTotalBytesLabel() const { return totalBytesLabel; }
    QLabel* getZoomLabel() const { return zoomLabel; }
    QSlider* getZoomSlider() const { return zoomSlider; }
    QSpinBox* getGridSpacingSpinBox() const { return gridSpacingSpinBox; }
    QCheckBox* getAutoSaveCheckBox() const { return autoSaveCheckBox; }
    QSpinBox* getAutoSaveIntervalSpinBox() const { return autoSaveIntervalSpinBox; }
    QTimer* getAutoSaveTimer() const { return globalAutoSaveTimer; }
    QTabWidget* getPropertiesTabs() const { return propertiesTabs; }
    // How many program images the status bar's byte count has built.
    int byteCountBuilds() const;

    // Creates a node from the node object of a node template at the
    // insertion point; null without a scene.
    std::shared_ptr<Node> insertNodeFromTemplate(const QJsonObject& nodeObject);
    // Where a node made from the window goes: the centre of the visible
    // canvas, so that nodes added without scrolling stand on one point.
    QPointF insertionPoint() const;

    // Properties panel.
    void updatePropertiesPanel();
    // The node or the connection a project tree item stands for; an item
    // without one fills nothing.
    void updateNodeProperties(QTreeWidgetItem* item);
    void updateConnectionProperties(QTreeWidgetItem* item);
    void updateSceneProperties();
    QString getNodeTypeDisplayName(const std::shared_ptr<Node>& node) const;
    static void addPropertyItem(QTreeWidget* tree, const QString& label, const QString& value);

    // Checks one program line (empty text: valid); see InstructionLineChecker.
    QString validateInstructionFormat(const QString& line, const std::shared_ptr<Node>& node) const;
    // The compile command: one node's program when `node` is set, else every
    // node's; messages go over `parent`, or over the window when null.
    void compileProgram(QWidget* parent = nullptr, const std::shared_ptr<Node>& node = nullptr);

    // --- node editor ---
    // Makes every node open its edit dialog, whose compile button reaches
    // the first main window among the top-level windows.
    static void installNodeEditor();
    // The component dialog's "管理变量" opens the variable manager.
    static void installVariableManagerOpener();

    // --- global instruction search (mainwindow_search.cpp) ---
    GlobalInstructionSearchPanel* getGlobalSearchPanel() const { return globalSearchPanel; }

public slots:
    void newProject();
    void openProject();
    void saveProject();
    void saveProjectAs();
    void recentFilesClicked();
    void exitApplication();
    void addNode();
    // The devices of the selected node (mainwindow_resource_selection.cpp).
    void selectResourcesForSelectedNode();
    void updateStatusBar();

    // View commands.
    void zoomIn();
    void zoomOut();
    void zoomActual();
    void zoomFit();
    void resetView();
    void toggleGrid();
    void toggleFullscreen();
    void toggleMinimap();
    void toggleRunMode();
    void onZoomSliderChanged(int value);
    void onGridSpacingChanged(int value);
    void onViewZoomLevelChanged(int level);
    void showNodeCount(int count);
    void showConnectionCount(int count);

    // Help and commands that have no function yet.
    void showUserGuide();
    void showAbout();
    void showSettings();
    void showTutorials();
    void showApiReference();
    void groupNodes();
    void ungroupNodes();
    void alignNodes();
    void distributeNodes();
    void addConnection();
    void deleteConnection();
    void validateConnections();
    void showConnectionProperties();
    void autoLayout();

    // Menu and toolbar commands, each in the file of its area: deploy, the
    // download package, network download and the simulator in
    // mainwindow_deploy.cpp, the global encoding view and the program code
    // export in mainwindow_encoding_views.cpp, the controller tools in
    // mainwindow_tools.cpp, the libraries in mainwindow_project_tree.cpp,
    // the assistant dialogs, contracts and machine graph in their own files.
    void showModelSelectionDialog();
    void onManageVariables();
    void openSimulator();
    void showGlobalEncoding();
    void showModuleLibrary();
    void showNodeModuleLibrary();
    void exportProject();
    void exportProgramCode();
    void exportDownloadPackage();
    void openAiSimplifyDialog();
    void openContractDialog();
    void openMachineGraphDialog();
    void deployProgram();
    void onNetworkDownload();
    void calibrateDeviceTime();
    void showNetworkInfo();
    void modifyNetworkInfo();
    void showOnlineMonitor();

    // Node editor page.
    void onShowNodeEditor();
    void showNodeEditor(const std::shared_ptr<Node>& node);
    void closeNodeEditor();
    // The assistant's message with code: offers the code for the program
    // editor of the open node editor.
    void offerAssistantCode(const QString& message);

    // Node creation and navigation.
    void locateNode();
    // The project tree's create request: a generic node, whatever kind and
    // place the tree asked for.
    void onRequestCreateNode(ProjectItemType type, const QPointF& position);
    void onRequestShowNodeInScene(const std::shared_ptr<Node>& node);

    // Node clipboard.
    void copySelection();
    void cutSelection();
    void pasteSelection();
    void deleteSelection();
    void selectAllNodes();

    // Properties panel and reactions to the project tree.
    void onNodeSelected(const std::shared_ptr<Node>& node);
    void onConnectionSelected(const std::shared_ptr<Edge>& edge);
    void onRequestShowNodeProperties(const std::shared_ptr<Node>& node);
    void onProjectStructureChanged();
    void onNodeTitleChanged(const QString& oldTitle, const QString& newTitle, const std::shared_ptr<Node>& node);
    void onNodeTitleEditingFinished();
    // Connected to nothing: a pick in the project tree reaches the window
    // through the tree's own selection signals.
    void onNodeTreeSelectionChanged();

    // Auto-save.
    void onAutoSaveToggled(bool checked);
    void onAutoSaveIntervalChanged(int minutes);
    void onGlobalAutoSaveTimer();
    void onPropertyChanged();
    void onLogLevelChanged();
    void clearLog();

    // Controller tools (mainwindow_tools.cpp): the single-variable write and
    // its result handlers, and the hand-off to an external simulator through
    // a client that other code installs (the window makes none).
    void sendVariableData(SerialManager* serialManager, int slaveAddress, int modbusAddr, const QVariant& value,
                          const QString& typeCode);
    void onModbusWriteCompleted(bool success, int bytesWritten);
    void onModbusErrorOccurred(const QString& error);
    void sendToSimulator();
    // The window takes the client over and deletes it when it goes (or
    // when another client takes its place).
    void setSimulationClient(SimulationClient* client);

    // The network download after the address dialog (mainwindow_deploy.cpp).
    bool performNetworkDownload(const QString& address, quint16 port);
    // The waits of the network download's address check; tests shorten them.
    void setNetworkCheckTiming(const ModbusTcpTiming& timing) { networkCheckTiming = timing; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initUI();
    void setupMenus();
    void setupToolbars();
    void setupDebugToolBar();
    void setupStatusBar();
    void setupAutoSaveControls();
    void loadAutoSaveSettings();
    void saveAutoSaveSettings();
    void updateGlobalAutoSaveTimer();
    void showPlaceholder(const QString& feature);
    void showZoomPercent(int level);
    void showTemporaryMessage(const QString& text);
    void autoSaveTick();
    void tellAutoSaved(const QString& file);
    // Save's steps for a titled project; false when the file was not written.
    bool saveToCurrentPath();
    // What open node edit dialogs show and could not write back.
    QList<HeldEdit> heldEdits() const;
    // The status bar after the project file was written: "项目保存成功", or,
    // false, what the file lacks of what the dialogs show.
    bool showSavedStatus();
    // After a save the user asked for: the box naming what the file lacks
    // of what the dialogs show; nothing when they hold nothing back.
    void tellHeldEditsNotSaved();
    void setupDockWidgets();
    QWidget* setupNodeToolbox();
    QWidget* setupLogPanel();
    void setupGlobalResourcePanel();
    void setupGlobalInstructionSearchDock();
    QWidget* createGlobalInstructionSearchPanel(QDockWidget* dock);   // global instruction search
    void setupAIChatPanel();
    QWidget* createAIChatPanel(QWidget* dock);   // AI assistant
    void setupNodeEditorPage();
    void connectSignals();
    // The program image holds the devices, components, variables and
    // communication interfaces besides the nodes: their changes count its
    // bytes again as the nodes' do.
    void countBytesOnImageChanges();
    QGraphicsView* createCanvasView();
    // Keeps the properties panel on the open project: the scene page on its
    // name, counts and modified state, the node and connection pages on the
    // items they show; refilled once after a burst of changes and without
    // switching the tab shown.
    void followProjectInProperties();
    void schedulePropertiesRefill();
    void refillProperties();
    // After a project was opened or made new: the node and connection pages
    // showed items of the closed project.
    void startPropertiesOver();

    bool loadSceneFile(const QString& path);
    void clearWorkbenchForOpen();
    QString withLoadError(const QString& text) const;
    // After a load that dropped or repaired parts of its file: one message
    // listing them, and the project counts as modified.
    void reportLoadRepairs();
    bool openProjectFile(const QString& path);
    void showStatus(const QString& text);
    UserDialogs& dialogs() { return userDialogs.get(); }
    // The network download in two steps: the check of the entries and of
    // the controller's own address over `client` (which stays connected),
    // then, after the address dialog has closed, the report of a failed
    // check or the encoding and the download.
    NetworkDownload::CheckResult checkNetworkController(ModbusTcpClient& client, const QString& address,
                                                        quint16 port);
    bool finishNetworkDownload(ModbusTcpClient& client, const QString& address, quint16 port,
                               const NetworkDownload::CheckResult& check);

    std::shared_ptr<Scene> scene;
    QPointer<QGraphicsView> view;
    ModbusTcpTiming networkCheckTiming;
    QStackedWidget* centralStack = nullptr;
    QWidget* nodeEditorPage = nullptr;

    QDockWidget* nodeExplorerDock = nullptr;
    QDockWidget* toolboxDock = nullptr;
    QDockWidget* logDock = nullptr;
    QDockWidget* outputDock = nullptr;
    QDockWidget* propertiesDock = nullptr;
    QDockWidget* globalResourceDock = nullptr;
    QDockWidget* globalSearchDock = nullptr;
    GlobalInstructionSearchPanel* globalSearchPanel = nullptr;   // global instruction search
    QDockWidget* aiChatDock = nullptr;
    // AI assistant
    AIChatManager* aiChatManager = nullptr;
    AIChatWidget* aiChatWidget = nullptr;

    QTreeWidget* projectTree = nullptr;
    QTabWidget* propertiesTabs = nullptr;
    QTreeWidget* nodePropertiesTree = nullptr;
    QTreeWidget* connectionPropertiesTree = nullptr;
    QTreeWidget* scenePropertiesTree = nullptr;
    QTimer* propertiesRefill = nullptr;   // zero-time, single shot
    // The items the node and connection pages show.
    std::weak_ptr<Node> nodePropertiesShown;
    std::weak_ptr<Edge> connectionPropertiesShown;
    // The nodes createInitialGlobalResources references the sample devices
    // from; only addDebugItems, which nothing runs, places nodes there.
    SampleDevices::Nodes sampleNodes;
    // The edge addDebugItems draws between the first two sample nodes.
    std::weak_ptr<Edge> sampleEdge;
    QTextEdit* logView = nullptr;
    QComboBox* logLevelCombo = nullptr;
    QTextEdit* outputView = nullptr;
    QTabWidget* resourceTabs = nullptr;
    QTreeWidget* commInterfaceTree = nullptr;

    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* nodeMenu = nullptr;
    QMenu* toolsMenu = nullptr;
    QMenu* exportMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* panelMenu = nullptr;
    QMenu* recentFilesMenu = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* nodeCountLabel = nullptr;
    QLabel* connectionCountLabel = nullptr;
    QLabel* totalBytesLabel = nullptr;
    QLabel* zoomLabel = nullptr;
    QProgressBar* statusProgressBar = nullptr;
    QAbstractButton* runModeButton = nullptr;   // no set-up makes one
    QToolBar* mainToolBar = nullptr;
    QToolBar* viewToolBar = nullptr;
    QToolBar* nodeToolBar = nullptr;
    QToolBar* debugToolBar = nullptr;
    QSlider* zoomSlider = nullptr;
    QSpinBox* gridSpacingSpinBox = nullptr;
    // Coalesces a burst of changes into one image build; the window's own,
    // so a closed window cannot hold back another window's count.
    DeferredByteCount* byteCount = nullptr;

    QCheckBox* autoSaveCheckBox = nullptr;
    QSpinBox* autoSaveIntervalSpinBox = nullptr;
    QTimer* globalAutoSaveTimer = nullptr;
    // True while a tick waits in its failure box: ticks that arrive in that
    // box's event loop are skipped instead of piling boxes up.
    bool autoSaveTickRunning = false;

    // Node clipboard: one copied document as compact JSON, and how often it
    // has been pasted since the copy.
    QString clipboardText;
    qint32 pasteCount = 0;

    // A rename in progress: the title before the first keystroke.
    std::optional<QString> renameOldTitle;
    QString renameNewTitle;
    QPointer<QLineEdit> renameField;   // the field being typed in, if any

    bool gridVisible = true;
    bool minimapVisible = false;
    bool fullscreenMode = false;
    bool runMode = false;

    QString currentProjectPath;
    bool projectModified = false;
    QStringList recentFiles;
    QString lastSaveDir;
    QString lastOpenDir;
    QString lastLoadError;   // why the last load failed, for the user

    UserDialogsHolder userDialogs;

    // --- variable manager (mainwindow_variables.cpp) ---
public slots:
    // The global page of the central stack on its by-type view, its
    // all-variables view or its overview; the node page on one node.
    void onShowAllGlobalVariables();
    void onShowVariableSummary();
    void onManageNodeVariables(std::shared_ptr<Node> node);

public:
    TypedVariableDialog* getGlobalVariablePage() const { return globalVariablePage; }
    TypedVariableDialog* getNodeVariablePage() const { return nodeVariablePage; }

private:
    TypedVariableDialog* showVariablePage(TypedVariableDialog*& page, bool nodeMode);
    TypedVariableDialog* globalVariablePage = nullptr;
    TypedVariableDialog* nodeVariablePage = nullptr;
    // Controller tools: the external simulator's client, if one is
    // installed; owned by the window.
    QPointer<SimulationClient> simulationClient;

    // --- project tree (mainwindow_project_tree.cpp) ---
public:
    ProjectManager* getProjectManager() const { return projectManager; }

private:
    void setupProjectManager();
    ProjectManager* projectManager = nullptr;

    // --- resource panel: device lists, device commands, variable overview (mainwindow_resources.cpp) ---
public slots:
    void addNewActuator();
    void editSelectedActuator();
    void removeSelectedActuator();
    void addNewSensor();
    void editSelectedSensor();
    void removeSelectedSensor();
    void addNewComponent();
    void editSelectedComponent();
    void removeSelectedComponent();
    void onActuatorSelectionChanged();
    void onSensorSelectionChanged();
    void onComponentSelectionChanged();

public:
    // Rebuilt whole from the registry (the registry's signals call them).
    void refreshActuatorList();
    void refreshSensorList();
    void refreshComponentList();
    void refreshGlobalVariableTree();
    void refreshVariableList();
    void setupVariableManagementTab();
    QTreeWidget* getActuatorTree() const { return actuatorTree; }
    QTreeWidget* getSensorTree() const { return sensorTree; }
    QTreeWidget* getComponentTree() const { return componentTree; }

private:
    struct ResourceListTab;
    QTreeWidget* addResourceListTab(const ResourceListTab& tab);
    void setupDeviceResourceTabs();
    void setupVariableOverviewTab();
    void connectResourceRegistry();
    QAbstractButton* resourceRemoveButtonFor(QObject* list) const;
    // Marks the project modified and shows the text.
    void afterResourceChange(const QString& statusText);
    // What an accepted component dialog changes: checked first, then the
    // names, the pipeline fields, the devices and the layout.
    void applyComponentEdit(BaseComponent& component, const ComponentConfigurationDialog& dialog);
    // The actuator (true) or the sensor commands.
    void runAddDevice(bool actuator);
    void runEditDevice(bool actuator);
    void runRemoveDevice(bool actuator);
    void finishDeviceCommand(bool actuator, const QString& failure, const QString& statusText);
    QTreeWidget* actuatorTree = nullptr;
    QTreeWidget* sensorTree = nullptr;
    QTreeWidget* componentTree = nullptr;
    QMap<QTreeWidget*, QAbstractButton*> resourceRemoveButtons;
    QMap<QTreeWidget*, QAbstractButton*> resourceEditButtons;
};
