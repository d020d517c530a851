/*
 * Pins down the storage rules of the flowchart model, without layout or drawing. Nodes are kept by
 * id, so a second node with the same id takes the place of the first, while edges form a plain
 * list that keeps duplicates.
 */
#include "diagrams/flowchart_model.h"

#include <gtest/gtest.h>

TEST(FlowchartModel, NewNodeHasOriginEmptyParentAndUnsetSize)
{
    const FlowchartNode node(QStringLiteral("A"), QStringLiteral("Start"), FlowchartNodeShape::Stadium);
    EXPECT_EQ(node.pos, QPointF(0, 0));
    EXPECT_TRUE(node.parentId.isEmpty());
    EXPECT_EQ(node.size, QSizeF(-1, -1));
    // These values are fixed as numbers, so an enumerator inserted ahead of either one fails here.
    EXPECT_EQ(int(FlowchartNodeShape::Composite), 13);
    EXPECT_EQ(int(FlowchartEdgeType::Thick), 3);
}

TEST(FlowchartModel, AddingAnExistingIdReplacesEveryField)
{
    FlowchartModel model;
    FlowchartNode first(QStringLiteral("A"), QStringLiteral("one"), FlowchartNodeShape::Rectangle);
    first.parentId = QStringLiteral("P");
    first.size = QSizeF(10, 20);
    first.pos = QPointF(5, 5);
    model.addFlowchartNode(first);
    // This node keeps the constructor's defaults for parent, size and position. Had the insertion
    // merged fields, P, 10 by 20 or (5, 5) would survive and fail a check below.
    model.addFlowchartNode(FlowchartNode(QStringLiteral("A"), QStringLiteral("two"), FlowchartNodeShape::Circle));

    ASSERT_EQ(model.nodes.size(), 1);
    const FlowchartNode* stored = model.getFlowchartNode(QStringLiteral("A"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->text, QStringLiteral("two"));
    EXPECT_EQ(stored->shape, FlowchartNodeShape::Circle);
    EXPECT_TRUE(stored->parentId.isEmpty());
    EXPECT_EQ(stored->size, QSizeF(-1, -1));
    EXPECT_EQ(stored->pos, QPointF(0, 0));
}

TEST(FlowchartModel, LookupsAfterClearAndOfAbsentIdsAreNull)
{
    FlowchartModel model;
    model.addFlowchartNode(FlowchartNode(QStringLiteral("A"), QStringLiteral("A"), FlowchartNodeShape::Rectangle));
    model.addFlowchartEdge(FlowchartEdge(QStringLiteral("A"), QStringLiteral("B"), QString(), FlowchartEdgeType::Arrow));
    EXPECT_EQ(model.getFlowchartNode(QStringLiteral("Z")), nullptr);
    model.clear();
    EXPECT_EQ(model.getFlowchartNode(QStringLiteral("A")), nullptr);
    EXPECT_TRUE(model.edges.isEmpty());
}

TEST(FlowchartModel, IdsAreCaseSensitiveAndUpperCaseSortsFirst)
{
    FlowchartModel model;
    for (const char* id : {"a", "B", "b"})
        model.addFlowchartNode(FlowchartNode(QLatin1String(id), QLatin1String(id), FlowchartNodeShape::Rectangle));
    // Keys sort by character code, B (66) before a (97), and not alphabetically without regard to
    // case.
    EXPECT_EQ(model.nodes.keys(), (QStringList{"B", "a", "b"}));
}

TEST(FlowchartModel, RepeatedEdgesAreAllKept)
{
    FlowchartModel model;
    const FlowchartEdge edge(QStringLiteral("A"), QStringLiteral("B"), QString(), FlowchartEdgeType::Arrow);
    // Neither A nor B exists as a node here: adding an edge does not require its ends.
    model.addFlowchartEdge(edge);
    model.addFlowchartEdge(edge);
    EXPECT_EQ(model.edges.size(), 2);
}
