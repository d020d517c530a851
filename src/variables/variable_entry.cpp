/*
 * Converts a variable record to JSON and back, and decides whether two values would be saved
 * alike. toJson writes each record member under a fixed key, and fromJson reads the same keys,
 * putting a fallback in place of what it cannot read. Both values travel as text through
 * valueText, so their type does not survive: the number 5 comes back as the string "5".
 * sameSavedValue relies on the same valueText, so a change to how values are written must keep the
 * two in step.
 */
#include "variables/variable_entry.h"

#include "variables/json_read.h"

#include <QJsonArray>

namespace {

// Values are stored as text; a null value becomes the empty string.
QString valueText(const QVariant& value)
{
    return value.isValid() ? value.toString() : QString();
}

// Present key: its string (another JSON type gives the empty string);
// missing key: a null value.
QVariant readValue(const QJsonObject& json, const QString& key)
{
    // A null value does not survive saving as null: toJson writes it as the empty string, so the
    // key is present on reading and the result is a valid, empty string.
    if (!json.contains(key))
        return QVariant();
    return QVariant(variablesjson::readString(json, key));
}

// Falls back to the current time when the key is missing, holds another type or holds text that is
// no ISO date, so an entry without times appears created at the moment of loading.
QDateTime readTime(const QJsonObject& json, const QString& key)
{
    const QString text = variablesjson::readString(json, key);
    if (!text.isEmpty()) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
        if (parsed.isValid())
            return parsed;
    }
    return QDateTime::currentDateTime();
}

// Types whose values are equal exactly when their texts are. Not so for
// floating-point values (a NaN is unequal to itself, yet both read "nan")
// nor for types whose equality is looser than their text.
bool equalMeansSameText(QMetaType type)
{
    // A type left out of this list still gets the right answer from the text comparison, so add
    // one only if equality and equal text imply each other in both directions.
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

} // namespace

bool VariableEntry::sameSavedValue(const QVariant& a, const QVariant& b)
{
    // The types must match first: an int 5 and a string "5" skip this shortcut and are compared as
    // texts, which makes them equal. Two null values also go to the texts, and both read as empty.
    if (a.metaType() == b.metaType() && equalMeansSameText(a.metaType()))
        return a == b;
    return valueText(a) == valueText(b);
}

QJsonObject VariableEntry::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("index"), index);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("alias"), alias);
    json.insert(QStringLiteral("typeCode"), typeCode);
    json.insert(QStringLiteral("address"), address);
    json.insert(QStringLiteral("size"), size);
    json.insert(QStringLiteral("value"), valueText(value));
    json.insert(QStringLiteral("defaultValue"), valueText(defaultValue));
    json.insert(QStringLiteral("isGlobal"), isGlobal);
    json.insert(QStringLiteral("nodeId"), nodeId);
    json.insert(QStringLiteral("isUsed"), isUsed);
    json.insert(QStringLiteral("usedByNodes"), QJsonArray::fromStringList(usedByNodes));
    json.insert(QStringLiteral("referenceCount"), referenceCount);
    json.insert(QStringLiteral("description"), description);
    json.insert(QStringLiteral("readOnly"), readOnly);
    json.insert(QStringLiteral("visible"), visible);
    json.insert(QStringLiteral("isNew"), isNew);
    // ISODate has no milliseconds, so a time read back can be a fraction of a second earlier than
    // the one saved.
    json.insert(QStringLiteral("createdTime"), createdTime.toString(Qt::ISODate));
    json.insert(QStringLiteral("modifiedTime"), modifiedTime.toString(Qt::ISODate));
    return json;
}

VariableEntry VariableEntry::fromJson(const QJsonObject& json)
{
    using namespace variablesjson;
    VariableEntry entry;
    entry.index = readInt(json, QStringLiteral("index"), 0);
    entry.name = readString(json, QStringLiteral("name"));
    entry.alias = readString(json, QStringLiteral("alias"));
    entry.typeCode = readString(json, QStringLiteral("typeCode"));
    entry.address = readInt(json, QStringLiteral("address"), 0);
    entry.size = readInt(json, QStringLiteral("size"), 0);
    entry.value = readValue(json, QStringLiteral("value"));
    entry.defaultValue = readValue(json, QStringLiteral("defaultValue"));
    entry.isGlobal = readBool(json, QStringLiteral("isGlobal"), true);
    entry.nodeId = readString(json, QStringLiteral("nodeId"));
    entry.isUsed = readBool(json, QStringLiteral("isUsed"), false);
    // A missing or non-array member leaves the list empty, and elements that are not strings are
    // dropped: ["a", 3, "b"] gives "a" and "b".
    const QJsonValue users = json.value(QStringLiteral("usedByNodes"));
    if (users.isArray()) {
        for (const QJsonValue& user : users.toArray()) {
            if (user.isString())
                entry.usedByNodes.append(user.toString());
        }
    }
    entry.referenceCount = readInt(json, QStringLiteral("referenceCount"), 0);
    entry.description = readString(json, QStringLiteral("description"));
    entry.readOnly = readBool(json, QStringLiteral("readOnly"), false);
    entry.visible = readBool(json, QStringLiteral("visible"), true);
    entry.isNew = readBool(json, QStringLiteral("isNew"), false);
    entry.createdTime = readTime(json, QStringLiteral("createdTime"));
    entry.modifiedTime = readTime(json, QStringLiteral("modifiedTime"));
    return entry;
}
