/*
 * Checks NodeContent in three settings: edited directly, read from and written to JSON, and
 * watched through its change hook. The larger tests are tables whose entries hold a lambda and the
 * expected outcome, run by a loop that prepares a fresh content for each entry. JSON tests pass
 * text through parse into fromJson and compare getters, the list of repair messages, or the text
 * of toJson. Contents are local to their test, but the program migration is set on the class
 * itself, so the test that installs it must also clear it.
 */
#include "node_model/node_content.h"

#include "language/legacy_program_migration.h"

#include "support/log_capture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

rapidjson::Document parse(const QByteArray& json)
{
    // EXPECT is used because ASSERT needs a function returning void. After a parse error the
    // document is still returned, so later checks in the caller may fail as a consequence of the
    // first one.
    rapidjson::Document doc;
    doc.Parse(json.constData(), static_cast<size_t>(json.size()));
    EXPECT_FALSE(doc.HasParseError()) << json.toStdString();
    return doc;
}

std::string text(const rapidjson::Value& v)
{
    // The writer emits members in document order and without blanks, so comparing two of these
    // strings also compares member order, not just values.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

QByteArray fixture(const char* name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("node_content/%1").arg(QString::fromUtf8(name))));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // If the file could not be opened, this yields an empty array, and parse then reports a second
    // failure for the same cause.
    return file.readAll();
}

TEST(NodeContentModel, StatesKeepTheirOrderAndComeBackWithTheirRules)
{
    NodeContent c;
    c.addState(S("A"), S("x"));
    c.addState(S("B"), S("y"));
    // Adding a name that exists replaces the description and keeps the place: A stays ahead of B
    // with "z".
    c.addState(S("A"), S("z"));
    NodeContent::StateList expected{{S("A"), S("z")}, {S("B"), S("y")}};
    EXPECT_EQ(c.getStatesInOrder(), expected);

    // The exclusion list is accepted for a state that exists. For an unknown name the call returns
    // false and must leave no entry behind, or the map would hold a list for a state nobody added.
    EXPECT_TRUE(c.setStateMutex(S("A"), {S("B")}));
    EXPECT_FALSE(c.setStateMutex(S("无此状态"), {S("B")}));
    EXPECT_FALSE(c.getStateMutex().contains(S("无此状态")));
    c.setStateTriggered(S("A"), true);

    // Removal takes the state out of the order but leaves its exclusions and trigger flag stored
    // under the name. Adding A again therefore puts it at the end, after B, and brings back both
    // {B} and the flag without setting them anew.
    c.removeState(S("A"));
    EXPECT_EQ(c.getStatesInOrder(), (NodeContent::StateList{{S("B"), S("y")}}));
    c.addState(S("A"), S("again"));
    EXPECT_EQ(c.getStatesInOrder(), (NodeContent::StateList{{S("B"), S("y")}, {S("A"), S("again")}}));
    EXPECT_EQ(c.getStateMutex().value(S("A")), QStringList{S("B")});
    EXPECT_TRUE(c.isStateTriggered(S("A")));
}

