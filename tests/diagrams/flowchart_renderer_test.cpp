/*
 * Drives the flowchart view with Mermaid text and real Qt events, then checks what the scene and
 * the view hold. The fixture exposes a window, and its show() clears, parses and renders in that
 * order. Zoom and dragged positions outlive a render, so the order of calls inside a test matters.
 * The last test builds its own view, because it needs one that has not been shown.
 */
#include "diagrams/flowchart_renderer.h"
#include "diagrams/graphics_edge.h"
#include "diagrams/graphics_node.h"
#include "diagrams/mermaid_parser.h"
#include "support/log_capture.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ViewFixture : ::testing::Test {
    // The first render fits the diagram to the viewport, so the window needs its real size before
    // that. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        view.resize(800, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The view is cleared before the parser refills the model, so no item is left over from the
    // old contents. A failed ASSERT leaves just this helper: the calling test goes on.
    void show(const char* text)
    {
        view.clear();
        ASSERT_TRUE(parser.parse(QString::fromUtf8(text), model)) << parser.errorMessage.toStdString();
        view.render(model);
    }
    // An unknown id gives a null pointer, so tests that use the result directly must have rendered
    // that node.
    GraphicsNode* item(const char* id) const { return view.nodeItemsById().value(QString::fromLatin1(id)); }
    // One notch of a common wheel is 120, positive for zooming in. The event goes to the viewport,
    // where a scroll area receives its wheel input, and sendEvent handles it before returning.
    void wheel(int angle)
    {
        const QPointF at(view.viewport()->rect().center());
        QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    }
    // A point of the viewport over nothing but background.
    QPoint emptySpot() const { return view.mapFromScene(view.scene()->itemsBoundingRect().topLeft() - QPointF(60, 60)); }

    MermaidParser parser;
    // Declared before the view and therefore destroyed after it, so the items go before the data
    // they were built from.
    FlowchartModel model;
    FlowchartRenderer view;
};

} // namespace

TEST_F(ViewFixture, FirstRenderFitsWithAMarginAndLaterRendersKeepTheZoom)
{
    show("A --> B\nB --> C");
    const QRectF r = view.scene()->sceneRect();
    EXPECT_EQ(r, view.scene()->itemsBoundingRect().adjusted(-500, -500, 500, 500));
    const QSize port = view.viewport()->size();
    // fitInView leaves 2 pixels on every side, then the view shrinks by 5 %.
    const double fit = std::min((port.width() - 4) / r.width(), (port.height() - 4) / r.height());
    EXPECT_NEAR(view.transform().m11(), fit * 0.95, 1e-6);

    // The next diagram is longer and would get another scale if it were fitted again, so an
    // unchanged scale shows that the fit was not repeated.
    wheel(120);
    const double zoomed = view.transform().m11();
    show("A --> B\nB --> C\nC --> D\nD --> E");
    EXPECT_DOUBLE_EQ(view.transform().m11(), zoomed);
}

TEST_F(ViewFixture, WheelUpThenDownRestoresTheScale)
{
    show("A --> B");
    const double before = view.transform().m11();
    wheel(120);
    EXPECT_NEAR(view.transform().m11(), before * 1.15, 1e-12);
    // Zooming out has to divide by 1.15. A factor of 0.85 would leave 1.15 * 0.85 = 0.9775 of the
    // scale after each pair of notches.
    wheel(-120);
    EXPECT_NEAR(view.transform().m11(), before, 1e-12);
}

TEST_F(ViewFixture, DraggedNodeKeepsItsPlaceAcrossAnEdit)
{
    show("A --> B");
    const QPointF dragged = item("B")->pos() + QPointF(140, 35);
    // Moving the item has to record the place by itself, since the next show() builds new items.
    // That is also why B is looked up again afterwards.
    item("B")->setPos(dragged);

    show("A --> B\nB --> C");
    EXPECT_EQ(item("B")->pos(), dragged);
    GraphicsEdge* edge = view.edgeItemList().first();
    EXPECT_EQ(edge->end(), item("B")->getConnectionPoint(item("A")->pos()));
}

