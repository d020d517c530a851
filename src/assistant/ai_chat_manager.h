#pragma once

#include "assistant/chat_message.h"
#include "assistant/project_context.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Scene;
class ProjectManager;
class QNetworkAccessManager;
class QNetworkReply;

// The chat service: the assistant settings, one conversation, and the turn
// that answers a user's message through the chosen back end. Settings live
// in memory only. Each back end keeps its own key, endpoint and model, so a
// key entered for one service is never sent to another's host.
class AIChatManager : public QObject {
    Q_OBJECT

public:
    // Held as an int: a number that names no back end (from a combo or the
    // settings) is a value the service can refuse.
    enum AIBackend : int { Local = 0, OpenAI = 1, Claude = 2, DeepSeek = 3, Custom = 4, Mock = 5 };
    Q_ENUM(AIBackend)

    explicit AIChatManager(QObject* parent = nullptr);
    ~AIChatManager() override;

    // The process-wide service, made on first use; it has no scene.
    static AIChatManager* getInstance();

    void setScene(std::shared_ptr<Scene> scene);
    void setProjectManager(ProjectManager* manager);

    // Settings. Key, endpoint and model are those of the current back end.
    AIBackend getBackend() const { return backend; }
    void setBackend(AIBackend value);
    QString getApiKey() const;
    void setApiKey(const QString& key);     // stored without surrounding blanks
    QString getEndpoint() const;
    void setEndpoint(const QString& url);
    QString getModel() const;
    void setModel(const QString& name);
    // The settings of any back end (the settings dialog shows them).
    QString apiKeyOf(AIBackend value) const;
    QString endpointOf(AIBackend value) const;
    QString modelOf(AIBackend value) const;
    static QString defaultEndpoint(AIBackend value);
    static QString defaultModel(AIBackend value);

    // How long a web request may go without progress before the turn fails.
    static constexpr int kDefaultRequestTimeoutMs = 600000;
    void setRequestTimeout(int milliseconds) { requestTimeoutMs = milliseconds; }
    int getRequestTimeout() const { return requestTimeoutMs; }

    // Conversation.
    void sendMessage(const QString& message);
    QList<ChatMessage> getHistory() const { return history; }
    void clearHistory();
    bool isProcessing() const { return processing; }
    // The history file; false with the reason when it fails, and then the
    // file (on save) or the history (on load) is as it was.
    bool saveHistory(const QString& filePath, QString* error = nullptr) const;
    bool loadHistory(const QString& filePath, QString* error = nullptr);

    // Project summary and prompts.
    QString analyzeProject() const;
    ProjectContext getCurrentContext() const;
    QString buildContextPrompt() const;
    QString buildSystemPrompt() const;

signals:
    void messageReceived(const ChatMessage& message);
    void errorOccurred(const QString& error);
    void processingStarted();
    void processingFinished();
    // The back end was changed (by any writer of the setting).
    void backendChanged(AIChatManager::AIBackend backend);

public slots:
    void onApiResponse(const QString& response);
    void onApiError(const QString& error);

private:
    struct BackendSettings {
        QString apiKey;
        QString endpoint;
        QString model;
    };
    BackendSettings& settingsOf(AIBackend value);
    BackendSettings settingsOf(AIBackend value) const;

    void addMessageToHistory(const ChatMessage& message);
    QString callAI(const QString& message);
    QString callOpenAI(const QString& message);
    QString callDeepSeek(const QString& message);
    QString callClaude(const QString& message);
    QString callLocalModel(const QString& message);
    QString callMockAI(const QString& message);
    // The mock's report on a node description text.
    QString analyzeNodeActionsAndFunctions(const QString& text) const;
    void post(const QUrl& url, const QByteArray& userAgent, const QByteArray& body);
    void releaseReply();
    void onDeepSeekFinished(QNetworkReply* reply);
    void onOpenAIFinished(QNetworkReply* reply);
    QString timeoutText() const;
    QString safe(const QString& text) const;

    AIBackend backend = Mock;
    QHash<int, BackendSettings> backendSettings;
    QList<ChatMessage> history;
    int maxHistory = 100;
    std::weak_ptr<Scene> scene;
    ProjectManager* projectManager = nullptr;
    QNetworkAccessManager* networkManager = nullptr;
    QNetworkReply* currentReply = nullptr;
    bool processing = false;
    int requestTimeoutMs = kDefaultRequestTimeoutMs;

    static AIChatManager* s_instance;
};
