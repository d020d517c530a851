// Reading a program line into its parameter page and writing it back, as a
// click on a line and 更新当前指令 do: the page round trip over thousands of
// lines must take seconds, so reading one line must take well under a
// millisecond. The signal pages hold the 1,000 flags and 256 IO points in
// their lists, which reading a line must not fill again.
#include "../support/offscreen_app.h"

#include "instruction_editor/instruction_editor.h"

#include <memory>

namespace {

const QStringList& sequentialLines()
{
    static const QStringList lines = {
        QStringLiteral("L1_2[等待_输入_DI0.3_通_50_B12_或]-->"),
        QStringLiteral("L1_2[等待_标志_B7_断_0]-->"),
        QStringLiteral("L1_2[触发_DO0.0~DO0.7_断]-->"),
        QStringLiteral("L1_2[触发_标志_B3_通]-->"),
        QStringLiteral("L1_2[条件_B3]-->|通|F7-->"),
        QStringLiteral("L1_3[延时_数值模式_100]-->"),
        QStringLiteral("L1_2[运动_速度控制_1 2_插补速度_100]-->"),
    };
    return lines;
}

const QStringList& combinationalLines()
{
    static const QStringList lines = {
        QStringLiteral("C1_2[如果_输入_DI0.0_上升沿_或]-->"),
        QStringLiteral("C1_2[如果_标志_B12_通_与]-->"),
        QStringLiteral("C1_2[触发_B3_线网]-->"),
        QStringLiteral("C1_2[保持_保持时间_T4]-->"),
    };
    return lines;
}

std::unique_ptr<InstructionEditor> editorOf(bool combinational)
{
    auto editor = std::make_unique<InstructionEditor>();
    editor->setInstructionTypeFilter(combinational ? combinationalInstructionTypes() : sequentialInstructionTypes());
    editor->setSectionHeaderFormat(combinational ? QStringLiteral("C1((组合逻辑))-->") : QStringLiteral("L1([时序逻辑])-->"));
    editor->setWarningPresenter([](const QString&, const QString&) {});
    return editor;
}

void readAndWrite(benchmark::State& state, bool combinational)
{
    const auto editor = editorOf(combinational);
    const QStringList& lines = combinational ? combinationalLines() : sequentialLines();
    std::size_t written = 0;
    for (auto _ : state) {
        for (const QString& line : lines) {
            if (editor->parseInstructionString(line))
                written += !editor->generateCurrentInstruction().isEmpty();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * lines.size());
    benchmark::DoNotOptimize(written);
}

void BM_ReadLineIntoSequentialPage(benchmark::State& state)
{
    readAndWrite(state, false);
}
BENCHMARK(BM_ReadLineIntoSequentialPage)->Unit(benchmark::kMicrosecond);

void BM_ReadLineIntoCombinationalPage(benchmark::State& state)
{
    readAndWrite(state, true);
}
BENCHMARK(BM_ReadLineIntoCombinationalPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::OffscreenApplication app(argc, argv);
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
