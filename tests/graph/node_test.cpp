// Nodes: ids, sockets made by initUi, titles and their signals, types and
// colours, the error mark, socket geometry, socket count changes, removal.
#include "graph_fixture.h"

#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_style.h"
#include "graph/node_title_item.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QSet>
#include <QSignalSpy>

using namespace graphtest;

namespace {

class NodeTest : public GraphTest {};

// Copies the ids out, so a list taken before a change can still be compared once some of the
// sockets are gone.
QList<quint32> ids(const QList<std::shared_ptr<Socket>>& sockets)
{
    QList<quint32> result;
    for (const auto& socket : sockets)
        result << socket->id;
    return result;
}

TEST_F(NodeTest, InitUiBuildsFixedInputsThenUserSockets)
{
    auto node = std::make_shared<Node>(scene, QStringLiteral("A"));
    EXPECT_EQ(node->id, 1u);
    // The spy starts after the constructor, so the single nodeAdded counted below comes from
    // initUi.
    QSignalSpy added(scene.get(), &Scene::nodeAdded);
    node->initUi({7, 9}, {0, 0});
    EXPECT_EQ(added.count(), 1);
    const auto inputs = node->getInputs();
    const auto outputs = node->getOutputs();
    // Two fixed inputs come before the two user inputs, which makes 4; outputs have no fixed ones,
    // so 2 requested give 2.
    ASSERT_EQ(inputs.size(), 4);
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(inputs[0]->id, 300001u);
    EXPECT_EQ(inputs[1]->id, 300002u);
    EXPECT_EQ(inputs[0]->getGrSocket()->toolTip(), QStringLiteral("急停输入"));
    EXPECT_EQ(inputs[1]->getGrSocket()->toolTip(), QStringLiteral("暂停输入"));
    EXPECT_TRUE(inputs[2]->getGrSocket()->toolTip().isEmpty());
    EXPECT_TRUE(outputs[0]->getGrSocket()->toolTip().isEmpty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inputs[i]->index, i);
        // The index runs on across both groups, but the side differs: fixed inputs 0 and 1 sit at
        // the top left, user inputs 2 and 3 at the bottom left.
        EXPECT_EQ(inputs[i]->getPosition(), i < 2 ? SOCKETPOS::LEFT_TOP : SOCKETPOS::LEFT_BOTTOM);
        EXPECT_EQ(inputs[i]->socketType, SOCKETTYPE::INPUT);
    }
    EXPECT_EQ(outputs[1]->index, 1);
    EXPECT_EQ(outputs[1]->getPosition(), SOCKETPOS::RIGHT_TOP);
    EXPECT_EQ(outputs[1]->socketType, SOCKETTYPE::OUTPUT);
    EXPECT_EQ(node->getConfigurableInputSocketCount(), 2);
    EXPECT_EQ(node->getGrNode()->scene(), scene->getFcScene().data());
    EXPECT_EQ(inputs[0]->getGrSocket()->parentItem(), node->getGrNode());
}

// A document gives no node an id above the largest a file keeps, so only
// an id set otherwise can pass the limit.
TEST_F(NodeTest, NodeIdAboveTheLimitIsReportedOnce)
{
    testsupport::LogCapture log;
    auto node = std::make_shared<Node>(scene, QStringLiteral("N"));
    // The id has to be replaced between construction and initUi, so that initUi sees the large
    // value.
    node->id = 20000;
    node->initUi({}, {});
    // Comparing the whole list also fails on a second message, which is how "once" is checked.
    EXPECT_EQ(log.texts(QStringLiteral("critical")), QStringList{QStringLiteral("警告！节点ID超出上限")});
}

