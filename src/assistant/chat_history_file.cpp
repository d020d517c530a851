/*
 * Saves a conversation as JSON and loads it back, leaving the form of a single message to
 * ChatMessage. Saving goes through a temporary, so a failure keeps the previous file. Loading is
 * strict about the outer shape and lenient about each message. Both functions report failure in
 * the return value and, when asked, as a text.
 */
#include "assistant/chat_history_file.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace chat_history {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool write(const QString& path, const QList<ChatMessage>& messages, QString* error)
{
    QJsonArray array;
    for (const ChatMessage& message : messages)
        array.append(message.toJson());
    QJsonObject root;
    root.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    root.insert(QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch());
    root.insert(QStringLiteral("messages"), array);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A short write skips commit(), and a QSaveFile destroyed uncommitted discards its temporary
    // and leaves the old file as it was.
    if (file.write(text) != text.size() || !file.commit()) {
        setError(error, QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

std::optional<QList<ChatMessage>> read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法打开文件 %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        setError(error, QStringLiteral("文件 %1 不是有效的对话历史（JSON格式错误）").arg(path));
        return std::nullopt;
    }
    // "version" and "timestamp" are not looked at. An empty list is a success with no messages,
    // not nullopt.
    const QJsonValue messages = document.object().value(QStringLiteral("messages"));
    if (!messages.isArray()) {
        setError(error, QStringLiteral("文件 %1 不是有效的对话历史（缺少messages列表）").arg(path));
        return std::nullopt;
    }
    QList<ChatMessage> result;
    // An element that is no object becomes an empty one, which gives a System message without text
    // instead of failing the load.
    for (const QJsonValue& element : messages.toArray())
        result.append(ChatMessage::fromJson(element.toObject()));
    return result;
}

} // namespace chat_history
