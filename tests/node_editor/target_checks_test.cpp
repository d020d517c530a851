/*
 * Runs the jump check and the condition check over small programs and compares their complaints
 * word for word and in order. Both take an encoder that was given the node as its source, so the
 * node and encoder are set up first. In these cases a line is complained about when its target is
 * F0 or a name that heads no state in the line's own thread. Further tests cover the line numbers
 * handed back, the log output and the refusal text.
 */
#include "node_editor/target_checks.h"

#include "encoding/node_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// One program goes through both checks, so a case also states which check stays silent: a bad jump
// alone leaves conditionMessages empty.
struct TargetCase {
    const char* what;
    const char* program;
    QStringList jumpMessages;
    QStringList conditionMessages;
};

// GoogleTest finds this overload by argument lookup and prints the case's name on failure instead
// of the raw bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.what; }

// The numbers are those of the complaining line itself, not of its target: L1_2[跳转]-->停止 gives
// thread 1, frame 2.
QString jumpMessage(int thread, int frame)
{
    return S("线程 %1 中的跳转指令（帧号 %2）没有对应的跳转目标").arg(thread).arg(frame);
}

QString conditionMessage(int thread, int frame)
{
    return S("线程 %1 内的条件指令（帧号 %2）没有对应的跳转目标").arg(thread).arg(frame);
}

class TargetCheckTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetCheckTest, ComplainsAboutEveryLineThatLeadsNowhere)
{
    const TargetCase& c = GetParam();
    auto node = std::make_shared<FixtureNode>();
    node->program = S(c.program);
    // One encoder serves both checks in turn, so state left behind by the jump check could show up
    // in the condition results.
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    EXPECT_EQ(targetchecks::validateJumpInstructions(node->program, encoder, S("#1(泵)"), true), c.jumpMessages);
    EXPECT_EQ(targetchecks::validateConditionInstructions(node->program, encoder, S("#1(泵)"), true),
              c.conditionMessages);
}

// A head such as 运行[1_9_状态] puts the name 运行 at thread 1, frame 9, and names are looked up per
// thread: L1_2 finds it there, but not when the head reads 2_9. In the older form L[1_6_条件_DI0.3]
// the thread and frame stand inside the brackets, so its complaint names thread 1, frame 6.
INSTANTIATE_TEST_SUITE_P(
    Programs, TargetCheckTest,
    ::testing::Values(
        TargetCase{"empty", "", {}, {}},
        TargetCase{"jump to F0", "L1_1[跳转]-->F0", {jumpMessage(1, 1)}, {}},
        TargetCase{"jump to an existing frame", "运行[1_9_状态]-->\nL1_2[跳转]-->F9", {}, {}},
        // A frame given as F<n> leads to frame n: whether the thread has it
        // is compile's to tell, so the line is stored.
        TargetCase{"jump to a frame no line has", "运行[1_9_状态]-->\nL1_2[跳转]-->F5", {}, {}},
        TargetCase{"frame only in another thread", "运行[2_9_状态]-->\nL1_2[跳转]-->F9", {}, {}},
        TargetCase{"jump to a head of its thread", "运行[1_9_状态]-->\nL1_2[跳转]-->运行", {}, {}},
        TargetCase{"jump to an unknown name", "运行[1_9_状态]-->\nL1_2[跳转]-->停止", {jumpMessage(1, 2)}, {}},
        TargetCase{"head of another thread", "运行[2_9_状态]-->\nL1_2[跳转]-->运行", {jumpMessage(1, 2)}, {}},
        TargetCase{"commented out", "// L1_2[跳转]-->F0\n-----L1_3[跳转]-->F0\n  ", {}, {}},
        TargetCase{"text after the comment marker", "运行[1_9_状态]-->\nL1_2[跳转]-->F9 -----F0", {}, {}},
        TargetCase{"two offenders in order", "L1_4[跳转]-->F0\n运行[1_9_状态]-->\nL2_7[跳转]-->停止",
                   {jumpMessage(1, 4), jumpMessage(2, 7)}, {}},
        TargetCase{"condition to an existing frame", "运行[1_3_状态]-->\nL1_5[条件_DI0.3]-->|通|F3-->", {}, {}},
        TargetCase{"condition to a missing frame", "L1_5[条件_DI0.3]-->|通|F3-->", {}, {}},
        TargetCase{"condition to F0", "L1_5[条件_DI0.3]-->|通|F0-->", {}, {conditionMessage(1, 5)}},
        // A line the encoder refuses for something other than its target has
        // no target to judge: it is stored, and compile tells why.
        TargetCase{"condition on a signal the encoder does not know", "L1_5[条件_DI9.9]-->|通|F3-->", {}, {}},
        TargetCase{"unknown signal before a target of F0", "L1_5[条件_DI9.9]-->|通|F0-->", {}, {}},
        TargetCase{"unknown signal before an unknown head", "运行[1_9_状态]-->\nL1_5[条件_DI9.9]-->|通|停止-->", {},
                   {}},
        TargetCase{"jump with a thread out of range", "L99999999999_1[跳转]-->F0", {}, {}},
        TargetCase{"condition to a head", "运行[1_9_状态]-->\nL1_5[条件_DI0.3]-->|通|运行-->", {}, {}},
        TargetCase{"condition to an unknown head", "运行[1_9_状态]-->\nL1_5[条件_DI0.3]-->|通|停止-->", {},
                   {conditionMessage(1, 5)}},
        TargetCase{"older condition form", "运行[1_9_状态]-->\nL[1_6_条件_DI0.3]-->|通|停止 \\n 停止-->", {},
                   {conditionMessage(1, 6)}},
        TargetCase{"older condition form that resolves", "运行[1_9_状态]-->\nL[1_6_条件_DI0.3]-->|通|运行 \\n L1-->",
                   {}, {}},
        TargetCase{"a condition without a branch word or without its closing arrow is not a condition line",
                   "L1_5[条件_DI0.3]-->||F3-->\nL1_6[条件_DI0.3]-->|通|F3\nL1_7[条件_]-->|通|F3-->", {}, {}},
        TargetCase{"a jump with blanks before its target", "L1_3[跳转]-->  F0", {jumpMessage(1, 3)}, {}},
        TargetCase{"other instruction types", "运行[1_9_状态]-->\nL1_2[计数_数值模式_10]-->|停止|", {}, {}}));

