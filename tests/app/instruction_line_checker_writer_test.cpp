// Lines written by the instruction editor's line writer from valid fields
// pass the checker, for every instruction type.
#include "instruction_line_checker_fixture.h"
#include "language/family_fpga.h"

#include "language/instruction_line_writer.h"
#include "language/instruction_record.h"

namespace {

// Holds the line writer, the checker and the encoder to the same set of instruction forms. A case
// lists an instruction type and the fields to change; they are laid over the page's default
// record, the writer turns the record into a line, and that line must pass the checker against a
// prepared node and then encode in a small program. Other tests go the opposite way and demand
// that the writer refuses a choice with a message. The last test takes the default records
// themselves, apart from mode, thread and frame.
struct WrittenCase {
    InstructionType type;
    const char* head;   // "" = the page's default head
    // An initializer_list refers to its elements without owning them, so a case is usable only
    // while the braced list it was written in lives: for the duration of the call when passed as
    // an argument, for the whole test when held in a local array.
    std::initializer_list<std::pair<const char*, const char*>> fields;
};

InstructionRecord recordOf(const WrittenCase& c)
{
    // Starting from the defaults lets a case name just the fields that matter to it; the stop case
    // names none at all.
    InstructionRecord r = defaultRecord(c.type);
    if (*c.head)
        r.head = QString::fromUtf8(c.head);
    // Thread 1 is the sequential thread of the node's program, where the targets A1 and 夹紧 are
    // declared. Another number would make the checker refuse the lines that jump to them by name.
    r.thread = 1;
    r.frame = 1;
    for (const auto& [key, value] : c.fields)
        r.set(QString::fromUtf8(key), QString::fromUtf8(value));
    return r;
}

class WrittenLineTest : public LineCheckerTest {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so it has to be called by hand, and first, before
        // the fixture's helpers are used.
        LineCheckerTest::SetUp();
        // Thread 1 offers frames 1 and 2 as numbered targets, and A1 and 夹紧 as named ones in
        // frames 8 and 9; thread 2 is a combinational section. Changing a name or number here can
        // break cases far below that refer to it.
        node = makeNode(QStringLiteral("上料"), {QStringLiteral("A1"), QStringLiteral("就绪")}, {QStringLiteral("夹紧")},
                        QStringLiteral("L1_T1([时序逻辑_段头])-->\n"
                                       "L1_1[等待_动作]-->\n"
                                       "L1_2[延时_数值模式_10]-->\n"
                                       "A1[1_8_状态]-->\n"
                                       "夹紧[1_9_动作]-->\n"
                                       "E1_T1([时序逻辑_段尾])\n"
                                       "C2_T2((组合逻辑_段头))-->\n"
                                       "F2_T2((组合逻辑_段尾))"));
        auto press = makeNode(QStringLiteral("压装"), {QStringLiteral("完成")}, {QStringLiteral("压下")});
        // The node is the source of this link, whereas it is the receiving end of the actuator's
        // link below. Cases that name 压装 rely on its state 完成 and its action 压下.
        wire(node, press);
        // The actuator the trigger line names feeds the node.
        wire(makeNode(QStringLiteral("电机1"), {}, {QStringLiteral("启动")}), node);
        // G10 to G13 must all exist, since the timed delay starting at G10 reads four registers in
        // a row. The others are operands of single cases, such as G5 for the plain register delay
        // and G0 for the EtherCAT speed.
        for (int i : {0, 1, 2, 3, 5, 10, 11, 12, 13})
            addGlobal(QStringLiteral("G"), i);
        addGlobal(QStringLiteral("V"), 1);
        addGlobal(QStringLiteral("V"), 2);
        addGlobal(QStringLiteral("C"), 3);
        addGlobal(QStringLiteral("T"), 0);
    }

