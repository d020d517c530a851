#pragma once

#include <QString>
#include <QStringList>

// A "STATE_DIAGRAM" node stores its program as Mermaid-style state-diagram
// lines: each state id (capital letter, thread, underscore, frame, e.g.
// L1_3) stands for one program line, its description carries the line's
// body and the transitions give the order of the lines.

// The program lines such a text stands for, joined by "\n": section lines
// and ASCII-headed instruction lines pass through in place, described states
// are written along their transition chains, composite blocks are realigned
// to their entry frame and blocks used as transition labels are copied into
// fresh frames. Text with nothing to convert comes back unchanged. Lines that
// fit no rule are left out and each is logged.
QString stateDiagramToProgram(const QString& stateDiagram);

// One warning per state id described more than once (only the first
// description is converted), in ascending id order.
QStringList duplicateStateIdWarnings(const QString& stateDiagram);

// The node type whose program text is a state diagram.
inline const char* const kStateDiagramNodeType = "STATE_DIAGRAM";

// The program lines a node of this type encodes: a state-diagram node's
// stored text converted, any other node's text as stored. Everything that
// encodes, checks or counts a node's program reads it through this.
QString programToEncode(const QString& nodeType, const QString& storedProgram);
