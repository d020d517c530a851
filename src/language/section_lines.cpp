/*
 * Writes and reads the header and footer lines that enclose a program section, and works out the
 * numbers for a new one. Two fixed kinds supply the letters and brackets to the writer and the
 * readers alike, so a change to a kind reaches both sides. Lines are read in place as views,
 * without a copy. The number helpers and the dialog check get what they need as arguments; they
 * report a refusal and leave it to the caller to act on it.
 */
#include "language/section_lines.h"

#include <QRegularExpression>

#include "language/composed_line.h"

const SectionKind& sequentialSection()
{
    static const SectionKind kind{QStringLiteral("L"), QStringLiteral("E"), QStringLiteral("时序逻辑"), QStringLiteral("(["),
                                  QStringLiteral("])")};
    return kind;
}

const SectionKind& combinationalSection()
{
    static const SectionKind kind{QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("组合逻辑"), QStringLiteral("(("),
                                  QStringLiteral("))")};
    return kind;
}

const SectionKind& sectionKindFor(const QString& headPrefix)
{
    return headPrefix == QLatin1String("L") ? sequentialSection() : combinationalSection();
}

namespace {

const QString kArrow = QStringLiteral("-->");

int digitsAt(QStringView text, int at)
{
    int end = at;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return end - at;
}

// "<letter><n>[_T<m>]<open>" at the start of the text: its numbers and
// where the bracket text begins; false when the text does not open so.
bool readOpening(QStringView text, const QString& letter, const QString& open, SectionLine* out, int* textStart)
{
    // The first character turns most lines away before the comparison.
    if (text.isEmpty() || text.front() != letter.front() || !text.startsWith(letter))
        return false;
    int at = int(letter.size());
    const int first = digitsAt(text, at);
    if (first == 0)
        return false;
    out->first = text.mid(at, first);
    at += first;
    out->second = QStringView();
    // In "L3_T2([" the first number is 3 and the second 2. An "_T" without digits is not skipped,
    // so the bracket test that follows fails on it.
    if (text.mid(at).startsWith(u"_T")) {
        const int second = digitsAt(text, at + 2);
        if (second > 0) {
            out->second = text.mid(at + 2, second);
            at += 2 + second;
        }
    }
    if (!text.mid(at).startsWith(open))
        return false;
    *textStart = at + int(open.size());
    return true;
}

}  // namespace

// Tries the four openings in turn. Their letters L, E, C and F differ, so at most one can match
// and the order does not affect the result. The views returned point into line, whose text must
// outlive them.
std::optional<SectionLine> readSectionLine(QStringView line)
{
    for (const SectionKind* kind : {&sequentialSection(), &combinationalSection()}) {
        for (const bool header : {true, false}) {
            SectionLine out;
            int start = 0;
            if (!readOpening(line, header ? kind->headLetter : kind->footerLetter, kind->open, &out, &start))
                continue;
            // A header's text runs to the last brackets with an arrow: "L1([a])-->b])-->" has the
            // text "a])-->b". A footer must end in its brackets, so the caller has to trim
            // trailing spaces first.
            int end = -1;
            if (header)
                end = int(line.lastIndexOf(QString(kind->close + kArrow)));
            else if (line.endsWith(kind->close))
                end = int(line.size() - kind->close.size());
            // Equal positions mean empty brackets, as in "L1([])-->" where both are 4; -1 means
            // that no closing part was found.
            if (end <= start)
                continue;
            out.kind = kind;
            out.header = header;
            out.text = line.mid(start, end - start);
            return out;
        }
    }
    return std::nullopt;
}

bool containsThreadSectionLine(QStringView line)
{
    // Every such line has a thread part and one of the two words: most
    // lines are turned away without a look at each position.
    if (!line.contains(u'段') || !line.contains(u"_T") ||
        !(line.contains(kSectionHeaderWord) || line.contains(kSectionFooterWord)))
        return false;
    // The opening may start inside other text: "XL1_T2([" is recognised from its second character.
    // Its end may stand anywhere after it, so a footer may be followed by more text, unlike in
    // readSectionLine.
    for (int at = 0; at < line.size(); ++at) {
        for (const SectionKind* kind : {&sequentialSection(), &combinationalSection()}) {
            for (const bool header : {true, false}) {
                SectionLine opening;
                int start = 0;
                if (!readOpening(line.mid(at), header ? kind->headLetter : kind->footerLetter, kind->open, &opening, &start) ||
                    opening.second.isNull())
                    continue;
                const QString end = (header ? kSectionHeaderWord : kSectionFooterWord) + kind->close + (header ? kArrow : QString());
                if (line.mid(at + start).contains(end))
                    return true;
            }
        }
    }
    return false;
}

QString sectionIdentifier(const QString& letter, int section, int thread)
{
    if (thread >= 1)
        return QStringLiteral("%1%2_T%3").arg(letter).arg(thread).arg(section);
    return QStringLiteral("%1%2").arg(letter).arg(section);
}

