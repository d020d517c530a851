/*
 * Checks how state diagram text becomes the same FlowchartModel that flowcharts use, with start
 * and end markers, composites and section heads and tails turned into nodes of their own. Each
 * table row parses with a new parser and compares the whole model as strings. A last test reuses
 * one parser to show that nothing carries over from one text to the next.
 */
#include "diagrams/state_diagram_parser.h"
#include "model_text.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using diagramtest::edgeLines;
using diagramtest::nodeLines;

namespace {

// Has no field for failure: each row must parse successfully, even one with a header or ignored
// lines alone.
struct StateCase {
    const char* name;
    const char* text;
    // Listed in id order, not in order of appearance: E1_TAIL stands before L1_HEAD though the
    // head comes first in the text. A start marker's id holds its scope and a number,
    // "__START_1__" at the top level and "__START__Run_1__" inside Run.
    QStringList nodes;   // "id|shape|text" or "id|shape|text|^parent"
    // In list order, which shows when a section head gets its link: in the two-section row
    // L2_HEAD>B follows B>C, while L1_HEAD>__START_1__ precedes the transition that leaves the
    // start marker.
    QStringList edges;   // "from>to|type|label"
};

void PrintTo(const StateCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Shapes: 0 Rectangle, 1 RoundedRect, 2 Stadium, 4 Cylinder, 11 FilledCircle,
// 12 EndState, 13 Composite. Every edge is an Arrow (0).
const StateCase kCases[] = {
    {"HeaderOnly", "stateDiagram-v2", {}, {}},
    {"StartAndEndMarkers", "stateDiagram-v2\n[*] --> A\nA --> [*]",
     {"A|1|A", "__END_1__|12|", "__START_1__|11|"}, {"__START_1__>A|0|", "A>__END_1__|0|"}},
    {"CountersRunThroughTheText", "[*] --> A\n[*] --> B",
     {"A|1|A", "B|1|B", "__START_1__|11|", "__START_2__|11|"}, {"__START_1__>A|0|", "__START_2__>B|0|"}},
    {"DescriptionBeforeTransition", "A : 状态_Ready_now\n[*] --> A",
     {"A|4|Ready now", "__START_1__|11|"}, {"__START_1__>A|0|"}},
    {"DescriptionAfterTransitionChangesNothing", "[*] --> A\nA : 状态_Ready_now",
     {"A|1|A", "__START_1__|11|"}, {"__START_1__>A|0|"}},
    {"DescriptionKinds", "S : 转移_go\nT : 动作_run_it\nU : plain_text",
     {"S|2|go", "T|0|run it", "U|1|plain text"}, {}},
    {"TransitionLabelUnderscores", "A --> B : run_fast", {"A|1|A", "B|1|B"}, {"A>B|0|run fast"}},
    {"CompositeScope", "state Run {\n[*] --> S1\n}",
     {"Run|13|Run", "S1|1|S1|^Run", "__START__Run_1__|11||^Run"}, {"__START__Run_1__>S1|0|"}},
    {"CompositeFirstMetAsTarget", "A --> Run\nstate Run {\nX --> Y\n}",
     {"A|1|A", "Run|13|Run", "X|1|X|^Run", "Y|1|Y|^Run"}, {"A>Run|0|", "X>Y|0|"}},
    {"NestedComposites", "state Outer {\nstate Inner {\n[*] --> Deep\n}\n}",
     {"Deep|1|Deep|^Inner", "Inner|13|Inner|^Outer", "Outer|13|Outer", "__START__Inner_1__|11||^Inner"},
     {"__START__Inner_1__>Deep|0|"}},
    {"TwoSectionsChain",
     "L1_T1([时序逻辑_段头])-->\n[*] --> A\nE1_T1([时序逻辑_段尾])\nL2_T1([时序逻辑_段头])-->\nB --> C\nE2_T1([时序逻辑_段尾])",
     {"A|1|A", "B|1|B", "C|1|C", "E1_TAIL|2|时序逻辑_段尾", "E2_TAIL|2|时序逻辑_段尾", "L1_HEAD|2|时序逻辑_段头",
      "L2_HEAD|2|时序逻辑_段头", "__START_1__|11|"},
     {"L1_HEAD>__START_1__|0|", "__START_1__>A|0|", "E1_TAIL>L2_HEAD|0|", "B>C|0|", "L2_HEAD>B|0|"}},
    {"EmptySectionLeadsHeadToTail", "C1_T1((组合逻辑_段头))-->\nF1_T1((组合逻辑_段尾))",
     {"C1_HEAD|2|组合逻辑_段头", "F1_TAIL|2|组合逻辑_段尾"}, {"C1_HEAD>F1_TAIL|0|"}},
    {"SectionsWithSameNumberShareOneHead", "L1_T1([a])-->\nX : 动作_x\nL1_T2([b])-->\nY : 动作_y",
     {"L1_HEAD|2|a", "X|0|x", "Y|0|y"}, {"L1_HEAD>X|0|"}},
    {"IgnoredLines",
     "stateDiagram\n%% comment\n// remark\n}\nnote right of A : x\ndirection LR\nA --> B --> C\nstate Lone",
     {}, {}},
    // Unnamed composites ("state", blanks or a tab, "{") are scopes of their
    // own, never the top level that holds them.
    {"AnonymousCompositesGetIdsOfTheirOwn", "state  {\n[*] --> A\n}\nstate \t{\nB --> C\n}",
     {"A|1|A|^__COMPOSITE_1__", "B|1|B|^__COMPOSITE_2__", "C|1|C|^__COMPOSITE_2__", "__COMPOSITE_1__|13|",
      "__COMPOSITE_2__|13|", "__START____COMPOSITE_1___1__|11||^__COMPOSITE_1__"},
     {"__START____COMPOSITE_1___1__>A|0|", "B>C|0|"}},
    {"AnonymousCompositeInsideANamedOne", "state Run {\nstate  {\nX --> Y\n}\n}",
     {"Run|13|Run", "X|1|X|^__COMPOSITE_1__", "Y|1|Y|^__COMPOSITE_1__", "__COMPOSITE_1__|13||^Run"}, {"X>Y|0|"}},
    {"ChineseStateNames", "[*] --> 等待\n等待 --> 运行 : 启动_信号",
     {"__START_1__|11|", "等待|1|等待", "运行|1|运行"}, {"__START_1__>等待|0|", "等待>运行|0|启动 信号"}},
};

class StateDiagramCases : public ::testing::TestWithParam<StateCase> {};

} // namespace

TEST_P(StateDiagramCases, BuildsTheModel)
{
    const StateCase& c = GetParam();
    StateDiagramParser parser;
    FlowchartModel model;
    EXPECT_TRUE(parser.parse(QString::fromUtf8(c.text), model));
    EXPECT_TRUE(parser.errorMessage.isEmpty());
    EXPECT_EQ(nodeLines(model), c.nodes);
    EXPECT_EQ(edgeLines(model), c.edges);
}

INSTANTIATE_TEST_SUITE_P(Texts, StateDiagramCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateDiagramParser, EachParseStartsAfreshAndReportsCounts)
{
    StateDiagramParser parser;
    FlowchartModel model;
    // Uses up the numbers 1 and 2 for start markers; the next parse must begin at 1 again and must
    // not keep A or B.
    parser.parse(QStringLiteral("[*] --> A\n[*] --> B"), model);

    // Begins after the first parse, so the summary line found below can only come from the second:
    // C and its marker make two nodes, joined by one edge.
    testsupport::LogCapture log;
    parser.parse(QStringLiteral("[*] --> C"), model);
    EXPECT_EQ(nodeLines(model), (QStringList{"C|1|C", "__START_1__|11|"}));
    EXPECT_TRUE(log.contains(QStringLiteral("StateDiagramParser: 解析完成，节点=2 边=1")));
}
