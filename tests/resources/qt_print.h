/*
 * Overloads that GoogleTest finds through argument-dependent lookup, which is why they stand in
 * the global namespace beside the Qt types they print.
 */
#pragma once

// Readable Qt values in test failure messages.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '[' << bytes.toHex(' ').toUpper().toStdString() << ']';
}