    void expectWrittenLinesPass(std::initializer_list<WrittenCase> cases)
    {
        WriteContext context;
        for (const WrittenCase& c : cases) {
            const WriteResult written = writeInstructionLine(recordOf(c), context);
            // A failed ASSERT leaves this helper only: the remaining cases of the list are
            // skipped, but the calling test carries on. The check and the encoding below need a
            // written line, so nothing is gained by going on with this case.
            ASSERT_TRUE(written.ok()) << "type " << c.type << ": " << written.errorText.toStdString();
            EXPECT_EQ(check(written.line, node), QString()) << "written: " << written.line.toStdString();
            expectEncodes(written.line);
        }
    }

    // The written line encodes in a program of the node's section of its
    // kind, where the thread declares the targets the pages default to.
    void expectEncodes(const QString& line)
    {
        // In these declarations %1 stands where the thread number goes, as in A1[1_8_状态] of SetUp,
        // so the same text serves whichever thread the section has.
        const QList<encoding::RefusedLine> refused =
            encoderRefusals(sectionProgram(line, QStringLiteral("A1[%1_8_状态]-->\n夹紧[%1_9_动作]-->")), node);
        // An empty list is the pass. Each refusal becomes its own non-fatal failure with its
        // reason, so one run shows them all.
        for (const encoding::RefusedLine& r : refused)
            ADD_FAILURE() << "written line not encoded: " << r.text.toStdString() << " (" << r.reason.toStdString() << ")";
    }

    // Set in SetUp and passed to each check. It must not be null: without a node the checker
    // accepts jump targets it cannot look up, and the cases would prove less.
    std::shared_ptr<Node> node;
};

TEST_F(WrittenLineTest, SignalsAndFlow)
{
    // The condition aimed at frame 3 passes although no line of the node has that frame, because a
    // condition takes a frame reference as it is. The jump is held against the program, so it uses
    // frame 2, which the line L1_2 provides.
    expectWrittenLinesPass({
        {Wait, "", {{"objectType", "输入"}, {"signal", "DI0.1"}, {"state", "通"}, {"timeout", "100"},
                    {"useFlag", "1"}, {"flag", "B0"}, {"useRelation", "1"}, {"relation", "与"}}},
        {Wait, "", {{"objectType", "输出"}, {"signal", "DO1.2"}, {"state", "断"}, {"useFlag", "0"}}},
        {Wait, "", {{"objectType", "标志"}, {"signal", "B3"}, {"useFlag", "0"}, {"useRelation", "1"}, {"relation", "非"}}},
        {Wait, "", {{"objectType", "传感器"}, {"signal", "S1"}}},
        {Wait, "", {{"objectType", "对象"}, {"signal", "压装"}, {"state", "完成"}}},
        {Wait, "", {{"objectType", "动作"}}},
        {Wait, "", {{"objectType", "状态"}, {"signal", "就绪"}, {"timeout", "50"}}},
        {Trigger, "", {{"objectType", "输出"}, {"object", "DO0.1"}, {"signal", "通"}}},
        {Trigger, "", {{"objectType", "输出"}, {"portMode", "多端口模式"}, {"rangeStart", "DO0.0"}, {"rangeEnd", "DO0.7"}}},
        {Trigger, "C", {{"objectType", "标志"}, {"portMode", "多端口模式"}, {"rangeStart", "B0"}, {"rangeEnd", "B4"},
                        {"rangeSignal", "断"}}},
        {Trigger, "", {{"objectType", "标志"}, {"object", "B1"}, {"signal", "取反"}}},
        {Trigger, "", {{"objectType", "对象"}, {"object", "压装"}, {"signal", "压下"}}},
        {Trigger, "", {{"objectType", "执行器"}, {"object", "电机1"}, {"signal", "启动"}}},
        {Delay, "", {{"mode", "数值模式"}, {"value", "50"}}},
        {Delay, "", {{"mode", "数值时分模式"}, {"hours", "1"}, {"minutes", "2"}, {"seconds", "3"}, {"subsecond", "40"}}},
        {Delay, "", {{"mode", "单寄存器模式"}, {"regType", "G"}, {"regIndex", "5"}}},
        {Delay, "", {{"mode", "寄存器时分模式"}, {"hmRegType", "G"}, {"hmRegIndex", "10"}, {"dispHours", "1"}}},
        {Condition, "", {{"signal", "DI0.0"}, {"state", "通"}, {"target", "A1"}}},
        {Condition, "C", {{"signal", "B2"}, {"state", "断"}, {"otherFrame", "1"}, {"otherFrameNumber", "3"}}},
        {Count, "", {{"mode", "数值模式"}, {"value", "10"}, {"target", "A1"}}},
        {Count, "", {{"mode", "寄存器模式"}, {"regType", "G"}, {"regIndex", "3"}, {"otherFrame", "1"}, {"otherFrameNumber", "2"}}},
        {CombCount, "", {{"regType", "C"}, {"regIndex", "3"}}},
        {Jump, "", {{"target", "夹紧"}}},
        {Jump, "", {{"otherFrame", "1"}, {"otherFrameNumber", "2"}}},
        {Stop, "", {}},
        {If, "", {{"objectType", "输入"}, {"signal", "DI0.0"}, {"state", "上升沿"}, {"relation", "与"}}},
        {If, "", {{"objectType", "对象"}, {"signal", "压装"}, {"state", "完成"}, {"relation", "或"}}},
        {Hold, "", {{"register", "T0"}}},
        {Control, "", {{"object", "压装"}, {"control", "恢复"}}},
        {Clock, "", {{"second", "0"}, {"minute", "30"}, {"hour", "8-17"}}},
    });
}

