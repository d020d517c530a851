#include "language/insert_placement.h"

#include <QTextBlock>
#include <QTextCursor>

#include "language/section_lines.h"

namespace {

// Moves to the end of a line with text and opens a new line there, or
// clears a blank line; true when a new line was opened.
bool openLineAtCursor(QTextCursor& cursor)
{
    cursor.clearSelection();
    if (!cursor.block().text().trimmed().isEmpty()) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("\n"));
        return true;
    }
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return false;
}

}  // namespace

void placeSectionPair(QTextCursor& cursor, const SectionPair& pair)
{
    openLineAtCursor(cursor);
    cursor.insertText(pair.header + u'\n');
    const int inside = cursor.position();
    cursor.insertText(QStringLiteral("\n") + pair.footer);
    cursor.setPosition(inside);
}

void placeDeclarationLine(QTextCursor& cursor, const QString& line)
{
    openLineAtCursor(cursor);
    cursor.insertText(line + u'\n');
}
