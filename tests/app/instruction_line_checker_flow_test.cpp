// Delay, state and action, condition, stop, count and jump lines.
#include "instruction_line_checker_fixture.h"

#include "support/log_capture.h"

namespace {

// Feeds literal instruction lines to the checker and compares the message it returns, where an
// empty string means the line is accepted. Every test first builds a node, and registers or
// sensors where the lines need them, because the verdict depends on this setup as well as on the
// text: the same target can pass in one thread and fail in another. The tables mix faults of form
// with faults of reference, such as a register that belongs to another node. Some cases also pin
// the log output, or run without a node, scene or sensor registry.
TEST_F(LineCheckerTest, DelayLines)
{
    auto node = makeNode(QStringLiteral("上料"));
    auto other = makeNode(QStringLiteral("压装"));
    // The timed register form reads four registers in a row as hour, minute, second and
    // millisecond. From G10 the first three exist, so only the millisecond G13 is reported. From
    // G18 the hour and minute are absent, G20 is a local of 压装 and G21 is global, so three faults
    // are joined in one message.
    addGlobal(QStringLiteral("G"), 10);
    addGlobal(QStringLiteral("G"), 11);
    addLocal(QStringLiteral("G"), 12, node);
    addLocal(QStringLiteral("G"), 20, other);
    addGlobal(QStringLiteral("G"), 21);
    // The register type is judged before existence: g5, W5 and T5 are not in the store either, yet
    // the message names the type. Type letters are case-sensitive.
    expectAll(node, {
        {"L1_1[延时_数值模式_99999999]-->", ""},
        {"L1_1[延时_数值时分模式_99:99:99:999]-->", ""},
        {"L1_1[延时_单寄存器模式_G10]-->", ""},
        {"L1_1[延时_单寄存器模式_g5]-->", "延时_单寄存器模式格式错误：寄存器类型\"g\"无效"},
        {"L1_1[延时_单寄存器模式_W5]-->", "延时_单寄存器模式格式错误：寄存器类型\"W\"无效"},
        {"L1_1[延时_寄存器时分模式_T5_0:0:1:0]-->", "延时_寄存器时分模式格式错误：寄存器类型\"T\"无效"},
        {"L1_1[延时_寄存器时分模式_G10_0:0:1:0]-->",
         "延时_寄存器时分模式校验失败：延时_寄存器时分模式_毫秒\"G13\"未在全局变量或当前节点的局部变量中配置"},
        {"L1_1[延时_寄存器时分模式_G18_0:0:1:0]-->",
         "延时_寄存器时分模式校验失败：延时_寄存器时分模式_时\"G18\"未在全局变量或当前节点的局部变量中配置；"
         "延时_寄存器时分模式_分\"G19\"未在全局变量或当前节点的局部变量中配置；"
         "延时_寄存器时分模式_秒\"G20\"已在其他节点\"压装\"的局部变量中配置，本节点不可引用"},
        // Head C fits no delay form.
        {"C1_1[延时_单寄存器模式_G10]-->", "指令格式不正确"},
        {"L1_1[延时_单寄存器模式_G]-->", "指令格式不正确"},
    });
    addGlobal(QStringLiteral("G"), 13);
    // The line refused in the table passes once G13 exists, with the node's own local G12 counting
    // the same as the globals around it.
    EXPECT_EQ(check(QStringLiteral("L1_1[延时_寄存器时分模式_G10_0:0:1:0]-->"), node), QString());
}

TEST_F(LineCheckerTest, StateAndActionLines)
{
    auto node = makeNode(QStringLiteral("上料"), {QStringLiteral("就绪")}, {QStringLiteral("夹紧")});
    // Each name sits in just one of the two tables, so swapping the keyword shows that states and
    // actions are looked up separately. The node has no program code, and 9_9 still passes: a
    // declaration's thread and frame are not held against anything here.
    expectAll(node, {
        {"就绪[1_1_状态]-->", ""},
        {"夹紧[9_9_动作]-->备注", ""},
        {"夹紧[1_1_状态]-->", "状态指令错误：状态\"夹紧\"未在节点\"上料\"的状态表中定义"},
        {"就绪[1_1_动作]-->", "动作指令错误：动作\"就绪\"未在节点\"上料\"的动作表中定义"},
    });
    testsupport::LogCapture capture;
    check(QStringLiteral("未知[1_1_状态]-->"), node);
    EXPECT_TRUE(capture.contains(QStringLiteral("状态指令错误：状态\"未知\"未在节点\"上料\"的状态表中定义")));
}

TEST_F(LineCheckerTest, ConditionLines)
{
    // A named target leads to the frame of its state or action line in the thread.
    auto node = makeNode(QStringLiteral("上料"), {QStringLiteral("A1"), QStringLiteral("空闲")}, {QStringLiteral("夹紧")},
                         QStringLiteral("A1[1_4_状态]-->\n夹紧[1_5_动作]-->\n空闲[0_6_状态]-->"));
    makeNode(QStringLiteral("压装"), {QStringLiteral("完成")});
    addGlobal(QStringLiteral("B"), 1, QStringLiteral("门开"));
    addGlobal(QStringLiteral("B"), 2, QStringLiteral("B1x"));
    // This name is both the alias of B3 and the name of sensor_1, whose own states are 遮挡 and 通. A
    // flag would accept 断, but the sensor lacks it, so the line with 断 fails.
    addGlobal(QStringLiteral("B"), 3, QStringLiteral("光栅"));
    addSensor(QStringLiteral("sensor_1"), QStringLiteral("光栅"), {QStringLiteral("遮挡"), QStringLiteral("通")});
    addSensor(QStringLiteral("sensor_2"), QStringLiteral("限位"));

    // Named targets are matched by thread number. State and action lines carry no L or C head, so
    // C1_1 finds 夹紧 in thread 1, while L2_1 cannot use A1. 空闲 is declared for thread 0, which
    // leaves it out of reach of L1_1.
    expectAll(node, {
        {"L1_1[条件_DI0.0]-->|通|A1-->", ""},
        {"C1_1[条件_DO1.2]-->|断|夹紧-->", ""},
        {"L1_1[条件_DI0.0]-->|通|F2-->", ""},   // a frame reference is valid as it is
        {"L1_1[条件_DI0.0]-->|开|A1-->", "条件_输入格式错误：信号状态\"开\"无效"},
        {"L1_1[条件_DO0.0]-->|开|A1-->", "条件_输出格式错误：信号状态\"开\"无效"},
        {"L1_1[条件_B7]-->|开|A1-->", "条件_标志格式错误：信号状态\"开\"无效"},
        {"L1_1[条件_DI]-->|通|A1-->", "条件_输入格式错误：DI 后缺少模块号与位号（应为 DIx.y，如 DI0.0）"},
        {"L1_1[条件_DI3]-->|通|A1-->", "条件_输入格式错误：信号\"DI3\"缺少位号，应为 DIx.y（如 DI0.0）"},
        {"L1_1[条件_DI3.x]-->|通|A1-->", "条件_输入格式错误：信号\"DI3.x\"应为 DIx.y（如 DI0.0）"},
        {"L1_1[条件_DO]-->|通|A1-->", "条件_输出格式错误：DO 后缺少模块号与位号（应为 DOx.y，如 DO0.0）"},
        {"L1_1[条件_DO3]-->|通|A1-->", "条件_输出格式错误：信号\"DO3\"缺少位号，应为 DOx.y（如 DO0.0）"},
        {"L1_1[条件_DO.3]-->|通|A1-->", "条件_输出格式错误：信号\"DO.3\"应为 DOx.y（如 DO0.0）"},
        // B and a digit is a flag id even when it is also an alias.
        {"L1_1[条件_B1x]-->|通|A1-->", "条件_标志格式错误：标志\"B1x\"应为 B+数字（如 B0）"},
        {"L1_1[条件_门开]-->|通|A1-->", ""},
        {"L1_1[条件_门开]-->|遮挡|A1-->", "条件_标志格式错误：信号状态\"遮挡\"无效"},
        // An alias that is also a sensor's name is held against that sensor too.
        {"L1_1[条件_光栅]-->|通|A1-->", ""},
        {"L1_1[条件_光栅]-->|断|A1-->", "条件_传感器格式错误：传感器\"光栅\"无状态\"断\""},
        {"L1_1[条件_限位]-->|断|A1-->", ""},   // no configured states: on and off
        {"L1_1[条件_限位]-->|遮挡|A1-->", "条件_传感器格式错误：传感器\"限位\"无状态\"遮挡\""},
        {"L1_1[条件_压装]-->|完成|A1-->", ""},
        {"L1_1[条件_压装]-->|空闲|A1-->", "条件_对象格式错误：节点\"压装\"无状态\"空闲\""},
        {"L1_1[条件_传送带]-->|通|A1-->",
         "条件指令格式错误：信号ID\"传送带\"不是 DIx.y/DOx.y/Bn，也未找到同名传感器或节点"},
        {"L1_1[条件_ ]-->|通|A1-->", "条件指令格式错误：信号ID为空"},
        {"L1_1[条件_DI0.0]-->| |A1-->", "条件指令格式错误：信号状态为空"},
        {"L1_1[条件_DI0.0]-->|通|A[1-->", "条件指令格式错误：跳转目标\"A[1\"含有非法字符（[、]、|）"},
        {"L1_1[条件_DI0.0]-->|通|B9-->",
         "条件指令错误：跳转目标\"B9\"在节点\"上料\"的状态表与动作表中均不存在，"},
        // A state of the node that no line of this thread declares.
        {"L2_1[条件_DI0.0]-->|通|A1-->", "条件指令错误：跳转目标\"A1\"在节点\"上料\"的线程2中没有对应的状态行或动作行"},
        {"L1_1[条件_DI0.0]-->|通|空闲-->",
         "条件指令错误：跳转目标\"空闲\"在节点\"上料\"的线程1中没有对应的状态行或动作行"},
        // Text after the last arrow: no family.
        {"L1_1[条件_DI0.0]-->|通|A1--> 备注", "指令格式不正确"},
    });
    // Without a node there are no tables or program code to search, so a target of valid form is
    // accepted unseen.
    EXPECT_EQ(check(QStringLiteral("L1_1[条件_DI0.0]-->|通|任意-->"), nullptr), QString());

    // Without a registry no sensor is known; without a scene no node.
    InstructionLineChecker bare;
    // The table above accepts 限位 and 压装 as signals, and A1 is a valid target in this node, so both
    // refusals below come from the absent registry and scene alone.
    bare.setResourceManager(nullptr);
    EXPECT_EQ(bare.validateInstructionFormat(QStringLiteral("L1_1[条件_限位]-->|通|A1-->"), node),
              QStringLiteral("条件指令格式错误：信号ID\"限位\"不是 DIx.y/DOx.y/Bn，也未找到同名传感器或节点"));
    EXPECT_EQ(bare.validateInstructionFormat(QStringLiteral("L1_1[条件_压装]-->|完成|A1-->"), node),
              QStringLiteral("条件指令格式错误：信号ID\"压装\"不是 DIx.y/DOx.y/Bn，也未找到同名传感器或节点"));
}

TEST_F(LineCheckerTest, StopLines)
{
    auto node = makeNode(QStringLiteral("上料"));
    // One message covers every fault of a recognised stop line: a wrong head, a wrong word or text
    // after the arrow. Without the underscore, [停止] is not recognised as a stop line and gets the
    // general message.
    const char* format = "停止指令格式错误：合法形式为 L<x>_<y>[停止_时序停止]-->";
    expectAll(node, {
        {"L1_1[停止_时序停止]-->", ""},
        {"L1_1[停止_时序停止]-->   ", ""},
        {"L1_1[停止_时序停止]--> 备注", format},
        {"C1_1[停止_时序停止]-->", format},
        {"L1_1[停止_全部]-->", format},
        {"L1_1[停止]-->", "指令格式不正确"},
    });
}

TEST_F(LineCheckerTest, CountLines)
{
    auto node = makeNode(QStringLiteral("上料"), {QStringLiteral("完成"), QStringLiteral("空闲")}, {},
                         QStringLiteral("完成[1_2_状态]-->"));
    auto other = makeNode(QStringLiteral("压装"));
    // C3 and G3 both exist, so swapping them between the heads can fail only on the type rule, not
    // on existence.
    addGlobal(QStringLiteral("C"), 3);
    addGlobal(QStringLiteral("G"), 3);
    addLocal(QStringLiteral("G"), 4, other);
    // The head decides the register form: L takes a G register and needs a target block, C takes a
    // C register and must end at the arrow. Limits are tested at their edges: 65535 passes as a
    // value while 0 and 65536 fail, and the indexes -1 and 10000 lie just outside 0 to 9999.
    expectAll(node, {
        {"L1_1[计数_数值模式_10]-->|完成|", ""},
        {"L1_1[计数_数值模式_65535]-->|F2|  ", ""},
        {"L1_1[计数_数值模式_abc]-->|完成|", "计数_数值模式格式错误：计数值\"abc\"应为整数"},
        {"L1_1[计数_数值模式_0]-->|完成|", "计数_数值模式格式错误：计数值0超出范围（应为 1~65535）"},
        {"L1_1[计数_数值模式_65536]-->|完成|", "计数_数值模式格式错误：计数值65536超出范围（应为 1~65535）"},
        {"L1_1[计数_数值模式_5]-->||", "计数_数值模式格式错误：跳转目标为空（应为 |跳转目标|）"},
        {"L1_1[计数_数值模式_5]-->|x]|", "计数_数值模式格式错误：跳转目标\"x]\"含有非法字符（[、]、|）"},
        {"L1_1[计数_数值模式_5]-->|别处|", "计数_数值模式错误：跳转目标\"别处\"在节点\"上料\"的状态表与动作表中均不存在，"},
        {"L1_1[计数_数值模式_5]-->|完成| 备注", "指令格式不正确"},
        {"C1_1[计数_寄存器模式_C_3]-->", ""},
        {"L1_1[计数_寄存器模式_G_3]-->|完成|", ""},
        {"L1_1[计数_寄存器模式_G_3]-->", "计数_寄存器模式格式错误：时序计数缺少跳转目标块（应为 -->|跳转目标|）"},
        {"C1_1[计数_寄存器模式_C_3]-->|完成|", "计数_寄存器模式格式错误：组合计数不应有跳转目标块（应以 --> 结尾）"},
        {"C1_1[计数_寄存器模式_G_3]-->", "计数_寄存器模式格式错误：寄存器类型\"G\"无效"},
        {"L1_1[计数_寄存器模式_C_3]-->|完成|", "计数_寄存器模式格式错误：寄存器类型\"C\"无效"},
        {"C1_1[计数_寄存器模式_C_x]-->", "计数_寄存器模式格式错误：寄存器序号\"x\"应为整数"},
        {"C1_1[计数_寄存器模式_C_10000]-->", "计数_寄存器模式格式错误：寄存器序号10000超出范围（应为 0~9999）"},
        {"C1_1[计数_寄存器模式_C_-1]-->", "计数_寄存器模式格式错误：寄存器序号-1超出范围（应为 0~9999）"},
        {"C1_1[计数_寄存器模式_C_4]-->",
         "计数_寄存器模式错误：计数_寄存器模式_寄存器\"C4\"未在全局变量或当前节点的局部变量中配置"},
        {"L1_1[计数_寄存器模式_G_4]-->|完成|",
         "计数_寄存器模式错误：计数_寄存器模式_寄存器\"G4\"已在其他节点\"压装\"的局部变量中配置，本节点不可引用"},
        {"L1_1[计数_寄存器模式_G_3]-->||", "计数_寄存器模式格式错误：跳转目标为空（应为 |跳转目标|）"},
        {"L1_1[计数_寄存器模式_G_3]-->|a[|", "计数_寄存器模式格式错误：跳转目标\"a[\"含有非法字符（[、]、|）"},
        {"L1_1[计数_寄存器模式_G_3]-->|别处|",
         "计数_寄存器模式错误：跳转目标\"别处\"在节点\"上料\"的状态表与动作表中均不存在，"},
        {"L1_1[计数_数值模式_5]-->|空闲|",
         "计数_数值模式错误：跳转目标\"空闲\"在节点\"上料\"的线程1中没有对应的状态行或动作行"},
        {"L3_1[计数_寄存器模式_G_3]-->|完成|",
         "计数_寄存器模式错误：跳转目标\"完成\"在节点\"上料\"的线程3中没有对应的状态行或动作行"},
    });
}

TEST_F(LineCheckerTest, JumpLines)
{
    // Thread 1 under head L yields frames 1, 2, 05 and 3. Three declaration lines share frame 3,
    // but it is listed once. L2_7 differs in thread and C1_8 in head, so neither joins the list,
    // and the blank line still counts towards the 11 lines in the log.
    auto node = makeNode(QStringLiteral("上料"), {QStringLiteral("完成")}, {QStringLiteral("夹紧")},
                         QStringLiteral("L1_T1([时序逻辑_段头])-->\n"
                                        "L1_1[等待_动作]-->\n"
                                        "  L1_2[延时_数值模式_5]-->\n"
                                        "L1_05[延时_数值模式_5]-->\n"
                                        "启动[1_3_状态]-->\n"
                                        "完成[1_3_状态]-->\n"
                                        "夹紧[1_3_动作]-->\n"
                                        "L2_7[延时_数值模式_5]-->\n"
                                        "C1_8[保持_保持时间_T0]-->\n"
                                        "\n"
                                        "E1_T1([时序逻辑_段尾])"));
    expectAll(node, {
        {"L1_3[跳转]-->F2", ""},
        {"L1_3[跳转]-->F3", ""},   // a state line of thread 1, frame 3
        {"L1_1[跳转]-->完成", ""},
        {"L1_1[跳转]-->夹紧  ", ""},
        {"C1_1[跳转]-->F8", ""},
        {"L1_1[跳转]-->a|b", "跳转指令格式错误：跳转目标\"a|b\"含有非法字符（[、]、|）"},
        {"L1_1[跳转]-->别处", "跳转指令错误：跳转目标\"别处\"在节点\"上料\"的状态表与动作表中均不存在，"},
        {"L2_1[跳转]-->完成", "跳转指令错误：跳转目标\"完成\"在节点\"上料\"的线程2中没有对应的状态行或动作行"},
        // Frames are matched as text and only in the line's own head and thread.
        {"L1_1[跳转]-->F5",
         "跳转指令错误：跳转目标帧\"F5\"在节点\"上料\"的程序代码中不存在，本线程已识别到的帧号有 [1, 2, 05, 3]"},
        {"L1_1[跳转]-->F7",
         "跳转指令错误：跳转目标帧\"F7\"在节点\"上料\"的程序代码中不存在，本线程已识别到的帧号有 [1, 2, 05, 3]"},
        {"L3_1[跳转]-->F1", "跳转指令错误：跳转目标帧\"F1\"在节点\"上料\"的程序代码中不存在，本线程已识别到的帧号有 [无]"},
        {"L1_1[跳转]-->F2 备注", "指令格式不正确"},
    });
    EXPECT_EQ(check(QStringLiteral("L1_1[跳转]-->F99"), nullptr), QString());
    EXPECT_EQ(check(QStringLiteral("L1_1[跳转]-->别处"), nullptr), QString());

    testsupport::LogCapture capture;
    check(QStringLiteral("L1_1[跳转]-->F9"), node);
    // The logged pattern allows leading spaces, which lets the indented L1_2 line match, and wants
    // the bracket right after the number, so F9 could not match a frame 99.
    EXPECT_EQ(capture.texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("[validate-jump] 目标帧未找到: 行='L1_1[跳转]-->F9' 模式='^\\s*L1_9\\['; "
                                         "本线程(L1)内已识别到的帧号: [1, 2, 05, 3]; programCode 共 11 行")});
    EXPECT_EQ(capture.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("跳转指令错误：跳转目标帧\"F9\"在节点\"上料\"的程序代码中不存在，"
                                         "本线程已识别到的帧号有 [1, 2, 05, 3]")});
}

// The state or action line search takes the last "[" of the leading word
// that gives a match, as a greedy pattern does.
TEST_F(LineCheckerTest, JumpFrameSearchInStateLines)
{
    auto node = makeNode(QStringLiteral("上料"), {}, {},
                         QStringLiteral("a[1_2_状态][1_4_动作]-->\n"
                                        "b[1_6_动作] c[1_8_动作]"));
    // F2 is found although the list in the last message omits it. The search for a given frame can
    // fall back to the first bracket, while the list takes one frame per line, here the last
    // bracket's 4. Frame 8 stands after a space, outside the leading word, so it is neither found
    // nor listed.
    expectAll(node, {
        {"L1_1[跳转]-->F2", ""},
        {"L1_1[跳转]-->F4", ""},
        {"L1_1[跳转]-->F6", ""},
        {"L1_1[跳转]-->F8",
         "跳转指令错误：跳转目标帧\"F8\"在节点\"上料\"的程序代码中不存在，本线程已识别到的帧号有 [4, 6]"},
    });
}

} // namespace
