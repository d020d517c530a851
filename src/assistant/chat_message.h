#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One turn of a conversation: who speaks, the text as it was written, when
// (milliseconds since the epoch) and a unique id.
struct ChatMessage {
    // Held as an int: a number that names no role is a value roleText reads
    // as "system" rather than undefined behaviour.
    enum Role : int { User = 0, Assistant = 1, System = 2 };

    Role role = User;
    QString content;
    qint64 timestamp = 0;
    QString id;

    // A message of a turn: stamped now, with a fresh "{...}" UUID.
    static ChatMessage create(Role role, const QString& content);
    // A message that is only shown (welcome, notices, errors): stamped now, no id.
    static ChatMessage notice(Role role, const QString& content);

    // "user", "assistant", and "system" for every other value.
    static QString roleText(Role role);

    QJsonObject toJson() const;
    // Lenient: a missing or mistyped member gives the default.
    static ChatMessage fromJson(const QJsonObject& json);
};

Q_DECLARE_METATYPE(ChatMessage)
