// Sockets and edges: ids, the socket object, connecting, removing and
// reading edge objects.
#include "graph_fixture.h"

#include "graph/node_graphics_edge.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace graphtest;

namespace {

// Adds nothing to GraphTest but a suite name. The tests share the fixture's scene, makeNode and
// connect, and count on the static id counters starting afresh: a test's first edge gets 20001 and
// its first node's sockets start at 300001.
class SocketEdgeTest : public GraphTest {};

TEST_F(SocketEdgeTest, SocketObjectIsReadKeyByKey)
{
    auto node = makeNode();
    Socket::m_count = 300010;
    struct Case { const char* json; quint32 id; int index; SOCKETPOS pos; int type; quint32 counter; };
    // Each row gives a JSON text and the socket's state after reading it. A key that is missing or
    // has the wrong type leaves the constructed value alone, so a quoted id, an index of 2.5 and a
    // null position change nothing, while socket_Type 3 is taken as it stands. An id of 0 in the
    // table stands for the one the constructor gave.
    const Case cases[] = {
        {R"({"id":300500,"index":4,"position":2,"socket_Type":1})", 300500, 4, SOCKETPOS::LEFT_BOTTOM, 1, 300500},
        {R"({"id":300005})", 300005, 7, SOCKETPOS::RIGHT_TOP, 2, 300010},
        {R"({"id":"300600","index":2.5,"position":null,"socket_Type":3})", 0, 7, SOCKETPOS::RIGHT_TOP, 3, 300010},
        {R"([1,2])", 0, 7, SOCKETPOS::RIGHT_TOP, 2, 300010},
    };
    for (const Case& c : cases) {
        Socket::m_count = 300010;
        auto socket = std::make_shared<Socket>(node, 7, SOCKETPOS::RIGHT_TOP, SOCKETTYPE::OUTPUT);
        const quint32 constructed = socket->id;
        socket->deserialize(parse(c.json));
        EXPECT_EQ(socket->id, c.id ? c.id : constructed) << c.json;
        EXPECT_EQ(socket->index, c.index) << c.json;
        EXPECT_EQ(socket->getPosition(), c.pos) << c.json;
        EXPECT_EQ(int(socket->socketType), c.type) << c.json;
        // Building the socket already moves the counter, hence the max. Reading 300500 lifts it to
        // 300500, but reading 300005 leaves it where construction put it: a read id can raise the
        // counter but not lower it.
        EXPECT_EQ(Socket::m_count, std::max(c.counter, constructed)) << c.json;
    }
}

TEST_F(SocketEdgeTest, SocketObjectIsWrittenInKeyOrder)
{
    auto node = makeNode(QStringLiteral("A"), 1);
    // makeNode was asked for one input and a node has two of its own, so index 2 is the third
    // socket and carries 300003.
    EXPECT_EQ(compact(node->getInputs()[2]->serialize()),
              R"({"id":300003,"index":2,"position":2,"socket_Type":1})");
}

TEST_F(SocketEdgeTest, SocketIdAboveTheLimitIsReportedWhenDestroyed)
{
    // Made before the inner block, so that it is still recording when the two sockets are
    // destroyed at the block's end.
    testsupport::LogCapture log;
    {
        // The constructor takes the next number: 399999 for low and 400000 for high. The check
        // after the block compares the whole list, so low has to be destroyed without a message.
        Socket::m_count = 399998;
        auto low = std::make_shared<Socket>(std::weak_ptr<Node>(), 0, SOCKETPOS::LEFT_TOP, SOCKETTYPE::INPUT);
        auto high = std::make_shared<Socket>(std::weak_ptr<Node>(), 0, SOCKETPOS::LEFT_TOP, SOCKETTYPE::INPUT);
        EXPECT_EQ(high->id, 400000u);
    }
    EXPECT_EQ(log.texts(QStringLiteral("critical")), QStringList{QStringLiteral("警告！边线 ID 数量超出上限")});
}

TEST_F(SocketEdgeTest, EdgeReferenceFollowsTheEdgesLife)
{
    auto node = makeNode(QStringLiteral("A"), 0, 1);
    auto socket = node->getOutputs()[0];
    auto first = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
    auto second = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
    // The second call replaces the first edge in a single slot. The slot does not keep its edge
    // alive: neither edge was handed to the scene by initUi, so second.reset() destroys it, and
    // hasEdge() turns false although first still exists.
    socket->setConnectedEdge(first);
    socket->setConnectedEdge(second);
    EXPECT_EQ(socket->getEdge().lock(), second);
    second.reset();
    EXPECT_FALSE(socket->hasEdge());
}

TEST_F(SocketEdgeTest, EdgeIdsCountFrom20001AndTheLimitIsOnlyReported)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto e1 = connect(a->getOutputs()[0], b->getInputs()[2]);
    EXPECT_EQ(e1->id, 20001u);
    // One step below the reported id, so the next edge gets 30000 and the message is logged during
    // that connect.
    Edge::m_count = 29999;
    testsupport::LogCapture log;
    auto e2 = connect(a->getOutputs()[0], b->getInputs()[2]);
    EXPECT_EQ(e2->id, 30000u);
    EXPECT_TRUE(log.contains(QStringLiteral("警告！边ID超出上限")));
    EXPECT_TRUE(scene->getEdges().contains(e2));
}

