// The project file: its written form, fixtures that must survive a load and
// a save unchanged, legacy files, damaged and hostile files, and the keys
// of the other stores.
#include "graph_fixture.h"

#include "graph/json_parse_reason.h"
#include "graph/node_ids.h"
#include "graph/project_loader.h"
#include "project/parameter_library.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/test_paths.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace graphtest;

namespace {

// The result of open is not looked at: a file that cannot be opened reads as an empty array, which
// then fails the caller's comparison with a non-empty text.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
// failed open ends the helper but not the test that called it. Opening with WriteOnly truncates,
// which lets a loop of cases reuse one path. The bytes are flushed and the file closed when `file`
// goes out of scope, so a load right after the call sees them all.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The scene's load and save take a std::string. QString::toStdString gives UTF-8 whatever the
// locale, so paths with characters outside ASCII keep their form.
std::string utf8(const QString& path)
{
    return path.toStdString();
}

class ProjectFileTest : public GraphTest {
protected:
    // The base class sets up first. The stores are singletons or static tables that outlive a
    // test, so without the reset a test would start with the devices, variables and coordinates of
    // the one before it.
    void SetUp() override
    {
        GraphTest::SetUp();
        resetStores();
    }

    static void resetStores()
    {
        ResourceManager::getInstance()->clear();
        TypedVariableManager* variables = TypedVariableManager::getInstance();
        variables->initialize(0x10000);
        variables->clearAll();
        CoordinateTable::clearAllCoordinates();
        ParameterLibrary::getInstance()->load();
    }

    QString temp(const QString& name) const { return dir.filePath(name); }

    // Loads a fixture into a fresh document and counters.
    bool loadFixture(const QString& name)
    {
        return scene->loadFromFile(utf8(testsupport::fixturePath(QStringLiteral("graph/") + name)));
    }

    // Each test object has its own directory, removed with it. File names may therefore repeat
    // between tests, and SaveFailuresAreReported can count the files it finds.
    QTemporaryDir dir;
};

// The text is checked three ways: its beginning and end literally, which pins the two-space
// indent, the "30000.0" form and the missing newline at the end; then the order of the top-level
// keys through a parser; then by loading it back. The spelling "sceneHight" is part of the written
// form, so changing it breaks this test and the files that carry it.
TEST_F(ProjectFileTest, EmptyProjectIsWrittenWithEveryKeyInOrder)
{
    ASSERT_TRUE(scene->saveToFile(utf8(temp(QStringLiteral("empty.json")))));
    const QByteArray text = readAll(temp(QStringLiteral("empty.json")));
    EXPECT_TRUE(text.startsWith("{\n  \"id\": 10086,\n  \"sceneWidth\": 30000.0,\n  \"sceneHight\": 30000.0,\n"
                                "  \"nodes\": [],\n  \"edges\": [],\n  \"resources\": {\n    \"actuators\": [],\n"
                                "    \"sensors\": [],\n    \"components\": []\n  },\n  \"variables\": {"))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.endsWith("  \"systemParams\": {\n    \"powerOnRestoreM\": -1,\n    \"delayUnitMs\": 10\n  }\n}"))
        << text.right(120).toStdString();
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));

    // rapidjson keeps members in the order they stand in the text, so walking the object shows the
    // written order. QJsonObject sorts its keys and could not show it.
    rapidjson::Document doc;
    doc.Parse(text.constData(), size_t(text.size()));
    ASSERT_TRUE(doc.IsObject());
    QStringList keys;
    for (const auto& member : doc.GetObject())
        keys << QString::fromUtf8(member.name.GetString());
    EXPECT_EQ(keys, (QStringList{"id", "sceneWidth", "sceneHight", "nodes", "edges", "resources", "variables",
                                 "parameter_modules", "coordinates", "systemParams"}));

    // A node is made first so that the load has something to remove. The zero counters afterwards
    // show that loading resets them, not merely that nothing had raised them.
    makeNode();
    ASSERT_TRUE(scene->loadFromFile(utf8(temp(QStringLiteral("empty.json")))));
    EXPECT_TRUE(scene->getNodes().isEmpty());
    EXPECT_EQ(Node::m_count, 0u);
    EXPECT_EQ(Edge::m_count, 0u);
    EXPECT_EQ(Socket::m_count, 0u);
    EXPECT_TRUE(scene->getLastError().isEmpty());
}

// The parameter comes in through WithParamInterface, because TestWithParam derives from
// testing::Test itself and would add a second Test base beside the one ProjectFileTest already
// has.
class FixtureRoundTripTest : public ProjectFileTest, public ::testing::WithParamInterface<const char*> {};

// A fixture passes only if it is already in the writer's own form. legacy_project.saved.json is
// also what LegacyProjectIsRepairedOnLoad expects as its output, so here it shows that a repaired
// project is stable: loading and saving it again changes nothing more.
TEST_P(FixtureRoundTripTest, IsByteForByte)
{
    const QString name = QString::fromLatin1(GetParam());
    const QString fixture = testsupport::fixturePath(QStringLiteral("graph/") + name);
    ASSERT_TRUE(scene->loadFromFile(utf8(fixture)));
    const QString saved = temp(QStringLiteral("saved_") + name);
    ASSERT_TRUE(scene->saveToFile(utf8(saved)));
    EXPECT_EQ(readAll(saved), readAll(fixture));
}
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRoundTripTest,
                         ::testing::Values("full_project.json", "legacy_project.saved.json"));

// One load must fill the graph, the system parameters and the four stores outside the scene. The
// size of the node list is asserted, not just expected, because the lines after it index into the
// list.
TEST_F(ProjectFileTest, FullProjectRestoresEveryStore)
{
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    const auto nodes = scene->getNodes();
    ASSERT_EQ(nodes.size(), 5);
    EXPECT_EQ(nodes[3]->nodeType, QStringLiteral("PAUSE"));
    EXPECT_EQ(nodes[3]->getBackgroundColor(), QColor::fromString("#7D6A2E"));
    EXPECT_EQ(nodes[0]->getBackgroundColor(), QColor::fromString("#1E3A5F"));
    EXPECT_EQ(nodes[1]->getPos(), QPointF(350.5, -120.25));
    EXPECT_EQ(scene->getEdges().size(), 4);
    EXPECT_EQ(scene->powerOnRestoreM, 42);
    EXPECT_EQ(scene->delayUnitMs, 1);
    EXPECT_NE(ResourceManager::getInstance()->getActuator(QStringLiteral("actuator_servo_1")), nullptr);
    EXPECT_NE(ResourceManager::getInstance()->getSensor(QStringLiteral("sensor_distance_1")), nullptr);
    EXPECT_EQ(TypedVariableManager::getInstance()->getAllLocalVariables().size(), 1);
    EXPECT_NE(ParameterLibrary::getInstance()->findById(QStringLiteral("user.press")), nullptr);
    EXPECT_EQ(CoordinateTable::getCoordinate(1).z, 30.25);
    // New objects continue after the largest loaded ids.
    EXPECT_EQ(Node::m_count, 5u);
    // The counter holds the largest loaded id, not the number of edges: four edges leave it at
    // 20004.
    EXPECT_EQ(Edge::m_count, 20004u);
}

