#include "language/program_text_lines.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Calls take(from, to, endSize) for every line of the text, empty ones
// included: the line is text[from, to), its end the endSize characters
// after it (none after the last line).
template <typename Take>
void forEachLine(QStringView text, Take take)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineEnd(text[i]))
            continue;
        const bool crlf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        take(start, i, crlf ? 2 : 1);
        if (crlf)
            ++i;
        start = i + 1;
    }
    take(start, text.size(), 0);
}

} // namespace

QList<QStringView> splitProgramLineViews(QStringView text, Qt::SplitBehavior behavior)
{
    // Most programs end their lines with "\n" alone: Qt's split does that.
    if (!text.contains(u'\r'))
        return text.split(u'\n', behavior);
    QList<QStringView> lines;
    forEachLine(text, [&](qsizetype from, qsizetype to, qsizetype) {
        if (to > from || behavior == Qt::KeepEmptyParts)
            lines.append(text.sliced(from, to - from));
    });
    return lines;
}

QStringList splitProgramLines(const QString& text, Qt::SplitBehavior behavior)
{
    if (!text.contains(u'\r'))
        return text.split(u'\n', behavior);
    QStringList lines;
    const QList<QStringView> views = splitProgramLineViews(text, behavior);
    lines.reserve(views.size());
    for (QStringView line : views)
        lines.append(line.toString());
    return lines;
}

qsizetype programLineEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = qMax<qsizetype>(from, 0); i < text.size(); ++i)
        if (isLineEnd(text[i]))
            return i;
    return text.size();
}

ProgramLinesWithEnds splitProgramLinesKeepingEnds(const QString& text)
{
    // The three ends are shared: a long program holds no copy of its own
    // for each of them.
    static const QString lf = QStringLiteral("\n");
    static const QString crlf = QStringLiteral("\r\n");
    static const QString cr = QStringLiteral("\r");
    ProgramLinesWithEnds split;
    const QStringView view(text);
    forEachLine(view, [&](qsizetype from, qsizetype to, qsizetype endSize) {
        split.lines.append(view.sliced(from, to - from).toString());
        split.ends.append(endSize == 0 ? QString() : endSize == 2 ? crlf : view[to] == u'\n' ? lf : cr);
    });
    return split;
}

QString ProgramLinesWithEnds::joined() const
{
    QString text;
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        size += lines.at(i).size() + ends.value(i).size();
    text.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines.at(i) + ends.value(i);
    return text;
}
