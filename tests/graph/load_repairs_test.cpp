// What a load dropped or repaired to read a damaged project file is listed
// for the user, one line each; a sound file lists nothing.
#include "graph_fixture.h"

#include "graph/project_loader.h"

#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <tuple>

using namespace graphtest;

namespace {

// Two nodes (A with output 13, B with inputs 21 and 22) and the edge 13 -> 21;
// each case puts `replace` in place of `find` in this text.
const char* const kProject = R"({
  "nodes": [
    {"id": 1, "title": "A",
     "inputs": [{"id": 11, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 12, "index": 1, "position": 1, "socket_Type": 1}],
     "outputs": [{"id": 13, "index": 0, "position": 3, "socket_Type": 2}],
     "Content": {"object_title": "A"}},
    {"id": 2, "title": "B",
     "inputs": [{"id": 21, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 22, "index": 1, "position": 1, "socket_Type": 1}],
     "outputs": [],
     "Content": {"object_title": "B"}}
  ],
  "edges": [{"id": 20001, "edge_type": 1, "strat": 13, "end": 21}],
  "systemParams": {"powerOnRestoreM": -1, "delayUnitMs": 10}
})";

// `base` with `replace` in place of `find` (the whole text when `find` is
// empty); empty when `find` is not in it, so a case that no longer fits its
// text fails instead of testing the sound file.
QString edited(const char* base, const char* find, const char* replace)
{
    QString text = QString::fromUtf8(base);
    if (!*find)
        return text;
    // QString::replace leaves the text as it is when nothing matches, so a missing `find` has to
    // be caught here.
    if (!text.contains(QString::fromUtf8(find)))
        return QString();
    // Every match is replaced, so `find` has to be long enough to name one place. In the values
    // project, for example, the two socket counts are given together: 0 and 1 belong to node A, 0
    // and 0 to node B.
    return text.replace(QString::fromUtf8(find), QString::fromUtf8(replace));
}

