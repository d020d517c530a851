#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// The one request format of every assistant function: a POST of
// {"model", "messages", "temperature", "max_tokens"} with a bearer key,
// answered by {"choices": [{"message": {"content": ...}}]} or {"error": {...}}.
namespace chat_completion {

// What a reply body holds, read the one way every sender reads it; each
// sender decides on its own what of it counts as an answer or a failure.
struct Reply {
    bool json = false;          // the body parsed as JSON (of any kind)
    QJsonObject object;         // its top-level object; empty when it is none
    bool hasChoices = false;    // the object has "choices"
    bool hasChoice = false;     // ... an array with a first element
    QJsonObject firstChoice;    // that element when it is an object
    QString content;            // "content" of the first choice's "message"; empty unless a string
    bool hasError = false;      // the object has "error"
    QString errorType;          // its "type" and "message" strings; empty when missing
    QString errorMessage;
};

Reply readReply(const QByteArray& body);

// {"role": role, "content": content}.
QJsonObject message(const QString& role, const QString& content);

QByteArray body(const QString& model, const QJsonArray& messages, const QJsonValue& temperature, int maxTokens,
                QJsonDocument::JsonFormat format);

// Why the key may not be sent to `url`, for the user; empty when it may:
// HTTPS anywhere, plain HTTP only to this machine.
QString endpointProblem(const QUrl& url);
bool isLoopbackHost(const QString& host);

// The request with its content type, "Authorization: Bearer <key>", the
// optional user agent and a transfer time-out. Redirects are followed only
// within the same origin, so the key never travels to another host.
QNetworkRequest request(const QUrl& url, const QString& key, const QByteArray& userAgent, int timeoutMs);

// The text with every "Bearer <token>" and every occurrence of `key`
// replaced, for logs and boxes.
QString redacted(const QString& text, const QString& key);

// The URL for logs: without user name and password.
QString displayUrl(const QUrl& url);

} // namespace chat_completion
