// A program's text into lines: every line end a file or the clipboard may
// bring ends a line, the ends themselves are dropped, and empty lines stay
// unless they are skipped.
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
    };
    const Case cases[] = {
        {"empty text", "", {""}, {}},
        {"one line", "A", {"A"}, {"A"}},
        {"LF", "A\nB\n\nC", {"A", "B", "", "C"}, {"A", "B", "C"}},
        {"CRLF", "A\r\nB\r\n\r\nC", {"A", "B", "", "C"}, {"A", "B", "C"}},
        {"CR", "A\rB\r\rC", {"A", "B", "", "C"}, {"A", "B", "C"}},
        {"mixed", "A\r\nB\rC\nD", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {"LF then CR is two ends", "A\n\rB", {"A", "", "B"}, {"A", "B"}},
        {"an end at the end", "A\r", {"A", ""}, {"A"}},
        {"CRLF at the end", "A\r\n", {"A", ""}, {"A"}},
        {"only ends", "\r\n\r", {"", "", ""}, {}},
        {"blanks stay in the line", " A \r B ", {" A ", " B "}, {" A ", " B "}},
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
    }
}

}  // namespace
