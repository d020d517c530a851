#include "resources/component_settings.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

ComponentSettings::ComponentSettings(QList<Rule> rules) : m_rules(std::move(rules))
{
    for (const Rule& r : m_rules)
        m_values.insert(r.key, r.initial);
}

const ComponentSettings::Rule* ComponentSettings::rule(const QString& key) const
{
    for (const Rule& r : m_rules) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

bool ComponentSettings::store(const QString& key, const QVariant& value)
{
    const Rule* r = rule(key);
    if (!r)
        return false;

    QVariant accepted;
    switch (r->form) {
    case Form::Text:
        if (value.typeId() != QMetaType::QString)
            return false;
        accepted = value.toString();
        break;
    case Form::Whole: {
        if (!isNumber(value))
            return false;
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 2147483647.0)
            return false;
        accepted = int(number);
        break;
    }
    case Form::Real:
        if (!isNumber(value))
            return false;
        accepted = value.toDouble();
        break;
    }

    switch (r->check) {
    case Check::Any:
        break;
    case Check::Positive:
        if (!(accepted.toDouble() > 0.0))
            return false;
        break;
    case Check::NonNegative:
        if (!(accepted.toDouble() >= 0.0))
            return false;
        break;
    case Check::Range:
        if (accepted.toInt() < r->low || accepted.toInt() > r->high)
            return false;
        break;
    case Check::OneOf:
        if (!r->allowed.contains(accepted.toString()))
            return false;
        break;
    case Check::ClampToBound: {
        double number = std::min(accepted.toDouble(), real(r->bound));
        if (!(number > 0.0))
            number = 0.0;
        accepted = number;
        break;
    }
    }

    m_values.insert(key, accepted);
    return true;
}

QStringList ComponentSettings::keys() const
{
    QStringList list;
    for (const Rule& r : m_rules)
        list << r.key;
    return list;
}

QJsonObject ComponentSettings::toJson() const
{
    QJsonObject object;
    for (const Rule& r : m_rules)
        object.insert(r.key, QJsonValue::fromVariant(m_values.value(r.key)));
    return object;
}
