/*
 * Reads members of RapidJSON values without tripping its type assertions, and finds what a reader
 * would pass over. The typed readers go through member, which gives the first match or null, then
 * check the type before they touch the target. Repeated keys are found in two stages: a cheap yes
 * or no, then counts and user texts only when there is something to tell.
 */
#include "graph/graph_json.h"

#include <QHash>

#include <array>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace graphjson {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    // FindMember asserts on a value that is no object, so such a value is answered as holding no
    // member.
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
        // An absent section gives no text; only one that is present with another type does.
        if (value && value->GetType() != section.type)
            texts << QString::fromUtf8(section.text);
    }
    return texts;
}

bool hasRepeatedKeys(const rapidjson::Value& object)
{
    if (!object.IsObject() || object.MemberCount() < 2)
        return false;
    // The objects of a project have a handful of members each: comparing
    // their names pairwise, length first, finds the usual answer (none)
    // without building a hash.
    constexpr rapidjson::SizeType kSmall = 16;
    // Above 16 members the pairwise comparison would overrun the fixed array and grow
    // quadratically, so the hash count decides.
    if (object.MemberCount() > kSmall)
        return !repeatedKeys(object).isEmpty();
    struct Name { const char* text; rapidjson::SizeType length; };
    std::array<Name, kSmall> names;
    rapidjson::SizeType count = 0;
    for (const auto& m : object.GetObject())
        names[count++] = {m.name.GetString(), m.name.GetStringLength()};
    for (rapidjson::SizeType a = 0; a < count; ++a) {
        for (rapidjson::SizeType b = a + 1; b < count; ++b) {
            // Comparing the lengths first lets memcmp read equally long names only, and names with
            // embedded zero bytes compare correctly.
            if (names[a].length == names[b].length && std::memcmp(names[a].text, names[b].text, names[a].length) == 0)
                return true;
        }
    }
    return false;
}

// Counts by raw bytes and keeps the first appearances in a separate list, because QHash has no
// stable order. For the keys a, b, a it returns one pair, a with 2.
QList<QPair<QString, int>> repeatedKeys(const rapidjson::Value& object)
{
    QList<QPair<QString, int>> repeated;
    if (!object.IsObject() || object.MemberCount() < 2)
        return repeated;
    QHash<QByteArray, int> counts;
    QList<QByteArray> order;
    for (const auto& m : object.GetObject()) {
        const QByteArray key(m.name.GetString(), qsizetype(m.name.GetStringLength()));
        int& count = counts[key];
        if (count++ == 0)
            order.append(key);
    }
    // As many distinct keys as members means that none repeats.
    if (counts.size() == qsizetype(object.MemberCount()))
        return repeated;
    for (const QByteArray& key : order) {
        if (counts.value(key) > 1)
            repeated.append({QString::fromUtf8(key), counts.value(key)});
    }
    return repeated;
}

QStringList repeatedKeyTexts(const rapidjson::Value& object, const LazyText& part)
{
    QStringList texts;
    if (!hasRepeatedKeys(object))
        return texts;
    // The three-argument arg fills the places in one pass, so a key that itself contains "%3" is
    // shown as it is.
    for (const auto& [key, count] : repeatedKeys(object))
        texts << QStringLiteral("%1中的“%2”出现了 %3 次，只读取了第一个").arg(part(), key, QString::number(count));
    return texts;
}

bool readUint(const rapidjson::Value& object, const char* key, quint32& out)
{
    const rapidjson::Value* value = member(object, key);
    // IsUint refuses negative numbers, numbers above 4294967295 and those written with a fraction
    // such as 1.0; out then keeps the caller's default.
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
    // Integers are taken too and converted; beyond 2^53 the double may be rounded.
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
    // The explicit length keeps text after an embedded zero character.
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

// Writes the value out as compact JSON and lets Qt parse it again, so the result shares no memory
// with the RapidJSON document. Text that Qt refuses gives nothing, just as a scalar does.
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