// Once the counter has reached the largest id a file keeps, a new edge
// takes the lowest id no edge holds and the counter stays.
TEST_F(SocketEdgeTest, AtTheLargestEdgeIdNewEdgesTakeTheLowestFreeIds)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    // The scene's list holds these two edges, so they outlive their statements and keep 1 and
    // kLargestId in use. The lowest free id is then 2 and, once that edge exists, 3.
    connect(a->getOutputs()[0], b->getInputs()[2])->id = 1;
    connect(a->getOutputs()[0], b->getInputs()[2])->id = Edge::kLargestId;
    Edge::m_count = Edge::kLargestId;
    EXPECT_EQ(connect(a->getOutputs()[0], b->getInputs()[2])->id, 2u);
    EXPECT_EQ(connect(a->getOutputs()[0], b->getInputs()[2])->id, 3u);
    EXPECT_EQ(Edge::m_count, Edge::kLargestId);
}

// At the limits, the ids a batch hands out are held until it ends, also
// while no socket or edge has them yet (a paste numbers the sockets of its
// text before it builds them).
TEST_F(SocketEdgeTest, ABatchHoldsTheIdsItHandsOut)
{
    makeNode(QStringLiteral("A"), 0, 1)->getOutputs()[0]->id = Socket::kLargestId;
    Socket::m_count = Socket::kLargestId;
    Edge::m_count = Edge::kLargestId;
    {
        const Scene::IdBatch batch(*scene);
        {
            // Part of the outer one: its end ends nothing.
            const Scene::IdBatch inner(*scene);
            EXPECT_EQ(scene->takeSocketId(), 1u);
            EXPECT_EQ(scene->takeEdgeId(), 1u);
        }
        // No socket or edge was made with 1, and the inner batch has ended. Had its destructor
        // released the ids, the outer batch would be given 1 a second time here.
        EXPECT_EQ(scene->takeSocketId(), 2u);
        EXPECT_EQ(scene->takeEdgeId(), 2u);
    }
}

TEST_F(SocketEdgeTest, InitUiConnectsDrawsAndAnnounces)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    // The spy has to listen before connect runs, since the signal is sent while the edge is set
    // up.
    QSignalSpy added(scene.get(), &Scene::edgeAdded);
    auto edge = connect(a->getOutputs()[0], b->getInputs()[2], EDGEPATHTYPE::BEZIER);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(a->getOutputs()[0]->getEdge().lock(), edge);
    EXPECT_EQ(b->getInputs()[2]->getEdge().lock(), edge);
    ASSERT_NE(dynamic_cast<QDMGraphicsEdgeBezier*>(edge->getGrEdge()), nullptr);
    EXPECT_EQ(edge->getGrEdge()->scene(), scene->getFcScene().data());
    EXPECT_EQ(edge->getGrEdge()->zValue(), -1);

    // Without a start socket nothing happens.
    auto loose = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
    loose->initUi();
    EXPECT_EQ(loose->getGrEdge(), nullptr);
    EXPECT_EQ(scene->getEdges().size(), 1);
}

