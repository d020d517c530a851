#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QEventLoop;

// One chat-completion request of an assistant dialog, waited for in a local
// event loop on the GUI thread. The wait ends with the reply, the time-out
// or abort() (the dialog's cancel or close). The network objects belong to
// the call, so a dialog deleted meanwhile is never touched by it.
class DialogChatCall : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Answered, // the reply finished without error
        Failed,   // network or HTTP error
        TimedOut,
        Aborted,
        Refused, // the endpoint may not receive the key; nothing was sent
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
    };

    static constexpr int kTimeoutMs = 600000;

    explicit DialogChatCall(QObject* parent = nullptr);
    ~DialogChatCall() override;

    // Posts `body` to `url` with the bearer `key` and waits.
    Result run(const QUrl& url, const QString& key, const QByteArray& body, int timeoutMs = kTimeoutMs);
    // Ends a running wait with Outcome::Aborted; nothing when none runs.
    void abort();
    bool isRunning() const { return m_loop != nullptr; }

private:
    QPointer<QNetworkReply> m_reply;
    QEventLoop* m_loop = nullptr;
    bool m_aborted = false;
    bool m_timedOut = false;
};
