// Cards lying on one spot, as a file without positions puts them: only the
// top card makes its content view, the cards too deep under the others to
// be seen are left out of painting, and all of them are still hit,
// selected and moved; what uncovers a card draws it again.
#include "canvas_view_fixture.h"

#include "support/case_name.h"

#include <QCoreApplication>
#include <QPainter>

#include <functional>

using namespace graphtest;

namespace {

// A content view that counts how often it is painted.
class PaintedContent : public FakeContent {
public:
    using FakeContent::FakeContent;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), QColor::fromString("#204080"));
    }
};

class CardPileTest : public CanvasViewTest {
protected:
    void SetUp() override
    {
        CanvasViewTest::SetUp();
        Node::setContentFactory([](std::weak_ptr<Node> node) -> INodeContent* { return new PaintedContent(node); });
    }

    // Whatever the last changes ask for is done: the piles looked at, the
    // views painted and the content views they ask for made.
    void shownAgain()
    {
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::vector<std::shared_ptr<Node>> pile(int count, QPointF at = QPointF(400, 200))
    {
        std::vector<std::shared_ptr<Node>> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(nodeAt(QStringLiteral("n%1").arg(i), at));
        shownAgain();
        return nodes;
    }

    FlowChartScene* canvas() const { return scene->getFcScene(); }
    bool buried(const std::shared_ptr<Node>& node) const { return canvas()->isBuried(node->getGrNode()); }
    static PaintedContent* panelOf(const std::shared_ptr<Node>& node)
    {
        return dynamic_cast<PaintedContent*>(node->getGrNode()->getContentWidget());
    }
    static int madeViews(const std::vector<std::shared_ptr<Node>>& nodes)
    {
        return int(std::count_if(nodes.begin(), nodes.end(),
                                 [](const std::shared_ptr<Node>& n) { return n->getGrNode()->getContent(); }));
    }
    int buriedCount(const std::vector<std::shared_ptr<Node>>& nodes) const
    {
        return int(std::count_if(nodes.begin(), nodes.end(), [this](const auto& n) { return buried(n); }));
    }
};

TEST_F(CardPileTest, CardsOnOneSpotMakeNoMoreContentViewsThanSpreadOnes)
{
    std::vector<std::shared_ptr<Node>> spread;
    for (int i = 0; i < 40; ++i)
        spread.push_back(nodeAt(QStringLiteral("s%1").arg(i), QPointF(400.0 * (i % 8), 3000.0 + 500 * (i / 8))));
    view->centerOn(QPointF(1400, 3900));
    shownAgain();
    const int spreadViews = madeViews(spread);
    EXPECT_GT(spreadViews, 4) << "the cards in view make theirs";

    view->centerOn(QPointF(900, 500));
    const std::vector<std::shared_ptr<Node>> stacked = pile(40);
    EXPECT_EQ(madeViews(stacked), 1) << "only the top card shows its panel";
    EXPECT_TRUE(stacked.back()->getGrNode()->getContent());
    // The default colours let 11 % through: three cards hide what lies
    // beneath them.
    EXPECT_EQ(buriedCount(stacked), 37);
    EXPECT_EQ(buriedCount(spread), 0);
}

// Cards that made their views spread out and were then put on one spot:
// the panels of the buried ones are no longer painted.
TEST_F(CardPileTest, BuriedCardsAreLeftOutOfPainting)
{
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 8; ++i)
        nodes.push_back(nodeAt(QStringLiteral("n%1").arg(i), QPointF(330.0 * (i % 4), 440.0 * (i / 4))));
    shownAgain();
    ASSERT_EQ(madeViews(nodes), 8);
    for (const auto& node : nodes)
        node->setPos(QPointF(400, 200));
    shownAgain();
    ASSERT_EQ(buriedCount(nodes), 5);
    std::vector<int> before;
    for (const auto& node : nodes)
        before.push_back(panelOf(node)->paints);
    view->viewport()->repaint();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (buried(nodes[i]))
            EXPECT_EQ(panelOf(nodes[i])->paints, before[i]) << "buried card " << i;
        else
            EXPECT_GT(panelOf(nodes[i])->paints, before[i]) << "top card " << i;
    }
}

