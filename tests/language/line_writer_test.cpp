// What the writer refuses and how it fills its templates.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_line_writer.h"

namespace {

// One row of the refusal table: the arguments for makeRecord, the delay unit for the context and
// the two error texts that must come back. Rows are filled by position, so a member added in the
// middle shifts the values of the rows below; one added at the end leaves them valid.
struct Refusal {
    // Shown through SCOPED_TRACE when a check fails, so it has to tell the row apart from its
    // neighbours.
    const char* name;
    int type;
    // The head is written directly before the thread number: "L" with 1 and 2 starts an accepted
    // line with "L1_2". It is checked as well: "L_1" fails for its underscore, and a custom
    // operation takes L or C alone, so "LX" and "CX" fail.
    const char* head;
    // A key that is left out differs from a key with an empty text. A data-to-bits pipe without
    // port keys is accepted below and prints DO0.0->DO0.0, while an endBit that is present but
    // empty is refused here.
    FieldList fields;
    // The rows use 10, the unit at which a delay value is written undivided; none of them depends
    // on the rounding that unit 1 brings.
    int delayUnit;
    // Field errors carry the title 输入错误. The thread refusals in the next test carry 生成失败 instead,
    // so the title tells the two kinds apart.
    const char* title;
    // Compared as a whole, so it pins the label of the field and, where the message quotes it, the
    // refused value after the colon, such as DI0_1.
    const char* text;
};

// A row should leave one reason to refuse: the three encode rows with an empty field fill the
// other two, so the message can only come from the empty one. Ports are ordered by group first and
// by bit second, which is why DO1.0 to DO0.7 runs backwards although bit 0 is below bit 7. In axis
// lists "1,3" fails for its ASCII comma, "1，7" for an axis above 6, and "，" because it names no
// axis.
const Refusal kRefusals[] = {
    {"underscore in a wait signal", Wait, "L", {{"objectType", "输入"}, {"signal", "DI0_1"}}, 10, "输入错误",
     "“信号序号”中不能含有“_”、“[”或“]”：DI0_1"},
    {"bracket in a condition signal", Condition, "L", {{"signal", "[B3]"}}, 10, "输入错误",
     "“信号序号”中不能含有“_”、“[”或“]”：[B3]"},
    {"underscore in a logic operand", Logic, "L",
     {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G_1"}, {"param1", "G2"}, {"param2", "G3"}}, 10, "输入错误",
     "“赋值寄存器”中不能含有“_”、“[”或“]”：G_1"},
    {"underscore in a jump target", Jump, "L", {{"target", "S_1"}}, 10, "输入错误",
     "“跳转目标”中不能含有“_”、“[”或“]”：S_1"},
    {"underscore in the node head", Stop, "L_1", {}, 10, "输入错误", "“节点头”中不能含有“_”、“[”或“]”：L_1"},
    {"pipe id not a number", Pipe, "L", {{"mode", "数据入管"}, {"inRegister", "V3"}, {"inPipeId", "x"}}, 10, "输入错误",
     "管道ID必须为大于0的整数"},
    {"shifted bit not a flag", Pipe, "L", {{"mode", "状态移位"}, {"startBit", "DO0.1"}, {"endBit", "B3"}}, 10, "输入错误",
     "“辅助起始位”只能为 B<序号>：DO0.1"},
    {"empty shifted bit", Pipe, "L", {{"mode", "状态移位"}, {"startBit", "B1"}, {"endBit", ""}}, 10, "输入错误",
     "请填写结束起始位"},
    {"port range of two kinds", Pipe, "L", {{"mode", "数据转位"}, {"startPort", "DO0.0"}, {"endPort", "B3"}}, 10, "输入错误",
     "端口起始位DO0.0与端口结束位B3必须同为 DO 端口或同为 B 标志"},
    {"port range from B0", Pipe, "L", {{"mode", "数据转位"}, {"startPort", "B0"}, {"endPort", "B3"}}, 10, "输入错误",
     "端口起始位B0无效（B0 不能用作转位目标）"},
    {"port range backwards", Pipe, "L", {{"mode", "数据转位"}, {"startPort", "DO1.0"}, {"endPort", "DO0.7"}}, 10, "输入错误",
     "端口起始位DO1.0不能在端口结束位DO0.7之后"},
    {"port that is no port", Pipe, "L", {{"mode", "数据转位"}, {"startPort", "Y1"}, {"endPort", "DO0.7"}}, 10, "输入错误",
     "“端口起始位”只能为 DO<组>.<位> 或 B<序号>：Y1"},
    {"data to bits in a combinational section", Pipe, "C", {{"mode", "数据转位"}}, 10, "输入错误",
     "组合逻辑管道指令的“模式”不能为数据转位"},
    // The page defaults of the assignments and comparisons start empty.
    {"empty assignment target", Logic, "L", {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", ""}, {"param1", "G2"}, {"param2", "G3"}},
     10, "输入错误", "请填写赋值寄存器"},
    {"empty function argument", Logic, "L",
     {{"mode", "赋值运算"}, {"subMode", "函数"}, {"funcAssign", "G1"}, {"funcParam2", " "}}, 10, "输入错误", "请填写参数2寄存器(函数)"},
    {"empty comparison base", Logic, "L", {{"mode", "逻辑比较"}, {"base", ""}, {"compare", "5"}}, 10, "输入错误", "请填写基础寄存器"},
    {"empty flag of a mapping", Logic, "L",
     {{"mode", "逻辑比较"}, {"base", "G1"}, {"compare", "5"}, {"enableMode", "标志映射"}, {"flagMap", ""}}, 10, "输入错误",
     "请填写标志映射"},
    {"empty operation operand", CombLogic, "C", {{"mode", "逻辑比较"}, {"base", "G1"}, {"compare", ""}}, 10, "输入错误",
     "请填写比较寄存器"},
    // A constant is one word of the record.
    {"negative constant", Logic, "L", {{"mode", "逻辑比较"}, {"base", "G1"}, {"compare", "-20"}}, 10, "输入错误",
     "“比较寄存器”只能是寄存器或 0~65535 的整数常量：-20"},
    {"constant above a word", CombLogic, "C",
     {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "65536"}, {"param2", "G3"}}, 10, "输入错误",
     "“参数1寄存器”只能是寄存器或 0~65535 的整数常量：65536"},
    {"fraction", CombLogic, "C", {{"mode", "逻辑比较"}, {"base", "3.5"}, {"compare", "G2"}}, 10, "输入错误",
     "“基础寄存器”只能是寄存器或 0~65535 的整数常量：3.5"},
    {"negative factor", CombLogic, "C",
     {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"factor", "-5"}, {"funcParam2", "G2"}}, 10, "输入错误",
     "“倍率通道”只能是 0~65535 的整数：-5"},
    {"logic custom operation with another head", Logic, "LX", {{"mode", "自定义运算"}, {"expression", "G1=G2"}}, 10, "输入错误",
     "自定义运算指令的节点头必须为L"},
    {"control without object", Control, "L", {{"object", "没有检测到对象"}}, 10, "输入错误", "请先选择控制对象"},
    // Axis numbers are those a line may name, whatever the actuators of today.
    {"axis list with ASCII comma", Motion, "L", {{"mode", "速度控制"}, {"axes", "1,3"}}, 10, "输入错误",
     "轴号必须在1-6之间，多个轴号用中文逗号分隔"},
    {"axis beyond the axes of a line", Motion, "L", {{"mode", "单轴等待"}, {"waitAxes", "1，7"}}, 10, "输入错误",
     "轴号必须在1-6之间，多个轴号用中文逗号分隔"},
    {"empty axis list", Motion, "L", {{"mode", "单轴操作"}, {"opAxes", "，"}}, 10, "输入错误",
     "轴号必须在1-6之间，多个轴号用中文逗号分隔"},
    {"single axis beyond the axes of a line", Motion, "L", {{"mode", "单轴运动"}, {"axis", "9"}}, 10, "输入错误",
     "轴号必须在1-6之间"},
    {"interpolation without variable", Interpolation, "L", {{"coordVar", ""}}, 10, "输入错误", "坐标变量名称不能为空"},
    {"linear interpolation without end", Interpolation, "L", {{"mode", "线性插补"}, {"coordVar", "K1"}, {"endValue", ""}}, 10,
     "输入错误", "终止值不能为空"},
    {"encode without encoder", Encode, "L", {{"encoderNo", ""}, {"axisRatio", "1"}, {"encoderRatio", "1"}}, 10, "输入错误",
     "编码器号不能为空"},
    {"encode without axis ratio", Encode, "L", {{"encoderNo", "1"}, {"axisRatio", ""}, {"encoderRatio", "1"}}, 10, "输入错误",
     "轴速度比不能为空"},
    {"encode without encoder ratio", Encode, "L", {{"encoderNo", "1"}, {"axisRatio", "1"}, {"encoderRatio", ""}}, 10,
     "输入错误", "编码器速度比不能为空"},
    // A ratio constant is one word of the record: 0..65535.
    {"encode ratio above a word", Encode, "L", {{"encoderNo", "1"}, {"axisRatio", "1"}, {"encoderRatio", "65536"}}, 10,
     "输入错误", "“编码器速度比”只能是G、V寄存器或0-65535的整数：65536"},
    {"negative encode ratio", Encode, "L", {{"encoderNo", "1"}, {"axisRatio", "-3"}, {"encoderRatio", "1"}}, 10,
     "输入错误", "“轴速度比”只能是G、V寄存器或0-65535的整数：-3"},
    {"custom operation without expression", CombLogic, "C", {{"mode", "自定义运算"}, {"expression", "  "}}, 10, "输入错误",
     "自定义运算表达式不能为空"},
    // Choices that no line form of the program check or the encoder carries.
    {"multi-axis without parameters", Motion, "L", {{"mode", "多轴运动"}, {"multiAxis", ""}}, 10, "输入错误",
     "“多轴参数”不能为空，请在多轴运动对话框中设置轴号、运动方式、方向、位移和各轴的值"},
    {"operation function the encoder lacks", CombLogic, "C",
     {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"function", "tanJ"}, {"funcParam2", "G2"}}, 10, "输入错误",
     "“函数名”tanJ无法编译，可用的函数为：sinJ、cosJ、sin、cos、tan、asin、acos、atan、sqrt、pow、Spid、Rpid、MAr1、MAr2、"
     "MAr3、MAr4、MAr5、MAr6、MAr7、MAr8、Rcir"},
    {"delay on a V register", Delay, "L", {{"mode", "单寄存器模式"}, {"regType", "V"}, {"regIndex", "5"}}, 10, "输入错误",
     "“寄存器类型”只能为G：V"},
    {"hour-minute delay on a W register", Delay, "L", {{"mode", "寄存器时分模式"}, {"hmRegType", "W"}, {"hmRegIndex", "5"}}, 10,
     "输入错误", "“时分寄存器类型”只能为G：W"},
    {"sequential count on a C register", Count, "L", {{"mode", "寄存器模式"}, {"regType", "C"}, {"regIndex", "3"}}, 10,
     "输入错误", "“寄存器类型”只能为G：C"},
    {"condition on a rising edge", Condition, "L", {{"signal", "DI0.0"}, {"state", "上升沿"}, {"target", "A1"}}, 10,
     "输入错误", "条件指令的“信号状态”只能为通或断：上升沿"},
    {"condition on a falling edge", Condition, "L", {{"signal", "DI0.0"}, {"state", "下降沿"}, {"target", "A1"}}, 10,
     "输入错误", "条件指令的“信号状态”只能为通或断：下降沿"},
    {"custom operation with another head", CombLogic, "CX", {{"mode", "自定义运算"}, {"expression", "G1=G2"}}, 10, "输入错误",
     "自定义运算指令的节点头必须为C"},
};