TEST_F(ProjectFileTest, LegacyProjectIsRepairedOnLoad)
{
    // The capture has to exist before the load, since the messages checked below are written while
    // the file is read.
    testsupport::LogCapture log;
    ASSERT_TRUE(loadFixture(QStringLiteral("legacy_project.json")));
    const auto nodes = scene->getNodes();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0]->id, 1u);
    EXPECT_EQ(nodes[0]->nodeType, QStringLiteral("FLOWCHART"));
    EXPECT_EQ(nodes[1]->id, 2u);
    EXPECT_EQ(nodes[1]->nodeType, QStringLiteral("STATE_DIAGRAM"));
    EXPECT_EQ(nodes[1]->getBackgroundColor(), QColor::fromString("#E31A3A6A"));
    EXPECT_EQ(nodes[1]->getPos(), QPointF(500.5, 0));
    EXPECT_EQ(nodes[2]->getTitleColor(), QColor::fromString("#E37D2E2E"));

    // A repeated id within one node's inputs is dropped; one shared with
    // another node is renumbered on the later node.
    ASSERT_EQ(nodes[0]->getInputs().size(), 3);
    // Index 2 is the last of the three inputs that remain once the repeated id is dropped, and its
    // position must still be the one read for it. On the second node the index of that input is
    // checked in the same way.
    EXPECT_EQ(nodes[0]->getInputs()[2]->getPosition(), SOCKETPOS::LEFT_BOTTOM);
    EXPECT_EQ(nodes[0]->getInputs()[0]->id, 300001u);
    EXPECT_NE(nodes[1]->getInputs()[0]->id, 300001u);
    EXPECT_EQ(nodes[1]->getInputs()[2]->index, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("  - ID=300001 出现了2次，保留第1个，其余重分配")));

    // Edges: the one without end socket and the one without "strat" are gone;
    // the one naming the shared id ends at the socket that kept it.
    QList<quint32> edgeIds;
    for (const auto& edge : scene->getEdges())
        edgeIds << edge->id;
    // Edges that are dropped leave gaps: 20005 keeps its id and is not moved down to 20003. The
    // edge counter checked below therefore stands at 20005 although three edges remain.
    EXPECT_EQ(edgeIds, (QList<quint32>{20001, 20002, 20005}));
    // Index 2 is edge 20005. Its end names 300001, an id that two nodes used in the file; it must
    // reach the first node, which kept the id, and not the renumbered socket of the later one. The
    // edge holds its end weakly, hence the lock.
    EXPECT_EQ(scene->getEdges()[2]->getEndSocket().lock(), nodes[0]->getInputs()[0]);
    EXPECT_TRUE(log.contains(QStringLiteral("[deserialize] edge #2 端点不完整，已丢弃")));
    EXPECT_TRUE(log.contains(QStringLiteral("[Edge::deserialize] 连线ID=20004 JSON中缺少strat或end字段!")));

    EXPECT_EQ(scene->powerOnRestoreM, 12);
    EXPECT_EQ(scene->delayUnitMs, 10);
    EXPECT_TRUE(log.contains(QStringLiteral("未找到参数指令库，已重置为内置默认")));
    EXPECT_TRUE(log.contains(QStringLiteral("未找到坐标数据，已清空现有坐标数据")));
    EXPECT_EQ(Node::m_count, 3u);
    EXPECT_EQ(Edge::m_count, 20005u);

    ASSERT_TRUE(scene->saveToFile(utf8(temp(QStringLiteral("legacy.json")))));
    EXPECT_EQ(readAll(temp(QStringLiteral("legacy.json"))),
              readAll(testsupport::fixturePath(QStringLiteral("graph/legacy_project.saved.json"))));
}

// What the refusal tests compare before and after. Nodes and edges compare by shared pointer, so a
// graph rebuilt with equal content would still count as changed. The lists also keep the old
// objects alive, so a new node cannot take an old one's address and pass for it.
struct Snapshot {
    QList<std::shared_ptr<Node>> nodes;
    QList<std::shared_ptr<Edge>> edges;
    int modules;
    int powerOnRestoreM;

    static Snapshot of(const Scene& scene)
    {
        // The size is converted explicitly because brace initialization does not accept a
        // narrowing conversion to int.
        return {scene.getNodes(), scene.getEdges(), int(ParameterLibrary::getInstance()->getModules().size()),
                scene.powerOnRestoreM};
    }
    bool operator==(const Snapshot& o) const
    {
        return nodes == o.nodes && edges == o.edges && modules == o.modules && powerOnRestoreM == o.powerOnRestoreM;
    }
};

TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndTheOpenProjectStays)
{
    const QByteArray full = readAll(testsupport::fixturePath(QStringLiteral("graph/full_project.json")));
    // A parseCode of 0 or more asks for that very code in the log, and -2 for a parse error line
    // with whatever code. With -1 the text parses or is refused for another reason, such as its
    // root type or depth, and the loop looks just for the general failure line.
    struct Case { const char* name; QByteArray bytes; int parseCode; };   // -1: no parse error line
    const Case cases[] = {
        {"empty file", QByteArray(), 1},
        {"blank", QByteArray("  \n\t "), 1},
        {"truncated", full.left(full.size() / 2), -2},
        {"trailing comma", QByteArray(R"({"nodes": [],})"), -2},
        {"trailing content", QByteArray("{} {}"), 2},
        {"comment", QByteArray("// 项目\n{}"), -2},
        {"NaN", QByteArray(R"({"systemParams": {"delayUnitMs": NaN}})"), -2},
        {"binary junk", QByteArray("\x00\xff\xfe\x01garbage", 12), -2},
        {"root array", QByteArray(R"([{"nodes": []}])"), -1},
        {"root number", QByteArray("42"), -1},
        {"root string", QByteArray(R"("project")"), -1},
        {"root null", QByteArray("null"), -1},
        {"deep arrays", QByteArray(200000, '[') + QByteArray(200000, ']'), -1},
        {"deep objects", QByteArray("{\"nodes\":[{\"Content\":") + QByteArray("{\"a\":").repeated(2000) + "1" +
                             QByteArray(2000, '}') + "}]}", -1},
    };
    // One load and one snapshot serve all cases: each refused file must leave the project as it
    // was, so the state before the first case is also the right one to compare with after the
    // last.
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    const Snapshot before = Snapshot::of(*scene);
    for (const Case& c : cases) {
        const QString path = temp(QStringLiteral("damaged.json"));
        writeAll(path, c.bytes);
        testsupport::LogCapture log;
        EXPECT_FALSE(scene->loadFromFile(utf8(path))) << c.name;
        EXPECT_FALSE(scene->getLastError().isEmpty()) << c.name;
        EXPECT_TRUE(Snapshot::of(*scene) == before) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("反序列化失败 "))) << c.name;
        if (c.parseCode >= 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("Json 解析错误:%1").arg(c.parseCode))) << c.name;
        } else if (c.parseCode == -2) {
            EXPECT_TRUE(log.containsPart(QStringLiteral("Json 解析错误:"))) << c.name;
        }
    }
    // A directory is the second path because it exists but cannot be opened as a file, so an
    // existence check alone would not catch it.
    for (const QString& missing : {temp(QStringLiteral("no_such_file.json")), dir.path()}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(scene->loadFromFile(utf8(missing)));
        EXPECT_TRUE(log.contains(QStringLiteral("打开文件失败 %1:").arg(missing)));
        EXPECT_TRUE(Snapshot::of(*scene) == before);
    }
    // The document itself refuses a root that is no object.
    rapidjson::Document array = parse("[1]");
    // This call bypasses the file reading, so the root check has to be in deserialize too and not
    // just in loadFromFile.
    scene->deserialize(array);
    EXPECT_TRUE(Snapshot::of(*scene) == before);
}

