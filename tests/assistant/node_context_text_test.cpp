// The node description text the node assistant attaches to its requests,
// and that the mock back end reads back.
#include "assistant/mock_replies.h"
#include "assistant/node_context_text.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

// Fills NodeContextSource values by hand, passes them to nodeContextText and compares the result
// with literal text, whole where the format is short, by its head or tail where a parameter table
// varies one part. The helpers bare and withContent give the sources, and their id 7 and title A
// recur in the literals. The last two tests go further: one hands the text to the mock's report,
// the other reads the source from a live node and its content widget. S decodes the literals as
// UTF-8, which the Chinese labels need.
QString S(const char* text) { return QString::fromUtf8(text); }

// Leaves all but id and title at the struct's defaults; such a source writes just its two head
// lines, with no port, description or program section.
NodeContextSource bare(quint32 id, const char* title)
{
    NodeContextSource source;
    source.id = id;
    source.nodeTitle = S(title);
    return source;
}

NodeContextSource withContent(const char* objectTitle)
{
    // hasContent brings in the description heading and the program section even when both are
    // empty, so tests built on this source must expect them.
    NodeContextSource source = bare(7, "A");
    source.hasContent = true;
    source.objectTitle = S(objectTitle);
    return source;
}

TEST(NodeContextText, NodeWithoutSocketsOrContentIsIdAndTitle)
{
    EXPECT_EQ(nodeContextText(bare(7, "A")), S("【节点ID】: 7\n【节点标题】: A\n"));
}

TEST(NodeContextText, SocketsAreNumberedByPositionAndEmptyEntriesSkipped)
{
    NodeContextSource source = bare(3, "N");
    // The empty entry keeps its place: the heading counts 3 ports, the gap writes no line, and ID
    // 13 stays input 3 instead of moving up to 2.
    source.inputs = {11u, std::nullopt, 13u};
    source.outputs = {21u};
    EXPECT_EQ(nodeContextText(source), S("【节点ID】: 3\n【节点标题】: N\n"
                                         "【输入端口】: 3个\n  - 输入1: ID=11\n  - 输入3: ID=13\n"
                                         "【输出端口】: 1个\n  - 输出1: ID=21\n"));
}

struct TitleCase {
    const char* objectTitle;
    const char* written;
};

void PrintTo(const TitleCase& c, std::ostream* out) { testsupport::printCaseName(out, c.objectTitle); }

class ContextTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ContextTitle, ObjectTitleUnlessBlank)
{
    // The expected head runs on through the empty description line, so anything written after the
    // title on its own line would fail too.
    EXPECT_TRUE(nodeContextText(withContent(GetParam().objectTitle))
                    .startsWith(S("【节点ID】: 7\n【节点标题】: ") + S(GetParam().written) + S("\n【描述】: \n")));
}

// An empty or blank object title falls back on the node title A. " 阀 " keeps its blanks, so
// blankness decides the choice but the title is written untrimmed.
INSTANTIATE_TEST_SUITE_P(Titles, ContextTitle,
                         ::testing::Values(TitleCase{"", "A"}, TitleCase{"  \t", "A"}, TitleCase{" 阀 ", " 阀 "},
                                           TitleCase{"气缸", "气缸"}));

TEST(NodeContextText, ListsInNameOrderWithOptionalDescriptions)
{
    NodeContextSource source = withContent("");
    source.description = S("第一行\n第二行");
    // b is given before a, yet a is expected first; a's empty description writes no 描述 line.
    source.actions = {{S("b"), S("后")}, {S("a"), QString()}};
    source.states = {{S("开"), S("打开")}};
    // The written order follows the code units of the names: 传 (U+4F20) comes before 缸 (U+7F38),
    // the reverse of the order here.
    source.objects = {{S("缸1"), {S("执行器"), S("主缸")}}, {S("传1"), {S("传感器"), QString()}}};
    source.properties = {{S("速度"), {S("10"), S("int")}}};
    EXPECT_EQ(nodeContextText(source),
              S("【节点ID】: 7\n【节点标题】: A\n【描述】: 第一行\n第二行\n"
                "【动作列表】: 2个\n  - 动作: a\n  - 动作: b\n    描述: 后\n"
                "【状态列表】: 1个\n  - 状态: 开\n    描述: 打开\n"
                "【对象列表】: 2个\n  - 对象: 传1 (类型: 传感器)\n  - 对象: 缸1 (类型: 执行器)\n    描述: 主缸\n"
                "【属性列表】: 1个\n  - 属性: 速度 (类型: int) = 10\n"
                "\n【控制程序代码】: 无（节点尚未编写程序代码）\n\n"));
}

