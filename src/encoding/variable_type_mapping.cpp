/*
 * Writes a byte table that gives the number of variables and the start register for each variable
 * type. It walks the address ranges in order and asks the store for each type's table; a type
 * without a table adds no entry, so the length depends on the project. Type K takes its own path,
 * with one entry per axis.
 */
#include "encoding/variable_type_mapping.h"

#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QPair>

namespace encoding::image {

namespace {

constexpr char kFunctionWriteMultiple = 0x10;

void appendEntry(QByteArray& out, const QString& typeCode, int count, uint16_t start)
{
    // Both numbers go out high byte first, so a count of 300 is written as 01 2C. Just the first
    // byte of the type code is kept, which holds each entry at six bytes.
    out.append(typeCode.toUtf8().left(1));
    out.append(char((count >> 8) & 0xFF));
    out.append(char(count & 0xFF));
    out.append(kFunctionWriteMultiple);
    out.append(char((start >> 8) & 0xFF));
    out.append(char(start & 0xFF));
}

} // namespace

QByteArray buildVariableTypeModbusMapping(TypedVariableManager* store, QStringList* problems)
{
    QByteArray out;
    if (!store)
        return out;
    for (const ModbusAddressRange& range : modbusAddressRanges()) {
        TypedVariableTable* table = store->getTable(range.typeCode);
        if (!table)
            continue;
        const QList<VariableEntry*> globals = table->getGlobalVariables();
        const qsizetype locals = table->getLocalVariables(QString()).size();
        if (range.typeCode == QLatin1String("K")) {
            const qint64 count = globals.size() + locals;
            if (problems && count > 0xFFFF)
                problems->append(QStringLiteral("变量类型Modbus地址映射: K 变量数 %1 超出2字节范围 (0-65535)").arg(count));
            // The four axis blocks of K, taken the first time a K table is met.
            static const QList<RegisterMap::AxisStart>& kTypeStartAddresses = RegisterMap::coordinateAxes();
            for (const RegisterMap::AxisStart& axis : kTypeStartAddresses)
                appendEntry(out, range.typeCode, int(count & 0xFFFF), axis.startAddress);
            continue;
        }
        qint64 count = locals;
        // Globals whose name starts with Pa are left out of the count; locals are counted without
        // this test.
        for (const VariableEntry* entry : globals)
            if (entry && !entry->name.startsWith(QLatin1String("Pa")))
                ++count;
        if (count > 0xFFFF) {
            // Reported before the clamp, so the message shows the real count: 70000 is named there
            // and written as 65535.
            if (problems)
                problems->append(QStringLiteral("变量类型Modbus地址映射: %1 变量数 %2 超出2字节范围 (0-65535)")
                                     .arg(range.typeCode)
                                     .arg(count));
            count = 0xFFFF;
        }
        appendEntry(out, range.typeCode, int(count), range.startAddress);
    }
    return out;
}

} // namespace encoding::image
