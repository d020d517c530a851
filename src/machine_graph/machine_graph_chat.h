#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class AIChatManager;
class QNetworkReply;

// One chat-completion request of the machine graph: a fresh conversation of
// a fixed system message and one prompt, sent to the endpoint of the chat
// settings and waited for in a local event loop. The key only goes where the
// assistant's endpoint rules allow it and never appears in a log line.
class MachineGraphChat {
public:
    struct Settings {
        QString endpoint;   // empty: kDefaultEndpoint
        QString apiKey;
        QString model;      // empty: kDefaultModel
    };

    struct Outcome {
        QString reply;     // trimmed content; empty on any failure
        QString failure;   // the log line of the failure, empty on success
    };

    static constexpr const char* kDefaultEndpoint = "https://api.deepseek.com/chat/completions";
    static constexpr const char* kDefaultModel = "deepseek-chat";
    static constexpr const char* kSystemMessage = "你是设备程序分析助手。严格按用户要求输出，只输出被要求的 JSON，不要解释。";
    static constexpr int kDefaultTimeoutMs = 180000;

    // The settings of the manager's current back end, trimmed; all empty
    // without a manager.
    static Settings settingsOf(const AIChatManager* manager);

    static QByteArray requestBody(const QString& model, const QString& prompt);

    explicit MachineGraphChat(Settings settings, int timeoutMs = kDefaultTimeoutMs);

    // Why the key may not be sent to the endpoint; empty when it may.
    QString endpointProblem() const;

    // Sends the prompt and waits for the answer, the time-out or abort().
    Outcome ask(const QString& prompt, const QString& tag);

    // Ends a pending ask() at once (the window closes).
    void abort();

private:
    QString endpoint() const;

    Settings settings;
    int timeoutMs;
    QPointer<QNetworkReply> pending;
};
