// The one reading of a line: section lines and their numbers, the node's
// state and action lines, and the form of the timing and flow families a
// line fits first.
#include <gtest/gtest.h>

#include "language/family_count.h"
#include "language/family_declarations.h"
#include "language/family_frame_loop.h"
#include "language/family_jump.h"
#include "language/parsed_line.h"
#include "language/section_lines.h"

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ParsedLineTest, SectionLinesAndTheirNumbers)
{
    struct Case {
        const char* line;
        bool section;
        bool sequential;
        bool header;
        const char* first;
        const char* second;  // null: no thread part
        const char* text;
    };
    const Case cases[] = {
        {"L3_T2([时序逻辑_段头])-->", true, true, true, "3", "2", "时序逻辑_段头"},
        {"L2([段头])--> 注释", true, true, true, "2", nullptr, "段头"},
        {"E1_T1([时序逻辑_段尾])", true, true, false, "1", "1", "时序逻辑_段尾"},
        {"C1_T4((组合逻辑_段头))-->", true, false, true, "1", "4", "组合逻辑_段头"},
        {"F7((组合逻辑-采样_段尾))", true, false, false, "7", nullptr, "组合逻辑-采样_段尾"},
        // The text runs to the last closing brackets that fit.
        {"L1([a])-->b])-->", true, true, true, "1", nullptr, "a])-->b"},
        // Whatever the brackets hold, a section line is one.
        {"E1([1_2_计数]-->])", true, true, false, "1", nullptr, "1_2_计数]-->"},
        // No footer with text after it, no header without its arrow, no
        // empty text, no mixed brackets, no "_T" without digits.
        {"E2([段尾])-->", false, false, false, "", nullptr, ""},
        {"L1([段头])", false, false, false, "", nullptr, ""},
        {"L1([])-->", false, false, false, "", nullptr, ""},
        {"L1_T1((时序逻辑_段头))-->", false, false, false, "", nullptr, ""},
        {"L1_T([段头])-->", false, false, false, "", nullptr, ""},
        {"l1([段头])-->", false, false, false, "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedLine line(S(c.line));
        ASSERT_EQ(line.kind() == ParsedLine::Kind::Section, c.section);
        if (!c.section)
            continue;
        EXPECT_EQ(line.sectionSequential(), c.sequential);
        EXPECT_EQ(line.sectionHeader(), c.header);
        EXPECT_EQ(line.sectionFirst().toString(), S(c.first));
        EXPECT_EQ(line.sectionSecond().isNull(), c.second == nullptr);
        if (c.second) {
            EXPECT_EQ(line.sectionSecond().toString(), S(c.second));
        }
        EXPECT_EQ(line.sectionText().toString(), S(c.text));
    }
}

// The program check takes a header or footer with its thread part and its
// word wherever it stands in the line.
TEST(ParsedLineTest, ThreadSectionLinesAnywhereInTheLine)
{
    const struct {
        const char* line;
        bool found;
    } cases[] = {
        {"L2_T1([时序逻辑_段头])-->", true},
        {"前 E3_T2([abc段尾]) 后", true},
        {"C1_T4((组合逻辑_段头))--> -----注释", true},
        {"F1_T4((段尾))", true},
        {"L1([时序逻辑_段头])-->", false},      // no thread part
        {"L1_T1([时序逻辑_段尾])-->", false},   // a header's text ends in 段头
        {"E1_T1([时序逻辑_段尾]", false},
        {"L1_T1((段头))-->", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsThreadSectionLine(S(c.line)), c.found) << c.line;
}

TEST(ParsedLineTest, StateAndActionLines)
{
    const struct {
        const char* line;
        const char* name;  // null: no declaration
        const char* word;
        const char* more;  // null: none
    } cases[] = {
        {"运行[1_9_状态]-->", "运行", "状态", nullptr},
        {"启动[1_3_动作_附加]-->", "启动", "动作", "附加"},
        {"运 行[1_9_状态]-->", "运 行", "状态", nullptr},
        // Whatever stands before the bracket is the name.
        {"L1_2[3_4_状态]-->", "L1_2", "状态", nullptr},
        {"急停[3_4_停止]-->", nullptr, "", nullptr},
        {"运行[1_9_状态_x]-->", nullptr, "", nullptr},
        {"启动[1_3_动作_]-->", nullptr, "", nullptr},
        {"运行[1_9_状态]", nullptr, "", nullptr},
        {"运行[x_9_状态]-->", nullptr, "", nullptr},
        {"[1_9_状态]-->", nullptr, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The declaration's parts are views into the parsed text.
        const QString text = S(c.line);
        const ParsedLine parsed(text);
        const auto d = declarationLines().read(parsed);
        ASSERT_EQ(d.has_value(), c.name != nullptr);
        if (!d)
            continue;
        EXPECT_EQ(d->name.toString(), S(c.name));
        EXPECT_EQ(d->word.toString(), S(c.word));
        EXPECT_EQ(d->more.isNull(), c.more == nullptr);
        if (c.more) {
            EXPECT_EQ(d->more.toString(), S(c.more));
        }
    }
}

// The frames lines give names when a target is looked up, and the names the
// decoder gives frames: state and action lines, heads of instruction lines.
TEST(ParsedLineTest, TargetsAndFrameNamesAreReadFromTheParse)
{
    const struct {
        const char* line;
        const char* target;      // name "thread_frame", or nullptr
        const char* frameName;   // the same for frameName
    } cases[] = {
        {"运行[1_9_状态]-->", "运行 1_9", "运行 1_9"},
        {"运行[1_9_状态]", "运行 1_9", "运行 1_9"},
        {"运行[1_9_状态", "运行 1_9", nullptr},
        {" 夹紧 [2_3_动作_x]-->", "夹紧 2_3", nullptr},
        {"夹紧[2_3_ 动作 ]-->", "夹紧 2_3", nullptr},
        {"急停[3_4_停止]-->", nullptr, nullptr},
        {"启动1_5[状态]-->", "启动 1_5", "启动 1_5"},
        {"L1_5[延时_数值模式_10]-->", nullptr, "L 1_5"},
        {"L1_5[状态_x]-->", "L 1_5", "L 1_5"},
        {"[1_9_状态]-->", nullptr, nullptr},
        {"L1([时序逻辑_段头])-->", nullptr, nullptr},
    };
    const auto text = [](const std::optional<Declaration>& d) {
        return d ? (d->name.trimmed().toString() + u' ' + d->thread.toString() + u'_' + d->frame.toString()) : QString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedLine line(S(c.line));
        EXPECT_EQ(text(declarationLines().target(line)), c.target ? S(c.target) : QString());
        EXPECT_EQ(text(declarationLines().frameName(line)), c.frameName ? S(c.frameName) : QString());
    }
}

TEST(ParsedLineTest, TimingAndFlowLinesFitTheirFirstForm)
{
    const CountFamily& count = countFamily();
    const JumpFamily& jump = jumpFamily();
    const FrameLoopFamily& loop = frameLoopFamily();
    const struct {
        const char* line;
        const InstructionForm* form;
    } cases[] = {
        {"L1_2[计数_数值模式_10]-->|F5|", &count.valueWithTarget},
        {"L1_2[计数_数值模式_10]-->|F 5|", &count.valueWithTarget},
        {"L1_2[计数_数值模式_10]-->", &count.valueOnly},
        {"L1_2[计数_数值模式_10]-->|F5", &count.valueOnly},
        {"L1_2[计数_寄存器模式_G_3]-->|A1|", &count.registerWithTarget},
        {"C1_2[计数_寄存器模式_C_3]-->", &count.registerOnly},
        {"L1_2[跳转]-->F5 后", &jump.withTarget},
        {"L1_2[跳转]-->  F5", &jump.bare},
        {"C1_3[帧环_检测_2_5]-->", &loop.detect},
        {"C1_3[帧环_检测_2_5_或]-->", &loop.detectWithRelation},
        {"L1_3[帧环_控制_多线程操作_2_4]-->", &loop.anyParameters},
        {"L1_3[帧环_其他]-->", nullptr},
    };
    for (const auto& c : cases) {
        const ParsedLine line(S(c.line));
        EXPECT_EQ(line.form(), c.form) << c.line << ": " << (line.form() ? line.form()->name.toStdString() : "none");
    }
    const ParsedLine target(S("L1_2[跳转]-->F5 后"));
    EXPECT_EQ(target.fieldText(QStringLiteral("target")), S("F5"));
    EXPECT_EQ(target.rest().toString(), S(" 后"));
}

}  // namespace