// One edit of the sound project and what the load must make of it.
struct RepairCase {
    // Names the case in the test's parameter output and in failure messages.
    const char* what;
    const char* find;
    const char* replace;
    // The complete list in the order the load reports it; empty for a sound file.
    QStringList repairs;
    // Tells a repair that keeps the edge 13 -> 21 from one that loses it, and counts the copies in
    // the cases that repeat it.
    int edges;   // edges afterwards
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const RepairCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// Joins the graph fixture, which provides the scene, to the parameter of the case.
class LoadRepairsTest : public GraphTest, public ::testing::WithParamInterface<RepairCase> {};

// Loads the edited text through the document alone: no content layer is installed here, so the
// socket lists are taken without comparing them to stored counts.
TEST_P(LoadRepairsTest, ListsEachDroppedOrRepairedPart)
{
    const RepairCase& c = GetParam();
    const QString text = edited(kProject, c.find, c.replace);
    // An empty text means that `find` no longer occurs in the project.
    ASSERT_FALSE(text.isEmpty()) << c.what;
    const rapidjson::Document doc = parse(text.toUtf8().constData());
    // The edit has to leave valid JSON; a slip in a case's text is reported here and not as a
    // failed load.
    ASSERT_FALSE(doc.HasParseError()) << c.what;
    // Takes up what the load logs about the damage, so that it does not fill the test output.
    testsupport::LogCapture quiet;
    // Damage of these kinds must not make the load refuse the file.
    ASSERT_TRUE(scene->loadDocument(doc)) << c.what;
    // The lists are compared whole, so an extra line, a missing one or another order fails. The
    // joined text is there for the failure message.
    EXPECT_EQ(scene->loadRepairs(), c.repairs) << c.what << ": " << scene->loadRepairs().join("|").toStdString();
    EXPECT_EQ(scene->getEdges().size(), c.edges) << c.what;
}

// One fault can bring several lines. An input id given twice within node B drops the second
// socket, and the fixed pause input it stood for is then added again. The same id in two different
// nodes keeps both sockets and renumbers one. The lines need not follow the file: with one edge id
// on other sockets, the dropped third edge is told before the renumbered second. A copied edge id
// goes on from the one it repeats, 20001 to 20002, while an id out of range becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadRepairsTest,
    ::testing::Values(
        RepairCase{"a sound file", "", "", {}, 1},
        RepairCase{"an edge to a missing socket", R"("end": 21)", R"("end": 99)",
                   {"第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"}, 0},
        RepairCase{"an edge without its end", R"(, "end": 21)", "", {"第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"}, 0},
        RepairCase{"edges as an object", R"("edges": [{"id": 20001, "edge_type": 1, "strat": 13, "end": 21}])",
                   R"("edges": {"id": 20001})", {"连线列表“edges”不是数组，其中的连线未读取"}, 0},
        RepairCase{"Content as an array", R"("Content": {"object_title": "B"})", R"("Content": ["B"])",
                   {"节点 #2「B」的内容“Content”不是JSON对象，已按空内容读取"}, 1},
        RepairCase{"inputs as an object", R"("inputs": [{"id": 21, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 22, "index": 1, "position": 1, "socket_Type": 1}])",
                   R"("inputs": {})",
                   {"节点 #2「B」的输入连接点列表“inputs”不是数组，未读取",
                    "第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"},
                   0},
        RepairCase{"a socket that is no object", R"({"id": 22, "index": 1, "position": 1, "socket_Type": 1})", "7",
                   {"节点 #2「B」的第 2 个输入连接点不是JSON对象，已丢弃", "节点 #2「B」缺少固定输入连接点（暂停输入），已补齐"},
                   1},
        RepairCase{"an input id twice in one node", R"("id": 22,)", R"("id": 21,)",
                   {"节点 #2「B」的输入连接点ID 21 重复，已丢弃重复的连接点", "节点 #2「B」缺少固定输入连接点（暂停输入），已补齐"},
                   1},
        RepairCase{"a socket id twice in the file", R"("id": 22,)", R"("id": 11,)",
                   {"连接点ID 11 出现了 2 次，其余连接点已改用新ID"}, 1},
        // New socket ids go on from the socket counter (the fixture's 300000
        // and the sockets the load made).
        RepairCase{"a socket id out of range", R"("id": 22,)", R"("id": 4000000000,)",
                   {"连接点ID 4000000000 超出上限，已改为 300009"}, 1},
        // An integer too large for 32 bits is as far out of range.
        RepairCase{"a socket id of 2^32", R"("id": 22,)", R"("id": 4294967296,)",
                   {"连接点ID 4294967296 超出上限，已改为 300009"}, 1},
        // RapidJSON reads an integer wider than 64 bits as a floating-point
        // number: one whose value lies beyond 64 bits is such an integer.
        RepairCase{"a socket id of 2^64", R"("id": 22,)", R"("id": 18446744073709551616,)",
                   {"连接点ID 18446744073709551616 超出上限，已改为 300009"}, 1},
        RepairCase{"a socket id of 10^20", R"("id": 22,)", R"("id": 100000000000000000000,)",
                   {"连接点ID 100000000000000000000 超出上限，已改为 300009"}, 1},
        // Two alike in one node still repeat each other.
        RepairCase{"an input id of 2^64 twice in one node", R"({"id": 21, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 22,)",
                   R"({"id": 18446744073709551616, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 18446744073709551616,)",
                   {"节点 #2「B」的输入连接点ID 18446744073709551616 重复，已丢弃重复的连接点",
                    "节点 #2「B」缺少固定输入连接点（暂停输入），已补齐", "连接点ID 18446744073709551616 超出上限，已改为 300008",
                    "第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"},
                   0},
        RepairCase{"a socket without an id", R"("id": 22,)", "", {"节点 #2「B」的第 2 个输入连接点缺少“id”，已设为 300009"}, 1},
        RepairCase{"a node id twice", R"("id": 2, "title")", R"("id": 1, "title")",
                   {"节点「B」的ID 1 与节点「A」重复，已改为 2"}, 1},
        RepairCase{"a node id out of range", R"("id": 2, "title")", R"("id": 50000, "title")",
                   {"节点「B」的ID 50000 超出上限 20000，已改为 2"}, 1},
        RepairCase{"a node id of 2^64", R"("id": 2, "title")", R"("id": 18446744073709551616, "title")",
                   {"节点「B」的ID 18446744073709551616 超出上限 20000，已改为 2"}, 1},
        RepairCase{"an edge id out of range", R"("id": 20001)", R"("id": 4294967295)",
                   {"第 1 条连线的ID 4294967295 重复或超出上限，已改为 1"}, 1},
        RepairCase{"an edge id of 2^32", R"("id": 20001)", R"("id": 4294967296)",
                   {"第 1 条连线的ID 4294967296 重复或超出上限，已改为 1"}, 1},
        RepairCase{"an edge id of 10^20", R"("id": 20001)", R"("id": 100000000000000000000)",
                   {"第 1 条连线的ID 100000000000000000000 重复或超出上限，已改为 1"}, 1},
        // Copies of one edge: each is kept, and each copy's id is told.
        RepairCase{"an edge copied on the same two sockets", R"({"id": 20001, "edge_type": 1, "strat": 13, "end": 21})",
                   R"({"id": 20001, "edge_type": 1, "strat": 13, "end": 21},
                      {"id": 20001, "edge_type": 1, "strat": 13, "end": 21},
                      {"id": 20001, "edge_type": 1, "strat": 13, "end": 21})",
                   {"第 2 条连线的ID 20001 重复或超出上限，已改为 20002", "第 3 条连线的ID 20001 重复或超出上限，已改为 20003"},
                   3},
        RepairCase{"one edge id on other sockets", R"({"id": 20001, "edge_type": 1, "strat": 13, "end": 21})",
                   R"({"id": 20001, "edge_type": 1, "strat": 13, "end": 21},
                      {"id": 20001, "edge_type": 1, "strat": 13, "end": 22},
                      {"id": 20001, "edge_type": 1, "strat": 13, "end": 99})",
                   {"第 3 条连线（ID 20001）的端点连接点不存在，已丢弃",
                    "第 2 条连线的ID 20001 重复或超出上限，已改为 20002"},
                   2},
        RepairCase{"system parameters as a number", R"("systemParams": {"powerOnRestoreM": -1, "delayUnitMs": 10})",
                   R"("systemParams": 5)", {"系统参数“systemParams”不是JSON对象，已使用默认值"}, 1},
        RepairCase{"variables with an index outside its block", R"("systemParams")",
                   R"("variables": {"poolSize": 65536, "tables": {"T": {"typeCode": "T", "variables": [
                        {"typeCode": "T", "name": "T1926", "index": 1926, "isGlobal": true}]}}},
                      "systemParams")",
                   {"变量 T1926 的序号 1926 超出范围（T 类型的序号应在 0 到 99 之间），已丢弃"}, 1},
        RepairCase{"coordinates as a string", R"("systemParams")", R"("coordinates": "x", "systemParams")",
                   {"坐标数据“coordinates”不是JSON对象，坐标已清空"}, 1}));

