// Dragging a card off cards lying on the same spot, with the real content
// view: the card it uncovers makes its view, which must not take the mouse
// from the drag.
#include "support/content_scene_fixture.h"

#include "graph/FlowChartView.h"
#include "graph/node_graphics_node.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Puts a shown FlowChartView on the fixture's scene, so that cards are painted and mouse events
// take the way through the viewport; shownAgain and mouse are the two tools the test drives it
// with.
class CardDragTest : public ContentSceneTest {
protected:
    void SetUp() override
    {
        ContentSceneTest::SetUp();
        view = std::make_unique<FlowChartView>(scene);
        view->resize(1600, 1000);
        view->show();
        view->centerOn(QPointF(800, 500));
    }
    void TearDown() override
    {
        // The view goes first, while the fixture still holds the scene it was built on.
        view.reset();
        ContentSceneTest::TearDown();
    }

    void shownAgain()
    {
        // Pending events run before the repaint so that it paints the new state; more rounds
        // follow because work queued by a paint may queue further work.
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void mouse(QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // mapFromScene gives whole pixels, so an exact end position needs scene points that fall
        // on whole pixels; the drag below moves in steps of 100 by 50.
        const QPoint local = view->mapFromScene(scenePos);
        QMouseEvent event(type, QPointF(local), QPointF(view->viewport()->mapToGlobal(local)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }

    std::unique_ptr<FlowChartView> view;
};

TEST_F(CardDragTest, TheDraggedCardFollowsTheMouseWhileTheCardBeneathMakesItsView)
{
    const auto below = makeNode(QStringLiteral("下"));
    const auto above = makeNode(QStringLiteral("上"));
    below->setPos(QPointF(200, 100));
    above->setPos(QPointF(200, 100));
    shownAgain();
    ASSERT_TRUE(above->getGrNode()->getContent());
    ASSERT_FALSE(below->getGrNode()->getContent()) << "its panel lies under the card above";

    const QPointF from(260, 108);   // on the title bar
    const QPointF to = from + QPointF(600, 300);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 6; ++step) {
        mouse(QEvent::MouseMove, from + (to - from) * (step / 6.0), Qt::NoButton, Qt::LeftButton);
        // Painting between two moves lets the lower card be uncovered, and make its view, while
        // the button is still down.
        shownAgain();
    }
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    shownAgain();
    EXPECT_EQ(above->getPos(), QPointF(200, 100) + (to - from));
    EXPECT_EQ(below->getPos(), QPointF(200, 100));
    EXPECT_TRUE(below->getGrNode()->getContent()) << "uncovered, it shows its panel";
}

} // namespace
