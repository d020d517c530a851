// The per-section instruction reader of one node's program.
#include "contracts/state_machine_extractor.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

namespace {

// Flattens each instruction to one string, so a whole list is compared at once and a mismatch
// prints readably. An instruction without targets shows as []. The numbers become strings first,
// because the arg() overload that fills several places in one pass takes strings.
QStringList describe(const QList<state_machine_extractor::Instr>& instrs)
{
    QStringList out;
    for (const auto& i : instrs) {
        QStringList targets;
        for (int t : i.targets)
            targets << QString::number(t);
        out << QStringLiteral("%1 %2 next %3 [%4] %5")
                   .arg(QString::number(i.frameId), i.type, QString::number(i.nextFrame), targets.join(QLatin1Char(',')), i.text);
    }
    return out;
}

}  // namespace

TEST(StateMachineExtractor, InstructionsOfASection)
{
    // The head line supplies kind L and section 3. Frame 7 is left out on purpose, and one line
    // carries its frame inside the brackets, 1_8, instead of in front. L1_10 stands after the tail
    // line, so it yields no instruction.
    const QString section = S("L1_T3([时序逻辑_段头])-->\n"
                              "// 注释\n"
                              "L1_1[条件_B4]-->|通|F7-->\n"
                              "L1_2[跳转]-->回原点\n"
                              "L1_3[跳转_5]-->\n"
                              "L1_4[逻辑_逻辑比较__G1_>=_3_帧号跳转_9]-->\n"
                              "L1_5[计数_数值模式_0_3]-->|L1_2|\n"
                              "L1_6[条件_B5]-->|断|9-->\n"
                              "回原点[1_8_动作]-->\n"
                              "L1_9[延时_数值模式_10]-->\n"
                              "E1_T3([时序逻辑_段尾])\n"
                              "L1_10[停止_一]-->");
    // Starts at a value the section cannot give, so the 3 below must have been written by the
    // call.
    int sectionNo = -1;
    QString kind;
    state_machine_extractor extractor;
    const QList<state_machine_extractor::Instr> instrs =
        extractor.buildInstructions(section.split(QLatin1Char('\n')), sectionNo, kind);
    EXPECT_EQ(sectionNo, 3);
    EXPECT_EQ(kind, S("L"));
    // The next frame is that of the following instruction, not the id plus one: 6 leads to 8, and
    // the last one gets -1. A jump may name a line further down: 回原点 resolves to frame 8.
    EXPECT_EQ(describe(instrs),
              QStringList({S("1 条件 next 2 [7] L1_1[条件_B4]-->|通|F7"), S("2 跳转 next 3 [8] L1_2[跳转]-->回原点"),
                           // The arrow is gone from the text, so the trailing number is not read.
                           S("3 跳转 next 4 [] L1_3[跳转_5]"),
                           S("4 逻辑 next 5 [] L1_4[逻辑_逻辑比较__G1_>=_3_帧号跳转_9]"),
                           S("5 计数 next 6 [0] L1_5[计数_数值模式_0_3]-->|L1_2|"), S("6 条件 next 8 [9] L1_6[条件_B5]-->|断|9"),
                           S("8 动作 next 9 [] 回原点[1_8_动作]"), S("9 延时 next -1 [] L1_9[延时_数值模式_10]")}));
    // No machine is ever filled.
    EXPECT_TRUE(extractor.extractNodeProgram(section).isEmpty());
    EXPECT_FALSE(extractor.isWaitInstr(instrs.first()));
    EXPECT_TRUE(extractor.makeStateName(instrs.first()).isEmpty());
    EXPECT_TRUE(extractor.simplifyLabel(S("x")).isEmpty());
}

TEST(StateMachineExtractor, LineReaders)
{
    const state_machine_extractor e;
    // A frame or lastInt of -1 and an empty type mean that nothing was found.
    struct Case {
        const char* line;
        int frame;
        const char* type;
        int lastInt;
    };
    // The last number counts just when it closes the bracket: 跳转_7 gives 7, 1_4_动作 gives -1. A
    // frame number too big for an int gives 0, not the -1 of a line without a frame.
    const Case cases[] = {
        {"L1_12[等待_标志_B1_通_0]-->", 12, "等待", 0},
        {"C2_3[跳转]-->", 3, "跳转", -1},
        {"夹紧[1_4_动作]-->", 4, "动作", -1},
        {"L1_5[跳转_7]-->", 5, "跳转", 7},
        {"L1_5[跳转_7]--", 5, "跳转", 7},
        {"L1_99999999999[停止]-->", 0, "停止", -1},
        {"说明文字", -1, "", -1},
        // A user comment after the line is no part of it.
        {"  L1_5[跳转_7]--> -----回到 7", 5, "跳转", 7},
        {"夹紧[1_4_动作]-->-----夹", 4, "动作", -1},
        {"// L1_5[跳转_7]-->", -1, "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.extractFrameId(S(c.line)), c.frame) << c.line;
        EXPECT_EQ(e.extractType(S(c.line)), S(c.type)) << c.line;
        EXPECT_EQ(e.lastIntParam(S(c.line)), c.lastInt) << c.line;
    }
}
