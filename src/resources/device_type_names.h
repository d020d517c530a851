#pragma once

#include <QHash>
#include <QString>

#include <cstddef>

// The type texts of a device kind, one per enum value in value order.
// Both directions run over the same table: a value outside it gives
// `unknown`, a text outside it gives `fallback`. The lookup map is built
// once, on first use, for each kind.
template <class Type, std::size_t N>
QString deviceTypeName(const char* const (&names)[N], Type type, const QString& unknown)
{
    const int code = static_cast<int>(type);
    if (code < 0 || code >= static_cast<int>(N))
        return unknown;
    return QString::fromUtf8(names[code]);
}

template <class Type, std::size_t N>
Type deviceTypeFromName(const char* const (&names)[N], const QString& text, Type fallback)
{
    static const QHash<QString, Type> typeMap = [&names] {
        QHash<QString, Type> map;
        for (std::size_t code = 0; code < N; ++code)
            map.insert(QString::fromUtf8(names[code]), static_cast<Type>(code));
        return map;
    }();
    return typeMap.value(text, fallback);
}
