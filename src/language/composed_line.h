#pragma once

#include <QString>
#include <QStringList>

// A line that an insertion command puts together from free text, or the
// reason it refused.
struct ComposedLine {
    QString line;
    QString error;
    bool ok() const { return error.isEmpty() && !line.isEmpty(); }
};

// Every character the program editor turns into a line break ("\n", "\r",
// the line and paragraph separators); named "换行" in a refusal.
const QStringList& lineBreakPieces();

// Pieces of text that would end an instruction body, start a comment or
// split a field when typed into a name or value; the line breaks included.
const QStringList& structuralPieces();

// How a refusal names a piece: "换行" for a line break, else the piece.
QString structuralPieceName(const QString& piece);

// Empty when `text` holds none of `pieces`, else the refusal that names the
// field and the first piece found.
QString structuralTextRefusal(const QString& label, const QString& text, const QStringList& pieces);

// The custom operation of the logic page (sequential, family 逻辑) or of the
// operation page (combinational, family 运算).
enum class CustomOperationFamily { Logic, Operation };

// "<head><thread>_<frame>[<family>_自定义运算_<expression>]-->" with the
// trimmed expression; refused when the expression is empty or holds a
// structural piece.
ComposedLine composeCustomOperationLine(CustomOperationFamily family, const QString& head, int thread, int frame,
                                        const QString& expression);

// The section rule of the insertion commands: empty when a line of
// lineCategory may stand in a section of cursorCategory (1 sequential,
// 2 combinational, 0 outside or neither), else the refusal text.
QString sectionRuleRefusal(int cursorCategory, int lineCategory);