// A refusal is an empty line together with a title and a text. The empty line alone does not prove
// one: an unknown delay mode also gives an empty line, but without an error text. For that reason
// the three parts are checked together.
TEST(LineWriter, RefusesWithTheMessageOfItsField)
{
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.name);
        // A new context for each row keeps settings from leaking into the next. The thread owner
        // callback stays at its default, because thread ownership has its own test.
        WriteContext context;
        context.delayUnit = c.delayUnit;
        // Thread 1 and second number 2 are the same for the whole table, so a row can differ only
        // in type, head, fields and unit.
        const WriteResult r = writeInstructionLine(makeRecord(c.type, c.head, 1, 2, c.fields), context);
        // QString compares a null and an empty string as equal, so either one passes here.
        EXPECT_EQ(r.line, QString());
        // The table holds plain char pointers, so the expected texts are decoded as UTF-8. The
        // source must therefore be stored and compiled with UTF-8 literals, or the Chinese
        // messages stop matching.
        EXPECT_EQ(r.errorTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(r.errorText, QString::fromUtf8(c.text));
    }
}

// The head decides whether the thread rule applies. With an L head, a thread that belongs to a
// combinational section is refused as the own thread, as the target or inside a range; with the
// heads "c" and "c1" the same thread 3 passes.
TEST(LineWriter, CombinationalThreadsAreRefusedInSequentialLines)
{
    WriteContext context;
    // Thread 3 alone is owned by a combinational section, so each refusal below is provoked by
    // placing a 3 in one particular field and keeping other numbers away from it where the field
    // matters.
    context.isThreadOwnedByCombinational = [](int thread) { return thread == 3; };
    // The number in this message is the record's own thread, 3, and not taken from the target S1.
    // The line breaks are part of the expected text.
    const QString jumpText = QStringLiteral("当前为时序逻辑跳转指令，其线程号 3 属于组合逻辑段，\n不允许跳转/操作属于组合逻辑的线程号。\n请更换正确的线程号后再生成指令。");

    WriteResult r = writeInstructionLine(makeRecord(Jump, "L", 3, 1, {{"target", "S1"}}), context);
    EXPECT_EQ(r.errorTitle, QStringLiteral("生成失败"));
    EXPECT_EQ(r.errorText, jumpText);
    // A lower-case c head is not tested.
    EXPECT_EQ(writeInstructionLine(makeRecord(Jump, "c", 3, 1, {{"target", "S1"}}), context).line, QStringLiteral("c3_1[跳转]-->S1"));

    // Frame loop: the own thread first, then the target.
    r = writeInstructionLine(makeRecord(FrameLoop, "L", 3, 1, {{"mode", "帧环跳转"}, {"targetThread", "3"}}), context);
    // Own thread and target are both 3 here, so the words 自身线程号 are what proves that the own
    // thread was tested first. Using contains leaves the rest of the message free to change.
    EXPECT_TRUE(r.errorText.contains(QStringLiteral("自身线程号使用的线程号 3")));
    // The own thread is now 1 and passes, so the check of the target is reached.
    r = writeInstructionLine(makeRecord(FrameLoop, "L", 1, 1, {{"mode", "帧环等待"}, {"targetThread", "3"}}), context);
    EXPECT_TRUE(r.errorText.contains(QStringLiteral("等待/检测模式使用的线程号 3")));
    // The ends are given backwards on purpose. The range still covers 2 to 5 and thread 3 is found
    // in it.
    r = writeInstructionLine(makeRecord(FrameLoop, "L", 1, 1, {{"mode", "帧环控制"}, {"opMode", "多线程操作"}, {"startThread", "5"}, {"endThread", "2"}}),
                             context);
    // The message quotes the ends as entered, [5, 2], not in sorted order.
    EXPECT_EQ(r.errorText, QStringLiteral("当前为时序逻辑帧环控制-多线程模式，\n线程区间 [5, 2] 内的线程号 3 属于组合逻辑段，\n不允许在时序逻辑中操作属于组合逻辑的线程号。\n请调整起始/结束线程号的范围后再生成指令。"));
    // A record with one end of the range tests that end alone.
    for (const char* missing : {"startThread", "endThread"}) {
        // Both ends are 3, so whichever of them is removed, the one that stays still names the
        // owned thread.
        InstructionRecord one = makeRecord(FrameLoop, "L", 1, 1, {{"mode", "帧环控制"}, {"opMode", "多线程操作"}, {"startThread", "3"}, {"endThread", "3"}});
        // The key is taken out altogether instead of being set to an empty text, since a missing
        // end is the case under test.
        one.fields.remove(QString::fromUtf8(missing));
        r = writeInstructionLine(one, context);
        EXPECT_EQ(r.errorTitle, QStringLiteral("生成失败")) << missing;
        // The range message says 内的线程号 3, so finding 使用的线程号 3 shows that the wording for a single
        // thread was used and not the one for a range.
        EXPECT_TRUE(r.errorText.contains(QStringLiteral("使用的线程号 3"))) << missing;
    }
    // Combinational lines may name any thread; "c1" counts as combinational.
    r = writeInstructionLine(makeRecord(FrameLoop, "c1", 3, 1, {{"mode", "帧环检测"}, {"targetThread", "3"}, {"targetFrame", "2"}}), context);
    // Head "c1" and thread 3 are joined without a separator, hence "c13_1". The relation is
    // missing from the record and is written as 与.
    EXPECT_EQ(r.line, QStringLiteral("c13_1[帧环_检测_3_2_与]-->"));
    // Without a mode word the head says which kind the first mode is.
    r = writeInstructionLine(makeRecord(FrameLoop, "c1", 3, 1, {{"mode", ""}, {"targetThread", "3"}, {"targetFrame", "2"}}), context);
    EXPECT_EQ(r.line, QStringLiteral("c13_1[帧环_检测_3_2_与]-->"));
}

