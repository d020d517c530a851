// The flowchart and state-diagram texts made of a node's program are read
// by the real Mermaid tool (tools/mermaid, installed by
// scripts/install-mermaid.sh); without it or a Chromium these are skipped.
#include "diagrams/state_diagram_renderer.h"
#include "language/program_flowchart.h"
#include "language/state_diagram_program.h"
#include "node_content/state_diagram_view.h"
#include "support/case_name.h"
#include "support/mermaid_tool.h"
#include "support/test_paths.h"


#include <gtest/gtest.h>

#include <optional>

namespace {

// One text for several arrow and bracket shapes: true and false branches from L1_4, a condition
// with the labelled exit F5, a remark after the dashes, and a second section whose head and tail
// use double parentheses.
const char* const kProgram =
    "L1_T1([时序逻辑_段头])-->\n"
    "待机[1_1_状态]-->\n"
    "启动[1_2_动作]-->\n"
    "L1_3[等待_DI_DI0.0_通_100]-->\n"
    "L1_4[1_4_1_如果_DI0.1通]\n"
    "L1_4-->|真|L1_5\n"
    "L1_4-->|假|L1_6\n"
    "L1_5[延时_\"100\"]-->\n"
    "L1_6[条件_DI0.1]-->|通|F5-->\n"
    "1_7[停止_时序停止]-->----- 说明\n"
    "E1_T1([时序逻辑_段尾])\n"
    "C2_T2((组合逻辑_段头))-->\n"
    "C2_1[赋值_V1_1]-->\n"
    "F2_T2((组合逻辑_段尾))";

// Goes through stateDiagramToProgram before the view is made, so that case checks two conversions
// in a row.
const char* const kStateDiagram =
    "stateDiagram-v2\n"
    "L1_1 : 状态_待机\nL1_2 : 转移_启动\nL1_3 : 等待_DI_DI0.0_通_100\n"
    "L1_1 --> L1_2\nL1_2 --> L1_3\nL1_3 --> [*]";

// text is a function, not a ready string, so the conversion runs inside the test body and not
// while the cases are registered.
struct ToolCase {
    const char* name;
    QString (*text)();
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolCase.
void PrintTo(const ToolCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const ToolCase kCases[] = {
    {"Flowchart", [] { return programToFlowchart(QString::fromUtf8(kProgram)); }},
    {"EmptyFlowchart", [] { return programToFlowchart(QString()); }},
    {"StateDiagramView", [] { return programToStateDiagramView(QString::fromUtf8(kProgram)); }},
    {"ViewOfAStateDiagramNode",
     [] { return programToStateDiagramView(stateDiagramToProgram(QString::fromUtf8(kStateDiagram))); }},
};

class MermaidTool : public ::testing::TestWithParam<ToolCase> {
protected:
    void SetUp() override
    {
        // A skip in SetUp returns at once and keeps the test body from running, so the tool is
        // emplaced only when nothing is missing.
        if (const QString missing = testsupport::mermaidToolMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        tool.emplace();
    }
    std::optional<testsupport::UsingMermaidTool> tool;
};

} // namespace

TEST_P(MermaidTool, ParsesTheText)
{
    const QString text = GetParam().text();
    // Also holds for the empty program, which must still give a text to parse.
    ASSERT_FALSE(text.isEmpty());
    // An empty refusal means the tool accepted the text; on failure the whole text is printed.
    EXPECT_EQ(testsupport::mermaidToolRefusal(text), QString()) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, MermaidTool, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
