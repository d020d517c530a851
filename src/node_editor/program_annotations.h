#pragma once

#include "node_model/node_content.h"

#include <QColor>
#include <QList>
#include <QString>

// The rules over a node's program annotations: their order, the colours
// handed out, the bar columns of the editor's gutter and how line ranges
// follow lines inserted into or removed from the program. Plain code over
// the node's content model; the edit dialog takes its undo snapshot before
// it calls a mutator and refreshes its displays afterwards.
namespace annotations {

// Earlier first line first; for equal first lines the longer range first.
bool comesBefore(const ProgramAnnotation& a, const ProgramAnnotation& b);

// The palette colour at the content's colour index; the index moves on.
QColor nextColor(NodeContent& content);

// A new annotation of lines a..b (either order); returns its id.
QString add(NodeContent& content, int a, int b, const QString& text);
// A null text keeps the annotation's text, an invalid colour its colour.
// False for an unknown id.
bool update(NodeContent& content, const QString& id, const QString& text, const QColor& color);
bool remove(NodeContent& content, const QString& id);
const ProgramAnnotation* find(const QList<ProgramAnnotation>& list, const QString& id);
QList<ProgramAnnotation> forLine(const QList<ProgramAnnotation>& list, int line);

// The gutter column of each annotation, in list order: an annotation goes
// into the first column whose annotations it does not overlap (closed
// ranges), or into a new one.
QList<int> barColumns(const QList<ProgramAnnotation>& list);
int barColumnCount(const QList<ProgramAnnotation>& list);

// A change of the program text as the editor reports it.
struct LineChange {
    int previousLineCount = 0;
    int lineCount = 0;
    int cursorLine = 0;     // after the change
    int cursorColumn = 0;   // after the change
};

// A change that removes or adds nine tenths of the text replaces the whole
// text (refilling, undo of a snapshot): ranges stay as they are.
bool isWholeTextReplacement(int previousCharCount, int charCount, int charsRemoved, int charsAdded);

// Moves, widens, narrows or collapses the ranges for lines inserted at or
// removed after the cursor, and clamps them into the document. Returns
// whether anything changed.
bool followLineChange(QList<ProgramAnnotation>& list, const LineChange& change);

}  // namespace annotations
