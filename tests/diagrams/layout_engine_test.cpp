/*
 * Checks the positions and sizes the layout engine writes into the model's nodes. A position is
 * the centre of a node in scene coordinates, also for nodes inside a composite. Layers are stacked
 * with 150 between them, and the nodes of a layer stand 200 apart in id order. A composite takes
 * its size from the layout of its children plus 40 at the left and right, 60 above and 30 below,
 * and is at least 240 wide.
 */
#include "diagrams/graphics_node.h"
#include "diagrams/layout_engine.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

// Sizes here never come from fonts: start markers are 24 square, end
// markers 30, and a composite without children is measured by the size it
// already has, so "box" nodes are exactly 100 by 40.
namespace {

struct LayoutFixture : ::testing::Test {
    void marker(const char* id, const char* parent = "")
    {
        FlowchartNode node(QString::fromLatin1(id), QString(), FlowchartNodeShape::FilledCircle);
        node.parentId = QLatin1String(parent);
        model.addFlowchartNode(node);
    }
    // The preset size stands in for a measured one and stays in force because the node has no
    // children.
    void box(const char* id, const char* parent = "")
    {
        FlowchartNode node(QString::fromLatin1(id), QLatin1String(id), FlowchartNodeShape::Composite);
        node.parentId = QLatin1String(parent);
        node.size = QSizeF(100, 40);
        model.addFlowchartNode(node);
    }
    // The size stays unset, so a value found after the layout was computed from the children.
    void container(const char* id, const char* parent = "")
    {
        FlowchartNode node(QString::fromLatin1(id), QLatin1String(id), FlowchartNodeShape::Composite);
        node.parentId = QLatin1String(parent);
        model.addFlowchartNode(node);
    }
    void edge(const char* from, const char* to)
    {
        model.addFlowchartEdge(FlowchartEdge(QLatin1String(from), QLatin1String(to), QString(), FlowchartEdgeType::Arrow));
    }
    // The id has to be in the model, since the lookup gives null for an unknown one.
    QPointF pos(const char* id) const { return model.getFlowchartNode(QLatin1String(id))->pos; }
    QSizeF size(const char* id) const { return model.getFlowchartNode(QLatin1String(id))->size; }

    FlowchartModel model;
    LayoutEngine engine;
};

} // namespace

TEST_F(LayoutFixture, OneNodeSitsWithItsCornerAtTheOrigin)
{
    marker("A");
    engine.layout(model);
    EXPECT_EQ(pos("A"), QPointF(12, 12));
}

TEST_F(LayoutFixture, TextNodeIsCentredInTheSizeItIsPaintedWith)
{
    model.addFlowchartNode(FlowchartNode(QStringLiteral("A"), QStringLiteral("启动 Start"), FlowchartNodeShape::Rhombus));
    engine.layout(model);
    // The expected size comes from the function the painting uses, because the numbers depend on
    // the font. The layout has to measure the same way, or the node would sit off centre.
    const QSizeF painted = GraphicsNode::calculateNodeSize(QStringLiteral("启动 Start"), FlowchartNodeShape::Rhombus);
    EXPECT_EQ(pos("A"), QPointF(painted.width() / 2, painted.height() / 2));
}

TEST_F(LayoutFixture, ChainStacksLayersOnOneAxis150Apart)
{
    marker("A");
    marker("B");
    marker("C");
    edge("A", "B");
    edge("B", "C");
    engine.layout(model);
    EXPECT_EQ(pos("A"), QPointF(12, 12));
    EXPECT_EQ(pos("B"), QPointF(12, 12 + 24 + 150));
    EXPECT_EQ(pos("C"), QPointF(12, 12 + 2 * (24 + 150)));
}

TEST_F(LayoutFixture, ForkPutsChildrenSideBySideCentredUnderTheParent)
{
    // C is added before B, and so is its edge, to show that neither order decides the places.
    box("A");
    box("C");
    box("B");
    edge("A", "C");
    edge("A", "B");
    engine.layout(model);
    // Layer 1 is B then C by id, 100 + 200 + 100 wide.
    EXPECT_EQ(pos("A"), QPointF(200, 20));
    // The layer is 400 wide and starts at 0, so B is centred at 50 and C at 100 + 200 + 50. Their
    // y is 40 for A, 150 of gap and half of 40.
    EXPECT_EQ(pos("B"), QPointF(50, 210));
    EXPECT_EQ(pos("C"), QPointF(350, 210));
}

TEST_F(LayoutFixture, LayerOfEachNode)
{
    struct Case {
        const char* name;
        QList<std::pair<const char*, const char*>> edges;
        QList<std::pair<const char*, double>> expectedY;   // y of each centre: layer n is at 12 + 174 n
    };
    const auto y = [](int layer) { return 12.0 + 174.0 * layer; };
    // A node ends up below its deepest predecessor: in the second case A puts C in layer 1, then B
    // raises it to 2. In the two-node cycle B gets 1 and A is raised from 0 to 2, which leaves
    // layer 0 empty. X and Y in the last case cannot be reached from the root A, so they join its
    // layer.
    const Case cases[] = {
        {"diamond", {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}}, {{"A", y(0)}, {"B", y(1)}, {"C", y(1)}, {"D", y(2)}}},
        {"raised after queued", {{"A", "B"}, {"A", "C"}, {"B", "C"}}, {{"A", y(0)}, {"B", y(1)}, {"C", y(2)}}},
        {"two-node cycle (layer 0 left empty takes no space)", {{"A", "B"}, {"B", "A"}}, {{"B", y(0)}, {"A", y(1)}}},
        {"cycle beside a tree", {{"A", "B"}, {"X", "Y"}, {"Y", "X"}}, {{"A", y(0)}, {"X", y(0)}, {"Y", y(0)}, {"B", y(1)}}},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's model and reuse ids.
        model.clear();
        for (const auto& [from, to] : c.edges) {
            if (!model.nodes.contains(QLatin1String(from)))
                marker(from);
            if (!model.nodes.contains(QLatin1String(to)))
                marker(to);
            edge(from, to);
        }
        engine.layout(model);
        for (const auto& [id, expected] : c.expectedY)
            EXPECT_EQ(pos(id).y(), expected) << c.name << " " << id;
    }
}

