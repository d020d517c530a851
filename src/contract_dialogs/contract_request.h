#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QString>

class AIChatManager;
class QEventLoop;

// One blocking chat-completion request of the contract dialog: the chat
// service lends its key, endpoint and model; the body is the assistant's
// one request format with temperature 0 and 65536 tokens, compact. The
// wait runs in a local event loop on the GUI thread, bounded by a timer.
class ContractRequest {
public:
    struct Settings {
        QString key;        // trimmed
        QString endpoint;   // trimmed; the DeepSeek endpoint when empty
        QString model;      // trimmed; "deepseek-chat" when empty
    };

    struct Outcome {
        QString text;          // the reply's content, trimmed; empty on every failure
        QString boxTitle;      // a warning for the user; empty when none is due
        QString boxText;
        bool aborted = false;  // ended by abort(): the caller is going away
    };

    static constexpr int kDefaultTimeoutMs = 60000;
    static QString defaultEndpoint();

    // The service's settings, trimmed, with the defaults filled in.
    static Settings settingsOf(const AIChatManager* service);
    // A key made only of blanks counts as missing.
    static bool hasKey(const AIChatManager* service);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    bool isWaiting() const { return !m_loop.isNull(); }

    Outcome send(const Settings& settings, const QJsonArray& messages);
    // Ends a waiting send() at once (its outcome is `aborted`).
    void abort();

private:
    int m_timeoutMs = kDefaultTimeoutMs;
    QPointer<QEventLoop> m_loop;
};
