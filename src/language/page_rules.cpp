/*
 * Holds the text rules for I/O points, flag registers, node heads and jump targets. One group
 * builds ids and the labels shown for them, and the other finds the id again in such a label or in
 * free text, so the two must change together. The search functions return an empty string when
 * nothing is found. The regular expressions are function-local statics, built at first use and
 * shared by later calls.
 */
#include "language/page_rules.h"

#include <QHash>

QStringList ioPointIds(const QString& prefix)
{
    QStringList ids;
    ids.reserve(kIoModuleCount * kIoBitCount);
    // Modules form the outer loop, so the ids run DI0.0, DI0.1 and so on through one module before
    // the next begins.
    for (int m = 0; m < kIoModuleCount; ++m)
        for (int b = 0; b < kIoBitCount; ++b)
            ids << QStringLiteral("%1%2.%3").arg(prefix).arg(m).arg(b);
    return ids;
}

QString flagRegisterId(int index)
{
    return QStringLiteral("B%1").arg(index);
}

QString ioPointDisplay(const QString& id, const QString& alias)
{
    return alias.isEmpty() ? id : QStringLiteral("%1 %2").arg(id, alias);
}

QString flagDisplay(const QString& id, const QString& alias, bool local)
{
    if (alias.isEmpty())
        return id;
    // selectableFlagId reads this form back, scope word included, so its pattern has to follow any
    // change here. The three texts go into one arg call, so a "%1" inside an alias is not
    // substituted again.
    return QStringLiteral("%1(%2%3)").arg(alias, local ? QStringLiteral("局部") : QStringLiteral("全局"), id);
}

namespace {

const QRegularExpression& leadingPattern(const QString& prefix)
{
    static const QRegularExpression di(QStringLiteral("^(DI\\d+\\.\\d+)"));
    static const QRegularExpression dout(QStringLiteral("^(DO\\d+\\.\\d+)"));
    // Any prefix other than "DO" selects the DI pattern.
    return prefix == QLatin1String("DO") ? dout : di;
}

const QRegularExpression& anywherePattern(const QString& prefix)
{
    static const QRegularExpression di(QStringLiteral("(DI\\d+\\.\\d+)"));
    static const QRegularExpression dout(QStringLiteral("(DO\\d+\\.\\d+)"));
    return prefix == QLatin1String("DO") ? dout : di;
}

}  // namespace

QString leadingIoPointId(const QString& text, const QString& prefix)
{
    const QRegularExpressionMatch m = leadingPattern(prefix).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ioPointIdIn(const QString& text, const QString& prefix)
{
    const QRegularExpressionMatch m = anywherePattern(prefix).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString flagIdIn(const QString& text)
{
    static const QRegularExpression flag(QStringLiteral("(B\\d+)"));
    const QRegularExpressionMatch m = flag.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString selectableFlagId(const QString& text)
{
    // The scope word is optional, so "(全局B5)" and "(B5)" both give B5. Without parentheses the
    // whole text must be the id: "xB5" gives nothing here, while flagIdIn finds B5 in it.
    static const QRegularExpression inParens(QStringLiteral("\\((?:全局|局部)?(B\\d+)\\)"));
    static const QRegularExpression bare(QStringLiteral("^(B\\d+)$"));
    QRegularExpressionMatch m = inParens.match(text);
    if (m.hasMatch())
        return m.captured(1);
    m = bare.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QHash<QString, QString> ioAliases(const QList<DeviceSignal>& devices, const QString& signalType)
{
    QHash<QString, QString> aliases;
    for (const DeviceSignal& d : devices) {
        if (d.signalType.trimmed() != signalType)
            continue;
        const QString point = d.point.trimmed();
        const QString alias = d.alias.trimmed();
        if (point.isEmpty() || alias.isEmpty())
            continue;
        // When two devices share a point, the later one in the list replaces the alias of the
        // earlier.
        aliases.insert(point, alias);
    }
    return aliases;
}

bool isReplaceableNodeHead(const QString& head, const QString& headPrefix)
{
    static const QRegularExpression actionHead(QStringLiteral("^A\\d+$"));
    if (head.isEmpty() || actionHead.match(head).hasMatch())
        return true;
    bool isNumber = false;
    head.toInt(&isNumber, 10);
    if (isNumber)
        return true;
    // With prefix "C", a head "L3" may be replaced but "C3" is kept. With any other prefix it is
    // the heads starting with C that may be replaced.
    const QChar other = headPrefix == QLatin1String("C") ? QLatin1Char('L') : QLatin1Char('C');
    return head.startsWith(other);
}

const QRegularExpression& jumpTargetPattern()
{
    // The lookahead stops the second branch from accepting what the first refuses: "F0", "F01" and
    // "F12x" fail, while "F12", "L3", a bare "F" and empty text pass.
    static const QRegularExpression re(QStringLiteral("^(F[1-9]\\d*|(?!F\\d)\\S*)$"));
    return re;
}

int frameTargetNumber(const QString& target)
{
    static const QRegularExpression frame(QStringLiteral("^F(\\d+)$"));
    const QRegularExpressionMatch m = frame.match(target);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // Zero stands for no usable frame number: other text, "F0", or digits too large for int.
    // Leading zeros are accepted, so "F007" gives 7.
    return ok && n > 0 ? n : 0;
}

QString repairedJumpTarget(const QString& text, int defaultNumber)
{
    static const QRegularExpression frame(QStringLiteral("^F(\\d+)$"));
    const QString t = text.trimmed();
    // Only a frame target without a usable number is replaced, so "F0" with default 3 becomes
    // "F3". Anything else comes back exactly as passed in, surrounding blanks included.
    if (t.isEmpty() || !frame.match(t).hasMatch() || frameTargetNumber(t) > 0)
        return text;
    return QStringLiteral("F%1").arg(defaultNumber);
}

QValidator::State fixedPrefixState(const QString& input, const QString& prefix, const QRegularExpression& expression)
{
    if (!input.startsWith(prefix))
        return QValidator::Invalid;
    const QRegularExpressionMatch m = expression.match(input);
    // The length check matters for an expression without anchors, which could match just a part of
    // the input. Input that keeps the prefix but does not fit yet stays Intermediate, so the user
    // can go on typing.
    if (m.hasMatch() && m.capturedLength(0) == input.size())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}
