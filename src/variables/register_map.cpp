/*
 * Derives from a fixed table of start addresses how many indexes each variable type has. The
 * starts of typeStarts and coordinateAxes are merged and sorted, and a block reaches up to the
 * next higher start. The blocks are built once, on first use, and blockOf, lastIndex, holdsIndex
 * and indexRangeText all answer from that one list.
 */
#include "variables/register_map.h"

#include "variables/variable_type_codes.h"

#include <algorithm>
#include <limits>

namespace RegisterMap {

namespace {

// One past the highest 16-bit address. It closes the block that has no start above it: C, with
// 65536 - 61100 = 4436 registers.
constexpr int kRegisterSpace = 0x10000;
constexpr int kAxisRegisters = 2;   // each coordinate component is a float

// The types whose indexes name registers of a block; the map's other entry
// (the coordinate register block Z) holds no variables.
bool isVariableType(const QString& typeCode)
{
    static const QStringList codes = {"G", "W", "V", "F", "T", "C", "K"};
    return codes.contains(typeCode);
}

// One block per type of the map, each ending where the next block of the
// map (the K component blocks included) begins.
QList<Block> buildBlocks()
{
    // Every start is collected, also those of entries that get no block: Z at 5000 is what ends F,
    // leaving it 500 registers from 4500.
    QList<int> starts;
    for (const TypeStart& type : typeStarts())
        starts << type.startAddress;
    for (const AxisStart& axis : coordinateAxes())
        starts << axis.startAddress;
    std::sort(starts.begin(), starts.end());

    QList<Block> blocks;
    for (const TypeStart& type : typeStarts()) {
        if (!isVariableType(type.typeCode))
            continue;
        Block block;
        block.typeCode = type.typeCode;
        block.firstRegister = type.startAddress;
        // K takes its count from the coordinate slots, not from the distance to the next start,
        // which at two registers each would give (12000 - 11000) / 2 = 500.
        if (type.typeCode == QLatin1String("K")) {
            block.registersPerIndex = kAxisRegisters;
            block.indexCount = kCoordinateSlots;
        } else {
            const int bytes = VariableTypeCodes::getTypeInfoByCode(type.typeCode).size;
            // At least one register, so a size below two bytes cannot lead to a division by zero.
            block.registersPerIndex = std::max(1, bytes / 2);
            // upper_bound finds the first start strictly above the block's own, so equal starts
            // such as the two at 11000 are passed over. V begins at 4000 and ends at 4500: 500
            // indexes at one register each.
            const auto next = std::upper_bound(starts.begin(), starts.end(), block.firstRegister);
            const int end = next == starts.end() ? kRegisterSpace : *next;
            block.indexCount = (end - block.firstRegister) / block.registersPerIndex;
        }
        blocks << block;
    }
    return blocks;
}

const QList<Block>& blocks()
{
    static const QList<Block> table = buildBlocks();
    return table;
}

} // namespace

// The order of this list is the order of the blocks, but their ends come from the sorted starts,
// so entries need not be sorted by address. Moving or adding a start also changes the index range
// of the block below it.
const QList<TypeStart>& typeStarts()
{
    static const QList<TypeStart> map = {
        {QStringLiteral("G"), 30000, QStringLiteral("无符号16位 - 保持寄存器")},
        {QStringLiteral("W"), 35000, QStringLiteral("无符号32位 - 保持寄存器(占2个)")},
        {QStringLiteral("V"), 4000, QStringLiteral("中间变量 - 保持寄存器")},
        {QStringLiteral("F"), 4500, QStringLiteral("单精度浮点 - 保持寄存器(占2个)")},
        {QStringLiteral("Z"), 5000, QStringLiteral("坐标寄存器 - 保持寄存器(占2个)")},
        {QStringLiteral("T"), 61000, QStringLiteral("定时器 - 保持寄存器")},
        {QStringLiteral("C"), 61100, QStringLiteral("计数器 - 保持寄存器")},
        {QStringLiteral("K"), 11000, QStringLiteral("坐标变量 - 保持寄存器(占8个)")},
    };
    return map;
}

const QList<AxisStart>& coordinateAxes()
{
    static const QList<AxisStart> axes = {
        {QStringLiteral("X"), 11000},
        {QStringLiteral("Y"), 12000},
        {QStringLiteral("Z"), 13000},
        {QStringLiteral("U"), 14000},
    };
    return axes;
}

// `out` may be null when only the existence of a block matters; it is left untouched when the
// result is false.
bool blockOf(const QString& typeCode, Block* out)
{
    for (const Block& block : blocks()) {
        if (block.typeCode == typeCode) {
            if (out)
                *out = block;
            return true;
        }
    }
    return false;
}

int lastIndex(const QString& typeCode)
{
    Block block;
    if (!blockOf(typeCode, &block))
        return std::numeric_limits<int>::max();
    return block.indexCount - 1;
}

// A type without a block accepts any index from 0 up, since its last index is the largest int.
bool holdsIndex(const QString& typeCode, int index)
{
    return index >= 0 && index <= lastIndex(typeCode);
}

QString indexRangeText(const QString& typeCode)
{
    return QStringLiteral("%1 类型的序号应在 0 到 %2 之间").arg(typeCode).arg(lastIndex(typeCode));
}

} // namespace RegisterMap
