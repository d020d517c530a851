#pragma once

#include <rapidjson/document.h>

#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>
#include <optional>

// Checked readers for the project JSON: a member that is missing or holds
// another JSON type than asked for is "absent" and leaves the target alone.
// RapidJSON's own getters assert on a wrong type, so nothing reads a member
// without going through these.
namespace graphjson {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key);
bool readUint(const rapidjson::Value& object, const char* key, quint32& out);
bool readInt(const rapidjson::Value& object, const char* key, int& out);
bool readDouble(const rapidjson::Value& object, const char* key, double& out);
bool readString(const rapidjson::Value& object, const char* key, QString& out);
const rapidjson::Value* arrayMember(const rapidjson::Value& object, const char* key);
const rapidjson::Value* objectMember(const rapidjson::Value& object, const char* key);
// A member the readers take only in its own JSON type (an array or object)
// and the text that tells the user it held another, which the readers then
// took for absent.
struct TypedSection {
    const char* key;
    rapidjson::Type type;
    const char* text;   // UTF-8
};
// The texts of the sections that `object` holds in another JSON type.
QStringList mistypedSections(const rapidjson::Value& object, std::initializer_list<TypedSection> sections);

// An object or array of the project document as Qt's JSON classes hold it,
// converted through compact text; nothing for any other value.
std::optional<QJsonDocument> toQtDocument(const rapidjson::Value& value);

inline rapidjson::Value stringValue(const QString& text, rapidjson::Document::AllocatorType& allocator)
{
    const QByteArray utf8 = text.toUtf8();
    return rapidjson::Value(utf8.constData(), rapidjson::SizeType(utf8.size()), allocator);
}

} // namespace graphjson
