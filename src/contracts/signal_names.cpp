#include "contracts/signal_names.h"

namespace SignalNames {
namespace {

// The alternatives in one place; the two patterns differ only in what may
// follow an identifier.
const QString& alternatives()
{
    static const QString text = QStringLiteral(
        "DO\\d+(?:\\.\\d+)?|DI\\d+(?:\\.\\d+)?|B\\d+|G\\d+|W\\d+|V\\d+|M\\d+|Pa\\d+|Ai\\d+|Ao\\d+");
    return text;
}

QStringList distinctMatches(const QRegularExpression& re, const QString& text)
{
    QStringList names;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

}  // namespace

const QRegularExpression& delimitedPattern()
{
    static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9])(%1)(?![A-Za-z0-9])").arg(alternatives()));
    return re;
}

const QRegularExpression& openPattern()
{
    static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9])(%1)").arg(alternatives()));
    return re;
}

bool isRegisterName(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]+\\d+(?:\\.\\d+)?$"));
    return re.match(text).hasMatch();
}

QStringList delimitedIn(const QString& text) { return distinctMatches(delimitedPattern(), text); }

QStringList openIn(const QString& text) { return distinctMatches(openPattern(), text); }

}  // namespace SignalNames
