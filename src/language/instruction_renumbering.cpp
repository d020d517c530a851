/*
 * Renumbers program lines in two ways. The whole-program run makes one pass that assigns section,
 * thread, frame and plain numbers and records where the old frames went, then up to three passes
 * that rewrite references from those records. References can point forward, so they have to wait
 * until the first pass has ended. The partial run keeps no such records: it counts what the lines
 * up to the cursor use and goes on from there. Both split a line into code and comment first and
 * share one set of patterns. Lines are replaced in place, so their indexes stay valid throughout.
 */
#include "language/instruction_renumbering.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "language/instruction_line_frame.h"
#include "language/section_structure.h"

namespace {

// A line split at its first "-----": rewrites build a new code part and
// keep the comment behind it character for character.
struct LineParts {
    QString code;
    QString comment;
    // The code part without its outer blanks, used to classify a line; offsets for replacements
    // come from the untrimmed code.
    QString trimmed;

    explicit LineParts(const QString& line)
    {
        // "L1_2[延时]-->F3-----note" gives the code "L1_2[延时]-->F3" and the comment "-----note"; the
        // two dashes of an arrow are too few to cut at.
        const int cut = line.indexOf(QLatin1String("-----"));
        code = cut >= 0 ? line.left(cut) : line;
        comment = cut >= 0 ? line.mid(cut) : QString();
        trimmed = code.trimmed();
    }
};

// Expects the trimmed code part, so a line that holds nothing but a "-----" comment is passed over
// as well, its code being empty.
bool isPassedOver(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('%')) || trimmed.startsWith(QLatin1String("//"));
}

// The line forms the renumberings tell apart: heads, the plain-number first
// lines and their branch and continuation lines, action and state lines.
struct LinePatterns {
    QRegularExpression ifFirstLinePattern{QStringLiteral("^(\\s*)(\\d+)(\\[.+\\])(.*)$")};
    QRegularExpression ifTruePattern{QStringLiteral("^(\\s*)(\\d+)(-->\\|真\\|)([^\\s]+)")};
    QRegularExpression ifFalsePattern{QStringLiteral("^(\\s*)(\\d+)(-->\\|假\\|)([^\\s]+)")};
    QRegularExpression condSecondLinePattern{QStringLiteral("^(\\s*)(\\d+)(-->)$")};
    // These three work on trimmed text and accept other names than numbers before the arrow. A
    // match keeps the line out of the plain-number count even if it has no number to rewrite.
    QRegularExpression ifTrueBranchRegex{QStringLiteral("^([^\\[]+)-->\\|真\\|([^\\s]+)")};
    QRegularExpression ifFalseBranchRegex{QStringLiteral("^([^\\[]+)-->\\|假\\|([^\\s]+)")};
    QRegularExpression conditionSecondLineRegex{QStringLiteral("^([^\\[]+)-->$")};
    // Finds the thread and frame of a head: "L3_7[" gives 3 and 7. The character required before
    // the thread must not be a digit, so the thread is captured whole and not from the middle of a
    // longer number.
    QRegularExpression newThreadFramePattern{QStringLiteral("([^\\[\\d])(\\d+)_(\\d+)\\[")};
    QRegularExpression actionStateInstructionPattern1{
        QStringLiteral("^\\s*[^\\[\\s]+\\[\\d+_\\d+_(?:动作|状态)\\]-->")};
    // "S1[2_5_动作]-->" gives the name S1, thread 2 and frame 5. The numbers stand inside the
    // bracket here, so newThreadFramePattern does not find them.
    QRegularExpression actionStateInstructionPattern{
        QStringLiteral("^\\s*([^\\[\\s]+)\\[(\\d+)_(\\d+)_(?:动作|状态)\\]-->")};
    QRegularExpression actionStateFramePattern{QStringLiteral("\\[(\\d+)_(\\d+)_(?:动作|状态)\\]")};

