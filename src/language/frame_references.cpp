/*
 * Repairs jump targets that name frame 0, finds the highest frame in use and proposes thread and
 * frame for a state at the cursor. The line repair does the pattern work; the list and document
 * variants run it line by line and collect zero-based line numbers, which the warning text shows
 * one-based. The two numbering functions only read their lines. Frames count from 1, so a highest
 * frame of 0 means that none was found.
 */
#include "language/frame_references.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "language/instruction_line_frame.h"

QString repairFrameZeroInLine(const QString& line, int frame)
{
    static const QRegularExpression reF0Pipe(QStringLiteral("\\|F0\\|"));
    static const QRegularExpression reF0BeforeArrow(QStringLiteral("\\|F0(?=-->)"));
    // The lookahead keeps longer names such as F05 out of the repair.
    static const QRegularExpression reF0AfterArrow(QStringLiteral("-->F0(?![A-Za-z0-9])"));
    static const QRegularExpression reFrameLoop(
        QStringLiteral("\\[帧环_(等待|跳转|检测)_(\\d+)_0((?:_[^\\]\\s]+)*)\\]"));
    static const QRegularExpression reLogicCmpF0(QStringLiteral("_帧号跳转_F0\\]"));
    static const QRegularExpression reLogicCmpPure0(QStringLiteral("_帧号跳转_0\\]"));
    // Each pattern needs a literal 0, so a line without one can skip all the replacements.
    if (!line.contains(QLatin1Char('0')))
        return line;
    // A frame below 1 is raised to 1, so the repair cannot write another zero. With frame 4,
    // "|F0|" becomes "|F4|" and "[帧环_跳转_3_0_x]" becomes "[帧环_跳转_3_4_x]".
    const QString n = QString::number(frame < 1 ? 1 : frame);
    QString text = line;
    text.replace(reF0Pipe, QStringLiteral("|F") + n + QLatin1Char('|'));
    text.replace(reF0BeforeArrow, QStringLiteral("|F") + n);
    text.replace(reF0AfterArrow, QStringLiteral("-->F") + n);
    text.replace(reFrameLoop, QStringLiteral("[帧环_\\1_\\2_") + n + QStringLiteral("\\3]"));
    text.replace(reLogicCmpF0, QStringLiteral("_帧号跳转_F") + n + QLatin1Char(']'));
    text.replace(reLogicCmpPure0, QStringLiteral("_帧号跳转_") + n + QLatin1Char(']'));
    return text;
}

FrameZeroRepair repairFrameZero(const QStringList& lines, int frame)
{
    FrameZeroRepair repair;
    repair.lines = lines;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QString fixed = repairFrameZeroInLine(lines.at(i), frame);
        if (fixed != lines.at(i)) {
            repair.lines[i] = fixed;
            repair.changedLines.append(i);
        }
    }
    return repair;
}

bool repairFrameZeroInDocument(QTextDocument* document, bool* changed, QList<int>* changedLines, int frame)
{
    // The outputs are reset before the null check, so they are defined even when the function
    // returns false. That result means no document; a document without any repair still returns
    // true.
    if (changed)
        *changed = false;
    if (changedLines)
        changedLines->clear();
    if (!document)
        return false;
    QList<int> fixedLines;
    QTextCursor edit(document);
    // The edit block joins the repairs into one undo step.
    edit.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.isEmpty())
            continue;
        const QString fixed = repairFrameZeroInLine(text, frame);
        if (fixed == text)
            continue;
        edit.setPosition(block.position());
        // A block's length includes its paragraph separator. Leaving that last character out of
        // the selection keeps the line break, so the block count and the numbers being collected
        // stay valid.
        edit.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        edit.insertText(fixed);
        fixedLines.append(block.blockNumber());
    }
    edit.endEditBlock();
    if (changed)
        *changed = !fixedLines.isEmpty();
    if (changedLines)
        *changedLines = fixedLines;
    return true;
}

QString frameZeroWarningText(const QList<int>& changedLines)
{
    QStringList numbers;
    for (int line : changedLines)
        numbers << QString::number(line + 1);
    return QStringLiteral("检测到非法的帧号：跳转目标帧号必须 ≥ 1（不存在第 0 帧）。\n"
                          "已自动将 F0 / 目标帧号=0 修正为 1，避免后续编译/仿真出错。\n\n涉及行：") +
           numbers.join(QStringLiteral("、"));
}

int calculateMaxFrameId(const QStringList& lines, int thread)
{
    // The first group is the character before the thread number, so thread and frame are groups 2
    // and 3: "L1_3[" gives thread 1, frame 3. The second pattern has no such group, and "[1_4_动作]"
    // gives thread 1, frame 4 from groups 1 and 2.
    static const QRegularExpression framePattern1(QStringLiteral("([^\\[\\d])(\\d+)_(\\d+)\\["));
    static const QRegularExpression framePattern2(QStringLiteral("\\[(\\d+)_(\\d+)_(?:动作|状态)\\]"));
    int largest = 0;
    const auto count = [&](const QRegularExpressionMatch& m, int threadGroup) {
        if (!m.hasMatch())
            return;
        // Thread -1 counts the frames of every thread. The frame group must directly follow the
        // thread group in both patterns.
        if (thread == -1 || parseIntOrZero(m.captured(threadGroup)) == thread)
            largest = qMax(largest, parseIntOrZero(m.captured(threadGroup + 1)));
    };
    for (const QString& line : lines) {
        const QString code = stripInlineUserComment(line);
        const QString trimmed = code.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('%')) || trimmed.startsWith(QLatin1String("//")))
            continue;
        count(framePattern1.match(code), 2);
        count(framePattern2.match(code), 1);
    }
    return largest;
}

