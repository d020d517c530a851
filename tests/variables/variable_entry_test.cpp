/*
 * Checks how a variable entry is written to JSON and read back. toJson stores the value and the
 * default value as text and the times as ISO text in whole seconds, so a round trip keeps the
 * content but not the type of a value. fromJson never reports an error: a key that is missing or
 * has the wrong type gets a fallback instead. The cases go from the written form through the round
 * trip to damaged input and null values.
 */
#include "variables/variable_entry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON gives an empty object, so a typo in a literal would look like an
// entry with all its keys missing.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The flags are set opposite to what fromJson falls back to, such as isGlobal and visible to
// false, so a key lost on the way shows up in the round trip.
VariableEntry sampleEntry()
{
    VariableEntry entry;
    entry.index = 12;
    entry.name = QStringLiteral("速度");
    entry.alias = QStringLiteral("speed");
    entry.typeCode = QStringLiteral("F");
    entry.address = 3860;
    entry.size = 4;
    entry.value = QVariant(1.5f);
    entry.defaultValue = QVariant(0.0f);
    entry.isGlobal = false;
    entry.nodeId = QStringLiteral("7");
    entry.isUsed = true;
    entry.usedByNodes = {QStringLiteral("7"), QStringLiteral("9")};
    entry.referenceCount = 2;
    entry.description = QStringLiteral("说明");
    entry.readOnly = true;
    entry.visible = false;
    entry.isNew = true;
    // Local time with milliseconds, whereas the next one is UTC; together they cover both written
    // forms, without and with the trailing Z.
    entry.createdTime = QDateTime(QDate(2024, 3, 1), QTime(8, 9, 10, 750));
    entry.modifiedTime = QDateTime(QDate(2024, 3, 2), QTime(11, 12, 13), Qt::UTC);
    return entry;
}

} // namespace

TEST(VariableEntry, WritesTheNineteenKeysWithTheirJsonTypes)
{
    const QJsonObject json = sampleEntry().toJson();
    EXPECT_EQ(json.keys(),
              (QStringList{"address", "alias", "createdTime", "defaultValue", "description", "index", "isGlobal",
                           "isNew", "isUsed", "modifiedTime", "name", "nodeId", "readOnly", "referenceCount",
                           "size", "typeCode", "usedByNodes", "value", "visible"}));
    EXPECT_EQ(json.value("index").toVariant().metaType().id(), QMetaType::LongLong);   // an integer, no fraction
    EXPECT_EQ(json.value("value").toString(), QStringLiteral("1.5"));
    EXPECT_EQ(json.value("defaultValue").toString(), QStringLiteral("0"));
    EXPECT_EQ(json.value("isGlobal"), QJsonValue(false));
    EXPECT_EQ(json.value("usedByNodes"), QJsonValue(QJsonArray{"7", "9"}));
    EXPECT_EQ(json.value("createdTime").toString(), QStringLiteral("2024-03-01T08:09:10"));
    EXPECT_EQ(json.value("modifiedTime").toString(), QStringLiteral("2024-03-02T11:12:13Z"));
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // The number must appear in plain digits. The comma can be expected because the keys are
    // written in sorted order and alias follows.
    EXPECT_TRUE(text.contains("\"address\":3860,")) << text.constData();
}

TEST(VariableEntry, RoundTripKeepsFieldsAndTurnsValuesIntoText)
{
    const VariableEntry original = sampleEntry();
    const VariableEntry back = VariableEntry::fromJson(original.toJson());
    EXPECT_EQ(back.index, 12);
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.alias, original.alias);
    EXPECT_EQ(back.typeCode, original.typeCode);
    EXPECT_EQ(back.address, 3860);
    EXPECT_EQ(back.size, 4);
    // The float comes back as a string, so code that uses a loaded value has to convert it itself.
    EXPECT_EQ(back.value.metaType().id(), QMetaType::QString);
    EXPECT_EQ(back.value.toString(), QStringLiteral("1.5"));
    EXPECT_EQ(back.defaultValue.toString(), QStringLiteral("0"));
    EXPECT_FALSE(back.isGlobal);
    EXPECT_EQ(back.nodeId, QStringLiteral("7"));
    EXPECT_TRUE(back.isUsed);
    EXPECT_EQ(back.usedByNodes, original.usedByNodes);
    EXPECT_EQ(back.referenceCount, 2);
    EXPECT_EQ(back.description, original.description);
    EXPECT_TRUE(back.readOnly);
    EXPECT_FALSE(back.visible);
    EXPECT_TRUE(back.isNew);
    // Whole seconds only: the 750 ms are not written.
    EXPECT_EQ(back.createdTime, QDateTime(QDate(2024, 3, 1), QTime(8, 9, 10)));
    EXPECT_EQ(back.modifiedTime, original.modifiedTime);

    VariableEntry noAddress;
    noAddress.address = -1;
    // A negative address is kept as it is and not mistaken for a missing one, which would read as
    // 0.
    EXPECT_EQ(VariableEntry::fromJson(noAddress.toJson()).address, -1);
}