    // Compiling the expressions is costly, so they are built on the first call and shared by both
    // kinds of renumbering.
    static const LinePatterns& get()
    {
        static const LinePatterns patterns;
        return patterns;
    }

    // A branch (真/假) or continuation line: it repeats its first line's
    // number and is not counted.
    bool isBranchOrContinuation(const QString& trimmed) const
    {
        if (trimmed.contains(QLatin1Char('[')))
            return false;
        return ifTrueBranchRegex.match(trimmed).hasMatch() || ifFalseBranchRegex.match(trimmed).hasMatch() ||
               conditionSecondLineRegex.match(trimmed).hasMatch();
    }

    // The code part with its plain number rewritten: branch and
    // continuation lines take `counter`, a first line `counter` + 1.
    // Nothing when the line has no plain number to set.
    bool renumberPlain(const QString& code, const QString& trimmed, int counter, QString* out) const
    {
        // Each pattern below needs a digit after optional blanks, so other lines can leave early.
        if (trimmed.isEmpty() || !trimmed.at(0).isDigit())
            return false;
        QRegularExpressionMatch m;
        // With a counter of 4, "9-->|真|F3" becomes "4-->|真|F3". The result is true only if the
        // number differs, but the output is filled on a match either way, so callers go by the
        // result.
        if ((m = ifTruePattern.match(code)).hasMatch() || (m = ifFalsePattern.match(code)).hasMatch()) {
            *out = m.captured(1) + QString::number(counter) + m.captured(3) + m.captured(4);
            return parseIntOrZero(m.captured(2)) != counter;
        }
        if ((m = condSecondLinePattern.match(code)).hasMatch()) {
            *out = m.captured(1) + QString::number(counter) + m.captured(3);
            return parseIntOrZero(m.captured(2)) != counter;
        }
        // The caller counts a first line after this call, hence the one ahead: with a counter of
        // 4, "9[x>1]" becomes "5[x>1]", and its branch lines then receive 5.
        if ((m = ifFirstLinePattern.match(code)).hasMatch()) {
            *out = m.captured(1) + QString::number(counter + 1) + m.captured(3) + m.captured(4);
            return parseIntOrZero(m.captured(2)) != counter + 1;
        }
        return false;
    }
};

// A header waiting for its footer. It holds the numbers after renumbering, so that the footer can
// be given the same ones. The thread is below 1 for a header without a thread part.
struct PendingSection {
    QString kind;
    int section = -1;
    int thread = -1;
};

// Where an old thread and frame ended up. Places given out start at 1, so zeros stand for no
// place.
struct NewPlace {
    int thread = 0;
    int frame = 0;
};

// The state of one run over the lines.
class Renumbering {
public:
    // The input becomes the working copy, so each later pass reads text that is already
    // renumbered.
    explicit Renumbering(const QStringList& input) { m_result.lines = input; }

    // Meant for one call per object, since the counters and maps are not reset.
    RenumberResult run()
    {
        numberLines();
        // allocate() fills both frame maps together, so an empty map means that no line received a
        // place and references have nothing to follow.
        if (!m_framesByNewThread.isEmpty())
            rewriteFrameTargets();
        // Frame-loop references name a thread themselves, still the old one, so they need the map
        // keyed by old threads. F targets and compare jumps depend on their line's head, which
        // already carries the new thread.
        if (!m_framesByOldThread.isEmpty())
            rewriteFrameLoopReferences();
        if (!m_framesByNewThread.isEmpty())
            rewriteLogicCompareJumps();
        m_result.instructionCount = m_plainNumber;
        return m_result;
    }

private:
    // The passes change lines only through here, so the changed flag is set only when a text
    // really differs, and callers may pass an identical one.
    void replaceLine(int i, const QString& text)
    {
        if (m_result.lines.at(i) == text)
            return;
        m_result.lines[i] = text;
        m_result.changed = true;
    }

