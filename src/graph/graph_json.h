#pragma once

#include "node_model/json_integers.h"

#include <rapidjson/document.h>

#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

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

// An integer member too large (or, for a signed type, too small) for the
// 32-bit type a reader takes: the number as the file writes it, and whether
// it lies below the type's range. The user is told such a value is out of
// range, not that it is no integer. An integer wider than 64 bits is one
// too (jsonintegers::isWiderThan64Bits), written as the value RapidJSON
// read, the double nearest to the file's number (18446744073709551617 is
// written 18446744073709551616); a negative one is none for an unsigned
// type, as no negative number is.
struct BeyondRange {
    QString number;
    bool below = false;
};
template <typename T>
std::optional<BeyondRange> beyondRange(const rapidjson::Value& object, const char* key)
{
    static_assert(sizeof(T) == 4, "the readers take 32-bit integers");
    const rapidjson::Value* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->IsUint64() && value->GetUint64() > quint64(std::numeric_limits<T>::max()))
        return BeyondRange{QString::number(value->GetUint64()), false};
    if (std::is_signed_v<T> && value->IsInt64() && value->GetInt64() < qint64(std::numeric_limits<T>::min()))
        return BeyondRange{QString::number(value->GetInt64()), true};
    if (jsonintegers::isWiderThan64Bits(*value) && (std::is_signed_v<T> || value->GetDouble() > 0))
        return BeyondRange{QString::number(value->GetDouble(), 'f', 0), value->GetDouble() < 0};
    return std::nullopt;
}

// Whether `object` holds `key` although the reader asked for it in another
// type and so took it for absent: a value the user is told was not read.
inline bool heldOtherwise(const rapidjson::Value& object, const char* key, bool taken)
{
    return !taken && member(object, key) != nullptr;
}

// The keys `object` holds more than once, with their counts, in the order
// of their first appearance. Every reader takes the first of them.
QList<QPair<QString, int>> repeatedKeys(const rapidjson::Value& object);
// Whether `object` holds a key more than once; the usual answer, no, is
// found without building anything.
bool hasRepeatedKeys(const rapidjson::Value& object);

// A text formatted the first time it is asked for. A load reads every node,
// socket and edge and tells of few of them, so the names its repairs give
// them are built only for a line that is told. A text known already (a
// fixed part of the file) is one as well.
class LazyText {
public:
    explicit LazyText(std::function<QString()> make) : m_make(std::move(make)) {}
    LazyText(QString text) : m_text(std::move(text)) {}   // implicit: a text made already
    const QString& operator()() const
    {
        if (!m_text)
            m_text = m_make();
        return *m_text;
    }

private:
    std::function<QString()> m_make;
    mutable std::optional<QString> m_text;
};

// One line per repeated key of `object`, "PART中的“key”出现了 N 次，只读取了
// 第一个", where `part` (e.g. "项目文件") names the part of the file and is
// asked for only when `object` repeats a key.
QStringList repeatedKeyTexts(const rapidjson::Value& object, const LazyText& part);

// An object or array of the project document as Qt's JSON classes hold it,
// converted through compact text; nothing for any other value.
std::optional<QJsonDocument> toQtDocument(const rapidjson::Value& value);

inline rapidjson::Value stringValue(const QString& text, rapidjson::Document::AllocatorType& allocator)
{
    const QByteArray utf8 = text.toUtf8();
    return rapidjson::Value(utf8.constData(), rapidjson::SizeType(utf8.size()), allocator);
}

} // namespace graphjson