TEST_F(CardPileTest, BuriedCardsAreStillHitSelectedAndMoved)
{
    const std::vector<std::shared_ptr<Node>> nodes = pile(10);
    ASSERT_EQ(buriedCount(nodes), 7);
    const QPointF onTitle(450, 210);
    const QList<QGraphicsItem*> hits = view->items(at(onTitle));
    EXPECT_EQ(std::count_if(hits.begin(), hits.end(), [](QGraphicsItem* i) { return dynamic_cast<QDMGraphicsNode*>(i); }),
              10);

    // A click takes the top card; the rubber band all of them.
    press(onTitle);
    release(onTitle);
    EXPECT_EQ(canvas()->selectedItems(), QList<QGraphicsItem*>{nodes.back()->getGrNode()});
    drag(QPointF(350, 150), QPointF(760, 660));
    EXPECT_EQ(canvas()->selectedItems().size(), 10);
    canvas()->clearSelection();

    // Dragged away, the top card goes as far as the mouse; the card it
    // uncovers shows its panel.
    const QPointF to = onTitle + QPointF(900, 300);
    press(onTitle);
    for (int step = 1; step <= 6; ++step) {
        moveTo(onTitle + (to - onTitle) * (step / 6.0));
        shownAgain();
    }
    EXPECT_EQ(nodes.back()->getPos(), QPointF(400, 200) + (to - onTitle));
    release(to);
    shownAgain();
    EXPECT_TRUE(nodes[8]->getGrNode()->getContent());
    EXPECT_FALSE(buried(nodes[6])) << "three cards lie on it now, not four";
    EXPECT_TRUE(buried(nodes[5]));
}

// Each change that lets a buried card be seen draws it again.
struct UncoverCase {
    const char* what;
    std::function<void(const std::vector<std::shared_ptr<Node>>&)> change;
    int uncovered;   // the card that is no longer buried
};

void PrintTo(const UncoverCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class UncoverTest : public CardPileTest, public ::testing::WithParamInterface<UncoverCase> {};

TEST_P(UncoverTest, TheCardIsDrawnAgain)
{
    const UncoverCase& c = GetParam();
    const std::vector<std::shared_ptr<Node>> nodes = pile(8);
    ASSERT_TRUE(buried(nodes[size_t(c.uncovered)]));
    c.change(nodes);
    shownAgain();
    EXPECT_FALSE(buried(nodes[size_t(c.uncovered)]));
    EXPECT_EQ(buriedCount(nodes), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UncoverTest,
    ::testing::Values(
        UncoverCase{"the top card is removed", [](const auto& nodes) { nodes[7]->remove(); }, 4},
        UncoverCase{"the top card is hidden", [](const auto& nodes) { nodes[7]->getGrNode()->hide(); }, 4},
        UncoverCase{"the top card moves", [](const auto& nodes) { nodes[7]->setPos(QPointF(1400, 200)); }, 4},
        UncoverCase{"the top card lets everything through",
                    [](const auto& nodes) { nodes[7]->setBackgroundColor(QColor(0, 0, 0, 0)); }, 4},
        UncoverCase{"a card moved onto the top lets everything through",
                    [](const auto& nodes) {
                        nodes[7]->setPos(QPointF(1400, 200));
                        nodes[7]->setBackgroundColor(QColor(0, 0, 0, 0));
                        nodes[7]->setPos(QPointF(400, 200));
                    },
                    4},
        UncoverCase{"the buried card moves", [](const auto& nodes) { nodes[2]->setPos(QPointF(1400, 200)); }, 2},
        UncoverCase{"the buried card gets another output", [](const auto& nodes) { nodes[2]->updateSockets(1, 2); },
                    2},
        UncoverCase{"the buried card's title reaches past the card",
                    [](const auto& nodes) { nodes[2]->setTitle(QString(2000, QLatin1Char('w'))); },
                    2}));

} // namespace
