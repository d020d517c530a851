// The signal segment document of a program that switches a long flag range
// and waits on many single flags: every bit of the range is classified, so
// the cost per bit must not grow with the length of the program.

#include "contracts/signal_contract_generator.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>

namespace {

QString programWithRange(int bits, int waits)
{
    QString text = QStringLiteral("L1_1[触发_标志_B1~B%1_通]-->\n").arg(bits);
    for (int i = 0; i < waits; ++i)
        text += QStringLiteral("L1_%1[等待_标志_B%1_通_0]-->\n").arg(i + 2);
    return text;
}

void BM_LongFlagRange(benchmark::State& state)
{
    const QString text = programWithRange(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        signal_contract_generator generator;
        benchmark::DoNotOptimize(generator.generate({}, text));
    }
}
BENCHMARK(BM_LongFlagRange)->Args({4096, 500})->Args({65536, 2000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
