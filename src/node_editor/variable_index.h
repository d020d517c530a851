#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The rule behind the node edit dialog's variable index: which instruction
// lines of a program contain a keyword, grouped by thread number and
// ordered by frame number. Plain code over program texts.
namespace variableindex {

struct ThreadResults {
    int thread = 0;
    QList<QPair<int, QString>> lines;   // (frame, line as written), by frame
};

// Instruction lines ("C" or "L", thread, "_", frame, "[") of the texts that
// contain the keyword in any letter case, each distinct line once; threads
// ascending. A blank keyword finds nothing.
QList<ThreadResults> search(const QStringList& programTexts, const QString& keyword);

// The first occurrence of the line in the text, letter case respected, as
// the range from it to the end of its text line; start -1 when absent.
struct TextRange {
    int start = -1;
    int end = -1;
};
TextRange locate(const QString& text, const QString& line);

}  // namespace variableindex
