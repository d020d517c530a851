// The rules of the parameter pages that run without widgets: ids and their
// displays, the node head default rule, the jump target forms.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_line_reader.h"
#include "language/page_rules.h"

namespace {

// A point's place in the id list is its first number times 8 plus its second: DI1.0 stands at 8,
// DO1.7 at 15 and DI31.7 at 31 * 8 + 7 = 255, the last of 256.
TEST(PageRules, IdListsAndDisplays)
{
    const QStringList inputs = ioPointIds(QStringLiteral("DI"));
    // Checked with ASSERT because the at() calls below need a list that long; on a wrong size the
    // test ends here instead of indexing past the end.
    ASSERT_EQ(inputs.size(), 256);
    EXPECT_EQ(inputs.at(0), QStringLiteral("DI0.0"));
    EXPECT_EQ(inputs.at(8), QStringLiteral("DI1.0"));
    EXPECT_EQ(inputs.last(), QStringLiteral("DI31.7"));
    EXPECT_EQ(ioPointIds(QStringLiteral("DO")).at(15), QStringLiteral("DO1.7"));
    EXPECT_EQ(ioPointDisplay(QStringLiteral("DI0.3"), QStringLiteral("启动按钮")), QStringLiteral("DI0.3 启动按钮"));
    EXPECT_EQ(ioPointDisplay(QStringLiteral("DI0.3"), QString()), QStringLiteral("DI0.3"));
    // The last argument picks the word in the brackets, 局部 for true and 全局 for false. The id stays
    // inside them, where flagIdIn has to find it again.
    EXPECT_EQ(flagDisplay(QStringLiteral("B12"), QStringLiteral("启动"), false), QStringLiteral("启动(全局B12)"));
    EXPECT_EQ(flagDisplay(QStringLiteral("B12"), QStringLiteral("本地启动"), true), QStringLiteral("本地启动(局部B12)"));
}

TEST(PageRules, DeviceAliasesKeepOnlyTheirSignalType)
{
    // The second text is the signal type, compared after trimming but with its case: " DI " counts
    // as DI while "di" does not. A name made of blanks gives no entry, and for the two devices on
    // DI2.1 the list order decides.
    const QList<DeviceSignal> sensors = {
        {QStringLiteral("s1"), QStringLiteral(" DI "), QStringLiteral("DI0.3"), QStringLiteral("启动按钮"), {}},
        {QStringLiteral("s2"), QStringLiteral("di"), QStringLiteral("DI0.4"), QStringLiteral("小写"), {}},
        {QStringLiteral("s3"), QStringLiteral("DI"), QStringLiteral("DI2.1"), QStringLiteral("A"), {}},
        {QStringLiteral("s4"), QStringLiteral("DI"), QStringLiteral("DI2.1"), QStringLiteral("B"), {}},
        {QStringLiteral("s5"), QStringLiteral("DI"), QStringLiteral("DI3.0"), QStringLiteral("  "), {}},
    };
    const QHash<QString, QString> aliases = ioAliases(sensors, QStringLiteral("DI"));
    EXPECT_EQ(aliases.value(QStringLiteral("DI0.3")), QStringLiteral("启动按钮"));
    EXPECT_FALSE(aliases.contains(QStringLiteral("DI0.4")));
    EXPECT_EQ(aliases.value(QStringLiteral("DI2.1")), QStringLiteral("B")) << "the later device wins";
    EXPECT_FALSE(aliases.contains(QStringLiteral("DI3.0")));
}

TEST(PageRules, IdsFoundInDisplayedTexts)
{
    // An empty expected text means that no id is found. leadingDi is filled just where the id
    // opens the text, so x DI1.2 gives nothing here, although ioPointIdIn finds it below.
    struct Case {
        const char* text;
        const char* leadingDi;
        const char* anyFlag;
        const char* selectableFlag;
    };
    const Case cases[] = {
        {"DI7.7 x", "DI7.7", "", ""},
        {"abc", "", "", ""},
        {"x DI1.2", "", "", ""},
        {"启动(全局B12)", "", "B12", "B12"},
        {"(局部B7)", "", "B7", "B7"},
        {"B1000", "", "B1000", "B1000"},
        {"启动标志", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(leadingIoPointId(text, QStringLiteral("DI")), QString::fromUtf8(c.leadingDi)) << c.text;
        EXPECT_EQ(flagIdIn(text), QString::fromUtf8(c.anyFlag)) << c.text;
        EXPECT_EQ(selectableFlagId(text), QString::fromUtf8(c.selectableFlag)) << c.text;
    }
    EXPECT_EQ(ioPointIdIn(QStringLiteral("x DI1.2"), QStringLiteral("DI")), QStringLiteral("DI1.2"));
}

TEST(PageRules, NodeHeadDefaultsAreReplacedOnlyWhileTheyAreDefaults)
{
    // A head gives way when it is empty, bare digits, or a default letter other than the page's
    // prefix: L2 is replaced under C but L7 stays under L. X1 fits none of these and stays, and so
    // does c, since case counts.
    struct Case {
        const char* head;
        const char* prefix;
        bool replaceable;
    };
    const Case cases[] = {
        {"", "L", true},   {"A3", "L", true},  {"12", "L", true},  {"C", "L", true},  {"C5", "", true},
        {"L", "L", false}, {"X1", "L", false}, {"L7", "L", false}, {"L", "C", true},  {"L2", "C", true},
        {"C", "C", false}, {"C3", "C", false}, {"c", "L", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isReplaceableNodeHead(QString::fromUtf8(c.head), QString::fromUtf8(c.prefix)), c.replaceable)
            << c.head << " in " << c.prefix;
}

TEST(PageRules, JumpTargets)
{
    // The three answers are independent of each other. F007 may not be typed, yet it reads as
    // frame 7 and is left alone. F99999999999 passes the pattern, but its number does not fit an
    // int, so it reads as 0 and is repaired to F1. Fault is a plain name: frame 0 and no repair.
    struct Case {
        const char* text;
        bool typable;
        int frame;
        const char* repaired;
    };
    const Case cases[] = {
        {"F1", true, 1, "F1"},          {"F25", true, 25, "F25"},     {"待机", true, 0, "待机"},
        {"F", true, 0, "F"},            {"", true, 0, ""},            {"Fault", true, 0, "Fault"},
        {"F0", false, 0, "F1"},         {"F007", false, 7, "F007"},     {"a b", false, 0, "a b"},
        {"F99999999999", true, 0, "F1"}, {"Wait_A", true, 0, "Wait_A"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(jumpTargetPattern().match(text).hasMatch(), c.typable) << c.text;
        EXPECT_EQ(frameTargetNumber(text), c.frame) << c.text;
        EXPECT_EQ(repairedJumpTarget(text, 1), QString::fromUtf8(c.repaired)) << c.text;
    }
}

TEST(PageRules, FixedPrefixStates)
{
    const QRegularExpression outputs(QStringLiteral("^DO\\d+\\.\\d+(\\s.*)?$"));
    struct Case {
        const char* text;
        // Invalid makes a line edit refuse the keystroke, while Intermediate lets the user go on
        // typing. A text that has lost part of the DO prefix is therefore Invalid, but DO1. with
        // its prefix whole is just unfinished.
        QValidator::State state;
    };
    const Case cases[] = {
        {"", QValidator::Invalid},         {"D", QValidator::Invalid},           {"DO", QValidator::Intermediate},
        {"DO1", QValidator::Intermediate}, {"DO1.", QValidator::Intermediate},   {"DO1.2", QValidator::Acceptable},
        {"DO1.2 泵", QValidator::Acceptable}, {"DO1.2x", QValidator::Intermediate}, {"XDO1.2", QValidator::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedPrefixState(QString::fromUtf8(c.text), QStringLiteral("DO"), outputs), c.state) << c.text;
}

// A target that only begins with F names a state or action, not a frame:
// reading it must not turn it into a frame jump.
TEST(PageRules, ReaderChecksOtherFrameOnlyForFrameTargets)
{
    struct Case {
        const char* line;
        const char* otherFrame;
        const char* target;
    };
    const Case cases[] = {
        {"L1_2[跳转]-->Fault", "0", "Fault"},
        {"L1_2[跳转]-->F3", "1", "F3"},
        {"L1_2[跳转]-->F0", "0", "F0"},
        {"L1_2[条件_DI0.0]-->|通|Fault-->", "0", "Fault"},
        {"L1_2[条件_DI0.0]-->|通|F4-->", "1", "F4"},
        {"L1_2[计数_数值模式_5]-->|Fx|", "0", "Fx"},
    };
    ReadContext context;
    context.offeredTypes = {Wait, Trigger, Delay, Condition, Count, Jump};
    for (const Case& c : cases) {
        const ReadResult r = readInstructionLine(QString::fromUtf8(c.line), context);
        // ASSERT leaves the whole test function, so after a line that is not matched the rows
        // behind it are not run.
        ASSERT_EQ(r.outcome, ReadResult::Matched) << c.line;
        EXPECT_EQ(r.record.value(QStringLiteral("otherFrame")), QString::fromUtf8(c.otherFrame)) << c.line;
        EXPECT_EQ(r.record.value(QStringLiteral("target")), QString::fromUtf8(c.target)) << c.line;
    }
}

}  // namespace
