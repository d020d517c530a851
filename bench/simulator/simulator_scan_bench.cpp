// One 10 ms scan of a 32-node image (each node with a combinational thread
// of rungs and a sequential thread of many lines of every family, 64 threads
// of the 68 the image holds) must take well under 1 ms: at least ten times
// faster than real time. An image cannot hold more than 32 nodes, so a
// project of 1,000 nodes has no image to scan. The scan and the reading of
// the largest image the tables hold are measured too.
#include "image_fixture.h"
#include "simulator/largest_image.h"
#include "simulator/controller_simulator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

namespace {

QString rungsOf(int id)
{
    QStringList lines{QStringLiteral("C1_T1((组合逻辑_段头))-->")};
    int k = 0;
    auto add = [&](const QString& body) { lines << QStringLiteral("C1_%1[%2]-->").arg(++k).arg(body); };
    for (int r = 0; r < 4; ++r) {
        add(QStringLiteral("如果_输入_DI0.%1_通_或").arg(r));
        add(QStringLiteral("如果_标志_B%1_断_与").arg(id + r));
        add(QStringLiteral("运算_逻辑比较__G%1_>=_100_与").arg(id));
        add(QStringLiteral("保持_保持时间_T%1").arg(r));
        add(QStringLiteral("计数_寄存器模式_C_%1").arg(r));
        add(QStringLiteral("触发_标志_B%1_线网").arg(100 + id));
        add(QStringLiteral("运算_赋值运算_运算_W%1_=_W%1_+_1").arg(id));
        add(QStringLiteral("运算_自定义运算_G%1=(G%2+G%3)*2").arg(400 + id).arg(id).arg(id + 1));
    }
    lines << QStringLiteral("F1_T1((组合逻辑_段尾))");
    return lines.join(QLatin1Char('\n'));
}

QString stepsOf(int id)
{
    QStringList lines{QStringLiteral("L2([段头])-->")};
    int k = 0;
    auto add = [&](const QString& body) { lines << QStringLiteral("L2_%1[%2]-->").arg(++k).arg(body); };
    add(QStringLiteral("运动_速度控制_1 2 3 4_轴速度_100"));
    for (int r = 0; r < 10; ++r) {
        add(QStringLiteral("逻辑_赋值运算_运算_G%1_=_G%1_+_1").arg(id));
        add(QStringLiteral("逻辑_逻辑比较__G%1_>=_1000_标志映射_B%2").arg(id).arg(id));
        add(QStringLiteral("逻辑_自定义运算_G%1=(G%2+G%3)*2").arg(300 + id).arg(id).arg(id + 1));
        add(QStringLiteral("触发_DO0.%1_取反").arg(r % 8));
        add(QStringLiteral("等待_标志_B%1_断_0").arg(200 + id));
        add(QStringLiteral("管道_状态移位_B%1_右移_B%2").arg(150).arg(160));
        add(QStringLiteral("运动_单轴运动_%1_普通增量_正向_常数值_50").arg(1 + r % 4));
    }
    lines << QStringLiteral("L2_%1[停止]-->").arg(++k) << QStringLiteral("E2([段尾])");
    return lines.join(QLatin1Char('\n'));
}

QString largestImage()
{
    TypedVariableManager::getInstance()->initialize(0x10000);
    imagetest::Project project;
    for (int id = 1; id <= 32; ++id)
        project.addNode(id, QStringLiteral("节点%1").arg(id), rungsOf(id) + QLatin1Char('\n') + stepsOf(id));
    auto encoder = project.encoder();
    encoder->generateGlobalEncoding();
    return encoder->getStructuredArrayRaw();
}

void scanImage(benchmark::State& state, const QString& image)
{
    Tessary::ControllerSimulator sim;
    if (!sim.load(image) || !sim.start()) {
        state.SkipWithError("image did not load");
        return;
    }
    for (int a = 0; a < 4; ++a) {
        Tessary::plc_axis_param_t p = sim.axes().param(a);
        p.run_speed = 20000;
        sim.axes().plc_axis_set_param(a, &p);
    }
    state.counters["threads"] = double(sim.parser().data().thread_count);
    state.counters["instructions"] = double(sim.parser().data().instruction_count);
    for (auto _ : state) {
        sim.scan();
        sim.clearLog();
    }
}

void BM_ScanOfTheLargestImage(benchmark::State& state) { scanImage(state, largestImage()); }
BENCHMARK(BM_ScanOfTheLargestImage)->Unit(benchmark::kMicrosecond);

QString largestAcceptedImage()
{
    TypedVariableManager::getInstance()->initialize(0x10000);
    simtest::Project project;
    auto encoder = simtest::largestProject(project).encoder();
    encoder->generateGlobalEncoding();
    return encoder->getStructuredArrayRaw();
}

// The most the image tables hold: 32 nodes, 68 threads, 8,192 records.
void BM_ScanOfTheLargestAcceptedImage(benchmark::State& state) { scanImage(state, largestAcceptedImage()); }
BENCHMARK(BM_ScanOfTheLargestAcceptedImage)->Unit(benchmark::kMicrosecond);

// Every start of a run reads the image again: the largest image the
// controller takes (about 250 KB) must be read in well under a second.
void BM_ReadTheLargestAcceptedImage(benchmark::State& state)
{
    const QString text = largestAcceptedImage();
    Tessary::PlcWkParser parser;
    for (auto _ : state)
        if (!parser.parseHexString(text, true)) {
            state.SkipWithError("image did not load");
            return;
        }
    state.counters["bytes"] = double(parser.data().size);
    state.counters["instructions"] = double(parser.data().instruction_count);
}
BENCHMARK(BM_ReadTheLargestAcceptedImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
