#pragma once

#include <QString>

// The read-only state-machine view of a program: each state and action line
// becomes a state, chained in program order, and each action is drawn as a
// block whose inner states are the instructions after it. Blank text gives
// empty text; text that already is a state diagram comes back unchanged;
// a program without state or action lines gives empty text. The view is
// never read back into program lines.
QString programToStateDiagramView(const QString& program);

// The program wrapped line by line into a "stateDiagram-v2" block, comments
// and section lines as Mermaid comments; a text that already starts as a
// state diagram comes back unchanged.
QString wrapAsStateDiagram(const QString& program);