// A text that is no JSON is refused with the parser's reason in the user's
// words and the byte offset where the parser stopped.
TEST_F(ProjectFileTest, ABrokenTextIsRefusedWithItsReasonInChinese)
{
    // The offset counts bytes from 0 and points at what the parser could not take. In {"nodes":
    // tru} the value starts at 10 and the closing brace at 13 stands where the "e" was due, so 13
    // is told. Errors in an escape point at its backslash, and a number too large points at its
    // first digit.
    struct Case { const char* name; QByteArray bytes; const char* reason; int offset; };
    // Texts with a NUL inside need their length given, since QByteArray would otherwise stop at
    // the first NUL. In the case with two 0xFF bytes the brace after "tru" stands at 20; once each
    // of those bytes is replaced by three, the parser meets it at 24, so the 4 added bytes have to
    // be taken off again.
    const Case cases[] = {
        {"empty file", QByteArray(), "文件内容为空", 0},
        {"trailing content", QByteArray("{} {}"), "根值之后还有其他内容", 3},
        // The parser stops at a NUL byte; what follows is content all the same.
        {"a NUL after the root", QByteArray("{}\0garbage{", 11), "根值之后还有其他内容", 2},
        {"a NUL after white space", QByteArray("{} \n\0", 5), "根值之后还有其他内容", 4},
        // Before the root ends the parser would call a NUL the end of the
        // text; the NUL is the reason, unless the text broke before it.
        {"a leading NUL", QByteArray("\0{}", 3), "文件中含有空字符 NUL", 0},
        {"a NUL in a string", QByteArray("{\"a\": \"x\0y\"}", 12), "文件中含有空字符 NUL", 8},
        {"a NUL between members", QByteArray("{\"a\": 1,\0 \"b\": 2}", 18), "文件中含有空字符 NUL", 8},
        {"a broken value before a NUL", QByteArray("{\"a\": tru, \0}", 14), "无效的值", 9},
        // The offset is one of the file's text, also after bytes that are
        // no UTF-8 (each read as three bytes once replaced).
        {"a broken value after bytes that are no UTF-8", QByteArray("{\"a\": \"\xFF\xFF\", \"b\": tru}"), "无效的值", 20},
        {"a misspelt literal", QByteArray(R"({"nodes": tru})"), "无效的值", 13},
        {"a bare name", QByteArray("{ not json"), "对象成员缺少名称", 2},
        {"trailing comma in an object", QByteArray(R"({"nodes": [],})"), "对象成员缺少名称", 13},
        {"no colon", QByteArray(R"({"nodes" []})"), "对象成员的名称后缺少冒号", 9},
        {"no comma between members", QByteArray(R"({"nodes": [] "edges": []})"), "对象成员后缺少逗号或“}”", 13},
        {"no comma between elements", QByteArray(R"({"nodes": [1 2]})"), "数组元素后缺少逗号或“]”", 13},
        {"a bad hex digit", QByteArray(R"({"a": "\u12G4"})"), "字符串中 \\u 转义后的十六进制数字不正确", 7},
        {"a lone surrogate", QByteArray(R"({"a": "\uD800\u0041"})"), "字符串中的代理对无效", 7},
        {"a bad escape", QByteArray(R"({"a": "\q"})"), "字符串中的转义字符无效", 7},
        {"an open string", QByteArray(R"({"a": "abc)"), "字符串缺少结束引号", 10},
        {"a huge number", QByteArray(R"({"a": 1e400})"), "数字太大，无法存为双精度数", 6},
        {"no fraction", QByteArray(R"({"a": 1.})"), "数字缺少小数部分", 8},
        {"no exponent", QByteArray(R"({"a": 1e})"), "数字缺少指数部分", 8},
    };
    for (const Case& c : cases) {
        const QString path = temp(QStringLiteral("broken.json"));
        writeAll(path, c.bytes);
        rapidjson::Document document;
        QString error;
        testsupport::LogCapture log;
        // readProjectFile is static and fills a document of the caller's, so these cases involve
        // no open project, just the reading and its message.
        EXPECT_FALSE(Scene::readProjectFile(utf8(path), document, error)) << c.name;
        // The second arg call works on text that already contains the reason, so a reason must not
        // contain a place marker such as %1 itself.
        EXPECT_EQ(error.toStdString(),
                  QStringLiteral("项目文件不是有效的JSON: %1（位置 %2）").arg(QString::fromUtf8(c.reason)).arg(c.offset).toStdString())
            << c.name;
    }
}

// Every error code of the parser has a reason of its own.
TEST(JsonParseReasonTest, EveryParserCodeHasItsOwnReason)
{
    // The loop relies on the parser's codes being consecutive from kParseErrorNone to
    // kParseErrorUnspecificSyntaxError. A code without a text of its own would get the fallback
    // with "未知" in it, which the filter finds; two codes sharing a text would make the set smaller
    // than the list.
    QStringList reasons;
    for (int code = rapidjson::kParseErrorNone; code <= rapidjson::kParseErrorUnspecificSyntaxError; ++code)
        reasons << graphjson::parseErrorReason(rapidjson::ParseErrorCode(code));
    EXPECT_EQ(reasons.filter(QStringLiteral("未知")), QStringList());
    EXPECT_EQ(QSet<QString>(reasons.cbegin(), reasons.cend()).size(), reasons.size()) << reasons.join('|').toStdString();
    // The code after the last one is no enumerator but still a value of the
    // enumeration (its enumerators need five bits: values 0 to 31), so the
    // cast is defined; a code past that range would not be.
    const int unknown = rapidjson::kParseErrorUnspecificSyntaxError + 1;
    EXPECT_EQ(graphjson::parseErrorReason(rapidjson::ParseErrorCode(unknown)),
              QStringLiteral("未知的解析错误（代码 %1）").arg(unknown));
}

// The loader, path in and project or message out: into a document of its
// own without a canvas, or into the open one, which a refused file leaves as
// it was, id counters included.
TEST_F(ProjectFileTest, LoaderGivesTheProjectOrTheReason)
{
    const QString full = testsupport::fixturePath(QStringLiteral("graph/full_project.json"));
    // Without a second argument the loader makes a scene of its own. Having no canvas scene, it
    // can be used where nothing is to be drawn.
    const projectloader::LoadedProject own = projectloader::load(full);
    ASSERT_TRUE(own) << own.error.toStdString();
    EXPECT_TRUE(own.error.isEmpty());
    EXPECT_NE(own.project, scene);
    EXPECT_EQ(own.project->getFcScene(), nullptr);
    EXPECT_EQ(own.project->getNodes().size(), 5);
    EXPECT_EQ(own.project->commInterfaces().items().size(), 2);   // the defaults

    const projectloader::LoadedProject open = projectloader::load(full, scene);
    ASSERT_TRUE(open);
    EXPECT_EQ(open.project, scene);
    // The snapshot is taken after the load into the open scene, because that load replaced the
    // nodes and edges. The id counters are static and shared by all scenes, so they are kept
    // beside it: a refused load into a scene of its own could move them as well.
    const Snapshot before = Snapshot::of(*scene);
    const quint32 counters[] = {Node::m_count, Socket::m_count, Edge::m_count};

    writeAll(temp(QStringLiteral("settings.json")), R"({"recentFiles": []})");
    writeAll(temp(QStringLiteral("broken.json")), "{\"nodes\": [");
    const QByteArray example = readAll(testsupport::sourceDir() + QStringLiteral("/examples/conveyor.json"));
    // The garbage starts with a NUL directly after the example's text, so the expected position is
    // the example's size. The length 9 counts the NUL and the eight characters after it.
    writeAll(temp(QStringLiteral("nul.json")), example + QByteArray("\0garbage{", 9));
    // An empty expected error means that just the general beginning of the message is checked, as
    // for broken.json, where the parser's own reason follows.
    const struct { QString path; QString error; } refused[] = {
        {temp(QStringLiteral("missing.json")), QStringLiteral("无法打开文件: %1").arg(temp(QStringLiteral("missing.json")))},
        {temp(QStringLiteral("settings.json")), QStringLiteral("该文件不是项目文件：缺少节点列表 \"nodes\"")},
        {temp(QStringLiteral("broken.json")), QString()},
        {temp(QStringLiteral("nul.json")),
         QStringLiteral("项目文件不是有效的JSON: 根值之后还有其他内容（位置 %1）").arg(example.size())},
    };
    for (const auto& c : refused) {
        testsupport::LogCapture log;
        // Each file is refused twice, without a target and into the open scene. The checks after
        // this loop cover both, so neither way may touch the open graph or the counters.
        for (const std::shared_ptr<Scene>& into : {std::shared_ptr<Scene>(), scene}) {
            const projectloader::LoadedProject loaded = projectloader::load(c.path, into);
            EXPECT_FALSE(loaded) << c.path.toStdString();
            EXPECT_EQ(loaded.project, nullptr);
            if (c.error.isEmpty()) {
                EXPECT_TRUE(loaded.error.startsWith(QStringLiteral("项目文件不是有效的JSON"))) << loaded.error.toStdString();
            } else {
                EXPECT_EQ(loaded.error, c.error);
            }
        }
        EXPECT_TRUE(Snapshot::of(*scene) == before) << c.path.toStdString();
        EXPECT_EQ(Node::m_count, counters[0]);
        EXPECT_EQ(Socket::m_count, counters[1]);
        EXPECT_EQ(Edge::m_count, counters[2]);
    }
}

// The communication interfaces belong to the project document: the project
// file's form carries them, a scene file (the canvas's own) neither reads nor
// writes them.
TEST_F(ProjectFileTest, ProjectFileCarriesTheDocumentsInterfaces)
{
    const QString serial = QStringLiteral(R"({"name":"P1","mode":"serial","com":1,"__col0":"P1","__col2":"COM1"})");
    struct Case {
        const char* what;
        // The text includes its trailing comma, because it is placed directly before "nodes" when
        // the document is put together. Left empty, it gives a document without the key.
        QByteArray interfaces;     // the member, or empty for none
        QStringList names;         // after loadProject
        QStringList repairs;       // what the load tells of the interfaces
    };
    // The places told are counted from 1 and in the file's own array. For "COM1", a record, null,
    // [] and another record, places 1, 3 and 4 are told and the two records stay in order.
    const QString skipped = QStringLiteral("通信接口“commInterfaces”的第 %1 个元素不是JSON对象，已跳过");
    const QByteArray second = R"({"name":"P2","mode":"can","__col0":"P2"})";
    const Case cases[] = {
        {"no key", QByteArray(), {"A1B1", "A2B2"}, {}},
        {"not an array", R"("commInterfaces": {"name": "P1"},)", {"A1B1", "A2B2"},
         {QStringLiteral("通信接口“commInterfaces”不是数组，已改用默认通信接口")}},
        {"empty array", R"("commInterfaces": [],)", {}, {}},
        {"a number among the records", R"("commInterfaces": [)" + serial.toUtf8() + ", 7, " + second + "],",
         {"P1", "P2"}, {skipped.arg(2)}},
        {"a text, null and a list", R"("commInterfaces": ["COM1", )" + serial.toUtf8() + ", null, [], " + second + "],",
         {"P1", "P2"}, {skipped.arg(1), skipped.arg(3), skipped.arg(4)}},
        {"nothing but a number", R"("commInterfaces": [7],)", {}, {skipped.arg(1)}},
        {"one record", R"("commInterfaces": [)" + serial.toUtf8() + "],", {"P1"}, {}},
    };
    // A missing key or a value that is no array gives the two default interfaces, while an empty
    // array is taken at its word and gives none. An array whose elements are all skipped also ends
    // empty and does not fall back to the defaults.
    for (const Case& c : cases) {
        const rapidjson::Document root = parse(("{" + c.interfaces + R"("nodes": [{"id": 1}]})").constData());
        ASSERT_TRUE(scene->loadProject(root)) << c.what;
        QStringList names;
        for (const CommInterfaceItem& item : scene->commInterfaces().items())
            names << item.name;
        EXPECT_EQ(names, c.names) << c.what;
        // The filter keeps the messages about the interfaces and leaves out whatever else the load
        // repaired in these minimal documents.
        EXPECT_EQ(scene->loadRepairs().filter(QStringLiteral("commInterfaces")), c.repairs) << c.what;
    }
    // From here on the test uses what the last case left in the scene, the single record P1. A
    // case added after it would change the summary, the mode and the counts expected below.
    EXPECT_EQ(scene->commInterfaces().items().first().summary, QStringLiteral("COM1"));
    EXPECT_EQ(scene->commInterfaces().items().first().mode, QStringLiteral("串口"));

    // Written back in the project's form only.
    const rapidjson::Document project = scene->serializeProject();
    ASSERT_TRUE(project.HasMember("commInterfaces") && project["commInterfaces"].IsArray());
    EXPECT_EQ(project["commInterfaces"].Size(), 1u);
    EXPECT_FALSE(scene->serialize().HasMember("commInterfaces"));

    // A scene file keeps the interfaces the document has.
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    EXPECT_EQ(scene->commInterfaces().items().size(), 1);

    // Replacing the list is an edit of the document, once per real change.
    QSignalSpy changed(scene.get(), &Scene::commInterfacesChanged);
    // The spies are made after the last load, so just the two calls below are counted. Setting an
    // equal list must send nothing; replacing one record with an empty list must send each signal
    // once.
    QSignalSpy edited(scene.get(), &Scene::documentChanged);
    scene->setCommInterfaces(scene->commInterfaces());
    EXPECT_EQ(changed.count(), 0);
    scene->setCommInterfaces(CommInterfaceList());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edited.count(), 1);
}

