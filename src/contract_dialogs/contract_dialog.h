#pragma once

#include "contract_dialogs/contract_request.h"
#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

class AIChatManager;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class Scene;
struct SegmentTables;

// The requirement-contract window "需求补充文档": the signal segment of the
// project, and the flow segment built in four steps (candidate evidence,
// the merge dialogue with the assistant, validation with corrections, save).
// Questions go through the UserDialogs seam; the assistant is asked through
// ContractRequest with the chat service's settings.
class contract_dialog : public QDialog {
    Q_OBJECT
public:
    contract_dialog(std::shared_ptr<Scene> scene, AIChatManager* chatManager, QWidget* parent = nullptr);
    ~contract_dialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void setRequestTimeout(int milliseconds) { request.setTimeout(milliseconds); }

    // What the steps hold, for the window's callers and the tests.
    const QJsonObject& candidateEvidence() const { return evidence; }
    const QJsonObject& flowSegmentDocument() const { return flowDocument; }
    const QJsonArray& mergeConversation() const { return mergeMessages; }

private slots:
    void onChooseFlowFile();
    void onExportSignal();
    void onSaveSignal();
    void onExportCandidate();
    void onMergeStates();
    void onValidate();
    void onSaveFlow();
    void onExportRecipe();

private:
    void buildUi();
    void refreshSignalInput();
    void setFlowStepEnabled(int step);
    // The assistant's reply, trimmed; empty when nothing usable came back
    // (a time-out or a failed request has been shown) or the dialog closes.
    QString callAI(const QJsonArray& messages);

    // The merge dialogue's phases; each returns false when the run stops.
    bool askStatePartition(const SegmentTables& tables);
    bool askTransitions(const SegmentTables& tables);
    bool askActionFlows(const SegmentTables& tables);
    void appendDialogue(const QString& text);
    // Steps stay disabled while a request waits, so no step runs nested
    // inside another one's wait.
    void setBusy(bool busy);
    bool saveText(const QString& title, const QString& proposed, const QByteArray& bytes, QString* path);

    std::shared_ptr<Scene> scene;
    AIChatManager* chatManager = nullptr;
    QTabWidget* tabs = nullptr;
    QPlainTextEdit* signalInputEdit = nullptr;
    QPlainTextEdit* signalOutputEdit = nullptr;
    QPushButton* saveSignalButton = nullptr;
    QString programText;
    QLineEdit* sourcePathEdit = nullptr;
    QPushButton* candidateButton = nullptr;
    QPushButton* mergeButton = nullptr;
    QPushButton* validateButton = nullptr;
    QPushButton* saveFlowButton = nullptr;
    QPlainTextEdit* candidateEdit = nullptr;
    QPlainTextEdit* stateMachineEdit = nullptr;
    QPlainTextEdit* reportEdit = nullptr;
    QPlainTextEdit* dialogueEdit = nullptr;
    QPlainTextEdit* recipeEdit = nullptr;
    QLabel* statusLabel = nullptr;
    QJsonObject evidence;
    QJsonObject flowDocument;
    QJsonArray mergeMessages;

    UserDialogsHolder userDialogs;
    ContractRequest request;
    int flowStep = 1;
    bool busy = false;
    QList<QPushButton*> commandButtons;   // the signal and recipe tabs' buttons and 浏览
    // Filled by the state question for the phases after it.
    QJsonArray acceptedStates;
    QStringList stateLines;
    QString initialStateName;
};
