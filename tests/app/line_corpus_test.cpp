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

#include "instruction_line_checker_fixture.h"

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

// Register operands the corpus names ("G12", "Pa3", "B7"), so that the
// context holds them as global variables.
QSet<QPair<QString, int>> registersNamed(const QList<CorpusEntry>& entries)
{
    static const QRegularExpression operand(QStringLiteral("(?<![A-Za-z])([A-Z][a-z]?)(\\d{1,4})(?![\\d.])"));
    QSet<QPair<QString, int>> found;
    for (const CorpusEntry& e : entries) {
        const int open = int(e.line.indexOf(QLatin1Char('[')));
        if (open < 0)
            continue;
        auto it = operand.globalMatch(e.line, open);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            found.insert({m.captured(1), m.captured(2).toInt()});
        }
    }
    return found;
}

// Names the corpus declares as states or actions, or names as targets.
QStringList declaredNames(const QList<CorpusEntry>& entries, const QString& kind)
{
    static const QRegularExpression declaration(QStringLiteral("^([^\\[\\s]+)\\[\\d+_\\d+_(状态|动作)\\]"));
    QStringList names;
    for (const CorpusEntry& e : entries) {
        const QRegularExpressionMatch m = declaration.match(e.line);
        if (m.hasMatch() && m.captured(2) == kind && !names.contains(m.captured(1)))
            names.append(m.captured(1));
    }
    return names;
}

class LineCorpusTest : public LineCheckerTest {
protected:
    void SetUp() override
    {
        LineCheckerTest::SetUp();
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

        // The context every line is read in: a node with the corpus's states
        // and actions (declared in threads 1 to 3 of its program), two nodes
        // wired to it, the corpus's registers as global variables, a flag
        // alias and sensors S0 to S9.
        const QStringList states = declaredNames(entries, QStringLiteral("状态"));
        const QStringList actions = declaredNames(entries, QStringLiteral("动作"));
        QStringList program;
        for (int thread = 1; thread <= 3; ++thread) {
            program << QStringLiteral("L%1_T%1([时序逻辑_段头])-->").arg(thread);
            int frame = 500;
            for (const QString& s : states)
                program << QStringLiteral("%1[%2_%3_状态]-->").arg(s).arg(thread).arg(frame++);
            for (const QString& a : actions)
                program << QStringLiteral("%1[%2_%3_动作]-->").arg(a).arg(thread).arg(frame++);
            program << QStringLiteral("L%1_1[跳转]-->F1").arg(thread) << QStringLiteral("L%1_2[跳转]-->F2").arg(thread)
                    << QStringLiteral("E%1_T%1([时序逻辑_段尾])").arg(thread);
        }
        node = makeNode(QStringLiteral("工位"), states, actions, program.join(QLatin1Char('\n')));
        auto belt = makeNode(QStringLiteral("传送带"), {QStringLiteral("运行"), QStringLiteral("停止")},
                             {QStringLiteral("启动"), QStringLiteral("停机")});
        auto cylinder = makeNode(QStringLiteral("气缸"), {QStringLiteral("伸出"), QStringLiteral("缩回")},
                                 {QStringLiteral("伸出")});
        wire(node, belt);
        wire(cylinder, node);
        for (const auto& [type, index] : registersNamed(entries)) {
            TypedVariableTable* table = store->getTable(type);
            if (table && index < 1000 && !table->getVariableByIndex(index))
                table->addVariable(type + QString::number(index), QString(), true, QString(), index);
        }
        if (TypedVariableTable* flags = store->getTable(QStringLiteral("B")); flags && !flags->getVariableByIndex(900))
            flags->addVariable(QStringLiteral("B900"), QStringLiteral("启动标志"), true, QString(), 900);
        for (int i = 0; i < 10; ++i)
            addSensor(QStringLiteral("S%1").arg(i), QStringLiteral("传感器%1").arg(i),
                      {QStringLiteral("有料"), QStringLiteral("无料")});
    }

    CorpusEntry resultsOf(const InstructionLineChecker& checker, const QString& line) const
    {
        CorpusEntry e;
        e.line = line;
        e.finding = checker.validateInstructionFormat(line, node);
        InstructionEncoder encoder;
        encoder.setNodeSource(encoding::sourceForNode(node));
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
    std::shared_ptr<Node> node;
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
