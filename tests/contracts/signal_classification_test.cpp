// The rules by which the signal segment document classifies a signal from
// the program text.
#include "contracts/signal_contract_generator.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

TEST(SignalClassification, DataTypeByTypeCode)
{
    // The code is case sensitive: B is bool, while b ends up as int32 like G and Pe. Pa and Pe
    // differ in one letter but belong to different types, so a test on the first letter would not
    // do.
    const std::pair<const char*, const char*> cases[] = {
        {"B", "bool"},   {"F", "float32"},  {"Pa", "float32"}, {"Ai", "float32"}, {"Ao", "float32"},
        {"Se", "float32"}, {"G", "int32"}, {"Pe", "int32"},     {"b", "int32"},    {"", "int32"},
    };
    for (const auto& [code, type] : cases)
        EXPECT_EQ(signal_contract_generator::typeCodeToDataType(S(code)), S(type)) << code;
}

// The class depends on two questions: is the signal waited on, and is it triggered? Waits alone
// give input_passive, triggers alone output, both internal_writable and neither
// internal_automatic.
TEST(SignalClassification, ClassFromWaitsAndTriggers)
{
    struct Case {
        const char* text;
        const char* id;
        const char* signalClass;
    };
    // The id must match a whole name: a wait on G10 says nothing about G1, nor one on DI1.2 about
    // DI1. The start of a range counts as named, so B4~B6 triggers B4.
    const Case cases[] = {
        {"L1_1[等待_标志_B4_通_0]-->", "B4", "input_passive"},
        {"L1_1[触发_标志_B4_通]-->", "B4", "output"},
        {"L1_1[等待_标志_B4_通_0]-->\nL1_2[触发_标志_B4~B6_断]-->", "B4", "internal_writable"},
        {"L1_1[等待_标志_G10_通_0]-->", "G1", "internal_automatic"},
        {"L1_1[等待_输入_DI1.2_通_0]-->", "DI1", "internal_automatic"},
        {"L1_1[等待_输入_DI1.2_通_0]-->", "DI1.2", "input_passive"},
        // A trigger on one line and the name on the next are not one instruction.
        {"L1_1[触发_标志_B1_通]-->\n_B4", "B4", "internal_automatic"},
        // Only the instruction counts: a wait in a comment or a commented-out
        // line names nothing, and spacing around the line changes nothing.
        {"L1_1[延时_数值模式_10]-->-----等待_B4 通", "B4", "internal_automatic"},
        {"// L1_1[触发_标志_B4_通]-->\n   L1_2[等待_标志_B4_通_0]-->  ", "B4", "input_passive"},
        {"L1_1[触发_输出_DO1.2_通]-->-----等待_DO1.2", "DO1.2", "output"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(signal_contract_generator::inferSignalClass(S(c.text), S(c.id)), S(c.signalClass)) << c.text;
}

// An input such as DI1.2 is momentary when the program waits for it to be on and never for it to
// be off. A flag such as B5 also needs its own switch-off after that wait.
TEST(SignalClassification, MomentaryWhenOnlyWaitedOnOrSwitchedOffAfterTheWait)
{
    struct Case {
        const char* text;
        const char* id;
        bool momentary;
    };
    // Order matters: the same two B5 instructions give true with the wait first and false with the
    // trigger first. A switch-off counts only under the signal's own name, so neither B6 nor the
    // range B4~B5 makes B5 momentary.
    const Case cases[] = {
        {"L1_1[等待_输入_DI1.2_通_0]-->", "DI1.2", true},
        {"L1_1[等待_输入_DI1.2_通_0]-->\nL1_5[等待_输入_DI1.2_断_0]-->", "DI1.2", false},
        {"L1_1[等待_输入_DI1.2_断_0]-->", "DI1.2", false},
        {"", "DI1.2", false},
        {"L1_1[等待_标志_B5_通_0]-->\nL1_2[触发_标志_B5_断]-->", "B5", true},
        {"L1_1[触发_标志_B5_断]-->\nL1_2[等待_标志_B5_通_0]-->", "B5", false},
        {"L1_1[等待_标志_B5_通_0]-->\nL1_2[触发_标志_B6_断]-->", "B5", false},
        // The state after the name, not a word in the comment, decides.
        {"L1_1[等待_标志_B5_断_0]-----通了再走\nL1_2[触发_标志_B5_断]-->", "B5", false},
        {"L1_1[等待_输入_DI1.2_通_0]-->-----断开时报警", "DI1.2", true},
        {"L1_1[等待_标志_B5_通_0]-->\nL1_2[触发_标志_B4~B5_断]-->", "B5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(signal_contract_generator::isMomentary(S(c.text), S(c.id)), c.momentary) << c.text;
}

// Checks whether the block that starts at a given frame of thread L1 is an alarm block. An
// emergency stop, an output switched on or a frame-loop stop is enough by itself, while ordinary
// stops count from two upwards.
TEST(SignalClassification, AlarmBlocks)
{
    struct Case {
        const char* name;
        const char* program;
        int frame;
        bool alarm;
    };
    // Most rows put the telling instruction behind a line that may end the block, so the result
    // shows whether the scan got past it. With an ordinary L1_5, an emergency stop at L1_7 is
    // missed when L1_3 comes between, since a lower frame ends the block. In the row on stop
    // states, L1_5 is one stop and the next two lines add none, so the count stays below two.
    const Case cases[] = {
        {"emergency stop", "L1_1[等待_标志_B1_通_0]-->\nL1_5[运动_单轴操作_1_紧急停止]-->", 5, true},
        {"alarm output", "L1_5[触发_输出_DO1.2_通]-->", 5, true},
        {"frame-loop stop", "L1_5[帧环_控制_单线程操作_2_停止]-->", 5, true},
        {"one stop is no alarm", "L1_5[控制_泵_停止]-->\nE1_T1([时序逻辑_段尾])", 5, false},
        {"two stops are", "L1_5[控制_泵_停止]-->\nL1_6[控制_阀_停止]-->", 5, true},
        {"stop states and alarm resets do not count",
         "L1_5[控制_泵_停止]-->\nL1_6[等待_停止状态_1]-->\nL1_7[触发_输出_DO1.2_断_停止]-->", 5, false},
        {"the foot ends the block", "L1_5[延时_数值模式_10]-->\nE1_T1([时序逻辑_段尾])\nL1_6[运动_单轴操作_1_紧急停止]-->", 5, false},
        // The block ends at a line starting with E, or with F unless a frame loop's.
        {"a combinational foot ends it", "L1_5[延时_数值模式_10]-->\nF1_T1((组合逻辑_段尾))\nL1_6[运动_单轴操作_1_紧急停止]-->", 5, false},
        {"a frame loop's foot does not", "L1_5[延时_数值模式_10]-->\nF1_T1((帧环_段尾))\nL1_6[运动_单轴操作_1_紧急停止]-->", 5, true},
        {"a foot mark under another letter does not",
         "L1_5[延时_数值模式_10]-->\nL1_T2([时序逻辑_段尾])\nL1_6[运动_单轴操作_1_紧急停止]-->", 5, true},
        {"a state line starting with E does",
         "L1_5[延时_数值模式_10]-->\nE位[1_6_状态]-->\nL1_7[运动_单轴操作_1_紧急停止]-->", 5, false},
        {"an alarm on the foot line still counts", "L1_5[延时_数值模式_10]-->\nF1_T1((紧急停止_段尾))", 5, true},
        // A state or action line named like a frame is placed as that frame.
        {"an action line named as an earlier frame of the thread ends the block",
         "L1_5[延时_数值模式_10]-->\nL1_3[1_3_动作：上料]-->\nL1_7[运动_单轴操作_1_紧急停止]-->", 5, false},
        {"a state line named as another thread's frame is passed over",
         "L1_5[延时_数值模式_10]-->\nE1_6[1_6_状态]-->\nL1_7[运动_单轴操作_1_紧急停止]-->", 5, true},
        {"an action line named as another thread's frame carries no alarm",
         "L1_5[延时_数值模式_10]-->\nM1_6[1_6_动作：紧急停止]-->\nE1_T1([时序逻辑_段尾])", 5, false},
        {"other threads inside the block are ignored",
         "L1_5[延时_数值模式_10]-->\nL2_1[运动_单轴操作_1_紧急停止]-->\nL1_6[控制_泵_停止]-->", 5, false},
        {"an earlier frame after the block ends it",
         "L1_5[延时_数值模式_10]-->\nL1_3[延时_数值模式_10]-->\nL1_7[运动_单轴操作_1_紧急停止]-->", 5, false},
        {"a frame never reached", "L1_1[运动_单轴操作_1_紧急停止]-->", 5, false},
        // Only the instructions of the block count, not the user's notes.
        {"an emergency stop named in a comment is no alarm",
         "L1_5[延时_数值模式_10]-->-----紧急停止后回到这里\n// L1_6[运动_单轴操作_1_紧急停止]-->\nE1_T1([时序逻辑_段尾])", 5, false},
        {"the block is found behind spacing", "   L1_5[触发_输出_DO1.2_通]-->   -----报警灯", 5, true},
    };
    // The function takes the program as separate lines, and the thread is L1 in all rows; only the
    // start frame varies.
    for (const Case& c : cases)
        EXPECT_EQ(signal_contract_generator::isAlarmBlock(S(c.program).split(QLatin1Char('\n')), S("L1"), c.frame), c.alarm)
            << c.name;
}

// A domain comes from how the program compares the register. Equalities with numbers list values;
// failing those, a comparison that jumps into an alarm block gives a bound, >= the max and < the
// min. With neither, just the default value remains.
TEST(SignalClassification, DomainsFromComparisons)
{
    struct Case {
        const char* name;
        const char* program;
        const char* id;
        const char* domain;
    };
    // Listed values are numbers, but bounds stay text, so a register name such as W3 can stand as
    // a min. Comparing with 1 alone lists 0 as well, whereas 3 alone lists 3 only. The bound rows
    // need the target frame L1_9 in the program, because its block decides whether the jump
    // counts.
    const Case cases[] = {
        {"no comparison", "", "G5", R"({"default_value":0})"},
        {"a single equality with 1 is a switch", "L1_1[逻辑_逻辑比较__G5_==_1]-->", "G5",
         R"({"default_value":0,"values":[{"name":"0","value":0},{"name":"1","value":1}]})"},
        {"equalities sorted, repeated once",
         "L1_1[逻辑_逻辑比较__G5_==_2]-->\nL1_2[逻辑_逻辑比较__G5_==_0]-->\nL1_3[逻辑_逻辑比较__G5_==_2]-->", "G5",
         R"({"default_value":0,"values":[{"name":"0","value":0},{"name":"2","value":2}]})"},
        {"an upper bound from a jump into an alarm",
         "L1_1[逻辑_逻辑比较__G5_>=_100_帧号跳转_9]-->\nL1_9[运动_单轴操作_1_紧急停止]-->", "G5",
         R"({"default_value":0,"range":{"max":"100"}})"},
        {"both bounds",
         "L1_1[逻辑_逻辑比较__G5_>=_100_帧号跳转_9]-->\nL1_2[逻辑_逻辑比较__G5_<_W3_帧号跳转_9]-->\n"
         "L1_9[运动_单轴操作_1_紧急停止]-->",
         "G5", R"({"default_value":0,"range":{"max":"100","min":"W3"}})"},
        {"an equality wins over bounds",
         "L1_1[逻辑_逻辑比较__G5_>=_100_帧号跳转_9]-->\nL1_2[逻辑_逻辑比较__G5_==_3]-->\n"
         "L1_9[运动_单轴操作_1_紧急停止]-->",
         "G5", R"({"default_value":0,"values":[{"name":"3","value":3}]})"},
        {"a jump to an ordinary block gives no bound",
         "L1_1[逻辑_逻辑比较__G5_>=_100_帧号跳转_9]-->\nL1_9[延时_数值模式_10]-->\nE1_T1([时序逻辑_段尾])", "G5",
         R"({"default_value":0})"},
        {"an equality with a register lists nothing", "L1_1[逻辑_逻辑比较__G5_==_W2]-->", "G5", R"({"default_value":0})"},
        // The user comment is not read as part of the line: no jump, so no bound.
        {"a frame jump named only in the comment gives no bound",
         "L1_1[逻辑_逻辑比较__G5_>=_100]-->-----超限时见帧号跳转_9\nL1_9[运动_单轴操作_1_紧急停止]-->", "G5",
         R"({"default_value":0})"},
        {"a commented-out comparison is no comparison",
         "// L1_1[逻辑_逻辑比较__G5_==_1]-->\n  L1_2[逻辑_逻辑比较__G5_==_4]-->  -----模式", "G5",
         R"({"default_value":0,"values":[{"name":"4","value":4}]})"},
        {"the alarm block is found behind spacing and a comment",
         "L1_1[逻辑_逻辑比较__G5_<_0_帧号跳转_9]-->\n   L1_9[运动_单轴操作_1_紧急停止]-->-----急停", "G5",
         R"({"default_value":0,"range":{"min":"0"}})"},
    };
    for (const Case& c : cases) {
        // parseComparisons leaves its findings in the generator for buildDomain to read, so it
        // must run first. A new generator per row keeps one program's comparisons out of the next
        // row.
        signal_contract_generator g;
        g.parseComparisons(S(c.program));
        // The expected domain is compared as raw text, so it must be written without spaces and
        // with sorted keys, "max" before "min".
        EXPECT_EQ(compact(g.buildDomain(S(c.id))), c.domain) << c.name;
    }
}

TEST(SignalClassification, BitSignalsAndTheirRanges)
{
    struct Case {
        const char* text;
        QStringList names;
    };
    // Ranges may run backwards: B3~B1 gives B1 to B3. Across two ports the bits are counted on the
    // first one, so DI1.0~DI2.3 gives DI1.0 to DI1.3. Names stay as written, which keeps B07 and
    // B7 apart, and a letter directly before a name rules it out, as in AB1. The lists are in
    // string order, the order of QMap keys.
    const Case cases[] = {
        {"触发_标志_B3~B1_通", {S("B1"), S("B2"), S("B3")}},
        {"触发_DO1.6~DO1.4_通", {S("DO1.4"), S("DO1.5"), S("DO1.6")}},
        {"触发_DI1.0~DI2.3_通", {S("DI1.0"), S("DI1.1"), S("DI1.2"), S("DI1.3"), S("DI2.3")}},   // the far end as a name of its own
        {"AB1 XDI1.2", {}},
        {"B07 B7~B7", {S("B07"), S("B7")}},
        {"等待_输入_DI01.2_通 DO1.10", {S("DI01.2"), S("DO1.10")}},
    };
    for (const Case& c : cases) {
        const QMap<QString, BitSignalInfo> bits = signal_contract_generator::scanBitSignals(S(c.text));
        EXPECT_EQ(bits.keys(), c.names) << c.text;
        // Each entry must agree with its key: the id repeats it and the kind is its prefix.
        for (auto it = bits.cbegin(); it != bits.cend(); ++it) {
            EXPECT_EQ(it->id, it.key());
            EXPECT_TRUE(it.key().startsWith(it->kind)) << it.key().toStdString();
        }
    }
}

TEST(SignalClassification, RangesLongerThanThePoolAreSkippedWithAWarning)
{
    QStringList skipped;
    const QMap<QString, BitSignalInfo> bits = signal_contract_generator::scanBitSignals(
        S("触发_标志_B1~B2000000000_通 触发_标志_B1~B65536_断 触发_DO1.0~DO1.99999999_通 B9"), &skipped);
    // B1..B65536 in full; the ends of the skipped ranges stay as names written.
    EXPECT_EQ(bits.size(), 65536 + 3);
    EXPECT_TRUE(bits.contains(S("B65536")));
    EXPECT_TRUE(bits.contains(S("B2000000000")));
    EXPECT_TRUE(bits.contains(S("DO1.99999999")));
    EXPECT_FALSE(bits.contains(S("B65537")));
    EXPECT_TRUE(bits.contains(S("DO1.0")));
    // One message per skipped range, in text order; the range that just fits leaves none.
    EXPECT_EQ(skipped, QStringList({S("位范围 B1~B2000000000 超出变量池（65536 字节），已跳过"),
                                    S("位范围 DO1.0~DO1.99999999 超出变量池（65536 字节），已跳过")}));
}
