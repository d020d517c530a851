/*
 * Covers QtMermaidParser, which also places the nodes it reads, and the renderer that draws them.
 * Table rows parse a text and compare nodes with their positions, and edges; the remaining tests
 * check node sizes, edge geometry and the items left in a scene. Nodes and edges pass from parser
 * to renderer as plain lists, so the last test can slip in an edge of its own.
 */
#include "diagrams/qt_mermaid_parser.h"
#include "diagrams/qt_mermaid_renderer.h"
#include "model_text.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QGraphicsScene>
#include <gtest/gtest.h>

namespace {

// "id|shape|text@x,y" per node, "from>to|style|label" per edge.
QStringList nodesOf(const QtMermaidParser& parser)
{
    // Nodes come in order of first appearance: for "A --> C" followed by "B --> C" the list is A,
    // C, B.
    QStringList lines;
    for (const MermaidNode& node : parser.nodes())
        lines << QStringLiteral("%1|%2|%3@%4,%5").arg(node.id).arg(int(node.shape)).arg(node.text)
                     .arg(node.position.x()).arg(node.position.y());
    return lines;
}

QStringList edgesOf(const QtMermaidParser& parser)
{
    QStringList lines;
    for (const MermaidEdge& edge : parser.edges())
        lines << QStringLiteral("%1>%2|%3|%4").arg(edge.from, edge.to).arg(edge.style).arg(edge.label);
    return lines;
}

// Levels lie 250 apart from x = 50, so the chain A, B, C gets x 50, 300 and 550. A node alone in
// its level sits at y 40, two in one level at 30 and 200.
struct StandaloneCase {
    const char* name;
    const char* text;
    // In these rows parse succeeds exactly when at least one node was read, so a refused line need
    // not fail the whole text: "A --> B;" still returns true with A alone.
    bool ok;
    // Set for blank text alone among these rows; the other failures leave it empty, so the return
    // value is what tells them from success.
    const char* error;
    QStringList nodes;
    QStringList edges;
};

void PrintTo(const StandaloneCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Shapes: 0 Rectangle, 1 RoundRect, 2 Stadium, 3 Rhombus, 4 Circle, 5 Hexagon.
const StandaloneCase kCases[] = {
    {"HeaderAndTwoLines", "graph TD\nA[Start] --> B{Ok?}\nB -->|yes| C((End))", true, "",
     {"A|0|Start@50,40", "B|3|Ok?@300,40", "C|4|End@550,40"}, {"A>B|0|", "B>C|0|yes"}},
    {"TwoRootsShareALevel", "A --> C\nB --> C", true, "", {"A|0|A@50,30", "C|0|C@300,40", "B|0|B@50,200"},
     {"A>C|0|", "B>C|0|"}},
    {"CycleStaysAtLevelZero", "A --> B\nB --> A", true, "", {"A|0|A@50,30", "B|0|B@50,200"}, {"A>B|0|", "B>A|0|"}},
    {"ChainedLineIsRefused", "A --> B --> C", false, "", {}, {}},
    {"DottedArrowAndUnknownConnectors", "A -.-> B\nC -.- D\nE === F", true, "", {"A|0|A@50,40", "B|0|B@300,40"},
     {"A>B|2|"}},
    {"LongerTextRedefines", "A --> B\nB{Decide}\nB(X)", true, "", {"A|0|A@50,40", "B|3|Decide@300,40"}, {"A>B|0|"}},
    {"SemicolonTargetFails", "A --> B;", true, "", {"A|0|A@50,40"}, {}},
    {"ClassSuffixIsDropped", "A[Start]:::important", true, "", {"A|0|Start@50,40"}, {}},
    {"HeaderPrefixSkipsTheLine", "graphA --> B\nflowchartX --> Y", false, "", {}, {}},
    {"ThickWithLabel", "A ==>|go| B", true, "", {"A|0|A@50,40", "B|0|B@300,40"}, {"A>B|3|go"}},
    {"OnlyComments", "%% one\n%% two", false, "", {}, {}},
    {"Blank", "  \n ", false, "Empty mermaid code", {}, {}},
    {"IdsOutsideTheAsciiSet", "开始 --> B\nA-b --> C", false, "", {}, {}},
    {"FencedAndEscaped", "```mermaid\\nflowchart LR\\nA([Go]) --> B{{Hex}}\\n```", true, "",
     {"A|2|Go@50,40", "B|5|Hex@300,40"}, {"A>B|0|"}},
    {"QuotedRectangleText", "A[\"quoted\"] --- B(\"round\")", true, "", {"A|0|quoted@50,40", "B|1|round@300,40"},
     {"A>B|1|"}},
    {"EndBecomesANode", "subgraph S\nend", true, "", {"end|0|end@50,40"}, {}},
};

class StandaloneParserCases : public ::testing::TestWithParam<StandaloneCase> {};

} // namespace

TEST_P(StandaloneParserCases, ReadsAndPlaces)
{
    const StandaloneCase& c = GetParam();
    QtMermaidParser parser;
    EXPECT_EQ(parser.parse(QString::fromUtf8(c.text)), c.ok);
    EXPECT_EQ(parser.errorString(), QString::fromUtf8(c.error));
    EXPECT_EQ(nodesOf(parser), c.nodes);
    EXPECT_EQ(edgesOf(parser), c.edges);
}

INSTANTIATE_TEST_SUITE_P(Texts, StandaloneParserCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandaloneParser, AFailedTargetKeepsTheSource)
{
    QtMermaidParser parser;
    // The source node stays when the target is refused, which is why the matching table row
    // succeeds with A alone.
    EXPECT_FALSE(parser.parseEdgeDefinition(QStringLiteral("A --> B;")));
    EXPECT_EQ(parser.nodes().size(), 1);
    EXPECT_TRUE(parser.edges().isEmpty());
}

TEST(StandaloneRenderer, NodeSizeByShape)
{
    const QSize text(20, 16);
    // Text plus 40 in width and 20 in height gives 60 by 36, and the other sizes fit that base:
    // the circle takes the longer side for both, the rhombus 1.4 times each side, the hexagon 1.2
    // times the width.
    EXPECT_EQ(MermaidNodeItem::sizeFor(MermaidNodeShape::Rectangle, text), QSizeF(60, 36));
    EXPECT_EQ(MermaidNodeItem::sizeFor(MermaidNodeShape::Circle, text), QSizeF(60, 60));
    const QSizeF rhombus = MermaidNodeItem::sizeFor(MermaidNodeShape::Rhombus, text);
    EXPECT_DOUBLE_EQ(rhombus.width(), 84);
    EXPECT_DOUBLE_EQ(rhombus.height(), 50.4);
    EXPECT_EQ(MermaidNodeItem::sizeFor(MermaidNodeShape::Hexagon, text), QSizeF(72, 36));
}

TEST(StandaloneRenderer, EdgeBoundsAndArrowHead)
{
    const MermaidEdgeItem edge(MermaidEdge{"A", "B", QString(), 0}, QPointF(50, 40), QPointF(300, 40));
    // The box around both end points, 250 wide and 0 high, grown by 20 on each side.
    EXPECT_EQ(edge.boundingRect(), QRectF(30, 20, 290, 40));
    const QPolygonF head = MermaidEdgeItem::arrowHead(QPointF(0, 0), QPointF(100, 0), 10);
    ASSERT_EQ(head.size(), 3);
    // An equilateral triangle of side 10 with its tip on the end point.
    EXPECT_NEAR(QLineF(head[0], head[1]).length(), 10, 1e-9);
    EXPECT_NEAR(QLineF(head[1], head[2]).length(), 10, 1e-9);
    EXPECT_LT(head[1].x(), 100);
}

TEST(StandaloneRenderer, RendersItemsThemesAndSkipsDanglingEdges)
{
    QGraphicsScene scene;
    QtMermaidRenderer renderer(&scene);
    QtMermaidParser parser;
    ASSERT_TRUE(parser.parse(QStringLiteral("A --> B\nB --> C")));
    QList<MermaidEdge> edges = parser.edges();
    // No node has the id "Nowhere", so the renderer has to drop this edge: three nodes and two
    // edges remain.
    edges.append(MermaidEdge{"A", "Nowhere", QString(), 0});

    renderer.setTheme(QStringLiteral("dark"));
    renderer.render(parser.nodes(), edges);
    EXPECT_EQ(scene.items().size(), 3 + 2);
    EXPECT_EQ(scene.backgroundBrush().color(), QColor(QStringLiteral("#1E1E1E")));
    EXPECT_EQ(renderer.nodeItems().value(QStringLiteral("B"))->getCenter(), QPointF(300, 40));
    EXPECT_EQ(scene.sceneRect(), scene.itemsBoundingRect().adjusted(-50, -50, 50, 50));

    // Theme names are case-sensitive, and this unknown one gives the white background. The scene
    // itself keeps its dark brush, since setTheme does not repaint it.
    renderer.setTheme(QStringLiteral("Dark"));
    EXPECT_EQ(renderer.backgroundColor(), QColor(QStringLiteral("#FFFFFF")));

    testsupport::LogCapture log;
    renderer.render({}, {});
    EXPECT_TRUE(scene.items().isEmpty());
    // An empty render removes the old items but leaves the background of the last drawing.
    EXPECT_EQ(scene.backgroundBrush().color(), QColor(QStringLiteral("#1E1E1E")));
    EXPECT_TRUE(log.contains(QStringLiteral("No nodes to render")));
}
