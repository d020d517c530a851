/*
 * Derives index limits and address texts from the register map, with blockOf() deciding whether a
 * type has registers at all.
 */
#include "variable_dialogs/register_blocks.h"

#include <QStringList>

namespace RegisterBlocks {

int maxIndex(const QString& typeCode)
{
    Block block;
    if (!blockOf(typeCode, &block))
        return kUnblockedIndexLimit;
    // Indexes count from 0, so a block of 100 ends at 99.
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
        for (const RegisterMap::AxisStart& axis : RegisterMap::coordinateAxes())
            parts << QStringLiteral("%1:4x%2").arg(axis.axis).arg(axis.startAddress + block.registersPerIndex * index);
        return parts.join(QStringLiteral(", "));
    }
    const int reg = block.firstRegister + index * block.registersPerIndex;
    // toUpper() runs before the last arg(), so it raises the x of both prefixes along with the hex
    // digits: 30000 gives 0X7530 (4X30000).
    return QStringLiteral("0x%1 (4x%2)")
        .arg(reg, 4, 16, QLatin1Char('0'))
        .toUpper()
        .arg(reg);
}

}  // namespace RegisterBlocks