    // Gives a line its next place. Inside a section with a thread, that thread wins over the one
    // the line names. Elsewhere an old thread gets a fresh number at its first use and keeps it:
    // with m_lastThread at 2, the first line of old thread 7 becomes thread 3 frame 1 and the next
    // one thread 3 frame 2.
    NewPlace allocate(int oldThread, int oldFrame)
    {
        NewPlace place;
        if (m_sectionThread > 0) {
            place.thread = m_sectionThread;
            place.frame = ++m_sectionFrames[place.thread];
        } else {
            auto it = m_threadMap.find(oldThread);
            // Section headers draw from m_lastThread too, so a thread given out here cannot
            // coincide with a section's.
            if (it == m_threadMap.end())
                it = m_threadMap.insert(oldThread, ++m_lastThread);
            place.thread = it.value();
            place.frame = ++m_freeFrames[place.thread];
        }
        // The first line with an old frame number decides where references
        // to that number go.
        QHash<int, int>& byNew = m_framesByNewThread[place.thread];
        if (!byNew.contains(oldFrame))
            byNew.insert(oldFrame, place.frame);
        // Lines of one old thread can land in several new threads, one per section, so the new
        // thread is stored along with the frame.
        QHash<int, NewPlace>& byOld = m_framesByOldThread[oldThread];
        if (!byOld.contains(oldFrame))
            byOld.insert(oldFrame, place);
        return place;
    }

    void numberLines();
    bool numberHeader(int i, const LineParts& parts);
    void numberFooter(int i, const LineParts& parts);
    void numberInstruction(int i, LineParts parts);
    void rewriteFrameTargets();
    void rewriteFrameLoopReferences();
    void rewriteLogicCompareJumps();

    RenumberResult m_result;
    // Number of the last counted instruction: branch lines repeat it and the next first line takes
    // one more.
    int m_plainNumber = 0;
    int m_sequentialSections = 0;
    int m_combinationalSections = 0;
    int m_lastThread = 0;
    // Thread of the section being read, or -1 outside a section and in one without a thread part.
    int m_sectionThread = -1;
    // Oldest first; a header that gets no footer just stays here until the run ends.
    QList<PendingSection> m_openSections;
    // Last frame given out per new thread, for lines in sections with a thread; m_freeFrames does
    // the same for the others.
    QHash<int, int> m_sectionFrames;
    QHash<int, int> m_freeFrames;
    // Old thread to new thread. It lives for the whole run, so a thread met again after a section
    // goes on with its earlier frames.
    QHash<int, int> m_threadMap;
    // New thread, then old frame, to new frame.
    QHash<int, QHash<int, int>> m_framesByNewThread;
    // Old thread, then old frame, to the new place.
    QHash<int, QHash<int, NewPlace>> m_framesByOldThread;
};

void Renumbering::numberLines()
{
    for (int i = 0; i < m_result.lines.size(); ++i) {
        const LineParts parts(m_result.lines.at(i));
        if (parts.trimmed.isEmpty())
            continue;
        // A header that numberHeader() turns down goes on through the tests below and can end up
        // counted as an instruction.
        if (SectionSyntax::isSectionHeader(parts.trimmed) && numberHeader(i, parts))
            continue;
        if (SectionSyntax::isSectionFooter(parts.trimmed)) {
            numberFooter(i, parts);
            continue;
        }
        if (isPassedOver(parts.trimmed))
            continue;
        numberInstruction(i, parts);
    }
}