TEST_F(ViewFixture, EmptyModelAfterADiagramEmptiesTheScene)
{
    show("A --> B");
    testsupport::LogCapture log;
    model.clear();
    view.clear();
    view.render(model);
    EXPECT_TRUE(view.scene()->items().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("No nodes to render!")));
}

TEST_F(ViewFixture, EdgesWithAMissingEndAreSkipped)
{
    // With the trailing semicolon the first line yields no node B, so that line gets no edge item
    // either. The other two lines are drawn as usual.
    show("A --> B;\nA --> C\nC --> D");
    EXPECT_EQ(view.edgeItemList().size(), 2);
    EXPECT_EQ(view.nodeItemsById().keys(), (QStringList{"A", "C", "D"}));
}

TEST_F(ViewFixture, ErrorPageShowsTheMessageLiterally)
{
    show("A --> B");
    view.showError(QStringLiteral("bad <b>node</b> & more"));
    const QList<QGraphicsItem*> items = view.scene()->items();
    ASSERT_EQ(items.size(), 1);
    auto* page = qgraphicsitem_cast<QGraphicsTextItem*>(items.first());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pos(), QPointF(50, 50));
    // If the message were taken as markup, the b tags would be missing from the plain text.
    const QString shown = page->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("⚠ Parse Error")));
    EXPECT_TRUE(shown.contains(QStringLiteral("bad <b>node</b> & more")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Please check your Mermaid syntax and try again.")));
    EXPECT_EQ(view.scene()->sceneRect(), page->boundingRect().adjusted(-100, -100, 100, 100));
    // The scene holds just the page now, so an entry left in this map would point to a removed
    // item.
    EXPECT_TRUE(view.nodeItemsById().isEmpty());
}

TEST_F(ViewFixture, PanningStartsOnEmptySpaceOnly)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool space;
        bool onNode;
        bool pans;
    };
    const Case cases[] = {
        {"space and left on empty space", Qt::LeftButton, true, false, true},
        {"space and left on a node", Qt::LeftButton, true, true, false},
        {"middle on empty space", Qt::MiddleButton, false, false, true},
        {"middle on a node", Qt::MiddleButton, false, true, false},
        {"left alone on empty space", Qt::LeftButton, false, false, false},
    };
    show("A --> B");
    // The cases share one view, so each must end with the drag mode back at NoDrag.
    for (const Case& c : cases) {
        // A node's position is its centre, so this point is sure to hit it.
        const QPoint at = c.onNode ? view.mapFromScene(item("A")->pos()) : emptySpot();
        // Keys go to the view and mouse events to its viewport. Space must be down before the
        // button, as the press decides whether a pan starts.
        if (c.space)
            QTest::keyPress(&view, Qt::Key_Space);
        QTest::mousePress(view.viewport(), c.button, {}, at);
        EXPECT_EQ(view.dragMode() == QGraphicsView::ScrollHandDrag, c.pans) << c.name;
        if (c.space)
            QTest::keyRelease(&view, Qt::Key_Space);
        // Letting go of the space bar mid-pan keeps the pan until the button is up.
        EXPECT_EQ(view.dragMode() == QGraphicsView::ScrollHandDrag, c.pans) << c.name;
        QTest::mouseRelease(view.viewport(), c.button, {}, at);
        EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag) << c.name;
    }
}

TEST(FlowchartRendererFit, ViewportWithoutSizeSkipsTheFitForGood)
{
    FlowchartRenderer view;
    view.viewport()->resize(0, 0);
    MermaidParser parser;
    FlowchartModel model;
    parser.parse(QStringLiteral("A --> B"), model);
    testsupport::LogCapture log;
    view.render(model);
    if (!view.viewport()->size().isEmpty())
        GTEST_SKIP() << "the platform gave the hidden viewport a size";
    EXPECT_TRUE(log.contains(QStringLiteral("fitContent skipped: scene empty or viewport invalid")));

    // The view now has a proper size, yet a render must not mention the fit at all: the skipped
    // attempt counted as the first one.
    view.resize(800, 600);
    view.show();
    log.clear();
    view.render(model);
    EXPECT_FALSE(log.containsPart(QStringLiteral("fitContent")));
}
