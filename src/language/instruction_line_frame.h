#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Pieces of the instruction line that every type shares: the node head, the
// inline user comment, the legacy port names and the template filler.

// Fills %1..%99 of a template in one pass, so a value that itself contains
// "%1" (or the operator "%") is never taken for a placeholder.
QString fillTemplate(const QString& tmpl, const QStringList& args);

// The node head of a new line from the page's "节点头:" text. A pure number
// becomes 1 + the number of instruction lines above cursorBlock (lines is
// null without a text editor); headPrefix forces the editor's letter.
QString processNodeHead(const QString& headField, const QStringList* lines, int cursorBlock,
                        const QString& headPrefix);

// Instruction lines among lines[0 .. line-1] (comments, headers, branch
// lines and blank lines are not counted; footers and state/action lines are).
int calculateInstructionCount(const QStringList& lines, int line);

// X<n> -> DI, Y<n>/Q<n> -> DO for n in 1..256; anything else trimmed.
QString convertOldPortFormat(const QString& text);

// The line before its first "-----" (untrimmed), or the whole line.
QString stripInlineUserComment(const QString& line);

// The code of a line that carries a note behind it ("-----" and free text,
// as the pages write a 用户注解): the line before the note, which the check
// and the encoder judge in the line's place. Nothing for a line without a
// note, and for one that is nothing but a note.
std::optional<QString> codeBeforeNote(const QString& line);

// The comment after "-----" on the line, else the older comment line below
// it (nextLine null when there is none), else empty.
QString extractInlineUserComment(const QString& line, const QString* nextLine);

// The code part: before the first "-----", trimmed.
QString codePartOfLine(const QString& line);

// Parses a decimal int; 0 when it is not a number or does not fit.
int parseIntOrZero(const QString& text);
