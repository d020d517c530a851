/*
 * Checks the geometry, painting and interaction of the items that make up a diagram. The first
 * tests build single items from nodes or call static size and shape functions. The fixture tests
 * fill a model, render it, then collapse, move or click an item and read back positions,
 * visibility and the view's saved positions. An item is given a pointer to its node, so the node
 * has to be declared first and outlive it.
 */
#include "diagrams/flowchart_renderer.h"
#include "diagrams/graphics_edge.h"
#include "diagrams/graphics_node.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The size given here counts only as long as the node has no children. An empty parent puts it at
// the top level.
FlowchartNode sizedBox(const char* id, const char* parent = "", QSizeF size = QSizeF(100, 40))
{
    // A composite without children is measured by its own size: no font involved.
    FlowchartNode node(QString::fromLatin1(id), QString::fromLatin1(id), FlowchartNodeShape::Composite);
    node.parentId = QString::fromLatin1(parent);
    node.size = size;
    return node;
}

// Leaves the size unset, so the box is measured from its children or, without any, from its label.
FlowchartNode container(const char* id, const char* parent = "")
{
    FlowchartNode node(QString::fromLatin1(id), QString::fromLatin1(id), FlowchartNodeShape::Composite);
    node.parentId = QString::fromLatin1(parent);
    return node;
}

void link(FlowchartModel& model, const char* from, const char* to)
{
    model.addFlowchartEdge(FlowchartEdge(QString::fromLatin1(from), QString::fromLatin1(to), QString(),
                                         FlowchartEdgeType::Arrow));
}

// A rendered diagram whose items the tests act on directly.
struct DiagramFixture : ::testing::Test {
    GraphicsNode* item(const char* id) const { return view.nodeItemsById().value(QString::fromLatin1(id)); }
    // Direction matters: A to B does not match an edge from B to A. The result is null if no such
    // edge is drawn.
    GraphicsEdge* edgeBetween(const char* from, const char* to) const
    {
        for (GraphicsEdge* edge : view.edgeItemList()) {
            if (edge->modelEdge()->fromId == QLatin1String(from) && edge->modelEdge()->toId == QLatin1String(to))
                return edge;
        }
        return nullptr;
    }

    // Comes before the view so that it is destroyed last.
    FlowchartModel model;
    FlowchartRenderer view;
};

} // namespace

TEST(GraphicsNodeSize, MarkersAreFixedAndAnEmptyRectangleIs80Wide)
{
    // An empty and a long text must give the same size, which shows that markers ignore their
    // label.
    for (const QString& text : {QString(), QStringLiteral("a long label that would be wide")}) {
        EXPECT_EQ(GraphicsNode::calculateNodeSize(text, FlowchartNodeShape::FilledCircle), QSizeF(24, 24));
        EXPECT_EQ(GraphicsNode::calculateNodeSize(text, FlowchartNodeShape::EndState), QSizeF(30, 30));
    }
    EXPECT_EQ(GraphicsNode::calculateNodeSize(QString(), FlowchartNodeShape::Rectangle).width(), 80);
    const QSizeF circle = GraphicsNode::calculateNodeSize(QStringLiteral("x"), FlowchartNodeShape::Circle);
    EXPECT_EQ(circle.width(), circle.height());
}

TEST(GraphicsNodeSize, CompositeWithoutContentUsesTheSizeRule)
{
    const FlowchartNode node = container("Run");
    GraphicsNode item(&node, nullptr);
    const QSizeF rule = GraphicsNode::calculateNodeSize(QStringLiteral("Run"), FlowchartNodeShape::Composite);
    // The body is centred on the item's origin, so half of each dimension lies on either side of
    // it.
    EXPECT_EQ(item.bodyRect(), QRectF(-rule.width() / 2, -rule.height() / 2, rule.width(), rule.height()));
    EXPECT_EQ(item.boundingRect(), item.bodyRect().adjusted(-5, -5, 5, 5));
}

TEST(GraphicsNodeSize, OutOfRangeShapeHasBoundsAndPaintsNothing)
{
    const FlowchartNode node(QStringLiteral("X"), QStringLiteral("X"), static_cast<FlowchartNodeShape>(42));
    GraphicsNode item(&node, nullptr);
    EXPECT_EQ(item.bodyRect().width(), 80);
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The item paints around its own origin. Without the shift most of it would fall outside the
    // image, and stray painting could go unnoticed.
    painter.translate(100, 100);
    item.paint(&painter, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(image, [] { QImage blank(200, 200, QImage::Format_ARGB32); blank.fill(Qt::transparent); return blank; }());
}

TEST(GraphicsNodeGeometry, ConnectionPointLeavesTheBoundingRectangle)
{
    const FlowchartNode node = sizedBox("B");
    GraphicsNode item(&node, nullptr);
    item.setPos(10, 10);
    struct Case {
        QPointF target;
        QPointF expected;
    };
    // The box is 100 by 40 around (10, 10), so it spans x -40 to 60 and y -10 to 30. For the
    // target (110, 110) both offsets are 100: the side is reached after 50 / 100 of the way, the
    // bottom after 20 / 100. The smaller share wins and gives (10 + 20, 10 + 20).
    const Case cases[] = {
        {{200, 10}, {60, 10}},     // right side
        {{-200, 10}, {-40, 10}},   // left side
        {{10, 300}, {10, 30}},     // bottom
        {{10, -300}, {10, -10}},   // top
        {{110, 110}, {30, 30}},    // 45 degrees meets the bottom edge first
    };
    for (const Case& c : cases) {
        const QPointF p = item.getConnectionPoint(c.target);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9) << c.target.x() << "," << c.target.y();
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9) << c.target.x() << "," << c.target.y();
    }
}