TEST(NodeContentModel, RenamesKeepPlaceFlagsAndExclusions)
{
    NodeContent c;
    for (const char* name : {"Run", "Idle", "Alarm"})
        c.addState(name, QString("d ") + name);
    // Idle is set up to appear in four places: the order, the trigger flags, as the owner of an
    // exclusion list, and inside the list of Run. A rename has to follow it through each of them,
    // otherwise Run would go on excluding a name that no longer exists.
    c.setStateMutex("Idle", {"Run"});
    c.setStateMutex("Run", {"Idle", "Alarm"});
    c.setStateTriggered("Idle", true);
    int changes = 0;
    // Installed after the setup, so the counter starts with the rename. One rename counts as one
    // change although it touches several containers.
    c.setChangeHook([&] { ++changes; });

    ASSERT_TRUE(c.renameState("Idle", "Wait", "waiting"));
    EXPECT_EQ(changes, 1);
    const NodeContent::StateList order = c.getStatesInOrder();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order.at(1), qMakePair(QString("Wait"), QString("waiting")));
    EXPECT_TRUE(c.isStateTriggered("Wait"));
    EXPECT_FALSE(c.getStateTriggered().contains("Idle"));
    EXPECT_EQ(c.getStateMutex().value("Wait"), QStringList{"Run"});
    // The new name takes the old one's position in the list, so Wait still stands before Alarm.
    EXPECT_EQ(c.getStateMutex().value("Run"), (QStringList{"Wait", "Alarm"}));
    EXPECT_FALSE(c.getStateMutex().contains("Idle"));

    EXPECT_FALSE(c.renameState("Wait", "Run", "x"));   // taken
    EXPECT_FALSE(c.renameState("Nope", "New", "x"));   // no such state
    EXPECT_FALSE(c.renameState("Wait", "", "x"));
    // The three refused renames must not call the hook, as nothing changed.
    EXPECT_EQ(changes, 1);

    c.addAction("Open", "o");
    c.setActionTriggered("Open", true);
    c.setActionPriorityTriggered("Open", true);
    c.addAction("Close", "c");
    // The hook is still installed and counted the action setup above, so the counter goes back to
    // 0 before the rename is measured.
    changes = 0;
    // Renaming runs the new description through the same bracket removal as adding: "[g]" is
    // stored as "g". Both flags, triggered and priority, move to the new name.
    ASSERT_TRUE(c.renameAction("Open", "Grip", "[g]"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.getActions().value("Grip"), QString("g"));
    EXPECT_FALSE(c.getActions().contains("Open"));
    EXPECT_TRUE(c.isActionTriggered("Grip"));
    EXPECT_TRUE(c.isActionPriorityTriggered("Grip"));
    EXPECT_FALSE(c.renameAction("Grip", "Close", "x"));
}

TEST(NodeContentModel, ActionDescriptionsLoseSquareBrackets)
{
    // The capture has to exist before addAction, since the message it looks for is logged during
    // that call.
    testsupport::LogCapture capture;
    NodeContent c;
    c.addAction(S("开阀"), S("打开[主]阀"));
    EXPECT_EQ(c.getActions().value(S("开阀")), S("打开主阀"));
    EXPECT_TRUE(capture.contains(S("动作描述中包含中括号已被移除: '打开[主]阀' -> '打开主阀'")));
    // A second add under the same name overwrites the description instead of adding an entry, so
    // the size stays 1.
    c.addAction(S("开阀"), S("新描述"));
    EXPECT_EQ(c.getActions().size(), 1);
    EXPECT_EQ(c.getActions().value(S("开阀")), S("新描述"));
}

TEST(NodeContentModel, FlagsAndCounts)
{
    NodeContent c;
    // A name without a flag reads as false. Flags are kept by name alone: x gets its flags here
    // although no such action was ever added.
    EXPECT_FALSE(c.isActionTriggered(S("x")));
    c.setActionTriggered(S("x"), true);
    c.setActionPriorityTriggered(S("x"), true);
    EXPECT_TRUE(c.getActionTriggered().value(S("x")));
    EXPECT_TRUE(c.isActionPriorityTriggered(S("x")));
    c.clearAllTriggers();
    EXPECT_TRUE(c.getActionTriggered().isEmpty());

    // A negative count is stored as 0, not rejected, so the earlier value does not survive.
    c.setInputSocketCount(-3);
    EXPECT_EQ(c.getInputSocketCount(), 0);
    c.setOutputSocketCount(4);
    EXPECT_EQ(c.getOutputSocketCount(), 4);
}

