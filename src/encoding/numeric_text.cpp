/*
 * Reads a whole text as a decimal int with an optional sign, giving no value for empty text, a
 * lone sign, other characters or overflow.
 */
#include "encoding/numeric_text.h"

#include <limits>

namespace encoding {

std::optional<int> readDecimalInt(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    // The negative limit is one larger, so "-2147483648" is accepted and "2147483648" is not.
    // Checking after each digit keeps the 64-bit value from overflowing.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

std::optional<int> readTrimmedDecimalInt(QStringView text)
{
    return readDecimalInt(text.trimmed());
}

} // namespace encoding
