/*
 * Converts parameter modules and their rows to and from JSON and answers two questions about a
 * row: whether it takes a bound register and whether it is shown. Reading is lenient: a member
 * that is missing or of the wrong type becomes an empty text, an Int type or an empty row list,
 * and no error is reported. Both row questions work by comparing row names, so renaming a row can
 * change their answers.
 */
#include "project/parameter_module.h"

#include <QJsonArray>

#include <array>

namespace {

// Indexed by the numeric value of ParameterType, so the order must follow the enum; a new kind
// needs its name at the matching place.
const std::array<const char*, 8> kTypeNames = {"int", "float", "bool", "string",
                                               "enum", "register", "state", "object"};

const QString kIndexRegisterRow = QStringLiteral("索引寄存器选择");
const QString kPositionRegisterRow = QStringLiteral("位置寄存器选择");
const QString kSpeedRegisterRow = QStringLiteral("速度寄存器选择");

// Numbers and booleans are not converted: a default saved as 5 instead of "5" reads as empty.
QString stringMember(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

QString parameterTypeToString(ParameterType type)
{
    const int value = static_cast<int>(type);
    if (value < 0 || value >= int(kTypeNames.size()))
        return QString::fromLatin1(kTypeNames[0]);
    return QString::fromLatin1(kTypeNames[value]);
}

// Case and outer blanks are ignored, so " Enum " gives Enum; an unknown or empty name falls back
// to Int.
ParameterType parameterTypeFromString(const QString& text)
{
    const QString wanted = text.trimmed().toLower();
    for (int i = 0; i < int(kTypeNames.size()); ++i) {
        if (wanted == QLatin1String(kTypeNames[i]))
            return static_cast<ParameterType>(i);
    }
    return ParameterType::Int;
}

QStringList allParameterTypeNames()
{
    QStringList names;
    for (const char* name : kTypeNames)
        names << QString::fromLatin1(name);
    return names;
}

QJsonObject ParameterDef::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("type"), parameterTypeToString(type));
    json.insert(QStringLiteral("default"), defaultValue);
    json.insert(QStringLiteral("range"), range);
    json.insert(QStringLiteral("unit"), unit);
    json.insert(QStringLiteral("desc"), desc);
    // Left out when empty; fromJson reads the missing member back as empty, so nothing is lost.
    if (!visibleWhen.isEmpty())
        json.insert(QStringLiteral("visibleWhen"), visibleWhen);
    return json;
}

ParameterDef ParameterDef::fromJson(const QJsonObject& json)
{
    ParameterDef def;
    def.name = stringMember(json, "name");
    def.type = parameterTypeFromString(stringMember(json, "type"));
    def.defaultValue = stringMember(json, "default");
    def.range = stringMember(json, "range");
    def.unit = stringMember(json, "unit");
    def.desc = stringMember(json, "desc");
    def.visibleWhen = stringMember(json, "visibleWhen");
    return def;
}

QJsonObject ParameterModule::toJson() const
{
    QJsonArray rows;
    for (const ParameterDef& def : params)
        rows.append(def.toJson());
    QJsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("category"), category);
    json.insert(QStringLiteral("description"), description);
    json.insert(QStringLiteral("params"), rows);
    return json;
}

ParameterModule ParameterModule::fromJson(const QJsonObject& json)
{
    ParameterModule module;
    module.id = stringMember(json, "id");
    module.name = stringMember(json, "name");
    module.category = stringMember(json, "category");
    module.description = stringMember(json, "description");
    const QJsonValue rows = json.value(QStringLiteral("params"));
    if (rows.isArray()) {
        for (const QJsonValue& row : rows.toArray())
            module.params.append(ParameterDef::fromJson(row.toObject()));
    }
    return module;
}

// In the built-in press module, row 3 qualifies because row 2 is the index selector, while row 1
// does not, being an Enum. Row 0 is refused at once, as no selector can precede it.
bool ParameterModule::isBoundValueRow(int row) const
{
    if (row <= 0 || row >= params.size())
        return false;
    const ParameterDef& def = params.at(row);
    if (def.type != ParameterType::String)
        return false;
    // The selector rows are String rows too, so they have to be excluded by name even when they
    // follow the index selector.
    if (def.name == kIndexRegisterRow || def.name == kPositionRegisterRow || def.name == kSpeedRegisterRow)
        return false;
    for (int i = 0; i < row; ++i) {
        if (params.at(i).name == kIndexRegisterRow)
            return true;
    }
    return false;
}

bool ParameterModule::isRowVisible(int row) const
{
    if (row < 0 || row >= params.size())
        return false;
    const QString condition = params.at(row).visibleWhen;
    const int equals = condition.indexOf(QLatin1Char('='));
    // A condition without "=" or with nothing before it hides nothing.
    if (condition.isEmpty() || equals <= 0)
        return true;
    const QString rowName = condition.left(equals).trimmed();
    const QString required = condition.mid(equals + 1).trimmed();
    // The first row with the name decides, by its current default: "方向=正向" shows the row while 方向
    // holds 正向 and hides it at 负向. If no row has that name, the row stays visible.
    for (const ParameterDef& def : params) {
        if (def.name == rowName)
            return def.defaultValue.trimmed() == required;
    }
    return true;
}