TEST_F(NodeTest, SetTitleSignalsOnlyRealRenames)
{
    struct Case { QString from; QString to; int titleChanges; };
    // Giving a name to an untitled node is not a rename, and neither is setting the same title
    // again; only "A" to "B" raises nodeTitleChanged. nodeChanged comes once in all three cases,
    // even when the text stays the same.
    const Case cases[] = {
        {QString(), QStringLiteral("B"), 0},
        {QStringLiteral("A"), QStringLiteral("A"), 0},
        {QStringLiteral("A"), QStringLiteral("B"), 1},
    };
    for (const Case& c : cases) {
        auto node = makeNode(c.from);
        // Both spies are made after the node, so signals from its creation are not counted.
        QSignalSpy changed(scene.get(), &Scene::nodeChanged);
        QSignalSpy renamed(scene.get(), &Scene::nodeTitleChanged);
        node->setTitle(c.to);
        EXPECT_EQ(node->getTitle(), c.to);
        EXPECT_EQ(node->getGrNode()->getTitle(), c.to);
        EXPECT_EQ(changed.count(), 1);   // no content: the node reports the change itself
        EXPECT_EQ(renamed.count(), c.titleChanges) << c.from.toStdString() << " -> " << c.to.toStdString();
    }
}

TEST_F(NodeTest, ContentReceivesTitleAndTypeInsteadOfTheSceneSignal)
{
    installFakeContent();
    auto node = makeNode(QStringLiteral("A"));
    EXPECT_EQ(node->getContent(), nullptr);   // no view until one is asked for
    // Asking for the view creates it, and it starts with the title the node already had.
    FakeContent* content = fakeContent(node);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(node->getContent(), content);
    EXPECT_EQ(content->objectTitle, QStringLiteral("A"));
    QSignalSpy changed(scene.get(), &Scene::nodeChanged);
    node->setTitle(QStringLiteral("B"));
    EXPECT_EQ(content->objectTitle, QStringLiteral("B"));
    // With a view present, setTitle passes the title on and does not raise nodeChanged itself, the
    // reverse of the case without content.
    EXPECT_EQ(changed.count(), 0);

    QSignalSpy renamed(scene.get(), &Scene::nodeTitleChanged);
    node->setupNodeContent(QStringLiteral("C"), QStringLiteral("d"), QStringLiteral("l"), QStringLiteral("t"));
    // Filling the content sets the title on the view and the card without reporting a rename,
    // although "B" became "C".
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(content->objectTitle, QStringLiteral("C"));
    EXPECT_EQ(content->description, QStringLiteral("d"));
    EXPECT_EQ(content->labelText, QStringLiteral("l"));
    EXPECT_EQ(content->textContent, QStringLiteral("t"));
    // No type was ever set on this node, so the view shows the text for ordinary nodes.
    EXPECT_EQ(content->typeText, QStringLiteral("普通类型"));
    EXPECT_EQ(node->getGrNode()->getTitle(), QStringLiteral("C"));
    // The node's model holds what the view was given.
    EXPECT_EQ(node->content().objectTitle(), QStringLiteral("C"));
    EXPECT_EQ(node->content().description(), QStringLiteral("d"));
}

TEST_F(NodeTest, ContentEditsReachTheSceneAsDocumentChanges)
{
    auto node = makeNode(QStringLiteral("A"));
    QSignalSpy changed(scene.get(), &Scene::documentChanged);
    node->content().addState(QStringLiteral("S1"), QStringLiteral("d"));
    EXPECT_EQ(changed.count(), 1);
    // Adding the same state with the same description changes nothing, so the count must stay at
    // 1.
    node->content().addState(QStringLiteral("S1"), QStringLiteral("d"));   // as it was
    EXPECT_EQ(changed.count(), 1);
    // One more input and as many outputs as before. The socket change counts as one document
    // change, bringing the total to 2.
    node->updateSockets(node->getConfigurableInputSocketCount() + 1, int(node->getOutputs().size()));
    EXPECT_EQ(changed.count(), 2);

    // The view may keep the content past its node: edits then reach no one.
    const std::shared_ptr<NodeContent> kept = node->sharedContent();
    node->remove();
    node.reset();
    // The baseline is read after the removal, so signals raised by the removal do not matter; only
    // the edit that follows is tested.
    const int afterRemoval = changed.count();
    kept->setProgramCodeVerbatim(QStringLiteral("L1_1[跳转]-->S1"));
    EXPECT_EQ(changed.count(), afterRemoval);
}

