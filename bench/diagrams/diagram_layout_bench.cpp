// Parsing and laying out a generated flowchart of 500 nodes (target: under
// 100 ms together), and the same through the preview widget with items.
#include "diagrams/layout_engine.h"
#include "diagrams/mermaid_parser.h"
#include "diagrams/mermaid_preview_widget.h"

#include <QApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

namespace {

// A program-like flowchart: a main chain with a decision every tenth step
// that branches aside and joins again two steps later.
QString flowchartOf(int nodes)
{
    QString text = QStringLiteral("flowchart TD\n");
    for (int i = 0; i + 1 < nodes; ++i) {
        if (i % 10 == 0)
            text += QStringLiteral("N%1{判断%1} -->|是| N%2[步骤%2]\n").arg(i).arg(i + 1);
        else
            text += QStringLiteral("N%1[步骤%1] --> N%2[步骤%2]\n").arg(i).arg(i + 1);
        if (i % 10 == 0 && i + 3 < nodes)
            text += QStringLiteral("N%1 -.->|否| N%2\n").arg(i).arg(i + 3);
    }
    return text;
}

void BM_ParseAndLayout500(benchmark::State& state)
{
    const QString text = flowchartOf(int(state.range(0)));
    MermaidParser parser;
    LayoutEngine engine;
    FlowchartModel model;
    for (auto _ : state) {
        parser.parse(text, model);
        engine.layout(model);
        benchmark::DoNotOptimize(model.nodes.size());
    }
}
BENCHMARK(BM_ParseAndLayout500)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_PreviewWidget500(benchmark::State& state)
{
    const QString text = flowchartOf(int(state.range(0)));
    MermaidPreviewWidget preview;
    preview.resize(800, 600);
    for (auto _ : state)
        preview.updateMermaidCode(text);
}
BENCHMARK(BM_PreviewWidget500)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pipeline's trace lines would dominate the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("orvanta.diagrams.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