// A second load starts its list afresh, and saving a repaired document
// gives a file that loads without repairs.
TEST_F(GraphTest, RepairsBelongToTheLastLoadOnly)
{
    testsupport::LogCapture quiet;
    // A copy of the sound project whose edge ends on socket 99, which does not exist.
    QString text = QString::fromUtf8(kProject);
    text.replace(QStringLiteral("\"end\": 21"), QStringLiteral("\"end\": 99"));
    ASSERT_TRUE(scene->loadDocument(parse(text.toUtf8().constData())));
    // One line for the dropped edge; this also shows that the replacement above found its text.
    ASSERT_EQ(scene->loadRepairs().size(), 1);
    // The edge was dropped, so the saved document no longer names socket 99.
    const rapidjson::Document saved = scene->serialize();
    // Loads into the same scene, whose list still holds the line of the first load.
    ASSERT_TRUE(scene->loadDocument(saved));
    EXPECT_TRUE(scene->loadRepairs().isEmpty());
    // Saving looks for duplicate sockets too, but that is no load.
    scene->getNodes().first()->getInputs()[0]->id = scene->getNodes().last()->getInputs()[0]->id;
    // The first inputs of the first and last nodes now share an id, so saving has a duplicate to
    // deal with.
    scene->serialize();
    // The list still describes the last load, which had nothing to tell.
    EXPECT_TRUE(scene->loadRepairs().isEmpty());
}

// A project file whose values are of the wrong type or out of range loads
// with each change told: the value the load takes stays the reader's
// default or bound, and the user hears of it. The file goes through the
// loader of the window and the dump, with the content layer installed.
const char* const kValuesProject = R"({
  "nodes": [
    {"id": 1, "title": "A", "node_type": "FLOWCHART", "pos_x": 120, "pos_y": 40,
     "background_color": "#1e3a5f", "title_color": "#313131",
     "inputs": [{"id": 11, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 12, "index": 1, "position": 1, "socket_Type": 1}],
     "outputs": [{"id": 13, "index": 0, "position": 3, "socket_Type": 2}],
     "Content": {"object_title": "A", "description": "d",
                 "properties": [{"name": "p", "value": "1", "type": "int"}],
                 "states": [{"name": "S1", "description": "s1", "mutex": ["S2"], "triggered": false},
                            {"name": "S2", "description": "s2", "mutex": [], "triggered": false}],
                 "actions": [{"name": "A1", "description": "a1", "triggered": false, "priorityTriggered": false}],
                 "objects": [],
                 "input_socket_count": 0, "output_socket_count": 1, "editing_flag": false,
                 "program_code": "",
                 "program_annotations": [{"id": "n1", "content": "c", "start_line": 0, "end_line": 1,
                                          "color_r": 66, "color_g": 133, "color_b": 244}]}},
    {"id": 2, "title": "B",
     "inputs": [{"id": 21, "index": 0, "position": 1, "socket_Type": 1},
                {"id": 22, "index": 1, "position": 1, "socket_Type": 1}],
     "outputs": [],
     "Content": {"object_title": "B", "input_socket_count": 0, "output_socket_count": 0}}
  ],
  "edges": [{"id": 20001, "edge_type": 1, "strat": 13, "end": 21}],
  "resources": {"actuators": [{"id": "m1", "name": "电机", "type": "Motor", "enabled": true,
                               "description": "", "location": ""}],
                "sensors": [], "components": []},
  "systemParams": {"powerOnRestoreM": 5, "delayUnitMs": 1}
})";

// Like RepairCase, but without a count of edges: the test checks instead that the repaired project
// can be saved and loaded again.
struct ValueCase {
    // Shown as the case's name and put in front of failure messages.
    const char* what;
    // Text of the values project to look for; empty for the sound file.
    const char* find;
    const char* replace;
    // The expected lines, complete and in order.
    QStringList repairs;
};