// User text may contain percent signs, and the writer has to treat them as plain characters in
// whatever position they arrive.
TEST(LineWriter, FillsValuesInOnePass)
{
    // Values holding "%1" or "%" stay as typed; chained substitution would
    // have replaced them by later arguments.
    struct Case {
        InstructionRecord record;
        const char* line;
    };
    // Each value carries a marker whose replacement would show in the line. If the signal "%1"
    // were put in first and the result filled again, the state would land inside the brackets. The
    // lone "%" operator stands between two such values to check that it does not join with the
    // text around it.
    const Case cases[] = {
        {makeRecord(Condition, "L", 1, 2, {{"signal", "%1"}, {"state", "%2"}, {"target", "A%3"}}), "L1_2[条件_%1]-->|%2|A%3-->"},
        {makeRecord(Logic, "L", 1, 1, {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "%9"}, {"param1", "%1"}, {"operator", "%"}, {"param2", "%2"}}),
         "L1_1[逻辑_赋值运算_运算_%9_=_%1_%_%2]-->"},
        {makeRecord(Control, "L", 1, 1, {{"object", "%1%2"}, {"control", "暂停"}}), "L1_1[控制_%1%2_暂停]-->"},
    };
    // The default context is enough, as no row is a delay and thread ownership plays no part.
    for (const Case& c : cases)
        EXPECT_EQ(writeInstructionLine(c.record, WriteContext()).line, QString::fromUtf8(c.line));
}

