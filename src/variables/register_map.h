#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// Where the variable types live among the controller's holding registers:
// the variable-type map of the program image (the first register of each
// type's block) and the blocks that follow from it. An index outside its
// type's block names no register of that type (it would be another type's
// register, or wrap), so the store takes no such index.
namespace RegisterMap {

// One entry of the image's variable-type map, in the map's order.
struct TypeStart {
    QString typeCode;
    uint16_t startAddress = 0;
    QString description;
};
const QList<TypeStart>& typeStarts();

// The four component blocks of the coordinate type K (X, Y, Z, U).
struct AxisStart {
    QString axis;
    uint16_t startAddress = 0;
};
const QList<AxisStart>& coordinateAxes();

// The coordinate table holds the slots 0..31; a K index is its slot.
constexpr int kCoordinateSlots = 32;

struct Block {
    QString typeCode;
    int firstRegister = 0;
    int registersPerIndex = 1;
    int indexCount = 0;   // indexes 0 .. indexCount - 1
};

// The block of a variable type (exact letter case); false for a type
// without one (flags, device and axis types, unknown codes).
bool blockOf(const QString& typeCode, Block* out);

// The highest index the store takes for a type: the end of its block, or
// the largest int for a type without a block.
int lastIndex(const QString& typeCode);
// Whether the store takes `index` for the type: 0..lastIndex.
bool holdsIndex(const QString& typeCode, int index);

// "V 类型的序号应在 0 到 499 之间" for a type with a block.
QString indexRangeText(const QString& typeCode);

} // namespace RegisterMap
