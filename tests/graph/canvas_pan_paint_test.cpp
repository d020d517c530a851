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
    const QPointF middle = edgesAcrossTheView().across->getGrEdge()->path().pointAtPercent(0.5);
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

namespace graphtest {

// Far out a zoom step draws the picture anew in bands at once; lines that
// cross from band to band and cards cut by a band's edge come out as the
// items draw them, and so does a pan afterwards.
TEST_F(CanvasPictureTest, FarOutPictureDrawnInBandsIsWhatTheItemsDraw)
{
    QList<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 24; ++i)
        nodes.append(nodeAt(QStringLiteral("n%1").arg(i), QPointF((i % 6) * 1700 - 4000, (i / 6) * 1900 - 3500)));
    for (int i = 0; i < 24; ++i)
        connect(output(nodes[i]), userInput(nodes[(i * 7 + 5) % 24]), i % 3 ? EDGEPATHTYPE::BEZIER : EDGEPATHTYPE::DIRECT);
    nodes[3]->getGrNode()->setSelected(true);
    for (const int level : {-10, -7}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(QPointF(400, 200));
        view->viewport()->repaint();
        // Lines flattened on the device lie a pixel off Qt's own here and
        // there (some 40 pixels per edge); a band left out or misplaced
        // would differ by a hundred thousand.
        EXPECT_LT(differingPixels(onScreen(), drawnByItems()), 1600);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 60);
        EXPECT_LT(differingPixels(onScreen(), drawnByItems()), 1600);
    }
}

} // namespace graphtest

namespace graphtest {

// Close up the view draws the grid and the edges beneath the cards in one
// pass, in bands at once when it paints much of the viewport: short edges
// drawn whole, long ones only where they cross the view, the selected one
// highlighted, all under the cards as the items stack them.
TEST_F(CanvasPictureTest, CloseUpEdgesDrawnByTheViewAreWhatTheItemsDraw)
{
    const auto a = nodeAt("a", QPointF(0, 0));
    const auto b = nodeAt("b", QPointF(700, 300));
    const auto c = nodeAt("c", QPointF(1400, -100));
    const auto far = nodeAt("far", QPointF(9000, 7000));
    connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER);
    const auto chosen = connect(output(b), userInput(c), EDGEPATHTYPE::DIRECT);
    connect(output(c), userInput(a), EDGEPATHTYPE::BEZIER);
    connect(output(a), userInput(far), EDGEPATHTYPE::BEZIER);
    chosen->getGrEdge()->setSelected(true);
    for (const int level : {0, 4, -4}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(QPointF(800, 300));
        const QImage drawn = shown();
        // Below a pixel wide a line is drawn one pixel wide, not smoothed.
        if (level >= 0) {
            EXPECT_LT(differingPixels(drawn, drawnByItems()), 1500) << "the lines' smoothed rims only";
        }
        const QRect edgeBC = view->mapFromScene(chosen->getGrEdge()->sceneBoundingRect()).boundingRect();
        EXPECT_GT(pixelsOfColour(drawn, edgeBC, QColor::fromString("#00ff00")), 20) << "the selected edge";
    }
}

} // namespace graphtest

namespace graphtest {

// Edges lying on one another, as many between the same two sockets do, are
// drawn by the view in bands at once as the items draw them one by one:
// each of them in its own place and pen, whether it lies on the edge drawn
// before it or not.
TEST_F(CanvasPictureTest, StackedEdgesDrawnInBandsAreWhatTheItemsDraw)
{
    const auto a = nodeAt("a", QPointF(0, 0), 2, 2);
    const auto b = nodeAt("b", QPointF(700, 300), 2, 2);
    const auto c = nodeAt("c", QPointF(1400, -100), 2, 2);
    std::vector<std::shared_ptr<Edge>> stack;
    for (int i = 0; i < 3; ++i)
        stack.push_back(connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER));
    // Next to the stack, on a socket beside its end, and between its copies.
    connect(output(a), userInput(b, 1), EDGEPATHTYPE::BEZIER);
    stack.push_back(connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER));
    connect(output(b, 1), userInput(c), EDGEPATHTYPE::DIRECT);
    connect(output(b, 1), userInput(c), EDGEPATHTYPE::DIRECT);
    stack.back()->getGrEdge()->setSelected(true);
    view->centerOn(QPointF(700, 200));
    const QImage drawn = shown();
    // Every edge lies wholly in the view: the view draws each as its path,
    // as the items do.
    EXPECT_EQ(differingPixels(drawn, drawnByItems()), 0);
    const QRect stackArea = view->mapFromScene(stack.back()->getGrEdge()->sceneBoundingRect()).boundingRect();
    EXPECT_GT(pixelsOfColour(drawn, stackArea, QColor::fromString("#00ff00")), 20) << "the selected copy";
}

} // namespace graphtest

namespace graphtest {

// Close up each edge is flattened once for the whole view, the band
// threads sharing the edges, and each band draws the pieces reaching its
// rows: the pixels of every band flattening the edges for its own rows.
TEST_F(CanvasPictureTest, EdgesFlattenedOnceDrawAsEachBandFlatteningThemForItsRows)
{
    const EdgesAcross graph = edgesAcrossTheView();
    const auto e = nodeAt("e", QPointF(900, -700), 2, 2);
    connect(output(graph.d, 0), userInput(e, 0), EDGEPATHTYPE::DIRECT);
    connect(output(graph.b), userInput(graph.a), EDGEPATHTYPE::BEZIER)->getGrEdge()->setSelected(true);
    connect(output(e, 1), userInput(graph.c), EDGEPATHTYPE::BEZIER);
    auto* canvas = scene->getFcScene().data();
    // A wide smoothed line, a line of two pixels, one-pixel lines.
    for (const int level : {6, 0, -3, -5}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(QPointF(300, 0));
        const QRect viewport = view->viewport()->rect();
        const std::vector<QDMGraphicsEdge::Stroke> strokes =
            canvas->gatherEdgeStrokes(view->viewportTransform(), viewport, viewport);
        ASSERT_FALSE(strokes.empty());
        QDMGraphicsEdge::FlattenedStrokes flattened(strokes, QRectF(viewport), 3);
        for (int part = 0; part < 3; ++part)
            flattened.flattenPart(part);
        QImage eachBand(viewport.size(), QImage::Format_RGB32);
        eachBand.fill(Qt::black);
        QImage once = eachBand;
        const QImage blank = eachBand;
        constexpr int kBands = 5;
        for (int band = 0; band < kBands; ++band) {
            const int top = viewport.height() * band / kBands;
            const QRect rows(0, top, viewport.width(), viewport.height() * (band + 1) / kBands - top);
            for (QImage* image : {&eachBand, &once}) {
                QPainter painter(image);
                painter.setRenderHints(view->renderHints());
                painter.setClipRect(rows);
                if (image == &once)
                    flattened.draw(&painter, strokes, QRectF(rows), QPointF());
                else
                    QDMGraphicsEdge::drawStrokes(&painter, strokes, QRectF(rows));
            }
        }
        EXPECT_GT(differingPixels(eachBand, blank), 300) << "the edges are drawn";
        EXPECT_EQ(differingPixels(once, eachBand), 0);
    }
}

} // namespace graphtest