// Returns false when the section data cannot be extracted; no counter has moved by then. Otherwise
// the section is opened, even where the header's text does not fit the rewrite pattern and stays
// as it is.
bool Renumbering::numberHeader(int i, const LineParts& parts)
{
    // The capture keeps title and arrow, so only the numbers change: "L9([A])-->" as the second
    // sequential header becomes "L2([A])-->".
    static const QRegularExpression seqHeaderRewriteRegex(QStringLiteral("^L\\d+(?:_T\\d+)?(\\(\\[.+\\]\\)-->)$"));
    static const QRegularExpression combHeaderRewriteRegex(QStringLiteral("^C\\d+(?:_T\\d+)?(\\(\\(.+\\)\\)-->)$"));
    int oldSection = 0;
    int oldThread = -1;
    QString kind;
    if (!SectionSyntax::extractSectionInfo(parts.trimmed, oldSection, oldThread, kind))
        return false;
    int section = -1;
    if (kind == QLatin1String("L"))
        section = ++m_sequentialSections;
    else if (kind == QLatin1String("C"))
        section = ++m_combinationalSections;
    int thread = oldThread;
    if (oldThread < 1) {
        // Ends the hold of an earlier section's thread; the lines that follow get their threads
        // through m_threadMap.
        m_sectionThread = -1;
    } else {
        // Taken anew for each such header, so two sections that named the same old thread are
        // separated.
        thread = ++m_lastThread;
        m_sectionThread = thread;
        m_sectionFrames[thread] = 0;
    }
    // Stored before the pattern test below, so that the footer finds its section whether or not
    // the header is rewritten.
    m_openSections.append({kind, section, thread});
    if (section <= 0)
        return true;
    const QRegularExpression& rewrite = kind == QLatin1String("L") ? seqHeaderRewriteRegex : combHeaderRewriteRegex;
    const QRegularExpressionMatch m = rewrite.match(parts.trimmed);
    if (!m.hasMatch() || m.capturedLength(1) == 0)
        return true;
    // With a thread, the thread follows the letter and the section number follows "_T": the second
    // sequential section on thread 3 is written "L3_T2".
    const QString code = oldThread < 1 ? kind + QString::number(section) + m.captured(1)
                                       : kind + QString::number(thread) + QStringLiteral("_T") +
                                             QString::number(section) + m.captured(1);
    replaceLine(i, code + parts.comment);
    return true;
}

// Pairs the footer with the latest open header of its own kind and copies that header's new
// numbers. A sequential and a combinational section can therefore overlap without exchanging
// numbers.
void Renumbering::numberFooter(int i, const LineParts& parts)
{
    static const QRegularExpression seqFooterRewriteRegex(QStringLiteral("^E\\d+(?:_T\\d+)?(\\(\\[.+\\]\\))$"));
    static const QRegularExpression combFooterRewriteRegex(QStringLiteral("^F\\d+(?:_T\\d+)?(\\(\\(.+\\)\\))$"));
    const bool sequential = parts.trimmed.startsWith(QLatin1Char('E'));
    const QString kind = sequential ? QStringLiteral("L") : QStringLiteral("C");
    int found = -1;
    for (int s = m_openSections.size() - 1; s >= 0; --s) {
        if (m_openSections.at(s).kind == kind) {
            found = s;
            break;
        }
    }
    // Without an open header the footer keeps its text, but it still ends the section's thread.
    if (found < 0) {
        m_sectionThread = -1;
        return;
    }
    // Taken out of the list so that the next footer of this kind pairs with an earlier header.
    const PendingSection section = m_openSections.takeAt(found);
    m_sectionThread = -1;
    if (section.section <= 0)
        return;
    const QRegularExpressionMatch m = (sequential ? seqFooterRewriteRegex : combFooterRewriteRegex).match(parts.trimmed);
    if (!m.hasMatch() || m.capturedLength(1) == 0)
        return;
    const QString letter = sequential ? QStringLiteral("E") : QStringLiteral("F");
    const QString code = section.thread < 1 ? letter + QString::number(section.section) + m.captured(1)
                                            : letter + QString::number(section.thread) + QStringLiteral("_T") +
                                                  QString::number(section.section) + m.captured(1);
    replaceLine(i, code + parts.comment);
}

