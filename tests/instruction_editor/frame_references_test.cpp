// Frame numbers outside the full renumbering: frame-zero repair, the largest
// frame of a thread and the state-diagram proposal for the next line.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextEdit>

#include "language/grammar_support.h"
#include "language/frame_references.h"
#include "instruction_editor/editor_text.h"
#include "support/case_name.h"

namespace {

// One row of the repair table: the line before, the frame number handed to the repair, and the
// whole line expected after it. Where line and expected are equal, the repair has to leave the
// text alone.
struct RepairCase {
    const char* line;
    int frame;
    const char* expected;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RepairCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const RepairCase& c, std::ostream* out) { testsupport::printCaseName(out, c.line, "frame", c.frame); }

// A zero counts only as a complete target: F0 becomes F1, while F05 and F0x stay. The same 3_0 is
// repaired in the 等待 form of 帧环 but not in its 控制 form, and the line's own number in L1_0 is kept.
// Frames 0 and -4 both give F1, so the replacement never drops below 1, while 4 gives F4.
const RepairCase kRepairCases[] = {
    {"L1_2[计数_数值模式_5]-->|F0|", 1, "L1_2[计数_数值模式_5]-->|F1|"},
    {"L1_2[条件_B3]-->|通|F0-->", 1, "L1_2[条件_B3]-->|通|F1-->"},
    {"L1_2[跳转]-->F0", 1, "L1_2[跳转]-->F1"},
    {"L1_2[跳转]-->F05", 1, "L1_2[跳转]-->F05"},
    {"L1_2[跳转]-->F0x", 1, "L1_2[跳转]-->F0x"},
    {"L1_2[帧环_等待_3_0_B1_B2]-->", 1, "L1_2[帧环_等待_3_1_B1_B2]-->"},
    {"L1_2[帧环_控制_3_0]-->", 1, "L1_2[帧环_控制_3_0]-->"},
    {"L1_2[逻辑_逻辑比较__G1_<_G2_帧号跳转_0]-->", 1, "L1_2[逻辑_逻辑比较__G1_<_G2_帧号跳转_1]-->"},
    {"L1_2[逻辑_逻辑比较__G1_<_G2_帧号跳转_F0]-->", 1, "L1_2[逻辑_逻辑比较__G1_<_G2_帧号跳转_F1]-->"},
    {"L1_2[跳转]-->F0", 0, "L1_2[跳转]-->F1"},
    {"L1_2[跳转]-->F0", -4, "L1_2[跳转]-->F1"},
    {"L1_2[计数_数值模式_5]-->|F0|", 4, "L1_2[计数_数值模式_5]-->|F4|"},
    {"L1_0[延时_数值模式_100]-->", 1, "L1_0[延时_数值模式_100]-->"},
};

class FrameZeroRepairTable : public ::testing::TestWithParam<RepairCase> {};

TEST_P(FrameZeroRepairTable, PointsFrameZeroReferencesAtTheFrame)
{
    const RepairCase& c = GetParam();
    EXPECT_EQ(repairFrameZeroInLine(QString::fromUtf8(c.line), c.frame), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, FrameZeroRepairTable, ::testing::ValuesIn(kRepairCases));

TEST(FrameZeroRepair, DocumentIsRepairedInOneUndoStepAndListsTheLines)
{
    // The blank third line still counts as a block, which puts the two faulty lines at blocks 1
    // and 3.
    const QString original = QStringLiteral("L1_1[停止_时序停止]-->\nL1_2[跳转]-->F0\n\nL1_3[计数_数值模式_5]-->|F0|");
    QTextDocument document;
    document.setPlainText(original);
    bool changed = false;
    QList<int> lines;
    ASSERT_TRUE(repairFrameZeroInDocument(&document, &changed, &lines, 1));
    EXPECT_TRUE(changed);
    // The list holds zero-based block numbers; the warning text below adds one to each, so 1 and 3
    // are shown as 2、4.
    EXPECT_EQ(lines, (QList<int>{1, 3}));
    EXPECT_EQ(document.toPlainText(),
              QStringLiteral("L1_1[停止_时序停止]-->\nL1_2[跳转]-->F1\n\nL1_3[计数_数值模式_5]-->|F1|"));
    EXPECT_EQ(frameZeroWarningText(lines),
              QStringLiteral("检测到非法的帧号：跳转目标帧号必须 ≥ 1（不存在第 0 帧）。\n"
                             "已自动将 F0 / 目标帧号=0 修正为 1，避免后续编译/仿真出错。\n\n涉及行：2、4"));
    // setPlainText resets the undo history, so this single undo can only take back the repair, and
    // it must restore both lines at once.
    document.undo();
    EXPECT_EQ(document.toPlainText(), original);

    document.setPlainText(QStringLiteral("L1_1[跳转]-->F1"));
    // A stale entry shows that the list is emptied on each run, not appended to. The return value
    // is true even though nothing needed repair; changed carries that answer.
    lines = {7};
    EXPECT_TRUE(repairFrameZeroInDocument(&document, &changed, &lines, 1));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(lines.isEmpty());
    // Set to true so that the null document has to reset it. The list pointer may be null as well.
    changed = true;
    EXPECT_FALSE(repairFrameZeroInDocument(nullptr, &changed, nullptr, 1));
    EXPECT_FALSE(changed);
}

TEST(MaxFrameId, LargestFrameOfAThreadOrOfAll)
{
    const QStringList lines = {QStringLiteral("L2_3[停止_时序停止]-->"), QStringLiteral("A启动[2_7_动作]-->"),
                               QStringLiteral("L1_9[停止_时序停止]-->"), QStringLiteral("// L2_20[停止_时序停止]-->"),
                               QStringLiteral("%L2_30[停止_时序停止]-->"), QStringLiteral("L3_1[停止_时序停止]-----L2_40[")};
    // Thread 2 gets 7 from the bracketed 2_7, since 20, 30 and 40 stand behind //, % and the -----
    // comment mark. Thread -1 means all threads, and a thread without frames gives 0.
    const std::pair<int, int> cases[] = {{2, 7}, {-1, 9}, {1, 9}, {3, 1}, {5, 0}};
    for (const auto& [thread, expected] : cases)
        EXPECT_EQ(calculateMaxFrameId(lines, thread), expected) << thread;
    EXPECT_EQ(calculateMaxFrameId(static_cast<QTextEdit*>(nullptr), -1), 0);
    QTextEdit edit;
    edit.setPlainText(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(calculateMaxFrameId(&edit, 2), 7);
}

// cursor is a zero-based line index and currentThread the thread set on the page; thread and frame
// are the proposal expected.
struct ProposalCase {
    const char* name;
    std::vector<const char*> lines;
    int cursor;
    int currentThread;
    int thread;
    int frame;
};

void PrintTo(const ProposalCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

// Usually the proposal is the largest frame plus one: outside blocks L1_8 gives 9, skipping L1_20
// inside the block and L2_30 of another thread. A block with only an entry arrow proposes the
// entry's own frame, 4. The page's thread is used only where no section or block decides it.
const ProposalCase kProposalCases[] = {
    {"HeaderWithoutThreadGivesThreadOne", {"L1([时序逻辑_段头])-->", "L1_1 : 启动", ""}, 2, 3, 1, 2},
    {"EntryOnlyInsideACompositeBlock",
     {"L1([时序逻辑_段头])-->", "state 运行 {", "[*] --> L1_4", "", "}"}, 3, 1, 1, 4},
    {"DescriptionsInsideACompositeBlock",
     {"state 运行 {", "[*] --> L1_4", "L1_4 : a", "L1_5 : b", "", "}"}, 4, 1, 1, 6},
    {"OutsideBlocksTakesTheLargestOfTheSection",
     {"L1([时序逻辑_段头])-->", "L1_3 : a", "L1_8 --> L1_2", "[*] --> L1_5", "state X {", "L1_20 : inside", "}", "L2_30 : other", ""},
     8, 1, 1, 9},
    {"OnTheHeaderTheSectionRunsFromTheNextLine",
     {"L3_T1([时序逻辑_段头])-->", "L3_2 : a", "E3_T1([时序逻辑_段尾])", "L3_9 : later"}, 0, 1, 3, 3},
    {"EmptySectionGivesFrameOne", {"L1([时序逻辑_段头])-->", "E1([时序逻辑_段尾])"}, 0, 5, 1, 1},
    {"NoBoundaryKeepsThePageThread", {"L2_4 : x", "L1_9 : y"}, 0, 2, 2, 5},
    {"EmptyProgram", {}, 0, 4, 4, 1},
};

class StateDiagramProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(StateDiagramProposal, ThreadAndFrameForTheNextLine)
{
    const ProposalCase& c = GetParam();
    QStringList lines;
    for (const char* line : c.lines)
        lines << QString::fromUtf8(line);
    const StateDiagramFrame proposal = proposeStateDiagramFrame(lines, c.cursor, c.currentThread);
    EXPECT_EQ(proposal.thread, c.thread);
    EXPECT_EQ(proposal.frame, c.frame);
}

// The row names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Programs, StateDiagramProposal, ::testing::ValuesIn(kProposalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
