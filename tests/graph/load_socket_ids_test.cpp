// The sockets a load makes (fixed inputs the file lacks, inputs padded to
// the content's count) and the sockets it gives new ids take ids that no
// socket of the file holds and no edge of the file names, wherever the
// socket counter stands when the file is opened: an edge whose socket the
// file does not hold is dropped and told, never attached to a socket the
// load made.
#include "graph_fixture.h"
#include "kept_sockets.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

} // namespace