TEST(NodeContentModel, ConnectedObjectsRebuild)
{
    NodeContent c;
    // An object added by hand does not outlive the rebuild: the expected map below lacks it,
    // because rebuildObjects replaces the whole map.
    c.addObject(S("手工对象"), S("类型"), S("描述"));
    // Socket 7 ends up in the node's description, and each state gets its own key, such as
    // A::状态::S1. The action 开 yields no object.
    const ConnectedNode a{S("A"), 7, {{S("S1"), S("d1")}, {S("S2"), QString()}}, {{S("开"), S("动作描述")}}};
    c.rebuildObjects({a}, {});
    const NodeContent::ObjectMap expected{
        {S("节点::A"), {S("输入节点"), S("通过输入端口7连接")}},
        {S("A::状态::S1"), {S("状态"), S("d1")}},
        {S("A::状态::S2"), {S("状态"), QString()}},
    };
    EXPECT_EQ(c.getObjects(), expected);

    // Outputs are written after inputs, and the later socket wins.
    ConnectedNode a9 = a;
    // The same title gives the same key 节点::A, so the output entry with socket 9 replaces the
    // input entry with socket 7. The untitled node adds nothing, not even its state S, which
    // leaves three objects: the node A and its states S1 and S2.
    a9.socketId = 9;
    const ConnectedNode untitled{QString(), 11, {{S("S"), S("d")}}, {}};
    c.rebuildObjects({a}, {a9, untitled});
    EXPECT_EQ(c.getObjects().value(S("节点::A")), qMakePair(S("输出节点"), S("通过输出端口9连接")));
    EXPECT_EQ(c.getObjects().size(), 3);
}

TEST(NodeContentJson, FixtureLoadsMigratedAndSurvivesRoundTrip)
{
    // The content layer installs the legacy chain as the program migration.
    NodeContent::setProgramMigration(&LegacyProgramMigration::migrate);
    const rapidjson::Document doc = parse(fixture("content_old_program.json"));
    NodeContent c;
    c.fromJson(doc);
    // Cleared right after the load because the setting belongs to the class, not to c. Left in
    // place, it would also apply to the second load below and to tests run later in the same
    // process.
    NodeContent::setProgramMigration({});

    EXPECT_EQ(c.objectTitle(), S("主阀控制"));
    EXPECT_EQ(c.description(), S("控制主阀的开合"));
    EXPECT_EQ(c.getProperties().value(S("型号")), qMakePair(S("MV-20"), S("string")));
    EXPECT_EQ(c.getStatesInOrder(),
              (NodeContent::StateList{{S("打开"), S("阀门打开")}, {S("关闭"), S("阀门关闭")}}));
    EXPECT_EQ(c.getStateMutex().value(S("关闭")), QStringList{S("打开")});
    EXPECT_TRUE(c.isStateTriggered(S("关闭")));
    EXPECT_FALSE(c.getStateTriggered().contains(S("打开")));
    EXPECT_EQ(c.getActions().value(S("开阀")), S("打开主阀"));
    EXPECT_TRUE(c.isActionTriggered(S("开阀")));
    EXPECT_TRUE(c.isActionPriorityTriggered(S("关阀")));
    EXPECT_EQ(c.getInputSocketCount(), 2);
    EXPECT_EQ(c.getOutputSocketCount(), 3);
    EXPECT_TRUE(c.editingFlag());
    EXPECT_EQ(c.programCode(), S("L1_T1([时序逻辑])-->\n"
                                 "L1_1[等待_输入_DI0.3_通_0_B0]-->\n"
                                 "L1_2[计数_数值模式_10]-->|F5|\n"
                                 "L1_3[触发_DO0.0~DO0.3_通]-->-----打开主阀\n"
                                 "L1_4[条件_DI0.1]-->|通|S1-->\n"
                                 "E1_T1([时序逻辑])"));
    ASSERT_EQ(c.annotations().size(), 2);
    EXPECT_EQ(c.annotations().at(0).color, QColor(244, 160, 66));
    EXPECT_EQ(c.annotations().at(1).color, QColor(66, 133, 244));
    // The index is worked out on loading, as toJson writes no member for it. It is not simply the
    // number of annotations: two give 2 here, while the two in the "annotation members" case give
    // 0.
    EXPECT_EQ(c.annotationColorIndex(), 2);

    const rapidjson::Document saved = c.toJson();
    const std::string savedText = text(saved);
    EXPECT_EQ(savedText.find("actuators"), std::string::npos);
    EXPECT_EQ(savedText.find("sensors"), std::string::npos);

    NodeContent again;
    again.fromJson(saved);
    // Saving, loading and saving again must give the identical text, so a member that is lost,
    // reordered or altered on the way shows up here.
    EXPECT_EQ(text(again.toJson()), savedText);
    for (const auto& state : c.getStatesInOrder())
        EXPECT_EQ(again.isStateTriggered(state.first), c.isStateTriggered(state.first));
    EXPECT_EQ(again.annotations(), c.annotations());
}