// Settles thread and frame of a head first, then the plain number or the action/state form, and
// counts the line last. The parts come by value because they are replaced once the head has
// changed.
void Renumbering::numberInstruction(int i, LineParts parts)
{
    const LinePatterns& p = LinePatterns::get();
    const QRegularExpression& ifFirstLinePattern = p.ifFirstLinePattern;
    const QRegularExpression& ifTruePattern = p.ifTruePattern;
    const QRegularExpression& ifFalsePattern = p.ifFalsePattern;
    const QRegularExpression& condSecondLinePattern = p.condSecondLinePattern;
    const QRegularExpression& ifTrueBranchRegex = p.ifTrueBranchRegex;
    const QRegularExpression& ifFalseBranchRegex = p.ifFalseBranchRegex;
    const QRegularExpression& conditionSecondLineRegex = p.conditionSecondLineRegex;
    const QRegularExpression& newThreadFramePattern = p.newThreadFramePattern;
    const QRegularExpression& actionStateInstructionPattern1 = p.actionStateInstructionPattern1;
    const QRegularExpression& actionStateInstructionPattern = p.actionStateInstructionPattern;

    // Branch and continuation lines carry no bracket before their arrow;
    // the patterns are only worth running on lines that could be one.
    const bool bracketFree = !parts.trimmed.contains(QLatin1Char('['));
    const bool trueBranch = bracketFree && ifTrueBranchRegex.match(parts.trimmed).hasMatch();
    const bool falseBranch = bracketFree && ifFalseBranchRegex.match(parts.trimmed).hasMatch();
    const bool continuation = bracketFree && conditionSecondLineRegex.match(parts.trimmed).hasMatch();

    const bool actionOrState = actionStateInstructionPattern1.match(parts.code).hasMatch();
    if (!actionOrState) {
        const QRegularExpressionMatch head = newThreadFramePattern.match(parts.code);
        if (head.hasMatch()) {
            const NewPlace place = allocate(parseIntOrZero(head.captured(2)), parseIntOrZero(head.captured(3)));
            // The code part is the beginning of the line, so offsets found in it also fit the
            // whole line.
            QString copy = m_result.lines.at(i);
            // The frame stands behind the thread, so it is replaced first. Turning the thread of
            // "L9_12[" into 10 first would shift the frame by one character and spoil its offset.
            copy.replace(head.capturedStart(3), head.capturedLength(3), QString::number(place.frame));
            copy.replace(head.capturedStart(2), head.capturedLength(2), QString::number(place.thread));
            if (copy != m_result.lines.at(i)) {
                replaceLine(i, copy);
                // The plain-number step builds its text from these parts and could otherwise bring
                // the old head back.
                parts = LineParts(copy);
            }
        }
    }

    const QString counter = QString::number(m_plainNumber);
    QString code;
    bool rewrite = false;
    const bool leadingDigits = !parts.trimmed.isEmpty() && parts.trimmed.at(0).isDigit();
    QRegularExpressionMatch m;
    if (leadingDigits && (m = ifTruePattern.match(parts.code)).hasMatch()) {
        rewrite = parseIntOrZero(m.captured(2)) != m_plainNumber;
        code = m.captured(1) + counter + m.captured(3) + m.captured(4);
    } else if (leadingDigits && (m = ifFalsePattern.match(parts.code)).hasMatch()) {
        rewrite = parseIntOrZero(m.captured(2)) != m_plainNumber;
        code = m.captured(1) + counter + m.captured(3) + m.captured(4);
    } else if (leadingDigits && (m = condSecondLinePattern.match(parts.code)).hasMatch()) {
        rewrite = parseIntOrZero(m.captured(2)) != m_plainNumber;
        code = m.captured(1) + counter + m.captured(3);
    } else if (actionOrState && (m = actionStateInstructionPattern.match(parts.code)).hasMatch()) {
        const NewPlace place = allocate(parseIntOrZero(m.captured(2)), parseIntOrZero(m.captured(3)));
        const QString kind = parts.code.contains(QStringLiteral("_动作]")) ? QStringLiteral("动作") : QStringLiteral("状态");
        // What stands after the arrow is the user's: it stays, as the comment
        // part does, and the line check judges it.
        code = m.captured(1) + QLatin1Char('[') + QString::number(place.thread) + QLatin1Char('_') +
               QString::number(place.frame) + QLatin1Char('_') + kind + QStringLiteral("]-->") +
               parts.code.mid(m.capturedEnd(0));
        // Set without a comparison, since replaceLine() ignores an identical text.
        rewrite = true;
    } else if (leadingDigits && (m = ifFirstLinePattern.match(parts.code)).hasMatch()) {
        rewrite = parseIntOrZero(m.captured(2)) != m_plainNumber + 1;
        code = m.captured(1) + QString::number(m_plainNumber + 1) + m.captured(3) + m.captured(4);
    }
    if (rewrite)
        replaceLine(i, code + parts.comment);

    // Heads and action or state lines count too, so plain numbers can have gaps: after a single
    // "L1_1[" line, the first plain-number line gets 2.
    if (!trueBranch && !falseBranch && !continuation)
        ++m_plainNumber;
}

