#include "language/instruction_line_frame.h"

#include "language/family_slow_press.h"

#include <QRegularExpression>

QString fillTemplate(const QString& tmpl, const QStringList& args)
{
    QString out;
    out.reserve(tmpl.size() + 32);
    const int n = tmpl.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = tmpl.at(i);
        if (c == QLatin1Char('%') && i + 1 < n && tmpl.at(i + 1).isDigit()) {
            int j = i + 1;
            int index = 0;
            // At most two digits, so "%10" is argument ten, never "%1" + "0".
            while (j < n && j < i + 3 && tmpl.at(j).isDigit()) {
                index = index * 10 + tmpl.at(j).digitValue();
                ++j;
            }
            if (index >= 1 && index <= args.size()) {
                out += args.at(index - 1);
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

int parseIntOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

QString codePartOfLine(const QString& line)
{
    const int cut = line.indexOf(QLatin1String("-----"));
    return (cut >= 0 ? line.left(cut) : line).trimmed();
}

int calculateInstructionCount(const QStringList& lines, int line)
{
    static const QRegularExpression conditionSecondLineRegex(QStringLiteral("^([^\\[]+)-->$"));
    static const QRegularExpression segmentHeaderRegex(
        QStringLiteral("^(?:L\\d+(?:_T\\d+)?\\(\\[.+\\]\\)|C\\d+(?:_T\\d+)?\\(\\(.+\\)\\))-->$"));
    static const QRegularExpression ifTrueBranchRegex(QStringLiteral("^([^\\[]+)-->\\|真\\|([^\\s]+)"));
    static const QRegularExpression ifFalseBranchRegex(QStringLiteral("^([^\\[]+)-->\\|假\\|([^\\s]+)"));

    int count = 0;
    const int end = qMin(line, int(lines.size()));
    for (int i = 0; i < end; ++i) {
        const QString t = codePartOfLine(lines.at(i));
        if (t.isEmpty() || t.startsWith(QLatin1Char('%')) || t.startsWith(QLatin1String("//")) ||
            t.startsWith(QLatin1String("-----")))
            continue;
        if (segmentHeaderRegex.match(t).hasMatch() || ifTrueBranchRegex.match(t).hasMatch() ||
            ifFalseBranchRegex.match(t).hasMatch() || conditionSecondLineRegex.match(t).hasMatch())
            continue;
        ++count;
    }
    return count;
}

QString processNodeHead(const QString& headField, const QStringList* lines, int cursorBlock,
                        const QString& headPrefix)
{
    QString t = headField.trimmed();
    if (t.isEmpty())
        return QString();
    bool isInt = false;
    t.toInt(&isInt);
    if (isInt) {
        int m = 1;
        if (lines) {
            const int upTo = (cursorBlock < 0 || cursorBlock > lines->size() - 1) ? int(lines->size()) : cursorBlock;
            m = 1 + calculateInstructionCount(*lines, upTo);
        }
        t = QString::number(m);
    }
    // Module lines carry a head of their own, which no editor letter replaces.
    if (!headPrefix.isEmpty() && t != slowPressFamily().moduleHead) {
        const QString other = headPrefix == QLatin1String("L") ? QStringLiteral("C") : QStringLiteral("L");
        if (t.startsWith(other))
            t.remove(0, 1);
        if (!t.startsWith(headPrefix))
            t.prepend(headPrefix);
    }
    return t;
}

QString convertOldPortFormat(const QString& text)
{
    static const QRegularExpression inputPattern(QStringLiteral("^X(\\d+)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression outputPattern(QStringLiteral("^[YQ](\\d+)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const QString s = text.trimmed();
    for (const auto* pattern : {&inputPattern, &outputPattern}) {
        const QRegularExpressionMatch m = pattern->match(s);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 n = m.captured(1).toLongLong(&ok);
        if (!ok || n < 1 || n > 256)
            return s;
        const QString prefix = pattern == &inputPattern ? QStringLiteral("DI") : QStringLiteral("DO");
        return QStringLiteral("%1%2.%3").arg(prefix).arg((n - 1) / 8).arg((n - 1) % 8);
    }
    return s;
}

QString stripInlineUserComment(const QString& line)
{
    const int cut = line.indexOf(QLatin1String("-----"));
    return cut >= 0 ? line.left(cut) : line;
}

std::optional<QString> codeBeforeNote(const QString& line)
{
    const int cut = line.indexOf(QLatin1String("-----"));
    if (cut < 0)
        return std::nullopt;
    QString code = line.left(cut);
    if (code.trimmed().isEmpty())
        return std::nullopt;
    return code;
}

QString extractInlineUserComment(const QString& line, const QString* nextLine)
{
    const int cut = line.indexOf(QLatin1String("-----"));
    if (cut >= 0)
        return line.mid(cut + 5).trimmed();
    if (nextLine) {
        const QString t = nextLine->trimmed();
        if (t.startsWith(QLatin1String("-----")))
            return t.mid(5).trimmed();
    }
    return QString();
}