// Prints the case by its name; it sits in the namespace of the type so that GoogleTest finds it.
void PrintTo(const ValueCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// Adds the content layer and a folder for the project file to the graph fixture.
class MistypedValuesTest : public GraphTest, public ::testing::WithParamInterface<ValueCase> {
protected:
    void SetUp() override
    {
        // This override hides the fixture's own SetUp, which therefore has to be called by hand,
        // and first.
        GraphTest::SetUp();
        // With the content layer in place the keys under "Content" are checked as well, and a
        // node's sockets follow the counts stored there.
        installFakeContent();
        // A fatal failure in SetUp keeps the test body from running, so no case tries to write
        // into a folder that was not made.
        ASSERT_TRUE(dir.isValid());
    }
    // Created anew for each test and deleted with it, so the cases can use the same file name
    // without meeting.
    QTemporaryDir dir;
};

// Checks two things: that the load names the change, and that the value it took is one it accepts
// without a word when it is read back.
TEST_P(MistypedValuesTest, EachChangeIsTold)
{
    const ValueCase& c = GetParam();
    const QString text = edited(kValuesProject, c.find, c.replace);
    // Fails a case whose `find` has dropped out of the project's text.
    ASSERT_FALSE(text.isEmpty()) << c.what;
    // The loader takes a path, so the edited text has to go through a real file.
    const QString path = dir.filePath(QStringLiteral("values.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing writes out what is still buffered; the loader opens the file by its path and must
    // find it complete.
    file.close();

    testsupport::LogCapture quiet;
    // The result converts to true on success and carries the error text otherwise.
    const projectloader::LoadedProject loaded = projectloader::load(path, scene);
    ASSERT_TRUE(loaded) << c.what << ": " << loaded.error.toStdString();
    // Read before the second load below, which starts the list afresh.
    EXPECT_EQ(scene->loadRepairs(), c.repairs) << c.what << ": " << scene->loadRepairs().join('|').toStdString();

    // What the load took is what it saves: a second load of the saved
    // document has nothing more to tell.
    const rapidjson::Document saved = scene->serializeProject();
    ASSERT_TRUE(scene->loadProject(saved)) << c.what;
    // A line here would mean that a repair left behind a value which the reader itself does not
    // accept.
    EXPECT_TRUE(scene->loadRepairs().isEmpty()) << c.what << ": " << scene->loadRepairs().join('|').toStdString();
}

// Some faults bring others with them. A count of 2147483647 is first cut to 10, and as the file
// lists no user inputs, ten sockets are then filled in: two lines. A count of -3 becomes 0, which
// removes output 13 and with it the edge 13 -> 21: three lines. A coordinate index of "a" is read
// as 0 and then collides with the entry that really has index 0. The numbers 5.0 and 1e3 are
// refused as counts although their values are whole.
INSTANTIATE_TEST_SUITE_P(
    Values, MistypedValuesTest,
    ::testing::Values(
        ValueCase{"a sound file", "", "", {}},
        // The content.
        ValueCase{"a program that is a number", R"("program_code": "")", R"("program_code": 12345)",
                  {"节点 #1「A」的程序代码“program_code”不是字符串，未读取"}},
        ValueCase{"states as an object",
                  R"([{"name": "S1", "description": "s1", "mutex": ["S2"], "triggered": false},
                            {"name": "S2", "description": "s2", "mutex": [], "triggered": false}])",
                  R"({"S1": "s1"})", {"节点 #1「A」的状态列表“states”不是数组，其中的状态未读取"}},
        ValueCase{"a state without its description", R"("name": "S2", "description": "s2",)", R"("name": "S2",)",
                  {"节点 #1「A」的第 2 个状态“S2”缺少文本“description”，已丢弃"}},
        ValueCase{"a state that is no object", R"({"name": "S2", "description": "s2", "mutex": [], "triggered": false})",
                  "\"S2\"", {"节点 #1「A」的第 2 个状态不是JSON对象，已丢弃"}},
        ValueCase{"a state named twice", R"("name": "S2", "description": "s2")", R"("name": "S1", "description": "s2")",
                  {"节点 #1「A」的状态“S1”出现了 2 次，已合并为一个（保留第一次的位置、最后一次的描述）"}},
        ValueCase{"a mutex list with a number", R"("mutex": ["S2"])", R"("mutex": ["S2", 7])",
                  {"节点 #1「A」的状态“S1”的互斥列表“mutex”中有 1 项不是字符串，已丢弃"}},
        ValueCase{"a state flag as text", R"("description": "s1", "mutex": ["S2"], "triggered": false)",
                  R"("description": "s1", "mutex": ["S2"], "triggered": "no")",
                  {"节点 #1「A」的状态“S1”的触发标志“triggered”不是布尔值，未读取"}},
        ValueCase{"an action without its description", R"("name": "A1", "description": "a1",)", R"("name": "A1",)",
                  {"节点 #1「A」的第 1 个动作“A1”缺少文本“description”，已丢弃"}},
        ValueCase{"an action named twice",
                  R"([{"name": "A1", "description": "a1", "triggered": false, "priorityTriggered": false}])",
                  R"([{"name": "A1", "description": "a1"}, {"name": "A1", "description": "a2"}])",
                  {"节点 #1「A」的动作“A1”出现了 2 次，只保留了最后一个"}},
        ValueCase{"a property without its value", R"({"name": "p", "value": "1", "type": "int"})",
                  R"({"name": "p", "value": 1, "type": "int"})", {"节点 #1「A」的第 1 个属性“p”缺少文本“value”，已丢弃"}},
        ValueCase{"a socket count of the largest int", R"("input_socket_count": 0, "output_socket_count": 1)",
                  R"("input_socket_count": 2147483647, "output_socket_count": 1)",
                  {"节点 #1「A」的输入连接点数“input_socket_count” 2147483647 超出 0 到 10，已改为 10",
                   "节点 #1「A」的输入连接点数“input_socket_count” 10 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
                   "已按 10 补齐连接点"}},
        ValueCase{"a negative socket count", R"("input_socket_count": 0, "output_socket_count": 1)",
                  R"("input_socket_count": 0, "output_socket_count": -3)",
                  {"节点 #1「A」的输出连接点数“output_socket_count”为负数 -3，已改为 0",
                   "节点 #1「A」的输出连接点数“output_socket_count” 0 与输出连接点列表“outputs”中的连接点（1 个）不符，"
                   "已按 0 去掉多余的连接点",
                   "第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"}},
        ValueCase{"a socket count as text", R"("input_socket_count": 0, "output_socket_count": 1)",
                  R"("input_socket_count": "0", "output_socket_count": 1)",
                  {"节点 #1「A」的输入连接点数“input_socket_count”不是整数，未读取"}},
        // A number with a fraction or an exponent is no integer, whatever its
        // value, as long as it fits in 64 bits.
        ValueCase{"a socket count with a fraction", R"("input_socket_count": 0, "output_socket_count": 1)",
                  R"("input_socket_count": 5.0, "output_socket_count": 1)",
                  {"节点 #1「A」的输入连接点数“input_socket_count”不是整数，未读取"}},
        ValueCase{"a socket count with an exponent", R"("input_socket_count": 0, "output_socket_count": 1)",
                  R"("input_socket_count": 1e3, "output_socket_count": 1)",
                  {"节点 #1「A」的输入连接点数“input_socket_count”不是整数，未读取"}},
        ValueCase{"an annotation colour out of range", R"("color_r": 66)", R"("color_r": 300)",
                  {"节点 #1「A」的第 1 个程序注释的颜色（300, 133, 244）超出 0 到 255，已改为无效颜色（保存为 0, 0, 0）"}},
        ValueCase{"an annotation line as text", R"("start_line": 0)", R"("start_line": "0")",
                  {"节点 #1「A」的第 1 个程序注释的“start_line”不是整数，已按 0 读取"}},
        // The node and its sockets.
        ValueCase{"a position as text", R"("pos_x": 120)", R"("pos_x": "120")",
                  {"节点 #1「A」的位置“pos_x”不是数字，已按 0 读取"}},
        ValueCase{"a colour that is none", R"("background_color": "#1e3a5f")", R"("background_color": "blue-ish")",
                  {"节点 #1「A」的背景色“background_color”不是有效的颜色，已改用节点类型的颜色"}},
        ValueCase{"a title that is a number", R"("id": 2, "title": "B")", R"("id": 2, "title": 2)",
                  {"节点 #2「undefined title」的标题“title”不是字符串，未读取"}},
        ValueCase{"a node key twice", R"("pos_x": 120, "pos_y": 40)", R"("pos_x": 120, "pos_y": 40, "pos_x": 7)",
                  {"节点 #1「A」中的“pos_x”出现了 2 次，只读取了第一个"}},
        ValueCase{"a socket id as text", R"({"id": 22, "index": 1)", R"({"id": "22", "index": 1)",
                  {"节点 #2「B」的第 2 个输入连接点的“id”不是非负整数，已改为 300009"}},
        ValueCase{"a socket id with a fraction", R"({"id": 22, "index": 1)", R"({"id": 22.0, "index": 1)",
                  {"节点 #2「B」的第 2 个输入连接点的“id”不是非负整数，已改为 300009"}},
        ValueCase{"a socket id with an exponent", R"({"id": 22, "index": 1)", R"({"id": 1e3, "index": 1)",
                  {"节点 #2「B」的第 2 个输入连接点的“id”不是非负整数，已改为 300009"}},
        ValueCase{"an input that is no object", R"({"id": 22, "index": 1, "position": 1, "socket_Type": 1}])",
                  R"({"id": 22, "index": 1, "position": 1, "socket_Type": 1}, 7])",
                  {"节点 #2「B」的第 3 个输入连接点不是JSON对象，已丢弃"}},
        ValueCase{"an output index as text", R"({"id": 13, "index": 0)", R"({"id": 13, "index": "0")",
                  {"节点 #1「A」的第 1 个输出连接点的“index”不是整数，已按 0 读取"}},
        ValueCase{"a content key twice", R"("program_code": "")", R"("program_code": "", "program_code": "x")",
                  {"节点 #1「A」的内容“Content”中的“program_code”出现了 2 次，只读取了第一个"}},
        ValueCase{"a device reference of no device", R"("id": 2, "title": "B",)",
                  R"("id": 2, "title": "B", "resourceReferences": {"actuators": {"m1": "主电机", "no id": "x"},
                                                                   "sensors": {"s1": 3}},)",
                  {"节点 #2「B」的设备引用“actuators”中的“no id”不是有效的设备ID，已丢弃",
                   "节点 #2「B」的设备引用“sensors”中的“s1”的别名不是字符串，已丢弃"}},
        // Edges.
        ValueCase{"an edge type as text", R"("edge_type": 1)", R"("edge_type": "bezier")",
                  {"第 1 条连线（ID 20001）的线型“edge_type”不是整数，已按 1（直线）读取"}},
        ValueCase{"an edge id as text", R"("id": 20001)", R"("id": "20001")",
                  {"第 1 条连线的“id”不是非负整数，已改为 1"}},
        ValueCase{"an edge key twice", R"("end": 21})", R"("end": 21, "end": 22})",
                  {"第 1 条连线（ID 20001）中的“end”出现了 2 次，只读取了第一个"}},
        // The top level and the system parameters.
        ValueCase{"a second nodes key", R"("edges": [)", R"("nodes": [], "edges": [)",
                  {"项目文件中的“nodes”出现了 2 次，只读取了第一个"}},
        ValueCase{"a power-on register the image cannot carry", R"("powerOnRestoreM": 5)", R"("powerOnRestoreM": 99999)",
                  {"系统参数“powerOnRestoreM”的值 99999 超出范围（-1（不启用）或 0 到 999），已改为 -1（不启用）"}},
        ValueCase{"a power-on register as text", R"("powerOnRestoreM": 5)", R"("powerOnRestoreM": "M5")",
                  {"系统参数“powerOnRestoreM”不是整数，已改为 -1（不启用）"}},
        ValueCase{"a delay unit of 5", R"("delayUnitMs": 1)", R"("delayUnitMs": 5)",
                  {"系统参数“delayUnitMs”的值 5 超出范围（1 或 10），已改为 10"}},
        ValueCase{"a system parameter twice", R"("delayUnitMs": 1})", R"("delayUnitMs": 1, "delayUnitMs": 10})",
                  {"系统参数“systemParams”中的“delayUnitMs”出现了 2 次，只读取了第一个"}},
        // The variable store.
        ValueCase{"a variable value that is a number", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "variables": [
                        {"typeCode": "G", "name": "G1", "index": 1, "value": 5}]}}}, "systemParams")",
                  {"变量 G1 的“value”不是字符串，已按空文本读取"}},
        ValueCase{"a variable index as text", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "variables": [
                        {"typeCode": "G", "name": "G1", "index": "1"}]}}}, "systemParams")",
                  {"变量 G1 的“index”不是整数，已按 0 读取"}},
        ValueCase{"a variable scope flag as text", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "variables": [
                        {"typeCode": "G", "name": "G1", "index": 1, "isGlobal": "yes"}]}}}, "systemParams")",
                  {"变量 G1 的“isGlobal”不是布尔值，已按 true 读取"}},
        ValueCase{"a variable's users with a number", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "variables": [
                        {"typeCode": "G", "name": "G1", "index": 1, "usedByNodes": ["1", 2]}]}}}, "systemParams")",
                  {"变量 G1 的“usedByNodes”中有 1 项不是字符串，已丢弃"}},
        ValueCase{"a variable that is no object", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "variables": [7]}}},
                      "systemParams")",
                  {"变量表 G 的第 1 个变量不是JSON对象，已丢弃"}},
        ValueCase{"a variable list that is an object", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "variables": {}}}},
                      "systemParams")",
                  {"变量表 G 的变量列表“variables”不是数组，其中的变量未读取"}},
        ValueCase{"a frozen numbering flag as text", R"("systemParams")",
                  R"("variables": {"poolSize": 65536, "tables": {"G": {"typeCode": "G", "modbusAddressesFixed": "yes",
                        "variables": []}}}, "systemParams")",
                  {"变量表 G 的“modbusAddressesFixed”不是布尔值，已按 false 读取"}},
        ValueCase{"a pool size as text", R"("systemParams")",
                  R"("variables": {"poolSize": "big", "tables": {}}, "systemParams")",
                  {"变量数据的“poolSize”不是整数，已按 65536 读取"}},
        // The coordinate table.
        ValueCase{"a coordinate index as text", R"("systemParams")",
                  R"("coordinates": {"coordinates": [{"index": 0, "x": 1, "y": 2, "z": 3, "u": 4},
                                                     {"index": "a", "x": 5, "y": 0, "z": 0, "u": 0}]},
                      "systemParams")",
                  {"坐标数据的第 2 项的“index”不是整数，已按 0 读取", "坐标 0 出现了 2 次，只保留了最后一个"}},
        ValueCase{"a coordinate value as text", R"("systemParams")",
                  R"("coordinates": {"coordinates": [{"index": 3, "x": "1", "y": 2, "z": 3, "u": 4}]}, "systemParams")",
                  {"坐标数据的第 1 项的“x”不是数字，已按 0 读取"}},
        ValueCase{"a coordinate that is no object", R"("systemParams")",
                  R"("coordinates": {"coordinates": [7]}, "systemParams")", {"坐标数据的第 1 项不是JSON对象，已丢弃"}},
        ValueCase{"coordinates that are no list", R"("systemParams")",
                  R"("coordinates": {"coordinates": {}}, "systemParams")",
                  {"坐标数据中的坐标列表“coordinates”不是数组，坐标已清空"}},
        // Devices.
        ValueCase{"an actuator name that is a number", R"("name": "电机")", R"("name": 5)",
                  {"执行器“m1”的“name”为 5，已改为“”"}},
        ValueCase{"an actuator without a name", R"("name": "电机", )", "",
                  {"设备资源中的第 1 个执行器缺少“name”，已丢弃"}},
        ValueCase{"an actuator of an unknown type", R"("type": "Motor")", R"("type": "Teleporter")",
                  {"执行器“m1”的“type”为“Teleporter”，已改为“Custom”"}},
        ValueCase{"an actuator flag that is a number", R"("enabled": true)", R"("enabled": 1)",
                  {"执行器“m1”的“enabled”为 1，已改为 false"}},
        ValueCase{"an actuator id twice", R"("description": "", "location": ""})",
                  R"("description": "", "location": ""}, {"id": "m1", "name": "电机二", "type": "Motor"})",
                  {"执行器“m1”出现了 2 次，只保留了最后一个"}},
        ValueCase{"a component setting out of its range", R"("components": [])",
                  R"("components": [{"id": "arm1", "name": "臂", "type": "机械臂", "parameters": {"dof": 9}}])",
                  {"组件“arm1”的“parameters.dof”为 9，已改为 6"}},
        ValueCase{"sensors as an object", R"("sensors": [])", R"("sensors": {})",
                  {"设备资源中的传感器列表“sensors”不是数组，其中的传感器未读取"}}));

