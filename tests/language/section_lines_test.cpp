// Section header and footer lines, the numbers of a new section, the live
// check of the header dialog, and the lines the action, state and composite
// commands compose.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/insert_lines.h"
#include "language/section_lines.h"
#include "language/section_structure.h"

namespace {

// The header written by sectionPair is parsed again with extractSectionInfo, so writer and parser
// must agree on which number comes first. With a thread set, the thread follows the letter and the
// section follows "T": section 1, thread 2 gives L2_T1.
TEST(SectionLinesTest, PairsOfBothKindsReadBackAsWritten)
{
    struct Case {
        const char* prefix;
        int section;
        // Zero stands for no thread. The "_T" part is then dropped and the section number moves up
        // behind the letter, so section 3 without a thread is L3.
        int thread;
        // Joined to the kind name with a hyphen after its outer spaces are trimmed. An empty alias
        // leaves no hyphen behind.
        const char* alias;
        const char* header;
        // A footer swaps the letter, L to E and C to F, keeps the numbers and brackets of its
        // header, and carries no arrow.
        const char* footer;
    };
    const Case cases[] = {
        {"L", 3, 0, "", "L3([时序逻辑_段头])-->", "E3([时序逻辑_段尾])"},
        {"L", 1, 2, " 初始化 ", "L2_T1([时序逻辑-初始化_段头])-->", "E2_T1([时序逻辑-初始化_段尾])"},
        {"C", 1, 0, "", "C1((组合逻辑_段头))-->", "F1((组合逻辑_段尾))"},
        {"C", 5, 7, "采样", "C7_T5((组合逻辑-采样_段头))-->", "F7_T5((组合逻辑-采样_段尾))"},
        {"L", 999, 99, "", "L99_T999([时序逻辑_段头])-->", "E99_T999([时序逻辑_段尾])"},
    };
    for (const Case& c : cases) {
        const SectionPair pair = sectionPair(QString::fromUtf8(c.prefix), c.section, c.thread, QString::fromUtf8(c.alias));
        EXPECT_EQ(pair.header, QString::fromUtf8(c.header));
        EXPECT_EQ(pair.footer, QString::fromUtf8(c.footer));
        EXPECT_TRUE(SectionSyntax::isSectionHeader(pair.header)) << c.header;
        EXPECT_TRUE(SectionSyntax::isSectionFooter(pair.footer)) << c.footer;
        int section = 0, thread = 0;
        QString kind;
        ASSERT_TRUE(SectionSyntax::extractSectionInfo(pair.header, section, thread, kind));
        EXPECT_EQ(kind, QString::fromUtf8(c.prefix));
        EXPECT_EQ(section, c.section);
        // The writer takes 0 for "no thread" but the parser reports -1, so the expected value is
        // mapped before comparing.
        EXPECT_EQ(thread, c.thread > 0 ? c.thread : -1);
    }
}

TEST(SectionLinesTest, ThreadSuggestions)
{
    // Rows count from 0. Rows 1 and 3 carry numbers; the others must not disturb the search.
    const QStringList diagram = {"state A {", "L2_4: 等待", "  ", "S3_1 - 运行", "end"};
    // Row 2 has just L2_4 above it and yields that line's first number, 2. Row 4 also has S3_1
    // above it and yields 3, and a row past the end, such as 40, gives the same result as the end.
    EXPECT_EQ(stateDiagramThreadSuggestion(diagram, 2), 2);
    EXPECT_EQ(stateDiagramThreadSuggestion(diagram, 4), 3);
    EXPECT_EQ(stateDiagramThreadSuggestion(diagram, 40), 3);
    EXPECT_EQ(stateDiagramThreadSuggestion(diagram, 0), 1);
    // A thread number of 0 or one too large for an int is not taken over. Both fall back to 1, as
    // an empty diagram does.
    EXPECT_EQ(stateDiagramThreadSuggestion({"L0_1: x"}, 0), 1);
    EXPECT_EQ(stateDiagramThreadSuggestion({"L99999999999_1: x"}, 0), 1);
    EXPECT_EQ(stateDiagramThreadSuggestion({}, 0), 1);

    EXPECT_EQ(smallestFreeThread({}), 1);
    // The first gap wins, not the number after the largest: 1 and 2 are taken, so the answer is 3
    // and not 6.
    EXPECT_EQ(smallestFreeThread({1, 2, 5}), 3);
    EXPECT_EQ(smallestFreeThread({2, 3}), 1);
}

TEST(SectionLinesTest, NewSectionStopsAtTheRanges)
{
    // The second argument is the highest section number in use, so 2 leads to section 3. The
    // thread passes through unchanged, except that 0 becomes 1.
    NewSectionNumbers n = newSectionNumbers("L", 2, 3);
    EXPECT_EQ(n.section, 3);
    EXPECT_EQ(n.thread, 3);
    EXPECT_TRUE(n.error.isEmpty());
    EXPECT_EQ(newSectionNumbers("L", 0, 0).thread, 1);
    // Both limits are inclusive: 998 still leads to section 999, and thread 99 is accepted.
    EXPECT_TRUE(newSectionNumbers("L", 998, 99).error.isEmpty());

    // Section 999 has no successor, so the error is filled in. Its text names the kind of section,
    // which is why the same numbers are tried with "C" as well.
    n = newSectionNumbers("L", 999, 1);
    EXPECT_EQ(n.error, QString::fromUtf8("时序逻辑段的段号已用到 999，无法再为该指令新建程序段。\n请把光标移到已有的程序段内再插入。"));
    n = newSectionNumbers("C", 999, 1);
    EXPECT_TRUE(n.error.startsWith(QString::fromUtf8("组合逻辑段的段号已用到 999")));
    // Section 5 still has room here, so it is the thread beyond 99 that causes the refusal, with a
    // message of its own.
    n = newSectionNumbers("L", 5, 100);
    EXPECT_EQ(n.error, QString::fromUtf8("线程号 1 到 99 都已被占用，无法再为该指令新建程序段。\n请把光标移到已有的程序段内再插入。"));
}

TEST(SectionLinesTest, LiveCheckOfTheHeaderDialog)
{
    struct Case {
        int section;
        int thread;
        const char* alias;
        bool sectionTaken;
        bool threadTaken;
        const char* sectionStatus;
        const char* threadStatus;
        bool accept;
    };
    // A thread of 0 reads as "未设置" in the section status, empties the thread status and makes the
    // threadTaken flag irrelevant, as the fifth row shows. A bad alias is reported in the section
    // status and blocks acceptance, while the thread status still says the thread is free.
    const Case cases[] = {
        {1, 1, "", false, false, "✓ 段号 L1 和线程号 1 都可用", "✓ 线程号 1 可用\n已使用的线程号: 2, 5", true},
        {4, 0, "", false, false, "✓ 段号 L4 和线程号 未设置 都可用", "", true},
        {2, 3, "", true, false, "⚠️ 段号 L2 已存在，请选择其他段号", "✓ 线程号 3 可用\n已使用的线程号: 2, 5", false},
        {3, 2, "", false, true, "⚠️ 段号可用，但线程号 2 已被占用！", "❌ 线程号 2 已被占用！\n已使用的线程号: 2, 5", false},
        {3, 0, "", false, true, "✓ 段号 L3 和线程号 未设置 都可用", "", true},
        {3, 1, "a]b", false, false, "⚠️ 别名不能包含“]”，它会改变段头行的结构", "✓ 线程号 1 可用\n已使用的线程号: 2, 5", false},
        {3, 1, "x-----y", false, false, "⚠️ 别名不能包含“-----”，它会改变段头行的结构", "✓ 线程号 1 可用\n已使用的线程号: 2, 5", false},
        {3, 1, "初_始", false, false, "⚠️ 别名不能包含“_”，它会改变段头行的结构", "✓ 线程号 1 可用\n已使用的线程号: 2, 5", false},
    };
    for (const Case& c : cases) {
        SectionHeaderCheckInput in;
        in.headPrefix = "L";
        in.section = c.section;
        in.thread = c.thread;
        in.alias = QString::fromUtf8(c.alias);
        in.sectionTaken = c.sectionTaken;
        in.threadTaken = c.threadTaken;
        // These values feed the displayed text: the used threads end up in the second line of the
        // thread status, and the suggestion below in the hint, which is therefore the same for
        // each row.
        in.usedThreads = {2, 5};
        in.suggestedThread = 1;
        const SectionHeaderCheck out = checkSectionHeader(in);
        EXPECT_EQ(out.sectionStatus, QString::fromUtf8(c.sectionStatus));
        EXPECT_EQ(out.threadStatus, QString::fromUtf8(c.threadStatus));
        EXPECT_EQ(out.accept, c.accept) << c.sectionStatus;
        EXPECT_EQ(out.hint, QString::fromUtf8("（建议: 1）"));
    }
    // The taken flags and the used threads keep their defaults here, so the list of used threads
    // reads "无". The preview follows the same form as sectionPair: thread 4 before section 2, and
    // the alias trimmed.
    SectionHeaderCheckInput none;
    none.headPrefix = "C";
    none.section = 2;
    none.thread = 4;
    none.alias = " 采样 ";
    const SectionHeaderCheck out = checkSectionHeader(none);
    EXPECT_EQ(out.preview, QString::fromUtf8("C4_T2((组合逻辑-采样_段头))-->"));
    EXPECT_EQ(out.threadStatus, QString::fromUtf8("✓ 线程号 4 可用\n已使用的线程号: 无"));
}

TEST(InsertLinesTest, ComposedLines)
{
    EXPECT_EQ(actionLine("Open", 2, 8), QString::fromUtf8("Open[2_8_动作]-->"));
    EXPECT_EQ(stateLine("Run", 3, 5), QString::fromUtf8("Run[3_5_状态]-->"));
    // The two numbers form the inner node L2_5, which is entered from [*] and leads back to [*].
    // The block ends with a line break, unlike the single lines above.
    EXPECT_EQ(compositeBlock("T1", 2, 5), QString::fromUtf8("state T1 {\n    [*] --> L2_5\n\n    L2_5 --> [*]\n}\n"));
}

TEST(InsertLinesTest, NamesThatWouldChangeTheLineAreRefused)
{
    struct Case {
        const char* name;
        // An empty string means that the name is accepted.
        const char* refusal;
    };
    // A single hyphen passes, but "-->" and five hyphens do not, because they end or cut a line.
    // Brackets and "_" delimit the parts of an instruction. The message quotes the offending piece
    // first and then the whole name.
    const Case cases[] = {
        {"Open", ""},
        {"电机启动", ""},
        {"A12-1", ""},
        {"a]b", "“动作名称”中不能含有“]”：a]b"},
        {"a[b", "“动作名称”中不能含有“[”：a[b"},
        {"x-->y", "“动作名称”中不能含有“-->”：x-->y"},
        {"x-----y", "“动作名称”中不能含有“-----”：x-----y"},
        {"L1_2", "“动作名称”中不能含有“_”：L1_2"},
        {"a,b", "“动作名称”中不能含有“,”：a,b"},
        {"a b", "“动作名称”中不能含有“ ”：a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameRefusal(QString::fromUtf8(c.name), QString::fromUtf8("动作")), QString::fromUtf8(c.refusal)) << c.name;
    // The second argument supplies the word in front of "名称", so one function words the refusals
    // for actions and for states.
    EXPECT_EQ(nameRefusal("S:1", QString::fromUtf8("状态")), QString::fromUtf8("“状态名称”中不能含有“:”：S:1"));
}

TEST(InsertLinesTest, FpgaLinesSharingWRegisters)
{
    const QString newLine = QString::fromUtf8("L1_9[FPGA_运动控制参数设置_7_参数单个设置_绝对坐标_否_无效_10_0_0_0]-->");
    // The second and third lines would clash with the new one but are commented out with "//" and
    // "%", so they must be skipped. The last line starts at 20, far enough away not to overlap.
    const QStringList program = {
        QString::fromUtf8("L1_T1([时序逻辑_段头])-->"),
        QString::fromUtf8("// L1_1[FPGA_运动控制参数设置_7_参数单个设置_绝对坐标_否_无效_11_0_0_0]-->"),
        QString::fromUtf8("%L1_2[FPGA_运动控制参数设置_7_参数单个设置_绝对坐标_否_无效_11_0_0_0]-->"),
        QString::fromUtf8("L1_3[FPGA_直线插补参数设置_7_参数设置_否_绝对坐标_无效_11_0_0_12_0_0_0]-->"),
        QString::fromUtf8("L1_4[FPGA_运动控制参数设置_7_参数单个设置_绝对坐标_否_无效_20_0_0_0]-->"),
    };
    // The result gives a line number counted from 1 and lists the shared registers. The new line
    // contains 10 but clashes at W11 and W12, so its claim reaches beyond the number written in
    // it.
    EXPECT_EQ(fpgaRegisterConflicts(program, newLine), QStringList{QString::fromUtf8("第4行：W11、W12")});
    // An instruction that is not an FPGA line claims no registers and therefore has no conflicts.
    EXPECT_TRUE(fpgaRegisterConflicts(program, QString::fromUtf8("L1_5[停止_时序停止]-->")).isEmpty());
}

}  // namespace
