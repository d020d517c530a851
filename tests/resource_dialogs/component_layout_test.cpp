/*
 * Checks the free functions behind the layout page with plain values, without a widget or scene:
 * list texts, conversion to and from JSON, register numbering, device candidates and background
 * paths. Several tests walk a table of cases and print the input on failure, so a new edge case is
 * one more row. The JSON tests cover both directions: what is written reads back equal, and
 * malformed input falls back to defaults.
 */
#include "resource_dialogs/component_layout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace componentlayout;

// Text that is not valid JSON gives an empty object without any error, so a typo in a literal
// would look like an empty layout.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(ComponentLayoutTest, TypeTextsAndListRows)
{
    struct Case {
        int type;
        const char* letter;
        const char* tag;
    };
    // The last two rows are types outside the known kinds, one above and one below. They give
    // empty texts instead of falling back to some kind.
    const Case cases[] = {{ACTUATOR, "A", "[执行器]"}, {SENSOR, "S", "[传感器]"}, {REGISTER, "R", "[寄存器]"},
                          {3, "", ""},                 {-1, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(boxLetter(c.type), QString::fromUtf8(c.letter)) << c.type;
        EXPECT_EQ(listTag(c.type), QString::fromUtf8(c.tag)) << c.type;
    }
    LayoutItem item;
    item.type = SENSOR;
    item.name = QStringLiteral("温度1");
    EXPECT_EQ(listText(item), QStringLiteral("[传感器] 温度1"));
}

TEST(ComponentLayoutTest, AnEmptyLayoutWritesItemsAndPathButNoBackgroundFlag)
{
    const QJsonObject layout = layoutToJson({}, QString(), false);
    EXPECT_EQ(layout.value("items").toArray().size(), 0);
    EXPECT_TRUE(layout.value("items").isArray());
    EXPECT_EQ(layout.value("backgroundImage").toString("x"), QString());
    EXPECT_FALSE(layout.contains("hasBackground"));
    // The flag is written when true and left out when false, so readers have to treat its absence
    // as false.
    EXPECT_TRUE(layoutToJson({}, "bg.png", true).value("hasBackground").toBool());
}

TEST(ComponentLayoutTest, ItemsRoundTripThroughJson)
{
    LayoutItem item;
    item.type = REGISTER;
    item.id = QStringLiteral("register_4");
    item.name = QStringLiteral("计数");
    item.deviceType = QStringLiteral("Motor");
    item.description = QStringLiteral("说明");
    // A fraction and a negative value show that coordinates are neither rounded nor clamped. The
    // default item written next to this one reads back as an actuator.
    item.position = QPointF(12.5, -3);
    const QList<LayoutItem> read = itemsFromJson(layoutToJson({item, LayoutItem()}, "a.png", false));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].type, REGISTER);
    EXPECT_EQ(read[0].id, item.id);
    EXPECT_EQ(read[0].name, item.name);
    EXPECT_EQ(read[0].deviceType, item.deviceType);
    EXPECT_EQ(read[0].description, item.description);
    EXPECT_EQ(read[0].position, item.position);
    EXPECT_EQ(read[1].type, ACTUATOR);
}

TEST(ComponentLayoutTest, MalformedMembersReadAsDefaults)
{
    // An entry that is not an object, here 7, is not skipped but becomes a default item, so the
    // count stays 2. In the second entry each member is judged alone: the numeric id reads as
    // empty and not as "3", the text "1" as x gives 0, while the name and y = 2 are kept.
    const QList<LayoutItem> items =
        itemsFromJson(parse(R"({"items": [7, {"type": "x", "id": 3, "name": "n", "x": "1", "y": 2}]})"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].type, ACTUATOR);
    EXPECT_TRUE(items[0].id.isEmpty());
    EXPECT_EQ(items[0].position, QPointF(0, 0));
    EXPECT_EQ(items[1].type, ACTUATOR);
    EXPECT_TRUE(items[1].id.isEmpty());
    EXPECT_EQ(items[1].name, "n");
    EXPECT_EQ(items[1].position, QPointF(0, 2));
    EXPECT_TRUE(itemsFromJson(parse(R"({"items": {}})")).isEmpty());
    EXPECT_TRUE(itemsFromJson(QJsonObject()).isEmpty());
    EXPECT_EQ(backgroundPathOf(parse(R"({"backgroundImage": 5})")), QString());
}

