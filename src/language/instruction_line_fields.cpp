/*
 * Cuts the code part of a line into kind, head numbers, body and tail by matching it against
 * patterns for section, instruction and declaration lines in turn; the first match wins, and
 * without one a default record comes back. Exported lines first lose their N prefix and then take
 * the same path. The tail is kept as text, and separate functions read the arrow, branch and
 * target from such text and turn a short frame target into a full one. Nothing is shared between
 * calls but constants and compiled patterns.
 */
#include "language/instruction_line_fields.h"

#include "language/instruction_line_frame.h"

#include <QRegularExpression>

namespace {

const QString kState = QStringLiteral("状态");
const QString kAction = QStringLiteral("动作");
const QString kFooterMark = QStringLiteral("段尾");

// L1_T1([...]) and C1_T1((...)); a footer has E/F or the footer mark.
bool readSectionLine(const QString& code, InstructionLineParts& parts)
{
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z])(\\d+)(?:_T(\\d+))?\\((?:\\[([^\\]]*)\\]|\\(([^()]*)\\))\\)(.*)$"));
    const QRegularExpressionMatch m = re.match(code);
    if (!m.hasMatch())
        return false;
    const QString letter = m.captured(1);
    // Group 4 is the square-bracket body, group 5 the round one. A group that took no part has the
    // start -1, which tells an empty "[]" from an absent one.
    const QString body = m.hasCaptured(4) && m.capturedStart(4) >= 0 ? m.captured(4) : m.captured(5);
    const bool footer = letter == QLatin1String("E") || letter == QLatin1String("F") || body.contains(kFooterMark);
    if (!footer && letter != QLatin1String("L") && letter != QLatin1String("C"))
        return false;
    // The fields are written only after every refusal, so a reader that returns false leaves the
    // record untouched for the next one.
    parts.kind = footer ? InstructionLineParts::Footer : InstructionLineParts::Header;
    parts.letter = letter;
    parts.thread = parseIntOrZero(m.captured(2));
    // -1 means the head has no "_T" part, as in "L1([...])", and so differs from a section
    // numbered 0.
    parts.section = m.captured(3).isEmpty() ? -1 : parseIntOrZero(m.captured(3));
    parts.body = body;
    parts.tail = m.captured(6).trimmed();
    return true;
}

// L1_5[body]tail; the head may carry more letters ("L模块").
bool readInstruction(const QString& code, InstructionLineParts& parts)
{
    // The head letters may not include digits, so the first digit starts the thread: "L模块1_5[...]"
    // gives "L模块", 1 and 5.
    static const QRegularExpression re(QStringLiteral("^([LC][^\\[\\]\\d_\\s]*)(\\d+)_(\\d+)\\[([^\\]]*)\\](.*)$"));
    const QRegularExpressionMatch m = re.match(code);
    if (!m.hasMatch())
        return false;
    parts.kind = InstructionLineParts::Instruction;
    parts.letter = m.captured(1);
    parts.thread = parseIntOrZero(m.captured(2));
    parts.frame = parseIntOrZero(m.captured(3));
    parts.body = m.captured(4);
    parts.tail = m.captured(5).trimmed();
    return true;
}

// name[thread_frame_状态] or, in the export, name[thread_frame_动作：text].
bool readDeclaration(const QString& code, InstructionLineParts& parts)
{
    static const QRegularExpression re(QStringLiteral("^([^\\[\\]]+)\\[([^\\]]*)\\](.*)$"));
    static const QRegularExpression plain(QStringLiteral("^\\d+_\\d+_(?:状态|动作)$"));
    const QRegularExpressionMatch m = re.match(code);
    if (!m.hasMatch())
        return false;
    const QString body = m.captured(2);
    const QStringList fields = body.split(QLatin1Char('_'));
    // value() gives an empty string when the body has fewer than three fields, which then leaves
    // the kind empty and refuses the line.
    const QString kindField = fields.value(2);
    const QString kind = kindField.startsWith(kState) ? kState : kindField.startsWith(kAction) ? kAction : QString();
    if (kind.isEmpty())
        return false;
    parts.kind = InstructionLineParts::Declaration;
    parts.name = m.captured(1).trimmed();
    parts.body = body;
    parts.tail = m.captured(3).trimmed();
    parts.declKind = kind;
    parts.thread = parseIntOrZero(fields.value(0));
    parts.frame = parseIntOrZero(fields.value(1));
    parts.plainDeclaration = plain.match(body).hasMatch();
    // The full-width colon is one QChar, so adding 1 skips it: "1_5_动作：打开" gives the text 打开, and
    // the declaration is not plain.
    const int colon = int(body.indexOf(QStringLiteral("：")));
    if (colon >= 0)
        parts.declText = body.mid(colon + 1).trimmed();
    return true;
}