TEST(NodeContentJson, WritesMembersInOrder)
{
    NodeContent c;
    c.addState(S("S"), S("d"));
    c.addAction(S("A"), S("d"));
    c.setAnnotations({ProgramAnnotation{S("id"), S("c"), 0, 1, QColor()}});
    const rapidjson::Document doc = c.toJson();
    QStringList keys;
    // Iterating a rapidjson object yields members in the order they were added, so the list
    // compares the order in which toJson writes them.
    for (const auto& m : doc.GetObject())
        keys << S(m.name.GetString());
    EXPECT_EQ(keys, (QStringList{"object_title", "description", "properties", "states", "actions", "objects",
                                 "input_socket_count", "output_socket_count", "editing_flag", "program_code",
                                 "program_annotations"}));
    EXPECT_EQ(text(doc["states"][0]), S("{\"name\":\"S\",\"description\":\"d\",\"mutex\":[],\"triggered\":false}").toStdString());
    EXPECT_EQ(text(doc["actions"][0]),
              S("{\"name\":\"A\",\"description\":\"d\",\"triggered\":false,\"priorityTriggered\":false}").toStdString());
    // An invalid colour is written as black.
    EXPECT_EQ(text(doc["program_annotations"][0]),
              S("{\"id\":\"id\",\"content\":\"c\",\"start_line\":0,\"end_line\":1,\"color_r\":0,\"color_g\":0,\"color_b\":0}")
                  .toStdString());
}

