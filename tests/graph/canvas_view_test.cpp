#include "canvas_picture_fixture.h"
#include "drawn_extent.h"

#include "support/log_capture.h"

#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QStyleOptionGraphicsItem>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace graphtest;

namespace {
const QPointF kEmpty(900, 800);   // below the nodes, nothing there
}

// ---- zoom ---------------------------------------------------------------

TEST_F(CanvasViewTest, CtrlWheelZoomsLevelByLevelUpToTheLimit)
{
    QSignalSpy spy(view.get(), &FlowChartView::zoomLevelChanged);
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(wheel(120, Qt::ControlModifier));
    EXPECT_EQ(view->getZoomLevel(), 10);
    ASSERT_EQ(spy.count(), 10);
    EXPECT_EQ(spy.last().at(0).toInt(), 10);
    EXPECT_NEAR(view->transform().m11(), std::pow(1.2, 10), 1e-9);
    EXPECT_NEAR(view->transform().m22(), std::pow(1.2, 10), 1e-9);

    EXPECT_TRUE(wheel(0, Qt::ControlModifier));    // zero delta: nothing, still accepted
    for (int i = 0; i < 25; ++i)
        wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(view->getZoomLevel(), -10);
    EXPECT_EQ(spy.count(), 30);
    EXPECT_NEAR(view->transform().m11(), std::pow(1.2, -10), 1e-9);
}

TEST_F(CanvasViewTest, ZoomOperationsAndKeysClampAndSignalOnlyChanges)
{
    struct Case {
        const char* name;
        int start;
        std::function<void(FlowChartView&)> act;
        int level;
        int emitted;
    };
    const Case cases[] = {
        {"25 steps from 3", 3, [](FlowChartView& v) { v.zoomBySteps(25); }, 10, 1},
        {"-40 set", 0, [](FlowChartView& v) { v.setZoomLevel(-40); }, -10, 1},
        {"0 steps", 4, [](FlowChartView& v) { v.zoomBySteps(0); }, 4, 0},
        {"same level", 4, [](FlowChartView& v) { v.setZoomLevel(4); }, 4, 0},
        {"step at the limit", 10, [](FlowChartView& v) { v.zoomBySteps(1); }, 10, 0},
        {"huge step", 0, [](FlowChartView& v) { v.zoomBySteps(INT_MAX); }, 10, 1},
        {"Ctrl+=", 0, [](FlowChartView& v) { QTest::keyClick(&v, Qt::Key_Equal, Qt::ControlModifier); }, 1, 1},
        {"Ctrl++", 0, [](FlowChartView& v) { QTest::keyClick(&v, Qt::Key_Plus, Qt::ControlModifier); }, 1, 1},
        {"Ctrl+-", 0, [](FlowChartView& v) { QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier); }, -1, 1},
        {"Ctrl+- at -10", -10, [](FlowChartView& v) { QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier); }, -10, 0},
        {"Ctrl+Shift+= is not a zoom key", 0,
         [](FlowChartView& v) { QTest::keyClick(&v, Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier); }, 0, 0},
        {"= alone", 0, [](FlowChartView& v) { QTest::keyClick(&v, Qt::Key_Equal); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setZoomLevel(c.start);
        QSignalSpy spy(view.get(), &FlowChartView::zoomLevelChanged);
        c.act(*view);
        EXPECT_EQ(view->getZoomLevel(), c.level);
        EXPECT_EQ(spy.count(), c.emitted);
        EXPECT_NEAR(view->transform().m11(), std::pow(1.2, c.level), 1e-9);
    }
}

