/*
 * Turns a store entry into a reference held by value and finds the entry again by scanning the
 * table of its type, so a reference keeps no pointer into the store.
 */
#include "variable_dialogs/variable_ref.h"

#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

VariableRef VariableRef::of(const VariableEntry& entry)
{
    return {entry.typeCode, entry.index, entry.isGlobal, entry.isGlobal ? QString() : entry.nodeId};
}

// The type code is not compared here, so the entry has to come from the table of that type, as
// findEntry ensures by picking the table first.
bool VariableRef::names(const VariableEntry& entry) const
{
    if (entry.index != index || entry.isGlobal != isGlobal)
        return false;
    return isGlobal || entry.nodeId == nodeId;
}

bool VariableRef::operator==(const VariableRef& other) const
{
    return typeCode == other.typeCode && index == other.index && isGlobal == other.isGlobal &&
           (isGlobal || nodeId == other.nodeId);
}

int positionOf(const TypedVariableTable& table, const VariableRef& ref)
{
    for (int position = 0; position < table.variables.size(); ++position)
        if (ref.names(table.variables.at(position)))
            return position;
    return -1;
}

VariableEntry* findEntry(TypedVariableManager& store, const VariableRef& ref)
{
    TypedVariableTable* table = ref.isValid() ? store.getTable(ref.typeCode) : nullptr;
    if (!table)
        return nullptr;
    return table->getVariable(positionOf(*table, ref));
}
