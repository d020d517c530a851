/*
 * Turns the texts of digital inputs, outputs and flags into index numbers and, for inputs and
 * outputs, back again. Both I/O kinds share one parser and one formatter, which undo each other
 * for 1 to 256. Flags go through a fixed order of readings, where an alias is looked up by a
 * resolver passed in as a function, so the parsing itself depends on no variable store.
 */
#include "encoding/signal_operands.h"

#include "encoding/numeric_text.h"

#include <QRegularExpression>

#include "variables/typed_variable_manager.h"

namespace encoding {
namespace {

int parseIoIndex(const QString& text, QLatin1String prefix, const QRegularExpression& re)
{
    const QString t = text.trimmed();
    // Once the prefix is there, the full pattern must match: DI5 gives 0 and is not tried as a
    // plain number.
    if (t.startsWith(prefix, Qt::CaseInsensitive)) {
        const QRegularExpressionMatch m = re.match(t);
        if (!m.hasMatch())
            return 0;
        // A part that cannot be read becomes -1 and so fails the range check below. DI3.5 gives
        // 3*8+5+1 = 30; DI31.7 gives the highest index, 256.
        const int module = readDecimalInt(m.capturedView(1)).value_or(-1);
        const int bit = readDecimalInt(m.capturedView(2)).value_or(-1);
        if (module < 0 || module > 31 || bit < 0 || bit > 7)
            return 0;
        return module * 8 + bit + 1;
    }
    return readDecimalInt(t).value_or(0);
}

QString formatIo(const char* prefix, int index)
{
    if (index < 1 || index > 256)
        index = 1;
    // The inverse of parseIoIndex: 30 gives 29/8 = 3 and 29%8 = 5, so DI3.5.
    return QStringLiteral("%1%2.%3").arg(QLatin1String(prefix)).arg((index - 1) / 8).arg((index - 1) % 8);
}

} // namespace

int parseDiIndex(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^DI(\\d+)\\.(\\d+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return parseIoIndex(text, QLatin1String("DI"), re);
}

int parseDoIndex(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^DO(\\d+)\\.(\\d+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return parseIoIndex(text, QLatin1String("DO"), re);
}

QString formatDiFromIndex(int index) { return formatIo("DI", index); }
QString formatDoFromIndex(int index) { return formatIo("DO", index); }

FlagAliasResolver variableStoreFlagResolver()
{
    return [](const QString& alias, const QString& nodeId) -> std::optional<int> {
        // Fetched at each call, so a resolver kept for long, like the static one in
        // parseFlagIndex, holds no store pointer.
        TypedVariableManager* store = TypedVariableManager::getInstance();
        if (!store)
            return std::nullopt;
        TypedVariableTable* table = store->getTable(QStringLiteral("B"));
        if (!table)
            return std::nullopt;
        // The node's own variables are searched first, so a local alias hides an equal global one.
        if (!nodeId.isEmpty()) {
            for (const VariableEntry* entry : table->getLocalVariables(nodeId))
                if (entry && entry->alias.trimmed() == alias)
                    return entry->index;
        }
        for (const VariableEntry* entry : table->getGlobalVariables())
            if (entry && entry->alias.trimmed() == alias)
                return entry->index;
        return std::nullopt;
    };
}

int parseFlagIndex(const QString& text, const QString& nodeId, const FlagAliasResolver& resolver)
{
    static const QRegularExpression inParens(QStringLiteral("\\((?:全局|局部)?B(\\d+)\\)"));
    static const QRegularExpression atStart(QStringLiteral("^B(\\d+)$"));

    const QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    QRegularExpressionMatch m = inParens.match(t);
    if (!m.hasMatch())
        m = atStart.match(t);
    if (m.hasMatch())
        return readDecimalInt(m.capturedView(1)).value_or(-1);
    // Aliases come before plain numbers: an alias spelled 12 wins over flag number 12, while one
    // spelled B5 never gets here.
    if (resolver) {
        if (const auto index = resolver(t, nodeId))
            return *index;
    }
    return readDecimalInt(t).value_or(-1);
}

int parseFlagIndex(const QString& text, const QString& nodeId)
{
    static const FlagAliasResolver storeResolver = variableStoreFlagResolver();
    return parseFlagIndex(text, nodeId, storeResolver);
}

} // namespace encoding
