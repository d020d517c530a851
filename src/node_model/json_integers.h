#pragma once

#include <rapidjson/document.h>

// Integers of a project file as RapidJSON reads them. It keeps an integer
// from -2^63 up to 2^64 - 1 as one; a wider one it reads as a
// floating-point number and keeps nothing of how the file wrote it, with
// or without a fraction or an exponent. A floating-point number whose value
// lies beyond those 64 bits is therefore taken for a wide integer
// (100000000000000000000, and 1e20 alike; every such value is integral),
// while 1.5, 1e3 and 5.0 stay numbers that are no integers.
namespace jsonintegers {

inline bool isWiderThan64Bits(const rapidjson::Value& value)
{
    if (!value.IsDouble())
        return false;
    const double number = value.GetDouble();
    return number >= 0x1p64 || number <= -0x1p63;
}

// Whether `value` is an integer of any width.
inline bool isInteger(const rapidjson::Value& value)
{
    return value.IsInt64() || value.IsUint64() || isWiderThan64Bits(value);
}

} // namespace jsonintegers
