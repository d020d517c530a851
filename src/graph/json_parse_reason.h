#pragma once

#include <rapidjson/error/error.h>

#include <QString>

namespace graphjson {

// Why RapidJSON could not parse a text, in the user's words (Chinese), for
// messages that show the reason; the caller adds the offset.
QString parseErrorReason(rapidjson::ParseErrorCode code);
// Why a text that holds a NUL byte is refused where the parser met it (it
// takes the byte for the end of the text).
QString nulByteReason();

} // namespace graphjson