// Follows the F targets of condition, jump and count lines within the line's own thread. If old
// frame 7 became 3, "-->F7" becomes "-->F3"; a frame that no line had keeps its number.
void Renumbering::rewriteFrameTargets()
{
    static const QRegularExpression headRegex(QStringLiteral("^([^[]+?)(\\d+)_(\\d+)\\["));
    // Takes all the digits, so F1 is not found inside F12.
    static const QRegularExpression fTokenRegex(QStringLiteral("F(\\d+)(?=$|[^\\d])"));
    for (int i = 0; i < m_result.lines.size(); ++i) {
        const QString& line = m_result.lines.at(i);
        if (!line.contains(QStringLiteral("[条件_")) && !line.contains(QStringLiteral("[跳转]")) &&
            !line.contains(QStringLiteral("[计数_")))
            continue;
        LineParts parts(line);
        if (parts.trimmed.isEmpty() || parts.trimmed.startsWith(QLatin1String("//")))
            continue;
        // Asked again for the code part alone, because the marker may stand only in the comment.
        if (!parts.code.contains(QStringLiteral("[条件_")) && !parts.code.contains(QStringLiteral("[跳转]")) &&
            !parts.code.contains(QStringLiteral("[计数_")))
            continue;
        const QRegularExpressionMatch head = headRegex.match(parts.code);
        if (!head.hasMatch())
            continue;
        const auto frames = m_framesByNewThread.constFind(parseIntOrZero(head.captured(2)));
        if (frames == m_framesByNewThread.constEnd())
            continue;
        // Targets are searched behind the closing bracket, so an F with digits inside the body is
        // left alone.
        const int bodyEnd = parts.code.indexOf(QLatin1Char(']'), head.capturedEnd(3));
        if (bodyEnd < 0)
            continue;
        bool replaced = false;
        int from = bodyEnd + 1;
        for (;;) {
            const QRegularExpressionMatch token = fTokenRegex.match(parts.code, from);
            if (!token.hasMatch())
                break;
            const int oldFrame = parseIntOrZero(token.captured(1));
            const auto target = frames->constFind(oldFrame);
            if (target != frames->constEnd() && target.value() != oldFrame) {
                const QString written = QStringLiteral("F") + QString::number(target.value());
                parts.code.replace(token.capturedStart(0), token.capturedLength(0), written);
                // Goes on behind the written number so that it is not mapped twice: with 3 going
                // to 4 and 4 to 5, F3 has to end as F4, not F5.
                from = token.capturedStart(0) + written.size();
                replaced = true;
            } else {
                from = token.capturedEnd(0);
            }
        }
        if (replaced)
            replaceLine(i, parts.code + parts.comment);
    }
}