// Fit takes the level nearest to the scale at which the drawing fills the
// viewport, halves away from zero, and steps out from it only while a card
// or one of its sockets would be cut; what the drawing holds past the cards
// (an edge's curve) may be. The drawing's middle is shown in the middle, and
// only the level it ends at is told.
TEST_F(CanvasViewTest, FitTakesTheNearestLevelAndStepsOutOnlyForACutCard)
{
    struct FitCase {
        const char* what;
        double steps;        // the drawing fills the viewport's width at 1.2 to this power
        double cardsShare;   // of the drawing's width, from the first card's left socket to the last one's right
        int level;
    };
    const FitCase cases[] = {
        {"the nearest level fits", -3.8, 1.0, -4},
        {"the nearest level would cut a card: one out", 1.6, 1.0, 1},
        {"the nearest level cuts only what lies past the cards", 1.6, 0.9, 2},
        {"half-way below zero: away from zero", -2.5, 0.85, -3},
        {"half-way to within the logarithm's last bits", -1.5, 0.85, -2},
        {"half-way above zero: away from zero", 2.5, 0.85, 3},
        {"half-way, a card cut at the level away from zero: one out", 2.5, 1.0, 2},
        {"past the smallest level: shown at it, cut", -12.3, 1.0, -10},
    };
    const QRectF shown(view->viewport()->rect());
    const auto first = makeNode(QStringLiteral("first"), 1, 1);
    const auto last = makeNode(QStringLiteral("last"), 1, 1);
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const double width = shown.width() / std::pow(FlowChartView::kZoomFactor, c.steps);
        const QRectF card = drawnExtent(*first).translated(-first->getPos());
        first->setPos(QPointF(1000, 600) - card.topLeft());
        last->setPos(first->getPos() + QPointF(width * c.cardsShare - card.width(), 0));
        const QRectF cards = drawnExtent(*first) | drawnExtent(*last);
        ASSERT_NEAR(cards.width(), width * c.cardsShare, 1e-6);
        QRectF bounds(0, 0, width, cards.height());
        bounds.moveCenter(cards.center());

        view->setZoomLevel(5);
        view->centerOn(0, 0);
        QSignalSpy spy(view.get(), &FlowChartView::zoomLevelChanged);
        ASSERT_TRUE(view->zoomToFit(bounds));
        EXPECT_EQ(view->getZoomLevel(), c.level);
        EXPECT_NEAR(view->transform().m11(), FlowChartView::scaleForLevel(c.level), 1e-12);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.first().at(0).toInt(), c.level);
        const QPointF shownMiddle = view->mapToScene(view->viewport()->rect().center());
        const double pixel = 1.0 / view->transform().m11();
        EXPECT_NEAR(shownMiddle.x(), bounds.center().x(), 2 * pixel);
        EXPECT_NEAR(shownMiddle.y(), bounds.center().y(), 2 * pixel);
        const bool whole = shown.contains(view->viewportTransform().mapRect(drawnExtent(*first))) &&
                           shown.contains(view->viewportTransform().mapRect(drawnExtent(*last)));
        EXPECT_EQ(whole, c.level > FlowChartView::kMinZoomLevel);
    }

    // Nothing to fit, or nowhere to fit it: nothing changes.
    view->setZoomLevel(5);
    QSignalSpy spy(view.get(), &FlowChartView::zoomLevelChanged);
    EXPECT_FALSE(view->zoomToFit(QRectF()));
    EXPECT_FALSE(view->zoomToFit(QRectF(0, 0, 100, 0)));
    EXPECT_EQ(view->getZoomLevel(), 5);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(CanvasViewTest, WheelWithOtherModifiersScrollsInsteadOfZooming)
{
    const Qt::KeyboardModifiers others[] = {Qt::NoModifier, Qt::ShiftModifier,
                                            Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier};
    for (Qt::KeyboardModifiers modifiers : others) {
        SCOPED_TRACE(int(modifiers));
        view->centerOn(QPointF(900, 500));
        const int h = view->horizontalScrollBar()->value();
        const int v = view->verticalScrollBar()->value();
        wheel(-120, modifiers);
        EXPECT_EQ(view->getZoomLevel(), 0);
        EXPECT_TRUE(view->horizontalScrollBar()->value() != h || view->verticalScrollBar()->value() != v);
    }
}

// ---- panning and selection ---------------------------------------------

TEST_F(CanvasViewTest, MiddleButtonPansAndRestoresRubberBandMode)
{
    const int h = view->horizontalScrollBar()->value();
    const int v = view->verticalScrollBar()->value();
    press(kEmpty, Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(view->dragMode(), QGraphicsView::ScrollHandDrag);
    const QPoint start = at(kEmpty);
    // Moves in view pixels: the scene slides under the cursor.
    for (int step = 1; step <= 3; ++step) {
        const QPoint local = start + QPoint(-40 * step, -30 * step);
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(view->viewport()->mapToGlobal(local)),
                         Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }
    const QPoint end = start + QPoint(-120, -90);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(end), QPointF(view->viewport()->mapToGlobal(end)),
                   Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &up);
    EXPECT_EQ(view->horizontalScrollBar()->value(), h + 120);
    EXPECT_EQ(view->verticalScrollBar()->value(), v + 90);
    EXPECT_EQ(view->dragMode(), QGraphicsView::RubberBandDrag);
}

TEST_F(CanvasViewTest, RubberBandSelectsAndShiftAddsNodesAndEdges)
{
    auto a = nodeAt("A", {0, 0});
    auto b = nodeAt("B", {600, 0});
    auto c = nodeAt("C", {1200, 0});
    auto edge = connect(output(a), userInput(b));

    drag({-50, -50}, {350, 450});   // around A only
    EXPECT_TRUE(a->getGrNode()->isSelected());
    EXPECT_FALSE(b->getGrNode()->isSelected());

    drag({1150, -50}, {1550, 450}, Qt::ShiftModifier);   // Shift: C joins
    EXPECT_TRUE(a->getGrNode()->isSelected());
    EXPECT_TRUE(c->getGrNode()->isSelected());

    // Shift+click on a card and on an edge add them too.
    press({700, 200}, Qt::ShiftModifier);
    release({700, 200}, Qt::ShiftModifier);
    const QPointF onEdge = edge->getGrEdge()->path().pointAtPercent(0.5);
    press(onEdge, Qt::ShiftModifier);
    release(onEdge, Qt::ShiftModifier);
    EXPECT_TRUE(a->getGrNode()->isSelected());
    EXPECT_TRUE(b->getGrNode()->isSelected());
    EXPECT_TRUE(c->getGrNode()->isSelected());
    EXPECT_TRUE(edge->getGrEdge()->isSelected());

    // A plain click on empty canvas clears, a plain band replaces.
    press(kEmpty);
    release(kEmpty);
    EXPECT_TRUE(scene->getFcScene()->selectedItems().isEmpty());
}

