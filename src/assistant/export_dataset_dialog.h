#pragma once

#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class AIChatManager;
class DialogChatCall;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class Scene;

// The window in which the user turns the project into requirement texts
// of three levels (line-by-line annotation, state flow, full document) and
// exports them as one text file. Every result is appended as a block to
// the dialog's cache; the left pane shows the blocks of the chosen level.
class ExportDatasetDialog : public QDialog {
    Q_OBJECT

public:
    enum RequirementLevel { Level_1 = 0, Level_2 = 1, Level_3 = 2 };
    Q_ENUM(RequirementLevel)

    ExportDatasetDialog(std::shared_ptr<Scene> scene, AIChatManager* chatManager, QWidget* parent = nullptr);
    ~ExportDatasetDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void switchToLevel(RequirementLevel level);
    void appendResultToRawAndRefresh(const QString& block);
    QString extractBlocksFromRaw(const QString& text, RequirementLevel level) const;
    // Writes the file; false (after telling the user) when it failed.
    bool saveToFile(const QString& path, const QString& content);

    QString generateNodeDataText();
    QString buildKnowledgePrompt() const;
    // The trimmed answer; empty when skipped, cancelled, timed out or failed.
    QString callAIWithPrompt(const QString& promptKey, const QString& content);

    RequirementLevel getCurrentLevel() const { return currentLevel; }
    QString getRawCache() const { return rawCache; }
    bool isRequestRunning() const { return requestRunning; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onGenerateLevel1();
    void onGenerateLevel2();
    void onGenerateLevel3();
    void onExportToFile();
    void onClearAll();
    void onBackendChanged(int index);
    void onCustomPromptL1();
    void onCustomPromptL2();
    void onCustomPromptL3();
    void onFlowSelectLevel1(bool checked);
    void onFlowSelectLevel2(bool checked);
    void onFlowSelectLevel3(bool checked);
    void onCurrentLevelGenerate();

private:
    void setupUI();
    void connectSignals();
    UserDialogs& dialogs() { return userDialogs.get(); }
    bool hasNodes() const;
    void generateFromLevel1(RequirementLevel level);
    void generateCustom(RequirementLevel level);
    void setStatus(const QString& text);
    QString mockRequest(const QString& promptKey, const QString& content, class QProgressDialog& progress);

    std::shared_ptr<Scene> scene;
    AIChatManager* chatManager = nullptr;
    RequirementLevel currentLevel = Level_1;
    QString rawCache;

    QComboBox* backendCombo = nullptr;
    QToolButton* clearButton = nullptr;
    QPushButton* levelButtons[3] = {nullptr, nullptr, nullptr};
    QButtonGroup* levelGroup = nullptr;
    QLabel* leftTitleLabel = nullptr;
    QTextEdit* resultView = nullptr;
    QStackedWidget* inputPages = nullptr;
    QTextEdit* inputBoxes[3] = {nullptr, nullptr, nullptr};
    QPushButton* presetButtons[3] = {nullptr, nullptr, nullptr};
    QToolButton* customButtons[3] = {nullptr, nullptr, nullptr};
    QLabel* statusLabel = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* closeButton = nullptr;

    UserDialogsHolder userDialogs;
    // The request waiting now (owned by the waiting call's frame).
    QPointer<DialogChatCall> runningCall;
    bool requestRunning = false;
    // Closed since last shown: a waiting generation and the ones chained
    // after it end without further requests or boxes.
    bool closing = false;
};
