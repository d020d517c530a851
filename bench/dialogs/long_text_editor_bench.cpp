// Editing a description of one paragraph in the whole text's editor, as
// "编辑全文…" opens it: the text shown (each piece laid out as it comes into
// view; also a text of short lines ended by CRLF), one key typed at its
// end, select all and Delete, and the text read back for 确定, at 25,000
// characters and at 1 Mi and 10 Mi. The open grows
// with the text (its pieces are made once); a key and the clear cost about
// the same at every length, as only the pieces in view are laid out again.

#include "../support/bench_main.h"

#include "dialogs/long_text_editor.h"

#include <QApplication>
#include <QtTest/QTest>

namespace {

QString paragraphOf(qsizetype length)
{
    QString text;
    text.reserve(length + 16);
    while (text.size() < length)
        text += QStringLiteral("传送带把工件送到分拣位，");
    text.truncate(length);
    return text;
}

// The editor in a window of the dialog's size, shown and painted.
struct ShownEditor {
    ShownEditor()
    {
        editor.resize(700, 420);
        editor.show();
        QApplication::processEvents();
    }
    void settle()
    {
        editor.repaint();
        QApplication::processEvents();
    }
    LongTextEditor editor;
};

void BM_OpenInEditor(benchmark::State& state)
{
    const QString text = paragraphOf(state.range(0));
    ShownEditor shown;
    for (auto _ : state) {
        shown.editor.setText(text);
        shown.settle();
    }
}

// A text of lines of 80 characters, each ended by CRLF, as a description
// written on Windows: each line a paragraph of its own that keeps its end.
void BM_OpenCrLfLinesInEditor(benchmark::State& state)
{
    const QString line = paragraphOf(80) + QStringLiteral("\r\n");
    QString text;
    text.reserve(state.range(0) + line.size());
    while (text.size() < state.range(0))
        text += line;
    ShownEditor shown;
    for (auto _ : state) {
        shown.editor.setText(text);
        shown.settle();
    }
}

void BM_KeyAtTheEnd(benchmark::State& state)
{
    ShownEditor shown;
    shown.editor.setText(paragraphOf(state.range(0)));
    QTest::keyClick(&shown.editor, Qt::Key_End, Qt::ControlModifier);
    shown.settle();
    for (auto _ : state) {
        QTest::keyClick(&shown.editor, Qt::Key_A);
        shown.settle();
        QTest::keyClick(&shown.editor, Qt::Key_Backspace);
        shown.settle();
    }
}

void BM_ClearAndReadBack(benchmark::State& state)
{
    const QString text = paragraphOf(state.range(0));
    ShownEditor shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.editor.setText(text);
        shown.settle();
        state.ResumeTiming();
        QTest::keyClick(&shown.editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&shown.editor, Qt::Key_Delete);
        shown.settle();
        benchmark::DoNotOptimize(shown.editor.text());
    }
}

void BM_ReadBack(benchmark::State& state)
{
    ShownEditor shown;
    shown.editor.setText(paragraphOf(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(shown.editor.text());
}

void lengths(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("length")->Arg(25000)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenInEditor)->Apply(lengths);
BENCHMARK(BM_OpenCrLfLinesInEditor)->Apply(lengths);
BENCHMARK(BM_KeyAtTheEnd)->Apply(lengths);
BENCHMARK(BM_ClearAndReadBack)->Apply(lengths);
BENCHMARK(BM_ReadBack)->Apply(lengths);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
