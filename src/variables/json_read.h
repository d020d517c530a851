#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Forgiving readers for the store's JSON: a key that is missing or holds
// another JSON type yields the caller's default.
namespace variablesjson {

// An integral JSON number inside the int range; anything else is the default.
int readInt(const QJsonObject& object, const QString& key, int fallback);
QString readString(const QJsonObject& object, const QString& key, const QString& fallback = QString());
bool readBool(const QJsonObject& object, const QString& key, bool fallback);
double readDouble(const QJsonObject& object, const QString& key, double fallback);

} // namespace variablesjson
