// The graph document: adding, removing, clearing and renumbering nodes and
// edges, with their signals and the node id counter.
#include "graph_fixture.h"

#include "graph/node_ids.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "variables/typed_variable_manager.h"

#include <QGraphicsObject>
#include <QGraphicsTextItem>
#include <QSignalSpy>

using namespace graphtest;

namespace {

class SceneTest : public GraphTest {};

TEST_F(SceneTest, AddingTheSameNodeTwiceKeepsOneEntryAndSignalsOnce)
{
    // Built directly instead of through makeNode(), so the addNode() calls below are what puts it
    // in the document, with both spies already listening.
    auto node = std::make_shared<Node>(scene, QStringLiteral("A"));
    QSignalSpy added(scene.get(), &Scene::nodeAdded);
    QSignalSpy changed(scene.get(), &Scene::sceneChanged);
    scene->addNode(node);
    scene->addNode(node);
    scene->addNode(nullptr);
    EXPECT_EQ(scene->getNodes().size(), 1);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// removed is an index into three nodes with ids 1 to 3, and counter is the value expected
// afterwards: taking index 2 (id 3) gives 2, while taking index 0 leaves 3.
struct RemovalCase { int removed; quint32 counter; };

void PrintTo(const RemovalCase& c, std::ostream* out) { testsupport::printCaseName(out, "removed", c.removed); }

class SceneRemovalTest : public SceneTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(SceneRemovalTest, SetsTheNodeCounterToTheLargestRemainingId)
{
    const RemovalCase c = GetParam();
    QList<std::shared_ptr<Node>> nodes{makeNode(), makeNode(), makeNode()};
    ASSERT_EQ(nodes[2]->id, 3u);
    nodes[c.removed]->remove();
    EXPECT_EQ(Node::m_count, c.counter) << "removed node " << c.removed + 1;
    // Below the limit a gap is not filled: with id 2 removed the counter stays at 3, and the next
    // node is 4.
    EXPECT_EQ(makeNode()->id, c.counter + 1);
}
INSTANTIATE_TEST_SUITE_P(Removed, SceneRemovalTest,
                         ::testing::Values(RemovalCase{2, 2}, RemovalCase{1, 3}, RemovalCase{0, 3}));

// Past the largest id a file keeps, each new node takes the lowest id no
// node holds, an id freed by a removal included, and the document says why
// once none is left.
TEST_F(SceneTest, NewIdsPastTheLargestKeptOneFillTheGaps)
{
    ASSERT_TRUE(scene->loadDocument(parse(R"({"nodes":[{"id":1},{"id":3},{"id":5},{"id":10000}]})")));
    ASSERT_EQ(Node::m_count, nodeids::kLargestKept);
    EXPECT_EQ(scene->nodeAddRefusal(), QString());
    auto two = makeNode();
    // 2 and 4 are the lowest ids missing from 1, 3, 5 and 10000. Once two is removed its id is the
    // lowest free one again, and after that comes 6.
    EXPECT_EQ(two->id, 2u);
    EXPECT_EQ(makeNode()->id, 4u);
    two->remove();
    EXPECT_EQ(makeNode()->id, 2u);
    EXPECT_EQ(makeNode()->id, 6u);
    EXPECT_EQ(Node::m_count, nodeids::kLargestKept);
    // Seven ids are held now.
    EXPECT_EQ(scene->nodeAddRefusal(int(nodeids::kLargestKept) - 7), QString());
    // Held are 1 to 6 and 10000, which leaves 9993 free. Asking for exactly that many is accepted;
    // one more gets the message, which names both numbers.
    EXPECT_EQ(scene->nodeAddRefusal(int(nodeids::kLargestKept) - 6),
              QStringLiteral("节点ID 1 到 10000 中只剩 9993 个未占用，无法添加 9994 个节点。"));
}

TEST_F(SceneTest, RemovingAStrangerOrTheLastNode)
{
    auto a = makeNode();
    auto stranger = std::make_shared<Node>(std::weak_ptr<Scene>(), QStringLiteral("S"));
    QSignalSpy removed(scene.get(), &Scene::nodeRemoved);
    // Read after the stranger was made, so only removeNode() can account for a difference.
    const quint32 before = Node::m_count;
    scene->removeNode(stranger);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(Node::m_count, before);
    a->remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(Node::m_count, 0u);
}

TEST_F(SceneTest, RenumberingClosesGapsAndMovesNodeVariables)
{
    auto a = makeNode(), b = makeNode(), c = makeNode();
    // The ids now run against the list order: c 2, b 5, a 9. Renumbering goes by id and gives them
    // 1, 2 and 3, while the list itself keeps a, b, c.
    c->id = 2;
    a->id = 9;
    b->id = 5;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    store->initialize(0x10000);
    // The store is a single instance shared by all tests, so it is emptied before use and again at
    // the end; leftovers would upset the counts.
    store->clearAll();
    // Belongs to node 9, held as text. That node becomes 3, and the variable has to follow or it
    // would name an id no node has.
    ASSERT_GE(store->addVariable(QStringLiteral("G"), QStringLiteral("G1"), QString(), false, QStringLiteral("9")), 0);

    QSignalSpy renumbered(scene.get(), &Scene::nodesRenumbered);
    testsupport::LogCapture log;
    scene->renumberNodes();
    EXPECT_EQ(c->id, 1u);
    EXPECT_EQ(b->id, 2u);
    EXPECT_EQ(a->id, 3u);
    EXPECT_EQ(scene->getNodes(), (QList<std::shared_ptr<Node>>{a, b, c}));
    EXPECT_EQ(Node::m_count, 3u);
    EXPECT_TRUE(log.contains(QStringLiteral("节点ID已重新排序，共 3 个节点，3 个ID发生变化")));
    EXPECT_EQ(renumbered.count(), 1);
    ASSERT_EQ(store->getAllLocalVariables().size(), 1);
    EXPECT_EQ(store->getAllLocalVariables().first()->nodeId, QStringLiteral("3"));
    store->clearAll();
}

TEST_F(SceneTest, RenumberingAnOrderedSceneOnlySignals)
{
    makeNode();
    makeNode();
    // Set up after the nodes were added, so the counts below come from renumberNodes() alone.
    QSignalSpy renumbered(scene.get(), &Scene::nodesRenumbered);
    QSignalSpy changed(scene.get(), &Scene::sceneChanged);
    testsupport::LogCapture log;
    scene->renumberNodes();
    EXPECT_FALSE(log.containsPart(QStringLiteral("节点ID已重新排序")));
    EXPECT_EQ(renumbered.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SceneTest, ClearRemovesEveryEdgeAndNodeWithSignals)
{
    auto a = makeNode(QStringLiteral("A"), 1, 2);
    auto b = makeNode(QStringLiteral("B"), 2, 1);
    connect(a->getOutputs()[0], b->getInputs()[2]);
    connect(a->getOutputs()[1], b->getInputs()[3]);
    QSignalSpy edgeRemoved(scene.get(), &Scene::edgeRemoved);
    QSignalSpy nodeRemoved(scene.get(), &Scene::nodeRemoved);
    scene->clear();
    EXPECT_TRUE(scene->getNodes().isEmpty());
    EXPECT_TRUE(scene->getEdges().isEmpty());
    EXPECT_EQ(edgeRemoved.count(), 2);
    EXPECT_EQ(nodeRemoved.count(), 2);
    EXPECT_EQ(Node::m_count, 0u);
    // No event loop pass comes between clear() and this check, so the canvas must be empty at
    // once, unlike after a single remove(), whose items wait for the next pass.
    EXPECT_TRUE(scene->getFcScene()->items().isEmpty());
}

TEST_F(SceneTest, ClearDropsNodeLocalVariablesSoNewNodesStartClean)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    store->initialize(0x10000);
    store->clearAll();
    auto a = makeNode();
    // Bound to id 1, which fresh gets again after clear(); a variable left behind would turn up on
    // the new node.
    ASSERT_GE(store->addVariable(QStringLiteral("G"), QStringLiteral("G1"), QString(), false, QStringLiteral("1")), 0);
    ASSERT_GE(store->addVariable(QStringLiteral("G"), QStringLiteral("G2"), QString(), true, QString()), 0);
    scene->clear();
    auto fresh = makeNode();
    ASSERT_EQ(fresh->id, 1u);
    EXPECT_TRUE(store->getAllLocalVariables().isEmpty());
    EXPECT_EQ(store->getAllGlobalVariables().size(), 1);
    store->clearAll();
}

TEST_F(SceneTest, RemovedItemsAreFreedOnTheNextEventLoopPass)
{
    auto a = makeNode();
    // Any child of the card is freed with it; a text item can be watched.
    QPointer<QGraphicsTextItem> child = new QGraphicsTextItem(a->getGrNode());
    a->remove();
    EXPECT_FALSE(child.isNull());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(child.isNull());
}

TEST_F(SceneTest, InitUiNeedsASharedScene)
{
    Scene loose;
    QObject owner;
    // No shared_ptr owns loose, and asking such an object for a shared pointer to itself throws
    // std::bad_weak_ptr. The canvas must still be null afterwards, so a failed call leaves none
    // behind.
    EXPECT_THROW(loose.initUI(&owner), std::bad_weak_ptr);
    EXPECT_TRUE(loose.getFcScene().isNull());
    EXPECT_EQ(scene->getFcScene()->sceneRect(), QRectF(-15000, -15000, 30000, 30000));
}

} // namespace

namespace {

// Counts its own destruction; put on an item as a child, it tells when the
// item itself was freed.
class DeletionWitness : public QGraphicsObject {
public:
    // The parent item owns the witness and deletes it in its own destructor. The counter is held
    // by reference, so it must outlive that item.
    explicit DeletionWitness(QGraphicsItem* parent, int& deleted) : QGraphicsObject(parent), m_deleted(deleted) {}
    ~DeletionWitness() override { ++m_deleted; }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    int& m_deleted;
};

// A document without a canvas (dump mode, tools) owns its cards and edge
// items itself: they go with it instead of leaking.
TEST(HeadlessScene, FreesItsCardsAndEdgeItemsWhenItGoes)
{
    int deleted = 0;
    {
        // initUI() is not called, so there is no canvas. At the closing brace the locals go in
        // reverse order: edge, to, from and last this pointer to the document.
        auto headless = std::make_shared<Scene>();
        auto from = std::make_shared<Node>(headless, QStringLiteral("A"));
        from->initUi({}, {0});
        auto to = std::make_shared<Node>(headless, QStringLiteral("B"));
        to->initUi({0}, {});
        auto edge = std::make_shared<Edge>(headless, from->getOutputs().front(), to->getInputs().back(),
                                           EDGEPATHTYPE::DIRECT);
        edge->initUi();
        ASSERT_NE(from->getGrNode(), nullptr);
        ASSERT_NE(edge->getGrEdge(), nullptr);
        new DeletionWitness(from->getGrNode(), deleted);
        new DeletionWitness(to->getGrNode(), deleted);
        new DeletionWitness(edge->getGrEdge(), deleted);
    }
    EXPECT_EQ(deleted, 3);
}

} // namespace
