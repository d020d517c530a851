#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

// Frame numbers outside the full renumbering: the repair of references to
// frame 0, the largest frame of a thread and the thread and frame proposed
// for the next line of a state-diagram program. Pure functions over lines,
// with thin overloads for the editor's document.

// The line with every reference to frame 0 pointed at `frame` (1 when
// `frame` is below 1): count and condition targets, jump targets after the
// arrow, frame-loop references and logic-compare frame jumps.
QString repairFrameZeroInLine(const QString& line, int frame);

struct FrameZeroRepair {
    QStringList lines;
    QList<int> changedLines;  // 0-based, ascending
};
FrameZeroRepair repairFrameZero(const QStringList& lines, int frame);

// Repairs the document in one undo step; false only for a null document.
bool repairFrameZeroInDocument(QTextDocument* document, bool* changed, QList<int>* changedLines, int frame);

// The warning shown after a repair, naming the 0-based lines 1-based.
QString frameZeroWarningText(const QList<int>& changedLines);

// The largest frame that `thread` (-1: any thread) uses in instruction heads
// and action or state lines; 0 when none does.
int calculateMaxFrameId(const QStringList& lines, int thread);

// Thread and frame for the next line of a state-diagram program at line
// `cursorLine`, starting from the thread the page shows.
struct StateDiagramFrame {
    int thread = 1;
    int frame = 1;
};
StateDiagramFrame proposeStateDiagramFrame(const QStringList& lines, int cursorLine, int currentThread);
