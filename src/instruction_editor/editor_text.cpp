/*
 * Cursor and text operations on the program editor: placing a line, seating the cursor on an
 * instruction line and finding the largest frame. Each cursor function works on a copy of the
 * editor's cursor, which takes effect only through setTextCursor.
 */
#include "instruction_editor/editor_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "language/frame_references.h"
#include "language/program_text_lines.h"

void placeLineAtCursor(QTextEdit& editor, const QString& line)
{
    QTextCursor cursor = editor.textCursor();
    cursor.beginEditBlock();
    // Drops only the selection, not the selected text, so the insertion replaces nothing the user
    // had marked.
    cursor.clearSelection();
    if (!cursor.block().text().trimmed().isEmpty()) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("\n") + line);
    } else {
        // Selects the whole blank line, so that spaces in it are replaced too.
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
    }
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
}

void seatCursorOnInstructionLine(QTextEdit& editor)
{
    QTextCursor seat = editor.textCursor();
    // Without a match the cursor still moves, to where the search stopped: ten lines up, or the
    // first line.
    for (int i = 0; i < 10; ++i) {
        if (seat.block().text().contains(QLatin1String("-->"))) {
            seat.movePosition(QTextCursor::EndOfBlock);
            break;
        }
        if (!seat.movePosition(QTextCursor::PreviousBlock))
            break;
    }
    editor.setTextCursor(seat);
}

int calculateMaxFrameId(QTextEdit* textEdit, int thread)
{
    if (!textEdit)
        return 0;
    return calculateMaxFrameId(splitProgramLines(textEdit->toPlainText()), thread);
}