TEST_F(WrittenLineTest, LogicFramesPipesAndMotion)
{
    // Under head C a frame loop may name thread 5, frame 9, which the node does not have. Axis
    // lists pass with full-width commas as well as with a space. The coder ratios 0 and 65535 fit
    // one word, and both ratios of a line share one source: two constants, two G or two V
    // registers.
    expectWrittenLinesPass({
        {Logic, "", {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "G2"}, {"operator", "+"},
                     {"param2", "5"}}},
        {Logic, "", {{"mode", "赋值运算"}, {"subMode", "函数"}, {"funcAssign", "G1"}, {"factor", "2"}, {"function", "Rcir"},
                     {"funcParam2", "G2"}}},
        {Logic, "", {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", ">="}, {"compare", "100"}, {"enableMode", "不启用"}}},
        {Logic, "", {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "=="}, {"compare", "G2"}, {"enableMode", "标志映射"},
                     {"flagMap", "B3"}}},
        {Logic, "", {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "!="}, {"compare", "G2"}, {"enableMode", "帧号跳转"},
                     {"frameJump", "2"}}},
        {CombLogic, "", {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "35"}, {"operator", "*"},
                         {"param2", "G2"}}},
        {CombLogic, "", {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"factor", "3"}, {"function", "cosJ"},
                         {"funcParam2", "G2"}}},
        {CombLogic, "", {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "<"}, {"compare", "G2"}, {"relation", "与"}}},
        {CombLogic, "", {{"mode", "自定义运算"}, {"expression", "G1=G2+G3*2"}}},
        {FrameLoop, "", {{"mode", "帧环等待"}, {"targetThread", "1"}, {"targetFrame", "2"}}},
        {FrameLoop, "", {{"mode", "帧环跳转"}, {"targetThread", "1"}, {"targetFrame", "1"}}},
        {FrameLoop, "C", {{"mode", "帧环跳转"}, {"targetThread", "5"}, {"targetFrame", "9"}}},
        {FrameLoop, "", {{"mode", "帧环控制"}, {"opMode", "单线程操作"}, {"opThread", "1"}, {"control", "暂停"}}},
        {FrameLoop, "C", {{"mode", "帧环控制"}, {"opMode", "多线程操作"}, {"startThread", "1"}, {"endThread", "3"},
                          {"control", "停止"}}},
        {Pipe, "", {{"mode", "状态移位"}, {"startBit", "B1"}, {"direction", "右移"}, {"endBit", "B9"}}},
        {Pipe, "", {{"mode", "数据转位"}, {"dataRegister", "V1"}, {"startPort", "DO0.0"}, {"endPort", "DO0.7"}}},
        {Pipe, "", {{"mode", "数据转位"}, {"dataRegister", "G1"}, {"startPort", "B1"}, {"endPort", "B8"}}},
        {Pipe, "C", {{"mode", "数据入管"}, {"inRegister", "V2"}, {"inPipeId", "3"}}},
        {Pipe, "", {{"mode", "数据出管"}, {"outRegister", "G1"}, {"outPipeId", "1"}}},
        {Motion, "", {{"mode", "速度控制"}, {"axes", "1，2，6"}, {"speedType", "插补速度"}, {"ratioMode", "常数值"},
                      {"ratioValue", "100"}}},
        {Motion, "", {{"mode", "速度控制"}, {"axes", "3"}, {"speedType", "插补速度"}, {"ratioMode", "寄存器模式"},
                      {"ratioRegType", "V"}, {"ratioRegIndex", "2"}}},
        {Motion, "", {{"mode", "单轴运动"}, {"axis", "1"}, {"manner", "DMA增量"}, {"direction", "正向"},
                      {"dispMode", "常数值"}, {"dispValue", "100"}}},
        {Motion, "", {{"mode", "单轴运动"}, {"axis", "4"}, {"manner", "DMA绝对"}, {"direction", "反向"},
                      {"dispMode", "寄存器"}, {"dispRegType", "V"}, {"dispRegIndex", "1"}}},
        {Motion, "", {{"mode", "单轴等待"}, {"waitAxes", "1，2"}, {"axisState", "停止状态"}}},
        {Motion, "", {{"mode", "单轴操作"}, {"opAxes", "2"}, {"operation", "减速停止"}}},
        {Motion, "", {{"mode", "单轴操作"}, {"opAxes", "2"}, {"operation", "回零"}, {"homingMode", "以当前位置为原点"}}},
        {Motion, "", {{"mode", "多轴运动"}, {"multiAxis", "1 2_DMA绝对_正向_常数值_1:100_2:200"}}},
        // As the multi-axis dialog composes them.
        {Motion, "", {{"mode", "多轴运动"}, {"multiAxis", "1，3_普通增量_正向_常数值_1:1000_3:500"}}},
        {Motion, "", {{"mode", "多轴运动"}, {"multiAxis", "1，2_DMA增量_反向_寄存器值_1:V1_2:V2"}}},
        {Interpolation, "", {{"mode", "线性插补"}, {"coordVar", "K1"}, {"endValue", "100"}}},
        {Interpolation, "", {{"mode", "坐标切换"}, {"coordVar", "K2"}}},
        {Encode, "", {{"encoderNo", "1"}, {"axisRatio", "1"}, {"encoderRatio", "2"}}},
        {Encode, "", {{"encoderNo", "1"}, {"axisRatio", "0"}, {"encoderRatio", "65535"}}},
        {Encode, "", {{"mode", "位置跟随"}, {"encoderNo", "E2"}, {"axisRatio", "G1"}, {"encoderRatio", "G2"}}},
        {Encode, "", {{"encoderNo", "E1"}, {"axisRatio", "V1"}, {"encoderRatio", "V2"}}},
    });
}