TEST(VariableEntry, ReaderTakesDefaultsForMissingOrMistypedKeys)
{
    // One second of slack, so that a fallback time cut to whole seconds would still pass.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const VariableEntry empty = VariableEntry::fromJson(QJsonObject());
    EXPECT_EQ(empty.index, 0);
    EXPECT_EQ(empty.address, 0);
    EXPECT_EQ(empty.size, 0);
    EXPECT_TRUE(empty.name.isEmpty());
    // A missing value stays an invalid variant, unlike one that is present with the wrong type,
    // which becomes an empty string below.
    EXPECT_FALSE(empty.value.isValid());
    EXPECT_FALSE(empty.defaultValue.isValid());
    EXPECT_TRUE(empty.isGlobal);
    EXPECT_TRUE(empty.visible);
    EXPECT_FALSE(empty.isUsed);
    EXPECT_FALSE(empty.readOnly);
    EXPECT_FALSE(empty.isNew);
    EXPECT_TRUE(empty.usedByNodes.isEmpty());
    EXPECT_GE(empty.createdTime, before);
    EXPECT_GE(empty.modifiedTime, before);

    // Every key here is present but unusable: 3.5 is not whole, 1e12 does not fit an int, and
    // numbers, texts and booleans stand in each other's places. Nothing is converted, so the text
    // 12 does not become address 12 and the text false leaves isGlobal true.
    const VariableEntry odd = VariableEntry::fromJson(parse(R"({
        "index": 3.5, "address": "12", "size": 1e12, "name": 5, "value": 5, "defaultValue": null,
        "isGlobal": "false", "visible": 0, "usedByNodes": "1", "referenceCount": true,
        "createdTime": "", "modifiedTime": "yesterday"})"));
    EXPECT_EQ(odd.index, 0);
    EXPECT_EQ(odd.address, 0);
    EXPECT_EQ(odd.size, 0);
    EXPECT_TRUE(odd.name.isEmpty());
    EXPECT_EQ(odd.value.metaType().id(), QMetaType::QString);
    EXPECT_TRUE(odd.value.toString().isEmpty());
    EXPECT_EQ(odd.defaultValue.metaType().id(), QMetaType::QString);
    EXPECT_TRUE(odd.isGlobal);
    EXPECT_TRUE(odd.visible);
    EXPECT_TRUE(odd.usedByNodes.isEmpty());
    EXPECT_EQ(odd.referenceCount, 0);
    // Empty or unreadable time text counts as missing and gives the current time.
    EXPECT_GE(odd.createdTime, before);
    EXPECT_GE(odd.modifiedTime, before);

    const VariableEntry users = VariableEntry::fromJson(parse(R"({"usedByNodes": ["3", 4, "5", "3"]})"));
    // The number 4 is dropped, while order and repeats stay; the reader does not remove duplicates
    // as markUsed does.
    EXPECT_EQ(users.usedByNodes, (QStringList{"3", "5", "3"}));
}

// An invalid variant does not survive saving: it is written as empty text and comes back as a
// valid, empty string. After loading, isValid no longer tells whether a value was ever set.
TEST(VariableEntry, NullValueIsWrittenAsEmptyTextAndReadBackAsText)
{
    VariableEntry entry;
    const QJsonObject json = entry.toJson();
    EXPECT_EQ(json.value("value"), QJsonValue(QString()));
    const VariableEntry back = VariableEntry::fromJson(json);
    EXPECT_TRUE(back.value.isValid());
    EXPECT_EQ(back.value.toString(), QString());

    entry.value = QVariant(true);
    EXPECT_EQ(entry.toJson().value("value").toString(), QStringLiteral("true"));
    entry.value = QVariant(5);
    EXPECT_EQ(entry.toJson().value("value").toString(), QStringLiteral("5"));
}