// Wrong types count as missing; the content keeps what it had, and each
// member or entry it could not take as it stands is told.
TEST(NodeContentJson, WrongTypesCountAsMissing)
{
    // The check looks at the content after loading. The repairs are compared as a complete ordered
    // list, so an unexpected message fails the case just as a missing one does, and an empty list
    // demands that nothing is reported.
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const NodeContent&)> check;
        QStringList repairs;
    };
    const Case cases[] = {
        {"count as fraction", R"({"input_socket_count": 2.5, "output_socket_count": "3"})",
         [](const NodeContent& c) {
             // 5 and 6 are the values the loop sets before loading. A fraction is not rounded and
             // the text "3" is not converted; both are reported and skipped.
             EXPECT_EQ(c.getInputSocketCount(), 5);
             EXPECT_EQ(c.getOutputSocketCount(), 6);
         },
         {S("输入连接点数“input_socket_count”不是整数，未读取"), S("输出连接点数“output_socket_count”不是整数，未读取")}},
        {"negative count", R"({"input_socket_count": -2})",
         [](const NodeContent& c) { EXPECT_EQ(c.getInputSocketCount(), 0); },
         {S("输入连接点数“input_socket_count”为负数 -2，已改为 0")}},
        {"texts of other types", R"({"object_title": 1, "description": [], "program_code": 7, "editing_flag": "yes"})",
         [](const NodeContent& c) {
             // Each text keeps the value set before loading. The messages follow the order in
             // which members are read, not their order in the JSON: editing_flag is reported
             // before program_code although it is written after it.
             EXPECT_EQ(c.objectTitle(), S("旧标题"));
             EXPECT_EQ(c.description(), S("旧描述"));
             EXPECT_EQ(c.programCode(), S("L1_1[跳转]-->A1"));
             EXPECT_FALSE(c.editingFlag());
         },
         {S("对象标题“object_title”不是字符串，未读取"), S("描述“description”不是字符串，未读取"),
          S("编辑标志“editing_flag”不是布尔值，未读取"), S("程序代码“program_code”不是字符串，未读取")}},
        {"state elements", R"({"states": [{"name": "A"}, {"name": "B", "description": 3}, 5,
             {"name": "C", "description": "c", "mutex": "A"}, {"name": "D", "description": "d", "mutex": ["C", 4, null]},
             {"name": "E", "description": "e", "triggered": "true"}]})",
         [](const NodeContent& c) {
             // A state needs both name and description as text, so A, B and the bare 5 are
             // dropped. Trouble in an optional member costs just that member: C, D and E stay.
             // Messages count elements from 1.
             EXPECT_EQ(c.getStatesInOrder(),
                       (NodeContent::StateList{{S("C"), S("c")}, {S("D"), S("d")}, {S("E"), S("e")}}));
             EXPECT_FALSE(c.getStateMutex().contains(S("C")));
             // Entries are judged one by one: from ["C", 4, null] the text C is kept and the other
             // two are reported together as one message with the count 2.
             EXPECT_EQ(c.getStateMutex().value(S("D")), QStringList{S("C")});
             EXPECT_FALSE(c.getStateTriggered().contains(S("E")));
         },
         {S("第 1 个状态“A”缺少文本“description”，已丢弃"), S("第 2 个状态“B”缺少文本“description”，已丢弃"),
          S("第 3 个状态不是JSON对象，已丢弃"), S("状态“C”的互斥列表“mutex”不是数组，未读取"),
          S("状态“D”的互斥列表“mutex”中有 2 项不是字符串，已丢弃"), S("状态“E”的触发标志“triggered”不是布尔值，未读取")}},
        {"duplicate state", R"({"states": [{"name": "A", "description": "1"}, {"name": "B", "description": "2"},
             {"name": "A", "description": "3"}]})",
         [](const NodeContent& c) {
             // A is met first with "1" and last with "3". It keeps its place before B but takes
             // the last description, as repeated addState calls would.
             EXPECT_EQ(c.getStatesInOrder(), (NodeContent::StateList{{S("A"), S("3")}, {S("B"), S("2")}}));
         },
         {S("状态“A”出现了 2 次，已合并为一个（保留第一次的位置、最后一次的描述）")}},
        {"action flags as text", R"({"actions": [{"name": "A", "description": "d", "triggered": "true",
             "priorityTriggered": 1}, {"name": 2, "description": "x"}, "A"]})",
         [](const NodeContent& c) {
             EXPECT_EQ(c.getActions().keys(), QStringList{S("A")});
             // A flag of the wrong type leaves no entry in the map, rather than an entry holding
             // false. Neither the text "true" nor the number 1 is taken as a boolean.
             EXPECT_FALSE(c.getActionTriggered().contains(S("A")));
             EXPECT_FALSE(c.getActionPriorityTriggered().contains(S("A")));
         },
         {S("动作“A”的触发标志“triggered”不是布尔值，未读取"),
          S("动作“A”的优先触发标志“priorityTriggered”不是布尔值，未读取"), S("第 2 个动作缺少文本“name”，已丢弃"),
          S("第 3 个动作不是JSON对象，已丢弃")}},
        {"properties and objects", R"({"properties": [{"name": "p", "value": 1, "type": "int"}, {"name": "q",
             "value": "1", "type": "int"}, []], "objects": [{"name": "o", "type": "t"}, {"name": "k", "type": "t",
             "description": "d"}]})",
         [](const NodeContent& c) {
             // Property p is dropped because its value is the number 1; q holds the same value as
             // text and is kept.
             EXPECT_EQ(c.getProperties().keys(), QStringList{S("q")});
             EXPECT_EQ(c.getObjects().keys(), QStringList{S("k")});
         },
         {S("第 1 个属性“p”缺少文本“value”，已丢弃"), S("第 3 个属性不是JSON对象，已丢弃"),
          S("第 1 个对象“o”缺少文本“description”，已丢弃")}},
        {"lists of other types", R"({"properties": {}, "states": "x", "actions": 1, "objects": null,
             "program_annotations": {}})",
         [](const NodeContent& c) {
             // A null list is treated as a wrong type and reported, as objects shows. A list that
             // is absent altogether is not, as the last case shows.
             EXPECT_TRUE(c.getProperties().isEmpty());
             EXPECT_TRUE(c.getStates().isEmpty());
             EXPECT_TRUE(c.getActions().isEmpty());
             EXPECT_TRUE(c.annotations().isEmpty());
             EXPECT_EQ(c.annotationColorIndex(), 0);
         },
         {S("属性列表“properties”不是数组，其中的属性未读取"), S("状态列表“states”不是数组，其中的状态未读取"),
          S("动作列表“actions”不是数组，其中的动作未读取"), S("对象列表“objects”不是数组，其中的对象未读取"),
          S("程序注释列表“program_annotations”不是数组，其中的程序注释未读取")}},
        {"annotation members", R"({"program_annotations": [{"id": 5, "content": "c", "start_line": "2",
             "end_line": 3, "color_r": 300}, {"color_r": "x", "color_g": 193, "color_b": 7}, 7]})",
         [](const NodeContent& c) {
             // Annotations are mended instead of dropped, so two of the three elements remain;
             // just the bare 7 goes. The ASSERT leaves this lambda alone and protects the at()
             // calls below.
             ASSERT_EQ(c.annotations().size(), 2);
             const ProgramAnnotation& a = c.annotations().at(0);
             EXPECT_EQ(a.id, QString());
             EXPECT_EQ(a.startLine, 0);
             EXPECT_EQ(a.endLine, 3);
             // color_g and color_b are absent and default to 133 and 244, giving (300, 133, 244).
             // As 300 exceeds 255, the whole colour becomes invalid. In the second annotation just
             // color_r falls back, to 66, and the result is (66, 193, 7).
             EXPECT_FALSE(a.color.isValid());
             EXPECT_EQ(c.annotations().at(1).color, QColor(66, 193, 7));
             EXPECT_EQ(c.annotationColorIndex(), 0);
         },
         {S("第 1 个程序注释的“id”不是字符串，已按空文本读取"), S("第 1 个程序注释的“start_line”不是整数，已按 0 读取"),
          S("第 1 个程序注释的颜色（300, 133, 244）超出 0 到 255，已改为无效颜色（保存为 0, 0, 0）"),
          S("第 2 个程序注释的“color_r”不是整数，已按 66 读取"), S("第 3 个程序注释不是JSON对象，已丢弃")}},
        {"names repeated", R"({"properties": [{"name": "p", "value": "1", "type": "t"}, {"name": "p", "value": "2",
             "type": "t"}], "actions": [{"name": "A", "description": "1"}, {"name": "A", "description": "2"},
             {"name": "A", "description": "3"}]})",
         [](const NodeContent& c) {
             // One message is given per repeated name, with the number of occurrences, not one per
             // overwritten entry.
             EXPECT_EQ(c.getProperties().value(S("p")).first, S("2"));
             EXPECT_EQ(c.getActions().value(S("A")), S("3"));
         },
         {S("属性“p”出现了 2 次，只保留了最后一个"), S("动作“A”出现了 3 次，只保留了最后一个")}},
        {"missing members are no fault", R"({"states": [{"name": "S", "description": "d"}],
             "program_annotations": [{"id": "x"}]})",
         [](const NodeContent& c) { EXPECT_EQ(c.getStates().size(), 1); },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NodeContent c;
        // These values are set so that a member left unread can be told from one that was reset:
        // the input count, for instance, starts at 1 in a new content, not 5.
        c.setObjectTitle(S("旧标题"));
        c.setDescription(S("旧描述"));
        c.setProgramCodeVerbatim(S("L1_1[跳转]-->A1"));
        c.setInputSocketCount(5);
        c.setOutputSocketCount(6);
        QStringList repairs;
        c.fromJson(parse(k.json), &repairs);
        k.check(c);
        EXPECT_EQ(repairs, k.repairs) << repairs.join(QLatin1Char('|')).toStdString();
    }
}

