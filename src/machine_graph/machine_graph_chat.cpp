/*
 * Sends one prompt to a chat-completion endpoint and blocks the caller until there is an answer, a
 * failure or an abort. ask() checks the endpoint before the key is used, posts the request and
 * runs a nested event loop that the reply or a timer ends. Events are still delivered meanwhile,
 * which is how abort() can reach the pending reply.
 */
#include "machine_graph/machine_graph_chat.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/chat_completion_request.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

MachineGraphChat::Settings MachineGraphChat::settingsOf(const AIChatManager* manager)
{
    if (!manager)
        return {};
    return {manager->getEndpoint().trimmed(), manager->getApiKey().trimmed(), manager->getModel().trimmed()};
}

// A model name of only spaces counts as empty and falls back to the default.
QByteArray MachineGraphChat::requestBody(const QString& model, const QString& prompt)
{
    QJsonArray messages;
    messages.append(chat_completion::message(QStringLiteral("system"), QString::fromUtf8(kSystemMessage)));
    messages.append(chat_completion::message(QStringLiteral("user"), prompt));
    const QString name = model.trimmed().isEmpty() ? QString::fromUtf8(kDefaultModel) : model.trimmed();
    return chat_completion::body(name, messages, QJsonValue(0), 65536, QJsonDocument::Compact);
}

MachineGraphChat::MachineGraphChat(Settings value, int timeout) : settings(std::move(value)), timeoutMs(timeout) {}

QString MachineGraphChat::endpoint() const
{
    return settings.endpoint.isEmpty() ? QString::fromUtf8(kDefaultEndpoint) : settings.endpoint;
}

// Checks the endpoint in effect, so with an empty setting the default one is judged.
QString MachineGraphChat::endpointProblem() const
{
    return chat_completion::endpointProblem(QUrl(endpoint()));
}

// Aborting makes the reply emit finished, which ends the loop in ask(). The result is then an
// ordinary request failure, not a time-out. Without a pending request nothing happens.
void MachineGraphChat::abort()
{
    if (pending)
        pending->abort();
}

MachineGraphChat::Outcome MachineGraphChat::ask(const QString& prompt, const QString& tag)
{
    const QUrl url(endpoint());
    if (const QString problem = chat_completion::endpointProblem(url); !problem.isEmpty())
        return {QString(), QStringLiteral("【") + tag + QStringLiteral("】请求失败：") + problem};

    // Local to the call and owner of the reply, so everything needed from the reply must be copied
    // into the outcome before returning.
    QNetworkAccessManager network;
    // The transfer time-out of the shared request is the same 180 s; the
    // timer below tells a time-out apart from other failures.
    QNetworkRequest request = chat_completion::request(url, settings.apiKey, QByteArray(), timeoutMs + 1000);
    QNetworkReply* reply = network.post(request, requestBody(settings.model, prompt));
    pending = reply;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
        loop.quit();
    }, Qt::DirectConnection);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The request was given one second more, 181000 ms against the default 180000, so this timer
    // fires first and sets timedOut.
    timer.start(timeoutMs);
    // A reply that has already finished will not signal again, and the loop would then wait for
    // the timer.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();

    Outcome outcome;
    // Tested before the reply's error, because the abort on time-out leaves an error there as
    // well.
    if (timedOut) {
        outcome.failure = QStringLiteral("【") + tag + QStringLiteral("】AI 超时（%1 秒）。").arg(timeoutMs / 1000);
    } else if (reply->error() != QNetworkReply::NoError) {
        outcome.failure = QStringLiteral("【") + tag + QStringLiteral("】请求失败：")
                          + chat_completion::redacted(reply->errorString(), settings.apiKey);
    } else {
        // Blank content is turned into a failure, so exactly one of reply and failure is filled.
        outcome.reply = chat_completion::readReply(reply->readAll()).content.trimmed();
        if (outcome.reply.isEmpty())
            outcome.failure = QStringLiteral("【") + tag + QStringLiteral("】返回里没有内容。");
    }
    pending = nullptr;
    reply->deleteLater();
    return outcome;
}