TEST_F(NodeTest, TypeDisplayTexts)
{
    struct Case { const char* type; const char* shown; };
    // The match is exact and case-sensitive: "pause" is not "PAUSE". Unknown names, an empty one
    // and types without a text of their own all show the ordinary text.
    const Case cases[] = {{"PAUSE", "暂停类型"}, {"EMERGENCY_STOP", "急停类型"}, {"pause", "普通类型"},
                          {"NORMAL", "普通类型"}, {"STATE_DIAGRAM", "普通类型"}, {"", "普通类型"}};
    installFakeContent();
    auto node = makeNode();
    for (const Case& c : cases) {
        node->setNodeType(QString::fromUtf8(c.type));
        EXPECT_EQ(fakeContent(node)->typeText, QString::fromUtf8(c.shown)) << c.type;
        EXPECT_EQ(Node::displayTextForType(QString::fromUtf8(c.type)), QString::fromUtf8(c.shown));
    }
}

TEST_F(NodeTest, SettingTheTypeGivesTheNodeItsKindsColours)
{
    auto node = std::make_shared<Node>(scene, QStringLiteral("P"));
    // The type is set before initUi, when there is no card yet. The colours must therefore be
    // stored in the node and handed to the card when it is built.
    node->setNodeType(QStringLiteral("PAUSE"));
    node->initUi({}, {});
    EXPECT_EQ(node->getBackgroundColor(), QColor::fromString("#E37D6A2E"));
    EXPECT_EQ(node->getTitleColor(), QColor::fromString("#FF7D5A2E"));
    EXPECT_EQ(node->getGrNode()->getBackgroundColor(), QColor::fromString("#E37D6A2E"));

    // Re-setting the same type keeps colours the user chose.
    node->setBackgroundColor(QColor::fromString("#E31E3A5F"));
    node->setNodeType(QStringLiteral("PAUSE"));
    EXPECT_EQ(node->getBackgroundColor(), QColor::fromString("#E31E3A5F"));

    // A real change of type does replace the colours, including the one the user chose.
    node->setNodeType(QStringLiteral("REGION"));
    EXPECT_EQ(node->getBackgroundColor(), QColor::fromString("#E31A6A3A"));
    EXPECT_EQ(node->getGrNode()->getTitleBackgroundColor(), QColor::fromString("#FF1A5A2E"));
}

TEST_F(NodeTest, ErrorHighlightRestoresTheColourOfTheFirstCall)
{
    auto node = makeNode();
    const QColor original = node->getBackgroundColor();
    // Clearing a mark that was never set must leave the colour alone.
    node->setErrorHighlight(false);
    EXPECT_EQ(node->getGrNode()->getBackgroundColor(), original);
    node->setErrorHighlight(true);
    // While the mark is on, a new colour reaches the node but not the card, which keeps showing
    // the error colour.
    node->setBackgroundColor(QColor(Qt::blue));
    // The second call must not save the current colour again: the card goes back to what it showed
    // before the first call, neither the error colour nor the blue.
    node->setErrorHighlight(true);
    EXPECT_EQ(node->getGrNode()->getBackgroundColor(), QColor::fromString("#E34A1A1A"));
    EXPECT_EQ(node->getBackgroundColor(), QColor(Qt::blue));
    node->setErrorHighlight(false);
    EXPECT_EQ(node->getGrNode()->getBackgroundColor(), original);
    EXPECT_FALSE(node->isErrorHighlighted());
}

