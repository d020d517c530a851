// The sockets a load makes (fixed inputs the file lacks, inputs padded to
// the content's count) and the sockets it gives new ids take ids that no
// socket of the file holds and no edge of the file names, wherever the
// socket counter stands when the file is opened: an edge whose socket the
// file does not hold is dropped and told, never attached to a socket the
// load made, and one that names a socket the load gave a new id follows
// it. An edge without an id it may keep takes one no edge of the file
// holds.
#include "graph_fixture.h"
#include "kept_sockets.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <string>

using namespace graphtest;

namespace {

// A node with its two fixed inputs, one user input and one output, whose
// sockets have the ids first, first + 1, ... first + 3.
QJsonObject nodeObject(int id, const char* title, qint64 first)
{
    return QJsonObject{
        {"id", id},
        {"title", QString::fromUtf8(title)},
        {"inputs", listedInputs({first, 1, first + 3, 1})},
        {"outputs", listedOutputs({first, 1, first + 3, 1})},
        {"Content", QJsonObject{{"object_title", QString::fromUtf8(title)},
                                {"input_socket_count", 1},
                                {"output_socket_count", 1}}}};
}

// The bundled example's graph: 传送带 (sockets 300001 to 300004) and
// 分拣气缸 (300005 to 300008), joined by the edge 300004 -> 300007.
QJsonObject conveyor()
{
    return QJsonObject{{"nodes", QJsonArray{nodeObject(1, "传送带", 300001), nodeObject(2, "分拣气缸", 300005)}},
                       {"edges", QJsonArray{edgeObject(20001, 300004, 300007)}}};
}

void setNode(QJsonObject& root, int at, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray nodes = root.value("nodes").toArray();
    QJsonObject node = nodes.at(at).toObject();
    edit(node);
    nodes.replace(at, node);
    root.insert("nodes", nodes);
}

void addEdges(QJsonObject& root, const QList<std::pair<qint64, qint64>>& ends)
{
    QJsonArray edges = root.value("edges").toArray();
    for (const auto& [start, end] : ends)
        edges.append(edgeObject(20001 + edges.size(), start, end));
    root.insert("edges", edges);
}

// Ids that a socket the load makes or gives a new id takes at one or
// another of the counters below, each named by an edge from 分拣气缸's
// output: 传送带's former inputs and ids past the file's.
const QList<std::pair<qint64, qint64>> kEdgesToFreeIds{{300008, 300001}, {300008, 300002}, {300008, 300003},
                                                      {300008, 300009}, {300008, 300010}, {300008, 300011},
                                                      {300008, 300012}};
// The same ids, each named as the start of an edge to 传送带's first input.
const QList<std::pair<qint64, qint64>> kEdgesFromFreeIds{
    {300008, 300001}, {300009, 300001}, {300010, 300001}, {300011, 300001}, {300012, 300001}};

// Where an edge of the open document runs: node title, list and index of
// each end.
QString endText(const std::shared_ptr<Socket>& socket)
{
    if (!socket)
        return QStringLiteral("(none)");
    const std::shared_ptr<Node> node = socket->getNode().lock();
    const bool input = node && node->getInputs().contains(socket);
    return QStringLiteral("%1.%2%3")
        .arg(node ? node->getTitle() : QStringLiteral("?"), input ? QStringLiteral("in") : QStringLiteral("out"))
        .arg(input ? node->getInputs().indexOf(socket) : (node ? node->getOutputs().indexOf(socket) : -1));
}

QStringList edgeTexts(const Scene& scene)
{
    QStringList texts;
    for (const std::shared_ptr<Edge>& edge : scene.getEdges())
        texts << endText(edge->getStartSocket().lock()) + QStringLiteral(" -> ") + endText(edge->getEndSocket().lock());
    return texts;
}

std::string lines(const QStringList& texts)
{
    return texts.join(QLatin1Char('\n')).toStdString();
}

const char* const kBeltPadded =
    "节点 #1「传送带」的输入连接点数“input_socket_count” 1 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
    "已按 1 补齐连接点";
const char* const kBeltFixedInputs = "节点 #1「传送带」缺少固定输入连接点（急停输入、暂停输入），已补齐";

// The lines of edges `first` to `last` (positions in the file, from 1)
// dropped for a missing socket.
QStringList dropped(int first, int last)
{
    QStringList lines;
    for (int position = first; position <= last; ++position)
        lines << QStringLiteral("第 %1 条连线（ID %2）的端点连接点不存在，已丢弃").arg(position).arg(20000 + position);
    return lines;
}

struct DamageCase {
    const char* what;
    std::function<void(QJsonObject&)> damage;
    QStringList edges;   // where the edges kept run
    QStringList told;
};

void PrintTo(const DamageCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

const QList<DamageCase>& damageCases()
{
    static const QList<DamageCase> cases{
        {"a sound file", [](QJsonObject&) {}, {"传送带.out0 -> 分拣气缸.in2"}, {}},
        {"edges to sockets no node has, the inputs intact",
         [](QJsonObject& root) { addEdges(root, kEdgesToFreeIds.mid(3)); },
         {"传送带.out0 -> 分拣气缸.in2"},
         dropped(2, 5)},
        {"传送带 without its input list, an edge to its user input",
         [](QJsonObject& root) {
             setNode(root, 0, [](QJsonObject& node) { node.remove("inputs"); });
             addEdges(root, {{300008, 300003}});
         },
         {"传送带.out0 -> 分拣气缸.in2"},
         QStringList{kBeltPadded} + dropped(2, 2)},
        {"传送带 with an empty input list, edges to every id a made socket may take",
         [](QJsonObject& root) {
             setNode(root, 0, [](QJsonObject& node) { node.insert("inputs", QJsonArray()); });
             addEdges(root, kEdgesToFreeIds);
         },
         {"传送带.out0 -> 分拣气缸.in2"},
         QStringList{kBeltFixedInputs, kBeltPadded} + dropped(2, 8)},
        {"分拣气缸 removed with its edge kept, 传送带 with an empty input list",
         [](QJsonObject& root) {
             root.insert("nodes", QJsonArray{root.value("nodes").toArray().at(0)});
             setNode(root, 0, [](QJsonObject& node) { node.insert("inputs", QJsonArray()); });
         },
         {},
         QStringList{kBeltFixedInputs, kBeltPadded} + dropped(1, 1)},
        // The second holder of 300004 takes a new id, which is none that an
        // edge names: the edges from the ids no socket holds have no start.
        {"an output id twice, edges from ids no socket holds",
         [](QJsonObject& root) {
             setNode(root, 1, [](QJsonObject& node) {
                 node.insert("outputs", QJsonArray{socketObject(300004, 0, 3, 2)});
             });
             addEdges(root, kEdgesFromFreeIds);
         },
         {"传送带.out0 -> 分拣气缸.in2"},
         QStringList{"连接点ID 300004 出现了 2 次，其余连接点已改用新ID"} + dropped(2, 6)},
    };
    return cases;
}

class LoadSocketIdsTest : public GraphTest, public ::testing::WithParamInterface<DamageCase> {};

// The counter at start-up, after the window's first node took 300001 and
// 300002, amid the file's ids and past them: the made sockets take other
// ids at each.
TEST_P(LoadSocketIdsTest, KeepsTheEdgesTheFileJoinsAndDropsTheRest)
{
    const DamageCase& c = GetParam();
    installFakeContent();
    QJsonObject root = conveyor();
    c.damage(root);
    const rapidjson::Document doc = parse(QJsonDocument(root).toJson().constData());
    ASSERT_FALSE(doc.HasParseError());

    for (quint32 counter = 300000; counter <= 300012; ++counter) {
        SCOPED_TRACE(::testing::Message() << "socket counter " << counter);
        Socket::m_count = counter;
        testsupport::LogCapture quiet;
        ASSERT_TRUE(scene->loadDocument(doc));
        EXPECT_EQ(lines(scene->loadRepairs()), lines(c.told));
        EXPECT_EQ(lines(edgeTexts(*scene)), lines(c.edges));

        // What the load took is what it saves: the saved document holds the
        // same edges and reopens without a repair.
        const rapidjson::Document saved = scene->serialize();
        ASSERT_TRUE(scene->loadDocument(saved));
        EXPECT_EQ(lines(scene->loadRepairs()), "");
        EXPECT_EQ(lines(edgeTexts(*scene)), lines(c.edges));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadSocketIdsTest, ::testing::ValuesIn(damageCases()));

// Every socket id of the open document, in the nodes' order, inputs first.
QList<qint64> allSocketIds(const Scene& scene)
{
    QList<qint64> ids;
    for (const std::shared_ptr<Node>& node : scene.getNodes())
        ids << socketIds(node->getInputs()) << socketIds(node->getOutputs());
    return ids;
}

bool unique(const QList<qint64>& ids)
{
    return QSet<qint64>(ids.cbegin(), ids.cend()).size() == ids.size();
}

struct UnreadIdCase {
    const char* what;
    QJsonValue id;   // the "id" of the sockets that have none to keep; undefined: no such member
    // The line told of such a socket, named `socket`, that now has `id`.
    std::function<QString(const QString& socket, quint32 id)> told;
};

void PrintTo(const UnreadIdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

QString notAnId(const QString& socket, quint32 id)
{
    return socket + QStringLiteral("的“id”不是非负整数，已改为 %1").arg(id);
}

const QList<UnreadIdCase>& unreadIdCases()
{
    static const QList<UnreadIdCase> cases{
        {"no id", QJsonValue(QJsonValue::Undefined),
         [](const QString& socket, quint32 id) { return socket + QStringLiteral("缺少“id”，已设为 %1").arg(id); }},
        {"a fraction", 1.5, notAnId},
        {"a string", QStringLiteral("x"), notAnId},
        {"a negative number", -5, notAnId},
        {"null", QJsonValue(QJsonValue::Null), notAnId},
        {"2 to the 32nd", qint64(4294967296),
         [](const QString&, quint32 id) { return QStringLiteral("连接点ID 4294967296 超出上限，已改为 %1").arg(id); }},
        // Written 1.8446744073709552e+19: a value beyond 64 bits is an
        // integer however the file writes it.
        {"2 to the 64th", 18446744073709551616.0,
         [](const QString&, quint32 id) {
             return QStringLiteral("连接点ID 18446744073709551616 超出上限，已改为 %1").arg(id);
         }},
    };
    return cases;
}

class UnreadSocketIdTest : public GraphTest, public ::testing::WithParamInterface<UnreadIdCase> {};

// 分拣气缸 with its fixed inputs only and the outputs 300010, one without an
// id it may keep and 300012, the edge 300012 -> 传送带's user input, and
// 传送带's emergency stop input without an id either; further edges name
// ids no socket of the file holds, each of which one of the two sockets
// took from the counter at one or another counter. Both sockets take ids
// that no socket holds and no edge names, each told with the id it has, and
// the one edge the file joins leaves the socket it names.
TEST_P(UnreadSocketIdTest, TheSocketTakesAnIdNoSocketHoldsAndNoEdgeNames)
{
    const UnreadIdCase& c = GetParam();
    installFakeContent();
    const auto withId = [&c](QJsonObject socket) {
        if (c.id.isUndefined())
            socket.remove("id");
        else
            socket.insert("id", c.id);
        return socket;
    };
    QJsonObject root = conveyor();
    setNode(root, 0, [&](QJsonObject& belt) {
        QJsonArray inputs = belt.value("inputs").toArray();
        inputs.replace(0, withId(inputs.at(0).toObject()));
        belt.insert("inputs", inputs);
    });
    setNode(root, 1, [&](QJsonObject& sorter) {
        sorter.insert("inputs", listedInputs({300005, 0, 0, 0}));
        sorter.insert("outputs", QJsonArray{socketObject(300010, 0, 3, 2), withId(socketObject(0, 1, 3, 2)),
                                            socketObject(300012, 2, 3, 2)});
        QJsonObject content = sorter.value("Content").toObject();
        content.insert("input_socket_count", 0);
        content.insert("output_socket_count", 3);
        sorter.insert("Content", content);
    });
    root.insert("edges", QJsonArray{edgeObject(20001, 300012, 300003)});
    const QList<qint64> namedFreeIds{300001, 300007, 300008, 300009, 300011, 300013,
                                     300014, 300015, 300016, 300017, 300018, 300019};
    for (qint64 id : namedFreeIds)
        addEdges(root, {{id, 300006}});
    const rapidjson::Document doc = parse(QJsonDocument(root).toJson().constData());
    ASSERT_FALSE(doc.HasParseError());

    const QStringList kept{"分拣气缸.out2 -> 传送带.in2"};
    for (quint32 counter = 300000; counter <= 300014; ++counter) {
        SCOPED_TRACE(::testing::Message() << "socket counter " << counter);
        Socket::m_count = counter;
        testsupport::LogCapture quiet;
        ASSERT_TRUE(scene->loadDocument(doc));
        ASSERT_EQ(scene->getNodes().size(), 2);
        const Socket& beltInput = *scene->getNodes().at(0)->getInputs().at(0);
        const Socket& sorterOutput = *scene->getNodes().at(1)->getOutputs().at(1);
        const QStringList told = QStringList{c.told(QStringLiteral("节点 #1「传送带」的第 1 个输入连接点"), beltInput.id),
                                             c.told(QStringLiteral("节点 #2「分拣气缸」的第 2 个输出连接点"), sorterOutput.id)}
                                 + dropped(2, 1 + int(namedFreeIds.size()));
        EXPECT_EQ(lines(scene->loadRepairs()), lines(told));
        EXPECT_EQ(lines(edgeTexts(*scene)), lines(kept));
        const QList<qint64> ids = allSocketIds(*scene);
        EXPECT_TRUE(unique(ids)) << ::testing::PrintToString(ids);

        // The ids it gave are the document's: saved, they reopen as they are.
        const rapidjson::Document saved = scene->serialize();
        ASSERT_TRUE(scene->loadDocument(saved));
        EXPECT_EQ(lines(scene->loadRepairs()), "");
        EXPECT_EQ(lines(edgeTexts(*scene)), lines(kept));
        EXPECT_EQ(allSocketIds(*scene), ids);
    }
}

INSTANTIATE_TEST_SUITE_P(Ids, UnreadSocketIdTest, ::testing::ValuesIn(unreadIdCases()));

// A file holding the largest socket id: the sockets the load makes (传送带's
// inputs, which the file lacks) and those of a node added afterwards take
// the lowest free ids, within the limit, so that the saved project reopens
// as it was, telling nothing.
TEST_F(GraphTest, AtTheLargestSocketIdNewSocketsTakeTheLowestFreeIds)
{
    installFakeContent();
    QJsonObject root = conveyor();
    setNode(root, 0, [](QJsonObject& belt) { belt.insert("inputs", QJsonArray()); });
    setNode(root, 1, [](QJsonObject& sorter) {
        sorter.insert("outputs", QJsonArray{socketObject(Socket::kLargestId, 0, 3, 2)});
    });
    addEdges(root, {{Socket::kLargestId, 300002}});
    const rapidjson::Document doc = parse(QJsonDocument(root).toJson().constData());
    ASSERT_FALSE(doc.HasParseError());
    testsupport::LogCapture quiet;
    ASSERT_TRUE(scene->loadDocument(doc));
    EXPECT_EQ(lines(scene->loadRepairs()),
              lines(QStringList{kBeltFixedInputs, kBeltPadded, "第 2 条连线（ID 20002）的端点连接点不存在，已丢弃"}));
    EXPECT_EQ(lines(edgeTexts(*scene)), "传送带.out0 -> 分拣气缸.in2");
    EXPECT_EQ(Socket::m_count, Socket::kLargestId);
    const QList<qint64> loaded = allSocketIds(*scene);
    EXPECT_TRUE(unique(loaded)) << ::testing::PrintToString(loaded);
    EXPECT_LE(*std::max_element(loaded.cbegin(), loaded.cend()), qint64(Socket::kLargestId));

    // The new node's sockets, in the order it makes them (the fixed inputs,
    // the user inputs, the outputs, then one more input), take the lowest
    // ids no socket holds.
    const std::shared_ptr<Node> added = makeNode(QStringLiteral("新"), 2, 2);
    added->updateSockets(3, 2);
    QList<qint64> lowestFree;
    for (qint64 id = 1; lowestFree.size() < 7; ++id) {
        if (!loaded.contains(id))
            lowestFree << id;
    }
    EXPECT_EQ(socketIds(added->getInputs()), lowestFree.mid(0, 4) + lowestFree.mid(6, 1));
    EXPECT_EQ(socketIds(added->getOutputs()), lowestFree.mid(4, 2));
    const QList<qint64> ids = allSocketIds(*scene);
    EXPECT_TRUE(unique(ids));

    const rapidjson::Document saved = scene->serialize();
    ASSERT_TRUE(scene->loadDocument(saved));
    EXPECT_EQ(lines(scene->loadRepairs()), "");
    EXPECT_EQ(allSocketIds(*scene), ids);
    EXPECT_EQ(lines(edgeTexts(*scene)), "传送带.out0 -> 分拣气缸.in2");
}

// An edge object with no "id".
QJsonObject edgeWithoutId(qint64 start, qint64 end)
{
    return QJsonObject{{"edge_type", 1}, {"strat", start}, {"end", end}};
}

// 分拣气缸's user input (300007, the end of the file's edge) with `id`.
void setSorterInputId(QJsonObject& root, const QJsonValue& id)
{
    setNode(root, 1, [&id](QJsonObject& sorter) {
        QJsonArray inputs = sorter.value("inputs").toArray();
        QJsonObject input = inputs.at(2).toObject();
        input.insert("id", id);
        inputs.replace(2, input);
        sorter.insert("inputs", inputs);
    });
}

// The line told of 分拣气缸's user input, whose file id `fileId` is out of
// range, with the id it has in `scene`.
QString sorterInputRenumbered(const Scene& scene, const char* fileId)
{
    return QStringLiteral("连接点ID %1 超出上限，已改为 %2")
        .arg(QString::fromUtf8(fileId))
        .arg(scene.getNodes().at(1)->getInputs().at(2)->id);
}

QList<quint32> edgeIds(const Scene& scene)
{
    QList<quint32> ids;
    for (const std::shared_ptr<Edge>& edge : scene.getEdges())
        ids << edge->id;
    return ids;
}

struct EdgeIdCase {
    const char* what;
    std::function<void(QJsonObject&)> edit;       // of conveyor()
    std::function<QStringList(const Scene&)> told;   // of the document as loaded
    QStringList edges;                             // where the edges kept run
    QList<quint32> edgeIds;
};

void PrintTo(const EdgeIdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

const QList<EdgeIdCase>& edgeIdCases()
{
    static const QList<EdgeIdCase> cases{
        // The constructor's id of the first edge is the second's.
        {"an edge without an id before the edge 20001",
         [](QJsonObject& root) {
             root.insert("edges", QJsonArray{edgeWithoutId(300004, 300008), edgeObject(20001, 300005, 300003)});
         },
         [](const Scene&) { return QStringList{"第 1 条连线缺少“id”，已设为 20002"}; },
         {"传送带.out0 -> 分拣气缸.out0", "分拣气缸.in0 -> 传送带.in2"},
         {20002, 20001}},
        {"an edge whose id is text before the edge 20001",
         [](QJsonObject& root) {
             QJsonObject first = edgeObject(0, 300004, 300007);
             first.insert("id", QStringLiteral("20001"));
             root.insert("edges", QJsonArray{first, edgeObject(20001, 300008, 300003)});
         },
         [](const Scene&) { return QStringList{"第 1 条连线的“id”不是非负整数，已改为 20002"}; },
         {"传送带.out0 -> 分拣气缸.in2", "分拣气缸.out0 -> 传送带.in2"},
         {20002, 20001}},
        {"edges without an id after the file's",
         [](QJsonObject& root) {
             root.insert("edges", QJsonArray{edgeObject(20005, 300004, 300007), edgeWithoutId(300008, 300003),
                                             edgeWithoutId(300008, 300002)});
         },
         [](const Scene&) { return QStringList{"第 2 条连线缺少“id”，已设为 20006", "第 3 条连线缺少“id”，已设为 20007"}; },
         {"传送带.out0 -> 分拣气缸.in2", "分拣气缸.out0 -> 传送带.in2", "分拣气缸.out0 -> 传送带.in1"},
         {20005, 20006, 20007}},
        // Dropped, it is named by its place alone.
        {"an edge without an id to a socket no node has",
         [](QJsonObject& root) {
             root.insert("edges", QJsonArray{edgeWithoutId(300004, 300099), edgeObject(20001, 300004, 300007)});
         },
         [](const Scene&) { return QStringList{"第 1 条连线的端点连接点不存在，已丢弃"}; },
         {"传送带.out0 -> 分拣气缸.in2"},
         {20001}},
        // A repeat is named by its place in the file, also after an edge
        // the load dropped.
        {"an id repeated after a dropped edge",
         [](QJsonObject& root) {
             root.insert("edges", QJsonArray{edgeObject(20001, 300004, 300099), edgeObject(20002, 300004, 300007),
                                             edgeObject(20002, 300008, 300003)});
         },
         [](const Scene&) {
             return QStringList{"第 1 条连线（ID 20001）的端点连接点不存在，已丢弃",
                                "第 3 条连线的ID 20002 重复或超出上限，已改为 20003"};
         },
         {"传送带.out0 -> 分拣气缸.in2", "分拣气缸.out0 -> 传送带.in2"},
         {20002, 20003}},
        // The socket takes a new id; the edge that names the file's id
        // follows it.
        {"an edge to a socket of id 2 to the 32nd",
         [](QJsonObject& root) {
             setSorterInputId(root, qint64(4294967296));
             root.insert("edges", QJsonArray{edgeObject(20001, 300004, qint64(4294967296))});
         },
         [](const Scene& scene) { return QStringList{sorterInputRenumbered(scene, "4294967296")}; },
         {"传送带.out0 -> 分拣气缸.in2"},
         {20001}},
        {"an edge from a socket of id 10 to the 20th",
         [](QJsonObject& root) {
             setNode(root, 0, [](QJsonObject& belt) {
                 QJsonObject output = socketObject(0, 0, 3, 2);
                 output.insert("id", 1e20);
                 belt.insert("outputs", QJsonArray{output});
             });
             QJsonObject edge = edgeObject(20001, 0, 300007);
             edge.insert("strat", 1e20);
             root.insert("edges", QJsonArray{edge});
         },
         [](const Scene& scene) {
             return QStringList{QStringLiteral("连接点ID 100000000000000000000 超出上限，已改为 %1")
                                    .arg(scene.getNodes().at(0)->getOutputs().at(0)->id)};
         },
         {"传送带.out0 -> 分拣气缸.in2"},
         {20001}},
        {"an edge to an id of 2 to the 32nd no socket has",
         [](QJsonObject& root) { root.insert("edges", QJsonArray{edgeObject(20001, 300004, qint64(4294967297))}); },
         [](const Scene&) { return QStringList{"第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"}; },
         {},
         {}},
    };
    return cases;
}

class EdgeIdTest : public GraphTest, public ::testing::WithParamInterface<EdgeIdCase> {};

// An edge whose file gives no id it may keep takes one no edge of the file
// holds, told with it, and an end naming a socket by an id too wide for 32
// bits follows that socket to its new id; the saved document reopens with
// the same edges, ids and ends, telling nothing.
TEST_P(EdgeIdTest, TakesAnIdNoEdgeHoldsAndKeepsItsSockets)
{
    const EdgeIdCase& c = GetParam();
    installFakeContent();
    QJsonObject root = conveyor();
    c.edit(root);
    const rapidjson::Document doc = parse(QJsonDocument(root).toJson().constData());
    ASSERT_FALSE(doc.HasParseError());
    testsupport::LogCapture quiet;
    ASSERT_TRUE(scene->loadDocument(doc));
    EXPECT_EQ(lines(scene->loadRepairs()), lines(c.told(*scene)));
    EXPECT_EQ(lines(edgeTexts(*scene)), lines(c.edges));
    EXPECT_EQ(edgeIds(*scene), c.edgeIds);

    const rapidjson::Document saved = scene->serialize();
    ASSERT_TRUE(scene->loadDocument(saved));
    EXPECT_EQ(lines(scene->loadRepairs()), "");
    EXPECT_EQ(lines(edgeTexts(*scene)), lines(c.edges));
    EXPECT_EQ(edgeIds(*scene), c.edgeIds);
}

INSTANTIATE_TEST_SUITE_P(Files, EdgeIdTest, ::testing::ValuesIn(edgeIdCases()));

} // namespace
