// Cards and edges in chunks: stacking, hit tests, chunks that come and go;
// edges drawn by the canvas repaint their place; the far-out picture
// follows every change.

#include "canvas_picture_fixture.h"

#include "graph/canvas_chunk.h"
#include "support/event_wait.h"

#include <QGraphicsRectItem>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

using namespace graphtest;

namespace {

CanvasChunk* chunkOf(const QGraphicsItem* item)
{
    QGraphicsItem* parent = item->parentItem();
    return CanvasChunk::isChunk(parent) ? static_cast<CanvasChunk*>(parent) : nullptr;
}

} // namespace

namespace graphtest {

// Cards overlapping each other stack in the order they came, also across
// chunks; the chunk under a click is never what the user points at.
TEST_F(CanvasViewTest, CardsStackInTheOrderTheyCameAcrossChunks)
{
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < CanvasChunk::kCapacity + 6; ++i)
        nodes.push_back(nodeAt(QStringLiteral("n%1").arg(i), QPointF(100 + 30 * (i % 10), 100 + 600 * (i / 10))));
    // The last card of the first chunk and the first of the second on one
    // place of their own.
    const auto& lastOfFirst = nodes[size_t(CanvasChunk::kCapacity - 1)];
    const auto& firstOfSecond = nodes[size_t(CanvasChunk::kCapacity)];
    lastOfFirst->setPos(QPointF(1400, 800));
    firstOfSecond->setPos(QPointF(1440, 820));
    ASSERT_NE(chunkOf(lastOfFirst->getGrNode()), nullptr);
    ASSERT_NE(chunkOf(lastOfFirst->getGrNode()), chunkOf(firstOfSecond->getGrNode()));
    EXPECT_EQ(chunkOf(nodes[0]->getGrNode()), chunkOf(lastOfFirst->getGrNode()));

    const QPointF overlap(1500, 900);
    const QList<QGraphicsItem*> hits = view->items(at(overlap));
    const auto cardsHit = [&] {
        QList<QGraphicsItem*> cards;
        for (QGraphicsItem* item : view->items(at(overlap)))
            if (dynamic_cast<QDMGraphicsNode*>(item))
                cards.append(item);
        return cards;
    };
    EXPECT_EQ(cardsHit(), (QList<QGraphicsItem*>{firstOfSecond->getGrNode(), lastOfFirst->getGrNode()}));
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](QGraphicsItem* i) { return CanvasChunk::isChunk(i); }))
        << "the chunk lies under them";

    // A click there selects the top card; on empty canvas inside a chunk's
    // rectangle it selects nothing and the rubber band starts.
    press(overlap);
    release(overlap);
    EXPECT_EQ(scene->getFcScene()->selectedItems(), QList<QGraphicsItem*>{firstOfSecond->getGrNode()});
    const QPointF between(150, 600);   // between the first two rows, inside their chunk
    ASSERT_TRUE(chunkOf(nodes[0]->getGrNode())->sceneBoundingRect().contains(between));
    drag(between, between + QPointF(20, 20));
    EXPECT_TRUE(scene->getFcScene()->selectedItems().isEmpty());
}

// A card dragged far from its chunk's run is drawn and hit where it went;
// each new drawn area fits the chunk to its members again.
TEST_F(CanvasViewTest, CardMovedAwayFromItsChunkIsFoundWhereItWent)
{
    const auto a = nodeAt("a", QPointF(100, 100));
    const auto b = nodeAt("b", QPointF(600, 100));
    CanvasChunk* chunk = chunkOf(a->getGrNode());
    ASSERT_EQ(chunk, chunkOf(b->getGrNode()));
    view->viewport()->repaint();
    b->setPos(QPointF(9000, 9000));
    EXPECT_TRUE(chunk->sceneBoundingRect().contains(b->getGrNode()->sceneBoundingRect()));
    view->centerOn(QPointF(9100, 9100));
    view->viewport()->repaint();
    EXPECT_TRUE(view->items(at(QPointF(9100, 9100))).contains(b->getGrNode()));
    b->setPos(QPointF(700, 100));
    view->centerOn(QPointF(400, 300));
    view->viewport()->repaint();
    EXPECT_FALSE(chunk->sceneBoundingRect().contains(QPointF(9000, 9000))) << "fitted again";
    EXPECT_TRUE(chunk->sceneBoundingRect().contains(b->getGrNode()->sceneBoundingRect()));
}

