// Showing a large compile's errors: 100,000 log lines through the compile
// sink into the main window's log panel (target: under 2 s).
#include "app/main_window_compile_sink.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QTextEdit>

namespace {

QStringList errorLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("节点%1-检测：第1个线程内的第%2帧出现指令无法编码：线程 1 中找不到目标「就绪」，请检查并修改 "
                                "[指令: L1_%2[跳转]-->就绪]\n")
                     .arg(i / 100 + 1)
                     .arg(i % 100 + 1);
    return lines;
}

void BM_LogPanelBatch(benchmark::State& state)
{
    const QStringList lines = errorLines(int(state.range(0)));
    for (auto _ : state) {
        QTextEdit log;
        log.setReadOnly(true);
        log.resize(800, 300);
        log.show();
        MainWindowCompileSink::Panels panels;
        panels.log = &log;
        MainWindowCompileSink sink(panels, {});
        sink.appendLogLines(lines);
        sink.scrollLogToTop();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(log.document()->blockCount());
    }
}

BENCHMARK(BM_LogPanelBatch)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