// Forms the encoder codes and the writer writes, which the checker once
// refused.
TEST_F(WrittenLineTest, EncodableFormsThatOnceFailedTheCheck)
{
    // The EtherCAT position case reads W0, which SetUp does not provide; without it the checker
    // would report the register as not configured.
    addGlobal(QStringLiteral("W"), 0);
    expectWrittenLinesPass({
        {FrameLoop, "C", {{"mode", "帧环检测"}, {"targetThread", "1"}, {"targetFrame", "2"}, {"relation", "与"}}},
        {FrameLoop, "C", {{"mode", "帧环检测"}, {"targetThread", "4"}, {"targetFrame", "7"}, {"relation", "或"}}},
        {Motion, "", {{"mode", "单轴操作"}, {"opAxes", "1，2"}, {"operation", "回零"}, {"homingMode", "机械回零"},
                      {"side", "正侧"}}},
        {Motion, "", {{"mode", "单轴操作"}, {"opAxes", "3"}, {"operation", "回零"}, {"homingMode", "机械回零"},
                      {"side", "负侧"}}},
        {Motion, "", {{"mode", "速度控制"}, {"axes", "1，2"}, {"speedType", "DMA速度"}, {"ratioMode", "常数值"},
                      {"ratioValue", "50"}}},
        {Motion, "", {{"mode", "EtherCAT运动"}, {"ecAxis", "1"}, {"ecControlMode", "速度控制"}, {"ecSpeedSource", "常数值"},
                      {"ecSpeed", "-300"}}},
        {Motion, "", {{"mode", "EtherCAT运动"}, {"ecAxis", "2"}, {"ecControlMode", "速度控制"}, {"ecSpeedSource", "寄存器"},
                      {"ecSpeedReg", "G0"}}},
        {Motion, "", {{"mode", "EtherCAT运动"}, {"ecAxis", "3"}, {"ecControlMode", "位置控制"}, {"ecUpdateMode", "立即"},
                      {"ecPosCommand", "相对位置"}, {"ecDirection", "反向"}, {"ecPosSource", "常数值"}, {"ecPosition", "500"}}},
        {Motion, "", {{"mode", "EtherCAT运动"}, {"ecAxis", "4"}, {"ecControlMode", "位置控制"}, {"ecUpdateMode", "非立即"},
                      {"ecPosCommand", "绝对位置"}, {"ecDirection", "正向"}, {"ecPosSource", "寄存器"}, {"ecPosReg", "W0"}}},
        {CombLogic, "", {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"factor", "2"}, {"function", "sinJ"},
                         {"funcParam2", "G2"}}},
    });
}

