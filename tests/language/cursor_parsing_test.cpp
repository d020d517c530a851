// The plain pieces of reading the cursor line: the cut the reader gets, the
// jump-target hint, the category a refresh rewrites and the failure text.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/cursor_parsing.h"
#include "language/instruction_types.h"

namespace {

struct CutCase {
    const char* line;
    bool selection;
    const char* expected;
};

const CutCase kCutCases[] = {
    {"L1_2[跳转]-->A1", true, "L1_2[跳转]-->"},
    {"L1_2[跳转]-->A1", false, "L1_2[跳转]-->A1"},
    {"L1_2[条件_B3]-->|通|F7-->尾巴", false, "L1_2[条件_B3]-->|通|F7-->"},
    {"L1_2[条件_B3]-->|通|F7", false, "L1_2[条件_B3]-->|通|F7"},
    {"L1_2[计数_数值模式_5]-->|F7|尾巴", false, "L1_2[计数_数值模式_5]-->|F7|"},
    {"L1_2[计数_数值模式_5]-->尾巴", false, "L1_2[计数_数值模式_5]-->"},
    {"C1_1[如果_B1_通]-->|真|F2", false, "C1_1[如果_B1_通]-->|真|F2"},
    {"L1_2[延时_数值模式_100]-->尾巴", false, "L1_2[延时_数值模式_100]-->"},
    {"L1_2[延时_数值模式_100]", false, "L1_2[延时_数值模式_100]"},
};

TEST(CutForReading, FollowsTheLineKind)
{
    for (const CutCase& c : kCutCases)
        EXPECT_EQ(cutLineForReading(QString::fromUtf8(c.line), c.selection), QString::fromUtf8(c.expected))
            << c.line << " selection=" << c.selection;
}

const QStringList& hintProgram()
{
    static const QStringList lines = {
        QStringLiteral("L2_1[停止_时序停止]-->"),                        // 0
        QStringLiteral("S运行[2_3_状态]-->"),                            // 1
        QStringLiteral("L2_3[停止_时序停止]-->"),                        // 2
        QStringLiteral("L2_4[跳转]-->F3"),                               // 3
        QStringLiteral("L2_5[跳转]-->F0"),                               // 4
        QStringLiteral("L2_6[跳转]-->Fx"),                               // 5
        QStringLiteral("L2_7[跳转]-->S运行-----回去"),                   // 6
        QStringLiteral("L1_1[帧环_跳转_2_1]-->"),                        // 7
        QStringLiteral("L2_8[条件_B3]-->|通|F4-->"),                     // 8
        QStringLiteral("L2_9[计数_数值模式_5]-->|F1|"),                  // 9
        QStringLiteral("L2_10[逻辑_逻辑比较__G1_<_G2_帧号跳转_3]-->"),   // 10
        QStringLiteral("L2_11[计数_寄存器模式_G_4]-->|F9|"),             // 11
        QStringLiteral("L2_12[延时_数值模式_1]-->"),                     // 12
        QStringLiteral("// L2_9[停止_时序停止]-->"),                     // 13
        QStringLiteral("L2_13[逻辑_逻辑比较__G1_<_G2_帧号跳转_F4]-->"),  // 14
        QStringLiteral("L2_14[逻辑_逻辑比较__G1_<_G2_标志映射_B3]-->"),  // 15
    };
    return lines;
}

struct HintCase {
    int line;
    const char* hint;  // empty: no hint
};

const HintCase kHintCases[] = {
    {3, "跳转指令跳转目标: F3  →  第 3 帧（文本第 2 行）"},
    {4, ""},
    {5, ""},
    {6, "跳转指令跳转目标: S运行  →  第 3 帧（文本第 2 行）"},
    {7, "帧环跳转指令跳转目标: F1  →  第 1 帧（文本第 1 行）"},
    {8, "条件指令跳转目标: F4  →  第 4 帧（文本第 4 行）"},
    {9, "计数指令跳转目标: F1  →  第 1 帧（文本第 1 行）"},
    {10, "逻辑比较指令跳转目标: F3  →  第 3 帧（文本第 2 行）"},
    {11, "计数指令跳转目标: F9  →  第 9 帧（文本第 10 行）"},
    {12, ""},
    {14, "逻辑比较指令跳转目标: F4  →  第 4 帧（文本第 4 行）"},
    {15, ""},
};

TEST(JumpHint, NamesTheFirstOtherLineOfTheTarget)
{
    for (const HintCase& c : kHintCases) {
        const JumpSource source = jumpSourceOfLine(hintProgram().at(c.line));
        const JumpTarget target = findJumpTarget(hintProgram(), c.line, source);
        const QString hint = target.line >= 0 ? jumpHintText(source, target) : QString();
        EXPECT_EQ(hint, QString::fromUtf8(c.hint)) << c.line;
    }
}

TEST(JumpHint, OwnLineIsNotItsTarget)
{
    const QStringList lines = {QStringLiteral("L1_1[跳转]-->F1")};
    EXPECT_EQ(findJumpTarget(lines, 0, jumpSourceOfLine(lines.at(0))).line, -1);
}

TEST(RefreshCategory, LineWordAgainstTypeWord)
{
    const std::pair<const char*, const char*> lines[] = {
        {"L1_2[延时_数值模式_100]-->", "延时"}, {"L1_2[跳转]-->F3", "跳转"},      {"X[1_2_计数_G_5]-->", "计数"},
        {"C1_1[如果_B1_通]-->|真|F2", "如果"},  {"没有括号", ""},                  {"L1_2[延时_1]-->-----[等待_x]", "延时"},
    };
    for (const auto& [line, word] : lines)
        EXPECT_EQ(categoryOfLine(QString::fromUtf8(line)), QString::fromUtf8(word)) << line;
    EXPECT_EQ(refreshCategoryOfType(Delay), QStringLiteral("延时"));
    EXPECT_EQ(refreshCategoryOfType(CombLogic), QStringLiteral("运算"));
    EXPECT_EQ(refreshCategoryOfType(Clock), QStringLiteral("时钟"));
    for (int type : {int(CombCount), int(Stop), int(Interpolation), int(Encode), int(Control), int(Fpga)})
        EXPECT_TRUE(refreshCategoryOfType(type).isEmpty()) << type;
}

TEST(ParseFailure, DiagnosisLines)
{
    const std::pair<const char*, const char*> cases[] = {
        {"L1_2[未知_X]-->", "❌ 未检测到有效的指令类型关键字 \n"},
        {"L1_2[等待_X]", "❌ 缺少结束符 '-->' \n✓ 检测到指令类型：等待 \n"},
        {"L1_2【延时_1】-->", "❌ 缺少方括号 '[' 或 ']' \n❌ 使用了中文括号，应使用英文括号 \n✓ 检测到指令类型：延时 \n"},
        {"L1-2[延时-1]", "❌ 缺少结束符 '-->' \n✓ 检测到指令类型：延时 \n⚠️ 检测到横线 '-'，应使用下划线 '_' 分隔参数 \n"},
        // The keyword line is always there; with no fault found beside it
        // the user is told that the form looks right.
        {"L1_2[延时_数值模式_x]-->",
         "✓ 检测到指令类型：延时 \n未检测到明显的格式错误，可能是参数数量或顺序不正确。 \n"},
    };
    for (const auto& [line, diagnosis] : cases)
        EXPECT_EQ(parseFailureDiagnosis(QString::fromUtf8(line)), QString::fromUtf8(diagnosis)) << line;
}

TEST(ParseFailure, LongLinesAreShortenedInTheMessage)
{
    const QString line = QStringLiteral("L1_2[未知_") + QString(70 - 8, QLatin1Char('x'));
    ASSERT_EQ(line.size(), 70);
    EXPECT_EQ(parseFailureMessage(line, 5),
              QStringLiteral("无法解析当前行（第 5 行）\n\n诊断信息：\n") + parseFailureDiagnosis(line) +
                  QStringLiteral("\n当前行内容：\n") + line.left(60) +
                  QStringLiteral("...\n\n解决方法：\n1. 点击【编辑当前行】按钮手动编辑\n2. 参考《指令解析失败诊断指南.md》\n"
                                 "3. 使用编辑器重新生成正确格式的指令"));
}

}  // namespace
