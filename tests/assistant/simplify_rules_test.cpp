// The plain rules of the program-code simplification: line IDs and level
// annotations, reply cleaning, thread blocks, the chunk plan, rewire lists
// and the assembly of the result.
#include "assistant/simplify_prompts.h"
#include "assistant/simplify_workflow.h"
#include "simplify_source.h"
#include "support/case_name.h"
#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The literals hold Chinese text, so they are decoded explicitly as UTF-8 before being compared
// with the QString results.
QString S(const char* text) { return QString::fromUtf8(text); }

struct LineIdCase {
    const char* line;
    const char* id;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// LineIdCase. Without it the struct would be printed as raw bytes, which here are pointer values
// that can differ from run to run.
void PrintTo(const LineIdCase& c, std::ostream* out) { testsupport::printCaseName(out, c.line); }

class SimplifyLineIds : public ::testing::TestWithParam<LineIdCase> {};

TEST_P(SimplifyLineIds, AreTheTextBeforeTheFirstBracket)
{
    EXPECT_EQ(simplify::lineId(S(GetParam().line)), S(GetParam().id)) << GetParam().line;
}

// Leading blanks are dropped and the ID ends at whichever of [ or ( comes first, so "L2_3(x)[y]"
// gives "L2_3". A comment line gives an empty ID even though it contains a bracket, as do a blank
// line, a line with no bracket and a line that begins with one.
INSTANTIATE_TEST_SUITE_P(Lines, SimplifyLineIds,
                         ::testing::Values(LineIdCase{"  L1_11[等待_输入_DI0.0_断]-->", "L1_11"},
                                           LineIdCase{"L1_T1([段头])-->", "L1_T1"}, LineIdCase{"L2_3(x)[y]", "L2_3"},
                                           LineIdCase{"// L1_1[注释]", ""}, LineIdCase{"   ", ""},
                                           LineIdCase{"没有括号", ""}, LineIdCase{"[L1_1]", ""}));

// Sets hasContent for every node, so a node left out of the numbering in these tests is left out
// because of its program text, not because of this flag.
simplify::AnnotatedNode node(const char* title, const char* code, QList<ProgramAnnotation> annotations = {})
{
    simplify::AnnotatedNode entry;
    entry.title = S(title);
    entry.hasContent = true;
    entry.programCode = S(code);
    entry.annotations = annotations;
    return entry;
}

// start and end are zero-based line indexes into the node's programCode, both inclusive. Every
// note shares the same id and an invalid colour, so the expected lines cannot depend on either.
ProgramAnnotation note(int start, int end, const char* text)
{
    return ProgramAnnotation{S("id"), S(text), start, end, QColor()};
}

TEST(SimplifyAnnotations, NumberNodesWithProgramAndAddressRangesByLineIds)
{
    // Line indexes: 0 is L1_T1, 1 is the // comment, 2 is L1_5 and 3 is L1_6.
    const char* code = "L1_T1([段头])-->\n// 说明\nL1_5[等待_标志_B1_通]-->\nL1_6[触发_输出_DO0.0_通]-->";
    const QList<simplify::AnnotatedNode> nodes{
        node("空", "  \n"), // no program: no number
        node("甲", code,
             {note(2, 2, "等标志"), note(0, 3, "整段"), note(1, 1, "只有注释"), note(3, 1, "颠倒"), note(2, 99, "越界")}),
        node("乙", "L1_1[延时_数值_1]-->", {note(0, 0, "延时")}),
    };
    // The blank node takes no number, so 甲 is N1 and 乙 is N2. Note (2,2) shows a single ID and
    // (0,3) becomes L1_T1~L1_6. Note (1,1) covers only a comment line without an ID and (3,1) runs
    // backwards, so both vanish. The end of (2,99) is cut to the last line, giving L1_5~L1_6. The
    // output keeps the order of the notes, not of the lines.
    EXPECT_EQ(simplify::annotationLines(nodes),
              (QStringList{S("N1 L1_5：等标志"), S("N1 L1_T1~L1_6：整段"), S("N1 L1_5~L1_6：越界"), S("N2 L1_1：延时")}));
}

TEST(SimplifyAnnotations, ASharedTitleCarriesTheLaterNumber)
{
    // Both nodes have a program, so they count as 1 and 2, yet both notes come out under N2: for
    // equal titles the later number replaces the earlier one.
    const QList<simplify::AnnotatedNode> nodes{node("同", "L1_1[a]", {note(0, 0, "前")}), node("同", "L1_2[b]", {note(0, 0, "后")})};
    EXPECT_EQ(simplify::annotationLines(nodes), (QStringList{S("N2 L1_1：前"), S("N2 L1_2：后")}));
}

struct CleanCase {
    const char* reply;
    const char* cleaned;
};

void PrintTo(const CleanCase& c, std::ostream* out) { testsupport::printCaseName(out, c.reply); }

class SimplifyCleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(SimplifyCleaning, RemovesASurroundingFence)
{
    EXPECT_EQ(simplify::cleanReply(S(GetParam().reply)), S(GetParam().cleaned));
}

// An opening fence line goes together with its language word, even when the closing fence is
// absent, as in " ```\nX\n". Text on a single line keeps its backticks, and a closing fence
// without an opening one stays. Outer blanks are trimmed in either case.
INSTANTIATE_TEST_SUITE_P(Replies, SimplifyCleaning,
                         ::testing::Values(CleanCase{"```mermaid\nflowchart TD\nA-->B\n```", "flowchart TD\nA-->B"},
                                           CleanCase{" ```\nX\n", "X"}, CleanCase{"```只有一行```", "```只有一行```"},
                                           CleanCase{"flowchart TD\nA\n```", "flowchart TD\nA\n```"},
                                           CleanCase{"  纯文本 ", "纯文本"}));

TEST(SimplifyReplies, WholeMermaidPartStartsAtTheFirstHeader)
{
    // The cut is made at the first header and a second one stays in the text, unlike stepSegment
    // below, which starts after the last. Text without any header comes back whole instead of
    // empty.
    EXPECT_EQ(simplify::wholeMermaidPart(S("说明\nflowchart TD\nA\nflowchart TD\nB ")), S("flowchart TD\nA\nflowchart TD\nB"));
    EXPECT_EQ(simplify::wholeMermaidPart(S("说明\ngraph TD\nA")), S("graph TD\nA"));
    EXPECT_EQ(simplify::wholeMermaidPart(S("只有说明")), S("只有说明"));
}

TEST(SimplifyReplies, AnswerIsAStringContentOfTheFirstChoice)
{
    // Only choices[0].message.content counts, and it is trimmed. A number as content, an empty
    // choices array, a streaming style delta and text that is not JSON all give an empty string
    // rather than an error.
    EXPECT_EQ(simplify::parseAnswer(R"({"choices":[{"message":{"content":" 好 "}}]})"), S("好"));
    EXPECT_EQ(simplify::parseAnswer(R"({"choices":[{"message":{"content":5}}]})"), QString());
    EXPECT_EQ(simplify::parseAnswer(R"({"choices":[]})"), QString());
    EXPECT_EQ(simplify::parseAnswer(R"({"choices":[{"delta":{"content":"d"}}]})"), QString());
    EXPECT_EQ(simplify::parseAnswer("not json"), QString());
    // The canned reply is compared character for character, including the line breaks and the
    // indentation inside the JSON array.
    EXPECT_EQ(simplify::mockReply(), S("[\n  {\"范围\": \"N1 L1_11~L1_18\", \"标签\": \"批量赋值（示例）\"}\n]"));
}

using simplifytest::kSource;

TEST(SimplifyFirstLevel, SplitsTheSourceIntoThreadBlocks)
{
    // The source is cut at the "%% 节点间连线" heading, which itself belongs to linkPart. Without that
    // heading linkPart is empty, as the " A\n" case shows.
    const simplify::SourceParts parts = simplify::splitSource(S(kSource));
    EXPECT_TRUE(parts.nodePart.endsWith(S("N2C1_1[逻辑]-->")));
    EXPECT_TRUE(parts.linkPart.startsWith(S("%% 节点间连线")));
    EXPECT_EQ(simplify::splitSource(S(" A\n")).linkPart, QString());

    // A block runs from one 段头 line to the next, so the 段尾 line stays with its thread. Text before
    // the first head is stored under the empty key, which also comes first in order. Code that
    // walks the order has to cope with that key.
    const simplify::ThreadBlocks blocks = simplify::threadBlocks(parts.nodePart);
    EXPECT_EQ(blocks.order, (QStringList{QString(), S("N1L1_T1"), S("N1L2_T1"), S("N2C1_T3")}));
    EXPECT_EQ(blocks.text.value(S("N1L1_T1")), S("N1L1_T1([段头])-->\n    N1L1_1[等待_标志_B1_通]-->\nN1L1_E1([段尾])\n"));
    EXPECT_EQ(blocks.text.value(QString()), S("前言[开头]\n"));
    // The digest puts each thread's key in 【】 above its lines. The block with the empty key shows
    // only as a bare 【】, and its line 前言[开头] does not appear.
    EXPECT_EQ(simplify::planningDigest(blocks),
              S("【】\n【N1L1_T1】\nN1L1_T1([段头])-->\n    N1L1_1[等待_标志_B1_通]-->\nN1L1_E1([段尾])\n"
                "【N1L2_T1】\nN1L2_T1([段头])-->\nN1L2_1[触发_对象_甲]-->\n【N2C1_T3】\nN2C1_T3([段头])-->\nN2C1_1[逻辑]-->\n"));
}

// Only the node link heading splits the source. With flag links alone, linkPart stays empty and
// the flag section remains at the end of nodePart, so it becomes part of the last thread's block.
// The assembly then has no links to append, and the rewire entry leaves the result unchanged.
TEST(SimplifyFirstLevel, WithoutNodeLinksFlagLinksTravelInTheLastThread)
{
    const simplify::SourceParts parts =
        simplify::splitSource(S("N1L1_T1([段头])-->\nN1L1_1[等待_标志_B1_通]-->\n%% 标志连线\nN1L1_1-.->|B1|N1L1_12\n"));
    EXPECT_TRUE(parts.linkPart.isEmpty());
    const simplify::ThreadBlocks blocks = simplify::threadBlocks(parts.nodePart);
    EXPECT_EQ(blocks.order, QStringList{S("N1L1_T1")});
    EXPECT_TRUE(blocks.text.value(S("N1L1_T1")).endsWith(S("%% 标志连线\nN1L1_1-.->|B1|N1L1_12\n")));
    EXPECT_EQ(simplify::assemble({S("A")}, parts.linkPart, {{S("N1L1_1"), S("A")}}), S("flowchart TD\n\nA"));
}

TEST(SimplifyFirstLevel, PlanStepsNameKnownThreadsOnce)
{
    const simplify::ThreadBlocks blocks = simplify::threadBlocks(simplify::splitSource(S(kSource)).nodePart);
    // Step 1 repeats a thread and names the unknown N9L9_T9, so only N1L1_T1 is left. Step 2 uses
    // 、 instead of ， as separator and keeps its own order. Step 3 names nothing known and
    // disappears instead of leaving an empty step. The closing 全部 line adds no step.
    const QString plan = S("【分块计划】共2步\n第1步：N1L1_T1，N1L1_T1，N9L9_T9\n第2步：N2C1_T3、N1L2_T1\n第3步：N9L1_T1\n【共1步，第1步：全部】");
    EXPECT_EQ(simplify::readPlan(plan, blocks),
              (QList<QStringList>{{S("N1L1_T1")}, {S("N2C1_T3"), S("N1L2_T1")}}));
    // A plan that says everything fits in one step yields an empty list, so a caller must read
    // empty as "no split" and not as a plan with no work.
    EXPECT_TRUE(simplify::readPlan(S("【共1步，第1步：全部】"), blocks).isEmpty());
    // The code follows the order of the requested threads, not that of the source: N2C1_T3 comes
    // before N1L2_T1 here.
    EXPECT_EQ(simplify::chunkCode({S("N2C1_T3"), S("N1L2_T1")}, blocks),
              S("N2C1_T3([段头])-->\nN2C1_1[逻辑]-->\nN1L2_T1([段头])-->\nN1L2_1[触发_对象_甲]-->\n"));
}

TEST(SimplifyFirstLevel, ChunkAnnotationsFollowTheNodeNumbersOfTheThreads)
{
    const QString annotations = S("N1 L1_1：一\nN10 L1_1：十\nN2 L1_3~L1_4：二\n N1 L2_1：再一");
    // Only the node number of a thread key counts, compared as a whole: N1L1_T1 selects N1 lines
    // but not N10. Two threads of the same node do not double the lines, and a kept line retains
    // its leading blank.
    EXPECT_EQ(simplify::chunkAnnotations(annotations, {S("N1L1_T1"), S("N1L2_T1")}), S("N1 L1_1：一\n N1 L2_1：再一"));
    // The rest of the key is ignored, so the C1 thread of node 2 still receives the note on
    // L1_3~L1_4.
    EXPECT_EQ(simplify::chunkAnnotations(annotations, {S("N2C1_T3")}), S("N2 L1_3~L1_4：二"));
    EXPECT_EQ(simplify::chunkAnnotations(QString(), {S("N1L1_T1")}), QString());
}

TEST(SimplifyFirstLevel, RewireListsFillOneMapAcrossSteps)
{
    QMap<QString, QString> map;
    // The list starts at the bracketed 【改接清单】, not at the plain mention in the first line. A
    // leading "- " and blanks around the bar are removed, giving N1L1_1 to 等待块. Lines without a
    // bar, without an old ID or without a new name are skipped.
    simplify::readRewireList(S("说明里提到改接清单\nflowchart TD\nA\n【改接清单】\n- N1L1_1 | 等待块\n|坏\n无\n没有竖线\nN1L1_2|\n"), map);
    // The same map is passed through all steps, so a later step overrides an earlier one: N1L1_1
    // changes from 等待块 to 新块. The third reply has no list and leaves the map as it was.
    simplify::readRewireList(S("flowchart TD\nB\n【改接清单】\nN1L1_1|新块\nN1L2_1|触发块"), map);
    simplify::readRewireList(S("flowchart TD\nC"), map);
    EXPECT_EQ(map, (QMap<QString, QString>{{S("N1L1_1"), S("新块")}, {S("N1L2_1"), S("触发块")}}));
}

struct SegmentCase {
    const char* name;
    const char* reply;
    const char* segment;
};

void PrintTo(const SegmentCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class SimplifySegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SimplifySegments, TakeTheLastFlowchartBeforeTheRewireList)
{
    EXPECT_EQ(simplify::stepSegment(S(GetParam().reply)), S(GetParam().segment));
}

// The segment is the text after the last header and before the rewire list, without the header
// line, since assemble writes a single header for the joined result. In lastHeader the draft is
// therefore dropped. A reply without a header gives an empty segment, not its prose. The case
// names become test names and must be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, SimplifySegments,
    ::testing::Values(SegmentCase{"withList", "【判断说明】\n试写\nflowchart TD\nA-->B\n【改接清单】\nX|A", "A-->B"},
                      SegmentCase{"none", "flowchart TD\nA\n【改接清单】\n无", "A"},
                      SegmentCase{"lastHeader", "flowchart TD\n草稿\nflowchart TD\n终稿\n", "终稿"},
                      SegmentCase{"graph", "说明\ngraph TD\nG-->H", "G-->H"},
                      SegmentCase{"noHeader", "只有文字\n【改接清单】\n无", ""}, SegmentCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

TEST(SimplifyFirstLevel, AssemblyRewritesWholeIdsOnceAndCarriesTheLinkSections)
{
    const QString links = simplify::splitSource(S(kSource)).linkPart;
    // N1L1_1 -> N1L2_1 and N1L2_1 -> 触发块 must not chain into 触发块 for N1L1_1.
    const QMap<QString, QString> rewire{{S("N1L1_1"), S("N1L2_1")}, {S("N1L2_1"), S("触发块")}};
    // IDs are matched whole: N1L1_12 stays as it is although N1L1_1 is its prefix. Segments are
    // joined by one line break, and a blank line separates them from the link sections.
    EXPECT_EQ(simplify::assemble({S("A-->B"), S("C")}, links, rewire),
              S("flowchart TD\n\nA-->B\nC\n\n%% 节点间连线\n触发块-->N2C1_1\n\n%% 标志连线\nN1L2_1-.->|B1通|N1L1_12"));
    // An empty segment still takes its place, which explains the four line breaks in a row.
    // Without links nothing follows the last segment, not even a line break.
    EXPECT_EQ(simplify::assemble({QString()}, S("%% 节点间连线\nX-->Y"), {}), S("flowchart TD\n\n\n\n%% 节点间连线\nX-->Y"));
    EXPECT_EQ(simplify::assemble({S("A")}, QString(), {}), S("flowchart TD\n\nA"));
}

// Several of these phrases are also what the reading functions search for, such as 【改接清单】,
// "flowchart TD" and the 【共1步，第1步：全部】 answer. Rewording one in a prompt without changing its
// reader would make replies unreadable to the run.
TEST(SimplifyPrompts, CarryTheMarkersTheRunReads)
{
    using namespace simplify_prompts;
    EXPECT_TRUE(kSimplifyIntroPrompt.startsWith(S("你的产出是给用户看的精简图，不是 PLC 源码。")));
    EXPECT_TRUE(kSimplifyIntroPrompt.endsWith(S("  ④ 规则：合并规则（见【规则】），必须全部重点查看。")));
    EXPECT_TRUE(kSimplifyKnowledgePrompt.startsWith(S("知识（通用概念，先记住）：")));
    for (const char* heading : {"【指令格式含义】", "【内外分类】", "【分段要求】必须覆盖全部节点，从头到尾逐段切分，不能漏掉任何节点。"})
        EXPECT_TRUE(kSimplifyKnowledgePrompt.contains(S(heading))) << heading;
    EXPECT_TRUE(kSimplifyRulesPrompt.startsWith(S("【规则】\n【合并规则（六条，必须全部重点查看，不能漏）】")));
    for (const char* phrase : {"程序按改接清单改线", "【改接清单】", "旧节点ID|新节点名", "【判断说明】", "flowchart TD",
                               "等待标志B52通，与等待输入DI1.4断，与触发输出DO1.0断，与触发输出DO1.1断，与触发输出DO1.2通"})
        EXPECT_TRUE(kSimplifyRulesPrompt.contains(S(phrase))) << phrase;
    EXPECT_TRUE(kChunkPlanPrompt.startsWith(S("\n\n这是精简前的【分块计划】阶段。")));
    for (const char* phrase : {"【共1步，第1步：全部】", "NXLX是线程头，NXEX是线程尾", "N数字L数字_T数字 或 N数字C数字_T数字，如 N1L1_T1、N2C3_T3",
                               "【分块计划】共N步", "第1步：N1L1_T1，N1L2_T1", "第2步：N1L2_T2", "……每步一行。"})
        EXPECT_TRUE(kChunkPlanPrompt.contains(S(phrase))) << phrase;
    // Pointers are listed because an initializer list of QString values would copy both prompts.
    for (const QString* text : {&kIntermediatePrompt, &kAdvancedPrompt}) {
        EXPECT_TRUE(text->startsWith(S("你是PLC节点式编程的资深工程师。")));
        EXPECT_TRUE(text->contains(S("flowchart TD")));
        EXPECT_TRUE(text->contains(S("三个反引号")));
    }
    EXPECT_TRUE(kIntermediatePrompt.contains(S("「中级精简」")));
    EXPECT_TRUE(kAdvancedPrompt.contains(S("「高级精简」（最后一级）")));
    EXPECT_TRUE(kAdvancedPrompt.contains(S("N1[启动：做什么]")));
}

// The first half of every first-level system message, line by line.
TEST(SimplifyPrompts, IntroIsTheGivenTenLines)
{
    // The whole text is compared, so a changed punctuation mark, the empty third line or a line
    // break after the last line would fail the test.
    EXPECT_EQ(simplify_prompts::kSimplifyIntroPrompt,
              S("你的产出是给用户看的精简图，不是 PLC 源码。注意，认真看我所有的提示词，不允许出现知错犯错，必须精读提示词的每一个字\n"
                "把下面这段程序尽量精简，能合并的尽量合并，同时不能丢失信息。\n"
                "\n"
                "- 优先用注释给出的自然语言语义写标签（注释是理解代码最可靠的依据）；\n"
                "- 技术号（通/断、DO序号、寄存器号、轴号、数值）放括号里作对照，不要只照抄技术号；\n"
                "你会收到 4 类输入：\n"
                "  ① 知识：通用概念（见【知识】），先记住；\n"
                "  ② 程序代码：Mermaid 格式，待精简的源程序；\n"
                "  ③ 分级注释：每行『节点ID：这段代码做什么』，人工标注的语义说明，是理解代码最可靠的依据，必须优先使用；\n"
                "  ④ 规则：合并规则（见【规则】），必须全部重点查看。"));
}

// Holds a pointer to the prompt, so its text is read when the test runs and not when the parameter
// list is built.
struct SimplifyText {
    const char* fixture;
    const QString* text;
    std::vector<const char*> phrases; // the headings and phrases given verbatim
};

void PrintTo(const SimplifyText& c, std::ostream* out) { testsupport::printCaseName(out, c.fixture); }

class SimplifyPromptText : public ::testing::TestWithParam<SimplifyText> {};

TEST_P(SimplifyPromptText, IsTheExpectedTextWholeWithItsGivenPhrases)
{
    // The file is opened without QIODevice::Text, so line endings are compared as stored, and a
    // fixture saved with CRLF would not match a prompt that uses \n.
    QFile file(testsupport::fixturePath(QStringLiteral("assistant/") + QLatin1String(GetParam().fixture)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().fixture;
    EXPECT_EQ(*GetParam().text, QString::fromUtf8(file.readAll()));
    // The phrases are checked separately from the fixture. If a prompt and its fixture are edited
    // together the comparison above still passes, and this loop catches a required phrase that got
    // lost.
    for (const char* phrase : GetParam().phrases)
        EXPECT_TRUE(GetParam().text->contains(S(phrase))) << phrase;
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, SimplifyPromptText,
    ::testing::Values(
        SimplifyText{"simplify_knowledge.txt", &simplify_prompts::kSimplifyKnowledgePrompt,
                     {"知识（通用概念，先记住）：", "【指令格式含义】", "对外", "-->|通|目标A", "-->|断|目标B", "【内外分类】",
                      "赋值运算、运动、计算、延时、控制", "等待_标志、等待_输入、触发_标志、触发_输出、触发_对象、等待_对象、状态/动作声明",
                      "逻辑比较（帧号跳转）、条件_分支、段头、段尾",
                      "【分段要求】必须覆盖全部节点，从头到尾逐段切分，不能漏掉任何节点。"}},
        SimplifyText{"simplify_rules.txt", &simplify_prompts::kSimplifyRulesPrompt,
                     {"【规则】", "【合并规则（六条，必须全部重点查看，不能漏）】", "合并边界（先切段，再判断能不能合）",
                      "程序按改接清单改线", "“_与”", "“_或”", "“然后”", "“、”", "“（与）”", "“（或）”",
                      "等待标志B52通，与等待输入DI1.4断，与触发输出DO1.0断，与触发输出DO1.1断，与触发输出DO1.2通",
                      "等待_标志_B42_通", "触发_标志_B42_断", "【改接清单】", "帧号跳转_X", "【输出】", "【判断说明】",
                      "谁-->它", "它-->谁", "flowchart TD", "-->", "节点ID[条件_X]-->|通|目标", "节点ID-->|断|下一节点",
                      "节点A", "节点D", "旧节点ID|新节点名", "无"}},
        SimplifyText{"simplify_chunk_plan.txt", &simplify_prompts::kChunkPlanPrompt,
                     {"这是精简前的【分块计划】阶段。", "【共1步，第1步：全部】", "100", "NXLX是线程头，NXEX是线程尾", "N1L1_T1",
                      "N数字L数字_T数字 或 N数字C数字_T数字，如 N1L1_T1、N2C3_T3", "【分块计划】共N步", "第1步：全部",
                      "第1步：N1L1_T1，N1L2_T1", "第2步：N1L2_T2", "……每步一行。"}},
        SimplifyText{"simplify_intermediate.txt", &simplify_prompts::kIntermediatePrompt,
                     {"你是PLC节点式编程的资深工程师。", "%% 节点间连线", "%% 标志连线", "「中级精简」", "『灭两盏灯』", "『等A动作结束』",
                      "【合并定义】", "【合并哪些】", "等待XX、XX", "置XX、XX", "断DO、置XX", "判断XX==0/1/2/…", "判断W1==0/1/2/3/4",
                      "断DO1.3~DO1.7、置B20断", "判断 -->|W1==0~4| 动作块", "判断 -->|否则| 兜底块", "帧环_跳转 -->", "【写标签】",
                      "【格式规则】", "4. ", "5. ", "6. ", "-->|B21断| N1L2_14", "N1L3断DO", "N1L3通DO", "【输出】", "flowchart TD",
                      "三个反引号"}},
        SimplifyText{"simplify_advanced.txt", &simplify_prompts::kAdvancedPrompt,
                     {"你是PLC节点式编程的资深工程师。", "中级精简", "「高级精简」（最后一级）", "规则：", "-->", "【写法】",
                      "N1[启动：做什么]", "节点[标签]-->", "节点-->|触发|节点", "【输出】", "flowchart TD", "三个反引号"}}),
    [](const ::testing::TestParamInfo<SimplifyText>& info) {
        // Takes the part before the first dot, so "simplify_rules.txt" becomes "simplify_rules";
        // GoogleTest does not accept a dot in a parameter name.
        return QString::fromLatin1(info.param.fixture).section(QLatin1Char('.'), 0, 0).toStdString();
    });

} // namespace
