/*
 * Searches program texts for a keyword, groups the matching instruction lines by thread, and finds
 * such a line again in a text. search() returns lines exactly as written, untrimmed, so that
 * locate() can look one up by plain text comparison.
 */
#include "node_editor/variable_index.h"

#include "language/parsed_line.h"
#include "language/program_text_lines.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace variableindex {

QList<ThreadResults> search(const QStringList& programTexts, const QString& keyword)
{
    const QString key = keyword.trimmed();
    if (key.isEmpty())
        return {};
    QSet<QString> seen;
    QMap<int, QList<QPair<int, QString>>> byThread;
    for (const QString& text : programTexts) {
        for (const QString& line : splitProgramLines(text, Qt::SkipEmptyParts)) {
            // Lines are compared untrimmed and across all texts: a repeat in a later text is
            // dropped, but the same instruction with another indentation is listed too.
            if (seen.contains(line))
                continue;
            seen.insert(line);
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || !line.contains(key, Qt::CaseInsensitive))
                continue;
            // Instruction lines under an L or C head.
            const ParsedLine parsed(trimmed);
            if (!parsed.isInstruction() || (parsed.prefix() != u"L" && parsed.prefix() != u"C"))
                continue;
            // toInt gives 0 for a number too large for an int.
            byThread[parsed.threadText().toInt()].append({parsed.frameText().toInt(), line});
        }
    }
    QList<ThreadResults> out;
    // QMap iterates in key order, which puts the threads in ascending order without a sort.
    for (auto it = byThread.begin(); it != byThread.end(); ++it) {
        QList<QPair<int, QString>> lines = it.value();
        // Stable, so lines with the same frame number stay in the order in which they were found.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        out.append({it.key(), lines});
    }
    return out;
}

TextRange locate(const QString& text, const QString& line)
{
    // indexOf() would find an empty string at position 0 and report a match.
    if (line.isEmpty())
        return {};
    const int start = int(text.indexOf(line));
    if (start < 0)
        return {};
    return {start, int(programLineEnd(text, start))};
}

}  // namespace variableindex
