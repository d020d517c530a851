/*
 * Scans each node's program line by line, tracks the current section by the first character of the
 * lines and collects the matches; the remaining functions turn one match into the texts of its
 * row.
 */
#include "language/instruction_search.h"
#include "language/program_text_lines.h"

#include <QStringView>

namespace instructionsearch {
namespace {

const QString kSequential = QStringLiteral("时序逻辑");
const QString kCombinational = QStringLiteral("组合逻辑");
const QString kStateDiagram = QStringLiteral("状态图");
constexpr int kShownCharacters = 500;

}  // namespace

Result search(const QList<NodeProgram>& programs, const QString& keyword)
{
    Result result;
    if (keyword.isEmpty())
        return result;
    for (const NodeProgram& node : programs) {
        ++result.scannedNodes;
        if (node.program.isEmpty())
            continue;
        // A program counts as sequential until a line's first character says otherwise. Blanks are
        // not trimmed, so an indented line does not switch the section.
        const QString* section = node.stateDiagram ? &kStateDiagram : &kSequential;
        int lineNumber = 0;
        // Views over the text: no copy of a line unless it matches.
        for (const QStringView line : splitProgramLineViews(node.program)) {
            if (!node.stateDiagram && !line.isEmpty()) {
                const QChar first = line.front();
                if (first == u'C' || first == u'F')
                    section = &kCombinational;
                else if (first == u'E' || first == u'L')
                    section = &kSequential;
            }
            if (line.contains(keyword, Qt::CaseInsensitive))
                result.matches.append({node.nodeId, node.title, *section, lineNumber, line.toString()});
            ++lineNumber;
        }
    }
    return result;
}

QString nodeColumnText(const Match& match)
{
    // Both values go in with one arg() call, so a title that contains "%2" is not taken for a
    // placeholder.
    return QStringLiteral("%1 (ID %2)").arg(match.nodeTitle, QString::number(match.nodeId));
}

QString lineColumnText(const Match& match) { return QStringLiteral("%1 行").arg(match.line + 1); }

QString matchColumnText(const Match& match)
{
    if (match.text.size() <= kShownCharacters)
        return match.text;
    // Shortens the shown text only; the match keeps its whole line.
    return match.text.left(kShownCharacters) + QStringLiteral("...");
}

}  // namespace instructionsearch
