// Reading and writing instruction lines: the speed the whole tool relies on
// when it checks, encodes and re-reads programs line by line.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "language/instruction_line_reader.h"
#include "language/instruction_line_writer.h"

namespace {

// One line of every family, early and late in the reader's cascade.
const QStringList& sampleLines()
{
    // Built on the first call and kept, so later calls return the same 20 strings. Both benchmarks
    // fetch the list before their timed loops, which keeps its construction out of the figures.
    static const QStringList lines = {
        QStringLiteral("L1_2[等待_输入_DI0.3_通_50_B12_或]-->"),
        QStringLiteral("L1_2[等待_状态_运行_0_B1]-->"),
        QStringLiteral("L1_2[触发_DO0.0~DO0.7_断]-->"),
        QStringLiteral("L1_3[延时_数值模式_100]-->"),
        QStringLiteral("L1_2[条件_B3]-->|通|F7-->"),
        QStringLiteral("L2_5[计数_寄存器模式_G_3]-->|F7|"),
        QStringLiteral("L1_5[跳转]-->S2"),
        QStringLiteral("C1_2[如果_输入_DI0.0_上升沿_或]-->"),
        QStringLiteral("C1_2[保持_保持时间_T4]-->"),
        QStringLiteral("L1_3[逻辑_赋值运算_运算_G1_=_G2_+_G3]-->"),
        QStringLiteral("C1_2[运算_逻辑比较__F1_==_F2_或]-->"),
        QStringLiteral("L1_6[帧环_控制_多线程操作_2_4_暂停]-->"),
        QStringLiteral("L2_2[管道_数据转位_G5_=>_DO0.0->DO0.7]-->"),
        QStringLiteral("L1_2[运动_速度控制_1 2_插补速度_100]-->"),
        QStringLiteral("L1_3[插补_线性插补_绝对坐标_2_K1_500]-->"),
        QStringLiteral("L1_4[编码_速度跟随_1_2_G1_10]-->"),
        QStringLiteral("L1_5[FPGA_回零参数设置_7_统一设置_方向正_有效侧正_否_无效_100_5000_10_3]-->"),
        QStringLiteral("传送带[1_2_3_等待_输入_X5_通_100_B3_或]-->"),
        QStringLiteral("C1_1[时钟_0_30_8_*_*_1]-->"),
        QStringLiteral("L1_1[不认识的行]-->"),
    };
    return lines;
}

// One iteration reads the whole list, so the reported time is for 20 lines, not for one; the items
// rate is the figure per line.
void BM_ReadLines(benchmark::State& state)
{
    const QStringList& lines = sampleLines();
    ReadContext context;
    // The context is filled once ahead of the loop and shared by every read, so its cost is not
    // timed.
    for (InstructionType t : sequentialInstructionTypes())
        context.offeredTypes.append(int(t));
    std::size_t matched = 0;
    for (auto _ : state) {
        for (const QString& line : lines) {
            const ReadResult r = readInstructionLine(line, context);
            // The comparison adds 0 or 1. The sum is handed to DoNotOptimize after the loop so
            // that the outcome check counts as used.
            matched += r.outcome == ReadResult::Matched;
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * lines.size());
    benchmark::DoNotOptimize(matched);
}
BENCHMARK(BM_ReadLines);

// Reading is only preparation here; the timed loop does nothing but write the finished records.
void BM_WriteLines(benchmark::State& state)
{
    // The records that the sample lines read back into, written again.
    std::vector<InstructionRecord> records;
    ReadContext context;
    for (InstructionType t : sequentialInstructionTypes())
        context.offeredTypes.append(int(t));
    for (const QString& line : sampleLines()) {
        const ReadResult r = readInstructionLine(line, context);
        // A line that does not match gives no record to write, so there may be fewer records than
        // sample lines. The item count below therefore uses records.size().
        if (r.outcome != ReadResult::Matched)
            continue;
        // Starts from the type's defaults and lays the read fields over them, so a field the
        // reader did not set keeps its default. Head, thread and frame are not in the fields map
        // and are copied one by one.
        InstructionRecord page = defaultRecord(r.record.type);
        for (auto it = r.record.fields.constBegin(); it != r.record.fields.constEnd(); ++it)
            page.set(it.key(), it.value());
        page.head = r.record.head;
        page.thread = r.record.thread;
        page.frame = r.record.frame;
        records.push_back(page);
    }
    WriteContext writeContext;
    for (auto _ : state) {
        for (const InstructionRecord& record : records) {
            const WriteResult w = writeInstructionLine(record, writeContext);
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * records.size());
}
BENCHMARK(BM_WriteLines);

}  // namespace

BENCHMARK_MAIN();