// A millisecond page writes whole 10 ms steps, the rest rounded down as
// its hint says; a 10 ms page writes its value as it is.
TEST(LineWriter, DelayUnitWritesWholeStepsRoundedDown)
{
    struct Case {
        // Milliseconds per unit of the page value: 1 for a page in milliseconds, 10 for a page
        // that already counts 10 ms steps.
        int unit;
        FieldList fields;
        const char* line;
    };
    // With unit 1 the value is divided by 10 and cut off: 1234 gives 123, 9 gives 0, and 655350
    // gives 65535, the largest word. In the hour-minute form only the subsecond is divided, so
    // 2009 becomes 200 while 75 minutes stay 75. Nothing is carried into the next larger place,
    // and parts that are left out print as 0. With unit 10 the values 15 and 200 go out unchanged.
    const Case cases[] = {
        {1, {{"mode", "数值模式"}, {"value", "150"}}, "L1_3[延时_数值模式_15]-->"},
        {1, {{"mode", "数值模式"}, {"value", "1234"}}, "L1_3[延时_数值模式_123]-->"},
        {1, {{"mode", "数值模式"}, {"value", "9"}}, "L1_3[延时_数值模式_0]-->"},
        {1, {{"mode", "数值模式"}, {"value", "655350"}}, "L1_3[延时_数值模式_65535]-->"},
        {1, {{"mode", "数值时分模式"}, {"hours", "1"}, {"subsecond", "990"}}, "L1_3[延时_数值时分模式_1:0:0:99]-->"},
        {1, {{"mode", "数值时分模式"}, {"subsecond", "123"}}, "L1_3[延时_数值时分模式_0:0:0:12]-->"},
        {1, {{"mode", "数值时分模式"}, {"minutes", "75"}, {"subsecond", "2009"}}, "L1_3[延时_数值时分模式_0:75:0:200]-->"},
        {10, {{"mode", "数值模式"}, {"value", "15"}}, "L1_3[延时_数值模式_15]-->"},
        {10, {{"mode", "数值时分模式"}, {"hours", "99"}, {"subsecond", "200"}}, "L1_3[延时_数值时分模式_99:0:0:200]-->"},
    };
    for (const Case& c : cases) {
        WriteContext context;
        // The unit belongs to the context and not to the record, so the same record can give
        // different lines; it must be set before the call.
        context.delayUnit = c.unit;
        EXPECT_EQ(writeInstructionLine(makeRecord(Delay, "L", 1, 3, c.fields), context).line, QString::fromUtf8(c.line));
    }
}

