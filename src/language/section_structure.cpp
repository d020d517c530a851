/*
 * Answers questions about the sections of a program held as a list of lines: where a line belongs,
 * which section and thread numbers are taken, and whether instructions stand in a section of their
 * own kind. Single lines are classified by free functions built on readSectionLine, and the
 * document methods scan m_lines with them. These methods are const and scan afresh at each call,
 * so there is no index to refresh after an edit. Blocks are zero-based line positions; category 1
 * is sequential, 2 combinational and 0 neither.
 */
#include "language/section_structure.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "language/instruction_line_frame.h"
#include "language/section_lines.h"

namespace SectionSyntax {

namespace {

// A number too long for int becomes 0, which the thread and section queries below treat as not
// set.
int toIntOrZero(const QString& digits)
{
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

bool isSectionHeader(const QString& line)
{
    // The views in the reading may point into a text that is gone after this statement, so nothing
    // but the header flag is used. Code that needs the numbers must hold the text itself.
    const auto section = readSectionLine(codePartOfLine(line));
    return section && section->header;
}

bool isSectionFooter(const QString& line)
{
    const auto section = readSectionLine(codePartOfLine(line));
    return section && !section->header;
}

bool extractSectionInfo(const QString& line, int& section, int& thread, QString& kind)
{
    // The whole trimmed line: a comment cut in its bracket text still counts.
    // The reading's parts are views into the text, so the trimmed copy must
    // outlive them.
    const QString trimmed = line.trimmed();
    const auto read = readSectionLine(trimmed);
    if (!read || !read->header)
        return false;
    kind = read->kind->headLetter;
    // "L3_T2([" gives thread 3 and section 2, while "L2([" gives section 2 and thread -1. For a
    // line that is no header, the outputs stay as the caller set them.
    if (!read->second.isEmpty()) {
        thread = toIntOrZero(read->first.toString());
        section = toIntOrZero(read->second.toString());
    } else {
        section = toIntOrZero(read->first.toString());
        thread = -1;
    }
    return true;
}

// "L1_2[" and "L1_T2_3[" are sequential, the same forms with C combinational. A state line such as
// "S[1_2_状态]" counts as sequential, but gets 0 if its name begins with L or C.
int detectInstructionCategory(const QString& line)
{
    static const QRegularExpression seqInstrPrefix(QStringLiteral("^L\\d+(?:_T\\d+)?_\\d+\\["));
    static const QRegularExpression combInstrPrefix(QStringLiteral("^C\\d+(?:_T\\d+)?_\\d+\\["));
    static const QRegularExpression stateActionPrefix(QStringLiteral("^[^\\[\\]\\s]+\\[\\d+_\\d+_(?:状态|动作)\\]"));
    const QString code = codePartOfLine(line);
    if (code.isEmpty())
        return 0;
    if (readSectionLine(code))
        return 0;
    if (seqInstrPrefix.match(code).hasMatch())
        return 1;
    if (combInstrPrefix.match(code).hasMatch())
        return 2;
    if (stateActionPrefix.match(code).hasMatch())
        return (code.startsWith(QLatin1Char('L')) || code.startsWith(QLatin1Char('C'))) ? 0 : 1;
    return 0;
}

bool lineContainsNodeReference(const QString& line, const QString& name)
{
    if (name.isEmpty() || line.isEmpty())
        return false;
    // A whole token: bounded by the line's ends or one of []_|<>-() and
    // white space. Scanned by hand, since the name changes with every call.
    static const QString boundary = QStringLiteral("[]_|<>-()");
    auto isBoundary = [](QChar c) { return c.isSpace() || boundary.contains(c); };
    for (int from = 0;;) {
        const int at = line.indexOf(name, from);
        if (at < 0)
            return false;
        const int after = at + name.size();
        if ((at == 0 || isBoundary(line.at(at - 1))) && (after == line.size() || isBoundary(line.at(after))))
            return true;
        // Moves on by one character, so overlapping places are tried too. For "M1" in "M10[M1]"
        // the first hit fails on the 0 after it and the second, between brackets, succeeds.
        from = at + 1;
    }
}

}  // namespace SectionSyntax

using namespace SectionSyntax;

QString SectionDocument::findSectionHeaderAt(int block) const
{
    // A block past the end is moved to the last line; a negative one, or an empty document, skips
    // the loop and gives an empty text.
    if (block >= m_lines.size())
        block = int(m_lines.size()) - 1;
    for (int b = block; b >= 0; --b) {
        const QString t = m_lines.at(b).trimmed();
        if (isSectionHeader(t))
            return t;
        if (isSectionFooter(t))
            return QString();
    }
    return QString();
}

// -1 stands both for a line outside a section and for a section without a thread.
int SectionDocument::sectionThreadNumberAt(int block) const
{
    const QString header = findSectionHeaderAt(block);
    if (header.isEmpty())
        return -1;
    int section = 0, thread = -1;
    QString kind;
    if (!extractSectionInfo(header, section, thread, kind))
        return -1;
    return thread;
}

int SectionDocument::sectionIndexForBlock(int block) const
{
    if (block < 0 || block >= m_lines.size())
        return 0;
    const QString t = m_lines.at(block).trimmed();
    const bool header = isSectionHeader(t);
    if (!header && !isSectionFooter(t))
        return 0;
    int count = 0;
    for (int b = 0; b < block; ++b)
        if (isSectionHeader(m_lines.at(b).trimmed()))
            ++count;
    // With headers at 0 and 5 and footers at 3 and 8, block 5 gives 1 and block 8 gives 2 - 1 = 1,
    // so both ends share one index. Lines that are neither give 0, like the first section.
    return header ? count : qMax(0, count - 1);
}

int SectionDocument::categoryAt(int block) const
{
    if (block < 0 || block >= m_lines.size())
        return 0;
    int headerBlock = -1;
    QString header;
    for (int b = block; b >= 0; --b) {
        const QString code = codePartOfLine(m_lines.at(b));
        if (isSectionFooter(code))
            return 0;
        if (isSectionHeader(code)) {
            headerBlock = b;
            header = code;
            break;
        }
    }
    if (headerBlock < 0)
        return 0;
    // A second header before a footer puts the line outside, while a section that runs to the end
    // of the document without a footer still counts. The comparison with headerBlock keeps the
    // section's own header from being taken for that second one.
    for (int b = block; b < m_lines.size(); ++b) {
        const QString code = codePartOfLine(m_lines.at(b));
        if (isSectionFooter(code))
            break;
        if (b > headerBlock && isSectionHeader(code))
            return 0;
    }
    if (header.startsWith(QLatin1Char('L')))
        return 1;
    if (header.startsWith(QLatin1Char('C')))
        return 2;
    return 0;
}

bool SectionDocument::isInSection(int block) const
{
    return categoryAt(block) != 0;
}

bool SectionDocument::checkConsistency(int* errorLine, QString* errorMessage) const
{
    int current = 0;
    for (int b = 0; b < m_lines.size(); ++b) {
        const QString code = codePartOfLine(m_lines.at(b));
        if (code.isEmpty())
            continue;
        if (isSectionHeader(code)) {
            current = code.startsWith(QLatin1Char('L')) ? 1 : code.startsWith(QLatin1Char('C')) ? 2 : 0;
            continue;
        }
        if (isSectionFooter(code)) {
            current = 0;
            continue;
        }
        const int d = detectInstructionCategory(code);
        // Lines of category 0 and lines outside a section pass. "L1_2[" in a C section is 1
        // against 2; the scan stops at this first conflict, the one case in which the outputs are
        // written.
        if (current != 0 && d != 0 && current != d) {
            if (errorLine)
                *errorLine = b;
            if (errorMessage) {
                *errorMessage = fillTemplate(
                    QStringLiteral("当前位于%1内，不允许插入%2。请在对应段内插入或更换正确的指令类型。"),
                    {current == 1 ? QStringLiteral("时序逻辑段") : QStringLiteral("组合逻辑段"),
                     d == 1 ? QStringLiteral("时序逻辑指令") : QStringLiteral("组合逻辑指令")});
            }
            return false;
        }
    }
    return true;
}

// Threads of sequential sections do not count here, whereas isThreadNumberUsed looks at both
// kinds.
bool SectionDocument::isThreadOwnedByCombinational(int thread) const
{
    if (thread <= 0)
        return false;
    for (const QString& line : m_lines) {
        const QString code = codePartOfLine(line);
        if (!isSectionHeader(code))
            continue;
        int section = 0, t = -1;
        QString kind;
        if (extractSectionInfo(code, section, t, kind) && kind == QLatin1String("C") && t == thread)
            return true;
    }
    return false;
}

bool SectionDocument::isThreadNumberUsed(int thread) const
{
    if (thread <= 0)
        return false;
    for (const QString& line : m_lines) {
        const QString t = line.trimmed();
        if (!isSectionHeader(t))
            continue;
        int section = 0, th = -1;
        QString kind;
        if (extractSectionInfo(t, section, th, kind) && th == thread)
            return true;
    }
    return false;
}

QList<int> SectionDocument::usedThreadNumbers() const
{
    QSet<int> used;
    for (const QString& line : m_lines) {
        const QString t = line.trimmed();
        if (!isSectionHeader(t))
            continue;
        int section = 0, th = -1;
        QString kind;
        if (extractSectionInfo(t, section, th, kind) && th > 0)
            used.insert(th);
    }
    QList<int> out(used.begin(), used.end());
    // QSet has no order, and smallestFreeThread depends on ascending input.
    std::sort(out.begin(), out.end());
    return out;
}

int SectionDocument::suggestNextThreadNumber() const
{
    return smallestFreeThread(usedThreadNumbers());
}

int SectionDocument::maxSectionNumber(const QString& kind) const
{
    if (kind.isEmpty())
        return 0;
    int best = 0;
    for (const QString& line : m_lines) {
        int section = 0, th = -1;
        QString k;
        // Each kind is numbered on its own, so L5 does not raise the result for "C". With no
        // matching header the result stays 0.
        if (extractSectionInfo(line.trimmed(), section, th, k) && k == kind)
            best = qMax(best, section);
    }
    return best;
}

bool SectionDocument::sectionNumberExists(const QString& kind, int section) const
{
    // Section 0 is turned away here, since a number too long to read also comes back as 0 and
    // would match it.
    if (kind.isEmpty() || section <= 0)
        return false;
    for (const QString& line : m_lines) {
        int s = 0, th = -1;
        QString k;
        if (extractSectionInfo(line.trimmed(), s, th, k) && k == kind && s == section)
            return true;
    }
    return false;
}
