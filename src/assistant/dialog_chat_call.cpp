/*
 * Sends one chat request and waits for the reply in a nested event loop, so the caller blocks
 * while events are still handled. The pointer to that loop marks a call as running: it makes a
 * second run() refuse and lets abort() reach the first. Two flags, cleared at each start, tell
 * afterwards why the reply ended.
 */
#include "assistant/dialog_chat_call.h"

#include "assistant/chat_completion_request.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include <spdlog/spdlog.h>

DialogChatCall::DialogChatCall(QObject* parent) : QObject(parent) {}

DialogChatCall::~DialogChatCall()
{
    abort();
}

DialogChatCall::Result DialogChatCall::run(const QUrl& url, const QString& key, const QByteArray& body, int timeoutMs)
{
    Result result;
    if (m_loop) {
        result.outcome = Outcome::Refused;
        result.errorString = QStringLiteral("上一个AI请求仍在进行中");
        return result;
    }
    if (const QString problem = chat_completion::endpointProblem(url); !problem.isEmpty()) {
        spdlog::warn("AI请求被拒绝: {}", problem.toStdString());
        result.outcome = Outcome::Refused;
        result.errorString = problem;
        return result;
    }
    m_aborted = false;
    m_timedOut = false;

    QNetworkAccessManager network;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    m_reply = network.post(chat_completion::request(url, key, QByteArray(), timeoutMs), body);
    spdlog::info("AI请求已发送到: {}，请求长度 {} 字节", chat_completion::displayUrl(url).toStdString(), body.size());
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting the reply emits finished, which quits the loop. The flag is set before that, so the
    // outcome can tell a time-out from a failure.
    connect(&timer, &QTimer::timeout, &loop, [this] {
        spdlog::warn("AI请求超时，已中止");
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
    timer.start(timeoutMs);
    m_loop = &loop;
    // A finished reply does not emit the signal again, and exec() would then wait without end.
    if (reply->isRunning())
        loop.exec();
    m_loop = nullptr;
    timer.stop();

    if (reply->isOpen())
        result.body = reply->readAll();
    result.error = reply->error();
    result.errorString = reply->errorString();
    // An aborted reply also carries an error, so the flags are tested first. An HTTP error status
    // counts as Failed, with error and errorString already filled in.
    if (m_timedOut)
        result.outcome = Outcome::TimedOut;
    else if (m_aborted)
        result.outcome = Outcome::Aborted;
    else if (reply->error() != QNetworkReply::NoError)
        result.outcome = Outcome::Failed;
    else
        result.outcome = Outcome::Answered;
    reply->disconnect();
    reply->deleteLater();
    m_reply = nullptr;
    return result;
}

void DialogChatCall::abort()
{
    // Without a running call nothing is marked, so an early abort() does not cancel the next
    // run().
    if (!m_loop)
        return;
    m_aborted = true;
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    // Ends the wait even if the reply had already finished and was not aborted above.
    if (m_loop)
        m_loop->quit();
}
