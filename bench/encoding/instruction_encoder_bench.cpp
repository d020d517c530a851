// Encoding a generated program mix: section lines, states, actions, stops,
// wait groups on inputs, flags, own states and connected objects, and
// triggers of outputs, flag ranges and object actions. The logger writes to
// a null sink, as in the command-line dump, so the per-line log formatting
// is measured but no console.
#include "../support/encoder_bench_node.h"

#include "encoding/instruction_encoder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using benchsupport::BenchNode;
using benchsupport::quietLogger;

std::shared_ptr<BenchNode> makeWorld()
{
    auto pump = std::make_shared<BenchNode>();
    pump->owner = {2, QStringLiteral("泵")};
    pump->stateList = {{QStringLiteral("开"), {}}, {QStringLiteral("关"), {}}};
    pump->actionMap = {{QStringLiteral("启动"), {}}, {QStringLiteral("停止"), {}}};

    auto node = std::make_shared<BenchNode>();
    for (const char* s : {"空闲", "运行", "故障", "复位"})
        node->stateList.append({QString::fromUtf8(s), {}});
    node->mutex.insert(QStringLiteral("运行"), {QStringLiteral("故障"), QStringLiteral("空闲")});
    node->actionMap = {{QStringLiteral("上料"), {}}, {QStringLiteral("下料"), {}}};
    node->connections.append({true, 2, QStringLiteral("泵"), pump});
    node->connections.append({false, 2, QStringLiteral("泵"), pump});
    node->objectMap.insert(QStringLiteral("节点::泵"), {QStringLiteral("输入节点"), QString()});
    node->objectMap.insert(QStringLiteral("泵::状态::开"), {QStringLiteral("状态"), QString()});
    node->objectMap.insert(QStringLiteral("泵::状态::关"), {QStringLiteral("状态"), QString()});
    return node;
}

// One thread section of 20 lines, varied by its thread number.
QString section(int t)
{
    const QString n = QString::number(t);
    QStringList lines{
        QStringLiteral("L%1_T%2([线程%1])-->").arg(n).arg(t % 200 + 1),
        QStringLiteral("运行[%1_1_状态]-->").arg(n),
        QStringLiteral("L%1_2[等待_输入_DI%2.%3_通_100_与]-->").arg(n).arg(t % 31).arg(t % 8),
        QStringLiteral("L%1_3[等待_标志_B%2_断_0_或]-->").arg(n).arg(t % 200),
        QStringLiteral("L%1_4[等待_对象_泵_开_50]-->").arg(n),
        QStringLiteral("L%1_5[触发_DO%2.%3_通]-->").arg(n).arg(t % 31).arg(t % 8),
        QStringLiteral("L%1_6[触发_标志_B%2~B%3_取反]-->").arg(n).arg(t % 100).arg(t % 100 + 5),
        QStringLiteral("L%1_7[触发_泵_启动]-->").arg(n),
        QStringLiteral("上料[%1_8_动作]-->").arg(n),
        QStringLiteral("L%1_9[等待_状态_故障_200]-->").arg(n),
        QStringLiteral("L%1_10[等待_动作_1_与]-->").arg(n),
        QStringLiteral("L%1_11[等待_输出_DO1.%2_通_0_B3]-->").arg(n).arg(t % 8),
        QStringLiteral("// 第 %1 段说明").arg(n),
        QStringLiteral("故障[%1_12_状态]-->").arg(n),
        QStringLiteral("L%1_13[触发_B%2_断]-->").arg(n).arg(t % 300),
        QStringLiteral("L%1_14[等待_对象_泵_关_10_B2]-->").arg(n),
        QString(),
        QStringLiteral("L%1_15[停止_时序停止]-->").arg(n),
        QStringLiteral("下料[%1_16_动作]-->").arg(n),
        QStringLiteral("E%1_T%2([线程%1])").arg(n).arg(t % 200 + 1),
    };
    return lines.join(QLatin1Char('\n'));
}

QString programOf(int lines)
{
    QStringList sections;
    for (int t = 1; t * 20 <= lines; ++t)
        sections.append(section(t));
    return sections.join(QLatin1Char('\n'));
}

void BM_EncodeProgram(benchmark::State& state)
{
    quietLogger();
    const int lines = int(state.range(0));
    const QString program = programOf(lines);
    auto node = makeWorld();
    for (auto _ : state) {
        InstructionEncoder encoder;
        encoder.setNodeSource(node);
        encoder.setFlagAliasResolver({});
        const auto result = encoder.encodeProgram(program);
        if (benchsupport::skippedOnRefusal(state, result))
            break;
        benchmark::DoNotOptimize(result.encoded.size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

// What the image builder runs per node: header, program, pointer and thread tables.
void BM_EncodeNode(benchmark::State& state)
{
    quietLogger();
    const int lines = int(state.range(0));
    const QString program = programOf(lines);
    auto node = makeWorld();
    for (auto _ : state) {
        InstructionEncoder encoder;
        encoder.setNodeSource(node);
        encoder.setFlagAliasResolver({});
        const QString header = encoder.encodeNodeTriggerHeader(1, {}, {});
        const auto result = encoder.encodeProgram(program);
        const auto pointers = encoder.generateInstructionPointerTable(result, header);
        const auto threads = encoder.generateThreadTable(result);
        benchmark::DoNotOptimize(pointers.size() + threads.size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

} // namespace

BENCHMARK(BM_EncodeProgram)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeNode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);



namespace {
// The same lines one by one through the dispatcher and the record writer,
// without the whole-program bookkeeping.
void BM_EncodeLines(benchmark::State& state)
{
    quietLogger();
    const int lines = int(state.range(0));
    const QStringList program = programOf(lines).split(QLatin1Char('\n'));
    auto node = makeWorld();
    for (auto _ : state) {
        InstructionEncoder encoder;
        encoder.setNodeSource(node);
        encoder.setFlagAliasResolver({});
        qsizetype bytes = 0;
        for (const QString& line : program)
            bytes += encoder.encodeCSVLineToBinary(encoder.encodeInstructionToNumeric(line), nullptr).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
} // namespace
BENCHMARK(BM_EncodeLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {
// The same with info lines switched off (what a caller that does not show
// the per-line log pays).
void BM_EncodeProgramWithoutInfoLog(benchmark::State& state)
{
    quietLogger();
    spdlog::set_level(spdlog::level::warn);
    BM_EncodeProgram(state);
    spdlog::set_level(spdlog::level::info);
}
} // namespace
BENCHMARK(BM_EncodeProgramWithoutInfoLog)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
