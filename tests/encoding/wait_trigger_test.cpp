// Wait and trigger lines against node fixtures: the lines of every form and
// the refusals of words and names that do not resolve.
#include "node_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* line;
    const char* code;    // empty: refused
    const char* error;   // expected reason when refused
};

template <typename Encode>
void expectLines(InstructionEncoder& encoder, Encode encode, std::initializer_list<LineCase> cases)
{
    for (const LineCase& c : cases) {
        const QString code = (encoder.*encode)(QString::fromUtf8(c.line));
        EXPECT_EQ(code.toStdString(), c.code) << c.line;
        if (!*c.code && c.error) {
            EXPECT_EQ(encoder.lastError().toStdString(), c.error) << c.line;
        }
    }
}

// Node 1 "本节点" with states S1, 运行 and a flag alias; node 7 "泵A" on an
// input with states 关, 开 (added in that order) and actions 启动, [停止];
// node 9 "阀" on an output without content.
struct WaitWorld {
    std::shared_ptr<FixtureNode> self = makeNode();
    std::shared_ptr<FixtureNode> pump = makeNode();
    FlagTable flags;
    InstructionEncoder encoder;

    WaitWorld()
    {
        self->state(QStringLiteral("S1")).state(QStringLiteral("运行"));
        pump->state(QStringLiteral("开")).state(QStringLiteral("关"));
        pump->action(QStringLiteral("启动")).action(QStringLiteral("[停止]"));
        pump->owner = {7, QStringLiteral("泵A")};
        self->connect(7, QStringLiteral("泵A"), pump);
        self->connect(9, QStringLiteral("阀"), nullptr, false);
        flags.global.insert(QStringLiteral("报警"), 12);
        flags.local[QStringLiteral("1")].insert(QStringLiteral("报警"), 4);
        encoder.setNodeSource(self);
        encoder.setFlagAliasResolver(flags.resolver());
    }
};

} // namespace

TEST(WaitEncoding, ObjectForms)
{
    WaitWorld w;
    expectLines(w.encoder, &InstructionEncoder::encodeWaitInstruction, {
        {"L1_5[等待_输入_DI0.1_通_100]-->", "1,5,3,1,2,1,100,0,0,0", nullptr},
        {"L1_5[等待_输入_DI0.1_断_100]-->", "1,5,3,1,2,0,100,0,0,0", nullptr},
        {"L1_5[等待_输入_DI0.1_通_100_与]-->", "1,5,3,1,2,1,100,0,1,0", nullptr},
        {"L1_5[等待_输入_DI0.1_通_100_B3]-->", "1,5,3,1,2,1,100,3,0,0", nullptr},
        {"L1_5[等待_输入_DI0.1_通_100_B3_或]-->", "1,5,3,1,2,1,100,3,2,0", nullptr},
        {"L1_5[等待_输出_DO2.3_通_0]-->", "1,5,3,2,20,1,0,0,0,0", nullptr},
        {"L2_1[等待_标志_B7_通_0]-->", "2,1,3,3,7,1,0,0,0,0", nullptr},
        {"L2_1[等待_标志_报警_通_0]-->", "2,1,3,3,4,1,0,0,0,0", nullptr},   // the node's own flag first
        {"L2_1[等待_输入_DI0.0_通_0_报警]-->", "2,1,3,1,1,1,0,4,0,0", nullptr},
        {"L1_1[等待_传感器_S3_通_50]-->", "1,1,3,4,3,1,50,0,0,0", nullptr},
        // Kind 状态 with a signal state word is an object wait; the fallback
        // rule gives 1 for S1. With a warning flag, field 5 is the own state index.
        {"L1_1[等待_状态_S1_通_100]-->", "1,1,3,6,1,1,100,0,0,0", nullptr},
        {"L1_1[等待_状态_运行_通_100_B2]-->", "1,1,3,6,2,1,100,2,0,0", nullptr},
        // DI prefix: case-insensitive in the full forms, exact in the short ones.
        {"L1_1[等待_传感器_di0.1_通_0_B1_与]-->", "1,1,3,4,2,1,0,1,1,0", nullptr},
        {"L1_1[等待_传感器_di0.1_通_0]-->", "", "无法识别的信号「di0.1」"},
        {"L1_1[等待_输入_DI0.1_通_100]--> 注释", "1,1,3,1,2,1,100,0,0,0", nullptr},
    });
}