TEST_F(SocketEdgeTest, AnEdgeWithoutEndTrailsItsStart)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto edge = std::make_shared<Edge>(scene, a->getOutputs()[0], std::weak_ptr<Socket>(), EDGEPATHTYPE::BEZIER);
    // The node moves before initUi, so the item starts at the moved socket. The output lies (300,
    // 37) from the node's position, which gives (400, 137). Without an end socket the other end is
    // put 10 further on both axes, at (410, 147).
    a->setPos(100, 100);
    edge->initUi();
    EXPECT_EQ(edge->getGrEdge()->getPosSource(), QPointF(400, 137));
    EXPECT_EQ(edge->getGrEdge()->getPosDestination(), QPointF(410, 147));
}

TEST_F(SocketEdgeTest, RemoveDetachesAndKeepsALaterEdgesClaim)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto c = makeNode(QStringLiteral("C"), 0, 1);
    auto older = connect(a->getOutputs()[0], b->getInputs()[2]);
    // Both edges end at the same input, which now refers to newer, while A's output still refers
    // to older. Removing older therefore has to clear one slot and leave the other.
    auto newer = connect(c->getOutputs()[0], b->getInputs()[2]);
    QSignalSpy removed(scene.get(), &Scene::edgeRemoved);
    older->remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(b->getInputs()[2]->getEdge().lock(), newer);
    EXPECT_FALSE(a->getOutputs()[0]->hasEdge());
    EXPECT_EQ(older->getGrEdge(), nullptr);
    EXPECT_TRUE(older->getStartSocket().expired());
    EXPECT_EQ(scene->getEdges(), QList<std::shared_ptr<Edge>>{newer});
    // The removed edge is hidden at once and leaves the canvas on the next
    // pass of the event loop.
    const auto edgeItems = [this](bool visibleOnly) {
        const auto items = scene->getFcScene()->items();
        return std::count_if(items.begin(), items.end(), [visibleOnly](QGraphicsItem* item) {
            return dynamic_cast<QDMGraphicsEdge*>(item) != nullptr && (!visibleOnly || item->isVisible());
        });
    };
    EXPECT_EQ(edgeItems(true), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(edgeItems(false), 1);
    newer->remove();
    EXPECT_FALSE(b->getInputs()[2]->hasEdge());
}

TEST_F(SocketEdgeTest, AttachedEdgesKeepTheOrderTheyWereAttachedIn)
{
    auto node = makeNode(QStringLiteral("A"), 0, 1);
    const std::shared_ptr<Socket> socket = node->getOutputs()[0];
    QList<std::shared_ptr<Edge>> edges;
    for (int i = 0; i < 40; ++i) {
        edges.append(std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT));
        socket->attachEdge(edges.last());
    }
    // A model of the list the socket should report; the steps below change both alike. It holds
    // shared pointers too, which matters when an edge has to end.
    QList<std::shared_ptr<Edge>> expected = edges;
    EXPECT_EQ(socket->getAttachedEdges(), expected);

    // Attaching an edge again keeps its place; detaching one that is not
    // attached changes nothing.
    socket->attachEdge(edges[3]);
    socket->detachEdge(nullptr);
    EXPECT_EQ(socket->getAttachedEdges(), expected);

    // Every other edge detached, and two edges that end without being
    // detached: the rest keep their order.
    for (int i = 0; i < 40; i += 2) {
        socket->detachEdge(edges[i].get());
        expected.removeOne(edges[i]);
    }
    // 5 and 7 are odd, so these edges are still attached. The model's copies go first, because
    // reset() destroys an edge only if no other shared pointer holds it. The emptied entries stay
    // in edges and keep its indices valid.
    expected.removeOne(edges[5]);
    expected.removeOne(edges[7]);
    edges[5].reset();
    edges[7].reset();
    EXPECT_EQ(socket->getAttachedEdges(), expected);

    // New edges go to the end, also one that may be built where an ended
    // edge lived; a detached edge attached again goes to the end as well.
    auto later = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
    socket->attachEdge(later);
    // edges[0] was detached in the loop above, so its old first place is gone and it follows
    // later.
    socket->attachEdge(edges[0]);
    expected << later << edges[0];
    EXPECT_EQ(socket->getAttachedEdges(), expected);
    for (int i = 0; i < 100; ++i) {
        edges.append(std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT));
        socket->attachEdge(edges.last());
        expected << edges.last();
    }
    EXPECT_EQ(socket->getAttachedEdges(), expected);
    for (const std::shared_ptr<Edge>& edge : std::as_const(expected))
        socket->detachEdge(edge.get());
    EXPECT_TRUE(socket->getAttachedEdges().isEmpty());
}