// Choices that neither the checker nor the encoder can carry are refused by
// the writer, naming the field, instead of writing a line that fails later.
TEST_F(WrittenLineTest, ChoicesWithoutAnEncodableFormAreRefused)
{
    // Registers such as V1, T0, C3 and G3 exist in SetUp, so these refusals concern the form and
    // not a missing register. The two count types mirror each other: the sequential count refuses
    // C, the combinational one refuses G. For FPGA lines, blocks that start at W0 and W1, or at
    // W10 and W11, share a word.
    const WrittenCase refused[] = {
        {Motion, "", {{"mode", "多轴运动"}, {"multiAxis", ""}}},
        {CombLogic, "", {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"function", "tanJ"}, {"funcParam2", "G2"}}},
        {CombLogic, "", {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"function", "maxJ"}, {"funcParam2", "G2"}}},
        {Delay, "", {{"mode", "单寄存器模式"}, {"regType", "V"}, {"regIndex", "1"}}},
        {Delay, "", {{"mode", "单寄存器模式"}, {"regType", "T"}, {"regIndex", "0"}}},
        {Delay, "", {{"mode", "寄存器时分模式"}, {"hmRegType", "C"}, {"hmRegIndex", "3"}}},
        {Count, "", {{"mode", "寄存器模式"}, {"regType", "V"}, {"regIndex", "2"}, {"target", "A1"}}},
        {Count, "", {{"mode", "寄存器模式"}, {"regType", "C"}, {"regIndex", "3"}, {"target", "A1"}}},
        {CombCount, "", {{"regType", "G"}, {"regIndex", "3"}}},
        {CombCount, "", {{"regType", "V"}, {"regIndex", "1"}}},
        {Condition, "", {{"signal", "DI0.0"}, {"state", "上升沿"}, {"target", "A1"}}},
        {Condition, "", {{"signal", "B2"}, {"state", "下降沿"}, {"target", "A1"}}},
        // Constants live in one 16-bit word of the controller.
        {CombLogic, "", {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "3.5"}, {"operator", "*"},
                         {"param2", "G2"}}},
        {Logic, "", {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "<="}, {"compare", "2.5"}, {"enableMode", "不启用"}}},
        // Combinational sections have no data-to-bits record.
        {Pipe, "C", {{"mode", "数据转位"}, {"dataRegister", "V1"}, {"startPort", "DO0.0"}, {"endPort", "B7"}}},
        // Both ratios come from one source: constants, G or V registers.
        {Encode, "", {{"encoderNo", "1"}, {"axisRatio", "G1"}, {"encoderRatio", "10"}}},
        {Encode, "", {{"encoderNo", "1"}, {"axisRatio", "G1"}, {"encoderRatio", "V2"}}},
        // A ratio constant is one word of the record.
        {Encode, "", {{"encoderNo", "1"}, {"axisRatio", "65536"}, {"encoderRatio", "2"}}},
        {Encode, "", {{"encoderNo", "1"}, {"axisRatio", "W1"}, {"encoderRatio", "W2"}}},
        // The W blocks of one FPGA line must neither overlap nor leave W0-W239.
        {Fpga, "", {{"mode", "直线插补参数设置"}, {"p6", "0"}, {"p9", "1"}}},
        {Fpga, "", {{"mode", "圆弧插补参数设置"}, {"p7", "10"}, {"p10", "11"}}},
        {Fpga, "", {{"mode", "回零参数设置"}, {"p7", "238"}}},
    };
    WriteContext context;
    for (const WrittenCase& c : refused) {
        const WriteResult written = writeInstructionLine(recordOf(c), context);
        // The checks in this loop are non-fatal, so one choice that is wrongly written does not
        // hide the ones after it.
        EXPECT_FALSE(written.ok()) << "type " << c.type << " wrote " << written.line.toStdString();
        EXPECT_EQ(written.errorTitle, QStringLiteral("输入错误")) << "type " << c.type;
        // The opening quote marks a quoted name in the message. Asking for the quote alone keeps
        // the test independent of the exact wording.
        EXPECT_TRUE(written.errorText.contains(QStringLiteral("“"))) << written.errorText.toStdString();
    }
}

