#pragma once

#include <QString>

class QTextEdit;

// The program editor's text as the insertion commands change it: the
// widget-side pieces over the plain line rules of the language library.

// Writes `line` at the editor's cursor as one undo step: below the cursor's
// line when that line holds text, in place of it when it is blank, so the
// line always stands on a line of its own. The editor's cursor ends at the
// end of the written line.
void placeLineAtCursor(QTextEdit& editor, const QString& line);

// Moves the editor's cursor to the end of the nearest instruction line
// ("-->") at or above it, looking at most ten lines up.
void seatCursorOnInstructionLine(QTextEdit& editor);

// The largest frame that `thread` (-1: any thread) uses in the editor's
// program; 0 without an editor.
int calculateMaxFrameId(QTextEdit* textEdit, int thread);