struct CodeCase {
    const char* code;
    const char* tail;
};

void PrintTo(const CodeCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code); }

class ContextCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ContextCode, FencedWithItsCountsOrMarkedMissing)
{
    NodeContextSource source = withContent("");
    source.programCode = S(GetParam().code);
    EXPECT_TRUE(nodeContextText(source).endsWith(S(GetParam().tail))) << nodeContextText(source).toStdString();
}

// Line breaks are counted plus one: "L1\nL2\n" has two, so 3 lines, and 6 characters with the
// breaks included. "等待 1" counts 4 characters, not UTF-8 bytes. A program of blanks and line
// breaks alone is reported as missing.
INSTANTIATE_TEST_SUITE_P(
    Codes, ContextCode,
    ::testing::Values(CodeCase{"L1\nL2\n", "\n【控制程序代码】（完整代码）:\n```\nL1\nL2\n\n```\n代码统计: 3行，6字符\n\n"},
                      CodeCase{"等待 1", "```\n等待 1\n```\n代码统计: 1行，4字符\n\n"},
                      CodeCase{"  \n \n", "\n【控制程序代码】: 无（节点尚未编写程序代码）\n\n"}));

// What the writer writes, the mock's reader reads.
TEST(NodeContextText, TheMockReadsTheWrittenTextBack)
{
    NodeContextSource source = withContent("夹爪");
    source.id = 12;
    source.actions = {{S("夹紧"), S("闭合")}, {S("松开"), QString()}};
    // The program names the action 夹紧 and holds 段头 and 段尾, which the two ticked report lines below
    // depend on.
    source.programCode = S("段头\n夹紧\n段尾");
    const QString report = mock_replies::nodeAnalysisReport(nodeContextText(source));
    EXPECT_TRUE(report.contains(S("**节点ID**: 12\n\n**节点标题**: 夹爪\n\n## 1. 动作需求分析\n\n**动作总数**: 2个\n\n"
                                  "**动作详情**:\n1. **夹紧**\n   - 描述: 闭合\n2. **松开**\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(S("- 代码行数: 3行\n- ✅ 代码中引用了定义的动作\n")));
    EXPECT_TRUE(report.contains(S("- ✅ 代码包含程序段结构（段头/段尾）\n")));
}

TEST(NodeContextText, ReadFromANodeAndItsContentView)
{
    QObject canvasOwner;
    QDMNodeContentWidget::installAsNodeContent();
    auto scene = std::make_shared<Scene>();
    scene->initUI(&canvasOwner);
    auto node = std::make_shared<Node>(scene, S("阀"));
    node->initUi(QList<int>{0}, QList<int>{0});
    node->setupNodeContent(S("阀"), S("说明"), QString(), QString());
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    content->addAction(S("开阀"), S("打开"));
    content->setProgramCode(S("开阀"));

    const NodeContextSource source = NodeContextSource::of(*node, content);
    EXPECT_EQ(source.id, node->id);
    // The sizes must agree before first() is read from both lists.
    ASSERT_EQ(source.inputs.size(), node->getInputs().size());
    EXPECT_EQ(*source.inputs.first(), node->getInputs().first()->id);
    const QString text = nodeContextText(source);
    EXPECT_TRUE(text.contains(S("【节点标题】: 阀\n")));
    EXPECT_TRUE(text.contains(S("【描述】: 说明\n【动作列表】: 1个\n  - 动作: 开阀\n    描述: 打开\n")));
    EXPECT_TRUE(text.contains(S("```\n开阀\n```\n")));
    EXPECT_FALSE(nodeContextText(NodeContextSource::of(*node, nullptr)).contains(S("【描述】")));
    // The factory is set through a static call, so it is emptied here to keep later tests in the
    // process from inheriting it.
    Node::setContentFactory({});
}

} // namespace