TEST(WaitEncoding, StateAndActionForms)
{
    WaitWorld w;
    expectLines(w.encoder, &InstructionEncoder::encodeWaitInstruction, {
        {"L1_1[等待_状态_S1_100]-->", "1,1,3,6,1,1,100,0,0,0", nullptr},
        {"L1_1[等待_状态_S1_100_非]-->", "1,1,3,6,1,1,100,0,3,0", nullptr},
        {"L1_1[等待_状态_S1_100_B2_与]-->", "1,1,3,6,1,1,100,2,1,0", nullptr},
        {"L1_1[等待_状态_运行_100_B2]-->", "1,1,3,6,2,1,100,2,0,0", nullptr},
        {"L1_1[等待_动作]-->", "1,1,3,7,0,0", nullptr},
        {"L1_1[等待_动作_2_或]-->", "1,1,3,7,2,0", nullptr},
        {"L1_1[等待_动作_2_x_与]-->", "1,1,3,7,1,0", nullptr},
    });
}

TEST(WaitEncoding, ObjectStates)
{
    WaitWorld w;
    expectLines(w.encoder, &InstructionEncoder::encodeWaitInstruction, {
        // Object map: the other node's states in ascending name order (关 U+5173 < 开 U+5F00).
        {"L1_1[等待_对象_泵A_关_100]-->", "1,1,3,5,7,1,100,0,0,0", nullptr},
        {"L1_1[等待_对象_泵A_(开)_100_与]-->", "1,1,3,5,7,2,100,0,1,0", nullptr},
        // Edge walk: the other node's states in the order they were added.
        {"L1_1[等待_对象_泵A_关_100_B1]-->", "1,1,3,5,7,2,100,1,0,0", nullptr},
        // The owning node itself.
        {"L1_1[等待_对象_本节点_运行_100]-->", "1,1,3,5,1,2,100,0,0,0", nullptr},
        {"L1_1[等待_对象_本节点_运行_100_B1]-->", "1,1,3,5,1,2,100,1,0,0", nullptr},
        // Unknown names refuse the line.
        {"L1_1[等待_对象_泵A_半开_100]-->", "", "对象「泵A」没有状态「半开」"},
        {"L1_1[等待_对象_泵B_开_100]-->", "", "找不到对象「泵B」"},
        {"L1_1[等待_对象_阀_开_100_B1]-->", "", "对象「阀」没有状态「开」"},
    });
}

TEST(WaitEncoding, NumberedStateOnlyInTheFullForm)
{
    WaitWorld w;
    // S5 resolves as object 5 through its S<n> name; it has no states known here.
    expectLines(w.encoder, &InstructionEncoder::encodeWaitInstruction, {
        {"L1_1[等待_对象_S5_状态3_100_B1_与]-->", "1,1,3,5,5,3,100,1,1,0", nullptr},
        {"L1_1[等待_对象_S5_状态3_100]-->", "", "对象「S5」没有状态「状态3」"},
    });
}

TEST(WaitEncoding, UnknownWordsRefuseTheLine)
{
    WaitWorld w;
    expectLines(w.encoder, &InstructionEncoder::encodeWaitInstruction, {
        {"L1_5[等待_输入_DI0.1_开_100]-->", "", "未知的信号状态「开」"},
        {"L1_5[等待_信号_DI0.1_通_100]-->", "", "未知的对象类型「信号」"},
        {"L1_5[等待_输入_DI0.1_通_100_B3_且]-->", "", "未知的逻辑关系「且」"},
        {"L1_5[等待_输入_DI0.1_通_100_无此标志]-->", "", "无法解析的报警标志「无此标志」"},
        {"L1_5[等待_输入_DI32.0_通_100]-->", "", "无法识别的输入「DI32.0」"},
        {"L1_5[等待_输出_X5_通_100]-->", "", "无法识别的输出「X5」"},
        {"L2_1[等待_标志_无此标志_通_0]-->", "", "无法解析的标志「无此标志」"},
        {"L1_1[等待_状态_停机_100]-->", "", "节点没有状态「停机」"},
        {"L1_1[等待_动作_2_x]-->", "", "未知的逻辑关系「x」"},
        {"L1_1[等待_动作_2_x_y]-->", "", "未知的逻辑关系「y」"},
        {"L1_5[等待_输入_DI0.1_通_99999999999]-->", "", "超时时间「99999999999」超出范围"},
        // The body ends at its first "]": a bracketed name leaves no form.
        {"L1_1[等待_对象_[泵A]_(开)_100_与]-->", "", "等待指令格式无法识别"},
        // A label whose head holds digits would run them into the thread number.
        {"L12_3_4[等待_动作]-->", "", "等待指令格式无法识别"},
    });
}

