/*
 * Copies one slot of the coordinate table into four float variables, one in each axis table, and
 * removes them again. Data flows one way, from the slot to the variables, so a caller writes the
 * slot before it asks for the sync. The axes are handled one by one, and an axis whose table
 * cannot be had does not stop the others.
 */
#include "variable_dialogs/k_sub_variables.h"

#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/variable_ref.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace KSubVariables {

namespace {

// The order has to match the array in component(): position 2 is Az here and z there.
constexpr const char* kAxisCodes[] = {"Ax", "Ay", "Az", "Au"};

double component(const CoordinateTable::CoordinateData& c, int axis)
{
    const double values[] = {c.x, c.y, c.z, c.u};
    return values[axis];
}

}  // namespace

std::optional<int> coordinateSlot(int kIndex)
{
    if (kIndex < 0 || kIndex >= RegisterBlocks::kCoordinateSlots)
        return std::nullopt;
    return kIndex;
}

void syncCreateKSubVariables(TypedVariableManager& store, int kIndex, bool isGlobal, const QString& nodeId)
{
    const std::optional<int> slot = coordinateSlot(kIndex);
    if (!slot)
        return;
    const CoordinateTable::CoordinateData c = CoordinateTable::getCoordinate(*slot);
    for (int axis = 0; axis < 4; ++axis) {
        const QString code = QLatin1String(kAxisCodes[axis]);
        const QString name = code + QString::number(kIndex);
        // A global entry is looked up with an empty owner whatever nodeId holds. The removal below
        // uses the same rule, or it would miss the entry.
        const QString owner = isGlobal ? QString() : nodeId;
        TypedVariableTable* table = store.getTable(code);
        if (!table) {
            // The store makes the table, but a table made this way has no
            // share of the address pool, so the add itself is refused.
            store.addVariable(code, name, QString(), isGlobal, owner, kIndex);
            table = store.getTable(code);
            if (!table)
                continue;
        }
        // Looking first keeps a repeated sync from adding a second Ax5 with the same scope and
        // owner.
        int position = positionOf(*table, {code, kIndex, isGlobal, owner});
        if (position < 0)
            position = table->addVariable(name, QString(), isGlobal, owner, kIndex);
        // A component that already holds its value is left alone, so that a
        // K edit without a change changes nothing.
        const VariableEntry* entry = table->getVariable(position);
        if (entry && !entry->readOnly) {
            VariableEntry synced = *entry;
            // The double is narrowed to float, so a slot value of 0.1 is stored as about
            // 0.100000001.
            synced.value = QVariant::fromValue(static_cast<float>(component(c, axis)));
            table->updateEntry(position, synced);
        }
    }
}

void syncRemoveKSubVariables(TypedVariableManager& store, int kIndex, bool isGlobal, const QString& nodeId)
{
    // Only negative indexes are refused here, so entries above the last slot can still be removed.
    if (kIndex < 0)
        return;
    for (const char* axisCode : kAxisCodes) {
        const QString code = QLatin1String(axisCode);
        TypedVariableTable* table = store.getTable(code);
        if (!table)
            continue;
        const int position = positionOf(*table, {code, kIndex, isGlobal, isGlobal ? QString() : nodeId});
        if (position >= 0)
            table->removeVariable(position);
    }
}

}  // namespace KSubVariables
