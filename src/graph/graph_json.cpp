#include "graph/graph_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace graphjson {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

QStringList mistypedSections(const rapidjson::Value& object, std::initializer_list<TypedSection> sections)
{
    QStringList texts;
    for (const TypedSection& section : sections) {
        const rapidjson::Value* value = member(object, section.key);
        if (value && value->GetType() != section.type)
            texts << QString::fromUtf8(section.text);
    }
    return texts;
}

bool readUint(const rapidjson::Value& object, const char* key, quint32& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsUint())
        return false;
    out = value->GetUint();
    return true;
}

bool readInt(const rapidjson::Value& object, const char* key, int& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsInt())
        return false;
    out = value->GetInt();
    return true;
}

bool readDouble(const rapidjson::Value& object, const char* key, double& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsNumber())
        return false;
    out = value->GetDouble();
    return true;
}

bool readString(const rapidjson::Value& object, const char* key, QString& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsString())
        return false;
    out = QString::fromUtf8(value->GetString(), qsizetype(value->GetStringLength()));
    return true;
}

const rapidjson::Value* arrayMember(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    return value && value->IsArray() ? value : nullptr;
}

const rapidjson::Value* objectMember(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    return value && value->IsObject() ? value : nullptr;
}

std::optional<QJsonDocument> toQtDocument(const rapidjson::Value& value)
{
    if (!value.IsObject() && !value.IsArray())
        return std::nullopt;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    QJsonParseError error;
    QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace graphjson
