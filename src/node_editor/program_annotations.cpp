/*
 * Keeps a node's program annotations ordered, coloured and attached to their lines while the text
 * changes. The mutators work on a local copy of the content's list and store it with
 * setAnnotations(), so a failed lookup leaves the content untouched. The gutter layout and the
 * line tracking work on plain lists and never touch the node content. Line numbers are 0-based and
 * ranges include both ends.
 */
#include "node_editor/program_annotations.h"

#include <QUuid>

#include <algorithm>

namespace annotations {

bool comesBefore(const ProgramAnnotation& a, const ProgramAnnotation& b)
{
    if (a.startLine != b.startLine)
        return a.startLine < b.startLine;
    // Of 3-8 and 3-5 the range 3-8 comes first, so an enclosing annotation precedes the ones
    // inside it.
    return a.endLine > b.endLine;
}

QColor nextColor(NodeContent& content)
{
    const int index = content.annotationColorIndex();
    const int size = int(kAnnotationPalette.size());
    // The second modulo keeps a negative index in range: in a palette of 5, index -1 gives (-1 +
    // 5) % 5 = 4. The index is stored unwrapped and reduced only here.
    const QColor color = kAnnotationPalette[size_t(((index % size) + size) % size)];
    content.setAnnotationColorIndex(index + 1);
    return color;
}

QString add(NodeContent& content, int a, int b, const QString& text)
{
    ProgramAnnotation note;
    note.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    note.startLine = std::min(a, b);
    note.endLine = std::max(a, b);
    note.content = text;
    note.color = nextColor(content);
    QList<ProgramAnnotation> list = content.annotations();
    list.append(note);
    // Being stable, the sort leaves the new note behind existing ones with the same range.
    std::stable_sort(list.begin(), list.end(), comesBefore);
    content.setAnnotations(list);
    return note.id;
}

bool update(NodeContent& content, const QString& id, const QString& text, const QColor& color)
{
    QList<ProgramAnnotation> list = content.annotations();
    for (ProgramAnnotation& note : list) {
        if (note.id != id)
            continue;
        // Null and empty differ here: an empty but non-null text clears the annotation's content.
        if (!text.isNull())
            note.content = text;
        if (color.isValid())
            note.color = color;
        content.setAnnotations(list);
        return true;
    }
    return false;
}

bool remove(NodeContent& content, const QString& id)
{
    QList<ProgramAnnotation> list = content.annotations();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id) {
            list.removeAt(i);
            content.setAnnotations(list);
            return true;
        }
    }
    return false;
}

// The result points into the caller's list and is valid only as long as that list is neither
// changed nor destroyed; null means the id is unknown.
const ProgramAnnotation* find(const QList<ProgramAnnotation>& list, const QString& id)
{
    for (const ProgramAnnotation& note : list)
        if (note.id == id)
            return &note;
    return nullptr;
}

QList<ProgramAnnotation> forLine(const QList<ProgramAnnotation>& list, int line)
{
    QList<ProgramAnnotation> out;
    for (const ProgramAnnotation& note : list)
        if (note.startLine <= line && line <= note.endLine)
            out.append(note);
    return out;
}

QList<int> barColumns(const QList<ProgramAnnotation>& list)
{
    QList<QList<int>> columns;   // annotation indexes per column
    QList<int> columnOf;
    const auto overlaps = [&list](int a, int b) {
        // Closed ranges overlap when they share a single line: 1-3 and 3-5 do, 1-3 and 4-5 do not.
        return list.at(a).endLine >= list.at(b).startLine && list.at(b).endLine >= list.at(a).startLine;
    };
    for (int i = 0; i < list.size(); ++i) {
        int chosen = -1;
        for (int c = 0; c < columns.size() && chosen < 0; ++c) {
            const QList<int>& members = columns.at(c);
            if (std::none_of(members.cbegin(), members.cend(), [&](int other) { return overlaps(i, other); }))
                chosen = c;
        }
        if (chosen < 0) {
            chosen = int(columns.size());
            columns.append(QList<int>());
        }
        columns[chosen].append(i);
        columnOf.append(chosen);
    }
    return columnOf;
}

int barColumnCount(const QList<ProgramAnnotation>& list)
{
    const QList<int> columns = barColumns(list);
    // Columns are opened one after another from 0, so the highest one used plus one is their
    // number.
    return columns.isEmpty() ? 0 : *std::max_element(columns.cbegin(), columns.cend()) + 1;
}

bool isWholeTextReplacement(int previousCharCount, int charCount, int charsRemoved, int charsAdded)
{
    // Integer division rounds the threshold down: for 15 characters it is 135 / 10 = 13.
    return (previousCharCount > 0 && charsRemoved >= previousCharCount * 9 / 10)
        || (charCount > 0 && charsAdded >= charCount * 9 / 10);
}

bool followLineChange(QList<ProgramAnnotation>& list, const LineChange& change)
{
    const int diff = change.lineCount - change.previousLineCount;
    if (diff == 0 || list.isEmpty())
        return false;
    const QList<ProgramAnnotation> before = list;
    const int n = change.cursorLine;
    if (diff > 0) {
        for (ProgramAnnotation& note : list) {
            if (note.startLine >= n)
                note.startLine += diff;
            if (note.endLine >= n)
                note.endLine += diff;
        }
    } else {
        // Lines first..first+removed-1 of the old text are gone; an
        // annotation that lived only in them collapses onto the line above.
        const int removed = -diff;
        const int first = change.cursorColumn > 0 ? n + 1 : n;
        const int afterRemoved = first + removed;
        const int anchor = std::max(first - 1, 0);
        for (ProgramAnnotation& note : list) {
            if (note.endLine < first)
                continue;
            // Wholly below the gap, the range moves up unchanged in length: 8-9 becomes 6-7.
            if (note.startLine >= afterRemoved) {
                note.startLine -= removed;
                note.endLine -= removed;
            } else if (note.startLine < first) {
                // Starting above the gap, 3-8 shrinks to 3-6, while 3-6, which ends inside it, is
                // cut back to 3-4.
                note.endLine = note.endLine >= afterRemoved ? note.endLine - removed : anchor;
            } else if (note.endLine >= afterRemoved) {
                // Starting inside the gap and ending below it, 6-9 keeps its surviving tail as
                // 5-7.
                note.startLine = first;
                note.endLine -= removed;
            } else {
                note.startLine = anchor;
                note.endLine = anchor;
            }
        }
    }
    const int last = std::max(change.lineCount - 1, 0);
    for (ProgramAnnotation& note : list) {
        note.startLine = std::clamp(note.startLine, 0, last);
        note.endLine = std::clamp(note.endLine, 0, last);
    }
    // Compared as a whole at the end, since shifting and clamping may leave every range as it was.
    return list != before;
}

}  // namespace annotations
