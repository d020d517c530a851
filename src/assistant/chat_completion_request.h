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