// These references carry thread and frame and can point into another thread: if old place 2_5 is
// now 3_1, "[帧环_等待_2_5]" becomes "[帧环_等待_3_1]".
void Renumbering::rewriteFrameLoopReferences()
{
    // The last group holds further fields behind the frame, which are written back unchanged.
    static const QRegularExpression frameLoopRefRegex(
        QStringLiteral("\\[帧环_(等待|跳转|检测)_(\\d+)_(\\d+)((?:_[^\\]\\s]+)*)\\]"));
    for (int i = 0; i < m_result.lines.size(); ++i) {
        const QString& line = m_result.lines.at(i);
        if (!line.contains(QStringLiteral("[帧环_")))
            continue;
        LineParts parts(line);
        if (parts.trimmed.isEmpty() || parts.trimmed.startsWith(QLatin1String("//")))
            continue;
        if (!parts.code.contains(QStringLiteral("[帧环_等待_")) && !parts.code.contains(QStringLiteral("[帧环_跳转_")) &&
            !parts.code.contains(QStringLiteral("[帧环_检测_")))
            continue;
        bool replaced = false;
        int from = 0;
        for (;;) {
            const QRegularExpressionMatch m = frameLoopRefRegex.match(parts.code, from);
            if (!m.hasMatch())
                break;
            const int thread = parseIntOrZero(m.captured(2));
            const int frame = parseIntOrZero(m.captured(3));
            const auto frames = m_framesByOldThread.constFind(thread);
            // A place that no line had stays as written.
            const bool known = frames != m_framesByOldThread.constEnd() && frames->contains(frame);
            const NewPlace place = known ? frames->value(frame) : NewPlace();
            if (known && (place.thread != thread || place.frame != frame)) {
                const QString written = QStringLiteral("[帧环_") + m.captured(1) + QLatin1Char('_') +
                                        QString::number(place.thread) + QLatin1Char('_') +
                                        QString::number(place.frame) + m.captured(4) + QLatin1Char(']');
                parts.code.replace(m.capturedStart(0), m.capturedLength(0), written);
                from = m.capturedStart(0) + written.size();
                replaced = true;
            } else {
                from = m.capturedEnd(0);
            }
        }
        if (replaced)
            replaceLine(i, parts.code + parts.comment);
    }
}

// The target is the last field inside the bracket here, so rewriteFrameTargets() does not reach
// it. It is mapped within the line's own thread, with or without an F in front.
void Renumbering::rewriteLogicCompareJumps()
{
    static const QRegularExpression logicCmpJumpRegex(QStringLiteral(
        "^([^\\[\\d]*)(\\d+)_(\\d+)\\[逻辑_逻辑比较__[^_]+_[^_]+_[^_]+_(帧号跳转|标志映射)_([^\\]]+)\\]-->"));
    for (int i = 0; i < m_result.lines.size(); ++i) {
        const QString& line = m_result.lines.at(i);
        if (!line.contains(QStringLiteral("[逻辑_逻辑比较_")) || !line.contains(QStringLiteral("_帧号跳转_")))
            continue;
        LineParts parts(line);
        if (parts.trimmed.isEmpty() || parts.trimmed.startsWith(QLatin1String("//")))
            continue;
        const QRegularExpressionMatch m = logicCmpJumpRegex.match(parts.code);
        // The pattern fits both modes, but only "帧号跳转" has its target followed.
        if (!m.hasMatch() || m.captured(4) != QStringLiteral("帧号跳转"))
            continue;
        const auto frames = m_framesByNewThread.constFind(parseIntOrZero(m.captured(2)));
        if (frames == m_framesByNewThread.constEnd())
            continue;
        const QString target = m.captured(5);
        const bool framePrefix = target.startsWith(QLatin1Char('F')) || target.startsWith(QLatin1Char('f'));
        bool ok = false;
        // The conversion also fails on names and on numbers too large for an int; such targets
        // stay untouched.
        const int oldFrame = (framePrefix ? target.mid(1) : target).toInt(&ok);
        if (!ok || oldFrame < 1)
            continue;
        const auto mapped = frames->constFind(oldFrame);
        if (mapped == frames->constEnd() || mapped.value() == oldFrame)
            continue;
        // A missing prefix stays missing, while a lower-case one is written back as F: with 7
        // going to 3, "7" becomes "3" and "f7" becomes "F3".
        const QString written = (framePrefix ? QStringLiteral("F") : QString()) + QString::number(mapped.value());
        parts.code.replace(m.capturedStart(5), m.capturedLength(5), written);
        replaceLine(i, parts.code + parts.comment);
    }
}

}  // namespace

