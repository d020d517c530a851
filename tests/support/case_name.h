#pragma once

// The name of a parameter case. A case type gets a PrintTo beside it that
// writes what identifies the case (the field that names it, else its input)
// through printCaseName; gtest then shows that text in its test list, from
// which ctest names the tests, and in its failure messages, instead of the
// case's bytes.
//
//   void PrintTo(const RepairCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }
//
// The parts are written one after another, separated by a space: texts,
// numbers and QVariants (as their value). The name stays on one line, as
// gtest lists one test a line: a line break inside a part shows as \n. A
// text that begins or ends with blanks is quoted, and an empty one shows as
// (empty), since ctest trims the name. Two cases of one test need two
// different names.

#include <QString>
#include <QVariant>

#include <ostream>
#include <string_view>
#include <type_traits>

namespace testsupport {

namespace casename {

inline void writeText(std::ostream& out, std::string_view text)
{
    if (text.empty()) {
        out << "(empty)";
        return;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    const bool quoted = blank(text.front()) || blank(text.back());
    if (quoted)
        out << '"';
    for (const char c : text) {
        switch (c) {
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        case '\t': out << "\\t"; break;
        default: out << c;
        }
    }
    if (quoted)
        out << '"';
}

inline void writePart(std::ostream& out, const char* text)
{
    if (text)
        writeText(out, text);
    else
        out << "(none)";
}

inline void writePart(std::ostream& out, std::string_view text) { writeText(out, text); }

inline void writePart(std::ostream& out, const QString& text) { writeText(out, text.toStdString()); }

// A text in quotes, so that "12" and 12 stay two names.
inline void writePart(std::ostream& out, const QVariant& value)
{
    if (!value.isValid())
        out << "(none)";
    else if (value.typeId() == QMetaType::QString)
        out << '"' << value.toString().toStdString() << '"';
    else
        writeText(out, value.toString().toStdString());
}

template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>>>
void writePart(std::ostream& out, Number number)
{
    out << +number;
}

} // namespace casename

template <typename First, typename... Rest>
void printCaseName(std::ostream* out, const First& first, const Rest&... rest)
{
    casename::writePart(*out, first);
    ((*out << ' ', casename::writePart(*out, rest)), ...);
}

} // namespace testsupport
