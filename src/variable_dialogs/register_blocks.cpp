#include "variable_dialogs/register_blocks.h"

#include "encoding/variable_type_mapping.h"
#include "variables/variable_type_codes.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace RegisterBlocks {

namespace {

constexpr int kRegisterSpace = 0x10000;
constexpr int kAxisRegisters = 2;   // each coordinate component is a float

struct AxisBlock {
    const char* letter;
    int firstRegister;
};

// The four component blocks of the coordinate type K.
constexpr AxisBlock kAxisBlocks[] = {{"X", 11000}, {"Y", 12000}, {"Z", 13000}, {"U", 14000}};

// One block per type of the variable-type map, each ending where the next
// block of the map (the K component blocks included) begins.
QList<Block> buildBlocks()
{
    const QList<encoding::image::ModbusAddressRange>& ranges = encoding::image::modbusAddressRanges();
    QList<int> starts;
    for (const encoding::image::ModbusAddressRange& range : ranges)
        starts << range.startAddress;
    for (const AxisBlock& axis : kAxisBlocks)
        starts << axis.firstRegister;
    std::sort(starts.begin(), starts.end());

    QList<Block> blocks;
    for (const encoding::image::ModbusAddressRange& range : ranges) {
        Block block;
        block.typeCode = range.typeCode;
        block.firstRegister = range.startAddress;
        if (range.typeCode == QLatin1String("K")) {
            block.registersPerIndex = kAxisRegisters;
            block.indexCount = kCoordinateSlots;
        } else {
            const int bytes = VariableTypeCodes::getTypeInfoByCode(range.typeCode).size;
            block.registersPerIndex = std::max(1, bytes / 2);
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

// The types whose indexes the manager shows with an address; the map's
// other entries (the coordinate register block Z) hold no variables.
bool isVariableType(const QString& typeCode)
{
    static const QStringList codes = {"G", "W", "V", "F", "T", "C", "K"};
    return codes.contains(typeCode);
}

}  // namespace

bool blockOf(const QString& typeCode, Block* out)
{
    if (!isVariableType(typeCode))
        return false;
    for (const Block& block : blocks()) {
        if (block.typeCode == typeCode) {
            if (out)
                *out = block;
            return true;
        }
    }
    return false;
}

int maxIndex(const QString& typeCode)
{
    Block block;
    if (!blockOf(typeCode, &block))
        return kUnblockedIndexLimit;
    return block.indexCount - 1;
}

bool isIndexAllowed(const QString& typeCode, int index)
{
    return index >= 0 && index <= maxIndex(typeCode);
}

QString modbusAddressText(const QString& typeCode, int index)
{
    Block block;
    if (!blockOf(typeCode, &block) || index < 0 || index >= block.indexCount)
        return QStringLiteral("N/A");
    if (typeCode == QLatin1String("K")) {
        QStringList parts;
        for (const AxisBlock& axis : kAxisBlocks)
            parts << QStringLiteral("%1:4x%2").arg(QLatin1String(axis.letter)).arg(axis.firstRegister +
                                                                                kAxisRegisters * index);
        return parts.join(QStringLiteral(", "));
    }
    const int reg = block.firstRegister + index * block.registersPerIndex;
    return QStringLiteral("0x%1 (4x%2)")
        .arg(reg, 4, 16, QLatin1Char('0'))
        .toUpper()
        .arg(reg);
}

}  // namespace RegisterBlocks
