// Node head, line counter, comments, legacy ports and the template filler.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_line_frame.h"

namespace {

TEST(LineFrame, NodeHeadFollowsTheEditorLetter)
{
    // The prefix takes the place of a leading L or C and goes before other text: CX under L gives
    // LX, 模块X gives L模块X. A blank field gives an empty head. 2147483648 does not fit an int and
    // stays text, whereas 3 is a number and gets a line count, here 1 because no lines are passed.
    struct Case {
        const char* field;
        const char* prefix;
        const char* head;
    };
    const Case cases[] = {
        {"L", "L", "L"}, {"C", "L", "L"}, {"CX", "L", "LX"}, {"模块X", "L", "L模块X"}, {"  ", "L", ""},
        // Module lines carry a head of their own.
        {"模块", "L", "模块"}, {"模块", "C", "模块"},
        {"L", "C", "C"}, {"LX", "C", "CX"}, {"X", "", "X"}, {"2147483648", "L", "L2147483648"}, {"3", "L", "L1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processNodeHead(QString::fromUtf8(c.field), nullptr, -1, QString::fromUtf8(c.prefix)), QString::fromUtf8(c.head))
            << c.field;
}

TEST(LineFrame, NumericHeadCountsTheInstructionLinesAbove)
{
    const QStringList lines = {
        QStringLiteral("L1_T1([时序逻辑_段头])-->"), QStringLiteral("L1_1[停止_时序停止]-->"),
        QStringLiteral("L1_2[跳转]-->F1-----注"),     QStringLiteral("// x"),
        QStringLiteral("----- y"),                    QStringLiteral(""),
        QStringLiteral("当前"),
    };
    EXPECT_EQ(calculateInstructionCount(lines, 6), 2);
    // The 7 itself is not used: two instruction lines stand above index 6, and the head takes the
    // next number, 3. The header, the comments and the blank line are skipped.
    EXPECT_EQ(processNodeHead(QStringLiteral("7"), &lines, 6, QStringLiteral("L")), QStringLiteral("L3"));
    EXPECT_EQ(processNodeHead(QStringLiteral("7"), &lines, 0, QStringLiteral("L")), QStringLiteral("L1"));
    // Beyond the last line every line counts (the last one too).
    EXPECT_EQ(processNodeHead(QStringLiteral("7"), &lines, 99, QStringLiteral("L")), QStringLiteral("L4"));

    const QStringList footerAndAction = {QStringLiteral("E1_T1([时序逻辑_段尾])"), QStringLiteral("启动[1_2_动作]-->"),
                                         QStringLiteral("")};
    // Unlike the section header, the footer counts, and so does the action line: two lines above
    // give L3.
    EXPECT_EQ(processNodeHead(QStringLiteral("1"), &footerAndAction, 2, QStringLiteral("L")), QStringLiteral("L3"));

    const QStringList branches = {QStringLiteral("a-->|真|F2"), QStringLiteral("b-->|假|F3"), QStringLiteral("c-->"),
                                  QStringLiteral("%x"), QStringLiteral("C1((组合逻辑_段头))-->"), QStringLiteral("")};
    // Branch lines, a bare c-->, the % comment and the section header add nothing.
    EXPECT_EQ(calculateInstructionCount(branches, 5), 0);
}

TEST(LineFrame, InlineComments)
{
    EXPECT_EQ(stripInlineUserComment(QStringLiteral("L1_2[跳转]-->F3-----回原点")), QStringLiteral("L1_2[跳转]-->F3"));
    EXPECT_EQ(stripInlineUserComment(QStringLiteral("L1_2[跳转]-->F3")), QStringLiteral("L1_2[跳转]-->F3"));
    EXPECT_EQ(extractInlineUserComment(QStringLiteral("L1_2[跳转]-->F3-----回原点"), nullptr), QStringLiteral("回原点"));
    const QString next = QStringLiteral("   ----- 备注 ");
    // With no comment on the line itself, the following line supplies it when it starts with the
    // five dashes; outer spaces are trimmed.
    EXPECT_EQ(extractInlineUserComment(QStringLiteral("L1_2[跳转]-->F3"), &next), QStringLiteral("备注"));
    // The first five dashes are the marker; the sixth belongs to the comment.
    EXPECT_EQ(extractInlineUserComment(QStringLiteral("abc------x"), nullptr), QStringLiteral("-x"));
    EXPECT_EQ(extractInlineUserComment(QStringLiteral("abc"), nullptr), QString());
}

TEST(LineFrame, LegacyPortNames)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Old ports count from 1, new ones are written as group and bit, eight to a group: X9 gives
    // (9-1)/8 = 1 with remainder 0, so DI1.0. Numbers outside 1 to 256, or too big for an int,
    // leave the name as it is.
    const Case cases[] = {{"X1", "DI0.0"}, {"X8", "DI0.7"}, {"x9", "DI1.0"}, {"X256", "DI31.7"}, {" Y16 ", "DO1.7"}, {"Q256", "DO31.7"},
                          {"X0", "X0"},    {"X257", "X257"}, {"Z3", "Z3"},    {" DI0.0 ", "DI0.0"}, {"X99999999999", "X99999999999"}};
    for (const Case& c : cases)
        EXPECT_EQ(convertOldPortFormat(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(LineFrame, TemplateFillIsOnePass)
{
    // The inserted %2 is not expanded again; chained QString::arg calls would give x-x.
    EXPECT_EQ(fillTemplate(QStringLiteral("%1-%2"), {QStringLiteral("%2"), QStringLiteral("x")}), QStringLiteral("%2-x"));
    // %10 must be read as ten, or the result would be aa0.
    EXPECT_EQ(fillTemplate(QStringLiteral("%1%10"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                                       QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h"),
                                                       QStringLiteral("i"), QStringLiteral("j")}),
              QStringLiteral("aj"));
    // A marker without a value and a percent sign without digits stay as written.
    EXPECT_EQ(fillTemplate(QStringLiteral("100% %3"), {QStringLiteral("a")}), QStringLiteral("100% %3"));
}

}  // namespace
