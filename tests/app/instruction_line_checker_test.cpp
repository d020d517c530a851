// The checker's entry, the end of its chain and the lookups that several
// families share: flag aliases, the one-message register existence check
// and the collecting register lookup.
#include "instruction_line_checker_fixture.h"

#include "language/instruction_line_checker_context.h"
#include "support/log_capture.h"

namespace {

TEST_F(LineCheckerTest, EntryAndEndOfChain)
{
    auto node = makeNode(QStringLiteral("上料"), {QStringLiteral("A")});
    expectAll(node, {
        {"", ""},
        {"   \t ", ""},
        {"L2_T1([时序逻辑_段头])-->", ""},
        {"C3_T2((组合逻辑_段头))-->", ""},
        {"E2_T1([时序逻辑_段尾])", ""},
        {"F3_T2((组合逻辑_段尾))", ""},
        // The section patterns are not anchored.
        {"前文 E3_T2([abc段尾]) 后文", ""},
        // A header without its thread part is no section line.
        {"L1([时序逻辑_段头])-->", "指令格式不正确"},
        {"// 注释", ""},
        {"# 注释", ""},
        {"END", ""},
        {"end", ""},
        {"  End  ", ""},
        {"Ende", "指令格式不正确"},
        {"%注释", "指令格式不正确"},
        {"随便写的", "指令格式不正确"},
        // A value-mode delay under head C passes every delay form.
        {"C1_1[延时_数值模式_10]-->", "指令格式不正确"},
        {"  L1_1[延时_数值模式_10]-->  ", ""},
        // A line with the words of two families is decided by the one tried
        // first, whichever family its own head names.
        {"L1_1[运动_速度控制_1_轴速度_5]-->[停止_时序停止]", "停止指令格式错误：合法形式为 L<x>_<y>[停止_时序停止]-->"},
        {"C1_1[如果_输入_DI0.0_通_与]-->[控制_上料_暂停]",
         "控制指令格式错误：应为 L<x>_<y>[控制_<对象>_<控制模式>]-->（各字段不可为空，控制模式 ∈ 暂停/恢复/停止/运行）"},
        {"L1_1[帧环_跳转_1_1]-->[逻辑_逻辑比较_x]",
         "逻辑_逻辑比较格式错误：应为 L<x>_<y>[逻辑_逻辑比较__<参数1>_<比较符>_<参数2>]-->（可选追加 _标志映射_B<n> 或 "
         "_帧号跳转_<帧号>；各字段不可为空）"},
    });
}

TEST_F(LineCheckerTest, NullNodeAcceptsDeclarations)
{
    EXPECT_EQ(check(QStringLiteral("A[1_1_状态]-->"), nullptr), QString());
    EXPECT_EQ(check(QStringLiteral("B[1_1_动作]-->"), nullptr), QString());
    EXPECT_EQ(check(QStringLiteral("随便写的"), nullptr), QStringLiteral("指令格式不正确"));
}

TEST_F(LineCheckerTest, ExistenceCheckOfOneRegister)
{
    auto feeder = makeNode(QStringLiteral("上料"));
    auto press = makeNode(QStringLiteral("压装"));
    auto untitled = makeNode(QString());
    addGlobal(QStringLiteral("G"), 1);
    addLocal(QStringLiteral("G"), 2, press);
    addLocal(QStringLiteral("G"), 3, feeder);
    addLocalById(QStringLiteral("G"), 4, QStringLiteral("77"));   // a node that is gone
    addLocal(QStringLiteral("G"), 6, untitled);

    expectAll(press, {
        {"L1_1[延时_单寄存器模式_G1]-->", ""},
        {"L1_1[延时_单寄存器模式_G2]-->", ""},
        {"L1_1[延时_单寄存器模式_G3]-->",
         "延时_单寄存器模式校验失败：延时_单寄存器模式\"G3\"已在其他节点\"上料\"的局部变量中配置，本节点不可引用"},
        {"L1_1[延时_单寄存器模式_G4]-->",
         "延时_单寄存器模式校验失败：延时_单寄存器模式\"G4\"已在其他节点\"节点ID=77\"的局部变量中配置，本节点不可引用"},
        {"L1_1[延时_单寄存器模式_G5]-->",
         "延时_单寄存器模式校验失败：延时_单寄存器模式\"G5\"未在全局变量或当前节点的局部变量中配置"},
    });

    // A node without a title is named by its id.
    EXPECT_EQ(check(QStringLiteral("L1_1[延时_单寄存器模式_G6]-->"), press),
              QStringLiteral("延时_单寄存器模式校验失败：延时_单寄存器模式\"G6\"已在其他节点\"节点ID=%1\"的局部变量中配置，本节点不可引用")
                  .arg(untitled->id));

    // Without a node only the globals count.
    EXPECT_EQ(check(QStringLiteral("L1_1[延时_单寄存器模式_G2]-->"), nullptr),
              QStringLiteral("延时_单寄存器模式校验失败：延时_单寄存器模式\"G2\"已在其他节点\"压装\"的局部变量中配置，本节点不可引用"));

    // Without a scene the other node is named by its id.
    InstructionLineChecker noScene;
    EXPECT_EQ(noScene.validateInstructionFormat(QStringLiteral("L1_1[延时_单寄存器模式_G3]-->"), press),
              QStringLiteral("延时_单寄存器模式校验失败：延时_单寄存器模式\"G3\"已在其他节点\"节点ID=%1\"的局部变量中配置，本节点不可引用")
                  .arg(feeder->id));

    // Without a store every register is present.
    InstructionLineChecker noStore(scene);
    noStore.setVariableStore(nullptr);
    EXPECT_EQ(noStore.validateInstructionFormat(QStringLiteral("L1_1[延时_单寄存器模式_G5]-->"), press), QString());
}

TEST_F(LineCheckerTest, ExistenceCheckLogsItsOutcome)
{
    auto node = makeNode(QStringLiteral("上料"));
    addGlobal(QStringLiteral("G"), 1);
    testsupport::LogCapture capture;
    EXPECT_EQ(check(QStringLiteral("L1_1[延时_单寄存器模式_G1]-->"), node), QString());
    EXPECT_TRUE(capture.contains(QStringLiteral("[validate] 延时_单寄存器模式: G1 命中全局或当前节点局部")));
    check(QStringLiteral("L1_1[延时_单寄存器模式_G9]-->"), node);
    EXPECT_EQ(capture.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("[validate] 延时_单寄存器模式\"G9\"未在全局变量或当前节点的局部变量中配置")});
}