// The three numbers are what remains after the load: nodes, edges and the delay unit.
struct HostileCase { const char* name; const char* json; int nodes; int edges; int delay; };

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the same namespace
// as the type.
void PrintTo(const HostileCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class HostileValuesTest : public ProjectFileTest, public ::testing::WithParamInterface<HostileCase> {};

// A value of the wrong type does not make the load fail. In the second case the node with the text
// "5" as its id is kept, but the edge whose ends are an array and an object is dropped, which
// gives 1 and 0. The delay is 1 in the one case that sets it to 1 and the default 10 in the
// others.
const HostileCase kHostileCases[] = {
    {"wrong container types", R"({"nodes":[],"edges":"x","systemParams":[],"resources":7,"parameter_modules":[]})",
     0, 0, 10},
    {"members of the wrong type", R"({"nodes":[{"id":"5","inputs":{},"outputs":7,"Content":[]}],
        "edges":[{"strat":[],"end":{}}]})", 1, 0, 10},
    {"largest ids", R"({"nodes":[{"id":4294967295,"inputs":[{"id":4294967295,"socket_Type":1},
        {"id":0,"socket_Type":1}],"outputs":[{"id":4294967294,"socket_Type":2}]}],
        "edges":[{"id":4294967295,"strat":4294967294,"end":4294967295}]})", 1, 1, 10},
    {"numbers of every kind", R"({"nodes":[{"id":-1,"pos_x":1e308,"pos_y":-0.0,"title":"x",
        "inputs":[{"id":1.5,"index":-7,"position":-3,"socket_Type":2147483647}]}],
        "systemParams":{"powerOnRestoreM":1e10,"delayUnitMs":1}})", 1, 0, 1},
    {"an edge from a socket to itself", R"({"nodes":[{"id":1,"outputs":[{"id":9,"socket_Type":2}]}],
        "edges":[{"id":1,"strat":9,"end":9}]})", 1, 1, 10},
};

TEST_P(HostileValuesTest, LoadWithDefaults)
{
    const HostileCase& c = GetParam();
    const QString path = temp(QStringLiteral("hostile.json"));
    writeAll(path, QByteArray(c.json));
    ASSERT_TRUE(scene->loadFromFile(utf8(path))) << c.name;
    EXPECT_EQ(scene->getNodes().size(), c.nodes) << c.name;
    EXPECT_EQ(scene->getEdges().size(), c.edges) << c.name;
    EXPECT_EQ(scene->delayUnitMs, c.delay) << c.name;
    // Whatever was read can be written and read again.
    ASSERT_TRUE(scene->saveToFile(utf8(temp(QStringLiteral("again.json"))))) << c.name;
    ASSERT_TRUE(scene->loadFromFile(utf8(temp(QStringLiteral("again.json"))))) << c.name;
    EXPECT_EQ(scene->getNodes().size(), c.nodes) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Files, HostileValuesTest, ::testing::ValuesIn(kHostileCases));

