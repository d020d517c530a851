/*
 * Checks how line annotations on a program follow text edits, are laid out in bar columns, and are
 * added, changed, removed and looked up. Tests of the pure list functions build their input with
 * range() and compare start and end pairs through rangesOf(), so ids and colours play no part
 * there. Tests of add, update and remove work on a NodeContent and read its annotations again
 * after a change. Lines count from 0 and both ends of a range belong to it.
 */
#include "node_editor/program_annotations.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using annotations::LineChange;

// Takes the lines as given, without ordering or clamping them. Without an id the lines make one,
// so 2 and 5 give "2-5", and two equal ranges would share it.
ProgramAnnotation range(int start, int end, const QString& id = QString())
{
    ProgramAnnotation note;
    note.id = id.isEmpty() ? QStringLiteral("%1-%2").arg(start).arg(end) : id;
    note.startLine = start;
    note.endLine = end;
    note.color = kAnnotationPalette[0];
    return note;
}

// Keeps the order of the list, so a comparison also catches notes that were reordered or dropped.
QList<QPair<int, int>> rangesOf(const QList<ProgramAnnotation>& list)
{
    QList<QPair<int, int>> out;
    for (const ProgramAnnotation& note : list)
        out.append({note.startLine, note.endLine});
    return out;
}

struct FollowCase {
    // Also becomes the test's name suffix, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    QList<QPair<int, int>> before;
    // In order: the line count before the edit, the count after it, then the line and column where
    // the cursor ends.
    LineChange change;
    // Matched with before by position: a range whose lines are all deleted still has an entry
    // here.
    QList<QPair<int, int>> after;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FollowCase.
void PrintTo(const FollowCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class FollowLineChange : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowLineChange, MovesRangesWithTheLines)
{
    const FollowCase& c = GetParam();
    QList<ProgramAnnotation> list;
    for (const auto& [start, end] : c.before)
        list.append(range(start, end));
    annotations::followLineChange(list, c.change);
    EXPECT_EQ(rangesOf(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FollowLineChange,
    ::testing::Values(
        // Enter at the start of line 2: the cursor ends on line 3.
        FollowCase{"EnterAtLineStart", {{2, 4}, {5, 7}, {0, 1}}, {20, 21, 3, 0}, {{2, 5}, {6, 8}, {0, 1}}},
        // Three lines pasted in the middle of line 4 (cursor ends on line 7):
        // only ranges reaching the cursor's line move.
        FollowCase{"PasteInsideRange", {{3, 6}, {3, 8}, {8, 9}}, {12, 15, 7, 5}, {{3, 6}, {3, 11}, {11, 12}}},
        // Whole lines 5-6 deleted; the cursor stands at the start of line 5.
        FollowCase{"DeleteWholeLines",
                   {{3, 5}, {5, 6}, {5, 8}, {7, 9}, {0, 2}},
                   {20, 18, 5, 0},
                   {{3, 4}, {4, 4}, {5, 6}, {5, 7}, {0, 2}}},
        // Backspace joins line 3 to line 2 (cursor mid-line 2): old line 3 goes.
        FollowCase{"JoinWithLineAbove", {{3, 3}, {2, 4}, {4, 6}}, {10, 9, 2, 7}, {{2, 2}, {2, 3}, {3, 5}}},
        // Everything from line 0 removed: ranges collapse onto line 0.
        FollowCase{"DeleteFromTop", {{0, 1}, {1, 3}}, {4, 2, 0, 0}, {{0, 0}, {0, 1}}},
        // Ranges past the new end are clamped into the document.
        FollowCase{"ClampToDocument", {{20, 25}, {2, 30}}, {13, 14, 1, 0}, {{13, 13}, {3, 13}}},
        FollowCase{"SameLineCount", {{1, 2}}, {5, 5, 1, 3}, {{1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts follow QTextDocument, where an empty document already has one character; hence the 1 in
// the last two cases. Emptying 30 characters removes 29 of them, which is over nine tenths of the
// old text.
TEST(ProgramAnnotations, WholeTextReplacementLeavesRangesAlone)
{
    struct Case {
        int previousChars, chars, removed, added;
        bool whole;
    } cases[] = {
        {100, 100, 100, 100, true},   // select all and paste
        {100, 120, 0, 108, true},     // nine tenths of the new text added
        {100, 101, 0, 1, false},      // one character typed
        {100, 98, 2, 0, false},       // two removed
        {1, 20, 0, 19, true},         // from an empty document
        {30, 1, 29, 0, true},         // to an empty document
    };
    for (const Case& c : cases)
        EXPECT_EQ(annotations::isWholeTextReplacement(c.previousChars, c.chars, c.removed, c.added), c.whole)
            << c.previousChars << " " << c.chars << " " << c.removed << " " << c.added;
}

// A column is reused once no overlapping range holds it: {3, 4} shares column 1 with {1, 2}, but
// {2, 3} touches both and needs column 2.
TEST(ProgramAnnotations, BarColumnsSeparateOverlappingRanges)
{
    struct Case {
        QList<QPair<int, int>> ranges;
        QList<int> columns;
    } cases[] = {
        {{{2, 5}, {4, 8}}, {0, 1}},
        {{{2, 3}, {4, 8}}, {0, 0}},
        {{{2, 5}, {5, 9}}, {0, 1}},                 // one common line overlaps
        {{{0, 9}, {1, 2}, {3, 4}, {2, 3}}, {0, 1, 1, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        QList<ProgramAnnotation> list;
        for (const auto& [start, end] : c.ranges)
            list.append(range(start, end));
        EXPECT_EQ(annotations::barColumns(list), c.columns);
        // The empty list is handled apart because max_element would return the end iterator, which
        // must not be dereferenced.
        const int count = c.columns.isEmpty() ? 0 : *std::max_element(c.columns.begin(), c.columns.end()) + 1;
        EXPECT_EQ(annotations::barColumnCount(list), count);
    }
}

TEST(ProgramAnnotations, AddOrdersRangesAndHandsOutPaletteColours)
{
    NodeContent content;
    // The ends are given in reverse; the note is stored as {2, 4}.
    const QString id = annotations::add(content, 4, 2, QStringLiteral("b"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    annotations::add(content, 2, 9, QStringLiteral("longer"));
    annotations::add(content, 0, 0, QStringLiteral("first"));
    const auto list = content.annotations();
    ASSERT_EQ(list.size(), 3);
    // Sorted by start line, and for equal starts the longer range comes first, so {2, 9} precedes
    // {2, 4}.
    EXPECT_EQ(rangesOf(list), (QList<QPair<int, int>>{{0, 0}, {2, 9}, {2, 4}}));
    EXPECT_EQ(list[2].id, id);
    // Colours follow the order of adding, not the place in the list.
    EXPECT_EQ(list[2].color, kAnnotationPalette[0]);
    EXPECT_EQ(list[1].color, kAnnotationPalette[1]);
    EXPECT_EQ(list[0].color, kAnnotationPalette[2]);

    // Editing keeps the place; removing does not give colours back.
    ASSERT_TRUE(annotations::update(content, list[1].id, QStringLiteral("changed"), QColor()));
    EXPECT_EQ(content.annotations()[1].content, QStringLiteral("changed"));
    EXPECT_EQ(content.annotations()[1].color, kAnnotationPalette[1]);
    ASSERT_TRUE(annotations::remove(content, id));
    EXPECT_FALSE(annotations::remove(content, id));
    // Five more make eight additions in all, though seven notes remain; the ninth therefore starts
    // the palette again.
    for (int i = 3; i < 8; ++i)
        annotations::add(content, i, i, QString());
    annotations::add(content, 20, 20, QStringLiteral("ninth"));
    EXPECT_EQ(content.annotations().last().color, kAnnotationPalette[0]);
}

TEST(ProgramAnnotations, UpdateTellsNullTextFromEmptyText)
{
    NodeContent content;
    const QString id = annotations::add(content, 1, 1, QStringLiteral("text"));
    // A null text keeps the old text, just as an invalid colour keeps the old colour.
    annotations::update(content, id, QString(), QColor(1, 2, 3));
    EXPECT_EQ(content.annotations()[0].content, QStringLiteral("text"));
    EXPECT_EQ(content.annotations()[0].color, QColor(1, 2, 3));
    annotations::update(content, id, QStringLiteral(""), QColor());
    EXPECT_TRUE(content.annotations()[0].content.isEmpty());
    EXPECT_EQ(content.annotations()[0].color, QColor(1, 2, 3));
    EXPECT_FALSE(annotations::update(content, QStringLiteral("unknown"), QStringLiteral("x"), QColor()));
}

TEST(ProgramAnnotations, ForLineListsEveryRangeHoldingTheLine)
{
    const QList<ProgramAnnotation> list{range(0, 3), range(2, 2), range(4, 6)};
    EXPECT_EQ(rangesOf(annotations::forLine(list, 2)), (QList<QPair<int, int>>{{0, 3}, {2, 2}}));
    EXPECT_TRUE(annotations::forLine(list, 7).isEmpty());
}

}  // namespace
