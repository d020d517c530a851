#include "window_fixture.h"
#include "../graph/drawn_extent.h"

#include "graph/FlowChartView.h"
#include "graph/node_graphics_edge.h"
#include "support/project_generator.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

constexpr int kNodes = 10000;

// The shown main window with a generated project of 10,000 nodes open:
// fifty to a row, rows 500 apart, down to y = 99,500, far past the canvas's
// initial rectangle.
class LargeProjectTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        projectgen::ProjectShape shape;
        shape.nodes = kNodes;
        shape.linesPerNode = 1;
        shape.edges = 2000;
        const QString path = dir.filePath(QStringLiteral("large.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
        file.close();

        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {path};
        {
            testsupport::LogCapture quiet;
            window->openProject();
        }
        ASSERT_EQ(scene().getNodes().size(), kNodes);
        view = qobject_cast<FlowChartView*>(window->getView());
        ASSERT_TRUE(view);
    }

    QPointF shownMiddle() const { return view->mapToScene(view->viewport()->rect().center()); }
    double pixel() const { return 1.0 / view->transform().m11(); }

    QTemporaryDir dir;
    FlowChartView* view = nullptr;
};

// 定位节点 shows the node it names in the middle of the canvas, whichever
// part of the project it lies in and at any zoom.
TEST_F(LargeProjectTest, LocateCentresTheChosenNode)
{
    struct LocateCase {
        const char* what;
        int index;   // in the scene's node order
        int level;
    };
    const LocateCase cases[] = {
        {"first", 0, 0},
        {"middle", kNodes / 2, 0},
        {"last", kNodes - 1, 0},
        {"last, far out", kNodes - 1, FlowChartView::kMinZoomLevel},
        {"middle, close up", kNodes / 2, FlowChartView::kMaxZoomLevel},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.what);
        view->setZoomLevel(c.level);
        view->centerOn(0, 0);
        const std::shared_ptr<Node> node = scene().getNodes().at(c.index);
        dialogs->dialogAnswers = {chooseNodeEntry(c.index)};
        window->locateNode();
        EXPECT_EQ(window->getStatusLabel()->text(), S("已定位到节点: %1").arg(node->getTitle()));
        EXPECT_NEAR(shownMiddle().x(), node->getPos().x(), 2 * pixel());
        EXPECT_NEAR(shownMiddle().y(), node->getPos().y(), 2 * pixel());
    }
}

// Fit on a graph too large for the smallest zoom shows it at that zoom
// around the middle of everything drawn.
TEST_F(LargeProjectTest, FitCentresTheGraphAtTheSmallestZoom)
{
    QRectF drawn;
    for (const std::shared_ptr<Node>& node : scene().getNodes())
        drawn |= graphtest::drawnExtent(*node);
    for (const std::shared_ptr<Edge>& edge : scene().getEdges())
        drawn |= edge->getGrEdge()->sceneBoundingRect();
    ASSERT_GE(drawn.bottom(), 99500.0);

    view->setZoomLevel(2);
    view->centerOn(0, 0);
    window->zoomFit();
    EXPECT_EQ(view->getZoomLevel(), FlowChartView::kMinZoomLevel);
    EXPECT_EQ(window->getZoomLabel()->text(), S("缩放: 16%"));
    EXPECT_NEAR(shownMiddle().x(), drawn.center().x(), 2 * pixel());
    EXPECT_NEAR(shownMiddle().y(), drawn.center().y(), 2 * pixel());
}

} // namespace
