// What a load dropped or repaired to read a damaged project file is listed
// for the user, one line each; a sound file lists nothing.
#include "graph_fixture.h"

#include "support/log_capture.h"

#include <QRegularExpression>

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

struct RepairCase {
    const char* what;
    const char* find;
    const char* replace;
    QStringList repairs;
    int edges;   // edges afterwards
};

class LoadRepairsTest : public GraphTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(LoadRepairsTest, ListsEachDroppedOrRepairedPart)
{
    const RepairCase& c = GetParam();
    QString text = QString::fromUtf8(kProject);
    ASSERT_TRUE(*c.find == '\0' || text.contains(QString::fromUtf8(c.find))) << c.what;
    if (*c.find)
        text.replace(QString::fromUtf8(c.find), QString::fromUtf8(c.replace));
    const rapidjson::Document doc = parse(text.toUtf8().constData());
    ASSERT_FALSE(doc.HasParseError()) << c.what;
    testsupport::LogCapture quiet;
    ASSERT_TRUE(scene->loadDocument(doc)) << c.what;
    EXPECT_EQ(scene->loadRepairs(), c.repairs) << c.what << ": " << scene->loadRepairs().join("|").toStdString();
    EXPECT_EQ(scene->getEdges().size(), c.edges) << c.what;
}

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
                   {"节点 #2「B」的第 2 个输入连接点不是JSON对象，已丢弃"}, 1},
        RepairCase{"an input id twice in one node", R"("id": 22,)", R"("id": 21,)",
                   {"节点 #2「B」的输入连接点ID 21 重复，已丢弃重复的连接点"}, 1},
        RepairCase{"a socket id twice in the file", R"("id": 22,)", R"("id": 11,)",
                   {"连接点ID 11 出现了 2 次，其余连接点已改用新ID"}, 1},
        // New socket ids go on from the socket counter (the fixture's 300000
        // and the sockets the load made).
        RepairCase{"a socket id out of range", R"("id": 22,)", R"("id": 4000000000,)",
                   {"连接点ID 4000000000 超出上限，已改为 300009"}, 1},
        RepairCase{"a node id twice", R"("id": 2, "title")", R"("id": 1, "title")",
                   {"节点「B」的ID 1 与节点「A」重复，已改为 2"}, 1},
        RepairCase{"a node id out of range", R"("id": 2, "title")", R"("id": 50000, "title")",
                   {"节点「B」的ID 40000 超出上限 19999，已改为 2"}, 1},
        RepairCase{"an edge id out of range", R"("id": 20001)", R"("id": 4294967295)",
                   {"第 1 条连线的ID 4294967295 重复或超出上限，已改为 1"}, 1},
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
    QString text = QString::fromUtf8(kProject);
    text.replace(QStringLiteral("\"end\": 21"), QStringLiteral("\"end\": 99"));
    ASSERT_TRUE(scene->loadDocument(parse(text.toUtf8().constData())));
    ASSERT_EQ(scene->loadRepairs().size(), 1);
    const rapidjson::Document saved = scene->serialize();
    ASSERT_TRUE(scene->loadDocument(saved));
    EXPECT_TRUE(scene->loadRepairs().isEmpty());
    // Saving looks for duplicate sockets too, but that is no load.
    scene->getNodes().first()->getInputs()[0]->id = scene->getNodes().last()->getInputs()[0]->id;
    scene->serialize();
    EXPECT_TRUE(scene->loadRepairs().isEmpty());
}

} // namespace