// Where a node stands and how it looks is the node's: a node without a card
// keeps and saves its place and colours, a card is built showing them, and a
// card the user drags moves the node.
TEST_F(NodeTest, PlaceSizeAndColoursAreTheNodesAndTheCardFollows)
{
    const QColor body = QColor::fromString("#FF1E3A5F");
    const QColor title = QColor::fromString("#FF2B4A7F");
    // Copies the four values into strings of their own, because the document they are read from
    // ends with the lambda.
    auto saved = [](Node& node) {
        const rapidjson::Document doc = node.serialize();
        return QStringList{QString::number(doc["pos_x"].GetDouble()), QString::number(doc["pos_y"].GetDouble()),
                           QString::fromUtf8(doc["background_color"].GetString()),
                           QString::fromUtf8(doc["title_color"].GetString())};
    };
    // Opaque colours are written in lower case without their alpha, so "#FF1E3A5F" is saved as
    // "#1e3a5f".
    const QStringList expected{"120.5", "-80", "#1e3a5f", "#2b4a7f"};

    // No card yet.
    auto node = std::make_shared<Node>(scene, QStringLiteral("N"));
    node->setPos(120.5, -80);
    node->setBackgroundColor(body);
    node->setTitleColor(title);
    EXPECT_EQ(node->getPos(), QPointF(120.5, -80));
    EXPECT_EQ(saved(*node), expected);
    // Socket places can be computed before any card exists. The value is kept to show that
    // building the card does not shift them.
    const QPointF socketWithoutCard = node->getSocketPos(2, SOCKETPOS::LEFT_BOTTOM);

    // The card is built where the node stands, as large and as coloured.
    node->initUi({0}, {0});
    QDMGraphicsNode* card = node->getGrNode();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->pos(), QPointF(120.5, -80));
    EXPECT_EQ(QSizeF(card->width(), card->height()), node->getSize());
    EXPECT_EQ(card->getBackgroundColor(), body);
    EXPECT_EQ(card->getTitleBackgroundColor(), title);
    EXPECT_EQ(node->getSocketPos(2, SOCKETPOS::LEFT_BOTTOM), socketWithoutCard);
    EXPECT_EQ(saved(*node), expected);

    // The card moved on the canvas: the node takes the place it shows.
    card->setPos(640, 360);
    EXPECT_EQ(node->getPos(), QPointF(640, 360));
    node->setPos(10, 20);
    EXPECT_EQ(card->pos(), QPointF(10, 20));

    // Without its card again the node still saves where it stood.
    node->remove();
    EXPECT_EQ(node->getGrNode(), nullptr);
    EXPECT_EQ(saved(*node), (QStringList{"10", "20", "#1e3a5f", "#2b4a7f"}));

    // Read without any card, the place is the file's.
    auto read = std::make_shared<Node>(std::weak_ptr<Scene>(), QStringLiteral("R"));
    const rapidjson::Document object = parse(R"({"pos_x": 7, "pos_y": 8.25, "background_color": "#123456"})");
    read->deserializePre(object);
    read->deserializePost(object);
    EXPECT_EQ(read->getPos(), QPointF(7, 8.25));
    EXPECT_EQ(read->getBackgroundColor(), QColor::fromString("#123456"));
}

