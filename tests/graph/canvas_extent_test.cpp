#include "canvas_view_fixture.h"
#include "drawn_extent.h"
#include "support/case_name.h"

#include <cmath>
#include <limits>

using namespace graphtest;

namespace {

const QRectF kLeast(-15000, -15000, 30000, 30000);

// How a card comes to stand where the canvas's least rectangle ends.
enum class Arrival { Moved, Added, Loaded };

struct ExtentCase {
    const char* what;
    Arrival arrival;
    QPointF place;   // the card's top-left corner
};

void PrintTo(const ExtentCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class CanvasExtent : public CanvasViewTest, public ::testing::WithParamInterface<ExtentCase> {
protected:
    // The node now standing at the case's place.
    std::shared_ptr<Node> bring(const ExtentCase& c)
    {
        auto stay = makeNode(QStringLiteral("origin"), 1, 1);
        switch (c.arrival) {
        case Arrival::Moved: {
            auto node = makeNode(QStringLiteral("far"), 2, 2);
            node->setPos(c.place);
            return node;
        }
        case Arrival::Added: {
            auto node = std::make_shared<Node>(scene, QStringLiteral("far"));
            node->setPos(c.place);
            node->initUi({0, 0}, {0, 0});
            return node;
        }
        case Arrival::Loaded: {
            auto node = makeNode(QStringLiteral("far"), 2, 2);
            node->setPos(c.place);
            const rapidjson::Document saved = scene->serialize();
            node->remove();
            stay->remove();
            QCoreApplication::processEvents();
            EXPECT_EQ(scene->getFcScene()->sceneRect(), kLeast) << "the emptied canvas starts over";
            scene->deserialize(saved);
            for (const std::shared_ptr<Node>& loaded : scene->getNodes())
                if (loaded->getTitle() == QStringLiteral("far"))
                    return loaded;
            ADD_FAILURE() << "the far node was not loaded";
            return nullptr;
        }
        }
        return nullptr;
    }
};

// Wherever a card stands, the scene holds it and a view can centre it at
// every zoom; the least rectangle stays inside the scene.
TEST_P(CanvasExtent, EveryCardCanBeCentredAtEveryZoom)
{
    const ExtentCase& c = GetParam();
    const std::shared_ptr<Node> node = bring(c);
    ASSERT_TRUE(node);
    const QRectF rect = scene->getFcScene()->sceneRect();
    EXPECT_TRUE(rect.contains(drawnExtent(*node)));
    EXPECT_TRUE(rect.contains(kLeast));
    const QPointF middle = node->getGrNode()->sceneBoundingRect().center();
    for (int level : {FlowChartView::kMinZoomLevel, 0, FlowChartView::kMaxZoomLevel}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(middle);
        const QPointF shown = view->mapToScene(view->viewport()->rect().center());
        const double pixel = 1.0 / view->transform().m11();
        EXPECT_NEAR(shown.x(), middle.x(), 2 * pixel);
        EXPECT_NEAR(shown.y(), middle.y(), 2 * pixel);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, CanvasExtent,
    ::testing::Values(ExtentCase{"moved far right", Arrival::Moved, {60000, 0}},
                      ExtentCase{"moved far up and left", Arrival::Moved, {-80000, -50000}},
                      ExtentCase{"moved into the corner of the least rectangle", Arrival::Moved, {14600, 14500}},
                      ExtentCase{"added far below", Arrival::Added, {5000, 120000}},
                      ExtentCase{"added just past the left edge", Arrival::Added, {-15200, 300}},
                      ExtentCase{"loaded far below and right", Arrival::Loaded, {19600, 99500}},
                      ExtentCase{"loaded far up", Arrival::Loaded, {0, -40000}}),
    [](const ::testing::TestParamInfo<ExtentCase>& info) {
        QString name = QString::fromUtf8(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// The scene keeps the room it grew to while cards remain, never drops
// below the least rectangle, and starts over from it once the canvas is
// empty; a new least rectangle still holds the cards.
TEST_F(CanvasViewTest, SceneGrowsButNeverShrinksBelowItsLeastRectangle)
{
    FlowChartScene* canvas = scene->getFcScene();
    EXPECT_EQ(canvas->sceneRect(), kLeast);
    EXPECT_EQ(canvas->leastSceneRect(), kLeast);
    auto near = makeNode(QStringLiteral("near"), 1, 1);
    near->setPos(100, 100);
    EXPECT_EQ(canvas->sceneRect(), kLeast) << "a card near the origin has room already";

    auto far = makeNode(QStringLiteral("far"), 1, 1);
    far->setPos(50000, 70000);
    const QRectF grown = canvas->sceneRect();
    EXPECT_TRUE(grown.contains(drawnExtent(*far)));
    far->setPos(200, 200);
    EXPECT_EQ(canvas->sceneRect(), grown);

    far->setPos(-50000, 70000);
    canvas->setSceneRange(1000, 600);
    EXPECT_EQ(canvas->leastSceneRect(), QRectF(-500, -300, 1000, 600));
    EXPECT_TRUE(canvas->sceneRect().contains(drawnExtent(*far)));
    EXPECT_TRUE(canvas->sceneRect().contains(drawnExtent(*near)));

    far->remove();
    near->remove();
    EXPECT_EQ(canvas->sceneRect(), QRectF(-500, -300, 1000, 600));
}

// A card at an absurd distance (a hostile file) grows the scene no farther
// than scroll bars can count at the largest zoom.
TEST_F(CanvasViewTest, SceneGrowsNoFartherThanTheViewCanScroll)
{
    FlowChartScene* canvas = scene->getFcScene();
    auto far = makeNode(QStringLiteral("far"), 1, 1);
    far->setPos(1e12, -1e12);
    const QRectF grown = canvas->sceneRect();
    EXPECT_TRUE(grown.contains(kLeast));
    view->setZoomLevel(FlowChartView::kMaxZoomLevel);
    const QRectF onView = view->transform().mapRect(grown);
    EXPECT_LT(std::max(std::abs(onView.left()), std::abs(onView.right())), double(std::numeric_limits<int>::max()));
    EXPECT_LT(std::max(std::abs(onView.top()), std::abs(onView.bottom())), double(std::numeric_limits<int>::max()));
}

} // namespace