// Chunks left without members leave the canvas with the sweep that takes
// their last members; new members then open a fresh chunk.
TEST_F(CanvasViewTest, EmptiedChunksLeaveTheCanvas)
{
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < CanvasChunk::kCapacity + 1; ++i)
        nodes.push_back(nodeAt(QStringLiteral("n%1").arg(i), QPointF(400 * (i % 8), 500 * (i / 8))));
    connect(output(nodes[0]), userInput(nodes[1]));
    FlowChartScene* canvas = scene->getFcScene();
    EXPECT_EQ(canvas->chunkCount(), 3) << "two of cards, one of edges";
    nodes.back()->remove();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->chunkCount(), 2);
    const auto added = nodeAt("added", QPointF(0, 9000));
    EXPECT_EQ(canvas->chunkCount(), 3);
    EXPECT_NE(chunkOf(added->getGrNode()), chunkOf(nodes.front()->getGrNode()));
    scene->clear();
    EXPECT_EQ(canvas->chunkCount(), 0);
    for (QGraphicsItem* item : canvas->items())
        EXPECT_TRUE(!CanvasChunk::isChunk(item) && !dynamic_cast<QDMGraphicsNode*>(item)
                    && !dynamic_cast<QDMGraphicsEdge*>(item));
}

// Qt's item drawing passes over edges; a change that only an edge shows
// (selection, a new edge, a removed one, a moved end, losing its end) still
// repaints the view in the next pass of the event loop.
TEST_F(CanvasPictureTest, AnEdgeOnlyChangeShowsInTheNextPaint)
{
    const auto a = nodeAt("a", QPointF(100, 100));
    const auto b = nodeAt("b", QPointF(900, 400));
    const auto c = nodeAt("c", QPointF(900, 900));
    view->centerOn(QPointF(700, 500));
    const QColor selected = QColor::fromString("#00ff00");
    // The edge's repaint request reaches the view in one pass of the event
    // loop, and its paint comes in the next.
    const auto settled = [&] {
        QApplication::processEvents();
        return onScreen();
    };
    const auto greenPixels = [&] { return pixelsOfColour(settled(), view->viewport()->rect(), selected); };

    const auto ab = connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER);
    EXPECT_LT(differingPixels(settled(), drawnByItems()), 300) << "the new edge is shown";
    ab->getGrEdge()->setSelected(true);
    EXPECT_GT(greenPixels(), 200);
    ab->getGrEdge()->setSelected(false);
    EXPECT_EQ(greenPixels(), 0);
    ab->getGrEdge()->setSelected(true);
    EXPECT_GT(greenPixels(), 200);
    ab->remove();
    EXPECT_EQ(greenPixels(), 0) << "the removed edge is gone";

    const auto ac = connect(output(a), userInput(c), EDGEPATHTYPE::DIRECT);
    ac->getGrEdge()->setSelected(true);
    const QImage before = settled();
    ac->getGrEdge()->setPosDestination(QPointF(1500, 200));
    const QImage after = settled();
    EXPECT_GT(differingPixels(before, after), 200) << "the line moved";
    EXPECT_LT(differingPixels(after, drawnByItems()), 300);
    // Without an end an edge is dashed in the plain colour, selected or not.
    ac->getGrEdge()->setLoose(true);
    EXPECT_EQ(greenPixels(), 0);
    EXPECT_LT(differingPixels(settled(), drawnByItems()), 300);
    ac->getGrEdge()->setLoose(false);
    EXPECT_GT(greenPixels(), 200);
}

// Far out the view draws from the graph it gathered; every change made far
// out or close up in between shows in the next picture.
TEST_F(CanvasPictureTest, FarOutPictureFollowsChangesMadeFarOutAndCloseUp)
{
    const auto a = nodeAt("a", QPointF(0, 0));
    const auto b = nodeAt("b", QPointF(1400, 600));
    const auto ab = connect(output(a), userInput(b), EDGEPATHTYPE::DIRECT);
    const auto farOutMatches = [&](const char* what) {
        view->setZoomLevel(-8);
        view->centerOn(QPointF(700, 300));
        QApplication::processEvents();
        EXPECT_LT(differingPixels(onScreen(), drawnByItems()), 300) << what;
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour", [&] { a->getGrNode()->setBackgroundColor(QColor::fromString("#E34A1A1A")); }},
        {"title colour", [&] { b->getGrNode()->setTitleBackgroundColor(QColor::fromString("#FF2B4A7F")); }},
        {"card selected", [&] { b->getGrNode()->setSelected(true); }},
        {"edge selected", [&] { ab->getGrEdge()->setSelected(true); }},
        {"moved", [&] { b->setPos(QPointF(1600, 900)); }},
        {"new card", [&] { nodeAt("c", QPointF(2600, 0)); }},
        {"removed", [&] { a->remove(); }},
    };
    farOutMatches("first");
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        farOutMatches("changed far out");
    }
    // A change while close up, then out again.
    view->setZoomLevel(0);
    view->viewport()->repaint();
    b->getGrNode()->setSelected(false);
    b->setPos(QPointF(400, 400));
    farOutMatches("changed close up");
}

} // namespace graphtest