// Bytes that are no UTF-8 are read as replacement characters, one for each
// byte, and the load tells how many there are and where the first stands in
// the text (a byte-order mark is no part of it; the file's own U+FFFD is no
// replacement). The next save writes the replacements, and the saved file
// reads back as it is.
TEST_F(ProjectFileTest, BytesThatAreNoUtf8AreReplacedAndTold)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const auto project = [](const QByteArray& title) { return R"({"nodes":[{"id":1,"title":")" + title + R"("}]})"; };
    // Builds the one repair message expected: the number of replaced bytes and the offset of the
    // first. Later places are not listed, so a text with several stray bytes still gives a single
    // entry.
    const auto told = [](int count, int offset) {
        return QStringList{QStringLiteral("项目文件中有 %1 个字节不是有效的UTF-8编码，已替换为“\uFFFD”（U+FFFD），第一个在位置 %2")
                               .arg(count)
                               .arg(offset)};
    };
    // In "A\xFF" "B" the literal is split because a hex escape takes every hex digit that follows,
    // and B is one. The offset 33 in the last case comes from 27 for the start of the title, 3
    // bytes for the first character and 3 for the file's own U+FFFD.
    struct Case { const char* what; QByteArray bytes; QString title; QStringList repairs; };
    // The title starts at offset 27 of the text.
    const Case cases[] = {
        {"UTF-8 after a byte-order mark", bom + project("气缸"), QStringLiteral("气缸"), {}},
        {"the file's own U+FFFD", project("A\xEF\xBF\xBD"), QStringLiteral("A\uFFFD"), {}},
        {"one stray byte", project("A\xFF" "B"), QStringLiteral("A\uFFFDB"), told(1, 28)},
        {"after a byte-order mark", bom + project("A\xFF" "B"), QStringLiteral("A\uFFFDB"), told(1, 28)},
        {"a sequence cut short", project("\xE4\xB8" "B"), QStringLiteral("\uFFFD\uFFFDB"), told(2, 27)},
        {"an encoded surrogate", project("\xED\xA0\x80"), QStringLiteral("\uFFFD\uFFFD\uFFFD"), told(3, 27)},
        {"an overlong slash", project("\xC0\xAF"), QStringLiteral("\uFFFD\uFFFD"), told(2, 27)},
        {"after the file's own U+FFFD", project("气\xEF\xBF\xBD\xFE"), QStringLiteral("气\uFFFD\uFFFD"), told(1, 33)},
    };
    for (const Case& c : cases) {
        const QString path = temp(QStringLiteral("text.json"));
        writeAll(path, c.bytes);
        testsupport::LogCapture quiet;
        ASSERT_TRUE(scene->loadFromFile(utf8(path))) << c.what;
        ASSERT_EQ(scene->getNodes().size(), 1) << c.what;
        EXPECT_EQ(scene->getNodes()[0]->getTitle(), c.title) << c.what;
        EXPECT_EQ(scene->loadRepairs(), c.repairs) << c.what << ": " << scene->loadRepairs().join('|').toStdString();

        // After the save the replacement characters are ordinary UTF-8 in the file. The second
        // load must therefore give the same title and report no repair.
        const QString saved = temp(QStringLiteral("saved.json"));
        ASSERT_TRUE(scene->saveToFile(utf8(saved))) << c.what;
        EXPECT_TRUE(readAll(saved).contains(c.title.toUtf8())) << c.what;
        ASSERT_TRUE(scene->loadFromFile(utf8(saved))) << c.what;
        EXPECT_EQ(scene->getNodes()[0]->getTitle(), c.title) << c.what;
        EXPECT_EQ(scene->loadRepairs(), QStringList()) << c.what;
    }
}

TEST_F(ProjectFileTest, SystemParameters)
{
    struct Case { const char* params; int restore; int delay; };
    // Values are not converted: the texts "7" and "1" count as missing and give -1 and 10. A
    // number is not enough for the delay unit either: 5 becomes 10, while 1 is kept.
    const Case cases[] = {
        {R"({"powerOnRestoreM":7,"delayUnitMs":5})", 7, 10},
        {R"({"delayUnitMs":1})", -1, 1},
        {R"({"powerOnRestoreM":"7","delayUnitMs":"1"})", -1, 10},
        {R"({})", -1, 10},
    };
    for (const Case& c : cases) {
        // Values that differ from the defaults are set first, so a missing or unusable member has
        // to be reset by the load. Otherwise the previous project's values would live on in the
        // next one.
        scene->powerOnRestoreM = 99;
        scene->delayUnitMs = 1;
        const std::string json = std::string(R"({"nodes":[],"systemParams":)") + c.params + "}";
        scene->deserialize(parse(json.c_str()));
        EXPECT_EQ(scene->powerOnRestoreM, c.restore) << c.params;
        EXPECT_EQ(scene->delayUnitMs, c.delay) << c.params;
    }
}

// The stores do not treat a missing key alike. Variables, parameter modules and coordinates are
// reset when their key is missing, but the devices stay until a "resources" object is present,
// even an empty one. The steps build on each other: the servo must survive the first call so that
// the second can be seen to remove it.
TEST_F(ProjectFileTest, StoreKeysReplaceOrResetTheirStores)
{
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    ResourceManager* registry = ResourceManager::getInstance();

    // Without "resources" the devices stay; with an empty object they go.
    scene->deserialize(parse(R"({"nodes":[]})"));
    EXPECT_NE(registry->getActuator(QStringLiteral("actuator_servo_1")), nullptr);
    EXPECT_EQ(ParameterLibrary::getInstance()->getModules().size(), 1);   // back to the built-in module
    EXPECT_TRUE(CoordinateTable::getAllCoordinates().isEmpty());
    EXPECT_TRUE(TypedVariableManager::getInstance()->getAllVariables().isEmpty());
    scene->deserialize(parse(R"({"nodes":[],"resources":{}})"));
    EXPECT_EQ(registry->getActuator(QStringLiteral("actuator_servo_1")), nullptr);

    scene->deserialize(parse(R"({"nodes":[],"parameter_modules":{"modules":[{"id":"builtin.slow_press","name":"X","params":[]}]},
                                 "coordinates":{"coordinates":[{"index":3,"x":1,"y":2,"z":3,"u":4}]}})"));
    // The record has the id of a built-in module but no flag saying so. Its name must replace the
    // built-in one, while the module still counts as built in.
    ParameterModule* builtin = ParameterLibrary::getInstance()->findById(QStringLiteral("builtin.slow_press"));
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(builtin->name, QStringLiteral("X"));
    EXPECT_TRUE(builtin->isBuiltin);
    EXPECT_EQ(CoordinateTable::getCoordinate(3).u, 4.0);
}

TEST_F(ProjectFileTest, LoadReplacesTheGraphAndAnnouncesEachChange)
{
    makeNode(QStringLiteral("old"));
    // The spies start after the old node was made, so that node is counted just once, as the
    // removal the load causes.
    QSignalSpy removed(scene.get(), &Scene::nodeRemoved);
    QSignalSpy added(scene.get(), &Scene::nodeAdded);
    QSignalSpy edgesAdded(scene.get(), &Scene::edgeAdded);
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(added.count(), 5);
    EXPECT_EQ(edgesAdded.count(), 4);
    // Being in the list is not enough for an object to be seen: its graphics item must also have
    // been put into the canvas scene of this document.
    for (const auto& node : scene->getNodes())
        EXPECT_EQ(node->getGrNode()->scene(), scene->getFcScene().data());
    for (const auto& edge : scene->getEdges())
        EXPECT_EQ(edge->getGrEdge()->scene(), scene->getFcScene().data());

    // A file with nodes and no edges restarts the edge counter.
    scene->deserialize(parse(R"({"nodes":[{"id":4}]})"));
    // The full project left the edge counter at 20004, so the 0 shows a real restart. The node
    // counter follows the id, not the count: one node with id 4 gives 4.
    EXPECT_EQ(Edge::m_count, 0u);
    EXPECT_EQ(Node::m_count, 4u);
}

