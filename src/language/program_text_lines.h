#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A program's text split into its lines, the one way every reader of a
// program (the encoder, the checks, the editors' tools, the converters)
// takes it apart. A line ends at "\n", at "\r\n" and at a lone "\r", as the
// editors read a pasted or loaded text, so a file written elsewhere has the
// same lines, with the same numbers, wherever it is read; the line ends are
// not part of the lines. Empty lines are kept unless `behavior` skips them.
QStringList splitProgramLines(const QString& text, Qt::SplitBehavior behavior = Qt::KeepEmptyParts);
// The same lines as views into `text`, which must outlive them.
QList<QStringView> splitProgramLineViews(QStringView text, Qt::SplitBehavior behavior = Qt::KeepEmptyParts);

// Where the line that holds position `from` of `text` ends: the position of
// its line end, or the size of the text for the last line.
qsizetype programLineEnd(QStringView text, qsizetype from);

// The lines of splitProgramLines (empty ones kept), each with the end that
// closed it in the text, for a reader that rewrites some lines of a program
// and must give back every other line, and every line end, as the text had
// them: joined() of an unchanged split is the text itself.
struct ProgramLinesWithEnds {
    QStringList lines;
    // ends[i] closes lines[i]: "\n", "\r\n" or "\r"; empty after the last line.
    QStringList ends;

    QString joined() const;
};
ProgramLinesWithEnds splitProgramLinesKeepingEnds(const QString& text);