TEST(NodeContentJson, EmptyObjectEmptiesListsOnly)
{
    NodeContent c;
    c.addProperty(S("p"), S("v"), S("t"));
    c.addState(S("S"), S("d"));
    // The excluded name T is not a state of this content; setStateMutex checks the owner of the
    // list, not its entries.
    c.setStateMutex(S("S"), {S("T")});
    c.addAction(S("A"), S("d"));
    c.setAnnotations({ProgramAnnotation{S("i"), S("c"), 0, 0, kAnnotationPalette[3]}});
    c.setAnnotationColorIndex(4);
    c.setInputSocketCount(3);
    c.setProgramCodeVerbatim(S("L1_1[跳转]-->A1"));
    // An empty object names no member. Lists are then emptied, while single values such as the
    // socket count and the program keep what they had. The annotation colour index goes with its
    // list, from 4 to 0.
    c.fromJson(parse("{}"));
    EXPECT_TRUE(c.getProperties().isEmpty());
    EXPECT_TRUE(c.getStates().isEmpty());
    EXPECT_TRUE(c.getActions().isEmpty());
    EXPECT_TRUE(c.annotations().isEmpty());
    EXPECT_EQ(c.annotationColorIndex(), 0);
    EXPECT_EQ(c.getInputSocketCount(), 3);
    EXPECT_EQ(c.programCode(), S("L1_1[跳转]-->A1"));
    // The mutex list stays for a state read again under its name.
    EXPECT_EQ(c.getStateMutex().value(S("S")), QStringList{S("T")});
}

