#include "resources/config_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>

namespace {

bool roundToInt(double number, int* result)
{
    if (!std::isfinite(number))
        return false;
    const double rounded = std::round(number);   // halves away from zero
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return false;
    *result = static_cast<int>(rounded);
    return true;
}

} // namespace

int configInteger(const QString& deviceWord, const QString& deviceId, const QString& key,
                  const QJsonValue& value)
{
    int result = 0;
    bool ok = false;
    if (value.isDouble()) {
        ok = roundToInt(value.toDouble(), &result);
    } else if (value.isString()) {
        bool parsed = false;
        const double number = value.toString().trimmed().toDouble(&parsed);
        ok = parsed && roundToInt(number, &result);
    }
    if (!ok) {
        spdlog::warn("{} {} 的配置项 {} 不是有效的整数: {}", deviceWord.toStdString(),
                     deviceId.toStdString(), key.toStdString(), jsonValueText(value).toStdString());
        return 0;
    }
    return result;
}

QString jsonValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("undefined");
}
