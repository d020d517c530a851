#pragma once

#include <QJsonValue>
#include <QString>

// Reading of the integer settings of a device configuration. Numbers and
// numeric text are taken, fractions rounded to the nearest integer (halves
// away from zero); anything else gives 0 and a warning that names the
// device ("执行器"/"传感器" and its id) and the key.
int configInteger(const QString& deviceWord, const QString& deviceId, const QString& key,
                  const QJsonValue& value);

// The JSON value as short text for a log line.
QString jsonValueText(const QJsonValue& value);