// A title or a name holding "%1" or "%2" is named as it is in what the load
// tells, wherever the text around it holds numbers of its own. NAME stands
// for the name in each case: node B's title, or the name the case gives.
struct NamedCase {
    // Names the case in the output, where it is combined with one of the names.
    const char* what;
    // Matched after node B has got its placeholder title, so it is written with NAME where the
    // project had B.
    const char* find;
    // May hold NAME as well; the real name is put in after this edit.
    const char* replace;
    // Expected lines with NAME in them, filled in by the test before it compares.
    QStringList repairs;
};

// Prints the case by its name instead of the struct's bytes.
void PrintTo(const NamedCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// A type of its own around the text, so that it can have its own PrintTo; a plain character
// pointer would be printed the way GoogleTest prints pointers.
struct Name {
    const char* text;
};

// Shows the name under test as the parameter's text.
void PrintTo(const Name& n, std::ostream* out) { testsupport::printCaseName(out, n.text); }

// The parameter is a pair from two lists, one name and one case, so that each case runs with each
// name.
class NamesAsTheyAreTest : public GraphTest, public ::testing::WithParamInterface<std::tuple<Name, NamedCase>> {
protected:
    void SetUp() override
    {
        // The fixture's own preparation comes first, then the content layer and the check of the
        // folder.
        GraphTest::SetUp();
        // Needed for the cases about states, actions and properties, which are read by the content
        // layer.
        installFakeContent();
        ASSERT_TRUE(dir.isValid());
    }
    // Holds the one project file of a test and is removed with it.
    QTemporaryDir dir;
};

// Puts a placeholder into the project, makes the case's edit around it, and swaps in the real name
// last, in the project and in the expected lines alike.
TEST_P(NamesAsTheyAreTest, EachRepairNamesItAsItIs)
{
    // Both are references into the parameter, so neither may be changed; the expected lines are
    // copied further down for that reason.
    const auto& [name, c] = GetParam();
    const QString named = QString::fromUtf8(name.text);
    // Gives node B the placeholder as its title. If that text were missing, `edited` would return
    // an empty string and the check on `c.find` would fail.
    QString text = edited(kValuesProject, R"({"id": 2, "title": "B",)", R"({"id": 2, "title": "NAME",)");
    // The content repeats the title under "object_title", and several cases anchor their edit
    // there.
    text.replace(QStringLiteral(R"({"object_title": "B", )"), QStringLiteral(R"({"object_title": "NAME", )"));
    // Checked by hand because this edit does not go through `edited`.
    ASSERT_TRUE(text.contains(QString::fromUtf8(c.find))) << c.what;
    text.replace(QString::fromUtf8(c.find), QString::fromUtf8(c.replace));
    // Has to come after the case's edit: once NAME is gone from the project, a `find` that
    // contains it would no longer match.
    text.replace(QStringLiteral("NAME"), named);
    QFile file(dir.filePath(QStringLiteral("named.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closed before loading so that the loader reads the whole text from the disk.
    file.close();

    testsupport::LogCapture quiet;
    // Reads the file back by the name it was just written under.
    const projectloader::LoadedProject loaded = projectloader::load(file.fileName(), scene);
    ASSERT_TRUE(loaded) << c.what << ": " << loaded.error.toStdString();
    // A copy, since the parameter is const and is shared with the other runs of the case.
    QStringList repairs = c.repairs;
    // A plain text replacement that gives "%1" no meaning, so the expected lines hold the name
    // letter for letter.
    repairs.replaceInStrings(QStringLiteral("NAME"), named);
    EXPECT_EQ(scene->loadRepairs(), repairs) << c.what << ": " << scene->loadRepairs().join('|').toStdString();
}

// Chained QString::arg calls fill the lowest-numbered marker left in the text, even one that an
// earlier argument brought in. "%1 %2" given "阀%1" becomes "阀%1 %2", and a second argument x then
// yields "阀x %2". With "阀%2" the second argument would land in both places. The third name holds
// both markers, in reverse order.
const Name kNames[] = {{"阀%1"}, {"阀%2"}, {"%2%1"}};

// Where the message has room for two names, as for a state, an action or a property, NAME is both
// the node's title and the item's name, so a marker is tried in both places at once. An id of
// 10002 loses 10000 and becomes 2. The edit for the doubled title matches "title" with its opening
// quote, so it leaves "object_title" alone.
const NamedCase kNamedCases[] = {
    {"a node id that is no integer", R"({"id": 2, "title")", R"({"id": "x", "title")",
     {"节点「NAME」的ID“id”不是非负整数，已改为 2"}},
    {"a node id of the older numbering", R"({"id": 2, "title")", R"({"id": 10002, "title")",
     {"节点「NAME」的ID 10002 大于 10000，已按旧编号减去 10000，改为 2"}},
    {"a title twice", R"("title": "NAME",)", R"("title": "NAME", "title": "NAME",)",
     {"节点 #2「NAME」中的“title”出现了 2 次，只读取了第一个"}},
    {"an input that is no object", R"({"id": 22, "index": 1, "position": 1, "socket_Type": 1})", "7",
     {"节点 #2「NAME」的第 2 个输入连接点不是JSON对象，已丢弃", "节点 #2「NAME」缺少固定输入连接点（暂停输入），已补齐"}},
    {"an input out of its place", R"({"id": 22, "index": 1, "position": 1)", R"({"id": 22, "index": 1, "position": 3)",
     {"节点 #2「NAME」的第 2 个输入连接点的位置“position” 3 与它在列表中的次序不符，已改为 1"}},
    {"an output that is no object", R"("outputs": [],)", R"("outputs": [7],)",
     {"节点 #2「NAME」的第 1 个输出连接点不是JSON对象，已丢弃"}},
    {"a state named twice", R"({"object_title": "NAME", )",
     R"({"object_title": "NAME", "states": [{"name": "NAME", "description": "1"}, {"name": "NAME", "description": "2"}], )",
     {"节点 #2「NAME」的状态“NAME”出现了 2 次，已合并为一个（保留第一次的位置、最后一次的描述）"}},
    {"a mutex list with a number", R"({"object_title": "NAME", )",
     R"({"object_title": "NAME", "states": [{"name": "NAME", "description": "1", "mutex": [7]}], )",
     {"节点 #2「NAME」的状态“NAME”的互斥列表“mutex”中有 1 项不是字符串，已丢弃"}},
    {"an action named twice", R"({"object_title": "NAME", )",
     R"({"object_title": "NAME", "actions": [{"name": "NAME", "description": "1"}, {"name": "NAME", "description": "2"}], )",
     {"节点 #2「NAME」的动作“NAME”出现了 2 次，只保留了最后一个"}},
    {"a property named twice", R"({"object_title": "NAME", )",
     R"({"object_title": "NAME", "properties": [{"name": "NAME", "value": "1", "type": "int"},
                                             {"name": "NAME", "value": "2", "type": "int"}], )",
     {"节点 #2「NAME」的属性“NAME”出现了 2 次，只保留了最后一个"}},
    {"an actuator id twice", R"({"id": "m1", "name": "电机")",
     R"({"id": "NAME", "name": "电机", "type": "Motor"}, {"id": "NAME", "name": "电机")",
     {"执行器“NAME”出现了 2 次，只保留了最后一个"}},
};

// Combine pairs each of the 3 names with each of the 11 cases, which makes 33 tests; a new entry
// in either array is taken in by itself.
INSTANTIATE_TEST_SUITE_P(Names, NamesAsTheyAreTest,
                         ::testing::Combine(::testing::ValuesIn(kNames), ::testing::ValuesIn(kNamedCases)));

// Every project the checkout holds, fixtures and examples alike, is read as
// it is, both by the document alone and with the content layer installed (as
// the window and the dump read it, the sockets following the content's
// counts): the load tells nothing about any of them, except the ones made
// to be repaired.
struct BundledCase {
    // Names the way of reading, in the parameter output and in front of failure messages.
    const char* what;
    // Whether the fake content is installed before the files are read, which makes the sockets
    // follow the stored counts.
    bool contentLayer;
    // Compared with the bare file name, so an entry leaves out files of that name in whichever
    // folder they lie.
    QStringList repairedOnPurpose;   // file names
};

// Prints the way of reading instead of the struct's bytes.
void PrintTo(const BundledCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// Needs no temporary folder, as it reads the files where they are in the checkout.
class BundledProjectsTest : public GraphTest, public ::testing::WithParamInterface<BundledCase> {};

// Searches two folders for project files and loads them one after another into the same scene; a
// new example or fixture is covered as soon as it is put there.
TEST_P(BundledProjectsTest, LoadWithoutRepairs)
{
    const BundledCase& c = GetParam();
    if (c.contentLayer)
        installFakeContent();
    // Counts the files that were really loaded, for the check at the end.
    int projects = 0;
    for (const QString& folder : {testsupport::sourceDir() + QStringLiteral("/tests/fixtures"),
                                  testsupport::sourceDir() + QStringLiteral("/examples")}) {
        // Goes into subfolders too. The order of the files is not fixed, so no load may depend on
        // the one before.
        QDirIterator files(folder, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            rapidjson::Document doc;
            // A first parse to see whether the file is a project at all; the loader reads the file
            // again by itself. The bytes from readAll last until the end of this statement, and
            // Parse copies the strings it keeps.
            doc.Parse(file.readAll().constData());
            // The parse error is tested first, so that the document is searched only when it was
            // read in full. JSON without a "nodes" array is no project and is passed over, as are
            // the files named in the case.
            if (doc.HasParseError() || !graphjson::arrayMember(doc, "nodes")
                || c.repairedOnPurpose.contains(QFileInfo(path).fileName()))
                continue;
            // Counted after the filter, so skipped files do not add to it.
            ++projects;
            // One capture for each file, ended before the next one is opened.
            testsupport::LogCapture quiet;
            // The scene still holds the previous project, which this load replaces along with its
            // list of repairs.
            const projectloader::LoadedProject loaded = projectloader::load(path, scene);
            // A file that cannot be loaded ends the test, while repairs are noted below and the
            // search goes on, so one run can name several files.
            ASSERT_TRUE(loaded) << path.toStdString() << ": " << loaded.error.toStdString();
            EXPECT_TRUE(scene->loadRepairs().isEmpty())
                << c.what << ", " << path.toStdString() << ": " << scene->loadRepairs().join(QLatin1Char('|')).toStdString();
        }
    }
    // With a wrong source folder the loops would find nothing and pass without having checked
    // anything.
    EXPECT_GT(projects, 0);
}

// legacy_project.json is an old file with every kind of damage its test
// repairs; node_ids_collide.json repeats node ids; one_node.json holds an
// empty variable store object, which the load fills with the default
// variables; comm_interfaces_lost_invalid_utf8.json holds a byte that is no
// UTF-8. The two graph fixtures were written with socket counts that differ
// from their socket lists, which only the content layer follows.
const QStringList kRepairedAlways{QStringLiteral("legacy_project.json"), QStringLiteral("node_ids_collide.json"),
                                  QStringLiteral("one_node.json"),
                                  QStringLiteral("comm_interfaces_lost_invalid_utf8.json")};

// The same files are read in two ways. The second run leaves out two more names, because their
// stored socket counts matter only once the content layer is there; the first run still requires
// those two to load without repairs.
INSTANTIATE_TEST_SUITE_P(
    Checkout, BundledProjectsTest,
    ::testing::Values(BundledCase{"the document alone", false, kRepairedAlways},
                      BundledCase{"with the content layer", true,
                                  kRepairedAlways + QStringList{QStringLiteral("full_project.json"),
                                                                QStringLiteral("legacy_project.saved.json")}}));

} // namespace
