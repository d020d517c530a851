// Every valid line survives its page: read into the editor of its section
// kind (every page reset first, so nothing of the line before remains) and
// written back by 更新当前指令's writer without touching a field, a line that
// compiles (the checker accepts it, the encoder encodes it and its record
// is written) keeps its numeric code. The lines
// are those of the recorded corpus that are valid, and the lines made for
// each family (page_corpus_*.cpp).

#include "line_context_fixture.h"
#include "page_corpus.h"

#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "language/instruction_line_frame.h"
#include "support/test_paths.h"

#include <QFile>
#include <QTextStream>

namespace {

QStringList corpusLines()
{
    QStringList lines;
    QFile file(testsupport::fixturePath(QStringLiteral("language/line_corpus.tsv")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString row = in.readLine();
        const QString line = row.section(QLatin1Char('\t'), 0, 0);
        if (!line.isEmpty() && !line.contains(QLatin1Char('\\')))
            lines << line;
    }
    return lines;
}

class PageRoundTripTest : public LineContextTest {
protected:
    void SetUp() override
    {
        LineContextTest::SetUp();
        lines = corpusLines() + pagecorpus::allLines();
        lines.removeDuplicates();
        makeContext(lines);
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        for (InstructionEditor* editor : {content->getSequentialEditor(), content->getCombinationalEditor()})
            editor->setWarningPresenter([this](const QString& title, const QString& text) {
                warnings << title + QStringLiteral("：") + text;
            });
        sequential = content->getSequentialEditor();
        combinational = content->getCombinationalEditor();
    }

    // The numeric code of a line in the context node; empty when refused.
    QString codeOf(const QString& line) const
    {
        InstructionEncoder encoder;
        encoder.setNode(node);
        return encoder.encodeInstructionToNumeric(line);
    }
    // The same, and empty as well when no record holds the code (a field
    // wider than the record's bytes): compile refuses such a line.
    QString compiledCodeOf(const QString& line) const
    {
        InstructionEncoder encoder;
        encoder.setNode(node);
        const QString code = encoder.encodeInstructionToNumeric(line);
        QString error;
        return code.isEmpty() || encoder.encodeCSVLineToBinary(code, &error).isEmpty() ? QString() : code;
    }

    // A line read into a page changes that page only: giving the page of the
    // line before its defaults again leaves nothing of that line behind.
    static void reset(InstructionEditor* editor)
    {
        if (RecordPage* page = editor->page(editor->currentInstructionType()))
            page->applyDefaults();
    }

    QStringList lines;
    QStringList warnings;
    InstructionEditor* sequential = nullptr;
    InstructionEditor* combinational = nullptr;
};

TEST_F(PageRoundTripTest, EveryValidLineKeepsItsCodeThroughItsPage)
{
    const InstructionLineChecker checker(scene);
    QStringList unreadable;
    QStringList changed;
    int valid = 0;
    for (const QString& line : std::as_const(lines)) {
        const ParsedLine parsed(line);
        if (!parsed.isInstruction() || !checker.validateInstructionFormat(line, node).isEmpty())
            continue;
        const QString code = compiledCodeOf(line);
        if (code.isEmpty())
            continue;
        ++valid;
        InstructionEditor* editor = parsed.prefix().startsWith(u'C') ? combinational : sequential;
        reset(editor);
        warnings.clear();
        // The page reads the line as the parse at the cursor does: without its note.
        if (!editor->parseInstructionString(stripInlineUserComment(line).trimmed())) {
            unreadable << line;
            continue;
        }
        const QString written = editor->generateCurrentInstruction();
        const QString writtenCode = written.isEmpty() ? QString() : codeOf(written);
        if (writtenCode != code)
            changed << QStringLiteral("%1\n  -> %2%3\n  code %4 -> %5")
                           .arg(line, written.isEmpty() ? QStringLiteral("(nothing written)") : written,
                                warnings.isEmpty() ? QString() : QStringLiteral("  [") + warnings.join(QStringLiteral("; ")) + QLatin1Char(']'),
                                code, writtenCode);
    }
    EXPECT_GT(valid, 0) << "no valid line in the corpus";
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.size() << " of " << valid << " valid lines cannot be read:\n"
                                      << unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " of " << valid << " valid lines change:\n"
                                   << changed.join(QLatin1Char('\n')).toStdString();
}

// A line with a 用户注解, written as the insert and update commands write
// it (the line, "-----" and the trimmed note), gets the checker's verdict and
// the encoder's code of the same line without the note: every line a page
// writes (each valid line read into its page and written back), and every
// instruction line of the corpora, of every family the pages write.
TEST_F(PageRoundTripTest, ALineWithANoteChecksAndEncodesAsWithoutIt)
{
    const InstructionLineChecker checker(scene);
    // Notes as a user types them: a word, blanks, and pieces of the grammar
    // (an arrow, a branch, a body of another family).
    const QStringList notes = {QStringLiteral("x"), QStringLiteral("两轴插补到放料位"), QStringLiteral("回到 F1 之前"),
                               QStringLiteral("成功-->F2"), QStringLiteral("见[等待_输入]|通|")};
    QStringList pageLines;
    for (const QString& line : std::as_const(lines)) {
        const ParsedLine parsed(line);
        if (!parsed.isInstruction() || !checker.validateInstructionFormat(line, node).isEmpty())
            continue;
        InstructionEditor* editor = parsed.prefix().startsWith(u'C') ? combinational : sequential;
        reset(editor);
        if (editor->parseInstructionString(stripInlineUserComment(line).trimmed()))
            pageLines << editor->generateCurrentInstruction();
    }
    QStringList checked = lines + pageLines;
    checked.removeDuplicates();

    QSet<QString> validFamilies;
    QStringList differ;
    int withNotes = 0;
    for (const QString& line : std::as_const(checked)) {
        const ParsedLine parsed(line);
        if (!parsed.isInstruction() || line.contains(QStringLiteral("-----")))
            continue;
        const QString verdict = checker.validateInstructionFormat(line, node);
        const QString code = codeOf(line);
        if (verdict.isEmpty() && !code.isEmpty())
            validFamilies.insert(parsed.word().toString());
        for (const QString& note : notes) {
            const QString noted = line + QStringLiteral("-----") + note;
            ++withNotes;
            const QString notedVerdict = checker.validateInstructionFormat(noted, node);
            const QString notedCode = codeOf(noted);
            // The code of a refused line never reaches an image: compile
            // names the checker's finding.
            if (notedVerdict != verdict || (verdict.isEmpty() && notedCode != code))
                differ << QStringLiteral("%1\n  finding: %2 -> %3\n  code: %4 -> %5")
                              .arg(noted, verdict, notedVerdict, code, notedCode);
        }
    }
    EXPECT_GT(pageLines.size(), 0);
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " of " << withNotes << " lines with a note differ:\n"
                                  << differ.mid(0, 40).join(QLatin1Char('\n')).toStdString();
    // The valid lines cover every family a page writes.
    for (const char* family : {"等待", "触发", "延时", "条件", "计数", "跳转", "停止", "如果", "保持", "逻辑", "运算",
                               "帧环", "管道", "运动", "插补", "编码", "控制", "时钟", "FPGA", "慢压指令"})
        EXPECT_TRUE(validFamilies.contains(QString::fromUtf8(family))) << family;
}

}  // namespace
