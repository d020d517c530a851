/*
 * Cuts the JSON out of a chat reply by dropping fence marks and keeping the text between the
 * outermost brackets; parseAiJson also parses that span, while correctionSpan leaves parsing to
 * its caller.
 */
#include "contract_dialogs/contract_json.h"

namespace contract_json {

namespace {

QString withoutFences(const QString& text)
{
    QString copy = text;
    copy.remove(QStringLiteral("```json"));
    copy.remove(QStringLiteral("```"));
    return copy;
}

} // namespace

QJsonDocument parseAiJson(const QString& text, bool* ok)
{
    *ok = false;
    const QString copy = withoutFences(text);
    if (copy.isEmpty())
        return QJsonDocument();
    const int brace = copy.indexOf(QLatin1Char('{'));
    const int bracket = copy.indexOf(QLatin1Char('['));
    int open = -1;
    // In "Result: [{}]" the bracket is at 8 and the brace at 9, so qMin keeps the array whole.
    // With one kind absent its index is -1, and qMax picks the other.
    if (brace >= 0 && bracket >= 0)
        open = qMin(brace, bracket);
    else
        open = qMax(brace, bracket);
    const int close = qMax(copy.lastIndexOf(QLatin1Char('}')), copy.lastIndexOf(QLatin1Char(']')));
    // Also rejects a closer that precedes the opener: "] {" gives open 2 and close 0.
    if (open < 0 || open >= close)
        return QJsonDocument();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(copy.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return QJsonDocument();
    *ok = true;
    return document;
}

QByteArray correctionSpan(const QString& text)
{
    const QString copy = withoutFences(text);
    const int open = copy.indexOf(QLatin1Char('{'));
    const int close = copy.lastIndexOf(QLatin1Char('}'));
    if (!copy.isEmpty() && open >= 0 && close > open)
        return copy.mid(open, close - open + 1).toUtf8();
    return copy.toUtf8();
}

} // namespace contract_json
