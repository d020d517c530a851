// A program's text into lines: every line end a file or the clipboard may
// bring ends a line, the ends themselves are dropped (or kept beside the
// lines for a reader that gives the text back), and empty lines stay unless
// they are skipped.
#include <gtest/gtest.h>

#include "language/program_text_lines.h"

namespace {

TEST(ProgramTextLines, EveryLineEndEndsALine)
{
    struct Case {
        const char* what;
        const char* text;
        QStringList kept;
        QStringList skipped;
        QStringList ends;
    };
    const Case cases[] = {
        {"empty text", "", {""}, {}, {""}},
        {"one line", "A", {"A"}, {"A"}, {""}},
        {"LF", "A\nB\n\nC", {"A", "B", "", "C"}, {"A", "B", "C"}, {"\n", "\n", "\n", ""}},
        {"CRLF", "A\r\nB\r\n\r\nC", {"A", "B", "", "C"}, {"A", "B", "C"}, {"\r\n", "\r\n", "\r\n", ""}},
        {"CR", "A\rB\r\rC", {"A", "B", "", "C"}, {"A", "B", "C"}, {"\r", "\r", "\r", ""}},
        {"mixed", "A\r\nB\rC\nD", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {"\r\n", "\r", "\n", ""}},
        {"LF then CR is two ends", "A\n\rB", {"A", "", "B"}, {"A", "B"}, {"\n", "\r", ""}},
        {"an end at the end", "A\r", {"A", ""}, {"A"}, {"\r", ""}},
        {"CRLF at the end", "A\r\n", {"A", ""}, {"A"}, {"\r\n", ""}},
        {"only ends", "\r\n\r", {"", "", ""}, {}, {"\r\n", "\r", ""}},
        {"blanks stay in the line", " A \r B ", {" A ", " B "}, {" A ", " B "}, {"\r", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(splitProgramLines(text), c.kept);
        EXPECT_EQ(splitProgramLines(text, Qt::SkipEmptyParts), c.skipped);
        QStringList viewed;
        for (QStringView line : splitProgramLineViews(text))
            viewed << line.toString();
        EXPECT_EQ(viewed, c.kept);

        // The same lines with the end each had: joined again, the text
        // comes back character for character.
        const ProgramLinesWithEnds withEnds = splitProgramLinesKeepingEnds(text);
        EXPECT_EQ(withEnds.lines, c.kept);
        EXPECT_EQ(withEnds.ends, c.ends);
        EXPECT_EQ(withEnds.joined(), text);

        // Each line ends where its end begins.
        qsizetype start = 0;
        for (qsizetype i = 0; i < c.kept.size(); ++i) {
            const qsizetype end = programLineEnd(text, start);
            EXPECT_EQ(QStringView(text).sliced(start, end - start), c.kept.at(i)) << i;
            start = end + c.ends.at(i).size();
        }
    }
}

}  // namespace
