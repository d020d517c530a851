// The checker's finding, the encoder's numeric code and the record bytes of
// every line of a corpus (the program lines of the repository's fixtures and
// tests, and one-field mutations of them to the edges of their fields) stay
// what they were when the corpus was recorded. Reading the language in one
// place must not change a message, a code or a byte.
//
// A deliberate change is recorded in a file of its own beside the corpus,
// line_corpus_changes_<topic>.tsv, in the corpus's form: its rows stand
// for the recorded rows of the same lines. Run with
// ORVANTA_WRITE_LINE_CORPUS=<file> to write the results of the current code
// for every line instead of comparing them.

#include "line_context_fixture.h"

#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

// One recorded line: the line and its three results, tab-separated.
struct CorpusEntry {
    QString line;
    QString finding;
    QString code;
    QString bytes;
};

QString escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(++i);
            out += n == QLatin1Char('t') ? QChar(u'\t') : n == QLatin1Char('n') ? QChar(u'\n') : n;
            continue;
        }
        out += c;
    }
    return out;
}

QList<CorpusEntry> readCorpus(const QString& path)
{
    QList<CorpusEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString row = in.readLine();
        if (row.isEmpty())
            continue;
        const QStringList cells = row.split(QLatin1Char('\t'));
        CorpusEntry e;
        e.line = unescaped(cells.value(0));
        e.finding = unescaped(cells.value(1));
        e.code = unescaped(cells.value(2));
        e.bytes = unescaped(cells.value(3));
        entries.append(e);
    }
    return entries;
}

class LineCorpusTest : public LineContextTest {
protected:
    void SetUp() override
    {
        LineContextTest::SetUp();
        entries = readCorpus(testsupport::fixturePath(QStringLiteral("language/line_corpus.tsv")));
        ASSERT_FALSE(entries.isEmpty()) << "the corpus fixture is missing";
        QHash<QString, CorpusEntry> changes;
        const QDir folder(testsupport::fixturePath(QStringLiteral("language")));
        for (const QString& name : folder.entryList({QStringLiteral("line_corpus_changes_*.tsv")}, QDir::Files, QDir::Name))
            for (const CorpusEntry& e : readCorpus(folder.filePath(name)))
                changes.insert(e.line, e);
        for (CorpusEntry& e : entries) {
            const auto change = changes.constFind(e.line);
            if (change != changes.cend())
                e = *change;
        }

        QStringList lines;
        for (const CorpusEntry& e : std::as_const(entries))
            lines << e.line;
        makeContext(lines);
    }

    CorpusEntry resultsOf(const InstructionLineChecker& checker, const QString& line) const
    {
        CorpusEntry e;
        e.line = line;
        e.finding = checker.validateInstructionFormat(line, node);
        InstructionEncoder encoder;
        encoder.setNode(node);
        const QString code = encoder.encodeInstructionToNumeric(line);
        if (code.isEmpty()) {
            e.code = QStringLiteral("!") + encoder.lastError();
        } else {
            e.code = code;
            QString error;
            const QByteArray bytes = encoder.encodeCSVLineToBinary(code, &error);
            e.bytes = bytes.isEmpty() ? QStringLiteral("!") + error : QString::fromLatin1(bytes.toHex());
        }
        return e;
    }

    QList<CorpusEntry> entries;
};

TEST_F(LineCorpusTest, EveryLineKeepsItsFindingCodeAndBytes)
{
    const InstructionLineChecker checker(scene);
    const QByteArray writeTo = qgetenv("ORVANTA_WRITE_LINE_CORPUS");
    if (!writeTo.isEmpty()) {
        QFile out(QString::fromLocal8Bit(writeTo));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream stream(&out);
        stream.setEncoding(QStringConverter::Utf8);
        for (const CorpusEntry& e : std::as_const(entries)) {
            const CorpusEntry now = resultsOf(checker, e.line);
            stream << escaped(now.line) << '\t' << escaped(now.finding) << '\t' << escaped(now.code) << '\t'
                   << escaped(now.bytes) << '\n';
        }
        GTEST_SKIP() << "results written to " << writeTo.constData();
    }

    // The encoder's reason for refusing a line the checker refuses is never
    // shown (compile names the checker's finding), so there only the
    // refusal itself must stay.
    auto sameCode = [](const CorpusEntry& was, const CorpusEntry& now) {
        if (!was.finding.isEmpty() && was.code.startsWith(QLatin1Char('!')))
            return now.code.startsWith(QLatin1Char('!'));
        return now.code == was.code && now.bytes == was.bytes;
    };
    QStringList changed;
    for (const CorpusEntry& e : std::as_const(entries)) {
        const CorpusEntry now = resultsOf(checker, e.line);
        if (now.finding != e.finding || !sameCode(e, now))
            changed << QStringLiteral("%1\n  finding: %2 -> %3\n  code: %4 -> %5\n  bytes: %6 -> %7")
                           .arg(e.line, e.finding, now.finding, e.code, now.code, e.bytes, now.bytes);
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " of " << entries.size() << " lines changed:\n"
                                   << changed.mid(0, 60).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