// The collecting lookup, seen through the logic assignment.
TEST_F(LineCheckerTest, CollectingRegisterLookup)
{
    auto feeder = makeNode(QStringLiteral("上料"));
    auto press = makeNode(QStringLiteral("压装"));
    addGlobal(QStringLiteral("G"), 1);
    addGlobal(QStringLiteral("G"), 12);
    addLocal(QStringLiteral("G"), 12, feeder);     // also global: found as global
    addLocal(QStringLiteral("G"), 13, feeder);     // only a local of 上料
    addLocalById(QStringLiteral("G"), 14, QStringLiteral("7"));   // owner gone
    addLocal(QStringLiteral("W"), 2, press);

    expectAll(press, {
        {"L1_2[逻辑_赋值运算_运算_G1_=_G12_+_W2]-->", ""},
        // One text per label: the same foreign register in two fields is named twice.
        {"L1_2[逻辑_赋值运算_运算_G1_=_G13_+_G13]-->",
         "逻辑_赋值运算格式错误：参数1\"G13\"已在其他节点\"上料\"的局部变量中配置，本节点不可引用；"
         "逻辑_赋值运算格式错误：参数2\"G13\"已在其他节点\"上料\"的局部变量中配置，本节点不可引用"},
        {"L1_2[逻辑_赋值运算_运算_G1_=_G14_+_5]-->",
         "逻辑_赋值运算格式错误：参数1\"G14\"已在其他节点\"节点ID=7\"的局部变量中配置，本节点不可引用"},
        // A register found nowhere is listed once, however often it occurs.
        {"L1_2[逻辑_赋值运算_运算_G5_=_G5_+_G5]-->",
         "逻辑_赋值运算错误：寄存器\"G5\"未在全局变量或局部变量中配置"},
        {"L1_2[逻辑_赋值运算_运算_G7_=_W3_+_G13]-->",
         "逻辑_赋值运算错误：寄存器\"G7\"、\"W3\"未在全局变量或局部变量中配置；"
         "逻辑_赋值运算格式错误：参数2\"G13\"已在其他节点\"上料\"的局部变量中配置，本节点不可引用"},
    });

    // Under one label an equal text is kept once.
    EXPECT_EQ(check(QStringLiteral("L1_2[运动_多轴运动_1_普通绝对_正向_寄存器_1:G13_1:G13]-->"), press),
              QStringLiteral("运动_多轴运动格式错误：轴1的位移\"G13\"已在其他节点\"上料\"的局部变量中配置，本节点不可引用；"
                             "运动_多轴运动格式错误：轴值段中轴号\"1\"重复定义"));

    // Validated without a node, a local of any node is foreign.
    EXPECT_EQ(check(QStringLiteral("L1_2[逻辑_赋值运算_运算_G1_=_W2_+_1]-->"), nullptr),
              QStringLiteral("逻辑_赋值运算格式错误：参数1\"W2\"已在其他节点\"压装\"的局部变量中配置，本节点不可引用"));
}