RenumberResult renumberProgramLines(const QStringList& lines)
{
    return Renumbering(lines).run();
}

QString renumberResultMessage(const RenumberResult& result)
{
    if (!result.changed)
        return QStringLiteral("所有序号已正确，无需调整。");
    // The number covers all counted instructions, not just the changed ones.
    return QStringLiteral("已成功整理纯数字序号，共处理了 %1 条指令。").arg(result.instructionCount);
}

RenumberResult renumberLinesAfter(const QStringList& lines, int cursorLine)
{
    const LinePatterns& p = LinePatterns::get();
    RenumberResult result;
    result.lines = lines;
    // A cursor past the end leaves nothing to renumber; with -1 nothing counts as used, and
    // numbering starts from the first line.
    const int last = std::min(cursorLine, int(lines.size()) - 1);
    const auto isCounted = [](const LineParts& parts) {
        return !isPassedOver(parts.trimmed) && !parts.trimmed.startsWith(QLatin1String("-----")) &&
               !SectionSyntax::isSectionHeader(parts.trimmed) && !SectionSyntax::isSectionFooter(parts.trimmed);
    };

    // What the lines up to the cursor's line have used: plain numbers and,
    // per thread, the frames of its heads and action/state lines.
    int counter = 0;
    QHash<int, int> framesOfThread;
    for (int i = 0; i <= last; ++i) {
        const LineParts parts(lines.at(i));
        if (!isCounted(parts))
            continue;
        if (!p.isBranchOrContinuation(parts.trimmed))
            ++counter;
        // Heads are counted and their frame numbers ignored: if thread 2 has frames 1 and 5 up to
        // the cursor, its next head gets 3.
        for (auto it = p.newThreadFramePattern.globalMatch(parts.code); it.hasNext();)
            ++framesOfThread[parseIntOrZero(it.next().captured(2))];
        for (auto it = p.actionStateFramePattern.globalMatch(parts.code); it.hasNext();)
            ++framesOfThread[parseIntOrZero(it.next().captured(1))];
    }

    for (int i = last + 1; i < lines.size(); ++i) {
        LineParts parts(lines.at(i));
        if (!isCounted(parts))
            continue;
        QString line = lines.at(i);
        const QRegularExpressionMatch actionOrState = p.actionStateInstructionPattern.match(parts.code);
        if (!actionOrState.hasMatch()) {
            const QRegularExpressionMatch head = p.newThreadFramePattern.match(parts.code);
            if (head.hasMatch()) {
                // The thread stays as written, unlike in the whole-program run; only the frame
                // goes on from that thread's count.
                const int frame = ++framesOfThread[parseIntOrZero(head.captured(2))];
                line.replace(head.capturedStart(3), head.capturedLength(3), QString::number(frame));
                parts = LineParts(line);
            }
        }
        QString code;
        if (actionOrState.hasMatch()) {
            const int frame = ++framesOfThread[parseIntOrZero(actionOrState.captured(2))];
            QString rewritten = parts.code;
            // Exchanges the frame digits alone, so the name, the thread and everything behind the
            // arrow survive.
            rewritten.replace(actionOrState.capturedStart(3), actionOrState.capturedLength(3), QString::number(frame));
            line = rewritten + parts.comment;
        } else if (p.renumberPlain(parts.code, parts.trimmed, counter, &code)) {
            line = code + parts.comment;
        }
        // Counted after the rewrite, because renumberPlain() adds the one for a first line itself.
        if (!p.isBranchOrContinuation(parts.trimmed))
            ++counter;
        if (line != result.lines.at(i)) {
            result.lines[i] = line;
            result.changed = true;
        }
    }
    // Includes the lines up to the cursor, so it is the count for the whole text.
    result.instructionCount = counter;
    return result;
}