SectionPair sectionPair(const QString& headPrefix, int section, int thread, const QString& alias)
{
    const SectionKind& kind = sectionKindFor(headPrefix);
    const QString name = alias.trimmed();
    // Section 2, thread 3 and alias "泵" under "L" give "L3_T2([时序逻辑-泵_段头])-->" and
    // "E3_T2([时序逻辑-泵_段尾])". The alias is joined with +, so a "%1" in it stays as typed.
    const QString body = name.isEmpty() ? kind.kindText : kind.kindText + u'-' + name;
    const auto line = [&](const QString& letter, const QString& end) {
        return sectionIdentifier(letter, section, thread) + kind.open + body + end + kind.close;
    };
    return {line(headPrefix, u'_' + kSectionHeaderWord) + QStringLiteral("-->"), line(kind.footerLetter, u'_' + kSectionFooterWord)};
}

int stateDiagramThreadSuggestion(const QStringList& lines, int cursorLine)
{
    static const QRegularExpression stateIdThreadRx(QStringLiteral("^[A-Z](\\d+)_\\d+\\s*[:\\-]"));
    if (lines.isEmpty())
        return 1;
    // The return above for an empty list keeps the upper bound from falling to -1. Going upwards,
    // the first state line wins: "S3_12:" proposes 3, and "S0_1:" is raised to 1.
    for (int i = qBound(0, cursorLine, int(lines.size()) - 1); i >= 0; --i) {
        const QRegularExpressionMatch m = stateIdThreadRx.match(lines.at(i).trimmed());
        if (m.hasMatch())
            return qMax(1, m.captured(1).toInt());  // too long a number reads 0
    }
    return 1;
}

int smallestFreeThread(const QList<int>& usedAscending)
{
    int candidate = 1;
    // Ascending order allows the early stop: 1, 2, 4 moves the candidate to 3 and ends at 4.
    // Values below the candidate, such as duplicates, change nothing.
    for (int used : usedAscending) {
        if (used == candidate)
            ++candidate;
        else if (used > candidate)
            break;
    }
    return candidate;
}

// A highest section of 998 yields 999, while 999 yields 1000 and is refused. The numbers are
// filled in on refusal too, so the caller has to test error before using them.
NewSectionNumbers newSectionNumbers(const QString& headPrefix, int maxSection, int suggestedThread)
{
    NewSectionNumbers numbers;
    numbers.section = maxSection + 1;
    numbers.thread = qMax(1, suggestedThread);
    // A number past its range would be read back as another section's or
    // be refused by the encoder: better no section than a wrong one.
    if (numbers.section > kMaxSectionNumber)
        numbers.error = QStringLiteral("%1段的段号已用到 %2，无法再为该指令新建程序段。\n请把光标移到已有的程序段内再插入。")
                            .arg(sectionKindFor(headPrefix).kindText)
                            .arg(kMaxSectionNumber);
    else if (numbers.thread > kMaxThreadNumber)
        numbers.error = QStringLiteral("线程号 1 到 %1 都已被占用，无法再为该指令新建程序段。\n请把光标移到已有的程序段内再插入。")
                            .arg(kMaxThreadNumber);
    return numbers;
}

QString structuralTokenInAlias(const QString& alias)
{
    // The brackets close the header's body as well.
    static const QStringList pieces = structuralPieces() + QStringList{QStringLiteral("("), QStringLiteral(")")};
    // The order of the list, not the position in the alias, decides which piece is reported.
    for (const QString& piece : pieces)
        if (alias.contains(piece))
            return structuralPieceName(piece);
    return QString();
}

SectionHeaderCheck checkSectionHeader(const SectionHeaderCheckInput& in)
{
    SectionHeaderCheck out;
    // 0 or less means no thread: the preview has no "_T", threadStatus stays empty, threadOk stays
    // true and in.threadTaken is ignored.
    const int thread = in.thread > 0 ? in.thread : 0;
    const bool threadTaken = thread > 0 && in.threadTaken;
    out.preview = sectionPair(in.headPrefix, in.section, thread, in.alias).header;
    out.hint = QStringLiteral("（建议: %1）").arg(in.suggestedThread);
    if (thread > 0) {
        QStringList used;
        for (int t : in.usedThreads)
            used << QString::number(t);
        const QString usedText = used.isEmpty() ? QStringLiteral("无") : used.join(QStringLiteral(", "));
        out.threadOk = !threadTaken;
        out.threadStatus = threadTaken ? QStringLiteral("❌ 线程号 %1 已被占用！\n已使用的线程号: %2").arg(thread).arg(usedText)
                                       : QStringLiteral("✓ 线程号 %1 可用\n已使用的线程号: %2").arg(thread).arg(usedText);
    }
    const QString token = structuralTokenInAlias(in.alias.trimmed());
    // The first problem found is the one shown: section, thread, then alias. Since accept is set
    // in the last branch alone, a new check must come before that branch to block the dialog.
    if (in.sectionTaken)
        out.sectionStatus = QStringLiteral("⚠️ 段号 %1%2 已存在，请选择其他段号").arg(in.headPrefix).arg(in.section);
    else if (threadTaken)
        out.sectionStatus = QStringLiteral("⚠️ 段号可用，但线程号 %1 已被占用！").arg(thread);
    else if (!token.isEmpty())
        out.sectionStatus = QStringLiteral("⚠️ 别名不能包含“%1”，它会改变段头行的结构").arg(token);
    else {
        out.sectionStatus = QStringLiteral("✓ 段号 %1%2 和线程号 %3 都可用")
                                .arg(in.headPrefix)
                                .arg(in.section)
                                .arg(thread > 0 ? QString::number(thread) : QStringLiteral("未设置"));
        out.accept = true;
    }
    return out;
}
