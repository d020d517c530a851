// Reader forms beyond the round trip: older lines, look-ups in the
// variable store, type choice and the lines that are not read.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_line_reader.h"

namespace {

// Gives the context of a sequential editor with neither a node nor a variable store. Tests that
// need one of these, or another delay unit, add it to the returned copy, so no setting leaks into
// other tests.
ReadContext sequential()
{
    ReadContext c;
    for (InstructionType t : sequentialInstructionTypes())
        c.offeredTypes.append(int(t));
    return c;
}

ReadContext combinational()
{
    ReadContext c;
    for (InstructionType t : combinationalInstructionTypes())
        c.offeredTypes.append(int(t));
    return c;
}

struct Expect {
    const char* name;
    const char* line;
    // Names the form that matched, so a line read with the right values but by the wrong form
    // still fails.
    const char* form;
    int type;
    const char* head;
    int thread;
    int frame;
    FieldList fields;  // fields that must read so
    const char* absent = "";  // fields that must stay untouched
};

// Runs one line through the reader and compares form, type, head, numbers and fields. A failed
// assert ends only this function, so a loop over cases goes on with the next one.
void check(const Expect& e, const ReadContext& context)
{
    SCOPED_TRACE(e.name);
    const ReadResult r = readInstructionLine(QString::fromUtf8(e.line), context);
    ASSERT_EQ(r.outcome, ReadResult::Matched);
    EXPECT_EQ(r.form, QString::fromUtf8(e.form));
    EXPECT_EQ(r.record.type, e.type);
    EXPECT_EQ(r.record.head, QString::fromUtf8(e.head));
    EXPECT_EQ(r.record.thread, e.thread);
    EXPECT_EQ(r.record.frame, e.frame);
    for (const auto& [key, value] : e.fields) {
        // Asks for the key before its value, so a field set to an empty text, such as the target
        // of a count line without one, is told apart from a field the reader did not set.
        ASSERT_TRUE(r.record.has(QString::fromUtf8(key))) << key;
        EXPECT_EQ(r.record.value(QString::fromUtf8(key)), QString::fromUtf8(value)) << key;
    }
    // Skipping empty parts matters: the empty default would otherwise split into one key without a
    // name.
    for (const QString& key : QString::fromUtf8(e.absent).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_FALSE(r.record.has(key)) << key.toStdString();
}

TEST(LineReader, OlderFormsFillTheTriggerAndWaitPages)
{
    // In the trigger and wait lines three numbers follow the head: 1_2_3 gives sequence 1, thread
    // 2 and frame 3, and the head may be a bare 12. The port X5 depends on the form: oldWaitFull
    // turns it into DI0.4, counting from 1, but oldWait6 into DI5. A flag or relation missing from
    // the line falls back to B0 or 与 with its use mark at 0.
    const Expect cases[] = {
        {"state trigger", "X1>1_2_3_触发_状态_运行]-->Y2", "stateRegex", Trigger, "X1", 2, 3,
         {{"sequence", "1"}, {"objectType", "对象"}, {"object", "X1"}, {"signal", "运行"}}},
        {"calc trigger", "M1[1_2_3_运算_G1=G2]-->", "calcRegex", Trigger, "M1", 2, 3,
         {{"objectType", "对象"}, {"object", "运算"}, {"signal", "_G1=G2"}}},
        {"multi-axis trigger", "M1[1_2_3_触发-A1]-->", "complexTriggerRegex", Trigger, "M1", 2, 3,
         {{"object", "多轴"}, {"signal", "A1"}}},
        {"short wait", "12[1_2_3_等待-X5]-->", "complexWaitRegex", Wait, "12", 2, 3,
         {{"objectType", "输入"}, {"signal", "X5"}, {"state", "通"}, {"timeout", "0"}, {"flag", "B0"}, {"relation", "与"},
          {"useFlag", "0"}, {"useRelation", "0"}}},
        {"old wait, six fields", "传送带[1_2_3_等待_输入_X5_通_100_B3_或]-->", "oldWaitFull", Wait, "传送带", 2, 3,
         {{"objectType", "输入"}, {"signal", "DI0.4"}, {"timeout", "100"}, {"flag", "B3"}, {"relation", "或"}, {"useFlag", "1"},
          {"useRelation", "1"}}},
        {"old wait, relation", "传送带[1_2_3_等待_输入_X5_通_100_或]-->", "oldWait6", Wait, "传送带", 2, 3,
         {{"signal", "DI5"}, {"relation", "或"}, {"flag", "B0"}, {"useFlag", "0"}, {"useRelation", "1"}}},
        {"old wait, flag", "传送带[1_2_3_等待_输入_X5_通_100_B3]-->", "oldWait6", Wait, "传送带", 2, 3,
         {{"flag", "B3"}, {"relation", "与"}, {"useFlag", "1"}, {"useRelation", "0"}}},
        {"old wait, four fields", "传送带[1_2_3_等待_输出_Y5_通_100]-->", "oldWait5", Wait, "传送带", 2, 3,
         {{"objectType", "输出"}, {"signal", "DO5"}, {"useFlag", "0"}, {"useRelation", "0"}}},
        {"one-line if block", "N[1_2_如果_输入_DI0.1_通]\\n a-->|真|F3 \\n b-->|假|F4 \\n c-->", "ifNewRegex", If, "N", 1, 2,
         {{"objectType", "输入"}, {"signal", "DI0.1"}, {"state", "通"}}, "relation"},
    };
    // The doubled backslashes in the if block put a backslash and an n into the text, not a line
    // break, so the reader gets the block as one line.
    for (const Expect& e : cases)
        check(e, sequential());
}

TEST(LineReader, NodeOwnStateAndActionLinesAreNotRead)
{
    ReadContext node = sequential();
    // With a node the reader first looks for the node's own lines and reports OwnLine, apart from
    // NoMatch. An action line is known by its shape alone; a state line also needs its name in
    // stateNames, which holds 运行中 but not 别的.
    node.hasNode = true;
    node.stateNames = {QStringLiteral("运行中")};
    EXPECT_EQ(readInstructionLine(QStringLiteral("启动[1_2_动作]-->"), node).outcome, ReadResult::OwnLine);
    EXPECT_EQ(readInstructionLine(QStringLiteral("运行中[1_3_状态]-->"), node).outcome, ReadResult::OwnLine);
    // A state name the node does not have passes on, and matches nothing later.
    EXPECT_EQ(readInstructionLine(QStringLiteral("别的[1_3_状态]-->"), node).outcome, ReadResult::NoMatch);
    // Without a node the action line goes on through the cascade.
    EXPECT_EQ(readInstructionLine(QStringLiteral("启动[1_2_动作]-->"), sequential()).outcome, ReadResult::NoMatch);
    // A stop line is not taken for a state or action line.
    EXPECT_EQ(readInstructionLine(QStringLiteral("X[1_2_停止_1]-->"), node).outcome, ReadResult::NoMatch);
}

TEST(LineReader, LinesThatNoFormReads)
{
    // Among these are near misses of readable lines: a jump with no target after the arrow, an
    // assignment with nothing before the equals sign, a custom operation with no expression. They
    // must give NoMatch and not a record with gaps.
    const char* lines[] = {
        "", "// x", "3_12[等待_动作]-->", "L1_2[运算G1=G2]-->", "L1_2[触发-A1]-->", "L1_2[动作]-->", "L1_5[跳转]-->",
        "L1_2[如果_输入_DI0.0_通]-->", "L1_1[逻辑_赋值运算_运算__=_G2_+_G3]-->", "L1_2[逻辑_自定义运算_]-->", "L1_2[管道_]-->",
        "L1_2>触发_状态_运行]-->",
    };
    for (const char* line : lines)
        EXPECT_EQ(readInstructionLine(QString::fromUtf8(line), sequential()).outcome, ReadResult::NoMatch) << line;
}

// The offered types decide, not the letter at the head: an L line becomes CombCount in the
// combinational editor and a C line becomes Count in the sequential one. The head itself is kept
// as written.
TEST(LineReader, CountLinesGoToThePageTheEditorOffers)
{
    // A combinational editor reads a sequential register count into its own page and drops the target.
    check({"register count in combinational editor", "L1_2[计数_寄存器模式_G_1]-->|A1|", "寄存器模式", CombCount, "L", 1, 2,
           {{"regType", "G"}, {"regIndex", "1"}}, "target"},
          combinational());
    // The line still matches and picks the page, but its 5 is not carried over: value stays unset,
    // as do the register fields.
    check({"numeric count in combinational editor", "L1_2[计数_数值模式_5]-->|A1|", "数值模式", CombCount, "L", 1, 2, {},
           "regType regIndex value"},
          combinational());
    // With no target on the line the reader sets target to empty and otherFrame to 0. Leaving them
    // unset would let a page keep the target of an earlier line.
    check({"combinational count in sequential editor", "C1_2[计数_寄存器模式_C_4]-->", "寄存器模式（无目标）", Count, "C", 1, 2,
           {{"mode", "寄存器模式"}, {"regType", "C"}, {"regIndex", "4"}, {"otherFrame", "0"}, {"target", ""}}},
          sequential());
    check({"empty count target", "L1_3[计数_数值模式_10]-->||", "数值模式", Count, "L", 1, 3, {{"target", ""}, {"otherFrame", "0"}}},
          sequential());
}

TEST(LineReader, VariablesFeedDisplaysAndAliases)
{
    FakeVariables vars;
    // The second text of a row is the alias, and the display prefers it: G12 shows 等待时长, while W4,
    // whose alias is empty, shows its first text, 目标位置.
    vars.tables[QStringLiteral("G")][3] = {QStringLiteral("时"), QString(), 7};
    vars.tables[QStringLiteral("G")][5] = {QStringLiteral("秒"), QStringLiteral("秒数"), 42};
    vars.tables[QStringLiteral("G")][12] = {QStringLiteral("延时量"), QStringLiteral("等待时长"), 0};
    // Indexing creates the entry, so B exists as a table without rows.
    vars.tables[QStringLiteral("B")];
    vars.flagAliases = {QStringLiteral("急停")};
    // The order is x, y, z, u; the k7 case expects these numbers with four decimals.
    vars.coordinates[7] = {12.5, -1, 0, 3.25};
    ReadContext c = sequential();
    // The context holds only a pointer, so vars must outlive c, and the W4 row added further down
    // is seen without setting it again.
    c.variables = &vars;

    // Four registers in a row feed the clock, starting at G3: G3 holds 7 for the hours and G5
    // holds 42 for the seconds, while G4 and G6 have no row and read as 0. These values win over
    // the 1:2:3:4 written in the line.
    check({"register clock from variables", "L1_2[延时_寄存器时分模式_G3_1:2:3:4]-->", "寄存器时分模式", Delay, "L", 1, 2,
           {{"dispHours", "7"}, {"dispMinutes", "0"}, {"dispSeconds", "42"}, {"dispHundredths", "0"}}},
          c);
    check({"register display shows the alias", "L1_3[延时_单寄存器模式_G12]-->", "单寄存器模式", Delay, "L", 1, 3,
           {{"regDisplay", "等待时长"}}},
          c);
    // G4 has no row, so the display is set to empty. That differs from having no store, where the
    // clock displays are not set at all.
    check({"undefined register clears the display", "L1_3[计数_寄存器模式_G_4]-->|A1|", "寄存器模式", Count, "L", 1, 3,
           {{"regDisplay", ""}}},
          c);
    check({"flag alias in a condition", "L1_2[条件_急停]-->|通|A1-->", "条件", Condition, "L", 1, 2,
           {{"objectType", "标志"}, {"signal", "急停"}}},
          c);
    check({"coordinates of k7", "L1_3[插补_坐标切换_k7]-->", "坐标切换", Interpolation, "L", 1, 3,
           {{"x", "12.5000"}, {"y", "-1.0000"}, {"u", "3.2500"}}},
          c);
    // The number 7 has a row of coordinates, yet the letter is not K: the variable name is kept
    // and x, y, z and u stay unset.
    check({"coordinates only for K", "L1_3[插补_坐标切换_X7]-->", "坐标切换", Interpolation, "L", 1, 3,
           {{"coordVar", "X7"}}, "x y z u"},
          c);
    vars.tables[QStringLiteral("W")][4] = {QStringLiteral("目标位置"), QString(), 0};
    check({"EtherCAT register display", "L1_2[运动_EtherCAT运动_PP模式_1_位置控制_非立即_绝对位置_正向_寄存器_W4]-->", "EtherCAT位置控制",
           Motion, "L", 1, 2, {{"ecPosReg", "W4"}, {"ecPosRegDisplay", "目标位置"}}},
          c);
    // Without a store the displays keep what they show.
    check({"no store", "L1_2[延时_寄存器时分模式_G3_1:2:3:4]-->", "寄存器时分模式", Delay, "L", 1, 2, {{"hmRegIndex", "3"}},
           "dispHours dispMinutes"},
          sequential());
}

TEST(LineReader, FieldDetails)
{
    ReadContext ms = sequential();
    // With this unit the page shows ten times the written count: the 1 in the line becomes 10.
    ms.delayUnit = 1;
    check({"delay in ms", "L1_3[延时_数值模式_1]-->", "数值模式", Delay, "L", 1, 3, {{"value", "10"}}}, ms);
    // Several values do not come back as written. A timeout of 70000 is held at 65535, the largest
    // 16-bit number. A thread number too big for an int becomes 0, and the line is still read.
    // Pipe P0 becomes 1, and the older side word 负侧 becomes 反向. A single port in a pipe transfer
    // fills both startPort and endPort.
    const Expect cases[] = {
        {"condition with non-numeric F target", "L1_2[条件_S1]-->|通|Fx-->", "条件", Condition, "L", 1, 2,
         {{"objectType", "传感器"}, {"target", "Fx"}, {"otherFrame", "0"}}},
        {"jump to a name beginning with F stays a name", "L1_5[跳转]-->Fa", "跳转", Jump, "L", 1, 5, {{"target", "Fa"}, {"otherFrame", "0"}},
         "otherFrameNumber"},
        {"condition output by Y", "L1_2[条件_Y3]-->|通|A1-->", "条件", Condition, "L", 1, 2, {{"objectType", "输出"}}},
        {"hold of three parts", "C1_2[保持_保持时间_T3_x]-->", "保持时间", Hold, "C", 1, 2, {{"register", "T3"}}},
        {"hold without the word", "C1_2[保持_T3]-->", "保持（其他）", Hold, "C", 1, 2, {{"register", "T3"}}},
        {"if without relation", "C1_2[如果_输入_DI0.0_上升沿]-->", "如果（无逻辑关系）", If, "C", 1, 2, {{"relation", "与"}}},
        {"trigger output alone", "L1_2[触发_DO0.0]-->", "触发（无操作）", Trigger, "L", 1, 2,
         {{"objectType", "输出"}, {"object", "DO0.0"}, {"signal", ""}}},
        {"trigger output range with word", "L1_2[触发_输出_DO0.0~DO0.7_通]-->", "触发输出", Trigger, "L", 1, 2,
         {{"objectType", "输出"}, {"portMode", "多端口模式"}, {"rangeStart", "DO0.0"}, {"rangeEnd", "DO0.7"}}},
        {"trigger two tildes", "L1_2[触发_DO0.0~DO0.1~DO0.2]-->", "触发（无操作）", Trigger, "L", 1, 2, {}, "objectType rangeStart"},
        // Without the type word the target tells the type; the page keeps
        // the operation and writes the line without the word again.
        {"trigger output without the word", "L2_5[触发_DO0.1_断]-->", "触发（无类型）", Trigger, "L", 2, 5,
         {{"objectType", "输出"}, {"object", "DO0.1"}, {"signal", "断"}, {"typeWord", "省略"}}},
        {"trigger flag without the word", "C2_1[触发_B1_通]-->", "触发（无类型）", Trigger, "C", 2, 1,
         {{"objectType", "标志"}, {"object", "B1"}, {"signal", "通"}, {"typeWord", "省略"}}},
        {"trigger node without the word", "L1_1[触发_门_打开]-->", "触发（无类型）", Trigger, "L", 1, 1,
         {{"objectType", "对象"}, {"object", "门"}, {"signal", "打开"}, {"typeWord", "省略"}}},
        {"trigger with the word", "L1_1[触发_输出_DO0.0_存入]-->", "触发输出", Trigger, "L", 1, 1,
         {{"objectType", "输出"}, {"object", "DO0.0"}, {"signal", "存入"}, {"typeWord", "写明"}}},
        // The box holds what the record holds; compile refuses the line.
        {"wait timeout beyond the record", "L1_1[等待_输入_DI0.0_通_70000]-->", "等待", Wait, "L", 1, 1,
         {{"objectType", "输入"}, {"signal", "DI0.0"}, {"state", "通"}, {"timeout", "65535"}, {"useFlag", "0"}}},
        {"wait state with a flag", "L1_1[等待_状态_运行_5_B2]-->", "等待状态（警告标志或逻辑关系）", Wait, "L", 1, 1,
         {{"objectType", "状态"}, {"signal", "运行"}, {"timeout", "5"}, {"flag", "B2"}, {"useFlag", "1"}, {"useRelation", "0"}}},
        {"logic compare frame beyond the list", "L1_2[逻辑_逻辑比较__G1_<_G2_帧号跳转_12]-->", "逻辑比较（启用）", Logic, "L", 1, 2,
         {{"frameJump", "12"}, {"assign", ""}}},
        {"logic flag beyond the list", "L1_2[逻辑_逻辑比较__G1_<_G2_标志映射_B9]-->", "逻辑比较（启用）", Logic, "L", 1, 2,
         {{"enableMode", "标志映射"}, {"flagMap", "B9"}}},
        {"logic custom operation", "L1_2[逻辑_自定义运算_G1=(G2+G3)*2]-->", "自定义运算", Logic, "L", 1, 2,
         {{"mode", "自定义运算"}, {"expression", "G1=(G2+G3)*2"}}, "assign base"},
        {"operation compare without relation", "C1_2[运算_逻辑比较__F1_==_F2]-->", "逻辑比较（无逻辑关系）", CombLogic, "C", 1, 2,
         {{"relation", "与"}}},
        {"operation read with head L", "L1_2[运算_赋值运算_运算_G1_=_G2_-_G3]-->", "赋值运算", CombLogic, "L", 1, 2,
         {{"operator", "-"}}},
        {"operation function outside the J names", "C1_2[运算_赋值运算_函数_G1_=_2*cos(G2)]-->", "赋值运算（函数）", CombLogic,
         "C", 1, 2, {{"function", "cos"}, {"factor", "2"}, {"assign", "G1"}, {"funcParam2", "G2"}}},
        {"frame loop detect without relation", "C1_3[帧环_检测_2_5]-->", "检测", FrameLoop, "C", 1, 3, {{"relation", "与"}}},
        {"frame loop control without word", "L1_6[帧环_控制_多线程操作_2_4]-->", "帧环", FrameLoop, "L", 1, 6,
         {{"opMode", "多线程操作"}}, "startThread endThread control"},
        {"pipe transfer to one port", "L2_2[管道_数据转位_G5_=>_DO0.3]-->", "数据转位", Pipe, "L", 2, 2,
         {{"startPort", "DO0.3"}, {"endPort", "DO0.3"}, {"stateType", "输出"}}},
        {"pipe transfer to flags", "L2_2[管道_数据转位_G5_=>_B2->B5]-->", "数据转位", Pipe, "L", 2, 2, {{"stateType", "标志"}}},
        {"pipe P0", "L2_3[管道_数据入管_V3=>P0]-->", "数据入管", Pipe, "L", 2, 3, {{"inPipeId", "1"}}},
        {"pipe unknown mode", "L2_3[管道_其他_x]-->", "模式（其他）", Pipe, "L", 2, 3, {}, "mode"},
        {"pipe bits beyond the list", "L2_1[管道_状态移位_B12_右移_X1]-->", "状态移位", Pipe, "L", 2, 1,
         {{"startBit", "B12"}, {"endBit", "X1"}}},
        {"homing side as a direction", "L1_2[运动_单轴操作_2_回零_机械回零_正向]-->", "回零", Motion, "L", 1, 2,
         {{"side", "正向"}}},
        {"older homing line with the side word", "L1_2[运动_单轴操作_2_回零_机械回零_负侧]-->", "回零", Motion, "L", 1, 2,
         {{"side", "反向"}}},
        {"multi-axis bare", "L1_1[运动_多轴运动]-->", "模式", Motion, "L", 1, 1, {{"mode", "多轴运动"}, {"multiAxis", ""}}},
        {"coordinate list", "L1_3[插补_坐标切换_绝对坐标_2_K1_1,2]-->", "插补", Interpolation, "L", 1, 3,
         {{"x", "1"}, {"y", "2"}, {"z", "0"}, {"u", "0"}}},
        {"encode trims", "L1_4[编码_速度跟随_1_ 2 _ G1 _ 10 ]-->", "编码", Encode, "L", 1, 4,
         {{"encoderNo", "2"}, {"axisRatio", "G1"}, {"encoderRatio", "10"}}},
        {"fpga short list", "L1_5[FPGA_回零参数设置_7_统一设置]-->", "FPGA", Fpga, "L", 1, 5, {{"mode", "回零参数设置"}}, "p1 p2"},
        // An axis below the page's first FPGA axis is what the line names (the encoder codes it).
        {"fpga keeps its axis and trims", "L1_5[FPGA_回零参数设置_3_统一设置 _方向正_x_否_无效_100_5000_10_3_99]-->", "FPGA", Fpga,
         "L", 1, 5, {{"p1", "3"}, {"p2", "统一设置"}, {"p10", "3"}}, "p4 p11"},
        {"fpga unknown mode reads as circular", "L1_5[FPGA_其他_7_参数设置_是_启动_相对坐标_正圆_4_300_1_5_100_0_360]-->", "FPGA",
         Fpga, "L", 1, 5, {{"p6", "正圆"}, {"p13", "360"}}, "mode"},
        {"text after the arrow", "L1_5[停止_时序停止]-->  x", "时序停止", Stop, "L", 1, 5, {}},
        {"number out of int range", "L99999999999_5[停止_时序停止]-->", "时序停止", Stop, "L", 0, 5, {}},
    };
    // Each case gets a fresh context, so the delay unit set above does not reach it.
    for (const Expect& e : cases)
        check(e, sequential());
}

TEST(LineReader, ConditionTargetIsShownInTheNodeDialog)
{
    ReadContext node = sequential();
    node.hasNode = true;
    node.nodeId = QStringLiteral("4");
    // The target comes without its closing arrow, and only because the context has a node; the
    // same line read without one leaves navigateTarget empty.
    EXPECT_EQ(readInstructionLine(QStringLiteral("L1_2[条件_B3]-->|通|S2-->"), node).navigateTarget, QStringLiteral("S2"));
    EXPECT_EQ(readInstructionLine(QStringLiteral("L1_2[条件_B3]-->|通|S2-->"), sequential()).navigateTarget, QString());
}

}  // namespace
