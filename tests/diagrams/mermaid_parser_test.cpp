/*
 * Checks how flowchart text becomes a FlowchartModel, first with whole texts and then step by
 * step. Rows of a case table run through one parameterised test, which parses into a model that
 * already holds a node and compares the return value, the error message and the model written out
 * as strings. The later tests call single steps of the parser directly, which also reaches a
 * message that a whole parse avoids by skipping lines without a connector.
 */
#include "diagrams/mermaid_parser.h"
#include "model_text.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

using diagramtest::edgeLines;
using diagramtest::nodeLines;

namespace {

// The expected nodes and edges are compared for failing rows too, so such a row states what a
// failed parse leaves behind. With "A ---> B" the source A is already stored when the target is
// refused, hence one node and no edge.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    const char* error;
    // A bare id serves as its own text with shape 0, so "A --> B" gives A|0|A and B|0|B.
    QStringList nodes;   // "id|shape|text"
    // An edge may name an id that has no node: "A --> B;" yields the edge A>B but no node B.
    QStringList edges;   // "from>to|type|label"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase; without it a failing row is printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Shapes: 0 Rectangle, 1 RoundedRect, 2 Stadium, 3 Subroutine, 4 Cylinder,
// 5 Circle, 6 Asymmetric, 7 Rhombus, 8 Hexagon, 9 Parallelogram, 10 Trapezoid.
// Edges: 0 Arrow, 1 Open, 2 Dotted, 3 Thick.
const ParseCase kCases[] = {
    {"HeaderThenShapedPair", "flowchart TD\nA[Start] --> B{Ok}", true, "",
     {"A|0|Start", "B|7|Ok"}, {"A>B|0|"}},
    {"ChainOfBareIds", "graph LR\nA --> B --> C", true, "",
     {"A|0|A", "B|0|B", "C|0|C"}, {"A>B|0|", "B>C|0|"}},
    {"LabelKeepsItsSpaces", "A -->| go on | B", true, "", {"A|0|A", "B|0|B"}, {"A>B|0| go on "}},
    {"ConnectorKinds", "A -.-> B\nB -.- C\nC ==> D\nD === E\nE --- F", true, "",
     {"A|0|A", "B|0|B", "C|0|C", "D|0|D", "E|0|E", "F|0|F"},
     {"A>B|2|", "B>C|2|", "C>D|3|", "D>E|3|", "E>F|1|"}},
    {"BrokenAfterConnectorJoins", "A -->\n%% between\nB", true, "", {"A|0|A", "B|0|B"}, {"A>B|0|"}},
    {"BrokenBeforeConnectorFails", "A\n--> B", false, "Invalid connection syntax", {}, {}},
    {"WrittenOutLineBreaks", "flowchart TD\\nA --> B\\n  B --> C", true, "",
     {"A|0|A", "B|0|B", "C|0|C"}, {"A>B|0|", "B>C|0|"}},
    {"FirstDefinitionWins", "A[one] --> B\nA(two) --> C", true, "",
     {"A|0|one", "B|0|B", "C|0|C"}, {"A>B|0|", "A>C|0|"}},
    {"TrailingSemicolonMakesNoNode", "A --> B;", true, "", {"A|0|A"}, {"A>B|0|"}},
    {"SemicolonTargetDefinedElsewhere", "A --> B;\nC --> B", true, "",
     {"A|0|A", "B|0|B", "C|0|C"}, {"A>B|0|", "C>B|0|"}},
    {"FourCharacterConnectorFails", "A ---> B", false, "Invalid target node", {"A|0|A"}, {}},
    {"HeaderOnly", "flowchart TD", true, "", {}, {}},
    {"LinesWithoutConnectorsAreSkipped",
     "flowchart TD\nsubgraph Group\nclassDef hot fill:#f96\nstyle A fill:#f00\nclick A call\nend", true, "", {}, {}},
    {"EveryBracketPair",
     "A[[s]] --> B[(c)]\nC((o)) --> D{{h}}\nE([st]) --> F[/p/]\nG[/t\\] --> H[\\u\\]\nI>as] --> J(r)", true, "",
     {"A|3|s", "B|4|c", "C|5|o", "D|8|h", "E|2|st", "F|9|p", "G|10|t", "H|10|u", "I|6|as", "J|1|r"},
     {"A>B|0|", "C>D|0|", "E>F|0|", "G>H|0|", "I>J|0|"}},
    {"QuotesAndTextAfterCloserKept", "A[\"say hi\"]extra --> B", true, "", {"A|0|\"say hi\"", "B|0|B"}, {"A>B|0|"}},
    {"UnclosedBracketMakesNoNode", "A[open --> B", true, "", {"B|0|B"}, {"A>B|0|"}},
    {"ChineseIds", "开始[启动] --> 步骤1", true, "", {"开始|0|启动", "步骤1|0|步骤1"}, {"开始>步骤1|0|"}},
    {"MissingSource", "--> B", false, "Invalid connection syntax", {}, {}},
    {"SourceWithoutIdCharacters", "-x --> B", false, "Invalid source node", {}, {}},
    {"DanglingConnectorAtEnd", "A --> B\nB -->", false, "Invalid target node", {"A|0|A", "B|0|B"}, {"A>B|0|"}},
    {"UnclosedLabelBar", "A -->|label B", false, "Invalid target node", {"A|0|A"}, {}},
    {"FailureStopsLaterStatements", "A ---> B\nC --> D", false, "Invalid target node", {"A|0|A"}, {}},
};

class MermaidParserCases : public ::testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(MermaidParserCases, BuildsTheModel)
{
    const ParseCase& c = GetParam();
    MermaidParser parser;
    FlowchartModel model;
    // This leftover node appears in no expected list, so each row also proves that parse empties
    // the model first, even when it then fails.
    model.addFlowchartNode(FlowchartNode(QStringLiteral("old"), QStringLiteral("old"), FlowchartNodeShape::Circle));

