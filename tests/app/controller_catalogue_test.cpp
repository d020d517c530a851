// The model catalogue: reading the file and the details of one model.
#include "app/controller_catalogue.h"
#include "app_fixture.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using catalogue::FieldRow;

// Checks the model catalogue from file to display rows. The file tests write small JSON files and
// load them, while the detail tests parse JSON text directly with the helper below and compare
// whole tables and row lists. Text that does not parse to an object gives the helper an empty
// object. The path source is shared state, so the test that replaces it also clears it again.
QJsonObject model(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(ModelCatalogue, FilesThatGiveNoModelsGiveAnEmptyCatalogue)
{
    QTemporaryDir dir;
    // The local file object closes when the lambda returns, so the bytes are on disk before
    // loadModels opens the returned path.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(S(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Each entry has its own reason to give nothing: cut-off JSON, an array at the top level, a
    // list that is an object, an empty list, and a missing list key.
    const std::pair<const char*, QByteArray> cases[] = {
        {"broken.json", "{\"型号列表\": ["},
        {"array.json", "[{\"型号\": \"A\"}]"},
        {"notarray.json", "{\"型号列表\": {\"型号\": \"A\"}}"},
        {"empty.json", "{\"型号列表\": []}"},
        {"other.json", "{\"models\": [{}]}"},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE(catalogue::loadModels(write(name, bytes)).isEmpty()) << name;
    EXPECT_TRUE(catalogue::loadModels(dir.filePath("missing.json")).isEmpty());
    const QJsonArray models =
        catalogue::loadModels(write("good.json", S("{\"型号列表\": [{\"型号\": \"MX-4\"}, 3]}").toUtf8()));
    // The stray 3 keeps its place in the array, so positions still match the file, and only its
    // model code comes out empty.
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(catalogue::modelCode(models.at(0)), "MX-4");
    EXPECT_EQ(catalogue::modelCode(models.at(1)), "");   // not an object
}

TEST(ModelCatalogue, PathComesFromTheInstalledSource)
{
    EXPECT_TRUE(catalogue::catalogueFilePath().endsWith(S("/型号数据.json")));
    catalogue::setPathSource([] { return QStringLiteral("/tmp/x.json"); });
    EXPECT_EQ(catalogue::catalogueFilePath(), "/tmp/x.json");
    catalogue::setPathSource({});
}

TEST(ModelCatalogue, AxisTableKeepsOnlyKeysWithSomeEntry)
{
    struct Case {
        const char* json;
        bool table;
        QStringList columns;
        QList<QStringList> rows;
    };
    // In the first case three axes share "X1,X2", so axis 3 gets an empty cell, the lone 无 is
    // repeated for every axis, and ",," holds no entry and loses its column. In the third, " Y0
    // ,Y1 " is trimmed only at its outer ends before the split, which leaves "Y0 " with its inner
    // blank, and the number 5 gives no column. A count that is fractional, a string, zero or
    // absent gives no table.
    const Case cases[] = {
        {"{\"轴数\": 3, \"轴\": {\"正限位\": \"X1,X2\", \"负限位\": \"无\", \"零点\": \",,\"}}", true,
         {"轴", "正限位", "负限位"},
         {{"1 轴", "X1", "无"}, {"2 轴", "X2", "无"}, {"3 轴", "", "无"}}},
        {"{\"轴数\": 2}", true, {"轴"}, {{"1 轴"}, {"2 轴"}}},
        {"{\"轴数\": 1, \"轴\": {\"脉冲\": \" Y0 ,Y1 \", \"方向\": 5}}", true, {"轴", "脉冲"}, {{"1 轴", "Y0 "}}},
        {"{\"轴数\": 2.5, \"轴\": {\"正限位\": \"X1\"}}", false, {}, {}},
        {"{\"轴数\": \"2\"}", false, {}, {}},
        {"{\"轴数\": 0}", false, {}, {}},
        {"{}", false, {}, {}},
    };
    for (const Case& c : cases) {
        const catalogue::ModelDetails details = catalogue::detailsOf(model(c.json));
        EXPECT_EQ(details.hasAxisTable, c.table) << c.json;
        EXPECT_EQ(details.axes.columns, c.columns) << c.json;
        EXPECT_EQ(details.axes.rows, c.rows) << c.json;
    }
}

TEST(ModelCatalogue, NotesSplitAtTheFirstColonAfterTheFirstCharacter)
{
    // Blank lines vanish and the others are trimmed. A full-width colon wins over an earlier plain
    // one, so "方向: 24V：高" splits at the second. A colon in first place does not split, and "a:b:c"
    // splits only once.
    const QList<FieldRow> rows = catalogue::axisNoteRows(
        S("脉冲：5V\n\n  \n：开头\n没有冒号\n方向: 24V：高\n a:b:c \n:x"));
    EXPECT_EQ(rows, (QList<FieldRow>{{S("脉冲"), "5V"},
                                     {"", S("：开头")},
                                     {"", S("没有冒号")},
                                     {S("方向: 24V"), S("高")},
                                     {"a", "b:c"},
                                     {"", ":x"}}));
}

TEST(ModelCatalogue, FieldsReadAnyScalarAndCombinePoints)
{
    // Numbers and booleans turn into text, strings are trimmed, and null or a missing section
    // reads as empty.
    const QJsonObject m = model(R"({"输入电源": 24, "通信端口": " RS485 ", "CAN扩展": true, "轴参数说明": null,
        "普通IO": {"输入点位": 16, "输入类型": "NPN", "输出类型": "PNP", "输出功率": 0.5},
        "高速IO": {"高速输入": "X0-X3"}, "模拟量": {"模拟量输出": "2路"}})");
    EXPECT_EQ(catalogue::modelField(m, "", S("输入电源")), "24");
    EXPECT_EQ(catalogue::modelField(m, "", S("通信端口")), "RS485");
    EXPECT_EQ(catalogue::modelField(m, "", S("CAN扩展")), "true");
    EXPECT_EQ(catalogue::modelField(m, "", S("轴参数说明")), "");
    EXPECT_EQ(catalogue::modelField(m, S("普通IO"), S("输出功率")), "0.5");
    EXPECT_EQ(catalogue::modelField(m, S("缺少"), S("输出功率")), "");

    // The point count gets its unit and the type goes into brackets; without a count the type
    // stands alone.
    EXPECT_EQ(catalogue::formatPoints("16", "NPN"), S("16 点（NPN）"));
    EXPECT_EQ(catalogue::formatPoints("16", ""), S("16 点"));
    EXPECT_EQ(catalogue::formatPoints("", "PNP"), "PNP");

    const catalogue::ModelDetails details = catalogue::detailsOf(m);
    EXPECT_EQ(details.inputPower, (QList<FieldRow>{{"", "24"}}));
    EXPECT_EQ(details.normalIo, (QList<FieldRow>{{S("输入"), S("16 点（NPN）")}, {S("输出"), "PNP"}, {S("输出功率"), "0.5"}}));
    // A missing output keeps its row with an empty value. One filled row is enough for the section
    // to be shown.
    EXPECT_EQ(details.highSpeedIo, (QList<FieldRow>{{S("输入"), "X0-X3"}, {S("输出"), ""}}));
    EXPECT_EQ(details.communication, (QList<FieldRow>{{S("通信端口"), "RS485"}, {S("CAN 扩展"), "true"},
                                                      {S("模拟量输入"), ""}, {S("模拟量输出"), S("2路")}}));
    EXPECT_TRUE(details.axisNotes.isEmpty());
    EXPECT_TRUE(catalogue::sectionShown(details.highSpeedIo));
    EXPECT_FALSE(catalogue::sectionShown({{"a", ""}, {"b", ""}}));
}

} // namespace