TEST_F(ProjectFileTest, SaveFailuresAreReported)
{
    const QString blocker = temp(QStringLiteral("a_file"));
    writeAll(blocker, "x");
    makeNode();
    // Both paths fail on opening: the first names a regular file as its parent directory, the
    // second is itself a directory.
    for (const QString& path : {blocker + QStringLiteral("/project.json"), dir.path()}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(scene->saveToFile(utf8(path))) << path.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("打开文件失败 %1:").arg(path)));
        EXPECT_FALSE(scene->getLastError().isEmpty());
    }
    EXPECT_EQ(readAll(blocker), QByteArray("x"));

    // A good save replaces the file and leaves no temporary file behind.
    const QString target = temp(QStringLiteral("project.json"));
    writeAll(target, "old content");
    ASSERT_TRUE(scene->saveToFile(utf8(target)));
    EXPECT_TRUE(readAll(target).startsWith("{\n  \"id\": 10086"));
    // The two files are a_file and project.json.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ProjectFileTest, AnEdgeWithADeadEndIsNotWritten)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto elsewhere = std::make_shared<Scene>();
    auto stranger = std::make_shared<Node>(elsewhere, QStringLiteral("S"));
    stranger->initUi({0}, {});
    // The edge leads from a node of this scene to one of another, so its far end can be destroyed
    // while the edge itself stays in the list. One input was asked for, and index 2 is still
    // valid: the list holds other inputs as well.
    connect(a->getOutputs()[0], stranger->getInputs()[2]);
    ASSERT_EQ(scene->getEdges().size(), 1);
    // Both owners have to go before the socket does. The edge's weak pointer does not keep it
    // alive, and serialize then finds nothing to lock.
    stranger.reset();
    elsewhere.reset();   // the node and its sockets are gone

    testsupport::LogCapture log;
    const rapidjson::Document doc = scene->serialize();
    // Leaving the edge out keeps the file free of a connection whose socket id cannot be written.
    // The log names the edge by its id, 20001, the first one given out.
    EXPECT_EQ(doc["edges"].Size(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("[Scene::serialize] 连线ID=20001 的端点Socket已不存在，未写入文件")));
}

TEST_F(ProjectFileTest, LoadingClearsNodeLocalVariablesOfTheOldProject)
{
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    ASSERT_EQ(TypedVariableManager::getInstance()->getAllLocalVariables().size(), 1);
    // clear is called directly here, without a load after it. It drops the variables local to
    // nodes, whose nodes go with it, and leaves the global one in place.
    scene->clear();
    EXPECT_TRUE(TypedVariableManager::getInstance()->getAllLocalVariables().isEmpty());
    EXPECT_EQ(TypedVariableManager::getInstance()->getAllGlobalVariables().size(), 1);
}

} // namespace

namespace {

// What a failed load must leave exactly as it was: the graph, the id
// counters and every store.
struct OpenProject {
    QList<std::shared_ptr<Node>> nodes;
    QList<std::shared_ptr<Edge>> edges;
    quint32 nodeCount, edgeCount, socketCount;
    QStringList actuators;
    QJsonObject variables;
    QJsonObject modules;
    QJsonObject coordinates;
    int powerOnRestoreM;

    // The initializers must follow the order of the members. The three counters have the same
    // type, so swapping two of them would compile unnoticed; the order is node, edge, socket.
    static OpenProject of(const Scene& scene)
    {
        return {scene.getNodes(),
                scene.getEdges(),
                Node::m_count,
                Edge::m_count,
                Socket::m_count,
                ResourceManager::getInstance()->getActuatorIds(),
                TypedVariableManager::getInstance()->serialize(),
                ParameterLibrary::getInstance()->serialize(),
                CoordinateTable::serialize(),
                scene.powerOnRestoreM};
    }
    // The stores compare by their serialized JSON, so this notices a change of content that leaves
    // the counts equal, which Snapshot with its bare number of modules would miss.
    bool operator==(const OpenProject& o) const
    {
        return nodes == o.nodes && edges == o.edges && nodeCount == o.nodeCount && edgeCount == o.edgeCount &&
               socketCount == o.socketCount && actuators == o.actuators && variables == o.variables &&
               modules == o.modules && coordinates == o.coordinates && powerOnRestoreM == o.powerOnRestoreM;
    }
};

// The fixture is read anew on each call, so every case changes a copy of its own. QJsonObject
// sorts its keys, so texts made from it have another key order than the fixture, and loading must
// not depend on that order.
QJsonObject fullProject()
{
    return QJsonDocument::fromJson(readAll(testsupport::fixturePath(QStringLiteral("graph/full_project.json")))).object();
}

// The full project with `value` appended to its array `key`.
QByteArray withAppended(const char* key, const QJsonValue& value)
{
    QJsonObject root = fullProject();
    QJsonArray array = root.value(QLatin1String(key)).toArray();
    array.append(value);
    // toArray returned a copy, so the longer array has to be put back into the root or the
    // appended value would be lost.
    root.insert(QLatin1String(key), array);
    return QJsonDocument(root).toJson();
}

QByteArray without(const char* key)
{
    QJsonObject root = fullProject();
    root.remove(QLatin1String(key));
    return QJsonDocument(root).toJson();
}

// These files are valid JSON, so the parser lets them through and the refusal comes from their
// content. Places in the messages count from 1: the fixture has 5 nodes and 4 edges, so an
// appended element is node 6 or edge 5. Good elements before the bad one must leave no trace in
// the graph, the counters or the stores.
TEST_F(ProjectFileTest, FilesThatFailLateLeaveTheOpenProjectAndItsStores)
{
    struct Case { const char* name; QByteArray bytes; const char* error; };
    const Case cases[] = {
        {"a bad node after good ones", withAppended("nodes", QJsonValue(7)),
         "项目文件格式错误：第 6 个节点不是JSON对象"},
        {"a bad edge after good ones", withAppended("edges", QJsonArray{1, 2}),
         "项目文件格式错误：第 5 个连线不是JSON对象"},
        {"no nodes array", without("nodes"), "该文件不是项目文件：缺少节点列表 \"nodes\""},
        {"an empty object", QByteArray("{}"), "该文件不是项目文件：缺少节点列表 \"nodes\""},
        {"a settings file", QByteArray(R"({"geometry":"AdnQywADAAA=","recentFiles":["a.json"]})"),
         "该文件不是项目文件：缺少节点列表 \"nodes\""},
        {"nodes that are no array", QByteArray(R"({"nodes":{"id":1},"variables":{}})"),
         "该文件不是项目文件：缺少节点列表 \"nodes\""},
    };
    ASSERT_TRUE(loadFixture(QStringLiteral("full_project.json")));
    CoordinateTable::setCoordinate(2, 1, 2, 3, 4);   // differs from every case's own
    const OpenProject before = OpenProject::of(*scene);
    // With no devices loaded, the comparisons below could not tell a store that was kept from one
    // that was emptied.
    ASSERT_FALSE(before.actuators.isEmpty());
    for (const Case& c : cases) {
        const QString path = temp(QStringLiteral("late.json"));
        writeAll(path, c.bytes);
        testsupport::LogCapture log;
        EXPECT_FALSE(scene->loadFromFile(utf8(path))) << c.name;
        EXPECT_EQ(scene->getLastError(), QString::fromUtf8(c.error)) << c.name;
        EXPECT_TRUE(OpenProject::of(*scene) == before) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("反序列化失败 "))) << c.name;

