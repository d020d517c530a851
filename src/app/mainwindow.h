#pragma once

#include "app/comm_interface_list.h"

#include <QByteArray>
#include <QJsonArray>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class AIChatManager;
class AIChatWidget;
class Node;
class Scene;
class QAbstractButton;
class QComboBox;
class QDockWidget;
class QGraphicsView;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class UserDialogs;
class TypedVariableDialog;   // variable manager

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
    void closeAllSubWindows();
    static void revealWidgetInTabStack(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Loads a project without any dialog (the command-line dump).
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
    CommInterfaceList commInterfaces() const;
    void setCommInterfaces(const CommInterfaceList& list);
    // The interface dialog: creates an item when `item` is null; true when
    // the list changed. The viewer shows the bytes of one record.
    bool runCommInterfaceDialog(const QString& title, const QVariantMap& record, QTreeWidgetItem* item);
    void showCommInterfaceEncodingDialog(const QMap<QString, QVariant>& record);
    // The interface tab's buttons.
    void addNewCommInterface();
    void editSelectedCommInterface();
    void removeSelectedCommInterface();
    void onCommInterfaceSelectionChanged();

    // Default devices and the type names of device signals.
    void createDefaultActuators();
    static QString convertActuatorTypeString(const QString& plcType);
    static QString convertSensorTypeString(const QString& plcType);

    // Modal questions go through this seam (tests answer them).
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // Widgets for the other parts of the shell and for tests.
    QStackedWidget* getCentralStack() const { return centralStack; }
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

    // Checks one program line (empty text: valid); see InstructionLineChecker.
    QString validateInstructionFormat(const QString& line, const std::shared_ptr<Node>& node) const;
    // The compile command: one node's program when `node` is set, else every
    // node's; messages go over `parent`, or over the window when null.
    void compileProgram(QWidget* parent = nullptr, const std::shared_ptr<Node>& node = nullptr);

    // --- node editor ---
    // Makes every node open its edit dialog, whose compile button reaches
    // the first main window among the top-level windows.
    static void installNodeEditor();

public slots:
    void newProject();
    void openProject();
    void saveProject();
    void saveProjectAs();
    void recentFilesClicked();
    void exitApplication();
    void addNode();
    void updateStatusBar();
    void onPropertyChanged();
    void onLogLevelChanged();
    void clearLog();

    // Download to the controller (mainwindow_deploy.cpp).
    void deployProgram();
    void openSimulator();
    void exportDownloadPackage();
    void onNetworkDownload();
    bool performNetworkDownload(const QString& address, quint16 port);
    // --- encoding inspection (mainwindow_inspection.cpp) ---
    // The global encoding view of the project (non-modal).
    void showGlobalEncoding();
    // The program code of all nodes as one flowchart file.
    void exportProgramCode();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initUI();
    void setupMenus();
    void setupDebugToolBar();
    void setupStatusBar();
    void setupDockWidgets();
    QWidget* setupNodeToolbox();
    QWidget* setupLogPanel();
    void setupGlobalResourcePanel();
    void setupGlobalInstructionSearchDock();
    void setupAIChatPanel();
    QWidget* createAIChatPanel(QWidget* dock);   // AI assistant
    void connectSignals();
    QGraphicsView* createCanvasView();

    bool loadSceneFile(const QString& path);
    void clearWorkbenchForOpen();
    QString withLoadError(const QString& text) const;
    bool openProjectFile(const QString& path);
    void showStatus(const QString& text);
    UserDialogs& dialogs();

    std::shared_ptr<Scene> scene;
    QPointer<QGraphicsView> view;
    QStackedWidget* centralStack = nullptr;

    QDockWidget* nodeExplorerDock = nullptr;
    QDockWidget* toolboxDock = nullptr;
    QDockWidget* logDock = nullptr;
    QDockWidget* outputDock = nullptr;
    QDockWidget* propertiesDock = nullptr;
    QDockWidget* globalResourceDock = nullptr;
    QDockWidget* globalSearchDock = nullptr;
    QDockWidget* aiChatDock = nullptr;
    // AI assistant
    AIChatManager* aiChatManager = nullptr;
    AIChatWidget* aiChatWidget = nullptr;

    QTreeWidget* projectTree = nullptr;
    QTabWidget* propertiesTabs = nullptr;
    QTreeWidget* nodePropertiesTree = nullptr;
    QTreeWidget* connectionPropertiesTree = nullptr;
    QTreeWidget* scenePropertiesTree = nullptr;
    QTextEdit* logView = nullptr;
    QComboBox* logLevelCombo = nullptr;
    QTextEdit* outputView = nullptr;
    QTabWidget* resourceTabs = nullptr;
    QTreeWidget* commInterfaceTree = nullptr;

    QMenu* fileMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* panelMenu = nullptr;
    QMenu* recentFilesMenu = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* nodeCountLabel = nullptr;
    QLabel* connectionCountLabel = nullptr;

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

    std::shared_ptr<UserDialogs> userDialogs;

    // --- variable manager (mainwindow_variables.cpp) ---
public slots:
    // The global page of the central stack on its by-type view, its
    // all-variables view or its overview; the node page on one node.
    void onManageVariables();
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
};