// Page defaults, with the second W block of the interpolation modes moved
// clear of the first.
TEST_F(WrittenLineTest, FpgaModesWithTheirPageDefaults)
{
    struct FpgaCase {
        const char* mode;
        std::initializer_list<std::pair<int, const char*>> values;   // 1-based parameter, value
    };
    // For homing, 237 is the last start that fits: the block takes three words and ends at W239,
    // whereas 238 is among the refused cases. The last arc case puts the second block below the
    // first, so their order does not matter as long as they stay apart.
    const FpgaCase cases[] = {
        {"回零参数设置", {}},
        {"回零参数设置", {{7, "237"}}},
        {"运动控制参数设置", {}},
        {"直线插补参数设置", {{9, "2"}}},
        {"圆弧插补参数设置", {{10, "2"}}},
        {"圆弧插补参数设置", {{7, "20"}, {10, "0"}}},
    };
    for (const FpgaCase& c : cases) {
        const QString mode = QString::fromUtf8(c.mode);
        InstructionRecord r = defaultRecord(Fpga);
        r.set(QStringLiteral("mode"), mode);
        const QList<FpgaParameter>& params = fpgaParameters(mode);
        // Keys count from 1 while the list counts from 0, so index 0 fills p1. A number gets its
        // minimum but never less than zero: a minimum of -5 gives 0, a minimum of 1 gives 1. A
        // choice gets its first item, or an empty string if it has none.
        for (int i = 0; i < params.size(); ++i)
            r.set(QStringLiteral("p%1").arg(i + 1), params.at(i).kind == FieldKind::Number
                                                       ? QString::number(qMax<qint64>(0, params.at(i).minimum))
                                                       : params.at(i).items.value(0));
        // The overrides come after the loop above, which has written every parameter and would
        // otherwise replace them.
        for (const auto& [parameter, value] : c.values)
            r.set(QStringLiteral("p%1").arg(parameter), QString::fromUtf8(value));
        const WriteResult written = writeInstructionLine(r, WriteContext());
        ASSERT_TRUE(written.ok()) << c.mode << ": " << written.errorText.toStdString();
        EXPECT_EQ(check(written.line, node), QString()) << written.line.toStdString();
        expectEncodes(written.line);
    }
}

} // namespace

