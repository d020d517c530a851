#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Forgiving readers for the store's JSON: a key that is missing or holds
// another JSON type yields the caller's default.
namespace variablesjson {

// An integral JSON number inside the int range; anything else is the default.
int readInt(const QJsonObject& object, const QString& key, int fallback);
QString readString(const QJsonObject& object, const QString& key, const QString& fallback = QString());
bool readBool(const QJsonObject& object, const QString& key, bool fallback);
double readDouble(const QJsonObject& object, const QString& key, double fallback);

// What a member must hold for the readers above to take it as it stands.
enum class Kind { Integer, Number, Text, Flag, List };

struct Member {
    const char* key;
    Kind kind;
    const char* takenAs;   // what the reader takes instead, "已按 0 读取"
};

// One line per member of `object` that is present but holds something its
// reader does not take (a text where an integer belongs, 1.5 for an
// integer): "“index”不是整数，已按 0 读取". A missing member is no line.
QStringList mistypedMembers(const QJsonObject& object, std::initializer_list<Member> members);

} // namespace variablesjson