TEST(ComponentLayoutTest, TheRegisterCounterStartsAboveLoadedIds)
{
    // Sets nothing but the id, so the items keep the default type: numbering goes by the id's
    // text, not by the item being a register.
    auto withIds = [](std::initializer_list<const char*> ids) {
        QList<LayoutItem> items;
        for (const char* id : ids) {
            LayoutItem item;
            item.id = QString::fromUtf8(id);
            items.append(item);
        }
        return items;
    };
    struct Case {
        QList<LayoutItem> items;
        int current;
        int expected;
    };
    // The result is the highest loaded number plus one, or the current value if that is larger: 7
    // and 3 give 8, not the gap at 4, and 2 leaves a counter of 5 alone. The whole id has to be
    // the prefix followed by digits, so "my_register_9" and "register_9a" do not count.
    // 99999999999 does not fit a 32-bit int and is ignored instead of wrapping.
    const Case cases[] = {
        {withIds({}), 1, 1},
        {withIds({"register_1"}), 1, 2},
        {withIds({"register_7", "register_3"}), 1, 8},
        {withIds({"register_2"}), 5, 5},
        {withIds({"register_x", "my_register_9", "register_9a", "m1"}), 1, 1},
        {withIds({"register_99999999999"}), 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextRegisterNumber(c.items, c.current), c.expected) << c.items.size() << " " << c.current;
    EXPECT_EQ(registerId(3), "register_3");
    EXPECT_EQ(proposedRegisterName(3), QStringLiteral("寄存器_3"));
}

TEST(ComponentLayoutTest, CandidatesNameTheTypeOfTheDeviceTheRecordMakes)
{
    auto record = [](const char* id, const char* name, const char* type) {
        ComponentConfigDialog::DeviceConfig config;
        config.id = QString::fromUtf8(id);
        config.name = QString::fromUtf8(name);
        config.type = QString::fromUtf8(type);
        return config;
    };
    // The label shows the type of the resulting device, not the record's text. LED comes through
    // as LED, while STEPPER and the upper-case MOTOR both end up as Custom.
    const QList<Candidate> actuators = candidatesFromRecords(
        ACTUATOR, {record("a1", "电机1", "STEPPER"), record("a2", "灯", "LED"), record("a3", "m", "MOTOR")});
    ASSERT_EQ(actuators.size(), 3);
    EXPECT_EQ(actuators[0].id, "a1");
    EXPECT_EQ(actuators[0].label, QStringLiteral("电机1 (Custom)"));
    EXPECT_EQ(actuators[1].label, QStringLiteral("灯 (LED)"));
    EXPECT_EQ(actuators[2].label, QStringLiteral("m (Custom)"));
    const QList<Candidate> sensors = candidatesFromRecords(SENSOR, {record("s1", "距离", "AI")});
    ASSERT_EQ(sensors.size(), 1);
    EXPECT_EQ(sensors[0].label, QStringLiteral("距离 (Custom)"));
}

TEST(ComponentLayoutTest, OnlyLocalBackgroundPathsAreAccepted)
{
    struct Case {
        const char* path;
        bool accepted;
        const char* file; // relative to the project folder /p/proj, or absolute
    };
    // Relative paths are joined to the project folder and cleaned, so "pics/../bg.png" becomes
    // /p/proj/bg.png. A URL scheme is refused even for file:, although that names a local file,
    // and so is a path of blanks.
    const Case cases[] = {
        {"bg.png", true, "/p/proj/bg.png"},
        {"pics/../bg.png", true, "/p/proj/bg.png"},
        {"/data/bg.png", true, "/data/bg.png"},
        {"\\\\server\\share\\bg.png", false, ""},
        {"//server/share/bg.png", false, ""},
        {"http://example.invalid/bg.png", false, ""},
        {"file:///data/bg.png", false, ""},
        {"smb://host/bg.png", false, ""},
        {"  ", false, ""},
    };
    for (const Case& c : cases) {
        const BackgroundPath result = resolveBackgroundPath(QString::fromUtf8(c.path), QStringLiteral("/p/proj"));
        EXPECT_EQ(result.accepted, c.accepted) << c.path;
        EXPECT_EQ(result.filePath, QString::fromUtf8(c.file)) << c.path;
        // Ties the two fields together: a refused path carries a reason, an accepted one has none.
        EXPECT_EQ(result.refusal.isEmpty(), c.accepted) << c.path;
    }
    EXPECT_TRUE(resolveBackgroundPath("http://h/x.png", "/p").refusal.contains("http://h/x.png"));
    // With an empty project folder a relative path is resolved against the process's current
    // directory.
    EXPECT_EQ(resolveBackgroundPath("bg.png", QString()).filePath, QDir::current().absoluteFilePath("bg.png"));
}

} // namespace
