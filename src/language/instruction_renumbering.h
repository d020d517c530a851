#pragma once

#include <QString>
#include <QStringList>

// Renumbering of a whole program: section numbers per kind, a fresh thread
// for every header with a thread part, frames 1, 2, 3 ... per thread in
// document order, consecutive plain-number ids, and every frame reference
// (F targets, frame-loop references, logic-compare frame jumps) following
// the frames it named. Pure: the lines in, the lines out, never more or
// fewer of them.
struct RenumberResult {
    QStringList lines;
    bool changed = false;
    // Instruction lines counted for plain numbers (branch and continuation
    // lines repeat their first line's number and are not counted).
    int instructionCount = 0;
};

RenumberResult renumberProgramLines(const QStringList& lines);

// Renumbering of the lines after `cursorLine` only, going on from the plain
// numbers and per-thread frames that the lines up to it use; the lines up
// to the cursor's stay as they are. Frame references are not followed.
RenumberResult renumberLinesAfter(const QStringList& lines, int cursorLine);

// What the renumbering command tells the user about a result.
QString renumberResultMessage(const RenumberResult& result);
