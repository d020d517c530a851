#pragma once

#include "variables/register_map.h"

#include <QString>

// The indexes the variable manager offers for each type: those of its
// register block (see RegisterMap), and four digits for a type without a
// block. An index outside its type's block names no register, so it is
// refused rather than shown as some other type's address.
namespace RegisterBlocks {

// Indexes every type without a register block of its own may use.
constexpr int kUnblockedIndexLimit = 9999;
constexpr int kCoordinateSlots = RegisterMap::kCoordinateSlots;

using Block = RegisterMap::Block;
using RegisterMap::blockOf;

// The highest index a type code accepts: the end of its block, K's last
// coordinate slot, kUnblockedIndexLimit for types without a block.
int maxIndex(const QString& typeCode);
bool isIndexAllowed(const QString& typeCode, int index);

// The holding-register text of a variable as the all-variables table shows
// it: "0X7530 (4X30000)" for G0, "X:4x11010, Y:4x12010, Z:4x13010,
// U:4x14010" for K5; "N/A" for a type without a block and for an index
// outside it.
QString modbusAddressText(const QString& typeCode, int index);

}  // namespace RegisterBlocks

// The name the variable manager's tables use for the text above.
inline QString calculateModbusAddress(const QString& typeCode, int index)
{
    return RegisterBlocks::modbusAddressText(typeCode, index);
}
