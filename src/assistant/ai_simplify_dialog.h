#pragma once

#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QJsonArray>
#include <QMap>
#include <QPointer>
#include <QString>

#include <memory>

class AIChatManager;
class DialogChatCall;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Scene;

// The dialog in which the user loads a program-code export, lets the
// assistant simplify it in three successive levels (初级, 中级, 高级), asks
// follow-up questions and exports the simplified flowchart. Each level is a
// workspace of its own, saved when the user switches away from it.
class AiSimplifyDialog : public QDialog {
    Q_OBJECT

public:
    struct LevelResult {
        QString codeText;
        QString aiText;
        QString resultText;
    };

    AiSimplifyDialog(std::shared_ptr<Scene> scene, AIChatManager* manager, QWidget* parent = nullptr);
    ~AiSimplifyDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    int currentLevel() const;
    void loadAnnotations();
    // The assistant's reply, or empty after any failure (shown to the user).
    QString callAI(const QJsonArray& messages);

    QString getSimplifiedCode() const { return simplifiedCode; }
    QString getAnnotationText() const { return annotationText; }
    QJsonArray getConversation() const { return conversation; }
    bool isRequestRunning() const { return requestRunning; }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onChooseFile();
    void onStartSimplify();
    void onExportResult();
    void onAskFollowUp();
    void onLevelChanged();
    void saveLevelResult();
    void restoreLevelResult(int level);
    void updateLevelUi(int level);

private:
    void buildUi();
    UserDialogs& dialogs() { return userDialogs.get(); }
    // Controls that start work are off while a request waits.
    void setControlsEnabled(bool enabled);
    void runSingleRequest(int level);
    void runFirstLevel();

    std::shared_ptr<Scene> scene;
    AIChatManager* manager = nullptr;
    QLineEdit* fileEdit = nullptr;
    QPushButton* chooseFileButton = nullptr;
    QPushButton* level1Button = nullptr;
    QPushButton* level2Button = nullptr;
    QPushButton* level3Button = nullptr;
    QComboBox* backendCombo = nullptr;
    QLabel* codeTitleLabel = nullptr;
    QPlainTextEdit* codeEdit = nullptr;
    QPlainTextEdit* aiEdit = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* exportButton = nullptr;
    QLabel* statusLabel = nullptr;
    QString sourceCode;
    QString simplifiedCode;
    QString annotationText;
    QLineEdit* followUpEdit = nullptr;
    QPushButton* followUpButton = nullptr;
    QJsonArray conversation;
    QMap<int, LevelResult> levelResults;
    int activeLevel = 0;

    UserDialogsHolder userDialogs;
    QPointer<DialogChatCall> runningCall;
    bool requestRunning = false;
    // Set by closing: a run in progress stops after its current request.
    bool stopRequested = false;
};