        // The document refuses the same when it is handed over directly.
        rapidjson::Document doc;
        // The bytes are parsed here directly, without readProjectFile, so loadDocument has to make
        // the refusal on its own.
        doc.Parse(c.bytes.constData(), size_t(c.bytes.size()));
        EXPECT_FALSE(scene->loadDocument(doc)) << c.name;
        EXPECT_TRUE(OpenProject::of(*scene) == before) << c.name;
    }
}

// `nodeId` is the id the first node must have after the load, which can differ from the one in the
// file.
struct IdCase { const char* name; const char* json; quint32 nodeId; };

void PrintTo(const IdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class IdBoundTest : public ProjectFileTest, public ::testing::WithParamInterface<IdCase> {};

// A stored node id of 20000 must come out as 10000, while 20001 is out of range and the node gets
// 1. In the second case the other node keeps 2, so the first one, whose id is too large, gets 3,
// the next free above it.
const IdCase kIdCases[] = {
        {"largest unsigned ids", R"({"nodes":[{"id":4294967295,"inputs":[{"id":4294967295,"socket_Type":1},
            {"id":4294967294,"socket_Type":1}],"outputs":[{"id":4294967293,"socket_Type":2}]}],
            "edges":[{"id":4294967295,"strat":4294967293,"end":4294967294}]})", 1},
        {"largest signed ids", R"({"nodes":[{"id":2147483647,"outputs":[{"id":2147483647,"socket_Type":2}]},
            {"id":2,"inputs":[{"id":7,"socket_Type":1},{"id":8,"socket_Type":1},{"id":9,"socket_Type":1}]}],
            "edges":[{"id":2147483647,"strat":2147483647,"end":9}]})", 3},
        {"a node id the image cannot key", R"({"nodes":[{"id":3000000}]})", 1},
        {"the largest stored node id kept", R"({"nodes":[{"id":20000}]})", 10000},
        {"the smallest stored node id out of range", R"({"nodes":[{"id":20001}]})", 1},
};

TEST_P(IdBoundTest, NewIdsNeitherWrapNorCollide)
{
    const IdCase& c = GetParam();
    {
        writeAll(temp(QStringLiteral("ids.json")), QByteArray(c.json));
        ASSERT_TRUE(scene->loadFromFile(utf8(temp(QStringLiteral("ids.json"))))) << c.name;
        EXPECT_EQ(scene->getNodes().first()->id, c.nodeId) << c.name;
        // New ids are taken above these counters, so each counter has to stay within its bound
        // after a load. A counter left at 4294967295 would wrap to 0 with the next id.
        EXPECT_LE(Node::m_count, nodeids::kLargestKept) << c.name;
        EXPECT_LE(Edge::m_count, Edge::kLargestId) << c.name;
        EXPECT_LE(Socket::m_count, Socket::kLargestId) << c.name;

        // Edges that named a replaced socket id still connect.
        const rapidjson::Document file = parse(c.json);
        // HasMember has to come first: rapidjson's operator[] asserts when the member does not
        // exist, and several cases have no "edges".
        const rapidjson::SizeType edgesInFile = file.HasMember("edges") ? file["edges"].Size() : 0;
        EXPECT_EQ(scene->getEdges().size(), qsizetype(edgesInFile)) << c.name;

        // What is made next gets ids above all loaded ones, none 0.
        QSet<quint32> socketIds;
        // The loaded ids are collected before the new node is made; afterwards its own sockets
        // would be in the set and each check below would fail.
        for (const auto& node : scene->getNodes())
            for (const auto& list : {node->getInputs(), node->getOutputs()})
                for (const auto& socket : list)
                    socketIds.insert(socket->id);
        auto fresh = makeNode(QStringLiteral("new"), 1, 1);
        EXPECT_GT(fresh->id, 0u) << c.name;
        for (const auto& node : scene->getNodes())
            EXPECT_TRUE(node == fresh || node->id != fresh->id) << c.name;
        for (const auto& list : {fresh->getInputs(), fresh->getOutputs()})
            for (const auto& socket : list) {
                EXPECT_GT(socket->id, 0u) << c.name;
                EXPECT_FALSE(socketIds.contains(socket->id)) << c.name;
            }
        // The edge joins two sockets of the new node, so both ends have freshly given ids and the
        // loaded graph is left as it was.
        auto edge = connect(fresh->getOutputs()[0], fresh->getInputs()[2]);
        EXPECT_GT(edge->id, 0u) << c.name;
        for (const auto& other : scene->getEdges())
            EXPECT_TRUE(other == edge || other->id != edge->id) << c.name;
    }
}
INSTANTIATE_TEST_SUITE_P(Files, IdBoundTest, ::testing::ValuesIn(kIdCases));

// The first node in file order keeps the shared id 1 and the later one gets 2, the next free.
// Titles are checked along with the ids to show which node was changed.
TEST_F(ProjectFileTest, DuplicateNodeIdsAreRepairedAndNoNodeIsLost)
{
    testsupport::LogCapture log;
    ASSERT_TRUE(loadFixture(QStringLiteral("node_ids_collide.json")));
    const auto nodes = scene->getNodes();
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0]->getTitle(), QStringLiteral("传送带"));
    EXPECT_EQ(nodes[0]->id, 1u);
    EXPECT_EQ(nodes[1]->getTitle(), QStringLiteral("分拣气缸"));
    EXPECT_EQ(nodes[1]->id, 2u);
    EXPECT_EQ(Node::m_count, 2u);
    // The places here count from 0, as in the message about a dropped edge, while the messages
    // that refuse a file count from 1.
    EXPECT_TRUE(log.contains(QStringLiteral("[Scene] 节点ID=1 重复: 节点 #0「传送带」保留该ID，节点 #1「分拣气缸」改用新ID=2")));
    // Edges name sockets and not nodes, so giving a node a new id must not cost it its connection.
    EXPECT_EQ(scene->getEdges().size(), 1);
}

} // namespace
