/*
 * Reads single members of a JSON object with a fallback, and describes members that the readers
 * would not take. Each reader is independent and reports nothing itself; mistypedMembers is the
 * separate pass that produces the messages, using holds to test a member and kindText to word the
 * complaint. The caller must therefore name the same kinds there as it reads with.
 */
#include "variables/json_read.h"

#include <cmath>
#include <limits>

namespace variablesjson {

// JSON has one number type, so 3.0 is taken as 3, while 1.5 and the text "3" give the fallback.
int readInt(const QJsonObject& object, const QString& key, int fallback)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number)
        return fallback;
    // Checked before the cast, because converting a double outside the int range is undefined in
    // C++.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

// An empty string is still a string and is returned as it is, not replaced by the fallback.
QString readString(const QJsonObject& object, const QString& key, const QString& fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

bool readBool(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

double readDouble(const QJsonObject& object, const QString& key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

namespace {

// For an integer, 1.5 reads as 0 and then as 1, so it is refused; a stored 0 or 1 reads the same
// both times and is accepted.
bool holds(const QJsonObject& object, const QString& key, Kind kind)
{
    const QJsonValue value = object.value(key);
    switch (kind) {
    // Two fallbacks that differ tell a value the reader took from one it replaced.
    case Kind::Integer: return readInt(object, key, 0) == readInt(object, key, 1);
    case Kind::Number: return value.isDouble();
    case Kind::Text: return value.isString();
    case Kind::Flag: return value.isBool();
    case Kind::List: return value.isArray();
    }
    return false;
}

const char* kindText(Kind kind)
{
    switch (kind) {
    case Kind::Integer: return "不是整数";
    case Kind::Number: return "不是数字";
    case Kind::Text: return "不是字符串";
    case Kind::Flag: return "不是布尔值";
    case Kind::List: return "不是数组";
    }
    return "";
}

} // namespace

QStringList mistypedMembers(const QJsonObject& object, std::initializer_list<Member> members)
{
    QStringList lines;
    for (const Member& member : members) {
        // Keys are decoded as Latin-1, but the message texts are Chinese and must be decoded as
        // UTF-8.
        const QString key = QString::fromLatin1(member.key);
        if (object.contains(key) && !holds(object, key, member.kind))
            lines << QStringLiteral("“%1”%2，%3")
                         .arg(key, QString::fromUtf8(kindText(member.kind)), QString::fromUtf8(member.takenAs));
    }
    return lines;
}

} // namespace variablesjson
