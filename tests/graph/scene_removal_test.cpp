// Removing many nodes and edges from the document in every order: what
// remains keeps the order it was added in (the order the project file
// writes), and the node counter follows the largest remaining id.
#include "graph_fixture.h"
#include "support/case_name.h"

#include "graph/ordered_item_list.h"

#include <QCoreApplication>

#include <algorithm>

using namespace graphtest;

namespace {

// Which of `count` items go, in the order they are removed.
struct RemovalOrder {
    const char* name;
    // Each value is used unchecked as an index into the list a test builds, so it must lie in 0 to
    // count - 1. A position may come twice; the tests pass over it the second time.
    std::function<QList<int>(int count)> positions;
};

void PrintTo(const RemovalOrder& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

QList<int> everyOther(int count)
{
    // For 301 items this gives 0, 2, up to 300: 151 removals, which leave the 150 odd positions.
    QList<int> out;
    for (int i = 0; i < count; i += 2)
        out.append(i);
    return out;
}

QList<int> newestFirst(int count)
{
    // Names every position, so the tests also end on an empty document. Each removal takes the
    // largest id, and the counter falls one by one from 301 to 0.
    QList<int> out;
    for (int i = count - 1; i >= 0; --i)
        out.append(i);
    return out;
}

QList<int> fromTheMiddleOutwards(int count)
{
    QList<int> out;
    // The division rounds down: 301 gives the pairs 150 and 149, 151 and 148, up to 299 and 0.
    // Position 300 is not named, so the last item stays.
    for (int step = 0; step < count / 2; ++step) {
        out.append(count / 2 + step);
        out.append(count / 2 - 1 - step);
    }
    return out;
}

QList<int> allButEveryTenth(int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i) {
        if (i % 10 != 3)
            out.append((i * 7) % count);   // 7 and count share no factor
    }
    return out;
}

// More items than the list keeps holes for, so that it closes up on its own.
constexpr int kItems = 301;

class SceneRemovalOrderTest : public GraphTest, public ::testing::WithParamInterface<RemovalOrder> {};

TEST_P(SceneRemovalOrderTest, RemainingNodesKeepTheirOrderAndTheCounterItsLargestId)
{
    QList<std::shared_ptr<Node>> expected;
    for (int i = 0; i < kItems; ++i)
        expected.append(makeNode());
    // Keeps every node alive and at its first position while expected shrinks, so the positions
    // stay valid indexes and a node already dropped from expected can still be told to remove
    // itself.
    const QList<std::shared_ptr<Node>> all = expected;
    int removed = 0;
    for (int position : GetParam().positions(kItems)) {
        const std::shared_ptr<Node>& node = all[position];
        // False for a node already gone, so a repeated position neither calls remove() twice nor
        // counts as a removal.
        if (!expected.removeOne(node))
            continue;
        node->remove();
        ++removed;
        // Worked out afresh from the nodes left, with 0 for none. When every other node goes, the
        // counter stays at 301 until position 300 is removed, and then drops to 300.
        quint32 largest = 0;
        for (const std::shared_ptr<Node>& left : std::as_const(expected))
            largest = std::max(largest, left->id);
        ASSERT_EQ(Node::m_count, largest) << "after " << removed << " removals";
        ASSERT_EQ(scene->nodeCount(), expected.size());
        if (removed % 37 == 0) {
            ASSERT_EQ(scene->getNodes(), expected) << "after " << removed << " removals";
        }
    }
    EXPECT_EQ(scene->getNodes(), expected);

    // What is saved lists the nodes in the same order.
    const rapidjson::Document saved = scene->serialize();
    QList<quint32> savedIds;
    for (const rapidjson::Value& node : saved["nodes"].GetArray())
        savedIds.append(node["id"].GetUint());
    QList<quint32> expectedIds;
    for (const std::shared_ptr<Node>& node : std::as_const(expected))
        expectedIds.append(node->id);
    EXPECT_EQ(savedIds, expectedIds);

    // A node added now comes last and takes the id after the largest.
    const std::shared_ptr<Node> added = makeNode();
    EXPECT_EQ(scene->getNodes().constLast(), added);
    quint32 largest = 0;
    for (const std::shared_ptr<Node>& left : std::as_const(expected))
        largest = std::max(largest, left->id);
    // After NewestFirst nothing is left, so largest is 0 and the new node gets id 1; after
    // EveryOther it gets 301 again.
    EXPECT_EQ(added->id, largest + 1);
}

TEST_P(SceneRemovalOrderTest, RemainingEdgesKeepTheirOrder)
{
    const std::shared_ptr<Node> from = makeNode(QStringLiteral("A"), 0, kItems);
    const std::shared_ptr<Node> to = makeNode(QStringLiteral("B"), kItems, 0);
    QList<std::shared_ptr<Edge>> expected;
    // Output i goes to input i + 2, so edge 0 ends at input 2 and edge 300 at input 302. No two
    // edges share a socket.
    for (int i = 0; i < kItems; ++i)
        expected.append(connect(from->getOutputs()[i], to->getInputs()[i + 2]));
    const QList<std::shared_ptr<Edge>> all = expected;
    for (int position : GetParam().positions(kItems)) {
        if (expected.removeOne(all[position]))
            all[position]->remove();
    }
    EXPECT_EQ(scene->getEdges(), expected);
    EXPECT_EQ(scene->edgeCount(), expected.size());
    const rapidjson::Document saved = scene->serialize();
    ASSERT_EQ(qsizetype(saved["edges"].Size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(saved["edges"][rapidjson::SizeType(i)]["id"].GetUint(), expected[i]->id) << "edge " << i;
}

INSTANTIATE_TEST_SUITE_P(Orders, SceneRemovalOrderTest,
                         ::testing::Values(RemovalOrder{"EveryOther", everyOther},
                                           RemovalOrder{"NewestFirst", newestFirst},
                                           RemovalOrder{"FromTheMiddle", fromTheMiddleOutwards},
                                           RemovalOrder{"AllButEveryTenth", allButEveryTenth}),
                         [](const auto& info) { return std::string(info.param.name); });

class SceneRemovalTest : public GraphTest {};

TEST_F(SceneRemovalTest, ANodeWhoseIdChangedBehindTheDocumentIsCountedAgainWhenItGoes)
{
    auto a = makeNode(), b = makeNode(), c = makeNode();
    b->id = 40;   // as a test or a tool may do
    b->remove();
    EXPECT_EQ(Node::m_count, 3u);
    // b was added as 2 and left as 40. If the 2 were still counted, this step would give 2 instead
    // of 1.
    c->remove();
    EXPECT_EQ(Node::m_count, 1u);
    a->remove();
    EXPECT_EQ(Node::m_count, 0u);
}

TEST_F(SceneRemovalTest, RenumberingAndLoadingCountTheNewIds)
{
    auto a = makeNode(), b = makeNode(), c = makeNode();
    a->id = 30;
    c->id = 20;
    scene->renumberNodes();   // c 1, b 2, a 3
    // a had the largest id, 30, and so holds 3 after renumbering; the counter stays there when b
    // goes.
    b->remove();
    EXPECT_EQ(Node::m_count, 3u);

    const rapidjson::Document saved = parse(R"({"nodes": [{"id": 7, "title": "X"}, {"id": 12, "title": "Y"}], "edges": []})");
    ASSERT_TRUE(scene->loadDocument(saved)) << scene->getLastError().toStdString();
    const QList<std::shared_ptr<Node>> loaded = scene->getNodes();
    ASSERT_EQ(loaded.size(), 2);
    // a and c are still held by the test but left the document on loading; the 0 at the end shows
    // that they no longer count.
    loaded[0]->remove();
    EXPECT_EQ(Node::m_count, 12u);
    loaded[1]->remove();
    EXPECT_EQ(Node::m_count, 0u);
}

TEST_F(SceneRemovalTest, AListTakenBeforeRemovalsStaysAsItWas)
{
    QList<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < kItems; ++i)
        nodes.append(makeNode());
    const QList<std::shared_ptr<Node>> taken = scene->getNodes();
    for (int i = 1; i < kItems; i += 2)
        nodes[i]->remove();
    // nodes still holds all 301, so this fails if the list handed out earlier followed the
    // removals. The even positions stay in the document, which makes 151.
    EXPECT_EQ(taken, nodes);
    EXPECT_EQ(scene->nodeCount(), (kItems + 1) / 2);
}

// Cards and edges of removed nodes are hidden at once and taken off the
// canvas together on the next pass of the event loop.
class CanvasRemovalTest : public GraphTest {
protected:
    template <typename Item>
    int itemsOnCanvas(bool visibleOnly) const
    {
        // items() lists children as well as top-level items, all as base pointers, so the cast
        // picks the kind wanted. With visibleOnly false, hidden items awaiting the sweep count
        // too.
        int count = 0;
        for (QGraphicsItem* item : scene->getFcScene()->items()) {
            if (dynamic_cast<Item*>(item) && (!visibleOnly || item->isVisible()))
                ++count;
        }
        return count;
    }
};

TEST_F(CanvasRemovalTest, RemovedItemsAreHiddenAtOnceAndLeaveTheCanvasOnTheNextPass)
{
    auto a = makeNode(QStringLiteral("A"), 1, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 1);
    auto c = makeNode(QStringLiteral("C"), 1, 1);
    b->setPos(400, 0);
    c->setPos(800, 0);
    auto ab = connect(a->getOutputs().last(), b->getInputs().last());
    auto bc = connect(b->getOutputs().last(), c->getInputs().last());
    FlowChartScene* canvas = scene->getFcScene();
    QDMGraphicsNode* card = b->getGrNode();
    card->setSelected(true);
    ab->getGrEdge()->setSelected(true);
    a->getGrNode()->setSelected(true);
    const QPointF inside = card->sceneBoundingRect().center();
    const int itemsBefore = int(canvas->items().size());

    b->remove();
    // Still on the canvas until the sweep, but neither drawn, hit nor
    // selected; what stays is untouched.
    EXPECT_EQ(int(canvas->items().size()), itemsBefore);
    // No events have run since remove(), so card still points to a live item. After
    // processEvents() below it must not be used.
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(canvas->selectedItems(), QList<QGraphicsItem*>{a->getGrNode()});
    for (QGraphicsItem* hit : canvas->items(inside))
        EXPECT_TRUE(hit->isVisible());
    EXPECT_EQ(itemsOnCanvas<QDMGraphicsNode>(true), 2);
    EXPECT_EQ(itemsOnCanvas<QDMGraphicsEdge>(true), 0);
    // The edges outlive their items here, so they must give up the pointers at once or be left
    // with dangling ones after the sweep.
    EXPECT_EQ(ab->getGrEdge(), nullptr);
    EXPECT_EQ(bc->getGrEdge(), nullptr);

    QCoreApplication::processEvents();
    EXPECT_EQ(itemsOnCanvas<QDMGraphicsNode>(false), 2);
    EXPECT_EQ(itemsOnCanvas<QDMGraphicsEdge>(false), 0);
    for (QGraphicsItem* item : canvas->items())
        EXPECT_TRUE(item->isVisible());
    // The cards that stay keep their sockets.
    for (const auto& node : {a, c}) {
        for (const auto& socket : node->getOutputs())
            EXPECT_EQ(socket->getGrSocket()->scene(), canvas);
    }
}

TEST_F(CanvasRemovalTest, SocketsDroppedFromACardThatStaysGoInTheSameSweep)
{
    auto a = makeNode(QStringLiteral("A"), 0, 3);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    connect(a->getOutputs().first(), b->getInputs().last());
    // Kept only as an address to compare: the item may be freed by the time childItems() is
    // searched, so it must not be dereferenced.
    QGraphicsItem* dropped = a->getOutputs().last()->getGrSocket();
    a->updateSockets(0, 1);
    b->remove();
    QCoreApplication::processEvents();
    QDMGraphicsNode* card = a->getGrNode();
    ASSERT_EQ(card->scene(), scene->getFcScene().data());
    EXPECT_EQ(a->getOutputs().size(), 1);
    EXPECT_FALSE(card->childItems().contains(dropped));
    for (QGraphicsItem* child : card->childItems()) {
        EXPECT_EQ(child->scene(), card->scene());
        EXPECT_EQ(child->parentItem(), card);
    }
    EXPECT_EQ(itemsOnCanvas<QDMGraphicsNode>(false), 1);
    EXPECT_EQ(itemsOnCanvas<QDMGraphicsSocket>(false), int(a->getInputs().size() + a->getOutputs().size()));
}

TEST_F(CanvasRemovalTest, ACanvasThatGoesBeforeTheSweepTakesItsRetiredItemsWithIt)
{
    // No events run in this loop, so the removed cards are still waiting when the canvas is
    // deleted. A QGraphicsScene deletes its items in its destructor, and the later pass must not
    // free them again.
    for (int i = 0; i < 20; ++i)
        makeNode(QStringLiteral("N"), 1, 1)->remove();
    delete scene->getFcScene().data();
    QCoreApplication::processEvents();   // nothing left to free twice
    EXPECT_EQ(scene->nodeCount(), 0);
}

TEST(OrderedItemListTest, RemovingAndAddingAgainPutsTheItemLast)
{
    OrderedItemList<int> list;
    auto one = std::make_shared<int>(1), two = std::make_shared<int>(2), three = std::make_shared<int>(3);
    EXPECT_TRUE(list.append(one));
    EXPECT_TRUE(list.append(two));
    EXPECT_TRUE(list.append(three));
    EXPECT_FALSE(list.append(two));
    EXPECT_FALSE(list.append(nullptr));
    EXPECT_TRUE(list.remove(two.get()));
    EXPECT_FALSE(list.remove(two.get()));
    EXPECT_FALSE(list.contains(two.get()));
    // The one owner is the test's own variable; a hole that kept the pointer would make it 2.
    EXPECT_EQ(two.use_count(), 1) << "the list lets go at once";
    EXPECT_TRUE(list.remove(three.get()));
    // Removing two left a hole between one and three. With three gone as well, last() must get
    // past that hole to reach one.
    EXPECT_EQ(list.last(), one) << "a hole at the end goes with the last item";
    EXPECT_TRUE(list.append(two));
    EXPECT_EQ(list.items(), (QList<std::shared_ptr<int>>{one, two}));
    EXPECT_TRUE(list.remove(one.get()));
    EXPECT_TRUE(list.remove(two.get()));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_TRUE(list.items().isEmpty());
}

} // namespace
