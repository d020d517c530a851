/*
 * A lazy regular expression captures up to the first closing fence, so later blocks are ignored.
 */
#include "app/node_editor_code.h"

#include <QRegularExpression>

QString codeCandidateFromMessage(const QString& message)
{
    static const QRegularExpression fenced(QStringLiteral("```(?:cpp|c\\+\\+)?\\s*([\\s\\S]*?)```"));
    const QRegularExpressionMatch match = fenced.match(message);
    return match.hasMatch() ? match.captured(1).trimmed() : message;
}