// Removing brackets depends on the type. A wait signal and a logic operand lose them, whereas the
// condition signal "[B3]" in the refusal table is rejected because of them.
TEST(LineWriter, SelectorTextsLoseTheirBrackets)
{
    // The state is left out and is written as 通, and the flag "0" appears as the last part of the
    // bracketed text.
    EXPECT_EQ(writeInstructionLine(makeRecord(Wait, "L", 1, 2, {{"objectType", "输入"}, {"signal", "[DI0.1]"}, {"useFlag", "0"}}), WriteContext()).line,
              QStringLiteral("L1_2[等待_输入_DI0.1_通_0]-->"));
    // Only the brackets around the text go; the blank inside "G 2" stays. The missing operator is
    // written as +.
    EXPECT_EQ(writeInstructionLine(makeRecord(Logic, "L", 1, 1, {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "[G1]"}, {"param1", "G 2"}, {"param2", "G3"}}),
                                   WriteContext()).line,
              QStringLiteral("L1_1[逻辑_赋值运算_运算_G1_=_G 2_+_G3]-->"));
}

// Accepted records with defaults, trimmed values and unusual choices, along with the two cases
// that give an empty line without an error.
TEST(LineWriter, OtherForms)
{
    struct Case {
        const char* name;
        InstructionRecord record;
        // An empty text stands for a record that produces no line, as with the unknown delay mode
        // and type 20. An unknown pipe mode does produce one, with the mode text as typed.
        const char* line;
    };
    // Pipe ids are read as numbers, so "00" counts as 0 and becomes P1. Each full-width comma of
    // an axis list turns into one blank, so "1，，3" prints two blanks. A missing sub mode keeps its
    // place, hence the double underscore after 逻辑比较. Clock parts are trimmed and empty ones become
    // *. A custom expression is trimmed too but may hold an underscore, as G2_a does. The last row
    // needs a lambda because it sets the type on a record directly and the table takes one
    // expression there.
    const Case cases[] = {
        {"empty jump target", makeRecord(Jump, "L", 1, 5, {{"target", ""}}), "L1_5[跳转]-->"},
        {"trigger calc", makeRecord(Trigger, "L", 1, 2, {{"objectType", "动作"}, {"object", "运算"}, {"signal", "G1=G2"}}), "L1_2[运算G1=G2]-->"},
        {"trigger multi axis", makeRecord(Trigger, "L", 1, 2, {{"objectType", "动作"}, {"object", "多轴"}, {"signal", "A1"}}), "L1_2[触发-A1]-->"},
        {"trigger bare action", makeRecord(Trigger, "L", 1, 2, {{"objectType", "动作"}, {"object", "x"}, {"signal", "A1"}}), "L1_2[动作]-->"},
        {"trigger without object", makeRecord(Trigger, "L", 1, 2, {{"objectType", "执行器"}, {"object", ""}}), "L1_2[触发_执行器_触发对象]-->"},
        {"empty range start", makeRecord(Trigger, "L", 1, 2, {{"objectType", "输出"}, {"portMode", "多端口模式"}, {"rangeStart", ""}, {"rangeEnd", "DO0.1"}}),
         "L1_2[触发_~DO0.1_通]-->"},
        {"unknown delay mode", makeRecord(Delay, "L", 1, 2, {{"mode", "其他"}}), ""},
        {"unknown pipe mode", makeRecord(Pipe, "L", 1, 2, {{"mode", "其他"}}), "L1_2[管道_其他]-->"},
        {"clock defaults", makeRecord(Clock, "C", 1, 1, {{"second", ""}, {"minute", " 5 "}}), "C1_1[时钟_*_5_*_*_*_*]-->"},
        // An empty hold register holds for what T0 holds.
        {"empty hold register", makeRecord(Hold, "C", 2, 8, {{"register", ""}}), "C2_8[保持_保持时间_T0]-->"},
        {"blank hold register", makeRecord(Hold, "C", 2, 8, {{"register", "  "}}), "C2_8[保持_保持时间_T0]-->"},
        {"hold register with blanks", makeRecord(Hold, "C", 2, 8, {{"register", " T5 "}}), "C2_8[保持_保持时间_T5]-->"},
        // The first frame-loop mode writes the kind it is named after, in either section.
        {"detect in a sequential line", makeRecord(FrameLoop, "L", 1, 3, {{"mode", "帧环检测"}, {"targetThread", "3"}, {"targetFrame", "1"}, {"relation", "或"}}),
         "L1_3[帧环_检测_3_1_或]-->"},
        {"wait in a combinational line", makeRecord(FrameLoop, "C", 1, 3, {{"mode", "帧环等待"}, {"targetThread", "2"}, {"targetFrame", "5"}}),
         "C1_3[帧环_等待_2_5]-->"},
        {"axis list with two commas", makeRecord(Motion, "L", 1, 2, {{"mode", "单轴等待"}, {"waitAxes", "1，，3"}, {"axisState", "运行状态"}}),
         "L1_2[运动_单轴等待_1  3_运行状态]-->"},
        // An empty register is the controller's first one, pipe 0 or none is pipe 1.
        {"empty data register", makeRecord(Pipe, "L", 1, 2, {{"mode", "数据转位"}, {"dataRegister", " "}}),
         "L1_2[管道_数据转位_G0_=>_DO0.0->DO0.0]-->"},
        {"empty pipe-in register", makeRecord(Pipe, "L", 1, 2, {{"mode", "数据入管"}, {"inRegister", ""}, {"inPipeId", "2"}}),
         "L1_2[管道_数据入管_G0=>P2]-->"},
        {"pipe id 0", makeRecord(Pipe, "L", 1, 2, {{"mode", "数据入管"}, {"inRegister", "V3"}, {"inPipeId", "00"}}),
         "L1_2[管道_数据入管_V3=>P1]-->"},
        {"empty pipe-out id", makeRecord(Pipe, "L", 1, 2, {{"mode", "数据出管"}, {"outRegister", "W1"}, {"outPipeId", ""}}),
         "L1_2[管道_数据出管_P1=>W1]-->"},
        {"flag ports", makeRecord(Pipe, "L", 1, 2, {{"mode", "数据转位"}, {"dataRegister", "G5"}, {"startPort", "B1"}, {"endPort", "B16"}}),
         "L1_2[管道_数据转位_G5_=>_B1->B16]-->"},
        {"flag map beyond the list", makeRecord(Logic, "L", 1, 1, {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "<"}, {"compare", "0"},
                                                                {"enableMode", "标志映射"}, {"flagMap", "B12"}}),
         "L1_1[逻辑_逻辑比较__G1_<_0_标志映射_B12]-->"},
        {"logic custom operation", makeRecord(Logic, "L", 2, 5, {{"mode", "自定义运算"}, {"expression", " G1=G2_a "}}),
         "L2_5[逻辑_自定义运算_G1=G2_a]-->"},
        {"operation function of the logic list", makeRecord(CombLogic, "C", 1, 1, {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"},
                                                                              {"factor", ""}, {"function", "cos"}, {"funcParam2", "G2"}}),
         "C1_1[运算_赋值运算_函数_G1_=_1*cos(G2)]-->"},
        {"type outside 0..19", [] { InstructionRecord r; r.type = 20; return r; }(), ""},
    };
    // One context can serve the whole table: the only delay row stops at its unknown mode, so the
    // delay unit does not matter.
    WriteContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteResult r = writeInstructionLine(c.record, context);
        EXPECT_EQ(r.line, QString::fromUtf8(c.line));
        // This separates a silent empty line from a refusal, which would have the same line but a
        // filled error text.
        EXPECT_EQ(r.errorText, QString());
    }
}

}  // namespace
