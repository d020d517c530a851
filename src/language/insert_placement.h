#pragma once

#include <QString>

class QTextCursor;

struct SectionPair;

// Where the insertion commands put their text relative to the cursor's
// line. Each takes a cursor on the line and leaves it where the user goes on
// typing; the caller makes it the editor's cursor and brackets the change in
// one edit block.

// A section pair: below a line with text (the line stays whole, also a
// header or footer), in place of a blank line. The cursor ends on the empty
// line between header and footer.
void placeSectionPair(QTextCursor& cursor, const SectionPair& pair);

// An action or state line with an empty line after it for the next one;
// the cursor ends on that empty line.
void placeDeclarationLine(QTextCursor& cursor, const QString& line);

