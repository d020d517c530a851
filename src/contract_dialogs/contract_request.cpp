/*
 * Sends one chat-completion POST and blocks in a local event loop until the reply finishes, the
 * timer fires or abort() is called; the loop's exit code tells which. m_loop points at the running
 * loop and doubles as the waiting flag. Failures with something to tell the user come back as a
 * box title and text, which the caller has to show.
 */
#include "contract_dialogs/contract_request.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/chat_completion_request.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace {

constexpr int kExitFinished = 0;
constexpr int kExitTimedOut = 1;
constexpr int kExitAborted = 2;

} // namespace

QString ContractRequest::defaultEndpoint()
{
    return QStringLiteral("https://api.deepseek.com/chat/completions");
}

ContractRequest::Settings ContractRequest::settingsOf(const AIChatManager* service)
{
    Settings settings;
    // Without a service the key stays empty, so send() returns at once with these settings.
    if (!service)
        return settings;
    settings.key = service->getApiKey().trimmed();
    settings.endpoint = service->getEndpoint().trimmed();
    if (settings.endpoint.isEmpty())
        settings.endpoint = defaultEndpoint();
    settings.model = service->getModel().trimmed();
    if (settings.model.isEmpty())
        settings.model = QStringLiteral("deepseek-chat");
    return settings;
}

bool ContractRequest::hasKey(const AIChatManager* service)
{
    return service && !service->getApiKey().trimmed().isEmpty();
}

ContractRequest::Outcome ContractRequest::send(const Settings& settings, const QJsonArray& messages)
{
    Outcome outcome;
    // The wait below keeps delivering GUI events, so a click can call send() again; that nested
    // call gets an empty outcome with no box and leaves the running request alone.
    if (settings.key.isEmpty() || isWaiting())
        return outcome;
    const QUrl url(settings.endpoint);
    const QString problem = chat_completion::endpointProblem(url);
    if (!problem.isEmpty()) {
        outcome.boxTitle = QStringLiteral("AI请求失败");
        outcome.boxText = problem;
        return outcome;
    }

    QNetworkAccessManager network;
    const QByteArray body = chat_completion::body(settings.model, messages, QJsonValue(0), 65536, QJsonDocument::Compact);
    // The reply dies with `network` on every path, also after an abort.
    QNetworkReply* reply = network.post(chat_completion::request(url, settings.key, QByteArray(), 0), body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&loop] { loop.exit(kExitFinished); });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(kExitTimedOut); });
    m_loop = &loop;
    timer.start(m_timeoutMs);
    // Entering the loop after the reply has finished could miss its signal and wait for the timer,
    // so that case skips exec().
    const int how = reply->isFinished() ? kExitFinished : loop.exec();
    timer.stop();
    // After an abort the owner of this object may be gone: touch no member.
    if (how == kExitAborted) {
        reply->abort();
        outcome.aborted = true;
        return outcome;
    }
    m_loop.clear();

    if (how == kExitTimedOut) {
        reply->abort();
        outcome.boxTitle = QStringLiteral("AI超时");
        outcome.boxText = QStringLiteral("调用 AI 超时（%1秒）。\n请检查网络与 API 接口配置。").arg(m_timeoutMs / 1000);
        return outcome;
    }
    // The body is read before the error check because a failed HTTP request often carries the
    // server's explanation there.
    const QByteArray answer = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        QString text = chat_completion::redacted(QString::fromUtf8(answer).trimmed(), settings.key);
        if (text.isEmpty()) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Without an HTTP response the attribute is invalid and status is 0, so Qt's error
            // string is used; an empty 502 reply shows the status number instead.
            text = status > 0 ? QStringLiteral("服务器返回 HTTP %1，没有说明。").arg(status)
                              : chat_completion::redacted(reply->errorString(), settings.key);
        }
        outcome.boxTitle = QStringLiteral("AI请求失败");
        outcome.boxText = text;
        return outcome;
    }
    // The content can be empty even on success, and no box is set then, so callers must check text
    // itself.
    outcome.text = chat_completion::readReply(answer).content.trimmed();
    return outcome;
}

void ContractRequest::abort()
{
    // exit() only asks the loop to stop; send() resumes after this function has returned to it.
    // Clearing m_loop here is needed because send() skips its own clearing after an abort.
    if (m_loop)
        m_loop->exit(kExitAborted);
    m_loop.clear();
}