// ---- drawing edges -----------------------------------------------------

class CanvasEdgeTest : public CanvasViewTest {
protected:
    void SetUp() override
    {
        CanvasViewTest::SetUp();
        a = nodeAt("A", {0, 0}, 2, 2);
        b = nodeAt("B", {600, 0}, 2, 2);
        c = nodeAt("C", {1200, 0}, 2, 2);
    }

public:
    std::shared_ptr<Node> a, b, c;
};

TEST_F(CanvasEdgeTest, DraggingFromSocketToSocketConnectsOutputToInput)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Socket>(CanvasEdgeTest&)> from, to;
        std::function<std::shared_ptr<Socket>(CanvasEdgeTest&)> expectStart, expectEnd;
    };
    auto aOut = [](CanvasEdgeTest& t) { return output(t.a); };
    auto bIn = [](CanvasEdgeTest& t) { return userInput(t.b); };
    const Case cases[] = {
        {"output to input", aOut, bIn, aOut, bIn},
        {"input to output is turned round", bIn, aOut, aOut, bIn},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        scene->clear();
        a = nodeAt("A", {0, 0}, 2, 2);
        b = nodeAt("B", {600, 0}, 2, 2);
        drag(socketAt(k.from(*this)), socketAt(k.to(*this)));
        EXPECT_EQ(view->getInteractionMode(), FlowChartView::Idle);
        ASSERT_EQ(scene->getEdges().size(), 1);
        const auto edge = scene->getEdges().front();
        EXPECT_EQ(edge->getStartSocket().lock(), k.expectStart(*this));
        EXPECT_EQ(edge->getEndSocket().lock(), k.expectEnd(*this));
        EXPECT_EQ(edge->getPathType(), EDGEPATHTYPE::BEZIER);
        EXPECT_EQ(k.expectStart(*this)->getEdge().lock(), edge);
        EXPECT_EQ(k.expectEnd(*this)->getEdge().lock(), edge);
        EXPECT_EQ(edge->getGrEdge()->getPosDestination(), socketAt(k.expectEnd(*this)));
        EXPECT_TRUE(prompts->shownNothing());
    }
}

TEST_F(CanvasEdgeTest, ClickThenClickFollowsTheCursorUntilTheSecondClick)
{
    const QPointF start = socketAt(output(a));
    press(start);
    release(start + QPointF(5, 0));   // within the threshold: the drag goes on
    EXPECT_EQ(view->getInteractionMode(), FlowChartView::DrawingEdge);
    moveTo({450, 300}, Qt::NoButton);
    const auto loose = view->edgeDrag().dragEdge();
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->getGrEdge()->getPosDestination(), QPointF(450, 300));

    press(socketAt(userInput(b)));
    release(socketAt(userInput(b)));
    EXPECT_EQ(view->getInteractionMode(), FlowChartView::Idle);
    ASSERT_EQ(scene->getEdges().size(), 1);
    EXPECT_EQ(scene->getEdges().front(), loose);
    EXPECT_EQ(loose->getEndSocket().lock(), userInput(b));

    // Second round: a click on empty canvas drops the loose edge.
    press(socketAt(output(c)));
    release(socketAt(output(c)) + QPointF(3, 3));
    press(kEmpty);
    release(kEmpty);
    EXPECT_EQ(view->getInteractionMode(), FlowChartView::Idle);
    EXPECT_EQ(scene->getEdges().size(), 1);
    EXPECT_FALSE(output(c)->hasEdge());
}

