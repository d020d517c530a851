/*
 * Walks two JSON objects side by side and turns the differences between them into lines of text
 * for the user. The top-level pass pairs values by key and hands each pair to a recursive
 * comparison, which extends the key path as it descends into objects and lists. The lines collect
 * in one list passed down by reference, in the order the values are met. Nothing is kept between
 * calls.
 */
#include "resources/saved_values.h"

#include "resources/config_value.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// A value as the user sees it in a line: texts in quotes, long ones cut.
QString shown(const QJsonValue& value)
{
    constexpr int kLongest = 40;
    QString text = jsonValueText(value);
    if (text.size() > kLongest)
        text = text.left(kLongest) + QStringLiteral("…");
    // Texts stand in quotes, anything else apart by a space, as the lines
    // of the load's repairs write numbers.
    return value.isString() ? QStringLiteral("“%1”").arg(text) : QLatin1Char(' ') + text;
}

// False and 0 do not count as empty, so an optional key that held either is still told as dropped.
bool isEmptyValue(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined() || (value.isObject() && value.toObject().isEmpty())
        || (value.isArray() && value.toArray().isEmpty()) || (value.isString() && value.toString().isEmpty());
}

// Numeric text the device took as its number.
bool sameNumber(const QJsonValue& saved, const QJsonValue& written)
{
    if (!saved.isString() || !written.isDouble())
        return false;
    // The flag matters: "abc" also reads as 0, and without it would pass as kept when the device
    // wrote 0. Text " 5 " against 5 is the same number.
    bool ok = false;
    const double number = saved.toString().trimmed().toDouble(&ok);
    return ok && number == written.toDouble();
}

void compare(const QJsonValue& saved, const QJsonValue& written, const QString& path, QStringList& lines)
{
    if (saved.isObject() && written.isObject()) {
        const QJsonObject from = saved.toObject();
        const QJsonObject to = written.toObject();
        for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
            const auto kept = to.constFind(it.key());
            if (kept != to.constEnd())
                compare(it.value(), kept.value(), path + QLatin1Char('.') + it.key(), lines);
        }
        return;
    }
    if (saved.isArray() && written.isArray()) {
        const QJsonArray from = saved.toArray();
        const QJsonArray to = written.toArray();
        // Once the lengths differ, positions no longer pair up, so one line on the counts replaces
        // the element comparison.
        if (from.size() != to.size()) {
            lines << QStringLiteral("“%1”有 %2 项，已读取 %3 项").arg(path, QString::number(from.size()), QString::number(to.size()));
            return;
        }
        // Paths count from 1 for the user: the second element of "states" is shown as "states[2]".
        for (qsizetype i = 0; i < from.size(); ++i)
            compare(from.at(i), to.at(i), QStringLiteral("%1[%2]").arg(path, QString::number(i + 1)), lines);
        return;
    }
    if (saved == written || sameNumber(saved, written))
        return;
    lines << QStringLiteral("“%1”为%2，已改为%3").arg(path, shown(saved), shown(written));
}

} // namespace

QStringList valuesNotKept(const QJsonObject& saved, const QJsonObject& written, const QStringList& optionalKeys)
{
    QStringList lines;
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        const auto kept = written.constFind(it.key());
        if (kept != written.constEnd())
            compare(it.value(), kept.value(), it.key(), lines);
        else if (optionalKeys.contains(it.key()) && !isEmptyValue(it.value()))
            lines << QStringLiteral("“%1”未能读取，已丢弃").arg(it.key());
    }
    return lines;
}
