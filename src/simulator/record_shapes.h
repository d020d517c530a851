#pragma once

#include <cstdint>

namespace Tessary {

// How many fields the encoder writes for the form of this record (type code,
// object type and mode), or 0 when the form has no fixed count. A fixed
// count lets a field that holds 256 or more (and so takes two bytes) be
// read back as the one field it is.
int expectedFieldCount(const uint8_t* record, uint32_t size);

} // namespace Tessary
