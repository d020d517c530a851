// Parameter kinds, rows and modules with their JSON and row queries.
#include "project/parameter_module.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Checks the value types below the library without any shared state: the parameter kinds and their
// text forms, single rows, and whole modules. JSON is written and read back to see what survives,
// and malformed JSON is read to see what it falls back to. The row queries are then asked of
// modules built by hand, where the order of the rows and their current default values decide the
// answer.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Builds a row from just the fields that the visibility and binding rules look at; unit, range and
// description stay empty.
ParameterDef row(const QString& name, ParameterType type = ParameterType::String, const QString& value = QString(),
                 const QString& visibleWhen = QString())
{
    ParameterDef def;
    def.name = name;
    def.type = type;
    def.defaultValue = value;
    def.visibleWhen = visibleWhen;
    return def;
}

TEST(ParameterTypeTest, TextForms)
{
    struct Case { const char* text; ParameterType type; };
    // Case and surrounding blanks do not matter. A word that names no kind, such as "number",
    // reads as Int, and so does an empty text.
    const Case cases[] = {
        {" Register ", ParameterType::Register}, {"Float", ParameterType::Float}, {"number", ParameterType::Int},
        {"", ParameterType::Int},                {"ENUM", ParameterType::Enum},   {"object", ParameterType::Object},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parameterTypeFromString(QString::fromLatin1(c.text)), c.type) << c.text;
    EXPECT_EQ(allParameterTypeNames(),
              (QStringList{"int", "float", "bool", "string", "enum", "register", "state", "object"}));
    // The enum's numbers double as positions in the name list, so a kind inserted in one must go
    // to the same place in the other.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(parameterTypeToString(static_cast<ParameterType>(i)), allParameterTypeNames().at(i));
    // Numbers outside 0 to 7 fall back to int on both sides instead of indexing past the list.
    EXPECT_EQ(parameterTypeToString(static_cast<ParameterType>(9)), QStringLiteral("int"));
    EXPECT_EQ(parameterTypeToString(static_cast<ParameterType>(-1)), QStringLiteral("int"));
}

TEST(ParameterDefTest, JsonKeepsVisibleWhenOnlyWhenSet)
{
    ParameterDef plain = row(QStringLiteral("压力"), ParameterType::Float, QStringLiteral("1.5"));
    plain.range = QStringLiteral("0-10");
    plain.unit = QStringLiteral("kN");
    plain.desc = QStringLiteral("压装力");
    const QJsonObject json = plain.toJson();
    // The key is left out when there is no condition, not written as an empty text.
    EXPECT_FALSE(json.contains(QStringLiteral("visibleWhen")));
    EXPECT_EQ(json.value(QStringLiteral("type")).toString(), QStringLiteral("float"));
    EXPECT_EQ(json.value(QStringLiteral("default")).toString(), QStringLiteral("1.5"));
    const ParameterDef back = ParameterDef::fromJson(json);
    EXPECT_EQ(back.name, plain.name);
    EXPECT_EQ(back.type, ParameterType::Float);
    EXPECT_EQ(back.range, plain.range);
    EXPECT_EQ(back.unit, plain.unit);
    EXPECT_EQ(back.desc, plain.desc);

    const ParameterDef conditional = row(QStringLiteral("速度"), ParameterType::Int, {}, QStringLiteral("方向=正向"));
    EXPECT_EQ(conditional.toJson().value(QStringLiteral("visibleWhen")).toString(), QStringLiteral("方向=正向"));
}

TEST(ParameterDefTest, ValuesOfAnotherTypeReadAsEmpty)
{
    // Numbers are not turned into text: the name 7 and the default 5 read as empty, and the type 3
    // reads as Int, not as the kind with that number. The valid description is still taken.
    const ParameterDef def = ParameterDef::fromJson(object(R"({"name":7,"type":3,"default":5,"desc":"说明"})"));
    EXPECT_TRUE(def.name.isEmpty());
    EXPECT_EQ(def.type, ParameterType::Int);
    EXPECT_TRUE(def.defaultValue.isEmpty());
    EXPECT_EQ(def.desc, QStringLiteral("说明"));
}

