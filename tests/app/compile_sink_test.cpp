// The compile sink's log batch: a compile's lines reach the log panel in one
// step and read exactly as if each had been appended on its own.
#include "app/main_window_compile_sink.h"
#include "support/case_name.h"

#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

struct BatchCase {
    const char* name;
    QStringList before;                // appended one by one first (may be rich text)
    QList<QStringList> batches;        // then handed over batch by batch
};

void PrintTo(const BatchCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class CompileLogBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(CompileLogBatch, ReadsAsLineByLineAppends)
{
    const BatchCase& c = GetParam();
    QTextEdit log;
    log.setReadOnly(true);
    log.show();
    QTextEdit reference;
    for (const QString& text : c.before) {
        log.append(text);
        reference.append(text);
    }
    MainWindowCompileSink::Panels panels;
    panels.log = &log;
    MainWindowCompileSink sink(panels, {});
    for (const QStringList& batch : c.batches) {
        sink.appendLogLines(batch);
        for (const QString& text : batch)
            reference.append(text);
    }
    EXPECT_EQ(log.toPlainText().toStdString(), reference.toPlainText().toStdString()) << c.name;
    EXPECT_EQ(log.document()->blockCount(), reference.document()->blockCount()) << c.name;
    EXPECT_TRUE(log.isReadOnly());
    // What the panel held keeps its formatting.
    if (!c.before.isEmpty() && c.before.first().startsWith(QLatin1String("<b>"))) {
        EXPECT_EQ(log.document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    }
    // A later plain append goes on after the batch.
    log.append(QStringLiteral("之后"));
    EXPECT_TRUE(log.toPlainText().endsWith(QStringLiteral("之后")));
}

INSTANTIATE_TEST_SUITE_P(
    CompileSink, CompileLogBatch,
    ::testing::Values(
        BatchCase{"empty log", {}, {{QStringLiteral("节点1-检测：第1行错误\n"), QStringLiteral("节点1-检测：第2行错误\n")}}},
        BatchCase{"after rich text",
                  {QStringLiteral("<b>编译开始</b>")},
                  {{QStringLiteral("节点2-检测：错误\n")}}},
        BatchCase{"two compiles",
                  {QStringLiteral("旧的一行")},
                  {{QStringLiteral("甲\n"), QStringLiteral("乙\n")}, {QStringLiteral("丙\n")}}},
        BatchCase{"empty batch leaves the log", {QStringLiteral("只有这一行")}, {{}}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