TEST(NodeContentJson, FilesWithoutStateFlagsLoadAsBefore)
{
    NodeContent c;
    c.fromJson(parse(R"({"states": [{"name": "S", "description": "d", "mutex": []}]})"));
    // Without a "triggered" member no entry is made, and the getter answers false for the missing
    // entry.
    EXPECT_TRUE(c.getStateTriggered().isEmpty());
    EXPECT_FALSE(c.isStateTriggered(S("S")));
}

// Every mutator that changes what a project saves tells the hook once; one
// that leaves the content as it was, a file being read and a silenced owner
// do not.
TEST(NodeContentChangeHook, FiresForEveryRealEdit)
{
    // The number of calls is exact, so a mutator that reports twice fails just like one that stays
    // silent. Edits work on the baseline the loop builds: title T, property p, state S with an
    // empty exclusion list, and action A.
    struct Case {
        const char* what;
        std::function<void(NodeContent&)> edit;
        int calls;
    };
    const Case cases[] = {
        {"new title", [](NodeContent& c) { c.setObjectTitle(S("新")); }, 1},
        {"same title", [](NodeContent& c) { c.setObjectTitle(S("T")); }, 0},
        {"description", [](NodeContent& c) { c.setDescription(S("描述")); }, 1},
        {"new property", [](NodeContent& c) { c.addProperty(S("q"), S("1"), S("int")); }, 1},
        {"same property", [](NodeContent& c) { c.addProperty(S("p"), S("v"), S("t")); }, 0},
        {"property value", [](NodeContent& c) { c.addProperty(S("p"), S("w"), S("t")); }, 1},
        {"removed property", [](NodeContent& c) { c.removeProperty(S("p")); }, 1},
        {"missing property", [](NodeContent& c) { c.removeProperty(S("无")); }, 0},
        {"new state", [](NodeContent& c) { c.addState(S("S2"), S("d")); }, 1},
        {"same state", [](NodeContent& c) { c.addState(S("S"), S("d")); }, 0},
        {"state description", [](NodeContent& c) { c.addState(S("S"), S("e")); }, 1},
        {"removed state", [](NodeContent& c) { c.removeState(S("S")); }, 1},
        {"missing state", [](NodeContent& c) { c.removeState(S("无")); }, 0},
        {"mutex", [](NodeContent& c) { c.setStateMutex(S("S"), {S("S")}); }, 1},
        {"same mutex", [](NodeContent& c) { c.setStateMutex(S("S"), {}); }, 0},
        {"mutex of no state", [](NodeContent& c) { c.setStateMutex(S("无"), {S("S")}); }, 0},
        {"new action", [](NodeContent& c) { c.addAction(S("A2"), S("d")); }, 1},
        {"action whose brackets go", [](NodeContent& c) { c.addAction(S("A"), S("[d]")); }, 0},
        {"removed action", [](NodeContent& c) { c.removeAction(S("A")); }, 1},
        {"new object", [](NodeContent& c) { c.addObject(S("o"), S("t"), S("d")); }, 1},
        {"missing object", [](NodeContent& c) { c.removeObject(S("o")); }, 0},
        {"objects rebuilt", [](NodeContent& c) { c.rebuildObjects({ConnectedNode{S("N"), 2, {}, {}}}, {}); }, 1},
        {"objects rebuilt to none", [](NodeContent& c) { c.rebuildObjects({}, {}); }, 0},
        {"state flag", [](NodeContent& c) { c.setStateTriggered(S("S"), true); }, 1},
        {"action flag", [](NodeContent& c) { c.setActionTriggered(S("A"), true); }, 1},
        {"priority flag", [](NodeContent& c) { c.setActionPriorityTriggered(S("A"), true); }, 1},
        {"flag set false for the first time", [](NodeContent& c) { c.setActionTriggered(S("A"), false); }, 0},
        {"no flags cleared", [](NodeContent& c) { c.clearAllTriggers(); }, 0},
        {"flags cleared",
         [](NodeContent& c) {
             // The flag is set first because clearing without flags is no change, as the case
             // before shows. Setting and clearing report once each, hence 2.
             c.setStateTriggered(S("S"), true);
             c.clearAllTriggers();
         },
         2},
        {"input count", [](NodeContent& c) { c.setInputSocketCount(4); }, 1},
        {"same input count", [](NodeContent& c) { c.setInputSocketCount(1); }, 0},
        {"output count", [](NodeContent& c) { c.setOutputSocketCount(0); }, 1},
        {"editing flag", [](NodeContent& c) { c.setEditingFlag(true); }, 1},
        {"program", [](NodeContent& c) { c.setProgramCode(S("L1_1[跳转]-->A1")); }, 1},
        {"same program", [](NodeContent& c) { c.setProgramCodeVerbatim(S("")); }, 0},
        {"annotations", [](NodeContent& c) { c.setAnnotations({ProgramAnnotation{S("i"), S("c"), 0, 1, kAnnotationPalette[0]}}); }, 1},
        // Not saved with the project: no edit.
        {"node id", [](NodeContent& c) { c.setNodeId(9); }, 0},
        {"error lines", [](NodeContent& c) { c.setErrorLines({1, 2}); }, 0},
        {"annotation colour index", [](NodeContent& c) { c.setAnnotationColorIndex(3); }, 0},
        {"encoding cache", [](NodeContent& c) { c.encodingCache().insert(S("a"), S("b")); }, 0},
        {"a file read", [](NodeContent& c) { c.fromJson(parse(R"({"object_title": "F", "states": [], "input_socket_count": 5})")); }, 0},
        {"a silenced owner",
         [](NodeContent& c) {
             // The guard needs a name: an unnamed temporary would be destroyed at the end of its
             // own statement, and the title change would reach the hook.
             NodeContent::Silence quiet(c);
             c.setObjectTitle(S("静"));
         },
         0},
    };
    for (const Case& c : cases) {
        NodeContent content;
        content.setObjectTitle(S("T"));
        content.addProperty(S("p"), S("v"), S("t"));
        content.addState(S("S"), S("d"));
        // Stores the empty list that the "same mutex" case sets again, which is why that case
        // expects no call.
        content.setStateMutex(S("S"), {});
        content.addAction(S("A"), S("d"));
        int calls = 0;
        // Installed last, so that building the baseline is not counted.
        content.setChangeHook([&calls] { ++calls; });
        c.edit(content);
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

TEST(NodeContentChangeHook, SilenceEndsWithItsScopeAndACopyTakesNoHook)
{
    NodeContent content;
    int calls = 0;
    content.setChangeHook([&calls] { ++calls; });
    {
        // The inner block ends the silence before S2 is added. The edit made during it is not
        // reported later either: after S2 the counter is 1, not 2.
        NodeContent::Silence quiet(content);
        content.addState(S("S"), S("d"));
    }
    content.addState(S("S2"), S("d"));
    EXPECT_EQ(calls, 1);

    // A copy edited on its own leaves the original's owner unaware.
    NodeContent copy = content;
    copy.addState(S("S3"), S("d"));
    EXPECT_EQ(calls, 1);
    // Assigning to the content keeps the hook it has.
    content = copy;
    // The copy carries no hook, yet the assignment does not take away the one content has. The
    // assignment itself is not reported: the counter goes from 1 to 2 through adding S4 alone.
    content.addState(S("S4"), S("d"));
    EXPECT_EQ(calls, 2);
}

} // namespace