namespace {

// What a page shows before the user types: its default record (each FPGA
// mode's own starting values) is written, passes the checker and encodes.
// The pages that start without the signal or register they act on are
// refused by the writer or the checker until the user names one, never
// passed to fail in the encoder.
TEST_F(WrittenLineTest, PageDefaultsPassAndEncode)
{
    // An empty hold register is T0, which the project holds here.
    const QList<int> startEmpty{Wait, Trigger, Condition, If, Logic, CombLogic, Interpolation, Encode, Control};
    // SetUp provides only C3; the checker refuses a register that is configured nowhere, so a
    // default record that names C0 needs it here.
    addGlobal(QStringLiteral("C"), 0);
    WriteContext context;
    QList<InstructionRecord> records;
    // Running over the type numbers brings a newly added type into this test by itself. It must
    // then either pass with its defaults or be listed in startEmpty.
    for (int type = 0; type < kInstructionTypeCount; ++type)
        records << defaultRecord(type);
    // Every motion mode but the multi-axis one, which its dialog composes.
    for (const char* mode : {"单轴运动", "单轴等待", "单轴操作", "EtherCAT运动", "慢压指令"}) {
        InstructionRecord r = defaultRecord(Motion);
        // Only the mode changes here; the other motion fields keep their defaults, so these
        // starting values have to suit each listed mode.
        r.set(QStringLiteral("mode"), QString::fromUtf8(mode));
        records << r;
    }
    for (const char* mode : {"运动控制参数设置", "直线插补参数设置", "圆弧插补参数设置"}) {
        InstructionRecord r = defaultRecord(Fpga);
        r.set(QStringLiteral("mode"), QString::fromUtf8(mode));
        // The function receives nothing but the record, so the mode has to be set before this call
        // for the values to belong to it.
        applyFpgaModeDefaults(r);
        records << r;
    }
    // The loop takes a copy, since thread and frame are changed for writing while the list keeps
    // the untouched defaults.
    for (InstructionRecord r : records) {
        r.thread = 1;
        r.frame = 1;
        const WriteResult written = writeInstructionLine(r, context);
        if (startEmpty.contains(r.type)) {
            // Either stage may refuse: the writer with a text that is not empty, or, if a line was
            // written, the checker with a message. A line that passes both fails the test, and
            // encoding is not tried for these types.
            EXPECT_TRUE(!written.ok() ? !written.errorText.isEmpty() : !check(written.line, node).isEmpty())
                << "written: " << written.line.toStdString();
            continue;
        }
        // This ASSERT stands in the test body, so the first default record that cannot be written
        // ends the whole test.
        ASSERT_TRUE(written.ok()) << instructionTypeName(r.type).toStdString() << ": " << written.errorText.toStdString();
        EXPECT_EQ(check(written.line, node), QString()) << "written: " << written.line.toStdString();
        expectEncodes(written.line);
    }
}

} // namespace