    EXPECT_EQ(parser.parse(QString::fromUtf8(c.text), model), c.ok);
    EXPECT_EQ(parser.errorMessage, QString::fromUtf8(c.error));
    EXPECT_EQ(nodeLines(model), c.nodes);
    EXPECT_EQ(edgeLines(model), c.edges);
}

// The row name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, MermaidParserCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MermaidParser, ErrorMessageIsClearedByTheNextParse)
{
    MermaidParser parser;
    FlowchartModel model;
    EXPECT_FALSE(parser.parse(QStringLiteral("A ---> B"), model));
    EXPECT_TRUE(parser.parse(QStringLiteral("A --> B"), model));
    EXPECT_TRUE(parser.errorMessage.isEmpty());
}

TEST(MermaidParser, ChainedConnectionsWithoutConnectorReportIt)
{
    MermaidParser parser;
    FlowchartModel model;
    EXPECT_FALSE(parser.parseChainedConnections(QStringLiteral("A B"), model));
    EXPECT_EQ(parser.errorMessage, QStringLiteral("No connector found"));
}

// The line is cut at the connector that ranks first in the parser's table, not at the leftmost
// one. "A --> B ==> C" is cut at "==>": the left part "A --> B " gives its leading id A, the right
// part gives C, and B drops out, leaving one thick edge A>C.
TEST(MermaidParser, SingleConnectionSplitsAtTheFirstConnectorOfTheTable)
{
    struct Case {
        const char* line;
        bool ok;
        const char* error;
        QStringList edges;
    };
    const Case cases[] = {
        {"A[x] -->|yes| B", true, "", {"A>B|0|yes"}},
        // "==>" comes first in the table although "-->" stands first in the line.
        {"A --> B ==> C", true, "", {"A>C|3|"}},
        {"A B", false, "Invalid connection syntax", {}},
        {" --> B", false, "Invalid source node", {}},
        {"A --> ", false, "Invalid target node", {}},
    };
    for (const Case& c : cases) {
        MermaidParser parser;
        FlowchartModel model;
        EXPECT_EQ(parser.parseConnection(QString::fromUtf8(c.line), model), c.ok) << c.line;
        EXPECT_EQ(parser.errorMessage, QString::fromUtf8(c.error)) << c.line;
        EXPECT_EQ(edgeLines(model), c.edges) << c.line;
    }
}

TEST(MermaidParser, NodeIdEndsAtTheFirstCharacterOutsideTheIdSet)
{
    struct Case {
        const char* part;
        const char* id;
        // Index of the first character not consumed, counted in QChars and not in UTF-8 bytes. For
        // "  ab_1-c" two blanks and four id characters give 6; for "节点a.b" it is 3.
        int pos;
    };
    const Case cases[] = {
        {"", "", 0},
        {"   ", "", 3},
        {"  [x]", "", 2},
        {"  ab_1-c", "ab_1", 6},
        {"节点a.b", "节点a", 3},
        {"x&y", "x", 1},
    };
    MermaidParser parser;
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a call that leaves pos unset fails even when the id
        // is empty.
        int pos = -1;
        EXPECT_EQ(parser.extractNodeId(QString::fromUtf8(c.part), pos), QString::fromUtf8(c.id)) << c.part;
        EXPECT_EQ(pos, c.pos) << c.part;
    }
}

// A bare "A" is refused here although a whole parse accepts it as a node, so false means that no
// bracketed definition was found, not that the text is invalid.
TEST(MermaidParser, NodeDefinitionNeedsIdAndNonEmptyBracketedText)
{
    struct Case {
        const char* part;
        bool ok;
        const char* text;
        FlowchartNodeShape shape;
    };
    const Case cases[] = {
        {"A[ spaced ]", true, " spaced ", FlowchartNodeShape::Rectangle},
        {"A[/mixed\\]", true, "mixed", FlowchartNodeShape::Trapezoid},
        {"A[]", false, "", FlowchartNodeShape::Rectangle},
        {"A", false, "", FlowchartNodeShape::Rectangle},
        {"[x]", false, "", FlowchartNodeShape::Rectangle},
        {"A;", false, "", FlowchartNodeShape::Rectangle},
    };
    MermaidParser parser;
    for (const Case& c : cases) {
        QString id;
        QString text;
        FlowchartNodeShape shape = FlowchartNodeShape::Rectangle;
        EXPECT_EQ(parser.parseNodeDefinition(QString::fromUtf8(c.part), id, text, shape), c.ok) << c.part;
        if (c.ok) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.part;
            EXPECT_EQ(shape, c.shape) << c.part;
        }
    }
}

// Dotted and thick connectors map to one type each, with or without a head; the plain ones are
// told apart as Arrow and Open. Unknown text such as "~~~" falls back to Open.
TEST(MermaidParser, EdgeTypeOfConnectorText)
{
    MermaidParser parser;
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("==>")), FlowchartEdgeType::Thick);
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("===")), FlowchartEdgeType::Thick);
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("-.->")), FlowchartEdgeType::Dotted);
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("-.-")), FlowchartEdgeType::Dotted);
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("-->")), FlowchartEdgeType::Arrow);
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("---")), FlowchartEdgeType::Open);
    EXPECT_EQ(parser.getEdgeType(QStringLiteral("~~~")), FlowchartEdgeType::Open);
}