// Each complaint comes with the line it is about, counting the skipped
// comment and empty lines, so that compile can mark it.
TEST(TargetCheckLines, EachComplaintNamesItsLine)
{
    auto node = std::make_shared<FixtureNode>();
    // Counted from 0, the lines are: 0 the jump to F0, 1 the comment, 2 the empty line, 3 the
    // head, 4 the condition, 5 the jump to 停止, for which thread 2 has no head.
    node->program = S("L1_4[跳转]-->F0\n// L1_5[跳转]-->F0\n\n运行[1_9_状态]-->\nL1_6[条件_DI0.3]-->|通|F0-->\n"
                      "L2_7[跳转]-->停止");
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    QList<int> jumpLines;
    QList<int> conditionLines;
    EXPECT_EQ(targetchecks::validateJumpInstructions(node->program, encoder, S("#1(泵)"), true, &jumpLines).size(), 2);
    EXPECT_EQ(targetchecks::validateConditionInstructions(node->program, encoder, S("#1(泵)"), true, &conditionLines),
              QStringList{conditionMessage(1, 6)});
    EXPECT_EQ(jumpLines, (QList<int>{0, 5}));
    EXPECT_EQ(conditionLines, QList<int>{4});
}

TEST(TargetCheckLog, EmptyProgramLogsNothingAndOthersNameTheNode)
{
    auto node = std::make_shared<FixtureNode>();
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    testsupport::LogCapture log;
    // The level is shared by the whole process, so it is saved here and put back at the end; the
    // checks between are EXPECTs, which do not return early past the restoring call.
    const auto level = spdlog::default_logger()->level();
    spdlog::set_level(spdlog::level::debug);
    targetchecks::validateJumpInstructions(QString(), encoder, S("#3(泵)"), false);
    EXPECT_FALSE(log.containsPart(S("[编码来源-验证]")));
    node->program = S("L1_1[跳转]-->F0");
    targetchecks::validateConditionInstructions(node->program, encoder, S("#3(泵)"), true);
    // The length counts characters, not UTF-8 bytes: L1_1 is 4, [跳转] 4, the arrow 3 and F0 2, in
    // all 13.
    EXPECT_TRUE(log.containsPart(S("[编码来源-验证] validateConditionInstructions 节点=#3(泵), 代码长度=13（复用外部encoder）")));
    spdlog::set_level(level);
}

TEST(TargetCheckText, RefusalListsEveryComplaint)
{
    // The complaints are joined by single line breaks between an opening and a closing paragraph,
    // and the second argument becomes the last word of the closing sentence.
    EXPECT_EQ(targetchecks::jumpRefusalText({S("甲"), S("乙")}, S("动作")),
              S("跳转指令验证失败：\n\n甲\n乙\n\n请确保所有跳转指令都有对应的目标状态或动作。"));
    EXPECT_EQ(targetchecks::conditionRefusalText({S("丙")}, S("转移")),
              S("条件指令验证失败：\n\n丙\n\n请确保所有条件指令都有对应的目标状态或转移。"));
}

} // namespace