namespace {

// A content panel filled with one colour, which the test changes; it
// counts how often it is painted.
class PanelContent : public graphtest::FakeContent {
public:
    using FakeContent::FakeContent;
    QColor fill = QColor::fromString("#204080");
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), fill);
    }
};

} // namespace

namespace graphtest {

// Below scale 1 a card's content panel is drawn from a picture of it, made
// again when the panel changes and left for the panel itself while anything
// is shown with it (an open popup); close up it is drawn anew every time,
// once a zoom there has rested.
TEST_F(CanvasPictureTest, ContentPanelsBelowScaleOneAreDrawnFromPicturesThatFollowTheirChanges)
{
    Node::setContentFactory([](std::weak_ptr<Node> node) -> INodeContent* { return new PanelContent(node); });
    const auto a = nodeAt("a", QPointF(100, 100));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    const auto pixelAt = [&](QPointF scenePoint) {
        settle();
        return QColor(onScreen().pixel(view->mapFromScene(scenePoint)));
    };
    const QPointF middle(250, 250);
    const auto showAt = [&](int level) {
        view->setZoomLevel(level);
        view->centerOn(middle);
        view->viewport()->repaint();
        settle();
    };

    showAt(-2);
    auto* panel = static_cast<PanelContent*>(a->getGrNode()->getContentWidget());
    ASSERT_NE(panel, nullptr) << "the card made its content panel once readable";
    EXPECT_TRUE(a->getGrNode()->contentDrawnFromPicture());
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#204080"));
    const int painted = panel->paints;
    view->viewport()->repaint();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 3);
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#204080"));
    EXPECT_EQ(panel->paints, painted) << "repaints and moves draw the picture, not the panel";

    panel->fill = QColor::fromString("#806020");
    panel->update();
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#806020")) << "the picture is made again";
    // Back at a level shown before, after a change made elsewhere.
    showAt(-3);
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#806020"));
    panel->fill = QColor::fromString("#602080");
    panel->update();
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#602080"));
    showAt(-2);
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#602080")) << "no picture of the panel before its change";
    panel->fill = QColor::fromString("#806020");
    panel->update();
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#806020"));

    // An item shown with the panel (as Qt shows a popup of it) is drawn.
    auto* popup = new QGraphicsRectItem(QRectF(0, 0, 60, 60), panel->graphicsProxyWidget());
    popup->setBrush(QColor::fromString("#C02020"));
    popup->setPen(Qt::NoPen);
    const QPointF onPopup = panel->graphicsProxyWidget()->mapToScene(QPointF(30, 30));
    EXPECT_EQ(pixelAt(onPopup), QColor::fromString("#C02020"));
    delete popup;

    // Zooming close up the pictures stay while the zoom goes on; once it
    // rests the panels are drawn anew, sharp.
    // The rest is held while the zooming state is looked at, so that a slow
    // machine cannot let it pass unseen; then it runs its own time.
    view->setZoomRestInterval(60000);
    showAt(2);
    EXPECT_TRUE(a->getGrNode()->contentDrawnFromPicture()) << "zooming";
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#806020"));
    QElapsedTimer resting;
    resting.start();
    view->setZoomRestInterval(FlowChartView::kZoomRestMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a->getGrNode()->contentDrawnFromPicture(); }, testsupport::kEventWaitMs));
    EXPECT_GE(resting.elapsed(), FlowChartView::kZoomRestMs - 30);
    EXPECT_FALSE(a->getGrNode()->contentDrawnFromPicture()) << "rested";
    const int anew = panel->paints;
    view->viewport()->repaint();
    settle();
    EXPECT_GT(panel->paints, anew) << "close up every repaint draws the panel";
    panel->fill = QColor::fromString("#208040");
    panel->update();
    EXPECT_EQ(pixelAt(middle), QColor::fromString("#208040"));
    Node::setContentFactory({});
}

} // namespace graphtest
