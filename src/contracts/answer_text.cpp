/*
 * Cuts the outermost brace span out of an answer and parses it, reporting through the outcome how
 * far it got.
 */
#include "contracts/answer_text.h"

#include <QJsonParseError>

AnswerJson readAnswerJson(const QString& answer)
{
    QString text = answer;
    text.remove(QStringLiteral("```json"));
    text.remove(QStringLiteral("```"));
    AnswerJson result;
    const int first = int(text.indexOf(QLatin1Char('{')));
    const int last = int(text.lastIndexOf(QLatin1Char('}')));
    // A "}" that stands only before the first "{" also ends here, with the default outcome
    // NoObject.
    if (first < 0 || last <= first)
        return result;
    QJsonParseError error;
    result.document = QJsonDocument::fromJson(text.mid(first, last - first + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        result.outcome = AnswerJson::ParseError;
        result.parseError = error.errorString();
        return result;
    }
    result.outcome = AnswerJson::Parsed;
    return result;
}
