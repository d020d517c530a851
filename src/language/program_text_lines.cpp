#include "language/program_text_lines.h"

QList<QStringView> splitProgramLineViews(QStringView text, Qt::SplitBehavior behavior)
{
    // Most programs end their lines with "\n" alone: Qt's split does that.
    if (!text.contains(u'\r'))
        return text.split(u'\n', behavior);
    QList<QStringView> lines;
    const auto keep = [&](qsizetype from, qsizetype to) {
        if (to > from || behavior == Qt::KeepEmptyParts)
            lines.append(text.sliced(from, to - from));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        keep(start, i);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    keep(start, text.size());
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