// The store keeps no table for D: every such operand adds its own text.
TEST_F(LineCheckerTest, MissingTypeTableIsReportedForEveryOperand)
{
    auto node = makeNode(QStringLiteral("轴"));
    EXPECT_EQ(check(QStringLiteral("L1_2[运动_速度控制_1_轴速度_D3]-->"), node),
              QStringLiteral("运动_速度控制格式错误：速度寄存器的类型表\"D\"不存在"));
    EXPECT_EQ(check(QStringLiteral("L1_2[运动_多轴运动_1_普通绝对_正向_寄存器_1:D1_1:D2]-->"), node),
              QStringLiteral("运动_多轴运动格式错误：轴1的位移的类型表\"D\"不存在；"
                             "运动_多轴运动格式错误：轴值段中轴号\"1\"重复定义；"
                             "运动_多轴运动格式错误：轴1的位移的类型表\"D\"不存在"));
}

TEST_F(LineCheckerTest, FlagAliases)
{
    auto node = makeNode(QStringLiteral("上料"));
    auto other = makeNode(QStringLiteral("压装"));
    addGlobal(QStringLiteral("B"), 1, QStringLiteral("  启动信号 "));
    addLocal(QStringLiteral("B"), 2, node, QStringLiteral("本地标志"));
    addLocal(QStringLiteral("B"), 3, other, QStringLiteral("别处标志"));

    const QString notAlias = QStringLiteral("标志%1格式错误：应为B加数字（如B0）或有效的标志别名");
    expectAll(node, {
        {"L1_1[等待_标志_启动信号_通_100]-->", ""},      // the stored alias is trimmed
        {"L1_1[等待_标志_本地标志_通_100]-->", ""},
        {"L1_1[等待_标志_别处标志_通_100]-->", "标志别处标志格式错误：应为B加数字（如B0）或有效的标志别名"},
        {"L1_1[等待_标志_启动_通_100]-->", "标志启动格式错误：应为B加数字（如B0）或有效的标志别名"},
    });
    // Without a node only global aliases count.
    EXPECT_EQ(check(QStringLiteral("L1_1[等待_标志_本地标志_通_100]-->"), nullptr), notAlias.arg(QStringLiteral("本地标志")));
    EXPECT_EQ(check(QStringLiteral("L1_1[等待_标志_启动信号_通_100]-->"), nullptr), QString());

    InstructionLineChecker noStore(scene);
    noStore.setVariableStore(nullptr);
    EXPECT_EQ(noStore.validateInstructionFormat(QStringLiteral("L1_1[等待_标志_启动信号_通_100]-->"), node),
              notAlias.arg(QStringLiteral("启动信号")));
}

// A user's text holding "%2" or "%1" is put into a message as it is.
TEST_F(LineCheckerTest, MessagesKeepPercentSignsOfUserText)
{
    auto node = makeNode(QStringLiteral("料%1斗"));
    EXPECT_EQ(check(QStringLiteral("A%2[1_1_状态]-->"), node),
              QStringLiteral("状态指令错误：状态\"A%2\"未在节点\"料%1斗\"的状态表中定义"));
    EXPECT_EQ(check(QStringLiteral("L1_1[跳转]-->X%1"), node),
              QStringLiteral("跳转指令错误：跳转目标\"X%1\"在节点\"料%1斗\"的状态表与动作表中均不存在，"));

    EXPECT_EQ(linecheck::fill(QStringLiteral("%1-%2"), {QStringLiteral("%2"), QStringLiteral("x")}),
              QStringLiteral("%2-x"));
    EXPECT_EQ(linecheck::fill(QStringLiteral("%1%2 %3 100%"), {QStringLiteral("G"), QStringLiteral("5")}),
              QStringLiteral("G5 %3 100%"));
}

} // namespace