TEST_F(NodeTest, SocketGeometry)
{
    auto node = makeNode();
    struct Case { int index; SOCKETPOS pos; QPointF expected; };
    // Sockets are 25 apart, starting at 37 from the top or at 390 going up from the bottom. On the
    // left, the bottom row skips the two fixed inputs: index 3 gives 390 - 25 * (3 - 2) = 365, and
    // index 0 stays at 390 instead of going below it. On the right nothing is skipped, so index 1
    // gives 365. A position outside the enum is placed like RIGHT_TOP.
    const Case cases[] = {
        {0, SOCKETPOS::LEFT_TOP, {0, 37}},      {1, SOCKETPOS::LEFT_TOP, {0, 62}},
        {2, SOCKETPOS::LEFT_BOTTOM, {0, 390}},  {3, SOCKETPOS::LEFT_BOTTOM, {0, 365}},
        {4, SOCKETPOS::LEFT_BOTTOM, {0, 340}},  {0, SOCKETPOS::LEFT_BOTTOM, {0, 390}},
        {0, SOCKETPOS::RIGHT_TOP, {300, 37}},   {1, SOCKETPOS::RIGHT_TOP, {300, 62}},
        {1, SOCKETPOS::RIGHT_BOTTOM, {300, 365}}, {1, static_cast<SOCKETPOS>(9), {300, 62}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(node->getSocketPos(c.index, c.pos), c.expected) << c.index << "/" << int(c.pos);
}

TEST_F(NodeTest, UpdateSocketsKeepsSurvivorsAndTheirIds)
{
    // Two user inputs make four with the fixed ones, beside three outputs.
    auto node = makeNode(QStringLiteral("A"), 2, 3);
    const auto inputs = ids(node->getInputs());
    const auto outputs = ids(node->getOutputs());
    node->updateSockets(1, 1);
    // The counts passed to updateSockets leave out the fixed inputs: 1 user input keeps the first
    // three. Sockets go from the end, so the ones kept are the front of the old list with their
    // old ids.
    EXPECT_EQ(ids(node->getInputs()), inputs.mid(0, 3));
    EXPECT_EQ(ids(node->getOutputs()), outputs.mid(0, 1));
    node->updateSockets(3, 2);
    ASSERT_EQ(node->getInputs().size(), 5);
    ASSERT_EQ(node->getOutputs().size(), 2);
    // Sockets added after a reduction continue the numbering without gaps or repeats.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(node->getInputs()[i]->index, i);
    EXPECT_EQ(node->getInputs()[4]->getPosition(), SOCKETPOS::LEFT_BOTTOM);
    EXPECT_EQ(node->getOutputs()[1]->index, 1);
}

TEST_F(NodeTest, LoweringACountRemovesOnlyTheEdgesOfVanishingSockets)
{
    auto a = makeNode(QStringLiteral("A"), 0, 2);
    auto b = makeNode(QStringLiteral("B"), 2, 0);
    // The first output of A carries two edges and the second carries one, so lowering the outputs
    // to one must remove a single edge and leave both others.
    auto fixed = connect(a->getOutputs()[0], b->getInputs()[0]);
    auto kept = connect(a->getOutputs()[0], b->getInputs()[2]);
    auto lost = connect(a->getOutputs()[1], b->getInputs()[3]);
    a->updateSockets(0, 1);   // the second output goes
    EXPECT_EQ(scene->getEdges(), (QList<std::shared_ptr<Edge>>{fixed, kept}));
    b->updateSockets(0, 0);   // both user inputs go, the fixed ones stay
    EXPECT_EQ(scene->getEdges(), (QList<std::shared_ptr<Edge>>{fixed}));
    EXPECT_EQ(b->getInputs().size(), 2);
    EXPECT_TRUE(b->getInputs()[0]->hasEdge());
}

TEST_F(NodeTest, UpdateSocketsBoundsTheCounts)
{
    struct Case { int inputs; int outputs; int haveInputs; int haveOutputs; };
    // Counts are held between 0 and 10, and the fixed inputs come on top: -1 leaves 0 + 2 = 2
    // inputs, while 2000000000 gives 10 + 2 = 12. The last case sits exactly on the upper bound.
    const Case cases[] = {{-1, -5, 2, 0}, {2000000000, 11, 12, 10}, {10, 10, 12, 10}};
    for (const Case& c : cases) {
        auto node = makeNode(QStringLiteral("A"), 1, 1);
        node->updateSockets(c.inputs, c.outputs);
        EXPECT_EQ(node->getInputs().size(), c.haveInputs) << c.inputs;
        EXPECT_EQ(node->getOutputs().size(), c.haveOutputs) << c.outputs;
        // Whatever the count, the first fixed input is still the emergency stop.
        EXPECT_EQ(node->getInputs()[0]->getGrSocket()->toolTip(), QStringLiteral("急停输入"));
    }
}

// The card's items after its sockets change, with and without a canvas,
// whatever order the items were made in (sockets made after the content
// view, outputs made before inputs): the items of the sockets that go leave
// the card, the others stay on it in their order at their sockets' places,
// and the title and the content view stay before them.
struct SocketItemsCase {
    const char* what;
    bool onCanvas;
    QList<QPair<int, int>> counts;   // user inputs and outputs: made with the first, then changed
    int contentShownAt;              // the content view is made before this change (0: once built); -1: never
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type.
void PrintTo(const SocketItemsCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class SocketItemsTest : public NodeTest, public ::testing::WithParamInterface<SocketItemsCase> {};

TEST_P(SocketItemsTest, TheItemsOfTheSocketsKeptStayOnTheCardInTheirOrder)
{
    const SocketItemsCase& c = GetParam();
    installFakeContent();
    // Cases off the canvas use a new Scene of their own. The local shared pointer keeps it alive
    // for the whole test.
    const std::shared_ptr<Scene> document = c.onCanvas ? scene : std::make_shared<Scene>();
    auto node = std::make_shared<Node>(document, QStringLiteral("A"));
    node->initUi(QList<int>(c.counts.first().first, 0), QList<int>(c.counts.first().second, 0));
    QDMGraphicsNode* card = node->getGrNode();
    // Picks the sockets out of the card's children, passing over the title and the content view.
    // Qt returns children in stacking order, which for equal z values is the order of insertion,
    // so the list can be compared as a sequence.
    const auto socketItems = [&] {
        QList<QGraphicsItem*> items;
        for (QGraphicsItem* child : card->childItems()) {
            if (dynamic_cast<QDMGraphicsSocket*>(child))
                items << child;
        }
        return items;
    };
    QList<QGraphicsItem*> before;
    for (qsizetype step = 0; step < c.counts.size(); ++step) {
        // The view is made ahead of the change with this number. With 1, the sockets from initUi
        // come before the view and those added by the first change come after it.
        if (step == c.contentShownAt) {
            ASSERT_NE(fakeContent(node), nullptr);
        }
        // Taken again before each change, so after the loop it holds the items as they were just
        // before the last one.
        before = socketItems();
        if (step > 0)
            node->updateSockets(c.counts.at(step).first, c.counts.at(step).second);
        // Lets work posted by the change run before the next step or the checks.
        QCoreApplication::processEvents();
    }

    const auto [inputs, outputs] = c.counts.last();
    ASSERT_EQ(node->getInputs().size(), inputs + 2);
    ASSERT_EQ(node->getOutputs().size(), outputs);
    QList<QGraphicsItem*> kept;
    QSet<QGraphicsItem*> current;
    for (const auto& list : {node->getInputs(), node->getOutputs()}) {
        for (const std::shared_ptr<Socket>& socket : list)
            current.insert(socket->getGrSocket());
    }
    // Some of these items may have been destroyed by now, so the pointers are only compared, never
    // followed. Walking the old list keeps the old order for the survivors.
    for (QGraphicsItem* item : std::as_const(before)) {
        if (current.contains(item))
            kept << item;
    }
    // Items made by the last change are collected inputs first, then outputs, the order in which
    // they are expected behind the kept ones.
    QList<QGraphicsItem*> made;
    for (const auto& list : {node->getInputs(), node->getOutputs()}) {
        for (const std::shared_ptr<Socket>& socket : list) {
            QDMGraphicsSocket* item = socket->getGrSocket();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->parentItem(), card);
            EXPECT_EQ(item->scene(), card->scene());
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(item->pos(), node->getSocketPos(socket->index, socket->getPosition()));
            if (!before.contains(item))
                made << item;
        }
    }
    EXPECT_EQ(socketItems(), kept + made);
    EXPECT_EQ(node->getInputs()[0]->getGrSocket()->toolTip(), QStringLiteral("急停输入"));
    EXPECT_EQ(node->getInputs()[1]->getGrSocket()->toolTip(), QStringLiteral("暂停输入"));

    // The title always comes first and the content view second, if there is one, even when sockets
    // were made before the view.
    QList<QGraphicsItem*> front{card->getTitleItem()};
    if (c.contentShownAt >= 0)
        front << fakeContent(node)->graphicsProxyWidget();
    EXPECT_EQ(card->childItems().mid(0, front.size()), front);
    // Catches children left behind by removed sockets. With a view and one input and one output,
    // the card has 2 + 1 + 2 + 1 = 6 children.
    EXPECT_EQ(card->childItems().size(), front.size() + inputs + 2 + outputs);
    // The canvas is searched as well, since an item can leave the card and still remain in the
    // graphics scene. Off the canvas there is none to search.
    if (c.onCanvas) {
        int onCanvas = 0;
        for (QGraphicsItem* item : card->scene()->items())
            onCanvas += dynamic_cast<QDMGraphicsSocket*>(item) != nullptr;
        EXPECT_EQ(onCanvas, inputs + 2 + outputs);
    }
}

// The reductions vary where the removed items stand among the card's children. Going from 5 inputs
// to 1, for example, takes four items out from before the output, which must keep its place after
// the remaining inputs. The last change of each case is the one whose order is compared.
INSTANTIATE_TEST_SUITE_P(
    Counts, SocketItemsTest,
    ::testing::Values(
        SocketItemsCase{"fewer outputs", true, {{2, 3}, {2, 1}}, 0},
        SocketItemsCase{"fewer inputs, which stand before the output", true, {{5, 1}, {1, 1}}, 0},
        SocketItemsCase{"fewer inputs without a content view", true, {{5, 1}, {1, 1}}, -1},
        SocketItemsCase{"inputs made after the content view, then fewer", true, {{1, 1}, {4, 2}, {0, 0}}, 1},
        SocketItemsCase{"inputs made after the outputs, then fewer of both", true, {{0, 2}, {3, 2}, {1, 0}}, 0},
        SocketItemsCase{"the same counts", true, {{2, 2}, {2, 2}}, 0},
        SocketItemsCase{"fewer inputs off the canvas", false, {{5, 1}, {1, 1}}, 0},
        SocketItemsCase{"inputs made after the content view off the canvas, then fewer", false,
                        {{1, 1}, {4, 2}, {0, 0}}, 1}));

TEST_F(NodeTest, RemoveTakesEveryEdgeOfTheNode)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto c = makeNode(QStringLiteral("C"), 0, 1);
    // Two edges into one input: the socket refers to the later one only.
    auto first = connect(a->getOutputs()[0], b->getInputs()[2]);
    auto second = connect(c->getOutputs()[0], b->getInputs()[2]);
    // Only the later edge can be reached through the socket, so removing the node has to find the
    // first one another way.
    ASSERT_EQ(b->getInputs()[2]->getEdge().lock(), second);
    QSignalSpy removed(scene.get(), &Scene::nodeRemoved);
    b->remove();
    EXPECT_TRUE(scene->getEdges().isEmpty());
    // The sockets at the far ends must forget their edges too, though their nodes stay.
    EXPECT_FALSE(a->getOutputs()[0]->hasEdge());
    EXPECT_FALSE(c->getOutputs()[0]->hasEdge());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(scene->getNodes().size(), 2);
    // The test still holds the removed node, so it can be asked for its card, which is gone.
    EXPECT_EQ(b->getGrNode(), nullptr);
}

TEST_F(NodeTest, DraggingAnItemMovesItsEdges)
{
    auto a = makeNode(QStringLiteral("A"), 0, 1);
    auto b = makeNode(QStringLiteral("B"), 1, 0);
    auto edge = connect(a->getOutputs()[0], b->getInputs()[2]);
    b->setPos(500, 0);
    // Brings the edge up to date after the move. The first user input sits at (0, 390) on its
    // node, so with the node at (500, 0) the edge ends at (500, 390), while the source end stays
    // at the unmoved node's output.
    b->updateConnectedEdge();
    EXPECT_EQ(edge->getGrEdge()->getPosDestination(), QPointF(500, 390));
    EXPECT_EQ(edge->getGrEdge()->getPosSource(), QPointF(300, 37));
}

} // namespace