TEST(ParameterModuleTest, JsonRoundTripAndLooseRows)
{
    ParameterModule module;
    module.id = QStringLiteral("m1");
    module.name = QStringLiteral("模块");
    module.category = QStringLiteral("类");
    module.description = QStringLiteral("说明");
    module.params = {row(QStringLiteral("轴号"), ParameterType::Int, QStringLiteral("1"))};
    module.isBuiltin = true;
    const QJsonObject json = module.toJson();
    // QJsonObject returns its keys sorted, hence the alphabetical list. The built-in flag is not
    // among them, which is why the module read back has it false although it was set before.
    EXPECT_EQ(json.keys(), (QStringList{"category", "description", "id", "name", "params"}));
    const ParameterModule back = ParameterModule::fromJson(json);
    EXPECT_EQ(back.id, module.id);
    EXPECT_EQ(back.params.size(), 1);
    EXPECT_EQ(back.params[0].defaultValue, QStringLiteral("1"));
    EXPECT_FALSE(back.isBuiltin);

    // The element 3 is no object, yet it stays as an empty Int row. Skipping it would move the
    // rows behind it to other indexes.
    const ParameterModule loose = ParameterModule::fromJson(object(R"({"id":"x","params":[3,{"name":"a"}]})"));
    ASSERT_EQ(loose.params.size(), 2);
    EXPECT_TRUE(loose.params[0].name.isEmpty());
    EXPECT_EQ(loose.params[0].type, ParameterType::Int);
    EXPECT_TRUE(ParameterModule::fromJson(object(R"({"params":"none"})")).params.isEmpty());
}

TEST(ParameterModuleTest, RowVisibility)
{
    ParameterModule module;
    // Row 1 depends on row 0, with blanks around both halves of its condition. Row 2 names a row
    // that does not exist, row 3 has no equals sign and row 4 has no name before it; these three
    // count as unconditional.
    module.params = {
        row(QStringLiteral("方向"), ParameterType::Enum, QStringLiteral("正向")),
        row(QStringLiteral("速度"), ParameterType::Int, {}, QStringLiteral(" 方向 = 负向 ")),
        row(QStringLiteral("模式行"), ParameterType::Int, {}, QStringLiteral("模式=1")),
        row(QStringLiteral("无条件"), ParameterType::Int, {}, QStringLiteral("没有等号")),
        row(QStringLiteral("空名"), ParameterType::Int, {}, QStringLiteral("=1")),
    };
    EXPECT_FALSE(module.isRowVisible(1));
    // The current value is trimmed before the comparison too, so the padded text still matches.
    module.params[0].defaultValue = QStringLiteral(" 负向 ");
    EXPECT_TRUE(module.isRowVisible(1));
    EXPECT_TRUE(module.isRowVisible(2));
    EXPECT_TRUE(module.isRowVisible(3));
    EXPECT_TRUE(module.isRowVisible(4));
    EXPECT_TRUE(module.isRowVisible(0));
    // Rows outside the module are never visible, unlike rows whose condition cannot be resolved.
    EXPECT_FALSE(module.isRowVisible(5));
    EXPECT_FALSE(module.isRowVisible(-1));
}

TEST(ParameterModuleTest, BoundValueRows)
{
    ParameterModule module;
    module.params = {row(QStringLiteral("轴号"), ParameterType::Int), row(QStringLiteral("索引寄存器选择")),
                     row(QStringLiteral("调整压力")), row(QStringLiteral("目标值")),
                     row(QStringLiteral("速度寄存器选择")), row(QStringLiteral("整数"), ParameterType::Int)};
    // Row 0 stands before the index row and row 1 is the index row. Rows 2 and 3 are text rows
    // after it and are bound. Row 4 differs from them only in its name, which marks it as another
    // register choice; row 5 is an Int, and row 6 is past the end.
    const bool expected[] = {false, false, true, true, false, false, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(module.isBoundValueRow(i), expected[i]) << i;

    // Without an index row no row is bound, even a text row that follows another one.
    ParameterModule noIndex;
    noIndex.params = {row(QStringLiteral("a")), row(QStringLiteral("b"))};
    EXPECT_FALSE(noIndex.isBoundValueRow(1));
}

} // namespace
