#pragma once

#include <QString>
#include <QStringList>
#include <QTextCharFormat>

// How one program line is shown: stale node names, section headers and
// footers (shaded by section parity), comments, and each instruction family
// by the substring that names it. The first matching rule wins.
//
// The format sets only what its rule sets: a comment rule leaves the weight
// alone, so merging it keeps the weight the line had.
QTextCharFormat lineFormat(const QString& line, const QStringList& oldNodeNames, int sectionIndex);

// Section index of every line: a header takes the running count (then the
// count goes up), a footer the count minus one (at least 0), others -1.
QList<int> sectionIndexesOfLines(const QStringList& lines);
