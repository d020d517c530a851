#pragma once

#include <QJsonDocument>
#include <QString>

// The JSON that an assistant's free-form reply carries.
namespace contract_json {

// Code fences removed ("```json", then "```", case-sensitive), then the span
// from the first "{" or "[" (whichever comes first) to the last "}" or "]";
// *ok tells whether that span parsed as an object or an array.
QJsonDocument parseAiJson(const QString& text, bool* ok);

// The narrower form the correction rounds read: fences removed, then the
// span from the first "{" to the last "}" when there is one, else the whole
// text. Square brackets are not looked at.
QByteArray correctionSpan(const QString& text);

} // namespace contract_json
