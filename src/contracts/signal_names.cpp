#include "contracts/signal_names.h"

namespace SignalNames {
namespace {

// Every kind of identifier in one table; the patterns differ only in which
// kinds they take and in what may follow an identifier.
struct Kind {
    const char* prefix;
    bool withBit;         // a module number, then an optional "." and bit
    bool plainAddress;    // one of the addresses a name may not show
};

constexpr Kind kKinds[] = {
    {"DO", true, true}, {"DI", true, true}, {"B", false, true},  {"G", false, true},   {"W", false, true},
    {"V", false, false}, {"M", false, true}, {"Pa", false, false}, {"Ai", false, false}, {"Ao", false, false},
};

QString joinedAlternatives(Kinds kinds)
{
    QStringList parts;
    for (const Kind& kind : kKinds)
        if (kinds == Kinds::Every || kind.plainAddress)
            parts << QString::fromLatin1(kind.prefix) + (kind.withBit ? QStringLiteral("\\d+(?:\\.\\d+)?") : QStringLiteral("\\d+"));
    return parts.join(QLatin1Char('|'));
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

QString alternatives(Kinds kinds)
{
    static const QString every = joinedAlternatives(Kinds::Every);
    static const QString plain = joinedAlternatives(Kinds::PlainAddresses);
    return kinds == Kinds::Every ? every : plain;
}

const QRegularExpression& delimitedPattern(Kinds kinds)
{
    static const QString form = QStringLiteral("(?<![A-Za-z0-9])(%1)(?![A-Za-z0-9])");
    static const QRegularExpression every(form.arg(alternatives(Kinds::Every)));
    static const QRegularExpression plain(form.arg(alternatives(Kinds::PlainAddresses)));
    return kinds == Kinds::Every ? every : plain;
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