TEST(WaitEncoding, UnrecognisedFormIsLogged)
{
    WaitWorld w;
    testsupport::LogCapture capture;
    EXPECT_TRUE(w.encoder.encodeWaitInstruction(QStringLiteral("1_2[等待_输入_DI0.0_通_0]-->")).isEmpty());
    EXPECT_EQ(w.encoder.lastError(), QStringLiteral("等待指令格式无法识别"));
    EXPECT_TRUE(capture.contains(QStringLiteral(
        "encodeWaitInstruction: 等待指令格式无法识别，已跳过编码, instruction=1_2[等待_输入_DI0.0_通_0]-->")));
}

TEST(WaitEncoding, WithoutContentOwnStatesAndObjectsDoNotResolve)
{
    InstructionEncoder encoder;
    expectLines(encoder, &InstructionEncoder::encodeWaitInstruction, {
        {"L1_1[等待_状态_S1_100]-->", "", "节点没有状态「S1」"},
        {"L1_1[等待_对象_泵A_开_100]-->", "", "找不到对象「泵A」"},
        {"L1_5[等待_输入_DI0.1_通_100]-->", "1,5,3,1,2,1,100,0,0,0", nullptr},
    });
}

TEST(TriggerEncoding, PartLines)
{
    WaitWorld w;
    expectLines(w.encoder, &InstructionEncoder::encodeTriggerInstruction, {
        {"L1_2[触发_DO0.0_通]-->", "1,2,4,2,0,1,1", nullptr},
        {"C1_2[触发_DO0.0~DO0.7_线网]-->", "1,2,18,2,1,1,8,5", nullptr},
        {"L1_2[触发_标志_B3~B5_取反]-->", "1,2,4,3,1,3,5,2", nullptr},
        {"L1_2[触发_B0_断]-->", "1,2,4,3,0,0,0", nullptr},
        {"L1_2[触发_输出_DO31.7_存入]-->", "1,2,4,2,0,256,3", nullptr},
        {"L1_2[触发_报警_取出]-->", "1,2,4,3,0,4,4", nullptr},
        {"L1_2[触发_3:ab:c]-->", "1,2,4,3,ab:c", nullptr},
        {"L1_2[触发_泵A_启动]-->", "1,2,4,5,0,7,2", nullptr},   // 停止 sorts before 启动
        {"L1_2[触发_对象_泵A_停止]-->", "1,2,4,5,0,7,1", nullptr},
    });
}

TEST(TriggerEncoding, RefusedLines)
{
    WaitWorld w;
    expectLines(w.encoder, &InstructionEncoder::encodeTriggerInstruction, {
        // Words outside the operation table no longer switch the output on.
        {"L1_2[触发_DO0.1_置位]-->", "", "未知的触发操作「置位」"},
        {"L1_2[触发_DO0.0_线网]-->", "", "触发操作「线网」只能用在组合段中"},
        {"L1_2[触发_DO0.3~DO0.1_通]-->", "", "触发目标「DO0.3~DO0.1」无效"},
        {"L1_2[触发_DO32.0_通]-->", "", "触发目标「DO32.0」无效"},
        {"L1_2[触发_Y5_通]-->", "", "触发目标「Y5」无效"},
        {"L1_2[触发_B3~无此标志_通]-->", "", "触发目标「B3~无此标志」无效"},
        {"L1_2[触发_泵A_复位]-->", "", "对象「泵A」没有动作「复位」"},
        {"L1_2[触发_泵A_[停止]]-->", "", "触发指令格式无法识别"},
        {"L1_2[触发_本节点_启动]-->", "", "对象「本节点」没有动作「启动」"},
        {"L1_2[触发_泵B_启动]-->", "", "找不到对象「泵B」"},
        {"L1_2[触发_DO0.0]-->", "", "触发指令缺少操作"},
        {"12_3[触发_DO0.0_通]-->", "", "触发指令格式无法识别"},
        {"L1_2[等待_DO0.0_通]-->", "", "触发指令格式无法识别"},
    });
}