TEST_F(SocketEdgeTest, SettingAnEndSignalsTheChange)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto edge = std::make_shared<Edge>(scene, a->getOutputs()[0], std::weak_ptr<Socket>(), EDGEPATHTYPE::BEZIER);
    QSignalSpy changed(scene.get(), &Scene::edgeChanged);
    edge->setEndSocket(b->getInputs()[2]);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edge->getEndSocket().lock(), b->getInputs()[2]);
}

TEST_F(SocketEdgeTest, EdgeObjectIsWrittenWithCurrentSocketIds)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto edge = connect(a->getOutputs()[0], b->getInputs()[2], EDGEPATHTYPE::BEZIER);
    // Changed after connecting: the edge takes the ids from its sockets when it is written. B's
    // third input is 300006 because A took 300001 to 300003.
    a->getOutputs()[0]->id = 300777;
    EXPECT_EQ(compact(edge->serialize()), R"({"id":20001,"edge_type":3,"strat":300777,"end":300006})");
}

TEST_F(SocketEdgeTest, ReadingEdgeObjects)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);   // sockets 300001..300003
    auto b = makeNode(QStringLiteral("B"), 1, 0);   // sockets 300004..300006
    struct Case {
        const char* json;
        bool start;
        bool end;
        QStringList errors;
        QStringList warnings;
    };
    // The order of the rows matters, as each edge gets a constructed id before it is read. The
    // third row has no id and keeps 20003, so reading 20005 and 20006 did not move the edge
    // counter. A strat written as a string counts as missing, and then neither end is set. When
    // both are numbers, each end is matched by itself, so one can be found while the other is
    // reported. One socket may be both start and end.
    const Case cases[] = {
        {R"({"id":20005,"edge_type":3,"strat":300003,"end":300006})", true, true, {}, {}},
        {R"({"id":20006,"strat":300003,"end":300003})", true, true, {}, {}},
        {R"({})", false, false, {}, {QStringLiteral("[Edge::deserialize] 连线ID=20003 JSON中缺少strat或end字段!")}},
        {R"({"id":20007,"strat":"300003","end":300006})", false, false, {},
         {QStringLiteral("[Edge::deserialize] 连线ID=20007 JSON中缺少strat或end字段!")}},
        {R"({"id":20008,"strat":300003,"end":1})", true, false,
         {QStringLiteral("[Edge::deserialize] 连线ID=20008 端点Socket匹配失败! startSocketId=300003 found=true, "
                         "endSocketId=1 found=false"),
          QStringLiteral("  -> 终点Socket ID 1 在当前所有节点的Socket列表中未找到!")},
         {}},
        {R"({"id":20009,"strat":2,"end":300006})", false, true,
         {QStringLiteral("[Edge::deserialize] 连线ID=20009 端点Socket匹配失败! startSocketId=2 found=false, "
                         "endSocketId=300006 found=true"),
          QStringLiteral("  -> 起点Socket ID 2 在当前所有节点的Socket列表中未找到!")},
         {}},
    };
    int constructed = 0;
    for (const Case& c : cases) {
        // A fresh capture for each row keeps one edge's messages out of the next row's lists.
        testsupport::LogCapture log;
        auto edge = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
        ++constructed;
        edge->deserialize(parse(c.json));
        EXPECT_EQ(!edge->getStartSocket().expired(), c.start) << c.json;
        EXPECT_EQ(!edge->getEndSocket().expired(), c.end) << c.json;
        EXPECT_EQ(log.texts(QStringLiteral("error")), c.errors) << c.json;
        EXPECT_EQ(log.texts(QStringLiteral("warning")), c.warnings) << c.json;
    }
    EXPECT_EQ(constructed, 6);
}

TEST_F(SocketEdgeTest, EdgeReadKeepsAnUnknownPathTypeAndDrawsItStraight)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto edge = std::make_shared<Edge>(scene, EDGEPATHTYPE::DIRECT);
    edge->deserialize(parse(R"({"id":20010,"edge_type":7,"strat":300003,"end":300006})"));
    edge->initUi();
    EXPECT_NE(dynamic_cast<QDMGraphicsEdgeDirect*>(edge->getGrEdge()), nullptr);
    EXPECT_EQ(compact(edge->serialize()), R"({"id":20010,"edge_type":7,"strat":300003,"end":300006})");
}

} // namespace