TEST_F(CanvasEdgeTest, RefusedTargetsDropTheLooseEdgeSilently)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Socket>(CanvasEdgeTest&)> from, to;
    };
    const Case cases[] = {
        {"input of the same node", [](CanvasEdgeTest& t) { return output(t.a); },
         [](CanvasEdgeTest& t) { return userInput(t.a); }},
        {"two outputs", [](CanvasEdgeTest& t) { return output(t.a); }, [](CanvasEdgeTest& t) { return output(t.b); }},
        {"two inputs", [](CanvasEdgeTest& t) { return userInput(t.a); },
         [](CanvasEdgeTest& t) { return userInput(t.b, 1); }},
        {"the start socket itself", [](CanvasEdgeTest& t) { return output(t.a); },
         [](CanvasEdgeTest& t) { return output(t.a); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QPointF from = socketAt(k.from(*this));
        press(from);
        moveTo(from + QPointF(40, 40));
        moveTo(socketAt(k.to(*this)));
        release(socketAt(k.to(*this)));
        if (view->getInteractionMode() == FlowChartView::DrawingEdge) {   // released on the start socket
            press(socketAt(k.to(*this)));
            release(socketAt(k.to(*this)));
        }
        EXPECT_EQ(view->getInteractionMode(), FlowChartView::Idle);
        EXPECT_TRUE(scene->getEdges().isEmpty());
        EXPECT_FALSE(k.from(*this)->hasEdge());
        EXPECT_TRUE(prompts->shownNothing());
    }
}

TEST_F(CanvasEdgeTest, ConnectionRuleNeedsLiveSocketsOfOppositeTypesOnTwoNodes)
{
    auto odd = output(c);
    odd->socketType = static_cast<SOCKETTYPE>(3);
    EXPECT_TRUE(FlowChartView::isSocketPairConnectable(output(a), userInput(b)));
    EXPECT_TRUE(FlowChartView::isSocketPairConnectable(userInput(b), output(a)));
    EXPECT_FALSE(FlowChartView::isSocketPairConnectable(output(a), userInput(a)));
    EXPECT_FALSE(FlowChartView::isSocketPairConnectable(odd, userInput(a)));
    EXPECT_FALSE(FlowChartView::isSocketPairConnectable(output(a), std::weak_ptr<Socket>()));
    EXPECT_FALSE(FlowChartView::isSocketPairConnectable(output(a), output(b)));
}

TEST_F(CanvasEdgeTest, NewEdgeFromAConnectedOutputReplacesItsEdge)
{
    drag(socketAt(output(a)), socketAt(userInput(b)));
    ASSERT_EQ(scene->getEdges().size(), 1);
    const std::weak_ptr<Edge> old = scene->getEdges().front();

    // To an invalid target: the old edge stays and its socket refers to it again.
    drag(socketAt(output(a)), socketAt(output(b)));
    ASSERT_EQ(scene->getEdges().size(), 1);
    EXPECT_EQ(output(a)->getEdge().lock(), old.lock());
    EXPECT_EQ(userInput(b)->getEdge().lock(), old.lock());

    // To a valid one: the old edge goes, with its reference on the far socket.
    drag(socketAt(output(a)), socketAt(userInput(c)));
    ASSERT_EQ(scene->getEdges().size(), 1);
    EXPECT_NE(scene->getEdges().front(), old.lock());
    EXPECT_EQ(scene->getEdges().front()->getEndSocket().lock(), userInput(c));
    EXPECT_FALSE(userInput(b)->hasEdge());
    EXPECT_EQ(old.lock() ? old.lock()->getGrEdge() : nullptr, nullptr);
}

TEST_F(CanvasEdgeTest, CancelledDragFromAnInputKeepsThatInputsEdge)
{
    drag(socketAt(output(a)), socketAt(userInput(b)));
    const auto edge = scene->getEdges().front();
    drag(socketAt(userInput(b)), kEmpty);
    ASSERT_EQ(scene->getEdges().size(), 1);
    EXPECT_EQ(userInput(b)->getEdge().lock(), edge);
    EXPECT_EQ(output(a)->getEdge().lock(), edge);
}

// Dropping onto a socket that already has an edge replaces that edge: the
// old one must not outlive its node and spoil the next save.
TEST_F(CanvasEdgeTest, EdgeOntoAConnectedSocketReplacesTheTargetsEdge)
{
    drag(socketAt(output(a)), socketAt(userInput(b)));
    const std::weak_ptr<Edge> old = scene->getEdges().front();
    drag(socketAt(output(c)), socketAt(userInput(b)));

    ASSERT_EQ(scene->getEdges().size(), 1);
    const auto now = scene->getEdges().front();
    EXPECT_NE(now, old.lock());
    EXPECT_EQ(now->getStartSocket().lock(), output(c));
    EXPECT_EQ(userInput(b)->getEdge().lock(), now);
    EXPECT_FALSE(output(a)->hasEdge());
    EXPECT_TRUE(userInput(b)->getAttachedEdges() == QList<std::shared_ptr<Edge>>{now});

    a->remove();
    const QString path = QDir(QDir::tempPath()).absoluteFilePath("canvas_replace.json");
    ASSERT_TRUE(scene->saveToFile(path.toStdString()));
    auto reread = std::make_shared<Scene>();
    QObject owner;
    reread->initUI(&owner);
    ASSERT_TRUE(reread->loadFromFile(path.toStdString()));
    ASSERT_EQ(reread->getEdges().size(), 1);
    EXPECT_TRUE(reread->getEdges().front()->hasLiveEnds());
}

TEST_F(CanvasEdgeTest, RemovingAnEdgeClearsOnlyReferencesToItself)
{
    // Two edges into one input, as a file may hold them: the input refers to the later one.
    auto first = connect(output(a), userInput(b));
    auto second = connect(output(c), userInput(b));
    ASSERT_EQ(userInput(b)->getEdge().lock(), second);
    first->remove();
    EXPECT_EQ(userInput(b)->getEdge().lock(), second);
    EXPECT_FALSE(output(a)->hasEdge());
}

// ---- cutting -----------------------------------------------------------

TEST_F(CanvasEdgeTest, CtrlDragCutsTheEdgesItCrosses)
{
    auto ab1 = connect(output(a, 0), userInput(b, 0), EDGEPATHTYPE::BEZIER);
    auto ab2 = connect(output(a, 1), userInput(b, 1), EDGEPATHTYPE::BEZIER);
    auto bc = connect(output(b, 0), userInput(c, 0), EDGEPATHTYPE::BEZIER);

    press({450, -100}, Qt::ControlModifier);
    EXPECT_EQ(view->getInteractionMode(), FlowChartView::CuttingEdges);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    for (int y = -50; y <= 500; y += 50)
        moveTo({450, double(y)}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_GE(view->getCutLine()->getLinePoints().size(), 2);
    release({450, 500}, Qt::ControlModifier);

    EXPECT_EQ(view->getInteractionMode(), FlowChartView::Idle);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view->getCutLine()->getLinePoints().isEmpty());
    EXPECT_TRUE(scene->getEdges() == QList<std::shared_ptr<Edge>>{bc});
    EXPECT_FALSE(output(a, 0)->hasEdge());
    EXPECT_FALSE(userInput(b, 1)->hasEdge());
    EXPECT_TRUE(scene->getFcScene()->selectedItems().isEmpty());   // no rubber band ran
    Q_UNUSED(ab1);
    Q_UNUSED(ab2);
}

TEST_F(CanvasEdgeTest, CtrlPressWhileDrawingCancelsTheDragAndStartsCutting)
{
    press(socketAt(output(a)));
    release(socketAt(output(a)));
    ASSERT_EQ(view->getInteractionMode(), FlowChartView::DrawingEdge);
    moveTo(kEmpty, Qt::NoButton);
    press(kEmpty, Qt::ControlModifier);
    EXPECT_EQ(view->getInteractionMode(), FlowChartView::CuttingEdges);
    EXPECT_TRUE(scene->getEdges().isEmpty());
    release(kEmpty, Qt::ControlModifier);   // a single point cuts nothing
    EXPECT_EQ(view->getInteractionMode(), FlowChartView::Idle);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- deleting ----------------------------------------------------------

TEST_F(CanvasEdgeTest, DeleteAsksPerNodeThenPerEdgeAndRenumbers)
{
    auto edge = connect(output(a), userInput(b));
    a->getGrNode()->setSelected(true);
    b->getGrNode()->setSelected(true);
    edge->getGrEdge()->setSelected(true);
    prompts->answers = {true, true, false};
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Delete);

    ASSERT_EQ(prompts->questions.size(), 3);
    EXPECT_TRUE(prompts->questions[0].startsWith(QStringLiteral("确认删除|确定要删除节点 '")));
    EXPECT_TRUE(prompts->questions[1].startsWith(QStringLiteral("确认删除|确定要删除节点 '")));
    EXPECT_TRUE(prompts->questions.filter("A").size() + prompts->questions.filter("'B'").size() >= 2);
    EXPECT_EQ(prompts->questions[2], QStringLiteral("确认删除|确定要删除连接 'A -> B' 吗？"));
    EXPECT_TRUE(scene->getEdges().isEmpty());   // went with its nodes
    ASSERT_EQ(scene->getNodes().size(), 1);
    EXPECT_EQ(scene->getNodes().front(), c);
    EXPECT_EQ(c->id, 1u);
}

TEST_F(CanvasEdgeTest, DeleteAnsweredNoKeepsTheNodeAndALooseEdgeIsCalledConnection)
{
    auto edge = connect(output(a), userInput(b));
    // An edge whose end socket was not found in its file has no far node.
    auto loose = std::make_shared<Edge>(scene, output(c), std::weak_ptr<Socket>(), EDGEPATHTYPE::DIRECT);
    loose->initUi();
    b->getGrNode()->setSelected(true);
    edge->getGrEdge()->setSelected(true);
    loose->getGrEdge()->setSelected(true);
    prompts->answers = {false, true, true};
    view->delteSelected();
    ASSERT_EQ(prompts->questions.size(), 3);
    EXPECT_EQ(prompts->questions[0], QStringLiteral("确认删除|确定要删除节点 'B' 吗？"));
    EXPECT_TRUE(prompts->questions.contains(QStringLiteral("确认删除|确定要删除连接 'A -> B' 吗？")));
    EXPECT_TRUE(prompts->questions.contains(QStringLiteral("确认删除|确定要删除连接 '连接' 吗？")));
    EXPECT_EQ(scene->getNodes().size(), 3);
    EXPECT_TRUE(scene->getEdges().isEmpty());
    EXPECT_EQ(c->id, 3u);   // nothing renumbered without a node deleted
}

TEST_F(CanvasEdgeTest, DeleteDoesNothingWhileATextFieldElsewhereHasTheFocus)
{
    a->getGrNode()->setSelected(true);
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    QTest::keyClick(view.get(), Qt::Key_Delete);
    view->delteSelected();
    EXPECT_TRUE(prompts->questions.isEmpty());
    EXPECT_EQ(scene->getNodes().size(), 3);
}

// ---- right button ------------------------------------------------------

TEST_F(CanvasViewTest, RightClickShowsTheMenuOnEmptyCanvasAndCtrlOnANodeMakesATestNode)
{
    auto a = nodeAt("A", {0, 0});
    press({1500, 900}, Qt::NoModifier, Qt::RightButton);
    release({1500, 900}, Qt::NoModifier, Qt::RightButton);
    ASSERT_EQ(prompts->shownMenus.size(), 1);
    EXPECT_EQ(prompts->shownMenus.front(), view->getContextMenu());
    EXPECT_EQ(prompts->menuPos, view->viewport()->mapToGlobal(at({1500, 900})));
    EXPECT_EQ(view->getLastRightClickPos(), QPointF(1500, 900));

    press({150, 200}, Qt::NoModifier, Qt::RightButton);   // on a node, no Ctrl: nothing of ours
    release({150, 200}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(scene->getNodes().size(), 1);
    EXPECT_EQ(prompts->shownMenus.size(), 1);

    press({150, 200}, Qt::ControlModifier, Qt::RightButton);
    release({150, 200}, Qt::ControlModifier, Qt::RightButton);
    ASSERT_EQ(scene->getNodes().size(), 2);
    const auto test = scene->getNodes().back();
    EXPECT_EQ(test->getTitle(), QStringLiteral("Node Test"));
    EXPECT_EQ(test->getInputs().size(), 5);
    EXPECT_EQ(test->getOutputs().size(), 2);
    EXPECT_EQ(test->getPos(), QPointF(150, 200));
    EXPECT_EQ(test->nodeType, QStringLiteral("FLOWCHART"));
}

TEST_F(CanvasViewTest, ViewWithoutDocumentIgnoresCommands)
{
    FlowChartView lone;
    auto silent = std::make_shared<ScriptedPrompts>();
    lone.setPrompts(silent);
    lone.init();
    lone.createBasicNode();
    lone.delteSelected();
    lone.clearWholeScene();
    lone.saveSceneToChosenFile();
    QTest::keyClick(&lone, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&lone, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(silent->shownNothing());
    EXPECT_TRUE(silent->fileDialogs.isEmpty());
    EXPECT_NE(lone.getContextMenu(), nullptr);
}

namespace graphtest {

TEST_F(CanvasViewTest, DraggingANodeChangesTheDocumentAndAClickDoesNot)
{
    auto node = nodeAt(QStringLiteral("A"), QPointF(300, 300));
    QSignalSpy changed(scene.get(), &Scene::documentChanged);
    const QPointF onTitle(400, 310);

    press(onTitle);
    release(onTitle);
    EXPECT_EQ(changed.count(), 0) << "a click moves nothing";

    drag(onTitle, onTitle + QPointF(120, 60));
    EXPECT_EQ(node->getPos(), QPointF(420, 360));
    EXPECT_EQ(changed.count(), 1);
}


// Cards far outside the view are left out of drawing, come back when they
// or the view move, and a rubber band reaching past the viewport still
// selects what it covers.
TEST_F(CanvasViewTest, FarCardsAreLeftOutUntilTheyOrTheViewComeNear)
{
    const auto near = nodeAt("near", QPointF(200, 200));
    const auto far = nodeAt("far", QPointF(12000, 12000));
    view->viewport()->repaint();
    auto* canvas = qobject_cast<FlowChartScene*>(view->scene());
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->isCulled(near->getGrNode()));
    EXPECT_TRUE(canvas->isCulled(far->getGrNode()));

    far->getGrNode()->setSelected(true);   // selection does not depend on being drawn
    EXPECT_TRUE(far->getGrNode()->isSelected());

    far->setPos(QPointF(600, 200));
    EXPECT_FALSE(canvas->isCulled(far->getGrNode()));
    EXPECT_TRUE(view->items(at(QPointF(700, 300))).contains(far->getGrNode()));

    far->setPos(QPointF(12000, 12000));
    EXPECT_TRUE(canvas->isCulled(far->getGrNode()));
    view->centerOn(QPointF(12150, 12200));
    EXPECT_FALSE(canvas->isCulled(far->getGrNode()));
    EXPECT_TRUE(canvas->isCulled(near->getGrNode()));
}

} // namespace graphtest

namespace graphtest {

// Far out what the view shows is drawn and found by hit tests, and what
// lies far beyond it is left out, as close up; close up again, far cards
// are left out once more.
TEST_F(CanvasViewTest, FarOutWhatTheViewShowsIsFoundAndFarBeyondIsLeftOut)
{
    const auto near = nodeAt("near", QPointF(200, 200));
    const auto far = nodeAt("far", QPointF(5500, 3500));
    const auto beyond = nodeAt("beyond", QPointF(14000, 14000));
    auto* canvas = qobject_cast<FlowChartScene*>(view->scene());
    ASSERT_NE(canvas, nullptr);
    const QPointF onFar(5600, 3600);
    view->viewport()->repaint();
    ASSERT_TRUE(canvas->isCulled(far->getGrNode()));
    EXPECT_FALSE(canvas->items(onFar).contains(far->getGrNode()));

    for (const int level : {-8, -10, -6}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(QPointF(3000, 1900));
        view->viewport()->repaint();
        EXPECT_FALSE(canvas->isCulled(far->getGrNode()));
        EXPECT_FALSE(canvas->isCulled(near->getGrNode()));
        EXPECT_TRUE(canvas->items(onFar).contains(far->getGrNode()));
        EXPECT_TRUE(view->items(at(onFar)).contains(far->getGrNode()));
        EXPECT_TRUE(canvas->isCulled(beyond->getGrNode()));
    }

    view->setZoomLevel(0);
    view->centerOn(QPointF(900, 500));
    view->viewport()->repaint();
    EXPECT_TRUE(canvas->isCulled(far->getGrNode()));
    EXPECT_FALSE(canvas->isCulled(near->getGrNode()));
}

// Far out the view draws the graph in one pass; the picture is the one the
// items draw at that scale: cards in their colours, the selected card and
// edge highlighted, edges as lines.
TEST_F(CanvasPictureTest, FarOutPictureIsWhatTheItemsDrawWithSelectionHighlighted)
{
    const auto a = nodeAt("a", QPointF(0, 0));
    const auto b = nodeAt("b", QPointF(1400, 600));
    const auto c = nodeAt("c", QPointF(2800, 0));
    a->setBackgroundColor(QColor::fromString("#E31E3A5F"));
    const auto plain = connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER);
    const auto chosen = connect(output(b), userInput(c), EDGEPATHTYPE::DIRECT);
    b->getGrNode()->setSelected(true);
    chosen->getGrEdge()->setSelected(true);

    for (const int level : {-10, -8, -6}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(QPointF(1550, 500));
        const QImage farOut = shown();
        EXPECT_LT(differingPixels(farOut, drawnByItems()), 300) << "a few pixels of lines and outlines";

        const QRect cardB = view->mapFromScene(b->getGrNode()->sceneBoundingRect()).boundingRect();
        EXPECT_GT(pixelsOfColour(farOut, cardB, QColor::fromString("#FFA637")), cardB.width())
            << "the selected card's outline";
        const QRect cardA = view->mapFromScene(a->getGrNode()->sceneBoundingRect()).boundingRect();
        EXPECT_EQ(pixelsOfColour(farOut, cardA, QColor::fromString("#FFA637")), 0);
        const QRect edgeBC = view->mapFromScene(chosen->getGrEdge()->sceneBoundingRect()).boundingRect();
        EXPECT_GT(pixelsOfColour(farOut, edgeBC, QColor::fromString("#00ff00")), 10) << "the selected edge";
    }

    // Panning far out moves the picture and draws what came into view;
    // a change on the canvas shows in the next repaint.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 150);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() - 70);
    EXPECT_LT(differingPixels(shown(), drawnByItems()), 300);
    a->getGrNode()->setSelected(true);
    b->setPos(QPointF(1400, 900));
    QApplication::processEvents();
    const QImage changed = shown();
    EXPECT_LT(differingPixels(changed, drawnByItems()), 300);
    const QRect cardA = view->mapFromScene(a->getGrNode()->sceneBoundingRect()).boundingRect();
    EXPECT_GT(pixelsOfColour(changed, cardA, QColor::fromString("#FFA637")), cardA.width());
}

// Close up, an edge far longer than the viewport is drawn only where it
// crosses the view, and its picture there is the whole edge's.
TEST_F(CanvasPictureTest, LongEdgeCloseUpIsDrawnWhereItCrossesTheView)
{
    const auto a = nodeAt("a", QPointF(-6000, -3000));
    const auto b = nodeAt("b", QPointF(6000, 2500));
    const auto edge = connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER);
    const QPainterPath line = edge->getGrEdge()->path();
    // Close up a wide smoothed line; at -3 a line of 1.2 pixels, drawn as
    // a one-pixel line.
    for (const int level : {6, 0, -3}) {
        SCOPED_TRACE(level);
        view->setZoomLevel(level);
        view->centerOn(line.pointAtPercent(0.5));
        const QImage drawn = shown();
        if (level >= 0) {
            EXPECT_LT(differingPixels(drawn, drawnByItems()), 2000) << "the line's smoothed rim only";
        }
        // Where the line crosses the middle of the view it is there, far
        // darker than the background and the grid.
        const QPoint middle = view->mapFromScene(line.pointAtPercent(0.5));
        int dark = 0;
        for (int y = middle.y() - 20; y <= middle.y() + 20; ++y)
            for (int x = middle.x() - 20; x <= middle.x() + 20; ++x)
                dark += qGray(drawn.pixel(x, y)) < 30 ? 1 : 0;
        EXPECT_GT(dark, 15);
    }
}

// A long curved edge whose bounding rectangle covers the view but whose
// line passes elsewhere is left out, and comes back when the view reaches
// the line; hit tests there find it.
TEST_F(CanvasViewTest, CurvedEdgePassingElsewhereIsLeftOutUntilTheViewReachesIt)
{
    const auto a = nodeAt("a", QPointF(-3300, -3000));
    const auto b = nodeAt("b", QPointF(3000, 3000));
    const auto edge = connect(output(a), userInput(b), EDGEPATHTYPE::BEZIER);
    QDMGraphicsEdge* item = edge->getGrEdge();
    auto* canvas = qobject_cast<FlowChartScene*>(view->scene());
    ASSERT_NE(canvas, nullptr);

    view->centerOn(QPointF(1500, -1800));
    view->viewport()->repaint();
    ASSERT_TRUE(item->sceneBoundingRect().contains(canvas->drawnArea()));
    EXPECT_TRUE(canvas->isCulled(item));

    const QPointF onLine = item->path().pointAtPercent(0.5);
    view->centerOn(onLine);
    view->viewport()->repaint();
    EXPECT_FALSE(canvas->isCulled(item));
    EXPECT_TRUE(view->items(at(onLine)).contains(item));
}

} // namespace graphtest

