#pragma once

#include "dialogs/user_dialogs.h"
#include "machine_graph/machine_graph_chat.h"
#include "machine_graph/machine_graph_pipeline.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>

#include <memory>

class AIChatManager;
class MermaidPreviewWidget;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Scene;

// The window "状态机图": the user analyses the scene's programs, exports the
// prompts, loads the answers (or lets "一键跑完" ask the chat service) and
// sees the machine state diagram and the action flowcharts. The work itself
// is MachineGraphPipeline's; this shows it. Scene and chat settings are
// held weakly: the window may outlive the main window's objects.
class machine_graph_dialog : public QDialog {
    Q_OBJECT
public:
    machine_graph_dialog(AIChatManager* aiManager, std::weak_ptr<Scene> scene, QWidget* parent = nullptr);
    ~machine_graph_dialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    // Where the latest results are written (the per-user data folder).
    void setOutputFolder(const QString& folder) { pipeline.setOutputFolder(folder); }
    // How long one chat request may take.
    void setRequestTimeout(int milliseconds) { requestTimeoutMs = milliseconds; }

    bool isRunning() const { return running; }
    int stage() const { return pipeline.stage(); }
    QString shownStateText() const { return shownStateDiagram; }
    QString shownActionText() const { return shownActionFlow; }

public slots:
    void onAnalyze();
    void onExportGraphs();
    void onExportPrompt();
    void onValidateStates();
    void onStateSelected();
    void onAutoRun();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Output;

    void buildUi();
    void setStatus(const QString& text);
    void showPlaceholderGraphs();
    void showStateDiagram(const QString& text);
    void showActionFlows(const QMap<QString, QString>& flows);
    void setRunning(bool on);
    void updatePromptButtons();
    // One source node per node with program code, the open edit dialog's
    // pending edits first.
    QList<MgSourceNode> collectNodes();
    // Sends the prompt through the run's chat request; the trimmed reply,
    // empty on any failure.
    QString callAI(const QString& prompt, const QString& tag);

    QPointer<AIChatManager> aiManager;
    std::weak_ptr<Scene> scene;
    UserDialogsHolder dialogs;
    MachineGraphPipeline pipeline;

    QPushButton* analyzeButton = nullptr;
    QPushButton* exportGraphsButton = nullptr;
    QPushButton* exportPromptButton = nullptr;
    QPushButton* validateButton = nullptr;
    QPushButton* autoRunButton = nullptr;
    MermaidPreviewWidget* statePreview = nullptr;
    QListWidget* actionList = nullptr;
    MermaidPreviewWidget* actionPreview = nullptr;
    QPlainTextEdit* logView = nullptr;
    QPlainTextEdit* aiView = nullptr;
    QLabel* statusLabel = nullptr;

    QString shownStateDiagram;
    QString shownActionFlow;
    QMap<QString, QString> actionFlows;
    int requestTimeoutMs = MachineGraphChat::kDefaultTimeoutMs;
    bool running = false;
    bool closeAfterRun = false;
    MachineGraphChat* pendingChat = nullptr;
};
