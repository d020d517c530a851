#pragma once

#include <QJsonObject>
#include <QStringList>

// What a device read from its saved object did not keep as it was: the
// device is written again right after it was read, and every saved value
// that the written object holds otherwise is one line for the user,
// "“name”为 5，已改为“”" (the key path, the saved value, the value kept).
// Values are compared as the devices read them: numeric text that became
// the same number is kept. Objects are compared member by member (only the
// members both hold), lists element by element; a list that lost elements
// says how many. A top-level key the written object lacks is told as
// dropped only when it is one the device writes whenever it has it
// (`optionalKeys`), and only when its saved value is not empty; any other
// missing key is one the device does not know (an older file's, say).
QStringList valuesNotKept(const QJsonObject& saved, const QJsonObject& written, const QStringList& optionalKeys);
