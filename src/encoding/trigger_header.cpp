/*
 * Packs the trigger flags of a node into a comma-separated line of decimal numbers and reads them
 * back. Names are not written, only their count and one bit each, so both sides must use the same
 * names in the same order. The header functions chain the node id with two flag groups, and
 * decoding walks the parts with one moving position.
 */
#include "encoding/trigger_header.h"

#include "encoding/numeric_text.h"

#include <QStringList>

#include <algorithm>

namespace encoding {
namespace {

// A group without names still takes one mask part, the second 0 of "0,0", so the reader must step
// over it.
int maskBytes(int count) { return count > 0 ? (count + 7) / 8 : 1; }

} // namespace

QString encodeFlagGroup(const QList<QString>& names, const QMap<QString, bool>& flags)
{
    const int n = int(names.size());
    if (n == 0)
        return QStringLiteral("0,0");
    QList<int> bytes((n + 7) / 8, 0);
    // Ten names with flags 0, 3 and 9 set give the bytes 1+8 = 9 and 1<<1 = 2, so "10,9,2". A name
    // missing from the map counts as false.
    for (int i = 0; i < n; ++i)
        if (flags.value(names[i], false))
            bytes[i / 8] |= 1 << (i % 8);
    QStringList parts{QString::number(n)};
    for (int b : bytes)
        parts.append(QString::number(b));
    return parts.join(QLatin1Char(','));
}

QMap<QString, bool> decodeFlagGroup(const QList<QString>& parts, const QList<QString>& names)
{
    QMap<QString, bool> result;
    if (parts.isEmpty() || names.isEmpty())
        return result;
    const auto n = readDecimalInt(parts[0]);
    if (!n || *n <= 0)
        return result;
    const int k = (*n + 7) / 8;
    if (parts.size() < k + 1)
        return result;
    QList<int> bytes;
    for (int i = 1; i <= k; ++i) {
        const auto b = readDecimalInt(parts[i]);
        if (!b || *b < 0 || *b > 255)
            return result;
        bytes.append(*b);
    }
    // Names beyond the encoded count stay out of the map instead of reading as false.
    const int limit = std::min(*n, int(names.size()));
    for (int j = 0; j < limit; ++j)
        result.insert(names[j], (bytes[j / 8] >> (j % 8)) & 1);
    return result;
}

QString encodeTriggerHeader(int nodeId, QList<QString> stateNames, QList<QString> actionNames,
                            const QMap<QString, bool>& stateFlags, const QMap<QString, bool>& actionFlags)
{
    // Sorting the by-value copies ties each bit to a name whatever order the caller used.
    // decodeTriggerHeader does not sort, so its lists must arrive sorted.
    std::sort(stateNames.begin(), stateNames.end());
    std::sort(actionNames.begin(), actionNames.end());
    return QStringLiteral("%1,%2,%3")
        .arg(nodeId)
        .arg(encodeFlagGroup(stateNames, stateFlags), encodeFlagGroup(actionNames, actionFlags));
}

int decodeTriggerHeader(const QList<QString>& parts, const QList<QString>& stateNames,
                        const QList<QString>& actionNames, int& nodeId,
                        QMap<QString, bool>& stateFlags, QMap<QString, bool>& actionFlags)
{
    if (parts.isEmpty())
        return -1;
    const auto id = readDecimalInt(parts[0]);
    nodeId = id.value_or(0);
    if (!id || parts.size() < 2)
        return -1;

    int pos = 1;
    // Reads one group at pos; -1 when its parts run out.
    auto readGroup = [&](const QList<QString>& names, QMap<QString, bool>& out) -> bool {
        if (pos >= parts.size())
            return false;
        const auto count = readDecimalInt(parts[pos]);
        if (!count || *count < 0)
            return false;
        const int span = 1 + maskBytes(*count);
        if (pos + span > parts.size())
            return false;
        out = decodeFlagGroup(parts.mid(pos, span), names);
        pos += span;
        return true;
    };
    if (!readGroup(stateNames, stateFlags))
        return -1;
    if (!readGroup(actionNames, actionFlags))
        return -1;
    // For "7,2,1,0,0" the position goes from 1 to 3 after the states and to 5 after the actions;
    // further parts are left to the caller.
    return pos;
}

} // namespace encoding
