/*
 * Builds chat messages and converts them to and from JSON. Fresh ones take the current time, and
 * those of a turn also get an id. Reading accepts whatever object it is given: a missing or
 * mistyped member falls to a default, and the timestamp also passes a range check.
 */
#include "assistant/chat_message.h"

#include <QDateTime>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <limits>

ChatMessage ChatMessage::create(Role role, const QString& content)
{
    ChatMessage message = notice(role, content);
    message.id = QUuid::createUuid().toString(QUuid::WithBraces);
    return message;
}

ChatMessage ChatMessage::notice(Role role, const QString& content)
{
    ChatMessage message;
    message.role = role;
    message.content = content;
    message.timestamp = QDateTime::currentMSecsSinceEpoch();
    return message;
}

QString ChatMessage::roleText(Role role)
{
    switch (role) {
    case User:
        return QStringLiteral("user");
    case Assistant:
        return QStringLiteral("assistant");
    default:
        return QStringLiteral("system");
    }
}

QJsonObject ChatMessage::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("role"), roleText(role));
    json.insert(QStringLiteral("content"), content);
    json.insert(QStringLiteral("timestamp"), timestamp);
    json.insert(QStringLiteral("id"), id);
    return json;
}

namespace {

// A whole number that fits 64 bits, else 0.
qint64 wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    // Integers are taken as 64-bit here, before the detour through double, which is exact only up
    // to 2^53.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // A fraction such as 1.5 gives 0 and is not rounded.
    if (!std::isfinite(number) || std::floor(number) != number)
        return 0;
    // The bounds are -2^63 and 2^63. The upper one is excluded because casting a value outside
    // qint64 is undefined.
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return 0;
    return static_cast<qint64>(number);
}

} // namespace

ChatMessage ChatMessage::fromJson(const QJsonObject& json)
{
    ChatMessage message;
    const QJsonValue role = json.value(QStringLiteral("role"));
    // Whole JSON values are compared, so a role stored as the number 0 is not "user". It ends as
    // System, as does a missing role, although a new ChatMessage starts as User.
    if (role == QJsonValue(QStringLiteral("user")))
        message.role = User;
    else if (role == QJsonValue(QStringLiteral("assistant")))
        message.role = Assistant;
    else
        message.role = System;
    message.content = json.value(QStringLiteral("content")).toString();
    message.id = json.value(QStringLiteral("id")).toString();
    message.timestamp = wholeNumber(json.value(QStringLiteral("timestamp")));
    return message;
}