namespace {

struct CompRange {
    int open = 0;
    int close = 0;
};

}  // namespace

StateDiagramFrame proposeStateDiagramFrame(const QStringList& lines, int cursorLine, int currentThread)
{
    static const QRegularExpression segBoundaryRx(QStringLiteral(
        "^[A-Z]\\d+(?:_T\\d+)?\\(\\[.+\\]\\)(?:-->)?$|^[A-Z]\\d+(?:_T\\d+)?\\(\\(.+\\)\\)(?:-->)?$"));
    static const QRegularExpression segHeadThreadRx(QStringLiteral("^[A-Z](\\d+)(?:_T(\\d+))?\\("));
    static const QRegularExpression compOpenRx(QStringLiteral("^state\\s+.+\\s*\\{$"));
    static const QRegularExpression compEntryRx(QStringLiteral("^\\[\\*\\]\\s*-->\\s*[A-Z](\\d+)_(\\d+)"));
    static const QRegularExpression transSourceRx(QStringLiteral("^[A-Z](\\d+)_(\\d+)\\s*-->"));
    static const QRegularExpression descLineRx(QStringLiteral("^[A-Z](\\d+)_(\\d+)\\s*:"));

    StateDiagramFrame proposal;
    proposal.thread = currentThread;
    // For an empty list c is 0, the upward scan starts at -1 and does not run, and start equals
    // end, so frame 1 is proposed with the current thread.
    const int c = qBound(0, cursorLine, qMax(0, int(lines.size()) - 1));
    const auto trimmedAt = [&](int i) { return lines.at(i).trimmed(); };

    int start = 0;
    // The scan begins on the cursor line itself, so a cursor on a boundary line belongs to the
    // segment below it. Without a boundary above, the segment starts at the first line and the
    // current thread stays.
    for (int i = qMin(c, int(lines.size()) - 1); i >= 0; --i) {
        const QString t = trimmedAt(i);
        if (!segBoundaryRx.match(t).hasMatch())
            continue;
        start = i + 1;
        const QRegularExpressionMatch id = segHeadThreadRx.match(t);
        // A head without the _T part means thread 1, whatever its number: "A3([x])" gives 1, but
        // "A3_T2([x])" gives 3. A number that is zero or does not fit an int leaves the current
        // thread.
        if (id.hasMatch() && id.capturedLength(2) == 0) {
            proposal.thread = 1;
        } else if (id.hasMatch()) {
            bool ok = false;
            const int thread = id.captured(1).toInt(&ok);
            if (ok && thread > 0)
                proposal.thread = thread;
        }
        break;
    }
    int end = lines.size();
    for (int i = c + 1; i < lines.size(); ++i) {
        if (segBoundaryRx.match(trimmedAt(i)).hasMatch()) {
            end = i;
            break;
        }
    }
    if (start >= end) {
        proposal.frame = 1;
        return proposal;
    }

    QList<CompRange> blocks;
    // Only outermost blocks are recorded; depth makes a nested closing brace end its own block. A
    // block not closed within the segment is not recorded, so its lines count as top level.
    int depth = 0;
    int open = -1;
    for (int i = start; i < end; ++i) {
        const QString t = trimmedAt(i);
        if (compOpenRx.match(t).hasMatch()) {
            if (depth == 0)
                open = i;
            ++depth;
        } else if (t == QLatin1String("}") && depth > 0) {
            if (--depth == 0 && open >= 0) {
                blocks.append({open, i});
                open = -1;
            }
        }
    }

    const int thread = proposal.thread;
    const auto frameOfThread = [&](const QRegularExpression& rx, const QString& t) {
        const QRegularExpressionMatch m = rx.match(t);
        // The -1 for no match or another thread never raises a maximum that starts at 0.
        if (!m.hasMatch() || parseIntOrZero(m.captured(1)) != thread)
            return -1;
        return parseIntOrZero(m.captured(2));
    };
    for (const CompRange& block : blocks) {
        // Strict bounds: on the opening or closing line the cursor counts as outside the block.
        if (!(block.open < c && c < block.close))
            continue;
        int entry = -1;
        int largest = 0;
        for (int i = block.open + 1; i < block.close; ++i) {
            const QString t = trimmedAt(i);
            if (entry < 0)
                entry = frameOfThread(compEntryRx, t);
            largest = qMax(largest, frameOfThread(descLineRx, t));
        }
        // With no described frame yet, the block's entry target is proposed itself. Entry 5 alone
        // gives 5; once frames 5 and 6 are described, the result is 7.
        proposal.frame = (largest == 0 && entry > 0) ? entry : largest + 1;
        return proposal;
    }

    int largest = 0;
    for (int i = start; i < end; ++i) {
        bool inside = false;
        for (const CompRange& block : blocks)
            inside = inside || (block.open < i && i < block.close);
        if (inside)
            continue;
        const QString t = trimmedAt(i);
        // Outside the blocks a frame also counts as the source of a transition or the target of an
        // entry arrow, so it needs no description line to be taken as used.
        for (const QRegularExpression* rx : {&descLineRx, &transSourceRx, &compEntryRx})
            largest = qMax(largest, frameOfThread(*rx, t));
    }
    proposal.frame = largest + 1;
    return proposal;
}
