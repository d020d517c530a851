#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Reading numbers out of instruction text and numeric code. A number that
// does not fit 32 bits is no number here: the callers refuse the line
// instead of writing a silent 0.
namespace encoding {

// An optional sign (+ or -) followed by decimal digits, nothing else, within
// the signed 32-bit range.
std::optional<int> readDecimalInt(QStringView text);

// The same after trimming white space at both ends.
std::optional<int> readTrimmedDecimalInt(QStringView text);

} // namespace encoding
