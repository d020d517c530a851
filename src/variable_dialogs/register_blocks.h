#pragma once

#include <QString>

// Where each variable type lives among the controller's holding registers:
// the first register of its block (from the program image's variable-type
// map), the registers one index takes and how many indexes fit before the
// next block begins. An index outside its type's block names no register,
// so it is refused rather than shown as some other type's address.
namespace RegisterBlocks {

// Indexes every type without a register block of its own may use.
constexpr int kUnblockedIndexLimit = 9999;
// The coordinate table holds the slots 0..31; a K index is its slot.
constexpr int kCoordinateSlots = 32;

struct Block {
    QString typeCode;
    int firstRegister = 0;
    int registersPerIndex = 1;
    int indexCount = 0;   // indexes 0 .. indexCount - 1
};

// The block of a type code (exact letter case); false when it has none.
bool blockOf(const QString& typeCode, Block* out);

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