namespace graphtest {

namespace {

// One item painted on its own at the given scale, moved by `offset` device
// pixels, onto a raster image directly or through a recorded picture (a
// vector device, drawn as shapes) played back onto one.
QImage itemPainted(QGraphicsItem* card, double scale, QPointF offset, bool throughRecording,
                   QPainter::RenderHints hints = QPainter::Antialiasing)
{
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(QColor::fromString("#393939"));
    QStyleOptionGraphicsItem option;
    option.exposedRect = card->boundingRect();
    const QTransform transform = QTransform::fromTranslate(offset.x(), offset.y()).scale(scale, scale);
    QPainter onImage(&image);
    onImage.setRenderHints(hints);
    if (!throughRecording) {
        onImage.setWorldTransform(transform);
        card->paint(&onImage, &option, nullptr);
        return image;
    }
    QPicture recording;
    QPainter onRecording(&recording);
    onRecording.setRenderHint(QPainter::Antialiasing);
    onRecording.setWorldTransform(transform);
    card->paint(&onRecording, &option, nullptr);
    onRecording.end();
    onImage.drawPicture(0, 0, recording);
    return image;
}

} // namespace

// Close up a card is copied from a picture of its look; the copy is what its
// shapes draw (title, body, outline, selected or not, any colour) up to the
// smoothed rim, at any zoom, and again the same when copied a second time.
TEST_F(CanvasViewTest, CloseUpCardPictureIsWhatItsShapesDraw)
{
    const auto node = nodeAt("a", QPointF(0, 0));
    QDMGraphicsNode* card = node->getGrNode();
    card->setBackgroundColor(QColor::fromString("#E34A1A4A"));
    struct Case {
        double scale;
        QPointF offset;
        bool selected;
    };
    const Case cases[] = {
        {1.0, {20, 30}, false},
        {1.0, {20, 30}, true},
        {FlowChartView::scaleForLevel(-4), {40.4, 12.6}, false},
        {FlowChartView::scaleForLevel(3), {5, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << (c.selected ? " selected" : ""));
        card->setSelected(c.selected);
        const QImage shapes = itemPainted(card, c.scale, c.offset, true);
        const QImage copied = itemPainted(card, c.scale, c.offset, false);
        const double rim = 2 * (card->width() + card->height()) * c.scale;
        EXPECT_LT(differingPixels(copied, shapes), int(rim)) << "the outline's smoothed pixels at most";
        EXPECT_EQ(itemPainted(card, c.scale, c.offset, false), copied);
        // The view paints with smooth pixmap transforms on; the copy stays
        // pixel for pixel.
        EXPECT_EQ(itemPainted(card, c.scale, c.offset, false,
                              QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform),
                  copied);
        const QPoint middle = (QTransform::fromTranslate(c.offset.x(), c.offset.y()).scale(c.scale, c.scale))
                                  .map(QPointF(card->width() / 2, card->height() / 2))
                                  .toPoint();
        EXPECT_EQ(copied.pixel(middle), shapes.pixel(middle)) << "the body's colour";
    }
}

// Sockets are copied from a picture of their look too: what the ellipse
// draws up to its smoothed rim, its colour in the middle, the same again.
TEST_F(CanvasViewTest, SocketPictureIsWhatItsEllipseDraws)
{
    const auto node = nodeAt("a", QPointF(0, 0));
    struct Case {
        int type;
        double scale;
        QPointF offset;
    };
    const Case cases[] = {
        {0, 1.0, {50, 50}},
        {1, FlowChartView::scaleForLevel(-5), {30.3, 40.7}},
        {3, FlowChartView::scaleForLevel(2), {60.5, 60.5}},
        {4, FlowChartView::scaleForLevel(6), {80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.scale);
        QDMGraphicsSocket socket(std::weak_ptr<Socket>(), SOCKETTYPE(c.type));
        const QImage shapes = itemPainted(&socket, c.scale, c.offset, true);
        const QImage copied = itemPainted(&socket, c.scale, c.offset, false);
        const double rim = 2 * 3.1416 * 7 * c.scale + 8;
        EXPECT_LT(differingPixels(copied, shapes), int(2 * rim)) << "the rim's smoothed pixels at most";
        EXPECT_EQ(itemPainted(&socket, c.scale, c.offset, false), copied);
        EXPECT_EQ(copied.pixel(c.offset.toPoint()), shapes.pixel(c.offset.toPoint())) << "the fill colour";
        EXPECT_EQ(QColor(copied.pixel(c.offset.toPoint())).rgb(), QDMGraphicsSocket::colorForType(c.type).rgb());
    }
}

} // namespace graphtest
