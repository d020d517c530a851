#include "canvas_picture_fixture.h"

#include "graph/node_graphics_edge.h"

#include <QScrollBar>

using namespace graphtest;

namespace graphtest {

// Close up, a pan moves what the viewport showed and paints only the strip
// that came into view; long edges crossing that strip are drawn there and
// join the moved part without a seam, so the window shows what the items
// draw for the whole view.
TEST_F(CanvasPictureTest, PanCloseUpShowsWhatTheItemsDrawForTheWholeView)
{
    const auto a = nodeAt("a", QPointF(-6000, -3000));
    const auto b = nodeAt("b", QPointF(6000, 2500));
    const auto c = nodeAt("c", QPointF(300, 200));
    const auto d = nodeAt("d", QPointF(-5000, 2800));
    const auto across = connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER);
    connect(output(c), userInput(d), EDGEPATHTYPE::BEZIER);
    connect(output(d), userInput(c), EDGEPATHTYPE::DIRECT);
    const QPointF middle = across->getGrEdge()->path().pointAtPercent(0.5);
    // A wide smoothed line, a line of two pixels, a one-pixel line.
    for (const int level : {6, 0, -3}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(middle);
        view->viewport()->repaint();
        for (const QPoint step : {QPoint(150, 0), QPoint(0, -90), QPoint(-70, 40)}) {
            SCOPED_TRACE(testing::Message() << step.x() << "," << step.y());
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + step.x());
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + step.y());
            const QImage panned = onScreen();
            if (level >= 0) {
                EXPECT_LT(differingPixels(panned, shown()), 20) << "the same as the whole view painted anew";
                EXPECT_LT(differingPixels(panned, drawnByItems()), 2000) << "the lines' smoothed rims only";
            } else {
                // A one-pixel smoothed line clipped to the strip starts its
                // shading afresh at the strip's edge.
                EXPECT_LT(differingPixels(panned, shown()), 2000);
            }
        }
    }
}

} // namespace graphtest
