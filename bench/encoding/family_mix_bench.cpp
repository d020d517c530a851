// Encoding a generated program mix in which every instruction family occurs:
// per thread one sequential section (logic, frame loop, pipe, delay, count,
// jump, condition, motion, interpolation, encode, control, FPGA, state and
// action lines) and one combinational section (operations, custom
// expressions, if, hold, clock, combinational frame loop and pipe). The
// logger writes to a null sink, as in the command-line dump.
#include "../support/encoder_bench_node.h"

#include "encoding/instruction_encoder.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using benchsupport::BenchNode;
using benchsupport::quietLogger;

// 30 lines for thread t.
QString block(int t)
{
    const QString n = QString::number(t);
    const int w = (t * 3) % 237;   // FPGA start ids stay within W0..W239
    const QStringList lines{
        QStringLiteral("L%1_T%2([线程%1])-->").arg(n).arg(t % 200 + 1),
        QStringLiteral("运行[%1_1_状态]-->").arg(n),
        QStringLiteral("L%1_2[逻辑_赋值运算_运算_G1_=_G2_+_W%2]-->").arg(n).arg(t % 200),
        QStringLiteral("L%1_3[逻辑_逻辑比较__G1_>=_100_标志映射_B3]-->").arg(n),
        QStringLiteral("L%1_4[帧环_等待_2_7]-->").arg(n),
        QStringLiteral("L%1_5[管道_数据转位_G5_=>_DO0.0->DO1.7]-->").arg(n),
        QStringLiteral("L%1_6[延时_数值模式_%2]-->").arg(n).arg(t % 60000),
        QStringLiteral("L%1_7[计数_数值模式_10]-->|F5|").arg(n),
        QStringLiteral("L%1_8[跳转]-->运行").arg(n),
        QStringLiteral("L%1_9[条件_DI0.3]-->|通|F3-->").arg(n),
        QStringLiteral("L%1_10[运动_速度控制_1 2_插补速度_W5]-->").arg(n),
        QStringLiteral("L%1_11[运动_多轴运动_1，2_DMA绝对_负向_寄存器值_1:V3_2:D4]-->").arg(n),
        QStringLiteral("L%1_12[插补_线性插补_绝对坐标_3_K1_100]-->").arg(n),
        QStringLiteral("L%1_13[编码_位置跟随_1_E2_G1_G3]-->").arg(n),
        QStringLiteral("L%1_14[控制_泵_停止]-->").arg(n),
        QStringLiteral("L%1_15[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_%2_1000_200_3]-->").arg(n).arg(w),
        QStringLiteral("L%1_16[帧环_控制_多线程操作_2_4_运行]-->").arg(n),
        QStringLiteral("上料[%1_17_动作]-->").arg(n),
        QStringLiteral("L%1_18[管道_状态移位_B2_右移_B7]-->").arg(n),
        QStringLiteral("E%1_T%2([线程%1])").arg(n).arg(t % 200 + 1),
        QStringLiteral("C%1_T%2((组合%1))-->").arg(n).arg(t % 200 + 1),
        QStringLiteral("C%1_1[运算_赋值运算_函数_W1_=_10*sinJ(G5)]-->").arg(n),
        QStringLiteral("C%1_2[运算_自定义运算_G1=(G2+G3)*2]-->").arg(n),
        QStringLiteral("C%1_3[如果_输入_DI0.3_通_与]-->").arg(n),
        QStringLiteral("C%1_4[保持_保持时间_T5]-->").arg(n),
        QStringLiteral("C%1_5[时钟_0_30_8_*_*_1-5]-->").arg(n),
        QStringLiteral("C%1_6[帧环_检测_2_7_或]-->").arg(n),
        QStringLiteral("C%1_7[管道_数据入管_Pa2=>P1]-->").arg(n),
        QStringLiteral("C%1_8[运算_逻辑比较__W1_<_W2_或]-->").arg(n),
        QStringLiteral("F%1_T%2((组合%1))").arg(n).arg(t % 200 + 1),
    };
    return lines.join(QLatin1Char('\n'));
}

constexpr int kBlockLines = 30;

std::shared_ptr<BenchNode> makeNode(int lines)
{
    auto pump = std::make_shared<BenchNode>();
    pump->owner = {2, QStringLiteral("泵")};
    auto node = std::make_shared<BenchNode>();
    node->stateList = {{QStringLiteral("空闲"), {}}, {QStringLiteral("运行"), {}}};
    node->actionMap = {{QStringLiteral("上料"), {}}};
    node->connections.append({true, 2, QStringLiteral("泵"), pump});
    QStringList blocks;
    for (int t = 1; t * kBlockLines <= lines; ++t)
        blocks.append(block(t));
    node->program = blocks.join(QLatin1Char('\n'));
    return node;
}

void BM_EncodeEveryFamily(benchmark::State& state)
{
    quietLogger();
    // FPGA lines look their W registers up in the store, as in the program.
    TypedVariableManager::getInstance()->initialize(0x10000);
    auto node = makeNode(int(state.range(0)));
    const int lines = int(node->program.count(QLatin1Char('\n'))) + 1;
    for (auto _ : state) {
        InstructionEncoder encoder;
        encoder.setNodeSource(node);
        encoder.setFlagAliasResolver({});
        const auto result = encoder.encodeProgram(node->program);
        if (benchsupport::skippedOnRefusal(state, result))
            break;
        benchmark::DoNotOptimize(result.encoded.size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

} // namespace

BENCHMARK(BM_EncodeEveryFamily)->Arg(1020)->Arg(10020)->Arg(100020)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