InstructionLineParts splitCode(const QString& code)
{
    InstructionLineParts parts;
    if (code.isEmpty() || code.startsWith(QLatin1String("//")) || code.startsWith(QLatin1Char('%')))
        return parts;
    // Instructions must be tried before declarations, since "L1_5[1_2_状态]" fits both patterns and
    // would otherwise become a declaration named "L1_5".
    if (readSectionLine(code, parts) || readInstruction(code, parts) || readDeclaration(code, parts)) {
        parts.code = code;
        return parts;
    }
    return InstructionLineParts{};
}

}  // namespace

InstructionLineParts splitInstructionLine(const QString& line)
{
    return splitCode(codePartOfLine(line));
}

InstructionLineParts splitExportedLine(const QString& line)
{
    // N<k> before a head (N3L1_5[...], N3E1_T1(...)) or before "_" and a
    // declaration name (N3_上料[...]).
    static const QRegularExpression exportId(QStringLiteral("^(N\\d+)(?:(?=[LCEF]\\d)|_)"));
    const QString code = codePartOfLine(line);
    const QRegularExpressionMatch m = exportId.match(code);
    if (!m.hasMatch())
        return splitCode(code);
    // The head letter is only looked at, not consumed, so "N3L1_5[...]" goes on as "L1_5[...]",
    // while the "_" of "N3_上料[...]" is cut off with the prefix.
    InstructionLineParts parts = splitCode(code.mid(m.capturedEnd(0)));
    if (parts.kind != InstructionLineParts::Other)
        parts.exportId = m.captured(1);
    return parts;
}

ReadResult readLineRecord(const InstructionLineParts& parts)
{
    if (parts.kind != InstructionLineParts::Instruction)
        return ReadResult{};
    return readInstructionLine(parts.code, ReadContext{});
}

LineTail readLineTail(const QString& tail)
{
    LineTail result;
    QString rest = tail.trimmed();
    if (!rest.startsWith(QLatin1String("-->")))
        return result;
    result.arrow = true;
    rest = rest.mid(3).trimmed();
    if (rest.startsWith(QLatin1Char('|'))) {
        // Without a closing bar the result keeps only the arrow; branch and target stay unset.
        const int second = int(rest.indexOf(QLatin1Char('|'), 1));
        if (second < 0)
            return result;
        result.branched = true;
        result.branch = rest.mid(1, second - 1).trimmed();
        rest = rest.mid(second + 1).trimmed();
    }
    // "F7-->" and "F7 -->": the arrow into the next line is no part of the target.
    while (rest.endsWith(QLatin1String("-->")))
        rest = rest.chopped(3).trimmed();
    // Removes dashes left from an incomplete arrow: "F7 --" becomes "F7 ", and the last trim drops
    // the blank.
    while (rest.endsWith(QLatin1Char('-')))
        rest.chop(1);
    result.target = rest.trimmed();
    return result;
}

// With the head "L1", "F7" becomes "L1_7". Other targets come back unchanged; the size test comes
// first because the second character is read.
QString resolveFrameTarget(const QString& target, const QString& head)
{
    if (target.size() >= 2 && target[0] == u'F' && target[1].isDigit())
        return head + QLatin1Char('_') + target.mid(1);
    return target;
}