TEST_F(LayoutFixture, UnreachableNodesJoinTheRootLayerInIdOrder)
{
    marker("A");
    marker("B");
    marker("X");
    marker("Y");
    edge("A", "B");
    // X and Y point at each other, so neither is a root and no path from A leads to them.
    edge("X", "Y");
    edge("Y", "X");
    engine.layout(model);
    // Layer 0: A, X, Y, each 24 wide with 200 between them.
    EXPECT_EQ(pos("A").x(), 12);
    EXPECT_EQ(pos("X").x(), 12 + 224);
    EXPECT_EQ(pos("Y").x(), 12 + 448);
}

TEST_F(LayoutFixture, CompositeWrapsTwoChildrenWithMargins)
{
    container("P");
    box("c1", "P");
    box("c2", "P");
    engine.layout(model);
    // The content is 100 + 200 + 100 wide and 40 high; the margins add 80 and 90.
    EXPECT_EQ(size("P"), QSizeF(480, 130));
    EXPECT_EQ(pos("P"), QPointF(240, 65));
    EXPECT_EQ(pos("c1"), QPointF(40 + 50, 60 + 20));
    EXPECT_EQ(pos("c2"), QPointF(40 + 300 + 50, 60 + 20));
}

TEST_F(LayoutFixture, NarrowCompositeGetsTheFixedWidth)
{
    container("P");
    box("c", "P");
    engine.layout(model);
    EXPECT_EQ(size("P"), QSizeF(240, 130));
    // The child stays at the left margin, 40 + 50 from the edge. The width added to reach 240
    // falls to its right, as centring would give 120.
    EXPECT_EQ(pos("c").x() - (pos("P").x() - 120), 90);
}

TEST_F(LayoutFixture, NestedCompositeIsPlacedInsideItsParent)
{
    container("Outer");
    container("Inner", "Outer");
    marker("s", "Inner");
    marker("t", "Outer");
    edge("Inner", "t");
    engine.layout(model);
    // Inner: content 24 wide and high, so 240 by 114; Outer: content 240
    // wide (Inner above t), 114 + 150 + 24 high.
    EXPECT_EQ(size("Inner"), QSizeF(240, 114));
    EXPECT_EQ(size("Outer"), QSizeF(320, 288 + 90));
    EXPECT_EQ(pos("Outer"), QPointF(160, 189));
    EXPECT_EQ(pos("Inner"), QPointF(40 + 120, 60 + 57));
    // Positions add up through the levels: Inner's corner is at (40, 60), its content starts
    // another (40, 60) further in, and half the marker is 12.
    EXPECT_EQ(pos("s"), QPointF(40 + 40 + 12, 60 + 60 + 12));
    // t shares Inner's axis, one gap below its bottom edge.
    EXPECT_EQ(pos("t"), QPointF(40 + 120, 60 + 114 + 150 + 12));
}

TEST_F(LayoutFixture, EmptyCompositeAndOrphanKeepTheirDefaults)
{
    container("Empty");
    marker("orphan", "Missing");
    engine.layout(model);
    // Without children there is no content to measure, so no size is written. The orphan's parent
    // is not in the model, so no level places it.
    EXPECT_EQ(size("Empty"), QSizeF(-1, -1));
    EXPECT_EQ(pos("orphan"), QPointF(0, 0));
}

TEST_F(LayoutFixture, ACycleOfParentsIsNotFollowedRound)
{
    // A composite whose id is the top level's sits inside itself; X and Y
    // sit inside each other, out of reach of the top level.
    box("");
    marker("a");
    container("X", "Y");
    container("Y", "X");
    marker("in", "X");
    engine.layout(model);
    EXPECT_EQ(pos(""), QPointF(50, 20));
    // The marker follows the 100 wide box after a gap of 200, and is centred on the 40 high layer,
    // hence y 20 instead of 12.
    EXPECT_EQ(pos("a"), QPointF(100 + 200 + 12, 20));
    EXPECT_EQ(size(""), QSizeF(100, 40));
    EXPECT_EQ(pos("in"), QPointF(0, 0));
    EXPECT_EQ(size("X"), QSizeF(-1, -1));
}

TEST_F(LayoutFixture, RunningTwiceGivesTheSameResult)
{
    container("P");
    box("c1", "P");
    marker("A");
    edge("A", "P");
    engine.layout(model);
    // A copy, which the second run does not touch.
    const auto first = model.nodes;
    // This run starts with P already at 240 by 130. The size must be worked out afresh from the
    // child; taking the old one as content would add the margins again.
    engine.layout(model);
    for (const FlowchartNode& node : first) {
        EXPECT_EQ(pos(node.id.toLatin1().constData()), node.pos) << node.id.toStdString();
        EXPECT_EQ(size(node.id.toLatin1().constData()), node.size) << node.id.toStdString();
    }
}

TEST_F(LayoutFixture, EmptyModelIsLeftAlone)
{
    testsupport::LogCapture log;
    engine.layout(model);
    EXPECT_TRUE(model.nodes.isEmpty());
    // The engine returns before its closing message when there is nothing to place.
    EXPECT_FALSE(log.contains(QStringLiteral("Layout complete!")));
}