TEST(GraphicsNodeGeometry, ToggleButtonOnlyOnComposites)
{
    const FlowchartNode box = sizedBox("B");
    GraphicsNode composite(&box, nullptr);
    // In item coordinates the body's right edge is at 50 and its top at -20. The 22 wide button
    // ends at 42, which leaves 8 to the right edge, and starts 7 below the top.
    EXPECT_EQ(composite.toggleButtonRect(), QRectF(20, -13, 22, 22));

    const FlowchartNode plain(QStringLiteral("P"), QString(), FlowchartNodeShape::FilledCircle);
    GraphicsNode marker(&plain, nullptr);
    EXPECT_EQ(marker.toggleButtonRect(), QRectF(0, 0, 0, 0));
    // The call itself must refuse anything but a composite, however it is reached, not just rely
    // on the missing button.
    marker.toggleCollapsed();
    EXPECT_FALSE(marker.isCollapsed());
}

TEST(GraphicsEdgeGeometry, ArrowHeadAndLabelPlate)
{
    const QPolygonF head = GraphicsEdge::arrowHead(QPointF(0, 0), QPointF(100, 0));
    ASSERT_EQ(head.size(), 3);
    EXPECT_EQ(head[0], QPointF(100, 0));
    // The tip sits on the end point and the two barbs lie 12 back at 30 degrees to the line: x is
    // 100 - 10.39 = 89.61, y is 12 * sin 30° = 6 to either side.
    EXPECT_NEAR(head[1].x(), 100 - 12 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(head[1].y(), -6, 1e-9);
    EXPECT_NEAR(head[2].y(), 6, 1e-9);
    // A line without length has no direction, so there is no head to draw.
    EXPECT_TRUE(GraphicsEdge::arrowHead(QPointF(5, 5), QPointF(5, 5)).isEmpty());

    // The plate is centred on the middle of the line, (50, 0), with 5 of padding round the text: x
    // = 50 - 15 - 5 = 30, y = 0 - 7 - 5 = -12, and the size is 30 + 10 by 14 + 10.
    EXPECT_EQ(GraphicsEdge::labelPlate(QPointF(0, 0), QPointF(100, 0), QSize(30, 14)), QRectF(30, -12, 40, 24));
    // Odd sizes: the halves are truncated.
    EXPECT_EQ(GraphicsEdge::labelPlate(QPointF(0, 0), QPointF(100, 0), QSize(31, 15)), QRectF(30, -12, 41, 25));
}

TEST_F(DiagramFixture, SelfEdgeHasOnePointAndDrawsNothing)
{
    model.addFlowchartNode(sizedBox("A"));
    link(model, "A", "A");
    view.render(model);
    GraphicsEdge* edge = edgeBetween("A", "A");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->start(), edge->end());

    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Copied before painting. QImage shares its pixels until one copy is written to, so this one
    // stays transparent.
    QImage blank = image;
    QPainter painter(&image);
    edge->paint(&painter, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(image, blank);
}

TEST_F(DiagramFixture, CollapseHidesContentsAndPullsTheRightNeighbourIn)
{
    model.addFlowchartNode(container("P"));
    model.addFlowchartNode(sizedBox("c1", "P"));
    model.addFlowchartNode(sizedBox("c2", "P"));
    model.addFlowchartNode(sizedBox("Z"));
    link(model, "c1", "c2");
    // This edge leaves the composite: its start gets hidden by the collapse while its end stays in
    // view.
    link(model, "c2", "Z");
    view.render(model);

    GraphicsNode* p = item("P");
    const QPointF zBefore = item("Z")->pos();
    const double w0 = p->bodyRect().width();
    // Content of 100 plus margins of 40 on both sides makes 180, which is raised to the minimum of
    // 240. Both asserts guard the setup, since the shift checked below depends on Z being to the
    // right of P.
    ASSERT_EQ(w0, 240);   // c1 above c2: content 100 wide
    ASSERT_GT(zBefore.x(), p->pos().x());

    p->toggleCollapsed();
    EXPECT_TRUE(p->isCollapsed());
    EXPECT_EQ(p->bodyRect().height(), 44);
    EXPECT_FALSE(item("c1")->isVisible());
    EXPECT_FALSE(item("c2")->isVisible());
    EXPECT_FALSE(edgeBetween("c1", "c2")->isVisible());
    GraphicsEdge* leaving = edgeBetween("c2", "Z");
    EXPECT_TRUE(leaving->isVisible());
    // A box that shrinks about its centre draws in each border by half the lost width, and Z
    // follows by that much to keep the gap. Going from 240 to 160, for instance, would move Z by
    // 40.
    const double lost = (w0 - p->bodyRect().width()) / 2;
    EXPECT_EQ(item("Z")->pos(), zBefore - QPointF(lost, 0));
    // The leaving edge now starts on the box's border.
    EXPECT_NEAR(leaving->start().x(), p->pos().x() + p->bodyRect().width() / 2, 1e-9);
    // The shift is recorded just as a drag is.
    EXPECT_EQ(view.savedPositions().value(QStringLiteral("Z")), item("Z")->pos());

    // Expanding has to undo the shift completely, or Z would creep with each pair of toggles.
    p->toggleCollapsed();
    EXPECT_EQ(item("Z")->pos(), zBefore);
    EXPECT_TRUE(item("c1")->isVisible());
    EXPECT_TRUE(edgeBetween("c1", "c2")->isVisible());
}

TEST_F(DiagramFixture, NodeAboveACompositeIsShiftedVertically)
{
    model.addFlowchartNode(sizedBox("A"));
    model.addFlowchartNode(container("P"));
    model.addFlowchartNode(sizedBox("c", "P"));
    link(model, "A", "P");
    view.render(model);
    GraphicsNode* p = item("P");
    const QPointF above = item("A")->pos();
    // With both on one axis, the shift has no sideways part.
    ASSERT_EQ(above.x(), p->pos().x());
    const double h0 = p->bodyRect().height();

    p->toggleCollapsed();
    // Y grows downwards, so A moves towards the box. Around a child 40 high the layout makes P 130
    // high, which gives (130 - 44) / 2 = 43.
    EXPECT_EQ(item("A")->pos(), above + QPointF(0, (h0 - 44) / 2));
}

TEST_F(DiagramFixture, ExpandingTheOuterKeepsACollapsedInnerClosed)
{
    model.addFlowchartNode(container("Outer"));
    model.addFlowchartNode(container("Inner", "Outer"));
    model.addFlowchartNode(sizedBox("deep", "Inner"));
    view.render(model);
    // The inner box is closed first. Reopening the outer one must stop at it: showing all
    // descendants alike would reveal deep.
    item("Inner")->toggleCollapsed();
    item("Outer")->toggleCollapsed();
    EXPECT_FALSE(item("Inner")->isVisible());
    item("Outer")->toggleCollapsed();
    EXPECT_TRUE(item("Inner")->isVisible());
    EXPECT_FALSE(item("deep")->isVisible());
}

TEST_F(DiagramFixture, DraggingACompositeMovesEveryDescendantOnce)
{
    model.addFlowchartNode(container("Outer"));
    model.addFlowchartNode(container("Inner", "Outer"));
    model.addFlowchartNode(sizedBox("deep", "Inner"));
    model.addFlowchartNode(sizedBox("side", "Outer"));
    view.render(model);
    const QPointF inner = item("Inner")->pos();
    const QPointF deep = item("deep")->pos();
    const QPointF side = item("side")->pos();
    const QPointF offset(30, -12);

    // Inner carries its own child along when it moves. If Outer moved deep directly as well, deep
    // would end up shifted twice, by (60, -24).
    item("Outer")->setPos(item("Outer")->pos() + offset);
    EXPECT_EQ(item("Inner")->pos(), inner + offset);
    EXPECT_EQ(item("deep")->pos(), deep + offset);
    EXPECT_EQ(item("side")->pos(), side + offset);
    for (const char* id : {"Outer", "Inner", "deep", "side"})
        EXPECT_EQ(view.savedPositions().value(QString::fromLatin1(id)), item(id)->pos()) << id;
}

TEST_F(DiagramFixture, ClickOnTheButtonCollapsesAndAPlainClickDoesNot)
{
    model.addFlowchartNode(container("P"));
    model.addFlowchartNode(sizedBox("c", "P"));
    view.resize(800, 600);
    view.show();
    view.render(model);
    GraphicsNode* p = item("P");

    // P is 130 high and its child covers -5 to 35 below the centre, so 40 hits the composite's own
    // lower margin and not the child.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(p->pos() + QPointF(0, 40)));
    EXPECT_FALSE(p->isCollapsed());
    // The button rectangle is in item coordinates, so it passes through the scene to reach
    // viewport pixels.
    const QPointF button = p->mapToScene(p->toggleButtonRect().center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(button));
    EXPECT_TRUE(p->isCollapsed());
}
