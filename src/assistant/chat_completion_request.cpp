/*
 * Builds chat requests and takes replies apart, without sending anything itself. A caller checks
 * the address with endpointProblem, joins message objects into a body, posts it with the result of
 * request and gives the answer to readReply. request does not check the address, so that must
 * happen first.
 */
#include "assistant/chat_completion_request.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace chat_completion {

// Never fails: malformed JSON clears json and leaves the rest empty, as missing or wrongly typed
// members do.
Reply readReply(const QByteArray& body)
{
    Reply reply;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    reply.json = error.error == QJsonParseError::NoError;
    reply.object = document.object();
    reply.hasChoices = reply.object.contains(QStringLiteral("choices"));
    const QJsonArray choices = reply.object.value(QStringLiteral("choices")).toArray();
    // An empty "choices" list gives hasChoices true but hasChoice false.
    reply.hasChoice = !choices.isEmpty();
    if (reply.hasChoice)
        reply.firstChoice = choices.first().toObject();
    reply.content =
        reply.firstChoice.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString();
    // An error that is a plain string still sets this, with type and message left empty.
    reply.hasError = reply.object.contains(QStringLiteral("error"));
    const QJsonObject failure = reply.object.value(QStringLiteral("error")).toObject();
    reply.errorType = failure.value(QStringLiteral("type")).toString();
    reply.errorMessage = failure.value(QStringLiteral("message")).toString();
    return reply;
}

QJsonObject message(const QString& role, const QString& content)
{
    QJsonObject object;
    object.insert(QStringLiteral("role"), role);
    object.insert(QStringLiteral("content"), content);
    return object;
}

QByteArray body(const QString& model, const QJsonArray& messages, const QJsonValue& temperature, int maxTokens,
                QJsonDocument::JsonFormat format)
{
    QJsonObject object;
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("messages"), messages);
    object.insert(QStringLiteral("temperature"), temperature);
    object.insert(QStringLiteral("max_tokens"), maxTokens);
    return QJsonDocument(object).toJson(format);
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // setAddress parses literal addresses only and looks up no names.
    return address.setAddress(host) && address.isLoopback();
}

// Empty means the address is acceptable; otherwise the text can be shown to the user.
QString endpointProblem(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https") && !url.host().isEmpty())
        return QString();
    if (scheme == QStringLiteral("http") && isLoopbackHost(url.host()))
        return QString();
    return QStringLiteral("API端点不安全: %1（API密钥只通过HTTPS发送，HTTP仅限本机地址）").arg(displayUrl(url));
}

QNetworkRequest request(const QUrl& url, const QString& key, const QByteArray& userAgent, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key.toUtf8());
    if (!userAgent.isEmpty())
        request.setRawHeader(QByteArrayLiteral("User-Agent"), userAgent);
    // A redirect to another scheme, host or port fails, so the key is not sent on to it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Zero would switch the timeout off.
    request.setTransferTimeout(timeoutMs);
    return request;
}

QString redacted(const QString& text, const QString& key)
{
    static const QRegularExpression bearer(QStringLiteral("Bearer\\s+[^\\s\"',;]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    // A key too short to be a real one would blank ordinary words.
    if (key.size() >= 4)
        result.replace(key, QStringLiteral("***"));
    // Catches tokens other than the given key. With key "abcd1234", "Bearer abcd1234 rejected" is
    // already "Bearer *** rejected" and stays so.
    result.replace(bearer, QStringLiteral("Bearer ***"));
    return result;
}

QString displayUrl(const QUrl& url)
{
    // Drops the user name as well as the password.
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace chat_completion
